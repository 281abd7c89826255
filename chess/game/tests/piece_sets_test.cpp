/*
 * Checks the piece-set tables twice: by plain lookup, and through the pieces that are built from
 * them. In the fixture tests AddSetFiles provides the files of a set, AddPiece appends a piece to
 * FigurList, and CreateFigurModel then gives that piece its model and the values of its row.
 * CreateFigurModel finds the piece by its place in the list, so the literal indices in the tests
 * follow the order of the AddPiece calls. Files and sounds have to be in place before the model is
 * created.
 */
#include "figur_fixture.h"

#include "game/board_terrain.h"
#include "game/pieces/piece_sets.h"

#include "scene/images/d2d_text.h"
#include "scene/meshes/d3d_object.h"
#include "scene/models/md2_object.h"
#include "scene/models/quake_model.h"

#include <cmath>
#include <numbers>

namespace game::testing {
namespace {

using engine::D3DXVECTOR3;
constexpr float Pi = std::numbers::pi_v<float>;

// ---- the tables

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
        // Declared inside the loop, so a lookup that finds nothing has to be seen as empty and not
        // as the name of the previous case.
        std::string model, skin;
        FigurModelFile(c.Set, c.Type, model);
        FigurSkinFile(c.Set, c.Type, c.Colour, skin);
        EXPECT_EQ(model, c.Model) << int(c.Set) << "/" << int(c.Type);
        EXPECT_EQ(skin, c.Skin) << int(c.Set) << "/" << int(c.Type);
    }
}

TEST(PieceSetTables, MeshSetsAreZeroToFourAndNone) {
    for (uint8_t set = 0; set <= 12; ++set)
        EXPECT_EQ(IsMeshPieceSet(set), set <= 4 || set == NoPieceSet) << int(set);
}

// The lists show every name alike: the animated sets marked " (animated)" after one blank.
TEST(PieceSetTables, TheNamesAreSpacedAlikeAndMarkTheAnimatedSets) {
    const std::string mark = " (animated)";
    for (uint8_t set = 0; set < PieceSetCount; ++set) {
        const std::string name = PieceSetRow(set)->Name;
        const bool marked = name.ends_with(mark);
        // Compared in both directions: an animated set without the mark fails, and so does a mesh
        // set that carries it.
        EXPECT_EQ(marked, !IsMeshPieceSet(set)) << name;
        // Cuts the 11 characters of the mark, blank included, so that what remains can be held to
        // the same rules for both families.
        const std::string base = marked ? name.substr(0, name.size() - mark.size()) : name;
        EXPECT_FALSE(base.empty()) << name;
        // No bracket may be left after the cut, which rules out a doubled mark or a second remark
        // in brackets.
        EXPECT_EQ(base.find_first_of("()"), std::string::npos) << name;
        // Looks at the whole name, so a base that ends in a blank right before the mark is caught
        // as a double blank.
        EXPECT_EQ(name.find("  "), std::string::npos) << name;
        EXPECT_NE(base.front(), ' ') << name;
        EXPECT_NE(base.back(), ' ') << name;
    }
}

TEST(PieceSetTables, KingsDieSilentlyAndTwoSet8PiecesAttackSilently) {
    for (uint8_t set = 0; set < PieceSetCount; ++set) {
        if (IsMeshPieceSet(set))
            continue;
        // Animated sets need a row for type 5; without one the test ends here instead of reading
        // through null.
        ASSERT_NE(FigurSetRow(set, 5), nullptr);
        EXPECT_EQ(FigurSetRow(set, 5)->DeathSound, nullptr) << int(set);
    }
    EXPECT_EQ(FigurSetRow(8, 1)->AttackSound, nullptr);
    EXPECT_EQ(FigurSetRow(8, 2)->AttackSound, nullptr);
    EXPECT_NE(FigurSetRow(8, 3)->AttackSound, nullptr);
    // Set 4 is a mesh set and has no row in this table, so callers have to expect null.
    EXPECT_EQ(FigurSetRow(4, 0), nullptr);
}

