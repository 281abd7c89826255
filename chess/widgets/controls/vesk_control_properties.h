// Boolean properties the windowed controls publish.
#pragma once

#include "vcl/filer.h"

#include <functional>

namespace widgets {

// Written when Value differs from Default; Set takes the value read.
inline void DefineBoolean(vcl::TFiler& Filer, const char* Name, bool Value, bool Default,
                          std::function<void(bool)> Set) {
    Filer.DefineProperty(
        Name, [Set](vcl::TReader& r) { Set(r.ReadBoolean()); },
        [Value](vcl::TWriter& w) { w.WriteBoolean(Value); }, Value != Default);
}

} // namespace widgets
