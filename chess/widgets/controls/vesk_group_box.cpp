/*
 * Draws a group box whose caption can sit on any of the four sides, turned on the left and right
 * ones, and keeps the child controls clear of it. UpdateCaptionExtent measures the caption band
 * from the font, the 3D effect and the side; AdjustClientRect takes that band from the children's
 * area, and Paint uses the same number to place frame and text. Whatever alters the measure must
 * therefore update the extent and then realign the children. The caption font follows the box's
 * font until it is changed directly, with followingParentFont_ telling the two kinds of change
 * apart.
 */
#include "vesk_group_box.h"

#include "widgets/foundation/stream_properties.h"
#include "widgets/foundation/vesk_3d_text.h"
#include "widgets/foundation/vesk_font_utils.h"

#include "vcl/filer.h"
#include "vcl/forms.h"
#include "vcl/gdi.h"

namespace widgets {

namespace {

enum TSide { sdTop, sdLeft, sdBottom, sdRight };

// Alignments come in threes per side: 0 to 2 top, 3 to 5 left, 6 to 8 bottom, 9 to 11 right. Value
// 7 gives 7 / 3 = 2, sdBottom. Reordering either enum breaks this.
TSide SideOf(TVeskGroupCaptionAlign Align) {
    return static_cast<TSide>(Align / 3);
}

// The caption without blanks and control characters at either end.
bool IsBlankCaption(const std::string& Caption) {
    // An empty caption counts as blank. The cast matters where char is signed: bytes from 128 up
    // would otherwise be negative and pass for blanks.
    for (char c : Caption)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

// The caption as a turned caption shows it: turned text has no underlined key, so "&&" is
// one "&" and a single "&" goes.
std::string WithoutAccelMarks(const std::string& Caption) {
    std::string result;
    // "Save && &Exit" becomes "Save & Exit": each mark is skipped and the character after it
    // copied unseen, so the second "&" of a pair survives. A lone "&" at the very end has nothing
    // after it and is kept.
    for (size_t i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == '&' && i + 1 < Caption.size())
            ++i;
        result += Caption[i];
    }
    return result;
}

} // namespace

TVeskAlignment GroupCaptionAlignment(TVeskGroupCaptionAlign Align) {
    // Indexed by the alignment, so the order must match the enum. The left side runs from bottom
    // to top and the right side from top to bottom, following the direction of the turned text.
    static const TVeskAlignment alignments[] = {
        agTopLeft,    agTopCenter,    agTopRight,    agBottomLeft, agCenterLeft,  agTopLeft,
        agBottomLeft, agBottomCenter, agBottomRight, agTopRight,   agCenterRight, agBottomRight,
    };
    return alignments[Align];
}

TVeskGroupLayout GroupBoxLayout(TVeskGroupCaptionAlign Align, int32_t Width, int32_t Height, int32_t Extent,
                                int32_t Offset) {
    const bool atStart =
        Align == gcaTopLeft || Align == gcaLeftBottom || Align == gcaBottomLeft || Align == gcaRightTop;
    const bool atEnd =
        Align == gcaTopRight || Align == gcaLeftTop || Align == gcaBottomRight || Align == gcaRightBottom;
    const int32_t s = atStart ? Offset : 0;
    const int32_t f = atEnd ? Offset : 0;
    // The frame line runs near the middle of the band. For gcaTopLeft in a box of 185 by 105 with
    // Extent 16 and Offset 8, h is 7: the band is (8,0)-(185,16) and the frame (0,7)-(185,105).
    // Centred captions ignore Offset, as both s and f stay 0.
    const int32_t h = Extent / 2 - 1;
    switch (SideOf(Align)) {
    case sdTop:
        return {{s, 0, Width - f, Extent}, {0, h, Width, Height}};
    case sdLeft:
        return {{0, f, Extent, Height - s}, {h, 0, Width, Height}};
    case sdBottom:
        return {{s, Height - Extent, Width - f, Height}, {0, 0, Width, Height - h}};
    default:
        return {{Width - Extent, s + 2, Width, Height - f}, {0, 0, Width - h, Height}};
    }
}

TVeskCustomGroupBox::TVeskCustomGroupBox(vcl::TComponent* AOwner)
    : TVeskCustomParentPanel(AOwner), captionFont_(std::make_unique<vcl::TFont>()),
      captionFont3D_(std::make_unique<TVesk3DCaption>()), rotated_(std::make_unique<TVeskFxCaption>()) {
    using F = vcl::TControlStyleFlag;
    ControlStyle = {F::csAcceptsControls, F::csCaptureMouse, F::csClickEvents,
                    F::csSetCaption,      F::csDoubleClicks, F::csReplicatable};
    SetParentColor(true);
    // Copied before the OnChange handlers are set; otherwise this copy would count as a direct
    // font change and clear captionParentFont_.
    captionFont_->Assign(Font());
    captionFont3D_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
    captionFont_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
    Bevel()->NativeBorder = false;
    Bevel()->SetMode(bmWindows);
    UpdateCaptionExtent();
    SetBounds(Left(), Top(), 185, 105);
}

TVeskCustomGroupBox::~TVeskCustomGroupBox() {
    Destroying();
    captionFont_->OnChange = nullptr;
    captionFont3D_->OnChange = nullptr;
}

void TVeskCustomGroupBox::SetShowAccelChar(bool Value) {
    if (StoreChanged(showAccelChar_, Value))
        ObjectChanged(nullptr);
}

void TVeskCustomGroupBox::SetAlignment(TVeskGroupCaptionAlign Value) {
    if (!StoreChanged(alignment_, Value))
        return;
    // Passing the 3D caption as sender takes the branch that measures again and sets the new
    // side's angle. Realign is still needed afterwards: from top to bottom the extent can stay
    // equal, and ObjectChanged then leaves the children where they were.
    ObjectChanged(captionFont3D_.get());
    Realign();
}

void TVeskCustomGroupBox::SetCaptionOffset(int32_t Value) {
    if (StoreChanged(captionOffset_, Value))
        ObjectChanged(nullptr);
}

void TVeskCustomGroupBox::SetCtlXPCaptionColor(bool Value) {
    if (StoreChanged(ctlXPCaptionColor_, Value))
        Invalidate();
}

void TVeskCustomGroupBox::SetCaptionParentFont(bool Value) {
    if (!StoreChanged(captionParentFont_, Value))
        return;
    // WParam 0 says that no font comes along, so WndProc falls back on the box's own font. When
    // the flag was just turned off, the caption font stays as it is.
    if (Parent() != nullptr)
        Perform(vcl::CM_PARENTFONTCHANGED, 0, 0);
}

void TVeskCustomGroupBox::UpdateCaptionExtent() {
    static const int32_t angles[] = {0, 90, 0, 270};
    rotated_->SetAngle(angles[SideOf(alignment_)]);
    // The canvas must carry the caption font before IsTrueTypeCanvas is asked about it.
    Canvas()->Font()->Assign(captionFont_.get());
    if (rotated_->Angle() != 0 && !IsTrueTypeCanvas(Canvas())) {
        // Turning needs an outline font; the name change is no choice of the user's.
        followingParentFont_ = true;
        captionFont_->SetName("Arial");
        followingParentFont_ = false;
    }
    captionExtent_ = CaptionFontHeight(rotated_.get(), captionFont_.get());
}

void TVeskCustomGroupBox::FollowFont(vcl::TFont* Source) {
    // The flag makes CaptionFontChanged ignore this assignment, which would otherwise end the
    // following. It is lowered before UpdateCaptionExtent, which raises and lowers the same flag
    // itself.
    followingParentFont_ = true;
    captionFont_->Assign(Source);
    followingParentFont_ = false;
    UpdateCaptionExtent();
    if (!IsLoading())
        Realign();
    Invalidate();
}

void TVeskCustomGroupBox::CaptionFontChanged() {
    if (followingParentFont_)
        return;
    captionParentFont_ = false;
    // The band is measured with this font: a larger one must not cover the children.
    const int32_t before = captionExtent_;
    UpdateCaptionExtent();
    if (captionExtent_ != before && !IsLoading())
        Realign();
}

void TVeskCustomGroupBox::ObjectChanged(vcl::TObject* Sender) {
    if (Sender == captionFont3D_.get()) {
        // The effect is copied first because the extent is measured on rotated_;
        // UpdateCaptionExtent then sets the side's angle again, whatever Assign brought along.
        rotated_->Assign(captionFont3D_.get());
        // A deeper effect widens the band; the children move out of it as for a font.
        const int32_t before = captionExtent_;
        UpdateCaptionExtent();
        if (!IsLoading()) {
            if (captionExtent_ != before)
                Realign();
            Invalidate();
        }
        return;
    }
    if (Sender == captionFont_.get())
        CaptionFontChanged();
    TVeskCustomParentPanel::ObjectChanged(Sender);
}

// The band is taken off for a blank caption too, so children do not jump when the text is cleared.
// With an extent of 16 on top, Rect.Top 0 becomes 16 before the base class makes its own
// deductions.
void TVeskCustomGroupBox::AdjustClientRect(vcl::TRect& Rect) {
    switch (SideOf(alignment_)) {
    case sdTop:
        Rect.Top += captionExtent_;
        break;
    case sdLeft:
        Rect.Left += captionExtent_;
        break;
    case sdBottom:
        Rect.Bottom -= captionExtent_;
        break;
    case sdRight:
        Rect.Right -= captionExtent_;
        break;
    }
    TVeskCustomParentPanel::AdjustClientRect(Rect);
}

void TVeskCustomGroupBox::CreateParams(vcl::TCreateParams& Params) {
    TVeskCustomParentPanel::CreateParams(Params);
    // In this mode DrawGroupFrame draws the border, and a window edge would add a second one
    // around it.
    if (Bevel()->Mode() == bmWindows) {
        Params.ExStyle &= ~vcl::WS_EX_CLIENTEDGE;
        Params.Style &= ~vcl::WS_BORDER;
    }
}

void TVeskCustomGroupBox::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case vcl::CM_DIALOGCHAR:
        // Result 1 marks the key as handled, so the search for its target ends here once the focus
        // has gone to the box's contents.
        if (showAccelChar_ && vcl::IsAccel(static_cast<uint16_t>(Message.WParam), GetText()) && CanFocus()) {
            SelectFirst();
            Message.Result = 1;
            return;
        }
        break;
    case vcl::CM_PARENTFONTCHANGED:
        // The base class goes first so that Font() is already up to date when it serves as the
        // fallback.
        TVeskCustomParentPanel::WndProc(Message);
        if (captionParentFont_)
            FollowFont(Message.WParam != 0 ? reinterpret_cast<vcl::TFont*>(Message.LParam) : Font());
        return;
    default:
        break;
    }
    TVeskCustomParentPanel::WndProc(Message);
    switch (Message.Msg) {
    case vcl::CM_FONTCHANGED:
        // The caption font follows the box's own font too while it follows its parent's.
        if (captionParentFont_)
            FollowFont(Font());
        break;
    case vcl::CM_ENABLEDCHANGED:
        Repaint();
        break;
    case vcl::CM_TEXTCHANGED:
        Invalidate();
        Realign();
        break;
    default:
        break;
    }
}

