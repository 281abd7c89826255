/*
 * Walks the package from front to back and turns each entry header into a directory record,
 * seeking over the data in between. A header read may come up short at the end of the file, so the
 * stream state is cleared between the steps and a partial last entry is still recorded. Loaders
 * then look names up in the finished directory and use the offset and size to read the data
 * themselves.
 */
#include "pak_directory.h"

#include "os/ascii.h"
#include "os/files.h"
#include "os/log.h"
#include "os/paths.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <limits>

namespace engine {

namespace {

constexpr size_t kSizeBytes = 4;
constexpr size_t kNameFieldBytes = 100;
constexpr size_t kMaxNameLength = kNameFieldBytes - 1;

// Reads up to `count` bytes; returns how many arrived.
size_t ReadSome(std::ifstream& in, char* to, size_t count) {
    in.read(to, static_cast<std::streamsize>(count));
    return static_cast<size_t>(in.gcount());
}

int32_t LittleEndianSize(const std::array<unsigned char, kSizeBytes>& bytes) {
    // The first byte is the lowest: hex 10 27 00 00 gives 10000. The top byte is widened to
    // unsigned first, because shifting it into the sign bit of an int would overflow.
    const uint32_t value = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return static_cast<int32_t>(value);
}

// The name from a name field of which `got` bytes were read.
std::string NameFromField(const std::array<char, kNameFieldBytes>& field, size_t got) {
    if (got == 0)
        return {};
    size_t length = static_cast<unsigned char>(field[0]);
    // The length byte may claim more than the field holds or than arrived: a length of 12 with 6
    // bytes read gives 5 characters, as one of the 6 is the length itself.
    length = std::min({length, kMaxNameLength, got - 1});
    return std::string(field.data() + 1, length);
}

} // namespace

std::string PakFilePath() {
    return os::ResolvePath("Data\\data.pak");
}

TPakDirectory ReadPakDirectory(const std::string& path) {
    TPakDirectory directory;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (os::FileExists(path))
            os::Log("package " + path + " cannot be read; no package entries");
        return directory;
    }
    for (;;) {
        std::array<unsigned char, kSizeBytes> sizeBytes{};
        const size_t sizeGot = ReadSome(in, reinterpret_cast<char*>(sizeBytes.data()), kSizeBytes);
        if (sizeGot == 0)
            break;
        TPakEntry entry;
        entry.Size = sizeGot == kSizeBytes ? LittleEndianSize(sizeBytes) : 0;
        if (entry.Size < 0) {
            os::Log("package " + path + ": entry " + std::to_string(directory.size() + 1) +
                    " has a negative size; the directory ends before it");
            break;
        }
        in.clear();
        char extra = 0;
        if (ReadSome(in, &extra, 1) == 1)
            entry.Extra = static_cast<uint8_t>(extra);
        std::array<char, kNameFieldBytes> nameField{};
        entry.Name = NameFromField(nameField, ReadSome(in, nameField.data(), kNameFieldBytes));
        // Without this a short name read would leave the fail bit set, tellg would return -1 and
        // the last entry would be dropped.
        in.clear();
        const std::streamoff offset = in.tellg();
        if (offset < 0 || offset > std::numeric_limits<int32_t>::max()) {
            os::Log("package " + path + ": entry " + std::to_string(directory.size() + 1) +
                    " lies past 2 GiB; the directory ends before it");
            break;
        }
        entry.Offset = static_cast<int32_t>(offset);
        directory.push_back(entry);
        in.seekg(entry.Size, std::ios::cur);
        if (!in)
            break;
    }
    return directory;
}

int32_t FindPakEntry(const TPakDirectory& directory, const std::string& Name, int32_t* Out) {
    int32_t found = -1;
    for (size_t i = 0; i < directory.size(); ++i) {
        if (!os::EqualNoCase(directory[i].Name, Name))
            continue;
        // The search goes on after a match, so a later entry of the same name replaces an earlier
        // one in both the index and Out.
        found = static_cast<int32_t>(i);
        if (Out) {
            Out[0] = directory[i].Offset;
            Out[1] = directory[i].Size;
        }
    }
    return found;
}

} // namespace engine
