// The options panel: the look's coupling rules, the scene list, closing with the computer
// to move, the sliders, the switches the device cannot follow, and what the panel hands to
// the 3D game (size, speed, physics, teaching marks, labels, reflections, captured pieces,
// the scene sound).
#include "shell/init_graphics.h"
#include "shell/settings.h"
#include "shell_testing/shell_3d_fixture.h"
#include "shell_testing/shell_fixture.h"

#include "game_testing/game_fixture.h"

#include "engine/engine.h"
#include "game/board_terrain.h"
#include "game/game_sounds.h"
#include "game/game_state.h"
#include "game/game_view.h"
#include "game/pieces/captured_rows.h"
#include "game/pieces/figur.h"
#include "game/pieces/game_physics.h"
#include "game/pieces/piece_sets.h"
#include "game/play/turn_flow.h"
#include "game/scenes/board_look.h"
#include "game/scenes/camera_room.h"
#include "game/scenes/environment.h"
#include "rules/game_state.h"
#include "rules/neighbours.h"
#include "rules/new_game.h"
#include "rules/players.h"
#include "rules_vcl_testing/message_pump.h"
#include "scene/images/d2d_text.h"
#include "scene/terrain/d3d_terrain.h"

#include "media_testing/wave_writer.h"

#include <QImage>
#include <QWidget>

#include <cstdlib>

