#include "vesk_label.h"

#include "widgets/foundation/vesk_3d_text.h"
#include "widgets/foundation/vesk_font_utils.h"

namespace widgets {

namespace {
constexpr uint32_t kSingleLine = 0x0020;
constexpr uint16_t kClipToRect = 8;
} // namespace

TVeskCustomLabel::TVeskCustomLabel(vcl::TComponent* AOwner)
    : TVeskBaseLabel(AOwner), bevel_(std::make_unique<TVeskBevel>()),
      fontFX_(std::make_unique<TVeskFxCaption>()) {
    bevel_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
    fontFX_->OnChange = [this](vcl::TObject* Sender) { FontChanged(Sender); };
}

TVeskCustomLabel::~TVeskCustomLabel() {
    bevel_->OnChange = nullptr;
    fontFX_->OnChange = nullptr;
}

bool TVeskCustomLabel::IsContentEmpty() {
    return TVeskBaseLabel::IsContentEmpty() && bevel_->Extent() == 0;
}

void TVeskCustomLabel::FontChanged(vcl::TObject* Sender) {
    if (fontFX_->Angle() != 0 && !IsTrueTypeFont(Font())) {
        if (Sender == Font()) {
            fontFX_->OnChange = nullptr;
            fontFX_->SetAngle(0);
            fontFX_->OnChange = [this](vcl::TObject* S) { FontChanged(S); };
        } else {
            // The font change this causes comes back here.
            Font()->SetName("Arial");
            return;
        }
    }
    TVeskBaseLabel::FontChanged(Sender);
}

void TVeskCustomLabel::WndProc(vcl::TMessage& Message) {
    TVeskBaseLabel::WndProc(Message);
    if (Message.Msg == vcl::CM_FONTCHANGED)
        FontChanged(Font());
}

void TVeskCustomLabel::DoAutoSize() {
    if (Align() != vcl::TAlign::alNone || !AutoSize() || IsLoading())
        return;
    vcl::TRect r = ClientRect();
    CalcTextRect(GetCaptionText(), fontFX_.get(), r, Font(), MultiLine(), ShowAccelChar(), GetBevelWidth(),
                 LabelOptionFlags(Options()));
    SetBounds(Left(), Top(), r.Width(), r.Height());
}

uint32_t TVeskCustomLabel::CaptionFormat(const std::string& Text, vcl::TRect& Area) {
    uint32_t flags = 0;
    if (!AutoSize()) {
        const bool rotated = fontFX_->Angle() != 0;
        if (rotated || !MultiLine())
            flags |= kSingleLine;
        const bool placed = rotated ? Alignment() != agTopLeft : MultiLine() && Alignment() > agTopRight;
        if (placed) {
            vcl::TRect result;
            AlignTextRect(Alignment(), Text, fontFX_.get(), Area, Font(), MultiLine(), ShowAccelChar(),
                          LabelOptionFlags(Options()), result);
            Area = result;
        }
    }
    return flags | LabelTextFlags(Alignment(), Options(), ShowAccelChar());
}

void TVeskCustomLabel::Paint() {
    if (painting_ || IsLoading())
        return;
    if (IsContentEmpty()) {
        TVeskBaseLabel::Paint();
        return;
    }
    const std::string text = GetCaptionText();
    painting_ = true;
    vcl::TCanvas* canvas = Canvas();
    if (!Transparent())
        FillBackground();
    vcl::TRect r = ClientRect();
    uint16_t drawFlags = Enabled() ? dtfEnabled : 0;
    if (bevel_->Extent() != 0) {
        r = bevel_->PaintBevel(canvas, r, bevel_->BorderColor() == Color() || Transparent());
        drawFlags |= kClipToRect;
    }
    const vcl::TRect clip = r;
    const uint32_t format = CaptionFormat(text, r);
    vcl::TColor color;
    if (PhaseTextColor(color)) {
        canvas->Brush()->SetColor(Color());
        canvas->SetFont(Font());
        canvas->Font()->SetColor(color);
        Draw3DText(canvas, text, fontFX_.get(), r, format, drawFlags, &clip);
    }
    painting_ = false;
}

} // namespace widgets
