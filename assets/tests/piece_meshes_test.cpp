#include "assets/piece_meshes.h"

#include "game/pieces/piece_set_tables.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace assets {
namespace {

// The generator makes every set the game's rows load as X objects, and refuses the animated
// sets and anything beyond the rows rather than making a mesh no row names.
TEST(PieceMeshes, MakesExactlyTheMeshSetsOfTheGameRows) {
    for (int set = -1; set <= game::PieceSetCount; ++set) {
        SCOPED_TRACE(set);
        const bool meshSet = set >= 0 && set < game::PieceSetCount && game::IsMeshPieceSet(uint8_t(set));
        for (int type = 0; type < game::FigurTypeCount; ++type)
            if (meshSet)
                EXPECT_NO_THROW(PieceMesh(set, type)) << "type " << type;
            else
                EXPECT_THROW(PieceMesh(set, type), std::out_of_range) << "type " << type;
    }
    EXPECT_THROW(PieceFileName(0, game::FigurTypeCount), std::out_of_range);
    EXPECT_THROW(PieceLoadScale(0, -1), std::out_of_range);
}

} // namespace
} // namespace assets
