// List files (read only): a 9-byte signature naming the kind of list (a length byte 8 and
// eight characters), the 32-bit item count, one 32-bit file position per item, and the
// items' data. Names may use "\" and any case; they are found through the OS layer.
#pragma once

#include "vesk_custom_container.h"

#include <cstdint>
#include <string>
#include <vector>

namespace widgets {

// The eight characters of the signature of list kind 0..5; "" for other kinds. The image-
// and bitmap-list signatures are also the tags of the global lists in form streams.
std::string ListFileSignature(int Kind);

// Reads the signature and answers the kind (lkUnknown for none of the six); Count is -1
// until the count is read. For a known kind with Positions given, Positions receives the
// count positions. Raises EFOpenError for a missing or unreadable file, EReadError for a
// short file or a count the file cannot hold (checked before anything is allocated).
int ReadListFileIndex(const std::string& FileName, int32_t& Count, std::vector<int32_t>* Positions);

// Lets Item read its data at the Index-th position of the file. Without Positions they are
// read first, and a file of another kind than ExpectedKind raises Exception "Cannot open
// file: <name>". Answers False, leaving Item alone, when the file has no position for
// Index; a position outside the file raises EReadError.
bool LoadListFileItem(const std::string& FileName, int ExpectedKind, const std::vector<int32_t>* Positions,
                      int Index, TVeskListItem* Item);

} // namespace widgets
