// Writes a list file for the tests: the signature of Kind and the list with its index (the
// library itself writes no list files).
#pragma once

#include "widgets/lists/vesk_custom_container.h"
#include "widgets/lists/vesk_list_files.h"

#include "vcl/streams.h"

#include <string>

namespace widgets::testing {

inline void WriteListFile(const std::string& Path, int Kind, TVeskCustomContainer& List) {
    vcl::TMemoryStream s;
    const std::string signature = ListFileSignature(Kind);
    const uint8_t length = 8;
    s.WriteBuffer(&length, 1);
    s.WriteBuffer(signature.data(), 8);
    List.SaveToStream(s, true);
    s.SaveToFile(Path);
}

} // namespace widgets::testing
