// Creation of the game objects and the main window's operations around it.
#include "game_testing/game_fixture.h"

#include "game/game_objects.h"
#include "game/game_view.h"
#include "game/overlay_2d.h"

#include "vcl/bitmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

namespace game::testing {
namespace {

// Builds the game objects through CreateGameObjects and runs the window operations around them:
// mirror, side panel, coordinate frame, 2D overlay, pending layout, low frame rate question and
// glyph lookup. The tests set globals with ArrangeGameState and buttons with view.Down, make the
// call, then read the globals, the engine object and the calls the view recorded. Several
// operations only leave a mark: Overlay2DDirty is worked off by the next GameFrameTick,
// Layout2DDirty by ApplyPendingLayout once the 3D view is back.
const std::vector<std::string> SoundFiles = {
    "move1.wav",  "move2.wav",   "move3.wav",  "check.wav",  "check2.wav", "check3.wav",  "check5.wav",
    "button.wav", "capture.wav", "lazer.wav",  "impact.wav", "plasma.wav", "umwandl.wav", "collision2.wav",
    "envhr1.wav", "envhr2.wav",  "envhr3.wav", "envhr4.wav", "envhr5.wav", "spider.wav"};

class ObjectsTest : public GameTest {
protected:
    void SetUp() override {
        AddSounds(SoundFiles);
        GameTest::SetUp();
    }
};

TEST_F(ObjectsTest, CreationBuildsTheGameOnce) {
    // Only this one check picture is put in the folder, so the white one loads and the black one
    // stays empty.
    vcl::TBitmap check(8, 8);
    check.SaveToFile(folder.Add("Textures/schachw.bmp"));
    // Volume 20 is what the sounds are compared with below: (20 - 50) * 100 = -3000.
    ArrangeGameState({.SceneNumber = 3, .SoundVolume = 20});
    view.Down[TMainButton::View2D] = true;
    ASSERT_TRUE(CreateGameObjects());
    EXPECT_TRUE(GameObjectsReady);
    EXPECT_EQ(view.Calls("SelectScene"), std::vector<std::string>{"SelectScene 3"});
    EXPECT_EQ(view.Calls("MirrorBrettClick").size(), 1u);
    ASSERT_NE(engineObject->LightObjects[0], nullptr);
    // Light 0 follows the main light of the scene built (the bedroom's).
    EXPECT_EQ(engineObject->LightObjects[0]->Position, engine::D3DXVECTOR3(13, 10, -1));
    for (int32_t i = 0; i < GameSoundCount; ++i) {
        // The file name is looked up by slot for the failure text, so SoundFiles has to keep the
        // order of the slots and have an entry for each.
        ASSERT_GE(GameSounds[size_t(i)], 0) << SoundFiles[size_t(i)];
        EXPECT_EQ(engineObject->Sounds[GameSounds[size_t(i)]]->Volume, -3000);
    }
    ASSERT_TRUE(CoordinatesBitmap);
    // 510 is the eight cells of 60 pixels plus a margin of 15 on both sides.
    EXPECT_EQ(CoordinatesBitmap->Width(), 510);
    EXPECT_TRUE(Overlay2DDirty);
    EXPECT_EQ(BoardObjectInfo.Index, -1);
    EXPECT_FLOAT_EQ(engine::WorldBounds.Max.y, 3.18f + 20); // the bedroom's region
    ASSERT_TRUE(CheckPictureWhite);
    EXPECT_TRUE(CheckPictureWhite->Transparent());
    EXPECT_EQ(CheckPictureWhite->TransparentColor(), 0xFF0000);
    EXPECT_FALSE(CheckPictureBlack); // found nowhere: no picture, no failure
}

TEST_F(ObjectsTest, PhysicsFollowsThePieceSetsAndTheirAnimation) {
    struct Case {
        uint8_t white, black;
        bool animated, statics, anim;
        bool active;
    };
    // Sets 5 and 6 count as animated only while AnimMD2 is down; then UseODEAnim decides,
    // otherwise UseODEStatic. So 5 and 6 with only the static switch on give false with the button
    // down and true with it up. The mixed pair has both switches off and is inactive under either
    // rule.
    for (const Case& c : {Case{0, 0, true, true, false, true}, Case{5, 6, true, true, false, false},
                          Case{5, 6, true, false, true, true}, Case{5, 6, false, true, false, true},
                          Case{5, 0, true, false, false, false}}) {
        ArrangeGameState({.WhitePieceSet = c.white,
                          .BlackPieceSet = c.black,
                          .UseODEStatic = c.statics,
                          .UseODEAnim = c.anim});
        view.Down[TMainButton::AnimMD2] = c.animated;
        ASSERT_TRUE(CreateGameObjects());
        EXPECT_EQ(PhysicsActive, c.active) << int(c.white) << " " << int(c.black) << " " << c.animated;
    }
}

// Fails in the middle of the creation, yet still records calls, so the error report can be read
// from it.
class ThrowingView : public RecordingMainView {
public:
    void SelectScene(int32_t) override { throw std::runtime_error("no such scene"); }
};

TEST_F(ObjectsTest, AFailedCreationShowsAndLogsItsReason) {
    ThrowingView throwing;
    SetMainView(&throwing);
    EXPECT_FALSE(CreateGameObjects());
    EXPECT_FALSE(GameObjectsReady);
    // The exception does not leave CreateGameObjects: its text is appended to the function's own
    // line and handed to the view. The first word is the name of the recorded call.
    EXPECT_EQ(throwing.Calls("Error"),
              std::vector<std::string>{"Error Error in CreateGameObjects\nno such scene"});
}

TEST_F(ObjectsTest, WithoutADeviceOnlyThePicturesSoundsAndGameDataAreMade) {
    engineObject->DeviceReady = false;
    ASSERT_TRUE(CreateGameObjects());
    EXPECT_EQ(engineObject->LightObjects.Count(), 0);
    EXPECT_FALSE(CoordinatesBitmap);
    EXPECT_GE(GameSounds[SoundSpider], 0);
    engineObject->DeviceReady = true;
}

TEST_F(ObjectsTest, TheMirrorNeedsATerrainAndReleasesItsButtonOtherwise) {
    // With the button up there is nothing to switch on, so the call succeeds even though no
    // terrain exists.
    EXPECT_TRUE(ApplyBoardMirror()); // button up
    view.Down[TMainButton::MirrorBrett] = true;
    EXPECT_FALSE(ApplyBoardMirror()); // no terrain at all
    EXPECT_FALSE(view.Down[TMainButton::MirrorBrett]);
    EXPECT_FALSE(engineObject->Mirror);
}

TEST_F(ObjectsTest, TheSidePanelTogglesBetweenItsWidthAndNothing) {
    ToggleControlPanel();
    EXPECT_EQ(view.PanelWidth, 0);
    ToggleControlPanel();
    EXPECT_EQ(view.PanelWidth, 166);
    EXPECT_EQ(view.Calls("LayoutBoard2D").size(), 2u);
    EXPECT_FALSE(Layout2DDirty);
    SetView3D(false);
    ToggleControlPanel();
    // In 2D the change is marked for later, while the two toggles in 3D left the flag clear.
    EXPECT_TRUE(Layout2DDirty);
}

// The 60-pixel cell of a letter (bottom row, Index 0..7) or a digit (left column).
vcl::TRect LetterCell(int32_t Index) {
    // The cells start after the left margin of 15, so cell 7 covers x 435 to 495. The strip is 30
    // high and takes in the lowest 15 rows of the board area, which ends at y 495.
    return {15 + 60 * Index, 480, 15 + 60 * (Index + 1), 510};
}
vcl::TRect DigitCell(int32_t Index) {
    // Index 0 is the top cell, y 15 to 75, within the left margin.
    return {0, 15 + 60 * Index, 15, 15 + 60 * (Index + 1)};
}

// Reads row by row, with Right and Bottom excluded, so cells of equal size give lists that compare
// pixel by pixel: 1800 values for a letter cell, 900 for a digit cell.
std::vector<uint32_t> Pixels(vcl::TBitmap& Bitmap, const vcl::TRect& R) {
    std::vector<uint32_t> pixels;
    for (int32_t y = R.Top; y < R.Bottom; ++y)
        for (int32_t x = R.Left; x < R.Right; ++x)
            pixels.push_back(uint32_t(Bitmap.Canvas()->Pixels(x, y)));
    return pixels;
}

TEST_F(ObjectsTest, TheFlippedCoordinatesRunHToAAndOneToEight) {
    DrawBoardCoordinatesBitmap();
    vcl::TBitmap normal; // a copy: the next draw replaces the frame
    normal.Assign(CoordinatesBitmap.get());
    view.Flipped = true;
    DrawBoardCoordinatesBitmap();
    vcl::TBitmap& flipped = *CoordinatesBitmap;
    for (int32_t i = 0; i < 8; ++i) {
        // Flipping reverses the order of the cells but not the characters in them: cell 0 of the
        // flipped frame equals cell 7 of the normal one.
        EXPECT_EQ(Pixels(flipped, LetterCell(i)), Pixels(normal, LetterCell(7 - i))) << "letter " << i;
        EXPECT_EQ(Pixels(flipped, DigitCell(i)), Pixels(normal, DigitCell(7 - i))) << "digit " << i;
    }
    // Every cell holds its own character, white on black.
    EXPECT_NE(Pixels(normal, LetterCell(0)), Pixels(normal, LetterCell(1)));
    EXPECT_NE(Pixels(normal, DigitCell(0)), Pixels(normal, DigitCell(1)));
    // Blank cells would pass the flip comparison too, so the cell must also contain white pixels.
    const std::vector<uint32_t> a = Pixels(normal, LetterCell(0));
    EXPECT_GT(std::count(a.begin(), a.end(), 0xFFFFFFu), 0);
    EXPECT_EQ(normal.Canvas()->Pixels(250, 250), vcl::clBlack);
}

TEST_F(ObjectsTest, TheOverlayTakesThe2DBoardAtSixtyPixels) {
    ArrangeGameState({.GameObjectsReady = true});
    vcl::TBitmap frame(16, 16);
    ShowOverlay2D(&frame, 800, 600);
    ASSERT_GE(Overlay2DSprite, 0);
    view.Board.Canvas()->Brush()->SetColor(0x00FF00);
    view.Board.Canvas()->FillRect(vcl::TRect{0, 0, 480, 480});
    GameFrameTick();
    EXPECT_FALSE(Overlay2DDirty);
    // The board is redrawn at 60 pixels a square for the overlay, and then at 40 again for the
    // view's own use.
    EXPECT_EQ(view.Calls("RedrawBoard2D"),
              (std::vector<std::string>{"RedrawBoard2D 60", "RedrawBoard2D 40"}));
    // The board's first pixel lands at 15, 15, just inside the frame; the pixel diagonally before
    // it still belongs to the black margin.
    EXPECT_EQ(CoordinatesBitmap->Canvas()->Pixels(15, 15), 0x00FF00);
    EXPECT_EQ(CoordinatesBitmap->Canvas()->Pixels(14, 14), vcl::clBlack);
}

TEST_F(ObjectsTest, TheOverlaySpriteIsMadeOnceAndRemovedWithTheSwitch) {
    vcl::TBitmap board(16, 16);
    engineObject->DeviceReady = false;
    ShowOverlay2D(&board, 800, 600);
    EXPECT_EQ(Overlay2DSprite, -1) << "no device, no sprite";
    engineObject->DeviceReady = true;
    ShowOverlay2D(&board, 800, 600);
    const int32_t sprite = Overlay2DSprite;
    ASSERT_GE(sprite, 0);
    // The tolerance is one step of an alpha value kept in 8 bits.
    EXPECT_NEAR(engineObject->Sprites[sprite]->GetAlpha(), 0.7f, 1.0f / 255);
    // Cleared by hand, so that the flag found set below can only come from the second
    // ShowOverlay2D.
    ArrangeGameState({.Overlay2DDirty = false});
    ShowOverlay2D(&board, 800, 600);
    EXPECT_EQ(Overlay2DSprite, sprite) << "one overlay only";
    EXPECT_TRUE(Overlay2DDirty) << "it shows the board as it is now";
    ArrangeGameState({.Overlay2DDirty = false});
    HideOverlay2D();
    EXPECT_EQ(Overlay2DSprite, -1);
    EXPECT_EQ(engineObject->Sprites[sprite], nullptr);
    EXPECT_TRUE(Overlay2DDirty);
}

// Stands outside the test because the callback is a lambda without captures. It outlives the test,
// which therefore sets it to 0 first.
int deviceResets = 0;

TEST_F(ObjectsTest, ALayoutChangeIn2DResetsTheDeviceOnceBackIn3D) {
    deviceResets = 0;
    engineObject->OnDeviceReset = [](engine::TEngine*) { ++deviceResets; };
    WindowLayoutChanged();
    EXPECT_EQ(deviceResets, 1) << "the 3D view resets at once";
    EXPECT_FALSE(Layout2DDirty);

    SetView3D(false);
    WindowLayoutChanged();
    // Called while still in 2D, this must neither reset the device nor lose the pending change.
    ApplyPendingLayout();
    EXPECT_EQ(deviceResets, 1) << "the 2D board has no device to reset";
    SetView3D(true);
    ApplyPendingLayout();
    // The second call finds nothing pending, so the count stays at 2.
    ApplyPendingLayout();
    EXPECT_EQ(deviceResets, 2) << "back in 3D, once";
    EXPECT_FALSE(Layout2DDirty);
}

TEST_F(ObjectsTest, TheLowFrameRateQuestion) {
    struct Case {
        bool shadows, mirror, yes;
        bool askedAgain, shadowsAfter, mirrorAfter, mirrorClicked;
    };
    // A yes switches off one thing, shadows before the mirror: with both on, the mirror stays. The
    // mirror goes through its button's click, the shadows do not. A no, or nothing left to switch
    // off, ends the asking for good.
    for (const Case& c :
         {Case{true, true, true, true, false, true, false}, Case{false, true, true, true, false, false, true},
          Case{true, false, false, false, true, false, false},
          Case{false, false, true, false, false, false, false}}) {
        ArrangeGameState({.AskLowFrameRate = true});
        // Installed anew for each case, because ending the question also removes the callback.
        engineObject->OnLowFps = OnLowFps;
        view.Log.clear();
        view.Down[TMainButton::Schatten] = c.shadows;
        view.Down[TMainButton::MirrorBrett] = c.mirror;
        view.AnswerYes = c.yes;
        OnLowFps(3);
        EXPECT_EQ(AskLowFrameRate, c.askedAgain);
        EXPECT_EQ(engineObject->OnLowFps != nullptr, c.askedAgain);
        EXPECT_EQ(view.Down[TMainButton::Schatten], c.shadowsAfter);
        EXPECT_EQ(view.Down[TMainButton::MirrorBrett], c.mirrorAfter);
        EXPECT_EQ(view.Calls("MirrorBrettClick").size(), c.mirrorClicked ? 1u : 0u);
    }
}

TEST_F(ObjectsTest, NoQuestionWhileAPanelIsOpen) {
    view.PanelOpen = true;
    // Shadows are on, so there would be something to ask about; the open panel alone holds the
    // question back, and it stays due.
    view.Down[TMainButton::Schatten] = true;
    OnLowFps(3);
    EXPECT_TRUE(view.Calls("Ask").empty());
    EXPECT_TRUE(AskLowFrameRate);
}

TEST_F(ObjectsTest, TheCallbacksAndProjectionAreInstalledWithTheDevice) {
    EXPECT_EQ(engineObject->PickMask, 518u);
    EXPECT_FLOAT_EQ(engineObject->FarPlane, 150);
    // In radians; 0.2618 is 15 degrees.
    EXPECT_NEAR(engineObject->FieldOfView, 0.2618f, 1e-6);
    EXPECT_NE(engineObject->OnFrame, nullptr);
    EXPECT_NE(engineObject->OnDeviceReset, nullptr);
}

TEST_F(ObjectsTest, GlyphCodesNameCheckPicturesAndBitmapListItems) {
    TGameView gameView;
    ArrangeGameState({.WhiteCheckPicture = true});
    // The two calls are a round trip: CheckGlyph turns a side, 1 or -1, into a code and
    // GlyphBitmap turns the code back into the picture. A code without a picture gives null.
    EXPECT_EQ(TGameView::GlyphBitmap(gameView.CheckGlyph(1)), CheckPictureWhite.get());
    EXPECT_EQ(TGameView::GlyphBitmap(gameView.CheckGlyph(-1)), nullptr); // not loaded
    EXPECT_EQ(TGameView::GlyphBitmap(-1), nullptr);
    EXPECT_EQ(TGameView::GlyphBitmap(rules::EngineLogoGlyph + 3), nullptr);
}

TEST_F(ObjectsTest, ANewGameForgetsThePickAndTheAwaitedMove) {
    TGameView gameView;
    ArrangeGameState(
        {.PickMode = 1, .PickedFigur = 4, .AwaitedFigur = 4, .AwaitedKind = 1, .MoveAnimationWait = true});
    gameView.ResetPickAndMoveState();
    EXPECT_EQ(PickMode, 0);
    EXPECT_EQ(PickedFigur, -1);
    // The two marks for no piece differ: 255 for the awaited one, -1 for the picked one.
    EXPECT_EQ(AwaitedFigur, 255);
    EXPECT_EQ(AwaitedKind, 0);
    EXPECT_FALSE(MoveAnimationWait);
}

} // namespace
} // namespace game::testing
