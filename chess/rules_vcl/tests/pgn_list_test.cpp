/*
 * Checks TPGN, a list control that indexes the games of a PGN file by byte range and goes back to
 * the file for a game's header or text. The fixture writes small files into a temporary folder,
 * loads them with LoadPGNFile and compares ranges, file names and progress reports. Handlers set
 * by the tests play the owner: they cancel the indexing, allow a new file to be made, receive a
 * chosen game or draw a line.
 */
#include "os_testing/temp_folder.h"
#include "rules_vcl/pgn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace rules;

namespace {

// Six line ends and, for a one-digit number, 46 other characters: 52 bytes with a line feed, 58
// with CR LF. Longer numbers lengthen the game, so offsets computed from Game(1) fit one-digit
// games only.
std::string Game(int Number, const std::string& LineEnd = "\n") {
    return "[Event \"Cup\"]" + LineEnd + "[White \"W" + std::to_string(Number) + "\"]" + LineEnd +
           "[Black \"B\"]" + LineEnd + LineEnd + "1. e4 e5 *" + LineEnd + LineEnd;
}

class PGNList : public ::testing::Test {
protected:
    os::testing::TempFolder folder;
    TPGN list{nullptr};
    std::vector<int32_t> traces;

    void SetUp() override {
        // Leaves the cancel mode alone, so indexing runs to its end unless a test installs another
        // handler.
        list.OnPGNTrace = [this](vcl::TObject*, int32_t percent, TCancelMode&) { traces.push_back(percent); };
    }

    std::string Write(const std::string& Name, const std::string& Text) {
        const std::string path = folder.Path() + "/" + Name;
        // Binary mode writes the line ends as given; a translated one would shift the byte offsets
        // the tests compare.
        std::ofstream(path, std::ios::binary) << Text;
        return path;
    }

    // End is one past the last byte, so neighbouring games share a number: two of 52 bytes give
    // {0, 52} and {52, 104}.
    std::vector<std::pair<int64_t, int64_t>> Spans() const {
        std::vector<std::pair<int64_t, int64_t>> spans;
        for (const TPGNGame& game : list.Games())
            spans.emplace_back(game.Start, game.End);
        return spans;
    }
};

} // namespace

TEST_F(PGNList, ListsTheGamesOfAFileByTheirByteRanges) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::pair<int64_t, int64_t>> spans;
    };
    // Text before the first tag belongs to no game: after these 19 bytes the game's range is {19,
    // 71}.
    const std::string preamble = "Games of the club\n\n";
    const std::string game = Game(1);
    const auto n = static_cast<int64_t>(game.size());
    // A game whose line end is the last byte of the first 16384-byte block.
    const std::string padded = "[Event \"Long\"]\n{" + std::string(16384 - 18, 'x') + "}\n";
    const auto crlf = static_cast<int64_t>(Game(1, "\r\n").size());
    const auto cr = static_cast<int64_t>(Game(1, "\r").size());
    // Games that begin with another tag, in any case.
    const std::string site = "[Site \"Club\"]\n[event \"Cup\"]\n\n1. e4 e5 *\n\n";
    const std::string white = "[white \"W\"]\n1. d4 *\n";
    // 41 and 20 bytes, so the expected ranges are {0, 41}, {41, 61} and {61, 102}. The [event tag
    // on the second line of site continues its tag section and must not start another game.
    const auto s = static_cast<int64_t>(site.size());
    const auto w = static_cast<int64_t>(white.size());
    const std::vector<Case> cases = {
        {"two games", game + game, {{0, n}, {n, 2 * n}}},
        {"preamble", preamble + game, {{int64_t(preamble.size()), int64_t(preamble.size()) + n}}},
        {"CR LF", Game(1, "\r\n") + Game(2, "\r\n"), {{0, crlf}, {crlf, 2 * crlf}}},
        {"CR only", Game(1, "\r") + Game(2, "\r") + Game(3, "\r"), {{0, cr}, {cr, 2 * cr}, {2 * cr, 3 * cr}}},
        {"across the block seam", padded + game, {{0, 16384}, {16384, 16384 + n}}},
        {"other first tags", site + white + site, {{0, s}, {s, s + w}, {s + w, 2 * s + w}}},
        {"empty file", "", {}},
    };
    // One list loads the cases in turn, so each load has to replace the ranges of the one before;
    // the empty file must leave none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        list.LoadPGNFile(Write(std::string(c.name) + ".pgn", c.text));
        EXPECT_EQ(Spans(), c.spans);
        EXPECT_EQ(list.Items()->Count(), static_cast<int>(c.spans.size()));
        EXPECT_FALSE(list.IndexIncomplete());
    }
}

TEST_F(PGNList, ReadsHeadersAndHandsAChosenGameToItsOwner) {
    list.LoadPGNFile(Write("games.pgn", "Preamble\n" + Game(1) + Game(2, "\r\n")));
    ASSERT_EQ(list.Games().size(), 2u);

    list.ReadHeader(1);
    EXPECT_EQ(list.Header().White, "W2");
    EXPECT_EQ(list.Header().Event, "Cup");

    std::vector<std::pair<std::string, int32_t>> chosen;
    list.OnPGNDblClick = [&](vcl::TObject*, const std::string& text, int32_t id) {
        chosen.emplace_back(text, id);
    };
    // Double click and the Enter key both end in OnPGNDblClick, with the text and index of the
    // selected game.
    list.SetItemIndex(0);
    list.DblClick();
    list.SetItemIndex(1);
    char16_t enter = u'\r';
    list.Perform(vcl::WM_CHAR, enter);
    ASSERT_EQ(chosen.size(), 2u);
    // The text stops at the result: 52 bytes less the two closing line feeds.
    EXPECT_EQ(chosen[0], std::make_pair(Game(1).substr(0, Game(1).size() - 2), 0));
    EXPECT_EQ(chosen[1].second, 1);
    // The 13 characters of the tag and its carriage return: line ends inside a game come through
    // as they are in the file.
    EXPECT_EQ(chosen[1].first.substr(0, 14), "[Event \"Cup\"]\r");
}