void TVeskCustomGroupBox::DrawGroupFrame(const vcl::TRect& R) {
    Bevel()->NativeBorder = false;
    if (Bevel()->Mode() == bmWindows) {
        // No theme data on this system: the sunken frame.
        vcl::TRect r = R;
        DrawStandardBorder(Canvas(), r, lsFrameInset, 0);
    } else
        Bevel()->PaintBevel(Canvas(), R, true);
}

void TVeskCustomGroupBox::Paint() {
    if (IsLoading())
        return;
    EraseBackground();
    if (!HandleAllocated())
        return;
    // Without a caption there is no band to leave room for, so the frame takes the whole client
    // area.
    if (IsBlankCaption(GetText())) {
        DrawGroupFrame(ClientRect());
        return;
    }
    const TVeskAlignment alignment = GroupCaptionAlignment(alignment_);
    const TVeskGroupLayout layout =
        GroupBoxLayout(alignment_, Width(), Height(), captionExtent_, captionOffset_);
    DrawGroupFrame(layout.Frame);

    uint32_t format = AlignmentTextFlags(alignment) | vcl::DT_SINGLELINE | vcl::DT_EXPANDTABS;
    std::string caption = GetText();
    if (showAccelChar_ && rotated_->Angle() != 0)
        caption = WithoutAccelMarks(caption);
    if (!showAccelChar_ || rotated_->Angle() != 0)
        format |= vcl::DT_NOPREFIX;
    vcl::TRect text;
    AlignTextRect(alignment, caption, rotated_.get(), layout.Band, captionFont_.get(), false,
                  (format & vcl::DT_NOPREFIX) == 0, format, text);

    // The caption's background cuts the frame line behind it.
    vcl::TRect gap = text;
    // The gap grows by 2 pixels on the side where the text begins: left for level text, bottom for
    // text reading upwards, top for text reading downwards. It has to be filled after the frame
    // and before the text.
    switch (SideOf(alignment_)) {
    case sdTop:
    case sdBottom:
        gap.Left -= 2;
        break;
    case sdLeft:
        gap.Bottom += 2;
        break;
    case sdRight:
        gap.Top -= 2;
        break;
    }
    vcl::TCanvas* canvas = Canvas();
    if (!(HasBackground() && DrawBackground(canvas, gap, {0, 0}))) {
        canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
        canvas->Brush()->SetColor(Color());
        canvas->FillRect(gap);
    }
    canvas->Brush()->SetColor(Color());
    canvas->Font()->Assign(captionFont_.get());
    Draw3DText(canvas, caption, rotated_.get(), text, format, Enabled() ? dtfEnabled : 0x01, nullptr);
    // UpdateCaptionExtent and this method both borrow the canvas font; here the box's own font is
    // put back for later drawing.
    canvas->Font()->Assign(Font());
}

