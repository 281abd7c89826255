// Numbers in the scene editor's text fields: shown in their shortest exact form, read with
// either "." or "," as the decimal separator. A page is read whole before anything of it is
// applied, so one bad field changes nothing.
#pragma once

#include "engine/global_types.h"

#include <string>

namespace vcl {
class TEdit;
}

namespace scene {

// The shortest text that reads back as the same float.
std::string FloatText(float Value);

// False (Value untouched) for an empty text, trailing characters, or a value that is not
// finite or does not fit.
bool ParseFloat(const std::string& Text, float& Value);
bool ParseInt(const std::string& Text, int32_t& Value);

// Reads fields one after another and remembers the first refusal; the values read after a
// refusal are zeros. Field names appear in the message.
class TFieldReader {
public:
    float Float(const vcl::TEdit* Edit, const std::string& Field);
    // Refused outside Min..Max.
    int32_t Int(const vcl::TEdit* Edit, const std::string& Field, int32_t Min, int32_t Max);
    engine::D3DXVECTOR3 Vector(const vcl::TEdit* X, const vcl::TEdit* Y, const vcl::TEdit* Z,
                               const std::string& Field);
    engine::D3DCOLORVALUE Colour(const vcl::TEdit* R, const vcl::TEdit* G, const vcl::TEdit* B,
                                 const vcl::TEdit* A, const std::string& Field);

    bool Ok() const { return error_.empty(); }
    // The first refusal, e.g. "Position x: \"abc\" is not a number"; empty while Ok.
    const std::string& Error() const { return error_; }

private:
    void Refuse(const std::string& Field, const std::string& Text, const std::string& Why);
    std::string error_;
};

} // namespace scene