TEST_F(PGNList, AnUnreadableGameShowsAnErrorHeaderAndIsNotChosen) {
    const std::string path = Write("games.pgn", Game(1));
    list.LoadPGNFile(path);
    // The index still holds {0, 52} while the file is now empty, so reading that range must fail.
    std::filesystem::resize_file(path, 0);
    list.ReadHeader(0);
    EXPECT_EQ(list.Header().White, "Error");
    EXPECT_EQ(list.Header().Black, "...");
    // Both start with values a failed read must replace, so untouched outputs would be noticed.
    int32_t id = 7;
    std::string text = "old";
    list.ReadGame(0, id, text);
    EXPECT_EQ(id, -1);
    EXPECT_EQ(text, "");
    // An index past the only game gets the same answer as a failed read, with no exception.
    list.ReadGame(5, id, text);
    EXPECT_EQ(id, -1);
}

TEST_F(PGNList, ReportsProgressOnlyPastFiftyGamesAndCanBeCancelled) {
    std::string few, many;
    for (int i = 0; i < 40; ++i)
        few += Game(i);
    // Long games spread the list over several blocks.
    for (int i = 0; i < 300; ++i)
        many += Game(i) + std::string(200, ' ') + "\n";
    list.LoadPGNFile(Write("few.pgn", few));
    EXPECT_EQ(traces, std::vector<int32_t>{0});

    traces.clear();
    // The games take 253 to 255 bytes each, about 76 KB together. A block of 16384 bytes holds
    // some 64 of them, which is past fifty after the first block and far from 300.
    const std::string manyPath = Write("many.pgn", many);
    list.OnPGNTrace = [this](vcl::TObject*, int32_t percent, TCancelMode& mode) {
        traces.push_back(percent);
        // The closing report of 0 follows a cancelled run too, so only a report above 0 asks for
        // the cancel.
        if (percent != 0)
            mode = TCancelMode::cmCancel;
    };
    list.LoadPGNFile(manyPath);
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_GT(traces[0], 0);
    EXPECT_EQ(traces[1], 0);
    EXPECT_TRUE(list.IndexIncomplete());
    const size_t partial = list.Games().size();
    EXPECT_GT(partial, 50u);
    EXPECT_LT(partial, 300u);

    // The same name again indexes anew after a cancelled run, and not after a complete one.
    list.OnPGNTrace = [this](vcl::TObject*, int32_t percent, TCancelMode&) { traces.push_back(percent); };
    traces.clear();
    list.LoadPGNFile(manyPath);
    EXPECT_EQ(list.Games().size(), 300u);
    EXPECT_FALSE(list.IndexIncomplete());
    EXPECT_EQ(traces.back(), 0);
    traces.clear();
    list.LoadPGNFile(manyPath);
    // Not even the closing 0 is reported, which shows that the complete index was kept.
    EXPECT_TRUE(traces.empty());
}

TEST_F(PGNList, MissingOtherAndEmptyNames) {
    const std::string games = Write("games.pgn", Game(1));
    list.LoadPGNFile(games);

    // Not a PGN file: the list stays.
    list.LoadPGNFile(Write("notes.txt", "shopping list\n"));
    EXPECT_EQ(list.FileName(), games);
    EXPECT_EQ(list.Games().size(), 1u);

    // A missing file is made only when the owner asks for it.
    const std::string missing = folder.Path() + "/new.pgn";
    list.LoadPGNFile(missing);
    EXPECT_FALSE(std::filesystem::exists(missing));
    std::vector<std::string> asked;
    list.BeforeCreatePGNFile = [&](vcl::TObject*, const std::string& name, bool& create) {
        asked.push_back(name);
        // Refuses the first request and grants the second. The load before had no handler to ask,
        // so it is not counted.
        create = asked.size() > 1;
    };
    list.LoadPGNFile(missing);
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(list.FileName(), games);
    list.LoadPGNFile(missing);
    EXPECT_TRUE(std::filesystem::exists(missing));
    EXPECT_EQ(list.FileName(), missing);
    EXPECT_TRUE(list.Games().empty());
    EXPECT_TRUE(list.FileOpen());

    // An empty name closes the file and empties the list, while the refused names above left both
    // as they were.
    list.LoadPGNFile("");
    EXPECT_FALSE(list.FileOpen());
    EXPECT_EQ(list.FileName(), "");
    EXPECT_EQ(list.Items()->Count(), 0);
}

TEST_F(PGNList, DrawsLinesThroughTheOwnersHandlerWithTheGameHeader) {
    list.LoadPGNFile(Write("games.pgn", Game(1) + Game(2)));
    std::vector<std::string> drawn;
    list.OnPGNDrawItem = [&](vcl::TWinControl* control, int32_t index, const vcl::TRect&,
                             const TEventData& header, int32_t game) {
        EXPECT_EQ(control, &list);
        drawn.push_back(std::to_string(index) + " " + header.White + " " + std::to_string(game));
    };
    // The message carries the address of this structure, so it has to live until Perform returns.
    vcl::TDrawItemStruct item;
    item.ItemID = 1;
    item.hDC = list.Canvas();
    item.RcItem = {0, 0, 100, 16};
    list.Perform(vcl::CN_DRAWITEM, 0, reinterpret_cast<vcl::LPARAM>(&item));
    EXPECT_EQ(drawn, std::vector<std::string>{"1 W2 1"});
}
