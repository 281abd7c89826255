// Blocks of NUL-terminated strings ending with one more NUL: the environment of a child
// process as the process runner builds it from its Environment lines.
#pragma once

#include "vcl/string_list.h"

#include <string>
#include <vector>

namespace components {

// Builds the block from Strings in list order and answers it, also storing it in Dest;
// the caller frees it with ReleaseMultiSz. Each string contributes its characters up to
// its first NUL. A string with no such characters raises EOxuError "String list passed to
// StringsToMultiSz cannot contain empty strings." before anything is allocated, leaving
// Dest unchanged. An empty list gives a block of one NUL. Any thread.
char* StringsToMultiSz(char*& Dest, const vcl::TStrings& Strings);

// Frees a block made by StringsToMultiSz and sets Dest to nullptr; nullptr is left alone.
void ReleaseMultiSz(char*& Dest);

// The strings of a block, in order: what os::ProcessOptions::environment takes.
// nullptr gives no strings.
std::vector<std::string> MultiSzToStrings(const char* Block);

} // namespace components
