// The window caret and its paint, a parentless list box shown as a top-most tool window
// without activation, and the OEM code page round trip.
#include "vcl/caret.h"
#include "vcl/forms.h"
#include "vcl/list_ctrls.h"
#include "vcl/oem_code_page.h"
#include "vcl/window_functions.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace vcl;

namespace {

// Paints a plain white ground, on which an inverted caret shows as black.
class Plain : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(clWhite);
        Canvas()->FillRect(ClientRect());
    }
};

TEST(WindowCaret, LivesPerWindowAndPaintsInverted) {
    TForm form(nullptr);
    auto* a = new Plain(&form);
    a->SetParent(&form);
    a->SetBounds(0, 0, 40, 20);
    auto* b = new Plain(&form);
    b->SetParent(&form);
    // A caret needs a window, so handle 0 is refused.
    EXPECT_FALSE(CreateCaret(0, nullptr, 1, 1));
    ASSERT_TRUE(CreateCaret(a->Handle(), nullptr, 2, 10));
    TCaretInfo info;
    // The caret belongs to the window that created it, so b has none. A new caret also starts
    // hidden until ShowCaret is called.
    EXPECT_FALSE(GetCaretInfo(b->Handle(), info));
    ASSERT_TRUE(GetCaretInfo(a->Handle(), info));
    EXPECT_FALSE(info.Shown);
    // The caret is 2 wide and covers columns 5 and 6, which makes pixel 7 the first one beside it.
    // The mask 0xFFFFFF drops the alpha byte.
    EXPECT_TRUE(SetCaretPos(a->Handle(), 5, 3));
    EXPECT_TRUE(ShowCaret(a->Handle()));
    QImage shot = a->Grab();
    EXPECT_EQ(shot.pixel(5, 3) & 0xFFFFFF, 0u);
    EXPECT_EQ(shot.pixel(7, 3) & 0xFFFFFF, 0xFFFFFFu);
    HideCaret(a->Handle());
    shot = a->Grab();
    EXPECT_EQ(shot.pixel(5, 3) & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_TRUE(DestroyCaret(a->Handle()));
    EXPECT_FALSE(ShowCaret(a->Handle()));
}

TEST(WindowCaret, BlinkTimeIsAProcessSetting) {
    // The blink time holds for the whole process, so the old value is kept and put back at the
    // end. A time of zero is refused.
    const uint32_t before = GetCaretBlinkTime();
    EXPECT_FALSE(SetCaretBlinkTime(0));
    EXPECT_TRUE(SetCaretBlinkTime(250));
    EXPECT_EQ(GetCaretBlinkTime(), 250u);
    SetCaretBlinkTime(before);
}

class PopupList : public TListBox {
public:
    using TListBox::TListBox;

protected:
    // The base class fills in the list box styles first, and the window bits are then added to
    // them with an OR, so none are lost.
    void CreateParams(TCreateParams& Params) override {
        TListBox::CreateParams(Params);
        Params.Style |= WS_POPUP | WS_BORDER;
        Params.ExStyle |= WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    }
};

TEST(ParentlessWindow, ShowsAsTopMostToolWindowWithoutActivation) {
    TForm form(nullptr);
    form.Show();
    PopupList list(nullptr);
    list.Items()->Add("one");
    list.SetBounds(120, 80, 90, 40);
    // Asking for the handle creates the window without a parent. In this test ShowWindow returns
    // true for showing and for hiding, and false for handle 0.
    ASSERT_TRUE(ShowWindow(list.Handle(), SW_SHOWNOACTIVATE));
    const QWidget* widget = list.Widget();
    EXPECT_TRUE(widget->isWindow());
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::Tool));
    EXPECT_TRUE(widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(widget->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_TRUE(IsWindowVisible(list.Handle()));
    TRect r;
    GetWindowRect(list.Handle(), r);
    EXPECT_EQ(r, Bounds(120, 80, 90, 40));
    EXPECT_TRUE(ShowWindow(list.Handle(), SW_HIDE));
    EXPECT_FALSE(IsWindowVisible(list.Handle()));
    EXPECT_FALSE(ShowWindow(0, SW_SHOWNOACTIVATE));
}

TEST(OemCodePage, RoundTrip) {
    // Each case holds the text, its bytes in the OEM code page and the text after the way back.
    // The euro sign has no OEM byte, becomes a question mark and stays one. The literal for
    // "Grüße" is split because a following e would be read as another hex digit of the escape.
    const struct {
        const char* text;
        const char* oem;
        const char* back;
    } cases[] = {
        {"abc", "abc", "abc"},
        {"Grüße",
         "Gr\x81\xE1"
         "e",
         "Grüße"},
        {"Ä½°", "\x8E\xAB\xF8", "Ä½°"},
        {"€", "?", "?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CharToOem(c.text), c.oem) << c.text;
        EXPECT_EQ(OemToChar(CharToOem(c.text)), c.back) << c.text;
    }
}

} // namespace
