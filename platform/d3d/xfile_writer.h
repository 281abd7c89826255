// Writes data objects, with the templates they use, as an .x file in the text or the
// binary form (floats of 32 bits). What ParseXFile reads back from the result equals what
// was written.
#pragma once

#include "xfile_lexer.h"

#include <string>

namespace d3d {

// Objects are written in order with their children; a child held by reference is written
// as a reference when its object has a name or an id. Templates used by the objects
// (members' types first) come first. Throws TXFormatError when an object's data does not
// match its template.
std::string WriteXFile(const std::vector<std::shared_ptr<TXDataObject>>& objects,
                       const TXTemplateSet& templates, TXEncoding encoding);

} // namespace d3d