TEST(PieceSetTables, OnlyTheAgataMaterialBelongsToASet) {
    // The link is checked both ways: set 1 names material 1, and material 1 leads back to set 1.
    EXPECT_EQ(PieceSetRow(1)->OwnMaterial, 1);
    EXPECT_EQ(PieceSetOfMaterial(1), 1);
    for (int16_t material : {0, 2, 16, -1})
        EXPECT_EQ(PieceSetOfMaterial(material), NoPieceSet) << material;
    // The "no set" value has no row either, so a result of PieceSetOfMaterial cannot be used for a
    // row lookup unchecked.
    EXPECT_EQ(PieceSetRow(NoPieceSet), nullptr);
}

// ---- the pieces made from them

// The game's 32 pieces in creation order: type and start square.
struct Start {
    uint8_t Type;
    TPos Square;
};
// Lists the row-0 side first and the row-7 side second, each with its eight pawns before the other
// pieces. Index 0 is thus the pawn on {0, 1}, index 8 the type-3 piece on {1, 0}, index 16 the
// pawn on {0, 6} and index 31 the type-1 piece on {7, 7}.
std::vector<Start> StartOrder() {
    std::vector<Start> order;
    for (int32_t colourRow : {0, 7}) {
        // Pawns stand one row inside their own side: row 1 for row 0, row 6 for row 7.
        const int32_t pawnRow = colourRow == 0 ? 1 : 6;
        for (int32_t x = 0; x < 8; ++x)
            order.push_back({0, {x, pawnRow}});
        for (const Start& s : {Start{3, {1, colourRow}}, Start{3, {6, colourRow}}, Start{2, {2, colourRow}},
                               Start{2, {5, colourRow}}, Start{4, {3, colourRow}}, Start{5, {4, colourRow}},
                               Start{1, {0, colourRow}}, Start{1, {7, colourRow}}})
            order.push_back(s);
    }
    return order;
}

// Adds to the fixture a full line-up of one set and a short way to read the object info of a
// piece's model.
class PieceSetTest : public FigurTest {
protected:
    // The 32 pieces of a game, all of one set, with their models.
    void CreateAll(uint8_t PieceSet) {
        // The list has to be empty first: i serves below as the list index, and pieces of the
        // previous set would shift it.
        FreeAllFigurs(nullptr);
        AddSetFiles(PieceSet);
        const std::vector<Start> order = StartOrder();
        for (size_t i = 0; i < order.size(); ++i) {
            // Follows from StartOrder: entries 0 to 15 belong to the row-0 side, colour -1, and 16
            // to 31 to the row-7 side, colour 1.
            const int8_t colour = i < 16 ? -1 : 1;
            AddPiece(order[i].Square, order[i].Type, colour);
            // A fatal assertion leaves only this function, so the caller goes on with the pieces
            // made so far.
            ASSERT_TRUE(CreateFigurModel(int32_t(i), PieceSet, order[i].Type, colour))
                << int(PieceSet) << "/" << i;
        }
    }
    engine::TObjectInfo InfoOf(const TFigur& Figur) {
        engine::TObjectInfo info;
        Figur.Model()->GetObjectInfo(info);
        return info;
    }
};

