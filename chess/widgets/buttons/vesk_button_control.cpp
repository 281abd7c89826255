#include "vesk_button_control.h"

#include "widgets/foundation/stream_properties.h"

#include "vcl/gdi.h"

namespace widgets {

using vcl::TComponentStateFlag;
using vcl::TControlStyleFlag;

// ---- action link -----------------------------------------------------------------------

TVeskButtonActionLink::TVeskButtonActionLink(vcl::TControl* AClient) : vcl::TControlActionLink(AClient) {
    TVeskButtonActionLink::AssignClient(AClient);
}

void TVeskButtonActionLink::AssignClient(vcl::TObject* AClient) {
    vcl::TControlActionLink::AssignClient(AClient);
    client_ = dynamic_cast<TVeskButtonControl*>(AClient);
}

bool TVeskButtonActionLink::IsCheckedLinked() const {
    return vcl::TControlActionLink::IsCheckedLinked() && client_ != nullptr &&
           client_->GetChecked() == CustomAction()->Checked();
}

void TVeskButtonActionLink::SetChecked(bool Value) {
    if (IsCheckedLinked())
        client_->SetCheckedFromAction(Value);
}

// ---- construction ----------------------------------------------------------------------

TVeskButtonControl::TVeskButtonControl(vcl::TComponent* AOwner)
    : TVeskCustomPanel(AOwner), alignment_(std::make_unique<TVeskGlyphTextLayout>()),
      font3D_(std::make_unique<TVesk3DCaption>()) {
    ControlStyle.Include(TControlStyleFlag::csSetCaption);
    ControlStyle.Include(TControlStyleFlag::csOpaque);
    ControlStyle.Exclude(TControlStyleFlag::csAcceptsControls);
    ControlStyle.Exclude(TControlStyleFlag::csDoubleClicks);
    SetParentColor(true);
    SetBounds(Left(), Top(), 105, 17);
    alignment_->SetSpacing(4);
    alignment_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
    font3D_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
}

TVeskButtonControl::~TVeskButtonControl() {
    alignment_->OnChange = nullptr;
    font3D_->OnChange = nullptr;
}

vcl::HRESULT TVeskButtonControl::QueryInterface(const vcl::TGUID& IID, void** Obj) {
    if (vcl::IsEqualGUID(IID, IID_IVeskEditState)) {
        *Obj = static_cast<IVeskEditState*>(this);
        return vcl::S_OK;
    }
    if (vcl::IsEqualGUID(IID, IID_IVeskPressedState)) {
        *Obj = static_cast<IVeskPressedState*>(this);
        return vcl::S_OK;
    }
    return TVeskCustomPanel::QueryInterface(IID, Obj);
}

// ---- properties ------------------------------------------------------------------------

void TVeskButtonControl::SetFlagByIndex(int Index, bool Value) {
    switch (Index) {
    case 0:
        autoSize_ = Value;
        DoAutoSize();
        break;
    case 1:
        glyphTransparent_ = Value;
        Invalidate();
        break;
    default:
        glyphFlat_ = Value;
        if (ImageList() == nullptr || IsImageMissing()) {
            ResetGlyphs();
            ObjectChanged(this);
        }
        break;
    }
}

void TVeskButtonControl::SetFocusColor(vcl::TColor Value) {
    focusColor_ = Value;
    if (Focused())
        ObjectChanged(this);
}

void TVeskButtonControl::SetFocusStyle(TVeskGlyphTextFocusStyle Value) {
    focusStyle_ = Value;
    if (Focused())
        ObjectChanged(this);
}

void TVeskButtonControl::SetUseFocusColor(bool Value) {
    useFocusColor_ = Value;
    if (Focused())
        ObjectChanged(this);
}

void TVeskButtonControl::SetGlyphTransparentColor(vcl::TColor Value) {
    glyphTransparentColor_ = Value;
    ObjectChanged(this);
}

void TVeskButtonControl::SetGlyphSize(uint8_t Value) {
    glyphSize_ = Value;
    if (ImageList() == nullptr || IsImageMissing()) {
        ResetGlyphs();
        ObjectChanged(this);
    }
}

void TVeskButtonControl::SetMultiLine(bool Value) {
    multiLine_ = Value;
    ObjectChanged(this);
}

void TVeskButtonControl::SetCheckedFromAction(bool Value) {
    clicksDisabled_ = true;
    try {
        SetChecked(Value);
    } catch (...) {
        clicksDisabled_ = false;
        throw;
    }
    clicksDisabled_ = false;
}

// ---- glyphs and layout -----------------------------------------------------------------

void TVeskButtonControl::NewStrip() {
    strip_ = std::make_unique<vcl::TBitmap>();
}

void TVeskButtonControl::ResetGlyphs() {
    NewStrip();
    CreateGlyphs();
}

vcl::TRect TVeskButtonControl::DrawGlyphText(vcl::TCanvas* Canvas, const vcl::TRect& Area,
                                             vcl::TCanvas* GlyphCanvas, const vcl::TRect& GlyphRect,
                                             bool Transparent, uint16_t Flags) {
    vcl::TRect focus = GlyphRect;
    TGlyphTextRects rects{};
    PaintGlyphText(Canvas, Caption(), font3D_.get(), Area, GlyphCanvas, focus, nullptr,
                   glyphTransparentColor_, alignment_.get(), multiLine_, true, Transparent, Flags, 0, rects);
    contentRect_ = rects[0];
    textRect_ = rects[1];
    glyphRect_ = rects[2];
    return focus;
}

void TVeskButtonControl::DrawFocus(vcl::TCanvas* Canvas, const vcl::TRect& Rect) {
    if (!useFocusColor_) {
        vcl::DrawFocusRect(Canvas, Rect);
        return;
    }
    Canvas->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    Canvas->Pen()->SetColor(focusColor_);
    Canvas->Pen()->SetWidth(1);
    Canvas->Pen()->SetStyle(vcl::TPenStyle::psDot);
    Canvas->Rectangle(Rect);
    Canvas->Pen()->SetStyle(vcl::TPenStyle::psSolid);
    Canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
}

void TVeskButtonControl::EraseGlyphRect(vcl::TCanvas* Canvas) {
    if (HasBackground() && DrawBackground(Canvas, glyphRect_, {0, 0}))
        return;
    Canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    Canvas->Brush()->SetColor(Color());
    Canvas->FillRect(glyphRect_);
}

void TVeskButtonControl::DoAutoSize() {
    if (!autoSize_ || IsLoading())
        return;
    auto onChange = std::move(alignment_->OnChange);
    alignment_->OnChange = nullptr;
    const TVeskAlignment kept = alignment_->Alignment();
    alignment_->SetAlignment(agTopLeft);
    // Measured off-screen: the control may have no window yet.
    vcl::TBitmap scratch(1, 1);
    measuring_ = true;
    vcl::TRect measured;
    try {
        measured = DrawContent(scratch.Canvas(), false);
    } catch (...) {
        measuring_ = false;
        alignment_->SetAlignment(kept);
        alignment_->OnChange = std::move(onChange);
        throw;
    }
    measuring_ = false;
    SetBounds(Left(), Top(), measured.Right, measured.Bottom);
    alignment_->SetAlignment(kept);
    alignment_->OnChange = std::move(onChange);
}

// ---- painting --------------------------------------------------------------------------

void TVeskButtonControl::ObjectChanged(vcl::TObject*) {
    if (IsLoading())
        return;
    DoAutoSize();
    Repaint();
}

void TVeskButtonControl::Loaded() {
    TVeskCustomPanel::Loaded();
    Canvas()->Font()->Assign(Font());
    DoAutoSize();
}

void TVeskButtonControl::Paint() {
    if (Showing() && HandleAllocated())
        DrawControl();
}

void TVeskButtonControl::DrawControl() {
    if (!useBitmap_) {
        EraseBackground();
        DrawContent(Canvas(), true);
        return;
    }
    vcl::TBitmap buffer(Width(), Height());
    const vcl::TRect all{0, 0, Width(), Height()};
    if (!(HasBackground() && DrawBackground(buffer.Canvas(), all, {0, 0}))) {
        buffer.Canvas()->Brush()->SetColor(Color());
        buffer.Canvas()->FillRect(all);
    }
    DrawContent(buffer.Canvas(), true);
    Canvas()->Draw(0, 0, &buffer);
}

void TVeskButtonControl::NotifyChanged() {
    if (Parent() != nullptr)
        Parent()->Perform(vcl::CM_CHANGED, 0, reinterpret_cast<vcl::LPARAM>(this));
}

// ---- focus, mouse and theme ------------------------------------------------------------

void TVeskButtonControl::DoExit() {
    TVeskCustomPanel::DoExit();
    Paint();
}

void TVeskButtonControl::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    TVeskCustomPanel::MouseDown(Button, Shift, X, Y);
    pressed_ = true;
    if (UseThemes())
        DrawGlyph(nullptr);
}

