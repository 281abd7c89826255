/*
 * Merges opening lines into a tree of positions and writes each tree node as one fixed-size
 * record. BuildOpeningBook first walks every line from node 0, reusing a child where the move is
 * known and appending a node where it isn't. A second pass turns the nodes into bytes; a node's
 * index is its record number, so links need no further translation. Positions are told apart by
 * the moves that led to them, so transpositions get separate records.
 */
#include "opening_book.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace assets {

namespace {

// One name length byte, 20 name bytes, one entry count and six entries of 5 bytes: 1 + 20 + 1 + 30
// = 52. The offsets 21 and 22 below depend on this layout.
constexpr size_t RecordSize = 52;
constexpr size_t MaxEntries = 6;
constexpr size_t NameLength = 20;

// Children are held by index because the node vector may move its elements as it grows.
struct Node {
    std::vector<std::string> names;                       // of the lines through this position
    std::vector<std::pair<std::string, size_t>> children; // move, node index
};

} // namespace

const std::vector<OpeningLine>& OpeningLines() {
    // Built on the first call and shared afterwards. The two Sicilian lines carry the same name on
    // purpose of the naming rule: their common positions stay named.
    static const std::vector<OpeningLine> lines = {
        {"Ruy Lopez", {"e2e4", "e7e5", "g1f3", "b8c6", "f1b5", "a7a6", "b5a4", "g8f6"}},
        {"Italian Game", {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "f8c5", "c2c3", "g8f6"}},
        {"Two Knights", {"e2e4", "e7e5", "g1f3", "b8c6", "f1c4", "g8f6", "d2d3"}},
        {"Scotch Game", {"e2e4", "e7e5", "g1f3", "b8c6", "d2d4", "e5d4", "f3d4"}},
        {"Petrov Defence", {"e2e4", "e7e5", "g1f3", "g8f6", "f3e5", "d7d6", "e5f3", "f6e4"}},
        {"Sicilian Defence", {"e2e4", "c7c5", "g1f3", "d7d6", "d2d4", "c5d4", "f3d4", "g8f6", "b1c3"}},
        {"Sicilian Defence", {"e2e4", "c7c5", "g1f3", "b8c6", "d2d4", "c5d4", "f3d4", "g8f6"}},
        {"French Defence", {"e2e4", "e7e6", "d2d4", "d7d5", "b1c3", "g8f6"}},
        {"Caro-Kann Defence", {"e2e4", "c7c6", "d2d4", "d7d5", "b1c3", "d5e4", "c3e4"}},
        {"Queen's Gambit", {"d2d4", "d7d5", "c2c4", "e7e6", "b1c3", "g8f6", "c1g5"}},
        {"Slav Defence", {"d2d4", "d7d5", "c2c4", "c7c6", "g1f3", "g8f6"}},
        {"Nimzo-Indian", {"d2d4", "g8f6", "c2c4", "e7e6", "b1c3", "f8b4"}},
        {"King's Indian", {"d2d4", "g8f6", "c2c4", "g7g6", "b1c3", "f8g7", "e2e4", "d7d6"}},
        {"English Opening", {"c2c4", "e7e5", "b1c3", "g8f6", "g1f3", "b8c6"}},
        {"Reti Opening", {"g1f3", "d7d5", "d2d4", "g8f6", "c2c4", "e7e6"}},
    };
    return lines;
}

uint8_t BookSquare(const std::string& Name) {
    if (Name.size() != 2 || Name[0] < 'a' || Name[0] > 'h' || Name[1] < '1' || Name[1] > '8')
        throw std::invalid_argument("not a square: \"" + Name + "\"");
    // The board sits inside a 12-wide grid: "e2" gives 26 + 4 + 12 = 42, and "h8" gives 26 + 7 +
    // 84 = 117.
    return static_cast<uint8_t>(26 + (Name[0] - 'a') + 12 * (Name[1] - '1'));
}

std::vector<uint8_t> BuildOpeningBook(const std::vector<OpeningLine>& Lines) {
    std::vector<Node> nodes(1);
    for (const OpeningLine& line : Lines) {
        size_t at = 0;
        for (const std::string& move : line.moves) {
            if (move.size() != 4)
                throw std::invalid_argument("not a move: \"" + move + "\"");
            // Called only for the exception on a bad square; whether the move is legal in the
            // position isn't checked.
            BookSquare(move.substr(0, 2));
            BookSquare(move.substr(2, 2));
            // 0 can stand for "not found" because node 0 is the start position and is never a
            // child.
            size_t next = 0;
            for (const auto& [known, index] : nodes[at].children)
                if (known == move)
                    next = index;
            if (next == 0) {
                if (nodes[at].children.size() == MaxEntries)
                    throw std::invalid_argument(std::string("more than six continuations in ") + line.name);
                next = nodes.size();
                nodes[at].children.emplace_back(move, next);
                nodes.emplace_back();
            }
            at = next;
            // Names are added after the move, so the start position has none and its record stays
            // unnamed.
            nodes[at].names.push_back(line.name);
        }
    }
    std::vector<uint8_t> bytes(nodes.size() * RecordSize, 0);
    for (size_t i = 0; i < nodes.size(); ++i) {
        uint8_t* record = bytes.data() + i * RecordSize;
        // A position is named only where every line through it is the same opening.
        std::string name;
        const std::vector<std::string>& names = nodes[i].names;
        // After 1.e4 e5 2.Nf3 Nc6 3.Bc4 both the Italian Game and the Two Knights pass through, so
        // the name stays empty.
        if (!names.empty() &&
            std::all_of(names.begin(), names.end(), [&](const auto& n) { return n == names[0]; }))
            name = names[0].substr(0, NameLength);
        // The cut to 20 characters keeps the name clear of the count at byte 21; shorter names are
        // followed by the zeros the buffer began with.
        record[0] = static_cast<uint8_t>(name.size());
        std::memcpy(record + 1, name.data(), name.size());
        record[21] = static_cast<uint8_t>(nodes[i].children.size());
        for (size_t k = 0; k < nodes[i].children.size(); ++k) {
            const auto& [move, next] = nodes[i].children[k];
            uint8_t* entry = record + 22 + 5 * k;
            entry[0] = BookSquare(move.substr(0, 2));
            entry[1] = BookSquare(move.substr(2, 2));
            // Record 300 is stored as 0x2C, 0x01. Two bytes hold the number, and 0xFFFF is taken
            // as the mark for no record.
            entry[2] = static_cast<uint8_t>(next & 0xFF); // little-endian record number
            entry[3] = static_cast<uint8_t>(next >> 8);
            entry[4] = 0; // chosen as readily as any other entry
        }
        // Entries beyond the count are marked unused; in the last position of a line that is all
        // six.
        for (size_t k = nodes[i].children.size(); k < MaxEntries; ++k) {
            uint8_t* entry = record + 22 + 5 * k;
            entry[2] = 0xFF; // no record
            entry[3] = 0xFF;
            entry[4] = 1;
        }
    }
    return bytes;
}

} // namespace assets