TEST_F(PieceSetTest, TheThirtyTwoPiecesOfEverySetAreMadeWalkAndAnimate) {
    SetAnimated(true);
    for (uint8_t set = 0; set < PieceSetCount; ++set) {
        CreateAll(set);
        const bool mesh = IsMeshPieceSet(set);
        for (const std::unique_ptr<TFigur>& figur : FigurList) {
            // Kind 1 is a mesh model and 2 an animated one. It is asserted because the walk below
            // uses MD2Model() on the strength of it.
            ASSERT_EQ(figur->GetModelKind(), mesh ? 1 : 2) << int(set);
            EXPECT_EQ(figur->PieceSet, set);
            // The group tells the sides apart: 0 for colour 1, 1 for colour -1.
            EXPECT_EQ(InfoOf(*figur).Group, figur->Colour == 1 ? 0 : 1);
            // The piece keeps the id of its model, which has to match the one the engine object
            // reports.
            EXPECT_EQ(figur->ModelId, InfoOf(*figur).Id);
            EXPECT_TRUE(figur->Model()->ShadowFromBase) << "a piece casts only onto what lies below it";
            EXPECT_TRUE(figur->Model()->CoarseReflection) << "a piece's reflection is drawn coarse";
        }
        // One piece of each type walks two squares forward and arrives.
        for (int32_t i = 16; i < 32; i += 3) {
            TFigur& figur = *FigurList[size_t(i)];
            // The indices from 16 up are colour 1 on rows 6 and 7, so two squares towards row 0
            // end on row 4 or 5, still on the board.
            const engine::TPos target{figur.Square.X, figur.Square.Y - 2};
            figur.MoveToSquare(target, true, 4.0f);
            if (!mesh) {
                EXPECT_EQ(figur.CurrentAnim, AnimWalk);
                // One short frame has to pass before the position can have left the first frame of
                // the walk.
                Frame(0.05);
                const TFigurAnimation& walk = figur.Animations[AnimWalk];
                EXPECT_EQ(figur.MD2Model()->PlayMode, walk.PlayMode);
                // Strictly greater: a model that took the walk's range but does not advance would
                // stand exactly on FirstFrame.
                EXPECT_GT(figur.MD2Model()->FramePosition, float(walk.FirstFrame)) << int(set) << "/" << i;
            }
            // Waits for the walk to end instead of counting frames, as sets differ in walking
            // speed.
            ASSERT_TRUE(FramesUntil([&] { return !figur.IsWalking(); })) << int(set) << "/" << i;
            EXPECT_EQ(figur.Square, CellToSquare(target));
        }
    }
}

TEST_F(PieceSetTest, FacingsByFamilyColourAndTheSet4BlackPieces) {
    struct Case {
        uint8_t set, type;
        int8_t colour;
        float yaw;
    };
    // Mesh pieces face Pi for colour 1 and 0 for colour -1, except that type 1 of set 4 is turned
    // to Pi for colour -1 as well, while type 0 of that set is not. The animated models use a
    // quarter turn, -Pi/2 and Pi/2.
    const Case cases[] = {
        {0, 0, 1, Pi}, {0, 0, -1, 0},      {4, 1, -1, Pi},     {4, 0, -1, 0},
        {4, 5, 1, Pi}, {5, 0, 1, -Pi / 2}, {5, 0, -1, Pi / 2},
    };
    for (const Case& c : cases) {
        AddSetFiles(c.set);
        TFigur& figur = AddPiece(TPos{0, 0}, c.type, c.colour);
        // Pieces pile up over the cases, so the index comes from the piece itself and not from a
        // constant.
        ASSERT_TRUE(CreateFigurModel(figur.ListIndex, c.set, c.type, c.colour));
        EXPECT_FLOAT_EQ(figur.Rotation.y, c.yaw) << int(c.set) << "/" << int(c.type) << "/" << int(c.colour);
        // The start rotation has to hold the same facing, or a later return to it would turn the
        // piece.
        EXPECT_FLOAT_EQ(figur.StartRotation.y, c.yaw);
    }
}

TEST_F(PieceSetTest, AnimatedModelsGetTheLightingEffectAndSomeKeepTheirShadowsUnwelded) {
    struct Case {
        uint8_t set, type;
        bool welded;
    };
    // The setting goes by set and type together: in set 5 type 0 is unwelded and type 1 welded.
    for (const Case& c : {Case{5, 0, false}, Case{6, 0, false}, Case{10, 0, false}, Case{10, 1, false},
                          Case{5, 1, true}, Case{9, 0, true}}) {
        AddSetFiles(c.set);
        TFigur& figur = AddPiece(TPos{0, 0}, c.type);
        ASSERT_TRUE(CreateFigurModel(figur.ListIndex, c.set, c.type, 1));
        scene::TD3DMD2* md2 = figur.MD2Model();
        // The flag sits on the loaded model, not on the piece, so the way there leads through the
        // model index into the engine's list.
        auto* model = dynamic_cast<scene::TQuakeModel*>(engineObject->MD2Models[md2->GetModelIndex()]);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->WeldShadowMesh, c.welded) << int(c.set) << "/" << int(c.type);
    }
}

