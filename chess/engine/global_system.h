// Text splitting, the one-line transfer form, file lists and questions to the system.
#pragma once

#include "global_types.h"

#include <functional>
#include <string>

namespace engine {

// The program folder (the executable's folder, no trailing separator), as the OS layer
// knows it.
std::string ProgramFolder();

// The first Count characters (code points) of a UTF-8 text.
std::string CutToCharacters(const std::string& text, size_t count);

// ---- system and text routines

// The part of a path after its last "\" or "/".
std::string FileNamePart(const std::string& Path);
// The name without its last extension (from the last ".").
std::string WithoutExtension(const std::string& Name);

// The parts of Text between occurrences of Separator; after each occurrence only one
// character is skipped, whatever the separator's length. No part (and an empty array) when
// the separator does not occur or is empty; otherwise the rest is the last part.
int32_t SplitString(const std::string& Text, const std::string& Separator, TStringArray& Parts);
// The one-line transfer form: CR becomes "&", LF "%" (and back).
void EncodeLineBreaks(const std::string& Text, std::string& Result);
void DecodeLineBreaks(const std::string& Text, std::string& Result);
// The plain files (no folders, no hidden files) matching the mask's name part in its
// folder, as names without folder, in name order; Names is resized to the number found and
// kept as it was when nothing matches.
int32_t ListFiles(const std::string& Mask, TStringArray& Names);
// This computer's IPv4 addresses, outward ones first, separated by CR LF; empty when none.
void GetLocalIPList(std::string& Text);
// The major version in a version value such as "4.09.00.0904" (its fourth character); 0 for
// an empty value. Throws std::invalid_argument when the fourth character is not a digit.
int32_t DirectXVersionFromValue(const std::string& Value);
// The installed graphics runtime's major version.
int32_t GetDirectXVersion();
// Asks the firewall helper library beside the program to let ExePath through; false at once
// when the library or ExePath is missing or DisplayName is empty, and on every failure. A
// missing library is logged: there is usually none on this system.
bool AddFirewallException(const std::string& ExePath, const std::string& DisplayName);
// The desktop's own window; this platform has none, so 0.
uintptr_t FindDesktopWindow();
// Shows Text in the application's message box and returns when it is closed. Until the
// application sets a handler the text goes to the log.
void ShowMsg(const std::string& Text);
void SetShowMsgHandler(std::function<void(const std::string&)> Handler);

} // namespace engine
