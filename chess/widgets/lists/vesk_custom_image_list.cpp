/*
 * Streams an image list's default pixel format by name and copies it on assignment, in both cases
 * after the base container's own part.
 */
#include "vesk_custom_image_list.h"

#include "vcl/filer.h"

#include <iterator>

namespace widgets {

namespace {

// Indexed by the enum value: writing looks up the name and reading casts the position back, so the
// order must match TVeskSavePixelFormat.
const char* const formatNames[] = {"spfDefault", "spfMono", "spf4bit", "spf8bit", "spf16bit"};

} // namespace

void TVeskCustomImageList::AssignSettings(TVeskCustomContainer* Source) {
    TVeskCustomContainer::AssignSettings(Source);
    // The unchecked cast relies on Assign taking only a source of the same class.
    DefaultPixelFormat = static_cast<TVeskCustomImageList*>(Source)->DefaultPixelFormat;
}

void TVeskCustomImageList::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomContainer::DefineProperties(Filer);
    Filer.DefineProperty(
        "DefaultPixelFormat",
        [this](vcl::TReader& R) {
            const std::string name = R.ReadIdent();
            for (size_t i = 0; i < std::size(formatNames); ++i)
                if (vcl::SameText(name, formatNames[i])) {
                    DefaultPixelFormat = static_cast<TVeskSavePixelFormat>(i);
                    return;
                }
            throw vcl::EReadError("Invalid property value: " + name);
        },
        [this](vcl::TWriter& W) { W.WriteIdent(formatNames[DefaultPixelFormat]); },
        DefaultPixelFormat != spfDefault);
}

} // namespace widgets
