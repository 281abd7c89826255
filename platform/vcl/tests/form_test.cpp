#include "control_fixtures.h"

#include "vcl/application.h"

#include <gtest/gtest.h>

using namespace vcl;
using namespace vcl::testing_helpers;

namespace {

// Posts a message whose handler does Action once the modal loop runs.
class Later {
public:
    explicit Later(std::function<void()> action) : action_(std::move(action)) {
        handle_ = AllocateHWnd([this](TMessage&) { action_(); });
        PostMessage(handle_, WM_USER, 0, 0);
    }
    ~Later() { DeallocateHWnd(handle_); }

private:
    std::function<void()> action_;
    HWND handle_;
};

TEST(ModalForm, ReturnsTheModalResultSetWhileItRuns) {
    TForm dialog(nullptr);
    std::vector<std::string> events;
    dialog.OnShow = [&](TObject*) { events.push_back("show"); };
    dialog.OnHide = [&](TObject*) { events.push_back("hide"); };
    Later answer([&] { dialog.ModalResult = mrYes; });
    EXPECT_EQ(dialog.ShowModal(), mrYes);
    EXPECT_FALSE(dialog.Visible());
    EXPECT_EQ(events, (std::vector<std::string>{"show", "hide"}));
    EXPECT_THROW(([&] {
                     dialog.Show();
                     dialog.ShowModal();
                 }()),
                 EInvalidOperation);
}

TEST(ModalForm, CloseQueryCanKeepItOpenAndCloseCancels) {
    TForm dialog(nullptr);
    int asked = 0;
    dialog.OnCloseQuery = [&](TObject*, bool& canClose) { canClose = ++asked > 1; };
    Later first([&] { dialog.Close(); });
    Later second([&] { dialog.Close(); });
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
    EXPECT_EQ(asked, 2);
}

TEST(Form, CloseRunsTheCloseEventsAndFreeReleasesLater) {
    auto* form = new TForm(nullptr);
    bool destroyed = false;
    form->OnDestroy = [&](TObject*) { destroyed = true; };
    form->OnClose = [](TObject*, TCloseAction& action) { action = TCloseAction::caFree; };
    form->Show();
    EXPECT_EQ(Screen->FormCount() > 0, true);
    form->Close();
    EXPECT_FALSE(destroyed) << "freed only once the current message is done";
    Application->ProcessMessages();
    EXPECT_TRUE(destroyed);
}

TEST(Form, CanResizeMayRefuseOrChangeTheSize) {
    TForm form(nullptr);
    form.OnCanResize = [](TObject*, int& w, int&, bool& resize) {
        if (w > 500)
            resize = false;
        w = std::max(w, 100);
    };
    form.SetBounds(0, 0, 50, 50);
    EXPECT_EQ(form.Width(), 100);
    form.SetBounds(0, 0, 600, 50);
    EXPECT_EQ(form.Width(), 100);
}

TEST(Form, BorderStylesAndAlphaBlendReachTheWindow) {
    TForm form(nullptr);
    form.SetBorderStyle(TFormBorderStyle::bsToolWindow);
    form.SetFormStyle(TFormStyle::fsStayOnTop);
    form.SetAlphaBlend(true);
    form.SetAlphaBlendValue(128);
    form.Show();
    const Qt::WindowFlags flags = form.Widget()->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_NEAR(form.Widget()->windowOpacity(), 128 / 255.0, 0.01);
}

TEST(Screen, KnowsItsFormsAndTheDesktop) {
    const int before = Screen->FormCount();
    {
        TForm form(nullptr);
        EXPECT_EQ(Screen->FormCount(), before + 1);
        EXPECT_EQ(Screen->Forms(before), &form);
    }
    EXPECT_EQ(Screen->FormCount(), before);
    EXPECT_GT(Screen->Width(), 0);
    EXPECT_EQ(Screen->PixelsPerInch(), 96);
    QImage arrow(16, 16, QImage::Format_ARGB32);
    arrow.fill(Qt::black);
    Screen->SetCursors(101, arrow, 3, 4);
    EXPECT_EQ(Screen->Cursors(101).hotSpot(), QPoint(3, 4));
}

} // namespace
