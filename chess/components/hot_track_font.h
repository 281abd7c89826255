// The font a control shows while the mouse is over it, kept in step with its normal font.
#pragma once

#include "vcl/classes.h"
#include "vcl/graphics_objects.h"

#include <cstdint>

namespace components {

enum class THotTrackFontOption : uint32_t {
    hoFollowFont = 0x01,
    hoPreserveCharSet = 0x02,
    hoPreserveColor = 0x04,
    hoPreserveHeight = 0x08,
    hoPreserveName = 0x10,
    hoPreservePitch = 0x20,
    hoPreserveStyle = 0x40,
};
using THotTrackFontOptions = vcl::TFlagSet<THotTrackFontOption>;

// Only with hoFollowFont in Options: copies from SourceFont to HotTrackFont, in this
// order, the character set, colour, height, name, pitch and style, each unless its
// hoPreserve... option is set. Either font nullptr: nothing happens.
void DeriveHotTrackFont(vcl::TFont* HotTrackFont, vcl::TFont* SourceFont, THotTrackFontOptions Options);

} // namespace components
