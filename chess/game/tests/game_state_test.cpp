// The game's state and its small pure helpers.
#include "game/game_state.h"
#include "game/pieces/piece_sets.h"

#include <gtest/gtest.h>

namespace game {
namespace {

TEST(PieceSets, MeshSetsAreZeroToFourAndNone) {
    struct Case {
        uint8_t set;
        bool mesh;
    };
    for (const Case& c : {Case{0, true}, Case{4, true}, Case{5, false}, Case{10, false}, Case{11, true},
                          Case{12, false}, Case{255, false}})
        EXPECT_EQ(IsMeshPieceSet(c.set), c.mesh) << int(c.set);
}

TEST(GameState, ResetRestoresTheStartValues) {
    MoveMade = true;
    HudMessageId = 7;
    GameSounds[SoundSpider] = 3;
    SceneLightIndex[2] = 4;
    BoardObjectInfo.Index = 2;
    ResetGameState();
    EXPECT_FALSE(MoveMade);
    EXPECT_EQ(HudMessageId, -1);
    EXPECT_EQ(GameSounds[SoundSpider], -1);
    EXPECT_EQ(SceneLightIndex[2], -1);
    EXPECT_EQ(BoardObjectInfo.Index, -1);
    EXPECT_EQ(MaxAmbient, 100);
    EXPECT_EQ(MinAmbient, 50);
}

} // namespace
} // namespace game
