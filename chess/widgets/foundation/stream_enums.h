// Reading an enumeration property from a form stream: a value outside the type is refused.
#pragma once

#include "vcl/filer.h"

namespace widgets {

// The next integer as Enum; vcl::EReadError "Invalid property value" outside 0 .. Last.
template <typename Enum> Enum ReadEnumValue(vcl::TReader& Reader, Enum Last) {
    const int32_t value = Reader.ReadInteger();
    if (value < 0 || value > static_cast<int32_t>(Last))
        throw vcl::EReadError("Invalid property value");
    return static_cast<Enum>(value);
}

} // namespace widgets
