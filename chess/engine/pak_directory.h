// The package "Data\data.pak": a plain sequence of entries (4-byte signed little-endian
// data size, one extra byte, a 100-byte length-prefixed name, the data), read once into a
// directory that the loaders search by name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct TPakEntry {
    std::string Name;   // as stored, at most 99 characters
    int32_t Size = 0;   // data bytes
    uint8_t Extra = 0;  // kept, read by nobody
    int32_t Offset = 0; // absolute file offset of the data
};

using TPakDirectory = std::vector<TPakEntry>;

// Where every reader finds the package: "Data/data.pak" below the program folder, folder and
// file matched without regard to case.
std::string PakFilePath();

// The package's directory in file order; empty when the file is missing or unreadable (the
// latter logged). Only the entry headers are read. A last entry cut short keeps what was
// read (a trailing fragment of the size field gives an entry with no name, size 0 and its
// offset at the end of the file); readers see the short data as a failed load. A negative
// size, or an offset past 2 GiB, ends the read with a log line and keeps the entries before.
TPakDirectory ReadPakDirectory(const std::string& path);

// The index of the last entry whose name equals Name without regard to ASCII case, or -1.
// When one matches and Out is given, Out[0] receives its data offset and Out[1] its size.
int32_t FindPakEntry(const TPakDirectory& directory, const std::string& Name, int32_t* Out);

} // namespace engine