namespace shell::testing {
namespace {

// The game's look as the board-look operation leaves it: the applied values become the
// game's.
class LookView : public game::TGameView {
public:
    // Writes its arguments straight into the game state, so a test can read the outcome of a panel
    // change from game::WhitePieceSet, game::BlackPieceSet and game::PieceTexture. The unnamed
    // bool has no place in that state and is dropped.
    void ApplyBoardAndPieceLook(int16_t Design, int16_t Material, int32_t WhiteSet, bool,
                                uint8_t BlackSet) override {
        game::testing::ArrangeGameState({.BoardTheme = Design,
                                         .PieceTexture = Material,
                                         .WhitePieceSet = static_cast<uint8_t>(WhiteSet),
                                         .BlackPieceSet = BlackSet});
        ++Applied;
    }
    int Applied = 0;
};

class OptionsTest : public ShellTest {
protected:
    // The view is set last, so look is the one in place when a test body starts, whatever the base
    // set-up and the creation of the window installed.
    void SetUp() override {
        ShellTest::SetUp();
        CreateMainWindow();
        rules::SetGameView(&look);
    }
    // Sets the entry, then calls the change handler with the list as sender. The material list and
    // both set lists go through this same handler, so the sender is all that tells the calls
    // apart.
    void Choose(vcl::TComboBox* List, int32_t Index) {
        List->SetItemIndex(Index);
        form->cbFigurenSatzChange(List);
    }
    LookView look;
};

// The tests use these numbers both as list positions and as the values expected in the game,
// without conversion, so the order of the lists must match the game's numbering. Agata is 1 among
// the materials and also among the sets.
constexpr int32_t Agata = 1;
constexpr int32_t OldWood = 3;
constexpr int32_t Classical = 2;
constexpr int32_t Fantasy = 5;
constexpr int32_t Horror = 9;

// Material 1 first pulls both sets to 1. Choosing set 2 for black alone then moves white to 2 as
// well and changes the material from 1 to 3.
TEST_F(OptionsTest, TheAgataMaterialTakesTheAgataSetsAndAnotherSetTakesOldWood) {
    Choose(form->cbDarstellungFigurenTex, Agata);
    EXPECT_EQ(game::WhitePieceSet, Agata);
    EXPECT_EQ(game::BlackPieceSet, Agata);
    EXPECT_EQ(game::PieceTexture, Agata);

    Choose(form->cbFigurenSatzS, Classical);
    EXPECT_EQ(game::WhitePieceSet, Classical) << "mesh sets are shared";
    EXPECT_EQ(game::BlackPieceSet, Classical);
    EXPECT_EQ(game::PieceTexture, OldWood);
    // The list has to follow the rule as well; otherwise it would still show entry 1 while the
    // game uses 3.
    EXPECT_EQ(form->cbDarstellungFigurenTex->ItemIndex(), OldWood);
}

// Sets 5 and 9 may stand side by side. White's change to 2 then replaces black's 9, both in the
// game and in black's list, although that list was not touched.
TEST_F(OptionsTest, AMeshSetIsSharedAndAnimatedSetsMayDiffer) {
    Choose(form->cbFigurenSatzW, Fantasy);
    Choose(form->cbFigurenSatzS, Horror);
    EXPECT_EQ(game::WhitePieceSet, Fantasy);
    EXPECT_EQ(game::BlackPieceSet, Horror);

    Choose(form->cbFigurenSatzW, Classical);
    EXPECT_EQ(game::BlackPieceSet, Classical);
    EXPECT_EQ(form->cbFigurenSatzS->ItemIndex(), Classical);
}

TEST_F(OptionsTest, SceneZeroIsThe2DBoardAndAnyOtherThe3DView) {
    // Starting in scene 1 makes the choice of scene 0 a real change. The later choice of 4 goes
    // the other way, and after each step just one of p2D and pOut may be visible.
    game::testing::ArrangeGameState({.SceneNumber = 1});
    form->cbBack->SetItemIndex(0);
    form->cbBackClick(form->cbBack);
    EXPECT_FALSE(game::Mode3D);
    EXPECT_EQ(game::SceneNumber, 0);
    EXPECT_TRUE(form->p2D->Visible());
    EXPECT_FALSE(form->pOut->Visible());
    EXPECT_FALSE(form->btSchatten->Enabled()) << "the 3D switches rest in 2D";

    form->cbBack->SetItemIndex(4);
    form->cbBackClick(form->cbBack);
    EXPECT_EQ(game::SceneNumber, 4) << "the chosen scene is built";
    EXPECT_TRUE(game::Mode3D);
    EXPECT_TRUE(form->pOut->Visible());
    EXPECT_FALSE(form->p2D->Visible());
    EXPECT_TRUE(form->btSchatten->Enabled());
}

TEST_F(OptionsTest, OpeningCopiesTheValuesAndDisablesTheSidePanel) {
    // The call takes both depths, so black's present one is handed back unchanged. These values
    // are set before SyncOptionsPanel, because it copies them into the controls when it runs.
    rules::SetPlayerDepths(6, rules::Players[1].Depth);
    game::SetSoundVolume(20);
    game::SetPieceScale(1.1F);
    form->SyncOptionsPanel();
    EXPECT_TRUE(form->pOptionen->Visible());
    EXPECT_FALSE(form->pControl->Enabled());
    // The level list starts at depth 1, so depth 6 is entry 5. The size slider counts in tenths,
    // so the scale 1.1 shows as 11.
    EXPECT_EQ(form->cbStrengthWhite->ItemIndex(), 5);
    EXPECT_EQ(form->pgVolumeSnd->UserValue(), 20);
    EXPECT_EQ(form->pgFigureSize->UserValue(), 11);
    // Entry 1 of a player list is the computer. Black has it here and white does not, which is why
    // only black's level list is enabled below.
    EXPECT_EQ(form->cbOptBlackPlayer->ItemIndex(), 1);
    EXPECT_FALSE(form->cbStrengthWhite->Enabled()) << "a person has no level";
    EXPECT_TRUE(form->cbStrengthBlack->Enabled());
}

// Brightness 0..255 of a framework colour.
int Brightness(vcl::TColor Colour) {
    // A TColor may name a system colour, so it is resolved first. The result holds red in the low
    // byte, then green, then blue.
    const vcl::COLORREF rgb = vcl::ColorToRGB(Colour);
    // The weights add up to 1000, so white gives 255 and black 0; pure red gives 299 * 255 / 1000
    // = 76. The shift binds tighter than the mask, so no inner brackets are needed.
    return int((299 * (rgb & 0xFF) + 587 * (rgb >> 8 & 0xFF) + 114 * (rgb >> 16 & 0xFF)) / 1000);
}

TEST_F(OptionsTest, ListsAndSwitchesWriteApartFromTheirFill) {
    form->SyncOptionsPanel();
    int lists = 0;
    for (int i = 0; i < form->pOptionen->ControlCount(); ++i) {
        // The cast to the common base class lets every kind of combo box count, while labels and
        // buttons give null and are passed over. Only direct children of the panel are visited.
        auto* list = dynamic_cast<vcl::TCustomComboBox*>(form->pOptionen->Controls(i));
        if (list == nullptr)
            continue;
        ++lists;
        EXPECT_GT(std::abs(Brightness(list->Font()->Color()) - Brightness(list->Color())), 128)
            << list->Name();
    }
    // Without this count the loop would pass even if it had found no list to check.
    EXPECT_GE(lists, 10);

    // A button's letters read on its face, and on the white of a switch's hatching when it is on.
    for (TSpeedBtn* on :
         {form->btSchatten, form->btLern, form->btSoundOn, form->btNTStart, form->btOptionsClose}) {
        EXPECT_GT(std::abs(Brightness(on->Font()->Color()) - Brightness(on->Color())), 128) << on->Name();
        // White is 255, so a gap above 128 puts the letters below 127. Together with the check
        // before it, that leaves a face brighter than 128 as the only possibility: dark letters on
        // a light face.
        EXPECT_GT(std::abs(Brightness(on->Font()->Color()) - Brightness(vcl::clWhite)), 128) << on->Name();
    }

    // The closed scene box shows its choice: dark letters on its light fill.
    form->cbBack->SetItemIndex(3);
    // The widget is rendered into an image, so the test judges the pixels drawn and not the text
    // the box has stored.
    const QImage shown = form->cbBack->Widget()->grab().toImage();
    int letters = 0;
    // The right quarter is left out as well, since a combo box usually draws its arrow there and
    // its dark pixels would be counted as letters.
    for (int y = 3; y < shown.height() - 3; ++y) // inside the frame
        for (int x = 3; x < shown.width() * 3 / 4; ++x)
            letters += qGray(shown.pixel(x, y)) < 96;
    EXPECT_GT(letters, 20) << "no text in the scene box";
}

TEST_F(OptionsTest, ClosingWithTheComputerToMoveStartsItsMove) {
    rules::NewGame();
    form->SyncOptionsPanel();
    // Entry 1 gives white to the computer and entry 0 gives black to a person. Level entry 0 is
    // depth 1, which keeps the awaited move short.
    form->cbOptWhitePlayer->SetItemIndex(1);
    form->cbOptBlackPlayer->SetItemIndex(0);
    form->cbStrengthWhite->SetItemIndex(0);
    form->btOptionsCloseClick(form->btOptionsClose);
    EXPECT_FALSE(form->pOptionen->Visible());
    EXPECT_TRUE(form->pControl->Enabled());
    EXPECT_TRUE(rules::Players[0].Computer);
    EXPECT_FALSE(rules::Players[1].Computer);
    EXPECT_EQ(rules::Players[0].Depth, 1);
    EXPECT_TRUE(form->Brett2D->Flipped()) << "the person plays black from below";
    // The turn passing to black is the sign that white's move was made. It is awaited with a
    // running message loop, so the test does not rely on the move being finished when the close
    // handler returns.
    ASSERT_TRUE(rules::testing::PumpUntil([] { return rules::SideToMove == rules::Black; }));
}

// The slider is named by a pointer to member, because the cases are listed before any fixture has
// created a window. The name becomes part of the test's name, so it must be unique and made of
// letters and digits.
struct SliderCase {
    const char* name;
    widgets::TVeskProgress* TFMain::*slider;
    int32_t atLeft;
    int32_t atWidth;
};

// WithParamInterface is added in place of TestWithParam, because OptionsTest already is a test
// fixture and a second one as base would clash.
class SliderTest : public OptionsTest, public ::testing::WithParamInterface<SliderCase> {};

// One drag in order: press at 0, move to the full width, move out to the left, release, move
// again. Each expectation depends on the button state the calls before it left behind.
TEST_P(SliderTest, TheLeftEdgeAndTheWidthGiveTheEndsOfTheRange) {
    widgets::TVeskProgress* slider = form->*GetParam().slider;
    form->SliderMouseDown(slider, vcl::TMouseButton::mbLeft, {}, 0, 5);
    EXPECT_EQ(slider->UserValue(), GetParam().atLeft);
    form->SliderMouseMove(slider, {}, slider->Width(), 5);
    EXPECT_EQ(slider->UserValue(), GetParam().atWidth);
    // Clamping -20 to 0 would give the left value, which differs from the right one in every case
    // listed, so this tells ignoring from clamping.
    form->SliderMouseMove(slider, {}, -20, 5);
    EXPECT_EQ(slider->UserValue(), GetParam().atWidth) << "a negative position is ignored";
    form->SliderMouseUp(slider, vcl::TMouseButton::mbLeft, {}, 0, 5);
    // Position 0 would bring back the left value if the drag were still active, so the unchanged
    // value shows that the release ended it.
    form->SliderMouseMove(slider, {}, 0, 5);
    EXPECT_EQ(slider->UserValue(), GetParam().atWidth) << "moves without the button do nothing";
}

// Not every range starts at zero: speed runs from 1 to 11, and size from 8 to 14, which is in
// tenths of the piece scale.
INSTANTIATE_TEST_SUITE_P(Sliders, SliderTest,
                         ::testing::Values(SliderCase{"Sound", &TFMain::pgVolumeSnd, 0, 50},
                                           SliderCase{"Music", &TFMain::pgVolumeMusic, 0, 50},
                                           SliderCase{"Speed", &TFMain::pgAnimSpeed, 1, 11},
                                           SliderCase{"Brightness", &TFMain::pgBrightness, 0, 200},
                                           SliderCase{"Size", &TFMain::pgFigureSize, 8, 14},
                                           SliderCase{"Uplift", &TFMain::pgZughoehe, 0, 10}),
                         [](const auto& info) { return info.param.name; });

TEST_F(OptionsTest, TheSizeSliderScalesThePieces) {
    // The left edge stands for 8, and 8 tenths give the scale 0.8. It reaches the game on the
    // press itself, before the button is released or the panel closed.
    form->SliderMouseDown(form->pgFigureSize, vcl::TMouseButton::mbLeft, {}, 0, 5);
    EXPECT_FLOAT_EQ(game::PieceScale, 0.8F);
}

TEST_F(OptionsTest, SoundVolumeZeroKeepsTheButtonDownButSilent) {
    // The button starts released, so finding it down afterwards shows that the slider pressed it.
    form->btSoundOn->SetPressed(false);
    form->SliderMouseDown(form->pgVolumeSnd, vcl::TMouseButton::mbLeft, {}, 0, 5);
    EXPECT_TRUE(form->btSoundOn->Pressed());
    EXPECT_EQ(game::SoundVolume, 0);
    EXPECT_FALSE(SoundOn);
    // Still the same drag: the middle of 0 to 50 is about 25, and a volume above zero is enough to
    // turn SoundOn back on.
    form->SliderMouseMove(form->pgVolumeSnd, {}, form->pgVolumeSnd->Width() / 2, 5);
    EXPECT_TRUE(SoundOn);
}

TEST_F(OptionsTest, ShadowsTheDeviceCannotShowReleaseTheirButtonWithAWord) {
    ASSERT_TRUE(InitGraphics()); // the null device: no stencil, no shadows
    // Set again after the graphics start, so look is the view in use whatever InitGraphics
    // installed. TakeQuestions then empties what was collected up to here.
    rules::SetGameView(&look);
    TakeQuestions();
    form->SyncOptionsPanel();
    form->btSchatten->SetPressed(true);
    // The handler finds the button already down, as after a real click, and has to lift it again
    // when the device refuses.
    form->btSchattenClick(form->btSchatten);
    EXPECT_FALSE(form->btSchatten->Pressed());
    EXPECT_TRUE(form->lb2DMessage->Visible());
    EXPECT_EQ(form->lb2DMessage->Caption(), "This effect is not supported by your graphics card");
}

TEST_F(OptionsTest, ClosingGivesMeshPiecesTheSpeedAndAnimatedPiecesAQuarter) {
    // Figure 0 gets mesh set 0 and figure 1 gets animated set 5. With the slider at 8 the first
    // runs at 8 and the second at 8 / 4 = 2.
    game::testing::ArrangeGameState({.BareFigurSets = {0, 5}});
    form->SyncOptionsPanel();
    form->pgAnimSpeed->SetUserValue(8);
    form->btOptionsCloseClick(form->btOptionsClose);
    EXPECT_FLOAT_EQ(game::FigurList[0]->SpeedFactor, 8.0F);
    EXPECT_FLOAT_EQ(game::FigurList[1]->SpeedFactor, 2.0F);
    // FigurList is global, so the two figures are freed here and not left to the next test.
    game::FreeAllFigurs(engine::Engine);
}

struct MaterialCase {
    const char* name;
    int32_t material;
    bool reflective;
};

class MaterialTest : public OptionsTest, public ::testing::WithParamInterface<MaterialCase> {};

TEST_P(MaterialTest, AMaterialWithReflectivePicturesOrABlackCubeMapSwitchesReflectionsOn) {
    // Reflections start off, so the cases that expect true can only pass through the choice of
    // material. The others show that the choice left them off.
    game::SetPieceReflections(false);
    Choose(form->cbDarstellungFigurenTex, GetParam().material);
    EXPECT_EQ(game::PieceReflections, GetParam().reflective);
}

INSTANTIATE_TEST_SUITE_P(Materials, MaterialTest,
                         ::testing::Values(MaterialCase{"Classical", 0, false}, MaterialCase{"Wood", 2, true},
                                           MaterialCase{"TintedGlass", 13, true},
                                           MaterialCase{"RaggedStone", 11, false}),
                         [](const auto& info) { return info.param.name; });

TEST_F(OptionsTest, ABoardDesignSetsTheMirrorButtonToItsDefault) {
    // Design 4 comes first and 1 second, so the button has to go down and then up again; a handler
    // that only ever pressed it would fail on the second.
    for (const auto& [design, mirror] : {std::pair{4, true}, std::pair{1, false}}) {
        form->cbDarstellungBrett->SetItemIndex(design);
        form->cbDarstellungBrettChange(form->cbDarstellungBrett);
        EXPECT_EQ(form->btMirrorBrett->Pressed(), mirror) << "design " << design;
    }
}

// What the panel hands to the 3D game and its 32 pieces.
class PanelPiecesTest : public Shell3DTest {
protected:
    void Close() { form->btOptionsCloseClick(form->btOptionsClose); }
    // The visibility of every board label.
    static std::vector<bool> Labels() {
        std::vector<bool> shown;
        engine::TEngine& e = *engine::Engine;
        // The list is walked by index, and the cast drops empty entries and those of another type,
        // so the result may be shorter than the list.
        for (int32_t i = 0; i < e.D2DTexts.Count(); ++i)
            if (auto* text = dynamic_cast<scene::TD2DText*>(e.D2DTexts[i]))
                shown.push_back(text->Visible);
        return shown;
    }
};

TEST_F(PanelPiecesTest, TheSizeSliderResizesEveryPiece) {
    // A piece's own scale is the slider's value times the scene's, here 0.8 * 2.0 = 1.6, while
    // game::PieceScale stays at 0.8 without the scene's factor.
    game::testing::ArrangeGameState({.ScenePieceScale = 2.0F});
    form->SliderMouseDown(form->pgFigureSize, vcl::TMouseButton::mbLeft, {}, 0, 5);
    EXPECT_FLOAT_EQ(game::PieceScale, 0.8F) << "lifts and new pieces follow the slider too";
    for (size_t i = 0; i < game::FigurList.size(); ++i)
        EXPECT_FLOAT_EQ(Figur(i).Scale, 1.6F) << "piece " << i;
}

// Piece 3 is pushed aside anew before each step that must bring it home, so a passing StandsAt
// cannot be left over from the step before.
TEST_F(PanelPiecesTest, PhysicsRestsWhileThePanelIsOpenAndFollowsTheButtonOnClosing) {
    game::ChoosePhysics(true, false);
    game::CreateGamePhysics();
    ASSERT_TRUE(AllHaveBodies(true));
    // The position PushAside returns is kept as the piece's home and serves all three comparisons
    // below.
    const engine::D3DXVECTOR3 home = PushAside(3);

    form->SyncOptionsPanel();
    EXPECT_TRUE(form->btUseODE->Pressed());
    EXPECT_FALSE(game::PhysicsActive);
    EXPECT_TRUE(AllHaveBodies(false));
    EXPECT_TRUE(StandsAt(3, home)) << "a piece out of its square goes back when the panel opens";

    PushAside(3);
    Close();
    EXPECT_TRUE(game::PhysicsActive);
    EXPECT_TRUE(AllHaveBodies(true));
    EXPECT_TRUE(StandsAt(3, home));

    form->SyncOptionsPanel();
    // Only the button's state changes, without its click handler, so closing has to read the
    // button itself.
    form->btUseODE->SetPressed(false);
    PushAside(3);
    Close();
    EXPECT_FALSE(game::PhysicsActive);
    EXPECT_TRUE(AllHaveBodies(false));
    EXPECT_TRUE(StandsAt(3, home)) << "closing stands every piece on its square";
}

TEST_F(PanelPiecesTest, ClosingMarksThreatenedPiecesInTeachingModeAndClearsTheBoardWithout) {
    const int32_t e2 = ThreatenPawnOnE2();
    // The index is cast to size_t further down, where a negative one would turn into a huge
    // position, so the test stops here first.
    ASSERT_GE(e2, 0);

    form->SyncOptionsPanel();
    form->btLern->SetPressed(true);
    Close();
    EXPECT_TRUE(Figur(static_cast<size_t>(e2)).Blinking);
    EXPECT_FALSE(Figur(static_cast<size_t>(FigurOn("d2"))).Blinking) << "only the attacked ones";

    // A cell is marked by hand, so that closing without teaching mode has something to clear
    // besides the blinking pawn.
    Board().MarkCell(Cell("e4"));
    form->SyncOptionsPanel();
    form->btLern->SetPressed(false);
    Close();
    EXPECT_FALSE(Figur(static_cast<size_t>(e2)).Blinking);
    EXPECT_FALSE(Board().CellOf(Cell("e4")).Marked);
}

TEST_F(PanelPiecesTest, BackToA3DSceneTheGamesPhysicsIsMadeAgain) {
    // Physics stays chosen while what was built for it is destroyed, so the check at the end can
    // only pass if the return to a 3D scene builds it again.
    game::ChoosePhysics(true, false);
    game::DestroyGamePhysics();
    form->cbBack->SetItemIndex(1);
    form->ApplySceneViewMode();
    EXPECT_TRUE(game::GamePhysicsBuilt());
}

TEST_F(PanelPiecesTest, TheBoardLabelsFollowTheLabelButtonAndTheClosedPanel) {
    // Each holds for an empty list too, so without this line the checks below could pass with no
    // label at all.
    ASSERT_FALSE(Labels().empty());
    // Ending on true leaves the labels shown, so that hiding them at the end must be the work of
    // closing the panel.
    for (const bool down : {false, true}) {
        form->btSchrift->SetPressed(down);
        form->btSchriftClick(form->btSchrift);
        EXPECT_THAT(Labels(), ::testing::Each(down));
    }
    form->SyncOptionsPanel();
    form->btSchrift->SetPressed(false); // without its click
    Close();
    EXPECT_THAT(Labels(), ::testing::Each(false));
}

TEST_F(PanelPiecesTest, TheReflectionButtonSwitchesThePieceReflections) {
    game::SetPieceReflections(true);
    form->btReflexion->SetPressed(false);
    form->btReflexionClick(form->btReflexion);
    EXPECT_FALSE(game::PieceReflections);

    form->btReflexion->SetPressed(true);
    form->btReflexionClick(form->btReflexion);
    // The expected value is the button's state and not true, because the handler may release the
    // button on a device without the effect.
    EXPECT_EQ(game::PieceReflections, form->btReflexion->Pressed())
        << "on exactly when the device can show it";
}

TEST_F(PanelPiecesTest, ANewBoardDesignPutsTheCapturedPiecesOnTheirPlaces) {
    // The piece is first captured and then moved off its place, so the change of design has
    // something to put right.
    game::CaptureFigur(0);
    PushAside(0);
    form->cbDarstellungBrett->SetItemIndex(4);
    form->cbDarstellungBrettChange(form->cbDarstellungBrett);
    engine::D3DXVECTOR3 place;
    // The expected place is asked from the game after the design has changed, so the test needs no
    // coordinates of its own. It is used only when the returned slot is not negative.
    ASSERT_GE(game::ReserveCapturedSlot(0, false, place), 0);
    EXPECT_TRUE(StandsAt(0, place));
}

TEST_F(PanelPiecesTest, TheSoundButtonStartsAndStopsTheSceneSound) {
    if (!engine::Engine->SoundSystem)
        GTEST_SKIP() << "no sound device";
    media::testing::WaveSpec spec;
    spec.Frames = 4000;
    const std::vector<uint8_t> wave = media::testing::MakeWave(spec);
    // The file goes under Sound/ but is loaded by its bare name, so LoadSound has to find that
    // folder itself.
    folder.Add("Sound/wind.wav", std::string(wave.begin(), wave.end()));
    game::testing::ArrangeGameState({.SceneSound = engine::Engine->LoadSound("wind.wav", 0)});
    ASSERT_GE(game::SceneSound, 0);

    form->btSoundOn->SetPressed(true);
    form->btSoundOnClick(form->btSoundOn);
    // StopSound returns true only if the sound was playing, and it also silences it. The check
    // therefore doubles as a reset, and the next round has to start the sound anew.
    EXPECT_TRUE(engine::Engine->StopSound(game::SceneSound)) << "it was playing";

    form->btSoundOn->SetPressed(true);
    form->btSoundOnClick(form->btSoundOn);
    form->btSoundOn->SetPressed(false);
    form->btSoundOnClick(form->btSoundOn);
    EXPECT_FALSE(engine::Engine->StopSound(game::SceneSound)) << "the button stopped it";
}

// A game loaded on the 2D board with the animated sets, then a 3D scene chosen in the panel.
class SceneFrom2DTest : public Shell3DTest {
protected:
    void SetUp() override {
        // The settings are written before the base set-up, so they are in place when the program
        // reads them. Environment 0 is what starts the game on the 2D board.
        folder.Add("Brastel.ini", "[General]\nEnvironment=0\nSetFigW=5\nSetFigS=6\nAnimated=1\n");
        Shell3DTest::SetUp();
    }
    // The piece on Square ("e4") and its colour: 1 white, -1 black, 0 none.
    int8_t ColourOn(const char* Square) {
        const int32_t index = FigurOn(Square);
        // An empty square has a negative index, which must not reach Figur, so 0 is returned
        // before the lookup.
        return index < 0 ? 0 : Figur(static_cast<size_t>(index)).GetColour();
    }
};

TEST_F(SceneFrom2DTest, TheChosenSceneShowsTheLoadedPosition) {
    ASSERT_FALSE(game::Mode3D);
    // The moves are played while the 2D board is showing, so the 3D pieces must later be placed
    // from the position and not from the starting order.
    form->ReplayNotation("[Event \"x\"]\r\n\r\n1. e4 d5 *");
    form->SyncOptionsPanel();
    form->cbBack->SetItemIndex(8);
    form->cbBackClick(form->cbBack);
    form->btOptionsCloseClick(form->btOptionsClose);
    ASSERT_TRUE(game::Mode3D);
    // After e4 and d5 those squares hold a white and a black pawn and e2 and d7 are empty. The
    // king on e1 and the queen on d8 show that unmoved pieces are there too.
    for (const auto& [square, colour] : {std::pair{"e4", 1}, std::pair{"d5", -1}, std::pair{"e2", 0},
                                         std::pair{"d7", 0}, std::pair{"e1", 1}, std::pair{"d8", -1}})
        EXPECT_EQ(ColourOn(square), colour) << square;
    const int32_t e4 = FigurOn("e4");
    ASSERT_GE(e4, 0);
    const engine::TBoundBox cell = Board().GetCellBox(Cell("e4"));
    // Half the sum of the box's corners is the middle of the cell.
    EXPECT_TRUE(StandsAt(static_cast<size_t>(e4), (cell.Min + cell.Max) * 0.5F))
        << "its model stands there too";
}

// Scenes chosen one after the other in the panel, the first over the 2D board: each opens with
// the view Home gives, whatever the switch from the 2D board did to the device.
TEST_F(SceneFrom2DTest, EveryChosenSceneOpensWithHomesView) {
    // Scene 1 comes first over the 2D board and again after scene 3, so a view carried over from
    // another scene would show up.
    for (const int32_t scene : {1, 3, 1, 2}) {
        form->SyncOptionsPanel();
        form->cbBack->SetItemIndex(scene);
        form->cbBackClick(form->cbBack);
        form->btOptionsCloseClick(form->btOptionsClose);
        // The camera is held by reference and opened is a copy of its position. After
        // ResetCameraView the first shows Home's view and the second still the view the scene
        // opened with.
        const engine::TKamera& camera = *engine::Engine->Cameras[engine::Engine->CurrentCamera];
        const engine::D3DXVECTOR3 opened = camera.Position;
        game::ResetCameraView();
        EXPECT_NEAR(camera.Position.x, opened.x, 1e-4f) << "scene " << scene;
        EXPECT_NEAR(camera.Position.y, opened.y, 1e-4f) << "scene " << scene;
        EXPECT_NEAR(camera.Position.z, opened.z, 1e-4f) << "scene " << scene;
    }
}

} // namespace
} // namespace shell::testing
