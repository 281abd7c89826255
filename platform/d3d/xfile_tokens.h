// The tokens of the .x format, shared by its text and binary forms. The numbers are those
// of the binary form.
#pragma once

#include "xfile_model.h"

#include <string>
#include <vector>

namespace d3d {

enum class TXTokenKind : WORD {
    End = 0,
    Name = 1,
    String = 2,
    Integer = 3,
    Guid = 5,
    IntegerList = 6,
    FloatList = 7,
    OBrace = 10,
    CBrace = 11,
    OParen = 12,
    CParen = 13,
    OBracket = 14,
    CBracket = 15,
    OAngle = 16,
    CAngle = 17,
    Dot = 18,
    Comma = 19,
    Semicolon = 20,
    Template = 31,
    Word = 40,
    DWord = 41,
    Float = 42,
    Double = 43,
    Char = 44,
    UChar = 45,
    SWord = 46,
    SDWord = 47,
    Void = 48,
    LpStr = 49,
    Unicode = 50,
    CString = 51,
    Array = 52,
    // Text form only: one number.
    Number = 0x100,
};

struct TXToken {
    TXTokenKind Kind = TXTokenKind::End;
    std::string Text;             // Name, String
    GUID Guid;                    // Guid
    std::vector<DWORD> Integers;  // Integer (one), IntegerList
    std::vector<double> Floats;   // FloatList, Number (one)
    bool NumberIsInteger = false; // Number written without point or exponent
    size_t Offset = 0;            // where the token starts in the file
};

// A readable name of the kind for messages ("'}'", "a name").
std::string TokenKindText(TXTokenKind kind);

// The primitive type a type keyword names; None for other tokens.
TXPrimitive PrimitiveOfToken(TXTokenKind kind);
TXTokenKind TokenOfPrimitive(TXPrimitive primitive);
// The keyword of the text form ("DWORD", "STRING" ...).
const char* PrimitiveKeyword(TXPrimitive primitive);

} // namespace d3d
