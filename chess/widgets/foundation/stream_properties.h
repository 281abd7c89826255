// Helpers for the properties the library's classes declare in DefineProperties.
#pragma once

#include "vcl/filer.h"

#include <string>

namespace widgets {

// The next integer as Enum; vcl::EReadError "Invalid property value" outside 0 .. Last.
template <typename Enum> Enum ReadEnumValue(vcl::TReader& Reader, Enum Last) {
    const int32_t value = Reader.ReadInteger();
    if (value < 0 || value > static_cast<int32_t>(Last))
        throw vcl::EReadError("Invalid property value");
    return static_cast<Enum>(value);
}

// The about text the library's components publish: written when it is not empty.
inline void DefineAboutProperty(vcl::TFiler& Filer, std::string& About) {
    Filer.DefineProperty(
        "About", [&About](vcl::TReader& r) { About = r.ReadString(); },
        [&About](vcl::TWriter& w) { w.WriteString(About); }, !About.empty());
}

} // namespace widgets
