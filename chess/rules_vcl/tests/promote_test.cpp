/*
 * Checks the promotion dialog TFWandleUm: the piece it returns, its timer and its tiled
 * background. WandleUm runs a modal loop and returns once the dialog closes, so each test first
 * prepares an Answer, whose posted message carries out the test's steps inside that loop. In the
 * first fixture a recording game view notes the render calls and a settable tick count drives the
 * timer. The second gives the dialog a program folder with or without a picture and compares
 * pixels of a grabbed image.
 */
#include "rules_vcl/promote.h"

#include "rules_testing/fake_neighbours.h"

#include "os/paths.h"
#include "os_testing/temp_folder.h"
#include "vcl/application.h"
#include "vcl/sysutils.h"
#include "vcl_testing/message_wait.h"

#include <QImage>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

using namespace rules;

namespace {

// Answers the modal dialog from inside its message loop: Action runs when the loop takes
// the posted message.
class Answer {
public:
    explicit Answer(std::function<void()> action) : action_(std::move(action)) {
        handle_ = vcl::AllocateHWnd([this](vcl::TMessage&) { action_(); });
        // Posting leaves the action in the queue until the dialog's loop runs; a send would run it
        // here, before the dialog is open.
        vcl::PostMessage(handle_, vcl::WM_USER, 0, 0);
    }
    // The window's handler uses this object, so the window goes before action_ is destroyed.
    ~Answer() { vcl::DeallocateHWnd(handle_); }

private:
    std::function<void()> action_;
    vcl::HWND handle_;
};

class PromotionDialog : public ::testing::Test {
protected:
    rules::testing::RecordingGameView view;
    TFWandleUm dialog{nullptr};
    uint32_t now = 1000;

    void SetUp() override {
        SetGameView(&view);
        // Time stands still until a test changes now, so timer ticks do not depend on the speed of
        // the machine.
        vcl::SetTickCountSource([this] { return now; });
    }
    void TearDown() override {
        // Both global settings refer to this fixture and must be taken back before its members are
        // destroyed.
        vcl::SetTickCountSource(nullptr);
        SetGameView(nullptr);
    }
};

} // namespace

TEST_F(PromotionDialog, ReturnsThePieceOfTheClickedButtonOfTheSideShown) {
    struct Case {
        bool white;
        int32_t button;
        int32_t piece;
    };
    // Black's pieces come back as negative numbers: button 4 of the white row gives 4, button 6 of
    // the black row gives -2.
    for (const Case c : {Case{true, 1, 5}, Case{true, 4, 4}, Case{false, 6, -2}, Case{false, 7, -3}}) {
        SCOPED_TRACE(c.button);
        std::vector<bool> visible;
        Answer click([&] {
            // Read before the click, because the click ends the loop and with it the time the row
            // is shown.
            for (int32_t b = 1; b <= 8; ++b)
                visible.push_back(dialog.SpeedButton(b)->Visible());
            dialog.SpeedButton(c.button)->Click();
        });
        EXPECT_EQ(dialog.WandleUm(c.white), c.piece);
        const bool w = c.white;
        // Buttons 1 to 4 are the white row, 5 to 8 the black one. One dialog serves all the cases,
        // so an opening has to set both rows afresh.
        EXPECT_EQ(visible, (std::vector<bool>{w, w, w, w, !w, !w, !w, !w}));
    }
    EXPECT_EQ(dialog.Caption(), "Umwandlung");
    EXPECT_EQ(dialog.ClientWidth(), 231);
}

TEST_F(PromotionDialog, ClosingWithoutAChoiceAnswersZero) {
    Answer close([&] { dialog.Close(); });
    IPromotionChooser& chooser = dialog;
    EXPECT_EQ(chooser.WandleUm(Black), 0);
    EXPECT_FALSE(dialog.Visible());
}

TEST_F(PromotionDialog, RendersTheSceneAtEveryTimerTickWhileOpen) {
    Answer tick([&] {
        EXPECT_TRUE(dialog.Timer1()->Enabled());
        // Each step of 100 makes one tick due and ProcessMessages delivers it, so two steps give
        // the two WaitRendering calls expected below.
        now += 100;
        vcl::testing::ProcessMessages();
        now += 100;
        vcl::testing::ProcessMessages();
        dialog.SpeedButton(2)->Click();
    });
    EXPECT_EQ(dialog.WandleUm(true), Rook);
    EXPECT_EQ(view.Calls, (std::vector<std::string>{"WaitRendering 5", "WaitRendering 5"}));
    // The timer must stop with the dialog, or a closed dialog would go on rendering.
    EXPECT_FALSE(dialog.Timer1()->Enabled());
}

namespace {

// The dialog in a program folder of its own, which may hold its background picture.
class PromotionBackground : public ::testing::Test {
protected:
    os::testing::TempFolder folder;
    rules::testing::RecordingGameView view;

