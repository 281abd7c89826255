/*
 * Builds opening books in memory and walks them as chained fixed-size records, where a move found
 * among a record's entries gives the index of the next record. The tests use the record where a
 * walk ends to check that lines run to their end, that shared starts are merged and that bad input
 * throws.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "assets/opening_book.h"

namespace assets {
namespace {

// Byte 0 is the name's length with the name after it, byte 21 the number of moves onward, and
// entries of 5 bytes start at byte 22: 22 + 6 * 5 = 52, so six fill the record.
constexpr size_t Record = 52;

// Follows the moves from record 0; the record reached, or -1 when a move is missing.
int Follow(const std::vector<uint8_t>& Book, const std::vector<std::string>& Moves) {
    size_t at = 0;
    for (const std::string& move : Moves) {
        const uint8_t* record = Book.data() + at * Record;
        int next = -1;
        for (int k = 0; k < record[21]; ++k) {
            const uint8_t* entry = record + 22 + 5 * k;
            if (entry[0] == BookSquare(move.substr(0, 2)) && entry[1] == BookSquare(move.substr(2, 2)))
                next = entry[2] | (entry[3] << 8);
        }
        if (next < 0 || static_cast<size_t>(next) * Record >= Book.size())
            return -1;
        at = static_cast<size_t>(next);
    }
    return static_cast<int>(at);
}

TEST(OpeningBookTest, EveryLineCanBeFollowedToAnEmptyRecord) {
    const std::vector<uint8_t> book = BuildOpeningBook(OpeningLines());
    ASSERT_EQ(book.size() % Record, 0u);
    for (const OpeningLine& line : OpeningLines()) {
        const int end = Follow(book, line.moves);
        // Greater than 0 rules out both a missing move (-1) and a line without moves, which would
        // stay at record 0.
        ASSERT_GT(end, 0) << line.name;
        EXPECT_EQ(book[static_cast<size_t>(end) * Record + 21], 0) << line.name << " ends in an empty record";
    }
}

TEST(OpeningBookTest, SharedStartsShareRecordsAndNamesNeedOneOpening) {
    const std::vector<OpeningLine> lines = {{"A", {"e2e4", "e7e5"}}, {"B", {"e2e4", "c7c5"}}};
    const std::vector<uint8_t> book = BuildOpeningBook(lines);
    EXPECT_EQ(book.size(), 4 * Record) << "start, after e4, and one record after each reply";
    const int afterE4 = Follow(book, {"e2e4"});
    EXPECT_EQ(book[static_cast<size_t>(afterE4) * Record], 0) << "two openings pass e4: no name";
    const int afterE5 = Follow(book, {"e2e4", "e7e5"});
    EXPECT_EQ(book[static_cast<size_t>(afterE5) * Record], 1);
    EXPECT_EQ(book[static_cast<size_t>(afterE5) * Record + 1], 'A');
}

TEST(OpeningBookTest, RefusesMalformedMovesAndASeventhContinuation) {
    EXPECT_THROW(BuildOpeningBook({{"x", {"e2e9"}}}), std::invalid_argument);
    EXPECT_THROW(BuildOpeningBook({{"x", {"e2-e4"}}}), std::invalid_argument);
    // The first moves all differ, so record 0 would need seven entries.
    std::vector<OpeningLine> seven;
    for (const char* move : {"a2a3", "b2b3", "c2c3", "d2d3", "e2e3", "f2f3", "g2g3"})
        seven.push_back({"x", {move}});
    EXPECT_THROW(BuildOpeningBook(seven), std::invalid_argument);
}

} // namespace
} // namespace assets
