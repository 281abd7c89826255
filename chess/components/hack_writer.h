// Reading and setting a writer's current property path while elements of a collection are
// written (their properties are their own, not paths below the collection's property).
#pragma once

#include "vcl/filer.h"

#include <string>

namespace components {

class THackWriter : public vcl::TWriter {
public:
    using vcl::TWriter::TWriter;
    static std::string GetPropPath(const vcl::TWriter& Writer) { return Writer.PropPath(); }
    static void SetPropPath(vcl::TWriter& Writer, const std::string& Value) { Writer.SetPropPath(Value); }
};

} // namespace components