TEST_F(PieceSetTest, AMissingModelFileIsLoggedAndLeavesThePieceWithoutModel) {
    TFigur& figur = AddPiece(TPos{0, 6}, 3);
    // Drops earlier lines, so that only what the failing call writes can satisfy the search below.
    logged.clear();
    // No files were added for set 7, so its type-3 model cannot be loaded.
    EXPECT_FALSE(CreateFigurModel(0, 7, 3, 1));
    EXPECT_EQ(figur.GetModelKind(), 0);
    // The failed set must not be recorded, or the piece would claim a set whose model it does not
    // have.
    EXPECT_EQ(figur.PieceSet, NoPieceSet);
    bool named = false;
    for (const std::string& line : logged)
        named = named || (line.find("khorse.md2") != std::string::npos &&
                          line.find("without a model") != std::string::npos);
    EXPECT_TRUE(named);
    // The list holds one piece, so index 1 is just past its end and -1 before its start; both are
    // refused.
    EXPECT_FALSE(CreateFigurModel(1, 0, 0, 1));
    EXPECT_FALSE(CreateFigurModel(-1, 0, 0, 1));
}

TEST_F(PieceSetTest, TheSliderGivesMeshPiecesItsValueAndAnimatedOnesAQuarter) {
    view.AnimSpeed = 6;
    AddSetFiles(0);
    AddSetFiles(5);
    TFigur& mesh = AddPiece(TPos{0, 6}, 0);
    TFigur& animated = AddPiece(TPos{1, 6}, 0);
    ASSERT_TRUE(CreateFigurModel(0, 0, 0, 1));
    ASSERT_TRUE(CreateFigurModel(1, 5, 0, 1));
    // With the slider at 6 the mesh piece gets 6 and the animated one 6 / 4 = 1.5.
    EXPECT_FLOAT_EQ(mesh.SpeedFactor, 6.0f);
    EXPECT_FLOAT_EQ(animated.SpeedFactor, 1.5f);
}

TEST_F(PieceSetTest, ARowGivesSoundsFramesFootstepsAndWalkSpeed) {
    // Names just the three sounds of the pig; the zombie further down finds none of its own and so
    // gets -1.
    AddSounds({"goblinm.wav", "piga.wav", "pigd.wav"});
    ArrangeGameState({.ScenePieceScale = 4.0f});
    AddSetFiles(9);
    TFigur& pig = AddPiece(TPos{0, 6}, 0);
    ASSERT_TRUE(CreateFigurModel(0, 9, 0, 1));
    // Sounds are indices, and 0 is a valid one; only -1 means none.
    EXPECT_GE(pig.MoveSound, 0);
    EXPECT_GE(pig.AttackSound, 0);
    EXPECT_GE(pig.DeathSound, 0);
    EXPECT_FLOAT_EQ(pig.WalkAnimSpeed, 10.0f);
    EXPECT_EQ(pig.FootstepFirst, 3);
    EXPECT_EQ(pig.FootstepLast, 7);
    const TFigurAnimation& idle = pig.Animations[AnimIdle];
    EXPECT_EQ(idle.FirstFrame, 76);
    EXPECT_EQ(idle.LastFrame, 90);
    EXPECT_EQ(idle.PlayMode, 9); // the default mode stays
    EXPECT_FLOAT_EQ(idle.SpeedFactor, 4.0f);
    EXPECT_EQ(pig.Animations[AnimDie].FirstFrame, 50);
    // A sound file that is not there is none.
    TFigur& zombie = AddPiece(TPos{0, 7}, 1);
    ASSERT_TRUE(CreateFigurModel(1, 9, 1, 1));
    EXPECT_EQ(zombie.MoveSound, -1);
    // Modes of a row: the set-8 pawn attacks in a loop; the set-7 king wins in mode 2.
    AddSetFiles(8);
    AddSetFiles(7);
    // Pig and zombie hold places 0 and 1 in the list, so droid, king and later the rook are 2, 3
    // and 4 in the calls.
    TFigur& droid = AddPiece(TPos{1, 6}, 0);
    TFigur& king = AddPiece(TPos{4, 7}, 5);
    ASSERT_TRUE(CreateFigurModel(2, 8, 0, 1));
    ASSERT_TRUE(CreateFigurModel(3, 7, 5, 1));
    EXPECT_EQ(droid.Animations[AnimAttack].PlayMode, 8);
    EXPECT_TRUE(droid.AttackSoundLoop);
    EXPECT_EQ(droid.MoveSoundMode, 0);
    EXPECT_EQ(king.Animations[AnimVictory].PlayMode, 2);
    EXPECT_EQ(king.Animations[AnimVictory].FirstFrame, 24);
    // A mesh piece keeps every default.
    AddSetFiles(1);
    TFigur& rook = AddPiece(TPos{0, 0}, 1);
    ASSERT_TRUE(CreateFigurModel(4, 1, 1, 1));
    EXPECT_EQ(rook.MoveSound, -1);
    EXPECT_FLOAT_EQ(rook.WalkAnimSpeed, 4.0f);
    EXPECT_EQ(rook.Animations[AnimWalk].FirstFrame, 10);
}

