// The edit keeps its text as UTF-16 code units (what WM_CHAR delivers), so positions count
// characters; the rest of the program speaks UTF-8.
#pragma once

#include <string>

namespace widgets {

std::u16string ToEditText(const std::string& Utf8);
std::string FromEditText(const std::u16string& Text);
// Case of ASCII and Latin-1 letters; other characters stay.
char16_t UpperChar(char16_t C);
char16_t LowerChar(char16_t C);
std::u16string UpperText(std::u16string Text);

} // namespace widgets
