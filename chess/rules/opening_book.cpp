/*
 * Plays the opening of a game from a file of fixed-size records linked by number, which is loaded
 * whole and then walked in memory. BookOpen starts at record 0; from there BookFollowMove, and
 * BookChooseMove when told to follow, step BookRecordNo to the Next of the entry played, and
 * BookReadRecord copies that record into BookRecord. BookLastMark carries the mark of the last
 * entry followed into the next choice. A link or a played move that is not found ends in
 * BookClose, which clears the position in the book.
 */
#include "opening_book.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <fstream>

#include "game_random.h"
#include "os/files.h"
#include "os/os_error.h"

namespace rules {

namespace {

// LoadFile copies the file's bytes straight over the records, so Next is right only where the
// machine's byte order matches the file's.
static_assert(std::endian::native == std::endian::little, "book records are stored little-endian");

constexpr const char* DefaultName = "White openings";

// The board lies in the 12x12 grid with a border of two, so the range alone is not enough: 34 is
// between 26 and 117, but 34 % 12 = 10 puts it in the border right of h1.
bool IsBookSquare(uint8_t square) {
    const int32_t column = square % 12;
    return square >= 26 && square <= 117 && column >= 2 && column <= 9;
}

// What is wrong with a record read from the file, empty when nothing.
std::string RecordFault(const TBookRecord& record) {
    if (record.NameLength > 20)
        return "name longer than 20 characters";
    // Tested before the loop, which would otherwise index past the six entries.
    if (record.Count > 6)
        return "more than 6 moves";
    for (int32_t k = 0; k < record.Count; ++k) {
        const TBookEntry& entry = record.Entries[k];
        if (!IsBookSquare(entry.From) || !IsBookSquare(entry.To))
            return "move " + std::to_string(k + 1) + " has a square off the board";
        if (entry.Mark > 1)
            return "move " + std::to_string(k + 1) + " has a bad mark";
    }
    return "";
}

// The name's 14 characters fit the 20 of the array, and no terminator is stored, as NameText goes
// by NameLength. Count stays 0, so a new book offers no move.
TBookRecord DefaultRecord() {
    TBookRecord record;
    record.NameLength = static_cast<uint8_t>(std::strlen(DefaultName));
    std::memcpy(record.Name.data(), DefaultName, record.NameLength);
    return record;
}

std::string IoError(int code) {
    return "Error reading Op.book IOERROR:" + std::to_string(code);
}

} // namespace

TOpeningBook::TOpeningBook(std::filesystem::path FileName) : fileName(std::move(FileName)) {}

std::string TOpeningBook::LoadFile() {
    // Emptied first, so a load that fails leaves no records of an earlier one behind.
    records.clear();
    // On some platforms a directory opens as a stream and fails only when read, so it is refused
    // by itself.
    if (std::filesystem::is_directory(fileName))
        return IoError(EISDIR);
    std::ifstream file(fileName, std::ios::binary);
    if (!file)
        return IoError(errno);
    std::vector<char> bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        return IoError(EIO);
    }
    if (file.bad())
        return IoError(EIO);
    const std::string where = "Opening book " + fileName.string() + " is damaged: ";
    // Records are packed to 52 bytes: 104 bytes make two records, while 100 bytes or an empty file
    // are refused.
    if (bytes.empty() || bytes.size() % sizeof(TBookRecord) != 0)
        return where + "its size " + std::to_string(bytes.size()) + " is no whole number of records";
    records.resize(bytes.size() / sizeof(TBookRecord));
    std::memcpy(records.data(), bytes.data(), bytes.size());
    // One bad record refuses the whole book, so later code can use NameLength and Count as bounds
    // unchecked. Next is not tested here; a link beyond the file shows only when BookReadRecord
    // follows it.
    for (size_t i = 0; i < records.size(); ++i)
        if (const std::string fault = RecordFault(records[i]); !fault.empty()) {
            records.clear();
            return where + "record " + std::to_string(i) + ": " + fault;
        }
    return "";
}

bool TOpeningBook::CreateEmptyBook() {
    const TBookRecord record = DefaultRecord();
    try {
        os::WriteFileAtomically(fileName.string(), {reinterpret_cast<const char*>(&record), sizeof record});
    } catch (const os::OsError& e) {
        Neighbours().Shell->ShowWarning(IoError(e.Code()));
        return false;
    }
    // Memory takes over the new record only once the file is written; BookOpen then reads from it
    // without loading the file.
    records = {record};
    BookOpeningName = DefaultName;
    return true;
}

