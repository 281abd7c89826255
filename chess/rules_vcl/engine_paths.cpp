/*
 * Finds the engines folder, names log files, takes program paths apart and tells programs from
 * shared libraries by name or ELF headers. EnginesFolder and EngineLogFilePath pass their folder
 * through WithSlash, so a file name can be appended directly. The two may use different folders:
 * programs are looked up with FindPath, logs go below DataFolder.
 */
#include "engine_paths.h"

#include <elf.h>

#include <fstream>

#include "os/files.h"
#include "os/paths.h"

namespace rules {

namespace {
constexpr const char* EnginesFolderName = "Engines";

// Walks the program headers by the file's own offset and entry size: with e_phoff 64 and
// e_phentsize 56, entry 2 is read at 64 + 2 * 56 = 176. A file cut short answers false, so it does
// not count as a library.
template <class Header, class ProgramHeader> bool IsElfLibrary(std::ifstream& File) {
    Header header{};
    File.seekg(0);
    if (!File.read(reinterpret_cast<char*>(&header), sizeof header) || header.e_type != ET_DYN)
        return false;
    for (unsigned i = 0; i < header.e_phnum; ++i) {
        ProgramHeader program{};
        File.seekg(static_cast<std::streamoff>(header.e_phoff + i * header.e_phentsize));
        if (!File.read(reinterpret_cast<char*>(&program), sizeof program))
            return false;
        if (program.p_type == PT_INTERP)
            return false;
    }
    return true;
}

// "Engines" becomes "Engines/", which itself stays unchanged; an empty string becomes "/".
std::string WithSlash(std::string Folder) {
    if (Folder.empty() || Folder.back() != '/')
        Folder += '/';
    return Folder;
}
} // namespace

std::optional<std::string> EnginesFolder() {
    const std::optional<std::string> found = os::FindPath(EnginesFolderName);
    if (!found || !os::DirectoryExists(*found))
        return std::nullopt;
    return WithSlash(*found);
}

bool IsEnginesFolder(const std::string& Folder) {
    const std::optional<std::string> engines = EnginesFolder();
    // Compares text, so another spelling or a link to the same folder does not match.
    return engines && WithSlash(Folder) == *engines;
}

std::string EngineLogFilePath(int32_t Index) {
    const std::string folder = os::ResolvePath(EnginesFolderName, os::DataFolder());
    os::CreateFolder(folder);
    return WithSlash(folder) + std::to_string(Index) + ".log";
}

bool IsSharedLibrary(const std::string& Path) {
    const std::string name = FileNameOf(Path);
    if (os::MatchesMask(name, "*.so") || os::MatchesMask(name, "*.so.*"))
        return true;
    // A file that cannot be opened, or is shorter than the identification bytes, such as a tiny
    // script, is no library.
    std::ifstream file(Path, std::ios::binary);
    unsigned char ident[EI_NIDENT] = {};
    if (!file.read(reinterpret_cast<char*>(ident), EI_NIDENT) || ident[EI_MAG0] != ELFMAG0 ||
        ident[EI_MAG1] != ELFMAG1 || ident[EI_MAG2] != ELFMAG2 || ident[EI_MAG3] != ELFMAG3)
        return false;
    // The class picks the header layout, as field sizes differ between 32 and 64 bits.
    if (ident[EI_CLASS] == ELFCLASS64)
        return IsElfLibrary<Elf64_Ehdr, Elf64_Phdr>(file);
    return ident[EI_CLASS] == ELFCLASS32 && IsElfLibrary<Elf32_Ehdr, Elf32_Phdr>(file);
}

std::string FolderOf(const std::string& Path) {
    const size_t slash = Path.find_last_of('/');
    return slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
}

std::string FileNameOf(const std::string& Path) {
    const size_t slash = Path.find_last_of('/');
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

std::string QuoteForCommandLine(const std::string& Path) {
    if (Path.find_first_of(" \t\"") == std::string::npos)
        return Path;
    std::string quoted = "\"";
    for (char c : Path) {
        // A quote inside would end the word early: a "b" becomes "a \"b\"".
        if (c == '"')
            quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace rules
