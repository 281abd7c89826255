// The window mode in the 3D scene: the border changes on the window the program has; the
// device's reset shows in the 3D view's window, or, where it cannot show there, the other mode
// stays and the player is told. A click made while the mode changes acts after the change, and
// the options panel open meanwhile takes its place in the window's new size.
#include "shell_testing/shell_3d_fixture.h"

#include "engine/engine.h"
#include "engine/engine_log.h"
#include "os/files.h"
#include "rules_vcl_testing/message_pump.h"

#include "d3d/null_device.h"
#include "vcl/held_input.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace shell::testing {
namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

class WindowModeTest : public Shell3DTest {
protected:
    d3d::TNullDevice& Device() { return *static_cast<d3d::TNullDevice*>(engine::Engine->Device); }
    void Switch(bool Windowed) {
        form->btWindowed->SetPressed(Windowed);
        form->ApplyWindowMode();
    }
    // A click on the windowless Control at its middle, as the window system delivers it to
    // its parent's window.
    static void DeliverClick(vcl::TControl& Control) {
        vcl::TWinControl* parent = Control.Parent();
        const vcl::TPoint inset = parent->ClientOffset();
        const QPointF at(Control.Left() + Control.Width() / 2 + inset.X,
                         Control.Top() + Control.Height() / 2 + inset.Y);
        QWidget* window = parent->Widget();
        for (const auto& [type, buttons] :
             {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
              std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons()}}) {
            QMouseEvent click(type, at, window->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
            qApp->notify(window, &click);
        }
    }
};

TEST_F(WindowModeTest, OnAndOffTheDeviceShowsInTheViewsWindow) {
    for (const bool windowed : {true, false}) {
        const vcl::HWND before = form->pOut->Handle();
        Switch(windowed);
        EXPECT_EQ(form->pOut->Handle(), before) << "the border changed on the view's window";
        EXPECT_EQ(engine::Engine->RenderWindow, form->pOut->Handle()) << "windowed " << windowed;
        EXPECT_TRUE(engine::Engine->ResourcesReady) << "windowed " << windowed;
        EXPECT_EQ(form->btWindowed->Pressed(), windowed);
        EXPECT_EQ(form->BorderStyle(),
                  windowed ? vcl::TFormBorderStyle::bsSizeable : vcl::TFormBorderStyle::bsNone);
    }
    EXPECT_TRUE(TakeQuestions().empty());
}

TEST_F(WindowModeTest, AModeTheDeviceCannotShowInKeepsTheOtherAndSaysSo) {
    Device().RefusedDeviceWindows = 1;
    Switch(true);
    EXPECT_FALSE(form->btWindowed->Pressed());
    EXPECT_EQ(form->BorderStyle(), vcl::TFormBorderStyle::bsNone);
    EXPECT_TRUE(engine::Engine->ResourcesReady) << "full screen shows the scene again";
    EXPECT_THAT(TakeQuestions(), Contains(HasSubstr("The window mode is not available")));
    EXPECT_THAT(os::ReadWholeFile(engine::DefaultLogPath()).value_or(""),
                HasSubstr("The window mode is not available"));
}

// Two quick clicks on "Windowed": the second, before the first's change runs or while the
// device resets into the window, waits for that change and then undoes it; the mode stays as
// it was.
class QuickClicksTest : public WindowModeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(QuickClicksTest, TheSecondClickActsAfterTheFirstsChange) {
    const bool whileResetting = GetParam();
    ShowActive();
    form->SyncOptionsPanel();
    std::vector<bool> pressedInResets;
    Device().WhileShowingInWindow = [&] {
        pressedInResets.push_back(form->btWindowed->Pressed());
        if (whileResetting && pressedInResets.size() == 1) {
            DeliverClick(*form->btWindowed);
            EXPECT_TRUE(form->btWindowed->Pressed()) << "the second click acted inside the change";
        }
    };
    DeliverClick(*form->btWindowed);
    ASSERT_TRUE(form->btWindowed->Pressed());
    if (!whileResetting) {
        DeliverClick(*form->btWindowed);
        EXPECT_TRUE(form->btWindowed->Pressed()) << "the second click acted before the first's change";
    }
    EXPECT_TRUE(rules::testing::PumpUntil([&] {
        return pressedInResets.size() >= 2 && !vcl::InputWaiting();
    })) << "the second click's change never came";
    EXPECT_EQ(pressedInResets, (std::vector<bool>{true, false}));
    EXPECT_FALSE(form->btWindowed->Pressed());
    EXPECT_EQ(form->BorderStyle(), vcl::TFormBorderStyle::bsNone);
    EXPECT_TRUE(engine::Engine->ResourcesReady);
}

INSTANTIATE_TEST_SUITE_P(SecondClick, QuickClicksTest, ::testing::Bool(), [](const auto& info) {
    return info.param ? "WhileTheDeviceResets" : "BeforeTheChangeRuns";
});

// The options panel open in a small window keeps to the middle of the view when the window
// goes full screen.
TEST_F(WindowModeTest, TheOpenOptionsPanelTakesItsPlaceInTheNewMode) {
    ShowActive();
    Switch(true);
    form->SetBounds(0, 0, vcl::Screen->Width() * 3 / 4, vcl::Screen->Height() * 3 / 4);
    form->SyncOptionsPanel();
    const vcl::TPoint small = {form->pOptionen->Left(), form->pOptionen->Top()};
    Switch(false);
    const vcl::TPoint place = form->OptionsPanelPlace();
    ASSERT_NE(place.X, small.X) << "the test needs another place full screen";
    EXPECT_EQ(form->pOptionen->Left(), place.X);
    EXPECT_EQ(form->pOptionen->Top(), place.Y);
}

} // namespace
} // namespace shell::testing
