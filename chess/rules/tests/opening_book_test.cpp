/*
 * Checks the opening book against real files in a temporary folder. Each test writes records as
 * raw bytes, opens a TOpeningBook on them and then has it choose a move or follow one, watching
 * the record number, the open flag and the warnings that reach the shell. An entry holds a from
 * square, a to square, the number of the next record and a mark; following that number is how the
 * book moves through an opening. A scripted random source makes the choice among candidates
 * repeatable.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "os_testing/temp_folder.h"
#include "rules/game_random.h"
#include "rules/opening_book.h"
#include "rules_testing/rules_fixture.h"

namespace rules {
namespace {

// Answers each Next with the listed values in turn and remembers the ranges asked for.
class ScriptedRandom : public IRandomSource {
public:
    std::vector<int32_t> Answers;
    std::vector<int32_t> Ranges;
    void Seed(uint32_t) override {}
    // None of the tests fills Answers, so the result is 0, the first candidate; Ranges shows how
    // many candidates the book counted.
    int32_t Next(int32_t range) override {
        Ranges.push_back(range);
        const int32_t answer = Answers.empty() ? 0 : Answers.front();
        if (!Answers.empty())
            Answers.erase(Answers.begin());
        return answer;
    }
};

// The name is stored by length, without a terminator, and entry slots beyond Count keep their
// defaults. Name and entries are copied unchecked, so both must fit the record's arrays.
TBookRecord Record(const std::string& name, std::vector<TBookEntry> entries) {
    TBookRecord record;
    record.NameLength = static_cast<uint8_t>(name.size());
    std::memcpy(record.Name.data(), name.data(), name.size());
    record.Count = static_cast<uint8_t>(entries.size());
    for (size_t k = 0; k < entries.size(); ++k)
        record.Entries[k] = entries[k];
    return record;
}

// Book squares: e2 42, e4 66, e7 102, e5 78, d2 41, d4 65, c7 100, c5 76.
class OpeningBookTest : public testing::RulesTest {
protected:
    os::testing::TempFolder folder;
    std::filesystem::path file;
    ScriptedRandom random;

    void SetUp() override {
        RulesTest::SetUp();
        file = std::filesystem::path(folder.Path()) / "olib.lib";
        // Set after the base class has finished its own set-up, so that the scripted source is the
        // last one installed.
        SetRandomSource(&random);
    }
    // The file is the records' memory image, one after another with no header, so a record's
    // number is its position in the file.
    void Write(const std::vector<TBookRecord>& records) {
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(records.data()),
                  static_cast<std::streamsize>(records.size() * sizeof(TBookRecord)));
    }
    std::string Bytes() {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Start: e2-e4 (-> 1) and d2-d4 (-> 2, marked 1); 1: e7-e5 (no link); 2: c7-c5 (-> 7).
    void WriteSmallBook() {
        // Book squares lie twelve to a rank, unlike the ten-wide squares of the game board: e2 is
        // 12 * 3 + 6 = 42 and e4, two ranks on, is 66. Link 7 points beyond the three records
        // written here.
        Write({Record("Start", {{42, 66, 1, 0}, {41, 65, 2, 1}}), Record("King's pawn", {{102, 78, -1, 0}}),
               Record("", {{100, 76, 7, 0}})});
    }
};

TEST_F(OpeningBookTest, AMissingBookIsCreatedWithOneEmptyRecord) {
    TOpeningBook book(file);
    book.BookOpen();
    EXPECT_EQ(shell.Calls,
              std::vector<std::string>{"ShowWarning Opening book KZTW_OP.LIB not found, empty file created"});
    // One record takes 52 bytes, which is also the size the damaged-file cases are measured
    // against.
    EXPECT_EQ(std::filesystem::file_size(file), 52u);
    TBookRecord stored;
    std::memcpy(&stored, Bytes().data(), sizeof stored);
    EXPECT_EQ(stored.NameText(), "White openings");
    EXPECT_EQ(stored.Count, 0);
    EXPECT_EQ(int16_t{stored.Entries[5].Next}, -1);
    EXPECT_EQ(stored.Entries[5].Mark, 1);
    EXPECT_TRUE(book.BookIsOpen);

    TSearchMove move;
    book.BookChooseMove(true, move);
    EXPECT_EQ(move.From, 0); // nothing to offer: the move keeps its value
    EXPECT_FALSE(book.BookIsOpen);
}

TEST_F(OpeningBookTest, ChoosesAmongTheUnmarkedMovesAndFollowsTheLink) {
    WriteSmallBook();
    TOpeningBook book(file);
    book.BookOpen();
    ASSERT_TRUE(book.BookIsOpen);
    TSearchMove move;
    book.BookChooseMove(true, move);
    EXPECT_EQ(random.Ranges, std::vector<int32_t>{1}); // d2-d4 is marked: only e2-e4 counts
    EXPECT_EQ(move.From, 42);
    EXPECT_EQ(move.To, 66);
    EXPECT_EQ(book.BookRecordNo, 1);
    EXPECT_EQ(book.BookOpeningName, "Start");

    // A missing link doesn't hold back the move itself: e7-e5 is still delivered, and only then is
    // the book closed with a warning.
    book.BookChooseMove(true, move); // e7-e5 has no link: "Kettung nicht gefunden"
    EXPECT_EQ(move.From, 102);
    EXPECT_EQ(shell.Calls.back(), "ShowWarning Eröffnungsbibliothek: Kettung nicht gefunden!");
    EXPECT_FALSE(book.BookIsOpen);
}

TEST_F(OpeningBookTest, ASuggestionLeavesTheBookWhereItWas) {
    WriteSmallBook();
    TOpeningBook book(file);
    book.BookOpen();
    TSearchMove move;
    // The false argument asks for a suggestion only. e2-e4 links to record 1, yet the book has to
    // stay at record 0, since nothing has been played.
    book.BookChooseMove(false, move);
    EXPECT_EQ(move.To, 66);
    EXPECT_EQ(book.BookRecordNo, 0);
    EXPECT_TRUE(book.BookIsOpen);
}

TEST_F(OpeningBookTest, FollowsThePlayersMovesAndLeavesAtAnUnknownOne) {
    WriteSmallBook();
    TOpeningBook book(file);
    book.BookOpen();
    TSearchMove move;
    move.From = 41;
    move.To = 65;
    book.BookFollowMove(move); // d2-d4, marked 1
    EXPECT_EQ(book.BookRecordNo, 2);
    EXPECT_EQ(book.BookLastMark, 1);
    EXPECT_TRUE(book.BookIsOpen);

    move.From = 102;
    move.To = 78; // not in record 2
    // Leaving the book also clears the position in it: the record number goes to -1 and the
    // opening name is emptied.
    book.BookFollowMove(move);
    EXPECT_FALSE(book.BookIsOpen);
    EXPECT_EQ(book.BookRecordNo, -1);
    EXPECT_EQ(book.BookOpeningName, "");
}

// Both records hold nothing but marked moves. Chosen from the start, the first offers none and the
// book closes; once a marked move has been followed, marked moves count as candidates, so the same
// kind of record yields e7-e5.
TEST_F(OpeningBookTest, OnlyMarkedMovesLeftEndTheBookUnlessTheLineCameThroughOne) {
    Write({Record("Start", {{42, 66, 1, 1}}), Record("Next", {{102, 78, 0, 1}})});
    TOpeningBook book(file);
    book.BookOpen();
    TSearchMove move;
    book.BookChooseMove(true, move);
    EXPECT_EQ(move.From, 0);
    EXPECT_FALSE(book.BookIsOpen);

    book.BookOpen();
    move.From = 42;
    move.To = 66;
    book.BookFollowMove(move); // a marked move followed
    TSearchMove choice;
    book.BookChooseMove(true, choice);
    EXPECT_EQ(choice.From, 102);
}

// A damaged book must be told apart from a missing one, which would be replaced by a new file.
// Even the empty file counts as damaged, and each case ends by comparing the bytes on disk with
// those written. The short record is one byte under 52.
TEST_F(OpeningBookTest, ADamagedBookIsRefusedAndLeftUntouched) {
    struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"ShortRecord", std::string(51, '\0')},
        {"EmptyFile", ""},
        {"BadSquare",
         [] {
             TBookRecord record = Record("x", {{42, 66, -1, 0}});
             record.Entries[0].To = 12; // in the book's border
             return std::string(reinterpret_cast<const char*>(&record), sizeof record);
         }()},
        {"TooManyMoves",
         [] {
             TBookRecord record = Record("x", {});
             // Count is set by hand because Record would have to copy seven entries to reach it.
             record.Count = 7;
             return std::string(reinterpret_cast<const char*>(&record), sizeof record);
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(file, std::ios::binary) << c.bytes;
        shell.Calls.clear();
        TOpeningBook book(file);
        book.BookOpen();
        EXPECT_FALSE(book.BookIsOpen);
        ASSERT_EQ(shell.Calls.size(), 1u);
        EXPECT_NE(shell.Calls[0].find("is damaged"), std::string::npos) << shell.Calls[0];
        EXPECT_EQ(Bytes(), c.bytes);
    }
}

TEST_F(OpeningBookTest, AnUnreadableBookIsNotOverwritten) {
    // The path exists but can't be read as a file, so the book must report a read error and not
    // take the branch that creates a new book.
    std::filesystem::create_directories(file); // a folder where the file should be
    TOpeningBook book(file);
    book.BookOpen();
    EXPECT_FALSE(book.BookIsOpen);
    ASSERT_EQ(shell.Calls.size(), 1u);
    EXPECT_EQ(shell.Calls[0].rfind("ShowWarning Error reading Op.book", 0), 0u) << shell.Calls[0];
    EXPECT_TRUE(std::filesystem::is_directory(file));
}

TEST_F(OpeningBookTest, ReopenReadsTheFileAgainAtTheCurrentRecord) {
    WriteSmallBook();
    TOpeningBook book(file);
    book.BookReopen(); // never opened: record -1 lies beyond the file
    EXPECT_FALSE(book.BookIsOpen);
    book.BookOpen();
    // Clearing the flag leaves the record number at 0, and BookReopen uses that number to load the
    // record again.
    book.BookIsOpen = false; // as after the book option was switched off and on
    book.BookReopen();
    EXPECT_TRUE(book.BookIsOpen);
    EXPECT_EQ(book.BookRecord.NameText(), "Start");
}

} // namespace
} // namespace rules
