// Helpers for the properties the library's classes declare in DefineProperties.
#pragma once

#include "vcl/filer.h"

#include <cstdint>
#include <functional>
#include <string>

namespace widgets {

// The next integer as Enum; vcl::EReadError "Invalid property value" outside 0 .. Last.
template <typename Enum> Enum ReadEnumValue(vcl::TReader& Reader, Enum Last) {
    const int32_t value = Reader.ReadInteger();
    if (value < 0 || value > static_cast<int32_t>(Last))
        throw vcl::EReadError("Invalid property value");
    return static_cast<Enum>(value);
}

// An integer property written when it differs from Default; Set takes the value read.
template <typename T>
void DefineInteger(vcl::TFiler& Filer, const char* Name, T Value, T Default,
                   std::function<void(int32_t)> Set) {
    Filer.DefineProperty(
        Name, [Set](vcl::TReader& r) { Set(r.ReadInteger()); },
        [Value](vcl::TWriter& w) { w.WriteInteger(static_cast<int64_t>(Value)); }, Value != Default);
}

// The about text the library's components publish: written when it is not empty.
inline void DefineAboutProperty(vcl::TFiler& Filer, std::string& About) {
    Filer.DefineProperty(
        "About", [&About](vcl::TReader& r) { About = r.ReadString(); },
        [&About](vcl::TWriter& w) { w.WriteString(About); }, !About.empty());
}

} // namespace widgets