void TVeskButtonControl::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    TVeskCustomPanel::MouseUp(Button, Shift, X, Y);
    pressed_ = false;
    if (UseThemes())
        DrawGlyph(nullptr);
}

void TVeskButtonControl::MouseEnter() {
    TVeskCustomPanel::MouseEnter();
    if (Flat() && (!Focused() || UseThemes()))
        DrawGlyph(nullptr);
}

void TVeskButtonControl::MouseExit() {
    TVeskCustomPanel::MouseExit();
    if (Flat() && (!Focused() || UseThemes()))
        DrawGlyph(nullptr);
}

void TVeskButtonControl::ThemeChanged() {
    TVeskCustomPanel::ThemeChanged();
    FreeStrip();
    Invalidate();
}

std::unique_ptr<vcl::TControlActionLink> TVeskButtonControl::CreateActionLink() {
    return std::make_unique<TVeskButtonActionLink>(this);
}

void TVeskButtonControl::ActionChange(vcl::TObject* Sender, bool CheckDefaults) {
    TVeskCustomPanel::ActionChange(Sender, CheckDefaults);
    if (auto* action = dynamic_cast<vcl::TCustomAction*>(Sender);
        action != nullptr && (!CheckDefaults || !GetChecked()))
        SetChecked(action->Checked());
}

