// brastel_assets: writes every generated asset into the program folder given as the only
// argument (the folder of the game's executable).
#include "generator.h"

#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <program folder>\n", argv[0]);
        return 2;
    }
    try {
        int count = 0;
        assets::GenerateAll(argv[1], [&](const std::string&) { ++count; });
        std::printf("brastel_assets: wrote %d files into %s\n", count, argv[1]);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brastel_assets: %s\n", e.what());
        return 1;
    }
}
