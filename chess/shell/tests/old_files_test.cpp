// Saves and PGN files that earlier versions of the program wrote (tests/old_files): every file
// of that folder loads through the door a player uses, and the game it shows is the one the
// table beside the files names. A file dropped into the folder without its row fails, and so
// does a row whose file is gone.
#include "shell_testing/shell_fixture.h"

#include "rules/fen.h"
#include "rules/notation_record.h"

#include "os/files.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace shell::testing {
namespace {

using ::testing::IsEmpty;

const std::string OldFiles = OLD_FILES;

// What a loaded file shows: the position on the board (a save at the end of its moves, an
// import at its start: the FEN without its move counters), the half moves of its main line,
// its variations and comments.
struct TShownGame {
    std::string position;
    int32_t plies = 0;
    int32_t variations = 0;
    int32_t comments = 0;

    bool operator==(const TShownGame&) const = default;
};

void PrintTo(const TShownGame& Game, std::ostream* Out) {
    *Out << Game.position << " | " << Game.plies << " | " << Game.variations << " | " << Game.comments;
}

std::string Trimmed(const std::string& Text) {
    const size_t first = Text.find_first_not_of(" \t");
    return first == std::string::npos ? "" : Text.substr(first, Text.find_last_not_of(" \t\r") - first + 1);
}

// expected.txt: "file | position | plies | variations | comments" a line; "#" starts a note.
std::map<std::string, TShownGame> ExpectedGames() {
    std::map<std::string, TShownGame> table;
    std::ifstream in(OldFiles + "/expected.txt");
    for (std::string line; std::getline(in, line);) {
        if (Trimmed(line).empty() || Trimmed(line)[0] == '#')
            continue;
        std::vector<std::string> fields;
        std::istringstream row(line);
        for (std::string field; std::getline(row, field, '|');)
            fields.push_back(Trimmed(field));
        EXPECT_EQ(fields.size(), 5u) << line;
        if (fields.size() == 5)
            table[fields[0]] = {fields[1], std::stoi(fields[2]), std::stoi(fields[3]), std::stoi(fields[4])};
    }
    return table;
}

std::vector<std::string> OldFileNames() {
    std::vector<std::string> names;
    for (const char* mask : {"*.sav", "*.pgn"})
        for (const os::FolderEntry& entry : os::ListFolder(OldFiles, mask))
            names.push_back(entry.name);
    std::sort(names.begin(), names.end());
    return names;
}

void CountLine(const rules::TVariante* Line, TShownGame& Game) {
    for (const rules::TBaum* move = Line != nullptr ? Line->First : nullptr; move != nullptr;
         move = move->Next) {
        Game.comments += !move->Comment.empty();
        for (const rules::TVariante* variation = move->Variations; variation != nullptr;
             variation = variation->NextLine) {
            ++Game.variations;
            CountLine(variation, Game);
        }
    }
}

class OldFilesTest : public ShellTest {
protected:
    void SetUp() override {
        ShellTest::SetUp();
        CreateMainWindow();
    }

    // The saved-games panel's "Load game" door: the whole check, then the load.
    void LoadSave(const std::string& Name) { ASSERT_TRUE(form->LoadGameFile(Name)); }

    // The PGN door: the file listed, opened, and its one game imported.
    void ImportPgn(const std::string& Name) {
        OpenListedPgnFile(Name);
        if (HasFatalFailure())
            return;
        ASSERT_EQ(form->PGN->Games().size(), 1u) << "one game a file";
        form->PGNPGNDblClick(form->PGN, form->PGN->ReadGameText(0), 0);
    }

    TShownGame Shown() {
        const rules::TNotationRecord& record = form->Notation->Record();
        TShownGame game;
        const std::string fen = rules::CurrentFEN();
        size_t counters = fen.size();
        for (int field = 0; field < 2; ++field)
            counters = fen.rfind(' ', counters - 1);
        game.position = fen.substr(0, counters);
        for (const rules::TBaum* move = record.RootLine != nullptr ? record.RootLine->First : nullptr;
             move != nullptr; move = move->Next)
            ++game.plies;
        game.comments = !record.Data.GameComment.empty();
        CountLine(record.RootLine, game);
        return game;
    }
};

TEST_F(OldFilesTest, EveryFileLoadsAsTheGameItHolds) {
    const std::map<std::string, TShownGame> expected = ExpectedGames();
    const std::vector<std::string> names = OldFileNames();
    ASSERT_FALSE(names.empty()) << "no files in " << OldFiles;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto row = expected.find(name);
        ASSERT_NE(row, expected.end()) << "a file without its row in expected.txt";
        const std::optional<std::string> bytes = os::ReadWholeFile(OldFiles + "/" + name);
        ASSERT_TRUE(bytes.has_value());
        folder.Add(name, *bytes);
        if (name.ends_with(".sav"))
            LoadSave(name);
        else
            ImportPgn(name);
        EXPECT_THAT(TakeQuestions(), IsEmpty());
        EXPECT_EQ(Shown(), row->second);
    }
    for (const auto& [name, game] : expected)
        EXPECT_TRUE(std::find(names.begin(), names.end(), name) != names.end()) << name << " has no file";
}

} // namespace
} // namespace shell::testing
