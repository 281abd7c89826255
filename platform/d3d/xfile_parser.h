// Reads a whole .x file, text or binary, into a document.
#pragma once

#include "xfile_lexer.h"

#include <string_view>

namespace d3d {

// Templates start as a copy of Registered and gain the file's own. Every data object must
// be of a known template and hold exactly the values the template describes; references
// must name an object of the file and may not lead back to the object that holds them.
// Throws TXFormatError with the reason and the byte where it was found.
TXDocument ParseXFile(std::string_view bytes, const TXTemplateSet& registered);

} // namespace d3d