TEST_F(PieceSetTest, ASetAppliedTwiceLeavesOneRidingEffect) {
    AddSetFiles(5);
    AddSetFiles(9);
    // Counts what lives before the first piece, so the later checks measure only the effects the
    // pieces bring.
    const int32_t none = LiveParticleSystems();
    TFigur& rook = AddPiece(TPos{0, 7}, 1);
    ASSERT_TRUE(CreateFigurModel(0, 5, 1, 1));
    EXPECT_EQ(LiveParticleSystems(), none + 1);
    // Runs the setup again on a piece that already has its effect: the old one has to go before
    // the new one comes, or the count would be none + 2.
    SetupFigurSet(0, 5, 1);
    EXPECT_EQ(LiveParticleSystems(), none + 1);
    EXPECT_EQ(rook.Model()->Attached.size(), 1u);
    // A promotion with reload brings the new type's row and effect.
    rook.SetType(4, 1);
    EXPECT_EQ(rook.Model()->Attached.size(), 1u);
    EXPECT_EQ(rook.Animations[AnimWalk].FirstFrame, 10);
    // Type 0 of set 5 has no effect, so switching to it has to free the old one and not merely
    // leave it unattached.
    SetupFigurSet(0, 5, 0);
    EXPECT_EQ(LiveParticleSystems(), none);
    // The fly swarm and the fire of set 9 ride on their pieces too.
    TFigur& king = AddPiece(TPos{4, 7}, 5);
    ASSERT_TRUE(CreateFigurModel(1, 9, 5, 1));
    TFigur& zombie = AddPiece(TPos{7, 7}, 1);
    ASSERT_TRUE(CreateFigurModel(2, 9, 1, 1));
    EXPECT_EQ(king.Model()->Attached.size(), 1u);
    EXPECT_EQ(zombie.Model()->Attached.size(), 1u);
}

TEST_F(PieceSetTest, BoardLabelsLieOnTheBoardOrHideWhereTheyAre) {
    const std::string font =
        "1,2,3,4,5,6,7,8,A,B,C,D,E,F,G,H|F1,F2,F3,F4,F5,F6,F7,F8,FA,FB,FC,FD,FE,FF,FG,FH";
    const int32_t index =
        engineObject->CreateD2DText("A", D3DXVECTOR3(2.5f, 3, 1.5f), 0.1f, 0.1f, 0, 0, true, font, 0, 1, 255);
    ASSERT_GE(index, 0);
    auto* text = dynamic_cast<scene::TD2DText*>(engineObject->D2DTexts[index]);
    ASSERT_NE(text, nullptr);
    // Hidden is tried first, while the text still has its own height of 3; once shown it lies at
    // 0.01 and an unwanted move would be harder to see.
    view.Down[TMainButton::Schrift] = false;
    UpdateBoardLabels();
    EXPECT_FALSE(text->Visible);
    EXPECT_FLOAT_EQ(text->GetBasePoint().y, 3.0f);
    view.Down[TMainButton::Schrift] = true;
    UpdateBoardLabels();
    EXPECT_TRUE(text->Visible);
    // Showing changes only the height, from 3 to 0.01; x keeps its 2.5.
    EXPECT_NEAR(text->GetBasePoint().y, 0.01f, 1e-5f);
    EXPECT_FLOAT_EQ(text->GetBasePoint().x, 2.5f);
}

} // namespace
} // namespace game::testing
