// Edits on a shown form, with scripted keys, typing and mouse for the edit tests.
#pragma once

#include "library_fixture.h"

#include "widgets/edits/vesk_base_edit.h"
#include "widgets/foundation/vesk_application.h"

#include "vcl/forms.h"
#include "vcl/messages.h"
#include "vcl_testing/message_wait.h"

#include <string>

namespace widgets::testing {

// Opens the protected input of an edit class for the tests.
template <class Edit> class Scripted : public Edit {
public:
    using Edit::CharFromPos;
    using Edit::Edit;
    // Key down with the shift state, as the framework delivers it.
    void Press(uint16_t Key, vcl::TShiftState Shift = {}) {
        this->KeyDown(Key, Shift);
        uint16_t up = Key;
        this->KeyUp(up, {});
    }
    void Type(const std::u16string& Text) {
        for (char16_t c : Text)
            this->Perform(vcl::WM_CHAR, c, 0);
    }
    void Down(int X, vcl::TShiftState Shift = {}) { this->MouseDown(vcl::TMouseButton::mbLeft, Shift, X, 5); }
    void Move(int X) { this->MouseMove(vcl::TShiftState{vcl::TShiftFlag::ssLeft}, X, 5); }
    void Up(int X) { this->MouseUp(vcl::TMouseButton::mbLeft, {}, X, 5); }
    void RightClick() { this->MouseUp(vcl::TMouseButton::mbRight, {}, 5, 5); }
};

class EditFormTest : public LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        form.SetBounds(0, 0, 320, 200);
        form.Show();
        vcl::testing::ProcessMessages();
        VeskApplication()->SetEditMode(emInsert);
    }
    template <class T> T* Place(vcl::TRect Bounds) {
        auto* control = new T(&form);
        control->SetParent(&form);
        control->SetBoundsRect(Bounds);
        return control;
    }
    static void SetShift(bool Down) {
        const uint8_t mode = VeskApplication()->EditMode();
        VeskApplication()->SetEditMode(Down ? mode | emShift : mode & ~emShift);
    }

    vcl::TForm form{nullptr};
};

} // namespace widgets::testing
