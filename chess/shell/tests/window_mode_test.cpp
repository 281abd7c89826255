// The window mode in the 3D scene: the border change makes the window and the 3D view's panel
// anew; the device's reset takes the new panel's window, or, where it cannot show there, the
// other mode stays and the player is told.
#include "shell_testing/shell_3d_fixture.h"

#include "engine/engine.h"
#include "engine/engine_log.h"
#include "os/files.h"

#include "d3d/null_device.h"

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
};

TEST_F(WindowModeTest, OnAndOffTheDeviceShowsInTheViewsNewWindow) {
    for (const bool windowed : {true, false}) {
        const vcl::HWND before = form->pOut->Handle();
        Switch(windowed);
        EXPECT_NE(form->pOut->Handle(), before) << "the border change made the view's window anew";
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

} // namespace
} // namespace shell::testing
