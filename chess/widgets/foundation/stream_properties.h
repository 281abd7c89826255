// Helpers for the properties the library's classes declare in DefineProperties.
#pragma once

#include "vcl/filer.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace widgets {

// Value as Enum; vcl::EReadError "Invalid property value" outside 0 .. Last.
template <typename Enum> Enum ReadRange(int32_t Value, Enum Last) {
    if (Value < 0 || Value > static_cast<int32_t>(Last))
        throw vcl::EReadError("Invalid property value");
    return static_cast<Enum>(Value);
}

// The next integer as Enum, checked as ReadRange does.
template <typename Enum> Enum ReadEnumValue(vcl::TReader& Reader, Enum Last) {
    return ReadRange(Reader.ReadInteger(), Last);
}

// An integer property written when it differs from Default; Set takes the value read.
template <typename T>
void DefineInteger(vcl::TFiler& Filer, const char* Name, T Value, T Default,
                   std::function<void(int32_t)> Set) {
    Filer.DefineProperty(
        Name, [Set](vcl::TReader& r) { Set(r.ReadInteger()); },
        [Value](vcl::TWriter& w) { w.WriteInteger(static_cast<int64_t>(Value)); }, Value != Default);
}

// A Boolean property written when it differs from Default.
inline void DefineBoolean(vcl::TFiler& Filer, const char* Name, bool Value, bool Default,
                          std::function<void(bool)> Set) {
    Filer.DefineProperty(
        Name, [Set](vcl::TReader& r) { Set(r.ReadBoolean()); },
        [Value](vcl::TWriter& w) { w.WriteBoolean(Value); }, Value != Default);
}

// A set property of at most 32 elements, the bit (1 << i) named Names[i]; written as the
// framework's set when it differs from Default. Unknown names are ignored.
inline void DefineSetProperty(vcl::TFiler& Filer, const char* Name, const std::vector<const char*>& Names,
                              uint32_t Value, uint32_t Default, std::function<void(uint32_t)> Set) {
    Filer.DefineProperty(
        Name,
        [Names, Set](vcl::TReader& r) {
            uint32_t bits = 0;
            for (const std::string& element : r.ReadSet())
                for (size_t i = 0; i < Names.size(); ++i)
                    if (element == Names[i])
                        bits |= 1u << i;
            Set(bits);
        },
        [Names, Value](vcl::TWriter& w) {
            std::vector<std::string> elements;
            for (size_t i = 0; i < Names.size(); ++i)
                if (Value & (1u << i))
                    elements.emplace_back(Names[i]);
            w.WriteSet(elements);
        },
        Value != Default);
}

// The about text the library's components publish: written when it is not empty.
inline void DefineAboutProperty(vcl::TFiler& Filer, std::string& About) {
    Filer.DefineProperty(
        "About", [&About](vcl::TReader& r) { About = r.ReadString(); },
        [&About](vcl::TWriter& w) { w.WriteString(About); }, !About.empty());
}

} // namespace widgets
