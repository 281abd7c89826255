#include "d3d_classes.h"

#include "global.h"

#include <limits>
#include <stdexcept>

namespace engine {

TSingleObject::TSingleObject(const std::string& Name) : Name(CutToCharacters(Name, 100)) {}

TRefObject::TRefObject(const std::string& Name) : TSingleObject(Name) {}

void TRefObject::IncUse() {
    if (UseCount == std::numeric_limits<int32_t>::max())
        throw std::overflow_error("use count of \"" + Name + "\" overflows");
    ++UseCount;
}

void TRefObject::DecUse() {
    if (UseCount == std::numeric_limits<int32_t>::min())
        throw std::overflow_error("use count of \"" + Name + "\" underflows");
    --UseCount;
}

} // namespace engine
