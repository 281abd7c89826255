/*
 * Converts between floats and text and checks what is typed into number fields, independently of
 * the C locale. Text is trimmed and its comma made a point, then std::from_chars must use up all
 * of it before the caller's value is written. TFieldReader applies this to edit fields and keeps
 * the first refusal, after which its reads return 0. A caller reads a whole page with one reader
 * and asks Ok before using any of the values.
 */
#include "edit_numbers.h"

#include "vcl/std_ctrls.h"

#include <charconv>
#include <cmath>

namespace scene {

namespace {

// The text without surrounding blanks and with "," read as the decimal point.
std::string Normalised(const std::string& Text) {
    const size_t first = Text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    std::string s = Text.substr(first, Text.find_last_not_of(" \t") - first + 1);
    for (char& c : s)
        if (c == ',')
            c = '.';
    // std::from_chars does not accept a leading plus, so "+3" is handed on as "3".
    if (!s.empty() && s[0] == '+')
        s.erase(0, 1);
    return s;
}

template <class T> bool ParseWhole(const std::string& Text, T& Value) {
    const std::string s = Normalised(Text);
    if (s.empty())
        return false;
    T parsed{};
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), parsed);
    // from_chars stops at the first character it cannot use and still reports success, so the end
    // must be compared too: "1.5x" stops at the x.
    if (error != std::errc() || end != s.data() + s.size())
        return false;
    Value = parsed;
    return true;
}

} // namespace

std::string FloatText(float Value) {
    char buffer[32];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, Value);
    return error == std::errc() ? std::string(buffer, end) : std::string("0");
}

bool ParseFloat(const std::string& Text, float& Value) {
    float parsed = 0;
    // from_chars accepts "inf" and "nan" as floats, hence the extra test.
    if (!ParseWhole(Text, parsed) || !std::isfinite(parsed))
        return false;
    Value = parsed;
    return true;
}

bool ParseInt(const std::string& Text, int32_t& Value) {
    return ParseWhole(Text, Value);
}

void TFieldReader::Refuse(const std::string& Field, const std::string& Text, const std::string& Why) {
    if (error_.empty())
        error_ = Field + ": \"" + Text + "\" " + Why;
}

float TFieldReader::Float(const vcl::TEdit* Edit, const std::string& Field) {
    float value = 0;
    if (!ParseFloat(Edit->GetText(), value))
        Refuse(Field, Edit->GetText(), "is not a number");
    // Ok covers the whole reader, not just this field, so a good number after an earlier refusal
    // also comes back as 0.
    return Ok() ? value : 0;
}

int32_t TFieldReader::Int(const vcl::TEdit* Edit, const std::string& Field, int32_t Min, int32_t Max) {
    int32_t value = 0;
    // The bounds are inclusive and are tested only for text that parsed.
    if (!ParseInt(Edit->GetText(), value))
        Refuse(Field, Edit->GetText(), "is not a whole number");
    else if (value < Min || value > Max)
        Refuse(Field, Edit->GetText(),
               "is out of range (" + std::to_string(Min) + " to " + std::to_string(Max) + ")");
    return Ok() ? value : 0;
}

engine::D3DXVECTOR3 TFieldReader::Vector(const vcl::TEdit* X, const vcl::TEdit* Y, const vcl::TEdit* Z,
                                         const std::string& Field) {
    // Separate statements fix the reading order, so x is the one named when several are bad.
    const float x = Float(X, Field + " x");
    const float y = Float(Y, Field + " y");
    const float z = Float(Z, Field + " z");
    return {x, y, z};
}

engine::D3DCOLORVALUE TFieldReader::Colour(const vcl::TEdit* R, const vcl::TEdit* G, const vcl::TEdit* B,
                                           const vcl::TEdit* A, const std::string& Field) {
    engine::D3DCOLORVALUE c{};
    c.r = Float(R, Field + " r");
    c.g = Float(G, Field + " g");
    c.b = Float(B, Field + " b");
    c.a = Float(A, Field + " a");
    return c;
}

} // namespace scene
