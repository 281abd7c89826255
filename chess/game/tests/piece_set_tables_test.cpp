/*
 * Checks the piece-set tables by lookup alone, without building a piece. Set, type and colour go
 * in, and file names, the mesh-or-animated answer and the sounds of a row come out. The tests
 * share no state, so their order does not matter.
 */
#include "game/piece_sets.h"

#include <gtest/gtest.h>

namespace game {
namespace {

struct FileCase {
    uint8_t Set, Type, Colour;
    const char* Model;
    const char* Skin;
};

TEST(PieceSetTables, ModelAndSkinFiles) {
    const FileCase cases[] = {
        {0, 0, 1, "bauer0.x", ""},
        {4, 3, 255, "vrimknight.x", ""},
        {5, 0, 1, "goblin.md2", "md2goblinw.jpg"},
        {5, 0, 255, "goblin.md2", "md2goblinb.jpg"},
        {6, 2, 1, "minotaur.md2", "md2minow.jpg"},
        {6, 2, 255, "minotaur.md2", "md2minow.jpg"}, // one skin for both colours
        {8, 0, 1, "r5d5.md2", "md2slingsw.jpg"},     // the knight's skin
        {8, 0, 255, "r5d5.md2", "md2slingsb.jpg"},
        {8, 3, 255, "slingshot.md2", "md2slingsb.jpg"},
        {10, 5, 1, "drfreak.md2", "md2drfreakw.jpg"},
        {11, 0, 1, "", ""},
        {5, 6, 1, "", ""},
    };
    for (const FileCase& c : cases) {
        // New strings for each case: names left over from the case before cannot pass for the two
        // empty ones expected of set 11 or type 6.
        std::string model, skin;
        FigurModelFile(c.Set, c.Type, model);
        FigurSkinFile(c.Set, c.Type, c.Colour, skin);
        EXPECT_EQ(model, c.Model) << int(c.Set) << "/" << int(c.Type);
        EXPECT_EQ(skin, c.Skin) << int(c.Set) << "/" << int(c.Type);
    }
}

TEST(PieceSetTables, MeshSetsAreZeroToFourAndNone) {
    // Goes past set 10 so that numbers without files, such as 11, are tried too.
    for (uint8_t set = 0; set <= 12; ++set)
        EXPECT_EQ(IsMeshPieceSet(set), set <= 4 || set == NoPieceSet) << int(set);
}

TEST(PieceSetTables, KingsDieSilentlyAndTwoSet8PiecesAttackSilently) {
    for (uint8_t set = 5; set <= 10; ++set) {
        // Stops here on a missing row, because the next line reads through the pointer.
        ASSERT_NE(FigurSetRow(set, 5), nullptr);
        EXPECT_EQ(FigurSetRow(set, 5)->DeathSound, nullptr) << int(set);
    }
    EXPECT_EQ(FigurSetRow(8, 1)->AttackSound, nullptr);
    EXPECT_EQ(FigurSetRow(8, 2)->AttackSound, nullptr);
    EXPECT_NE(FigurSetRow(8, 3)->AttackSound, nullptr);
    EXPECT_EQ(FigurSetRow(4, 0), nullptr);
}

} // namespace
} // namespace game
