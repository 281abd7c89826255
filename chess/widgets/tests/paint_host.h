// A shown form with a plain white windowed host for the windowless controls under test,
// on the library's fake clock; Shot paints the host and reads its pixels.
#pragma once

#include "library_fixture.h"

#include "vcl/forms.h"
#include "vcl/win_control.h"
#include "vcl_testing/message_wait.h"

#include <QImage>

namespace widgets::testing {

class WhiteHost : public vcl::TCustomControl {
public:
    using vcl::TCustomControl::TCustomControl;

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(vcl::clWhite);
        Canvas()->FillRect(ClientRect());
    }
};

class PaintHostTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        form.SetBounds(0, 0, 320, 240);
        host = new WhiteHost(&form);
        host->SetParent(&form);
        host->SetBounds(0, 0, 320, 240);
        form.Show();
        vcl::testing::ProcessMessages();
    }
    template <class T> T* Place(vcl::TRect Bounds) {
        auto* control = new T(&form);
        control->SetParent(host);
        control->SetBoundsRect(Bounds);
        return control;
    }
    QImage Shot() { return host->Grab(); }
    static vcl::TColor PixelAt(const QImage& Image, int X, int Y) {
        const QRgb c = Image.pixel(X, Y);
        return static_cast<vcl::TColor>(vcl::RGB(qRed(c), qGreen(c), qBlue(c)));
    }
    // Pixels of Ink inside R.
    static int Ink(const QImage& Image, vcl::TRect R, vcl::TColor Ink) {
        int n = 0;
        for (int y = R.Top; y < R.Bottom; ++y)
            for (int x = R.Left; x < R.Right; ++x)
                n += PixelAt(Image, x, y) == Ink;
        return n;
    }
    // Pixels inside R that are not white.
    static int NonWhite(const QImage& Image, vcl::TRect R) {
        return (R.Width() * R.Height()) - Ink(Image, R, vcl::clWhite);
    }

    vcl::TForm form{nullptr};
    WhiteHost* host = nullptr;
};

} // namespace widgets::testing