    void SetUp() override {
        // The dialog is a local of each test, not a member: it is constructed after the folder is
        // set and the picture written or left out.
        os::SetProgramFolder(folder.Path());
        SetGameView(&view);
    }
    void TearDown() override {
        SetGameView(nullptr);
        os::SetProgramFolder("");
    }
    // An 8 x 8 tile: green on the left half, magenta on the right.
    void WriteTile() {
        vcl::TBitmap tile;
        tile.SetSize(8, 8);
        tile.Canvas()->Brush()->SetColor(TileLeft);
        // Right and bottom edges are exclusive: this fills columns 0 to 3 and the next call 4 to
        // 7, without overlap or gap.
        tile.Canvas()->FillRect({0, 0, 4, 8});
        tile.Canvas()->Brush()->SetColor(TileRight);
        tile.Canvas()->FillRect({4, 0, 8, 8});
        std::filesystem::create_directories(std::filesystem::path(folder.Path()) / "Data/Resources");
        tile.SaveToFile((std::filesystem::path(folder.Path()) / "Data/Resources/WandleUm.bmp").string());
    }
    // The client area while the dialog shows one row.
    static QImage Shot(TFWandleUm& Dialog, bool White) {
        QImage shot;
        Answer grab([&] {
            // The image has to be taken before Close, while the row is still on screen.
            shot = Dialog.Grab();
            Dialog.Close();
        });
        Dialog.WandleUm(White);
        return shot;
    }
    static vcl::TColor At(const QImage& Image, int X, int Y) {
        // TColor keeps red in its lowest byte, as vcl::RGB does, so the result compares directly
        // with the constants below: 0x00C020 is red 0x20, green 0xC0, blue 0.
        const QRgb c = Image.pixel(X, Y);
        return static_cast<vcl::TColor>(vcl::RGB(qRed(c), qGreen(c), qBlue(c)));
    }

    static constexpr vcl::TColor TileLeft = 0x00C020;  // green
    static constexpr vcl::TColor TileRight = 0xC000C0; // magenta
};

} // namespace

TEST_F(PromotionBackground, TheFormFillTilesThePictureBehindEitherRowOfButtons) {
    WriteTile();
    TFWandleUm dialog(nullptr);
    ASSERT_NE(dialog.VeskFormFill1(), nullptr);
    EXPECT_EQ(dialog.VeskFormFill1()->Name(), "VeskFormFill1");
    EXPECT_EQ(dialog.VeskFormFill1()->FillObject()->Style(), widgets::sfBitmap);
    for (const bool white : {true, false}) {
        SCOPED_TRACE(white ? "white row" : "black row");
        const QImage shot = Shot(dialog, white);
        // The points below reach x = 226 and y = 64, so a smaller image ends the test before a
        // pixel outside it is read.
        ASSERT_GE(shot.width(), 231);
        ASSERT_GE(shot.height(), 68);
        // The margins and the gaps between the buttons show the tile, repeated every 8 pixels.
        for (const vcl::TPoint p : {vcl::TPoint{2, 2}, vcl::TPoint{6, 30}, vcl::TPoint{57, 30},
                                    vcl::TPoint{61, 20}, vcl::TPoint{170, 60}, vcl::TPoint{226, 64}}) {
            SCOPED_TRACE(std::to_string(p.X) + "," + std::to_string(p.Y));
            // Tiling starts at the left edge: x = 57 leaves 1 and shows the left colour, x = 61
            // leaves 5 and shows the right one.
            EXPECT_EQ(At(shot, p.X, p.Y), p.X % 8 < 4 ? TileLeft : TileRight);
        }
        // The buttons paint their own faces over it.
        for (int b = 0; b < 4; ++b) {
            // The buttons are 55 pixels apart, which puts the samples at x = 14, 69, 124 and 179.
            const vcl::TColor face = At(shot, 10 + 55 * b + 4, 14);
            EXPECT_NE(face, TileLeft);
            EXPECT_NE(face, TileRight);
        }
    }
}

TEST_F(PromotionBackground, WithoutAReadablePictureTheDialogShowsItsPlainColour) {
    const std::filesystem::path file = std::filesystem::path(folder.Path()) / "Data/Resources/WandleUm.bmp";
    // The missing picture comes first, because the damaged file stays in the folder once written.
    for (const bool damaged : {false, true}) {
        SCOPED_TRACE(damaged ? "damaged picture" : "no picture");
        if (damaged) {
            std::filesystem::create_directories(file.parent_path());
            // The text begins with the two letters that open a bitmap file, so the load must fail
            // on what follows them.
            std::ofstream(file) << "BM not a picture";
        }
        TFWandleUm dialog(nullptr);
        EXPECT_TRUE(dialog.VeskFormFill1()->FillObject()->IsEmptyFill());
        const QImage shot = Shot(dialog, true);
        // ColorToRGB resolves a system colour, if the form has one, to the plain value that At
        // returns.
        EXPECT_EQ(At(shot, 2, 2), vcl::ColorToRGB(dialog.Color()));
    }
}
