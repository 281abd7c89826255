// Writes the opening book "olib.lib" into the program folder given as the argument.
#include "opening_book.h"

#include <cstdio>
#include <fstream>
#include <string>

// Returns 2 for a wrong argument count, 1 when the file can't be written and 0 on success.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: brastel_book <program folder>\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = assets::BuildOpeningBook(assets::OpeningLines());
    const std::string path = std::string(argv[1]) + "/olib.lib";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state that the write doesn't clear, so this test
    // also catches a missing folder.
    if (!out) {
        std::fprintf(stderr, "brastel_book: cannot write %s\n", path.c_str());
        return 1;
    }
    return 0;
}
