// Declaring streamed properties in DefineProperties: each is written only when it differs
// from its default and read back through its setter.
#pragma once

#include "vcl/colors.h"
#include "vcl/filer.h"
#include "vcl/sysutils.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace components {

// The names of TAlignment's values, in their order.
constexpr std::array<const char*, 3> kAlignmentNames{"taLeftJustify", "taRightJustify", "taCenter"};

template <typename T>
void DefineInteger(vcl::TFiler& Filer, const char* Name, T Value, T Default, std::function<void(T)> Set) {
    Filer.DefineProperty(
        Name, [Set](vcl::TReader& r) { Set(static_cast<T>(r.ReadInt64())); },
        [Value](vcl::TWriter& w) { w.WriteInteger(static_cast<int64_t>(Value)); }, Value != Default);
}

inline void DefineBoolean(vcl::TFiler& Filer, const char* Name, bool Value, bool Default,
                          std::function<void(bool)> Set) {
    Filer.DefineProperty(
        Name, [Set](vcl::TReader& r) { Set(r.ReadBoolean()); },
        [Value](vcl::TWriter& w) { w.WriteBoolean(Value); }, Value != Default);
}

inline void DefineString(vcl::TFiler& Filer, const char* Name, const std::string& Value,
                         std::function<void(const std::string&)> Set) {
    Filer.DefineProperty(
        Name, [Set](vcl::TReader& r) { Set(r.ReadString()); },
        [Value](vcl::TWriter& w) { w.WriteString(Value); }, !Value.empty());
}

// A colour as the framework writes it: its name where it has one, else the number.
inline void DefineColor(vcl::TFiler& Filer, const char* Name, vcl::TColor Value, vcl::TColor Default,
                        std::function<void(vcl::TColor)> Set) {
    Filer.DefineProperty(
        Name,
        [Set](vcl::TReader& r) {
            if (r.NextValue() == vcl::TValueType::vaIdent)
                Set(vcl::StringToColor(r.ReadIdent()));
            else
                Set(static_cast<vcl::TColor>(r.ReadInteger()));
        },
        [Value](vcl::TWriter& w) {
            const std::string name = vcl::ColorToString(Value);
            if (name[0] == '$')
                w.WriteInteger(Value);
            else
                w.WriteIdent(name);
        },
        Value != Default);
}

// An enumeration stored by the names of its values, in their order.
template <typename E, size_t N>
void DefineEnum(vcl::TFiler& Filer, const char* Name, E Value, E Default,
                const std::array<const char*, N>& Names, std::function<void(E)> Set) {
    Filer.DefineProperty(
        Name,
        [Set, Names, Name](vcl::TReader& r) {
            const std::string ident = r.ReadIdent();
            for (size_t i = 0; i < N; ++i)
                if (vcl::SameText(ident, Names[i])) {
                    Set(static_cast<E>(i));
                    return;
                }
            throw vcl::EReadError(std::string("Invalid property value ") + ident + " for " + Name);
        },
        [Value, Names](vcl::TWriter& w) { w.WriteIdent(Names.at(static_cast<size_t>(Value))); },
        Value != Default);
}

} // namespace components
