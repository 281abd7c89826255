/*
 * Cuts names to 100 characters and steps the use count by one, throwing at the int32_t maximum and
 * logging a release at zero instead of going negative.
 */
#include "d3d_classes.h"

#include "global.h"
#include "os/log.h"

#include <limits>
#include <stdexcept>

namespace engine {

TSingleObject::TSingleObject(const std::string& Name) : Name(CutToCharacters(Name, 100)) {}

TRefObject::TRefObject(const std::string& Name) : TSingleObject(Name) {}

void TRefObject::IncUse() {
    // Tested before the increment, because signed overflow is undefined.
    if (UseCount == std::numeric_limits<int32_t>::max())
        throw std::overflow_error("use count of \"" + Name + "\" overflows");
    ++UseCount;
}

void TRefObject::DecUse() {
    if (UseCount <= 0) {
        os::Log("\"" + Name + "\" released more often than used; the release is refused");
        return;
    }
    --UseCount;
}

} // namespace engine
