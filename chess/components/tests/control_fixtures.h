// A shown form for the tests of the library's controls, and pixel reading.
#pragma once

#include "vcl/application.h"
#include "vcl/forms.h"
#include "vcl_testing/message_wait.h"

#include <QImage>

#include <gtest/gtest.h>

namespace components::testing_helpers {

class FormFixture : public testing::Test {
protected:
    void SetUp() override {
        vcl::testing::ProcessMessages();
        form.SetBounds(0, 0, 320, 240);
        form.SetColor(vcl::clWhite);
        form.Show();
    }
    template <class T> T* Place(vcl::TRect Bounds) {
        // The form becomes the owner as well as the parent, so a test does not delete the control
        // it gets.
        auto* control = new T(&form);
        control->SetParent(&form);
        control->SetBoundsRect(Bounds);
        return control;
    }
    vcl::TForm form{nullptr};
};

// Repacks the channels and drops alpha, so that the result compares directly with constants such
// as clRed.
inline vcl::TColor PixelAt(const QImage& image, int x, int y) {
    const QRgb c = image.pixel(x, y);
    return static_cast<vcl::TColor>(vcl::RGB(qRed(c), qGreen(c), qBlue(c)));
}

// System colours such as clBtnFace are indexes and not channel values; they must be resolved
// before they can equal a pixel.
inline vcl::TColor Rgb(vcl::TColor Color) {
    return static_cast<vcl::TColor>(vcl::ColorToRGB(Color));
}

} // namespace components::testing_helpers
