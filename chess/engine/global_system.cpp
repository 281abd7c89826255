// Text splitting, the one-line transfer form, file lists and questions to the system.
#include "global_system.h"

#include "os/addresses.h"
#include "os/files.h"
#include "os/library.h"
#include "os/log.h"
#include "os/paths.h"

#include <cctype>
#include <mutex>
#include <stdexcept>

namespace engine {

namespace {

// The version value of the graphics runtime this program renders with (its stand-in is a
// complete version 9).
constexpr const char* kInstalledDirectXVersion = "4.09.00.0904";

std::mutex showMsgLock;
std::function<void(const std::string&)> showMsgHandler;

// A path as the game writes it, found without regard to case; the path itself when missing.
bool PlainFileExists(const std::string& path) {
    const auto found = os::FindPath(path);
    return found && os::FileExists(*found);
}

} // namespace

std::string ProgramFolder() {
    return os::ProgramFolder();
}

// Characters are tested where one starts, so the last one kept has all its bytes: for "aéb" and a
// count of 2 the loop returns at "b", with three bytes.
std::string CutToCharacters(const std::string& text, size_t count) {
    size_t characters = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that is not a UTF-8 continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (characters == count)
                return text.substr(0, i);
            ++characters;
        }
    }
    return text;
}

// For "a,b,,c" and "," the parts are "a", "b", "" and "c" and the result is 4. "abc" gives 0 and
// no parts, so a caller that wants the whole text must take it from Text.
int32_t SplitString(const std::string& Text, const std::string& Separator, TStringArray& Parts) {
    Parts.clear();
    if (Separator.empty())
        return 0; // an empty separator occurs nowhere
    std::string rest = Text;
    size_t at = rest.find(Separator);
    while (at != std::string::npos) {
        Parts.push_back(rest.substr(0, at));
        rest.erase(0, at + 1);
        at = rest.find(Separator);
    }
    if (!Parts.empty())
        Parts.push_back(rest);
    return int32_t(Parts.size());
}

namespace {

// Text with every A replaced by B and every C by D.
std::string Translate(const std::string& Text, char A, char B, char C, char D) {
    // Working on a copy lets a caller pass one string as both Text and Result. The else keeps a
    // character from being changed twice.
    std::string result = Text;
    for (char& c : result)
        if (c == A)
            c = B;
        else if (c == C)
            c = D;
    return result;
}

} // namespace

void EncodeLineBreaks(const std::string& Text, std::string& Result) {
    Result = Translate(Text, '\r', '&', '\n', '%');
}

void DecodeLineBreaks(const std::string& Text, std::string& Result) {
    Result = Translate(Text, '&', '\r', '%', '\n');
}

int32_t ListFiles(const std::string& Mask, TStringArray& Names) {
    const std::string normalized = os::NormalizeSeparators(Mask);
    // A mask without a folder is looked up in ".". For "/x*" the slash is at 0, and the minimum
    // length of 1 keeps the folder as "/" instead of an empty string.
    const size_t slash = normalized.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : normalized.substr(0, std::max<size_t>(slash, 1));
    const std::string pattern = slash == std::string::npos ? normalized : normalized.substr(slash + 1);
    const auto found = os::FindPath(folder, ".");
    if (!found)
        return 0;
    const auto entries = os::ListFolder(*found, pattern, os::ListFiles);
    if (!entries.empty())
        Names.clear();
    for (const auto& entry : entries)
        Names.push_back(entry.name);
    return int32_t(entries.size());
}

void GetLocalIPList(std::string& Text) {
    Text.clear();
    for (const auto& address : os::LocalIPv4Addresses()) {
        // The separator goes before every address but the first, so the text never ends in CR LF.
        if (!Text.empty())
            Text += "\r\n";
        Text += address;
    }
}

int32_t DirectXVersionFromValue(const std::string& Value) {
    if (Value.empty())
        return 0;
    // The length is tested first so that index 3 exists, and the cast keeps std::isdigit defined
    // for bytes above 127. "4.09.00.0904" has '9' there and gives 9.
    if (Value.size() < 4 || !std::isdigit(static_cast<unsigned char>(Value[3])))
        throw std::invalid_argument("'" + Value + "' is not a version value");
    return Value[3] - '0';
}

int32_t GetDirectXVersion() {
    return DirectXVersionFromValue(kInstalledDirectXVersion);
}

bool AddFirewallException(const std::string& ExePath, const std::string& DisplayName) {
    try {
        const std::string helper = ProgramFolder() + "\\FirewallInstallHelper.dll";
        if (!PlainFileExists(helper)) {
            os::Log("Firewall exception for \"" + DisplayName +
                    "\" not added: no firewall helper beside "
                    "the program; allow TCP port 20000 in the system's own firewall for network games");
            return false;
        }
        if (!PlainFileExists(ExePath) || DisplayName.empty())
            return false;
        // FindPath's result is dereferenced unchecked because PlainFileExists has just found the
        // same path.
        os::DynamicLibrary library(*os::FindPath(helper));
        auto* add = library.Function<int32_t(const char*, const char*)>("AddApplicationToExceptionListA");
        if (!add)
            return false;
        const std::string path = ExePath.substr(0, 260);
        const std::string name = DisplayName.substr(0, 100);
        // A negative answer from the helper means failure; zero and above count as success.
        return add(path.c_str(), name.c_str()) >= 0;
    } catch (const std::exception& error) {
        os::Log(std::string("firewall exception not added: ") + error.what());
        return false;
    }
}

uintptr_t FindDesktopWindow() {
    return 0;
}

void ShowMsg(const std::string& Text) {
    std::function<void(const std::string&)> handler;
    {
        // The handler is copied under the lock but called after its release: a handler that itself
        // calls ShowMsg or SetShowMsgHandler would otherwise block on this non-recursive mutex.
        std::lock_guard<std::mutex> lock(showMsgLock);
        handler = showMsgHandler;
    }
    if (handler)
        handler(Text);
    else
        os::Log("message: " + Text);
}

// An empty Handler sends later messages to the log again; a ShowMsg call already running keeps its
// copy of the former one.
void SetShowMsgHandler(std::function<void(const std::string&)> Handler) {
    std::lock_guard<std::mutex> lock(showMsgLock);
    showMsgHandler = std::move(Handler);
}

std::string FileNamePart(const std::string& Path) {
    const size_t slash = Path.find_last_of("\\/");
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

std::string WithoutExtension(const std::string& Name) {
    // Only the last dot counts: "a.b.txt" becomes "a.b" and ".cfg" becomes empty. A dot in a
    // folder name would count too, so pass a bare file name.
    const size_t dot = Name.rfind('.');
    return dot == std::string::npos ? Name : Name.substr(0, dot);
}

} // namespace engine