void TVeskCustomGroupBox::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomParentPanel::DefineProperties(Filer);
    DefineAboutProperty(Filer, About);
    DefineInteger(Filer, "Alignment", static_cast<int32_t>(alignment_), static_cast<int32_t>(gcaTopLeft),
                  [this](int32_t v) { SetAlignment(ReadRange(v, gcaRightBottom)); });
    Filer.DefineObject("Bevel", Bevel());
    Filer.DefineObject("CaptionFont", captionFont_.get());
    Filer.DefineObject("CaptionFont3D", captionFont3D_.get());
    DefineInteger(Filer, "CaptionOffset", captionOffset_, 8, [this](int32_t v) { SetCaptionOffset(v); });
    // After CaptionFont, whose reading clears it.
    DefineBoolean(Filer, "CaptionParentFont", captionParentFont_, true,
                  [this](bool v) { SetCaptionParentFont(v); });
    DefineBoolean(Filer, "CtlXPCaptionColor", ctlXPCaptionColor_, true,
                  [this](bool v) { SetCtlXPCaptionColor(v); });
    DefineBoolean(Filer, "ShowAccelChar", showAccelChar_, true, [this](bool v) { SetShowAccelChar(v); });
    DefineBoolean(Filer, "Transparent", Transparent(), false, [this](bool v) { SetTransparent(v); });
}

} // namespace widgets
