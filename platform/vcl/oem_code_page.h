// The OEM character set of the console (code page 437) against the program's UTF-8 text.
#pragma once

#include <string>

namespace vcl {

// UTF-8 text to code page 437 bytes; a character the code page lacks becomes '?'.
std::string CharToOem(const std::string& Text);
// Code page 437 bytes to UTF-8 text.
std::string OemToChar(const std::string& Oem);

} // namespace vcl