void TOpeningBook::BookOpen() {
    BookIsOpen = false;
    BookLastMark = 0;
    BookRecordNo = 0;
    std::error_code error;
    // When the test itself fails, error is set and the load is tried instead, so a file is created
    // only where it is known to be missing.
    if (!std::filesystem::exists(fileName, error) && !error) {
        Neighbours().Shell->ShowWarning("Opening book KZTW_OP.LIB not found, empty file created");
        if (!CreateEmptyBook()) {
            BookClose();
            return;
        }
    } else if (const std::string fault = LoadFile(); !fault.empty()) {
        // Never overwrite a book that exists but cannot be used.
        Neighbours().Shell->ShowWarning(fault);
        BookClose();
        return;
    }
    BookRecordNo = 0;
    // Record 0 exists on both paths: a new book has one record and LoadFile refuses an empty file.
    BookReadRecord();
    BookIsOpen = true;
    SeedFromClock();
}

void TOpeningBook::BookReopen() {
    if (BookIsOpen)
        return;
    if (const std::string fault = LoadFile(); !fault.empty()) {
        Neighbours().Shell->ShowWarning("Error at reopening OpLib. " + fault);
        BookClose();
        return;
    }
    BookIsOpen = true;
    // The position is kept from before, so it may lie beyond the file just loaded; the book is
    // then closed again.
    if (!BookReadRecord())
        BookClose();
}

bool TOpeningBook::BookReadRecord() {
    // Read as unsigned, the link -1 becomes 65535, which is past the end of any book with fewer
    // than 65536 records, so one comparison covers both "none" and a number too high.
    const auto number = static_cast<uint16_t>(BookRecordNo);
    if (number >= records.size())
        return false;
    BookRecord = records[number];
    return true;
}

// A record without a name keeps the last name met on the line, until BookClose clears it.
void TOpeningBook::NoteName() {
    if (BookRecord.NameLength > 0)
        BookOpeningName = BookRecord.NameText();
}

void TOpeningBook::BookChooseMove(bool Follow, TSearchMove& Move) {
    if (!BookReadRecord()) {
        BookClose();
        return;
    }
    SeedFromClock();
    NoteName();
    if (BookRecord.Count == 0) {
        BookClose();
        return;
    }
    // Entries marked 0 are preferred; a record of only marked entries ends a line that
    // was entered through an unmarked one.
    std::vector<int32_t> choices;
    for (int32_t k = 0; k < BookRecord.Count; ++k)
        if (BookRecord.Entries[k].Mark == 0)
            choices.push_back(k);
    if (choices.empty()) {
        // BookLastMark is 0 after BookOpen too, so a first record with only marked entries offers
        // nothing. After a move marked 1 such a record goes on, and all its entries are
        // candidates.
        if (BookLastMark == 0) {
            BookClose();
            return;
        }
        for (int32_t k = 0; k < BookRecord.Count; ++k)
            choices.push_back(k);
    }
    // At least one index is in choices here, because a record without entries has already
    // returned.
    const TBookEntry entry =
        BookRecord.Entries[choices[GameRandom().Next(static_cast<int32_t>(choices.size()))]];
    Move = TSearchMove{};
    Move.From = entry.From;
    Move.To = entry.To;
    if (Follow) {
        BookRecordNo = entry.Next;
        BookLastMark = entry.Mark;
    }
    // Without Follow this reads the same record again. When the link leads nowhere the book
    // closes, but Move is already set and is still handed out.
    if (!BookReadRecord()) {
        Neighbours().Shell->ShowWarning("Eröffnungsbibliothek: Kettung nicht gefunden!");
        BookClose();
    }
}

void TOpeningBook::BookFollowMove(const TSearchMove& Move) {
    if (!BookIsOpen)
        return;
    if (!BookReadRecord()) {
        BookClose();
        return;
    }
    NoteName();
    // The first entry with the same two squares decides; a later duplicate is not reached.
    for (int32_t k = 0; k < BookRecord.Count; ++k) {
        const TBookEntry& entry = BookRecord.Entries[k];
        if (entry.From != Move.From || entry.To != Move.To)
            continue;
        BookLastMark = entry.Mark;
        BookRecordNo = entry.Next;
        if (!BookReadRecord())
            BookClose();
        return;
    }
    BookClose();
}

void TOpeningBook::BookClose() {
    BookOpeningName.clear();
    BookRecordNo = -1;
    BookIsOpen = false;
}

} // namespace rules
