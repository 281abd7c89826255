// The game's own opening book: a file of 52-byte records, each listing up to six moves of
// one position with the record of the position after each. The book follows the game
// along the moves both sides play, offers the computer a random move of the current
// record, and is left for the rest of the game at the first move it does not hold. It is
// read-only: only a missing file is created (empty).
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "board.h"
#include "neighbours.h"

namespace rules {

#pragma pack(push, 1)
struct TBookEntry {
    uint8_t From = 0; // book squares (12x12, a1 = 26 .. h8 = 117)
    uint8_t To = 0;
    int16_t Next = -1; // record of the position after the move, little-endian; -1 none
    uint8_t Mark = 1;  // entries marked 1 are chosen only when no entry is marked 0
};
struct TBookRecord {
    uint8_t NameLength = 0; // 0..20
    std::array<char, 20> Name{};
    uint8_t Count = 0; // entries in use, 0..6
    std::array<TBookEntry, 6> Entries{};

    std::string NameText() const { return std::string(Name.data(), NameLength); }
};
#pragma pack(pop)
static_assert(sizeof(TBookEntry) == 5);
static_assert(sizeof(TBookRecord) == 52);

class TOpeningBook : public IBookLink {
public:
    // FileName is the book file "olib.lib" in the program folder (or its writable stand-in).
    explicit TOpeningBook(std::filesystem::path FileName);

    // Opens the book at record 0 for a new game. A missing file is created with one empty
    // record after a warning; a file that cannot be read or is damaged is refused with a
    // warning and left as it is, and the game goes on without the book.
    void BookOpen() override;
    // Opens the file again when the book is not open, at the current record.
    void BookReopen();
    // Hands out a random move of the current record (book squares) in Move, which keeps
    // its value when the book has nothing to offer. With Follow the book moves on to the
    // record after that move.
    void BookChooseMove(bool Follow, TSearchMove& Move) override;
    // Follows a move played by a person (book squares); leaves the book when the current
    // record does not hold it.
    void BookFollowMove(const TSearchMove& Move) override;
    // Leaves the book for this game.
    void BookClose() override;
    std::string BookRecordName() override { return BookRecord.NameText(); }

    bool BookIsOpen = false;
    uint8_t BookLastMark = 0;
    int16_t BookRecordNo = -1;
    TBookRecord BookRecord;
    std::string BookOpeningName;

private:
    // Reads record BookRecordNo into BookRecord; False when it lies beyond the file.
    bool BookReadRecord();
    // Loads every record of the file; an empty text when that worked, else the reason.
    std::string LoadFile();
    bool CreateEmptyBook();
    void NoteName();

    std::filesystem::path fileName;
    std::vector<TBookRecord> records;
};

} // namespace rules
