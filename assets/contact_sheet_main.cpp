// brastel_contact_sheet: lays every generated picture of a program folder out on one PNG
// so that the looks can be judged at a glance, and prints which cell shows which file.
#include "files.h"
#include "manifest.h"
#include "picture_files.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

using namespace assets;

// Reads and decodes the pictures in manifest order, cuts the list to the wanted range, then draws
// the grid. A missing or undecodable picture is reported and left out without changing the exit
// code; 2 means wrong usage, 1 an exception.
int main(int argc, char** argv) {
    if (argc < 3 || argc > 6) {
        std::fprintf(stderr, "usage: %s <program folder> <sheet.png> [cell size] [first picture] [count]\n",
                     argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    // atoi gives 0 for text that isn't a number, so such a cell size becomes 32.
    const int cell = argc > 3 ? std::max(32, std::atoi(argv[3])) : 128;
    const size_t first = argc > 4 ? static_cast<size_t>(std::max(0, std::atoi(argv[4]))) : 0;
    const size_t count = argc > 5 ? static_cast<size_t>(std::max(1, std::atoi(argv[5]))) : SIZE_MAX;
    const int gap = 4;
    try {
        std::vector<std::pair<std::string, Image>> pictures;
        for (const Asset& a : Manifest()) {
            if (!a.aliasOf.empty() || a.status != Status::Generated || a.kind == Kind::Sound ||
                a.kind == Kind::Music || a.kind == Kind::Cursor)
                continue;
            auto bytes = ReadFile(folder / RelativePath(a));
            if (!bytes) {
                std::fprintf(stderr, "missing: %s\n", RelativePath(a).c_str());
                continue;
            }
            DecodeResult picture = DecodePicture(a.name, *bytes);
            if (!picture.Ok()) {
                std::fprintf(stderr, "%s: %s\n", RelativePath(a).c_str(), picture.error.c_str());
                continue;
            }
            pictures.emplace_back(RelativePath(a), std::move(picture.image));
        }
        // Positions count only the pictures that were loaded, so a missing file shifts those after
        // it. The min keeps a start beyond the end from passing the list's end; the sheet is then
        // empty.
        pictures.erase(pictures.begin(),
                       pictures.begin() + static_cast<std::ptrdiff_t>(std::min(first, pictures.size())));
        if (pictures.size() > count)
            pictures.resize(count);
        // At least one column, so an empty list doesn't divide by zero below. 30 pictures give 12
        // columns and (30 + 11) / 12 = 3 rows.
        const int columns = static_cast<int>(std::clamp<size_t>(pictures.size(), 1, 12));
        const int rows = static_cast<int>((pictures.size() + columns - 1) / columns);
        Image sheet(columns * (cell + gap) + gap, rows * (cell + gap) + gap, Pixel{96, 96, 104, 255});
        for (size_t i = 0; i < pictures.size(); ++i) {
            const Image& p = pictures[i].second;
            // Keep the aspect ratio inside the cell.
            float scale =
                std::min(static_cast<float>(cell) / p.Width(), static_cast<float>(cell) / p.Height());
            // A 256 x 64 picture in a cell of 128 becomes 128 x 32, and smaller ones are enlarged.
            // The minimum of 1 keeps very thin pictures from vanishing.
            int w = std::max(1, static_cast<int>(p.Width() * scale)),
                h = std::max(1, static_cast<int>(p.Height() * scale));
            int col = static_cast<int>(i % columns), row = static_cast<int>(i / columns);
            sheet.BlendOver(p.Resized(w, h), gap + col * (cell + gap), gap + row * (cell + gap));
            // Row and column count from 0, starting at the sheet's upper left.
            std::printf("%3d,%2d %s\n", row, col, pictures[i].first.c_str());
        }
        WriteFile(argv[2], EncodePng(sheet));
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brastel_contact_sheet: %s\n", e.what());
        return 1;
    }
}
