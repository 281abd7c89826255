/*
 * Asks for the promotion piece with eight buttons, of which only the four of the moving side are
 * visible. WandleUm clears the file-wide Result, runs the dialog modally and returns what the
 * click handler stored there before closing. A timer that runs only between show and close keeps
 * the 3D view rendering meanwhile. Missing pictures are logged and leave the dialog usable.
 */
#include "promote.h"

#include "piece_strips.h"

#include "os/log.h"
#include "os/paths.h"

#include <string>

namespace rules {

namespace {

// The piece of each button, by the digit of its name.
constexpr std::array<int32_t, 8> ButtonPieces = {Queen,  Rook,  Bishop,  Knight,
                                                 -Queen, -Rook, -Bishop, -Knight};
// Steps of 55 pixels leave 11 between the 44-pixel buttons; the last one ends at 219 of the form's
// 231.
constexpr int32_t ButtonLefts[4] = {10, 65, 120, 175};
// The set whose pictures fit the 44-pixel buttons.
constexpr TFigurenset GlyphSet = TFigurenset::WinboardF40;
constexpr const char* BackgroundFile = "Data/Resources/WandleUm.bmp";

// The promotion result lives with the dialog's unit, as the move entry reads it after closing.
int32_t Result = 0;

} // namespace

TFWandleUm::TFWandleUm(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetName("FWandleUm");
    SetCaption("Umwandlung");
    SetBorderStyle(vcl::TFormBorderStyle::bsDialog);
    Position = vcl::TPosition::poScreenCenter;
    SetClientWidth(231);
    SetClientHeight(68);
    for (int32_t i = 0; i < 8; ++i) {
        auto* button = new vcl::TSpeedButton(this);
        // The name is more than a label: SpeedButton1Click reads the piece from its last digit.
        button->SetName("SpeedButton" + std::to_string(i + 1));
        button->SetParent(this);
        button->SetBounds(ButtonLefts[i % 4], 10, 44, 44);
        button->OnClick = [this](vcl::TObject* sender) { SpeedButton1Click(sender); };
        buttons_[static_cast<size_t>(i)] = button;
    }
    formFill_ = new widgets::TVeskFormFill(this);
    formFill_->SetName("VeskFormFill1");
    timer_ = new vcl::TTimer(this);
    timer_->SetName("Timer1");
    // Stays off until FormShow, so a dialog that was created but not shown does not drive the
    // rendering.
    timer_->SetEnabled(false);
    timer_->SetInterval(100);
    timer_->SetOnTimer([this](vcl::TObject* sender) { Timer1Timer(sender); });
    OnShow = [this](vcl::TObject* sender) { FormShow(sender); };
    OnClose = [this](vcl::TObject* sender, vcl::TCloseAction& action) { FormClose(sender, action); };
    // Both loaders need the buttons and the form fill made above, so they run last.
    LoadGlyphs();
    LoadBackground();
}

TFWandleUm::~TFWandleUm() = default;

void TFWandleUm::LoadGlyphs() {
    const std::unique_ptr<vcl::TBitmap> strip = LoadBuiltInStrip(GlyphSet);
    if (strip == nullptr)
        return; // the buttons stay without pictures; the loader has said why
    const int32_t cell = strip->Height();
    for (int32_t i = 0; i < 8; ++i) {
        const int32_t piece = ButtonPieces[static_cast<size_t>(i)];
        // White's pictures come first, Black's six cells later: code 1 takes picture 0 and code -1
        // picture 6, code 6 takes picture 5 and code -6 picture 11.
        const int32_t picture = piece > 0 ? piece - 1 : 5 - piece;
        vcl::TBitmap* glyph = buttons_[static_cast<size_t>(i)]->Glyph();
        glyph->SetSize(cell, cell);
        glyph->Canvas()->CopyRect({0, 0, cell, cell}, strip->Canvas(),
                                  {picture * cell, 0, picture * cell + cell, cell});
        glyph->SetTransparentColor(StripKeyColour);
    }
}

void TFWandleUm::LoadBackground() {
    const std::optional<std::string> path = os::FindPath(BackgroundFile);
    if (!path) {
        os::Log(std::string("promotion dialog: ") + BackgroundFile + " not found");
        return;
    }
    try {
        vcl::TBitmap picture;
        picture.LoadFromFile(*path);
        widgets::TVeskFillObject* fill = formFill_->FillObject();
        fill->SetBitmap(&picture);
        fill->SetTileMode(widgets::tmTile);
        fill->SetStyle(widgets::sfBitmap);
    } catch (const vcl::Exception& e) {
        os::Log(std::string("promotion dialog: ") + BackgroundFile + ": " + e.Message());
    }
}

int32_t TFWandleUm::WandleUm(bool White) {
    // Without this reset, closing the dialog without a click would return the choice of the
    // promotion before.
    Result = 0;
    // Both rows lie on the same places, so exactly one may be visible: indices 0 to 3 for White, 4
    // to 7 for Black.
    for (int32_t i = 0; i < 8; ++i)
        buttons_[static_cast<size_t>(i)]->SetVisible((i < 4) == White);
    ShowModal();
    return Result;
}

void TFWandleUm::SpeedButton1Click(vcl::TObject* Sender) {
    auto* button = dynamic_cast<vcl::TSpeedButton*>(Sender);
    if (button == nullptr)
        return;
    const std::string& name = button->Name();
    // "SpeedButton" + digit: the twelfth character.
    if (name.size() > 11 && name[11] >= '1' && name[11] <= '8')
        Result = ButtonPieces[static_cast<size_t>(name[11] - '1')];
    Close();
}

void TFWandleUm::FormShow(vcl::TObject*) {
    timer_->SetEnabled(true);
}

void TFWandleUm::FormClose(vcl::TObject*, vcl::TCloseAction&) {
    timer_->SetEnabled(false);
}

void TFWandleUm::Timer1Timer(vcl::TObject*) {
    // GameView is used without a test, so it must be set before the dialog is shown.
    Neighbours().GameView->WaitRendering(5);
}

} // namespace rules
