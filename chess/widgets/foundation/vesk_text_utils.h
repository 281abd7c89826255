// Text and folder routines shared by the library. Positions count characters from 1, as
// the callers write them. Folder names keep the "\" the callers append and strip; paths
// built with them are opened through the OS layer's resolver, which reads "\" as "/".
#pragma once

#include <cstdint>
#include <string>

namespace widgets {

enum TVeskPathPrefix { ppWindows = 0, ppSystem = 1, ppProgram = 2, ppFixed = 3 };

// True for an empty text or one of spaces only.
bool IsBlank(const std::string& Text);
// Text without the control characters and spaces at both ends.
std::string TrimText(const std::string& Text);
// The characters before the first Ch; all of Text when Ch does not occur.
std::string TextBefore(const std::string& Text, char Ch);
// At most 255 characters after the first Ch; all of Text when Ch does not occur.
std::string TextAfter(const std::string& Text, char Ch);
// Count characters from position Start (1-based); a start before 1 counts from 1, one
// past the end or a count below 1 gives "".
std::string SubText(const std::string& Text, int Start, int Count);
// Inserts Source into Text before position Index (1-based; below 1 inserts at the front,
// past the end appends).
void InsertSubText(const std::string& Source, std::string& Text, int Index);
// The characters of Text, or nullptr for an empty Text.
const char* TextPtrOrNil(const std::string& Text);

// Path with "\" appended unless it already ends with one.
std::string AddBackslash(const std::string& Path);
// Path without its last character when that is "\"; a blank Path is returned unchanged.
std::string RemoveBackslash(const std::string& Path);
// The program's folder with a trailing "\".
std::string ApplicationPath();
// The system and "Windows" folders (see vesk_sys_in.h), without a trailing "\"; "" when
// they cannot be read.
std::string SystemDirectory();
std::string WindowsDirectory();
// The folder Prefix names, with (WithBackslash) or without a trailing "\"; ppFixed: "".
std::string PathPrefixFolder(TVeskPathPrefix Prefix, bool WithBackslash);
// Value + 1, stored back and answered.
int32_t IncCounter(int32_t& Value);

} // namespace widgets
