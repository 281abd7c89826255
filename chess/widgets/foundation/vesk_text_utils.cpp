/*
 * Trims, cuts and joins text, and builds folder names on top of those helpers. PathPrefixFolder
 * picks a folder from vesk_sys_in.h or the program's own, then normalises its trailing "\" through
 * AddBackslash or RemoveBackslash.
 */
#include "vesk_text_utils.h"

#include "vesk_sys_in.h"

#include "os/paths.h"

#include <algorithm>

namespace widgets {

// Only the space counts: a tab makes the text non-blank, although TrimText would strip it.
bool IsBlank(const std::string& Text) {
    return std::all_of(Text.begin(), Text.end(), [](char c) { return c == ' '; });
}

std::string TrimText(const std::string& Text) {
    // The unsigned cast keeps bytes from 0x80 up, such as UTF-8 letters, from comparing as
    // negative and being trimmed.
    const auto isSpace = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    const auto first = std::find_if_not(Text.begin(), Text.end(), isSpace);
    // The backward search stops at first, so a text of spaces only yields an empty range.
    const auto last = std::find_if_not(Text.rbegin(), std::make_reverse_iterator(first), isSpace).base();
    return std::string(first, last);
}

std::string TextBefore(const std::string& Text, char Ch) {
    return Text.substr(0, Text.find(Ch));
}

std::string TextAfter(const std::string& Text, char Ch) {
    const auto at = Text.find(Ch);
    if (at == std::string::npos)
        return Text;
    return Text.substr(at + 1, 255);
}

std::string SubText(const std::string& Text, int Start, int Count) {
    const int length = static_cast<int>(Text.size());
    if (Start < 1)
        Start = 1;
    if (Count < 1 || Start > length)
        return {};
    return Text.substr(static_cast<size_t>(Start - 1),
                       static_cast<size_t>(std::min(Count, length - Start + 1)));
}

void InsertSubText(const std::string& Source, std::string& Text, int Index) {
    const int length = static_cast<int>(Text.size());
    const int at = std::clamp(Index, 1, length + 1) - 1;
    Text.insert(static_cast<size_t>(at), Source);
}

const char* TextPtrOrNil(const std::string& Text) {
    // The pointer is valid only while Text exists and is not modified.
    return Text.empty() ? nullptr : Text.c_str();
}

std::string AddBackslash(const std::string& Path) {
    if (!Path.empty() && Path.back() == '\\')
        return Path;
    return Path + "\\";
}

std::string RemoveBackslash(const std::string& Path) {
    // The blank test comes first because back() must not be called on an empty string.
    if (IsBlank(Path) || Path.back() != '\\')
        return Path;
    return Path.substr(0, Path.size() - 1);
}

std::string ApplicationPath() {
    return AddBackslash(os::ProgramFolder());
}

std::string SystemDirectory() {
    return SystemFolder();
}

std::string WindowsDirectory() {
    return WindowsFolder();
}

std::string PathPrefixFolder(TVeskPathPrefix Prefix, bool WithBackslash) {
    std::string folder;
    switch (Prefix) {
    case ppWindows:
        folder = WindowsDirectory();
        break;
    case ppSystem:
        folder = SystemDirectory();
        break;
    case ppProgram:
        folder = ApplicationPath();
        break;
    case ppFixed:
        // Returns early, as AddBackslash would turn the empty folder into "\".
        return {};
    }
    return WithBackslash ? AddBackslash(folder) : RemoveBackslash(folder);
}

int32_t IncCounter(int32_t& Value) {
    return ++Value;
}

} // namespace widgets
