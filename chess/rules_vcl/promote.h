// TFWandleUm: the modal dialog that asks the player which piece a pawn becomes. It shows
// the queen, rook, bishop and knight of the promoting side; while it is open the 3D scene
// keeps rendering. A form fill tiles the picture "Data/Resources/WandleUm.bmp" of the
// program folder behind the buttons; without it the form shows its plain colour.
#pragma once

#include "rules/neighbours.h"

#include "widgets/controls/vesk_form_fill.h"

#include "vcl/ext_ctrls.h"
#include "vcl/forms.h"
#include "vcl/timers.h"

#include <array>

namespace rules {

class TFWandleUm : public vcl::TForm, public IPromotionChooser {
public:
    explicit TFWandleUm(vcl::TComponent* AOwner);
    ~TFWandleUm() override;

    // Shows White's or Black's row modally; the chosen signed piece code, 0 when the dialog
    // was closed without a choice.
    int32_t WandleUm(bool White);
    // For the move entry: Side 1 White, -1 Black.
    int32_t WandleUm(int32_t Side) override { return WandleUm(Side == rules::White); }

    // Buttons 1..4 show White's queen, rook, bishop, knight; 5..8 Black's, on the same places.
    vcl::TSpeedButton* SpeedButton(int32_t Number) { return buttons_.at(static_cast<size_t>(Number - 1)); }
    vcl::TTimer* Timer1() { return timer_; }
    widgets::TVeskFormFill* VeskFormFill1() { return formFill_; }

    // The click handler of all eight buttons: the digit of the button's name picks the piece.
    void SpeedButton1Click(vcl::TObject* Sender);

private:
    void FormShow(vcl::TObject* Sender);
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    void Timer1Timer(vcl::TObject* Sender);
    void LoadGlyphs();
    void LoadBackground();

    std::array<vcl::TSpeedButton*, 8> buttons_{};
    vcl::TTimer* timer_ = nullptr;
    widgets::TVeskFormFill* formFill_ = nullptr;
};

} // namespace rules