// ---- messages --------------------------------------------------------------------------

void TVeskButtonControl::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case vcl::WM_LBUTTONDOWN:
    case vcl::WM_LBUTTONDBLCLK:
        if (!IsDesigning() && !Focused()) {
            clicksDisabled_ = true;
            if (CanFocus())
                SetFocus();
            clicksDisabled_ = false;
            if (!Focused())
                return;
        }
        break;
    case vcl::CN_COMMAND:
        if (clicksDisabled_)
            return;
        break;
    case vcl::WM_SETFOCUS:
    case vcl::WM_KILLFOCUS:
        TVeskCustomPanel::WndProc(Message);
        Repaint();
        return;
    case vcl::CM_ENABLEDCHANGED:
    case vcl::CM_FONTCHANGED:
        TVeskCustomPanel::WndProc(Message);
        ObjectChanged(this);
        return;
    case vcl::CM_TEXTCHANGED:
        TVeskCustomPanel::WndProc(Message);
        TextChanged();
        // A new caption takes its measured size, as a new font does.
        DoAutoSize();
        Invalidate();
        return;
    case vcl::WM_SIZE:
        TVeskCustomPanel::WndProc(Message);
        Paint();
        return;
    default:
        break;
    }
    TVeskCustomPanel::WndProc(Message);
}

void TVeskButtonControl::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomPanel::DefineProperties(Filer);
    Filer.DefineObject("Alignment", alignment_.get());
    Filer.DefineObject("Font3D", font3D_.get());
    DefineBoolean(Filer, "AutoSize", autoSize_, false, [this](bool v) { SetFlagByIndex(0, v); });
    DefineBoolean(Filer, "DownGlyph", downGlyph_, false, [this](bool v) { downGlyph_ = v; });
    DefineBoolean(Filer, "Flat", Flat(), false, [this](bool v) { SetFlat(v); });
    DefineInteger(Filer, "FocusColor", focusColor_, vcl::clGray,
                  [this](int32_t v) { SetFocusColor(static_cast<vcl::TColor>(v)); });
    DefineInteger(Filer, "FocusStyle", static_cast<int32_t>(focusStyle_), static_cast<int32_t>(fcText),
                  [this](int32_t v) { SetFocusStyle(ReadRange(v, fcNone)); });
    DefineBoolean(Filer, "GlyphFlat", glyphFlat_, false, [this](bool v) { SetFlagByIndex(2, v); });
    DefineInteger<int32_t>(Filer, "GlyphSize", glyphSize_, 13,
                           [this](int32_t v) { SetGlyphSize(static_cast<uint8_t>(v)); });
    DefineBoolean(Filer, "GlyphTransparent", glyphTransparent_, false,
                  [this](bool v) { SetFlagByIndex(1, v); });
    DefineInteger(Filer, "GlyphTransparentColor", glyphTransparentColor_, vcl::clOlive,
                  [this](int32_t v) { SetGlyphTransparentColor(static_cast<vcl::TColor>(v)); });
    DefineBoolean(Filer, "MultiLine", multiLine_, true, [this](bool v) { SetMultiLine(v); });
    DefineBoolean(Filer, "ReadOnly", readOnly_, false, [this](bool v) { readOnly_ = v; });
    DefineBoolean(Filer, "Transparent", Transparent(), false, [this](bool v) { SetTransparent(v); });
    DefineBoolean(Filer, "UseBitmap", useBitmap_, false, [this](bool v) { useBitmap_ = v; });
    DefineBoolean(Filer, "UseFocusColor", useFocusColor_, false, [this](bool v) { SetUseFocusColor(v); });
}

} // namespace widgets
