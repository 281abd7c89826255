/*
 * An owner-drawn push button with glyph, caption styles, hover look, optional themes and repeated
 * clicks, plus a descendant that opens a menu. The window is created as owner-drawn, so painting
 * arrives in WndProc as CN_DRAWITEM and goes to DrawItem, which picks the draw state, then paints
 * background, face and caption in that order. Mouse messages keep mouseOver_ up to date, and both
 * painting and the repeat timer read it. Changes of the layout, font effects and glyph meet in
 * ParametersChanged, and those of the image list in RefetchGlyph; both end by invalidating. The
 * theme handle follows the window and the button style.
 */
#include "vesk_custom_button.h"

#include "button_glyph.h"
#include "drop_down_menu.h"

#include "widgets/foundation/stream_properties.h"
#include "widgets/foundation/vesk_application.h"
#include "widgets/foundation/vesk_font_utils.h"
#include "widgets/foundation/vesk_glyph_text.h"
#include "widgets/lists/vesk_cont.h"

#include "vcl/actions.h"
#include "vcl/application.h"
#include "vcl/filer.h"
#include "vcl/mouse_state.h"

namespace widgets {

TVeskCustomButton::TVeskCustomButton(vcl::TComponent* AOwner)
    : vcl::TButton(AOwner), layout_(std::make_unique<TVeskButtonLayout>()),
      fontFX_(std::make_unique<TVeskFxCaption>()), glyph_(std::make_unique<TVeskGlyph>()),
      imageChangeLink_(std::make_unique<TVeskChangeLink>()) {
    ControlStyle.Include(vcl::TControlStyleFlag::csReplicatable);
    // The three parts pass themselves as Sender, by which ParametersChanged tells a font effect
    // from a layout or glyph change.
    layout_->OnChange = [this](vcl::TObject* Sender) { ParametersChanged(Sender); };
    fontFX_->OnChange = [this](vcl::TObject* Sender) { ParametersChanged(Sender); };
    glyph_->OnChange = [this](vcl::TObject* Sender) { ParametersChanged(Sender); };
    imageChangeLink_->OnChange = [this](vcl::TObject*) { RefetchGlyph(); };
    SetBounds(Left(), Top(), 75, 25);
}

TVeskCustomButton::~TVeskCustomButton() {
    // The timer and the callbacks hold this pointer, so they are cut off before the members are
    // destroyed; a late change would otherwise call into a button that is half gone.
    StopRepeating();
    imageChangeLink_->OnChange = nullptr;
    layout_->OnChange = nullptr;
    fontFX_->OnChange = nullptr;
    glyph_->OnChange = nullptr;
    imageChangeLink_.reset();
}

vcl::HRESULT TVeskCustomButton::QueryInterface(const vcl::TGUID& IID, void** Obj) {
    return QueryControlInterface(this, this, IID, Obj);
}

// ---- properties ------------------------------------------------------------------------

void TVeskCustomButton::SetButtonStyle(TVeskUserButtonStyle Value) {
    if (Value == buttonStyle_)
        return;
    // Three styles use glyph style 1, all others 0.
    glyph_->SetStyle(Value == ubsFlatUnColored || Value == ubsNavigator || Value == ubsExplorer ? 1 : 0);
    buttonStyle_ = Value;
    // The theme class depends on the style, so the handle is reopened after buttonStyle_ is
    // stored; opened earlier, it would belong to the old style.
    CloseTheme();
    OpenTheme();
    Invalidate();
}

void TVeskCustomButton::SetGlyph(vcl::TBitmap* Value) {
    // A glyph set by hand replaces the image list. This comes before SetBitmap because
    // SetImageList(nullptr) empties the glyph through RefetchGlyph. While loading the list is
    // kept.
    if (!ComponentState().Contains(vcl::TComponentStateFlag::csLoading) && imageList_ != nullptr)
        SetImageList(nullptr);
    glyph_->SetBitmap(Value);
    Invalidate();
}

void TVeskCustomButton::SetNumGlyphs(uint8_t Value) {
    glyph_->SetNumGlyphs(Value);
    Invalidate();
}

void TVeskCustomButton::SetUseCaption(bool Value) {
    useCaption_ = Value;
    ParametersChanged(this);
}

void TVeskCustomButton::SetMultiLine(bool Value) {
    multiLine_ = Value;
    ParametersChanged(this);
}

std::string TVeskCustomButton::GetCaptionText() const {
    return useCaption_ ? Caption() : std::string();
}

void TVeskCustomButton::SetImageList(TVeskCustomImageList* Value) {
    // The link leaves the old list before it joins the new one, so that changes of a list no
    // longer used do not refetch the glyph.
    if (imageList_ != nullptr)
        imageList_->UnregisterChanges(imageChangeLink_.get());
    imageList_ = Value;
    if (imageList_ != nullptr) {
        imageList_->RegisterChanges(imageChangeLink_.get());
        // Asks for the opRemove notice with which Notification drops the pointer when the list is
        // freed.
        imageList_->FreeNotification(this);
    }
    RefetchGlyph();
}

void TVeskCustomButton::SetImageByIndex(int Index, int32_t Value) {
    // Slot 0 holds the image index and slot 1 the list index; Index itself is not checked. A
    // negative value is ignored and the old one stays.
    if (Value < 0 || index_[Index] == Value)
        return;
    index_[Index] = Value;
    if (imageList_ != nullptr)
        RefetchGlyph();
}

void TVeskCustomButton::RefetchGlyph() {
    // Without a list, or with an index outside it, the glyph becomes empty instead of keeping the
    // last image.
    if (imageList_ == nullptr || !imageList_->IsValidIndex(ListIndex(), ImageIndex())) {
        vcl::TBitmap empty;
        glyph_->SetBitmap(&empty);
    } else {
        vcl::TBitmap image;
        imageList_->CopyImage(ListIndex(), ImageIndex(), &image);
        glyph_->SetBitmap(&image);
    }
    Invalidate();
}

void TVeskCustomButton::SetCtlXP(bool Value) {
    if (ctlXP_ == Value)
        return;
    ctlXP_ = Value;
    // On a hidden or loading button this does nothing more; the flag is then read when CreateWnd
    // opens the theme.
    ThemeChanged();
}

bool TVeskCustomButton::Themed() {
    return ThemesApply(IsThemeCapable(), ctlXP_);
}

bool TVeskCustomButton::IsTransparentStyle() {
    // A themed button counts as transparent whatever its style: DrawItem then paints the ground
    // under the face, and WM_ERASEBKGND is answered without erasing.
    return buttonStyle_ == ubsExplorer || buttonStyle_ == ubsExplorerColored ||
           buttonStyle_ == ubsOfficeTransp || Themed();
}

// ---- theme and window ------------------------------------------------------------------

std::string TVeskCustomButton::GetThemeClassName() {
    return ButtonThemeClassName(buttonStyle_);
}

void TVeskCustomButton::OpenTheme() {
    // Overwrites theme_ without closing it, so a handle still open must go through CloseTheme
    // first. Without a window or a theme the result is 0.
    theme_ = HandleAllocated() && Themed() ? vcl::OpenThemeData(Handle(), GetThemeClassName()) : 0;
}

void TVeskCustomButton::CloseTheme() {
    if (theme_ != 0)
        vcl::CloseThemeData(theme_);
    // Zeroed so that a second call, or one after a failed open, closes nothing.
    theme_ = 0;
}

void TVeskCustomButton::ThemeChanged() {
    const vcl::TComponentState& state = ComponentState();
    // A hidden or loading button keeps the handle it has.
    if (!Showing() || state.Contains(vcl::TComponentStateFlag::csLoading) ||
        state.Contains(vcl::TComponentStateFlag::csReading))
        return;
    Invalidate();
    CloseTheme();
    OpenTheme();
}

void TVeskCustomButton::CreateParams(vcl::TCreateParams& Params) {
    vcl::TButton::CreateParams(Params);
    // The low four bits of the style hold the button's type; they are cleared before BS_OWNERDRAW
    // goes in, as the types are values and not flags that could be combined.
    Params.Style = (Params.Style & ~0x0Fu) | vcl::BS_OWNERDRAW;
}

void TVeskCustomButton::CreateWnd() {
    vcl::TButton::CreateWnd();
    // Comes after the inherited call because the theme is opened for the window's handle.
    OpenTheme();
}

void TVeskCustomButton::DestroyWnd() {
    vcl::TButton::DestroyWnd();
    CloseTheme();
}

void TVeskCustomButton::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
    // The old bounds are compared with those that hold after the inherited call, not with the
    // arguments, so an adjusted or refused change is reported as what really happened. Moving a
    // button of 75 x 25 without resizing it gives bckPosition alone.
    const int32_t oldLeft = Left(), oldTop = Top(), oldWidth = Width(), oldHeight = Height();
    vcl::TButton::SetBounds(ALeft, ATop, AWidth, AHeight);
    int kind = 0;
    if (Left() != oldLeft || Top() != oldTop)
        kind |= bckPosition;
    if (Width() != oldWidth || Height() != oldHeight)
        kind |= bckSize;
    if (kind != 0 && !ComponentState().Contains(vcl::TComponentStateFlag::csLoading))
        BoundsChanged(kind);
}

// The framework's default-button switch, not the setter of the visual style with the same name.
// The inherited version is not called: only the flag is kept, and FaceFlags turns it into the
// default frame.
void TVeskCustomButton::SetButtonStyle(bool ADefault) {
    if (ADefault == activeDefault_)
        return;
    activeDefault_ = ADefault;
    Refresh();
}

void TVeskCustomButton::VisibleChanged() {
    if (!Visible()) {
        // A hidden button must not come back looking hovered, nor go on clicking by timer.
        mouseOver_ = false;
        StopRepeating();
    }
    vcl::TButton::VisibleChanged();
}

void TVeskCustomButton::Loaded() {
    vcl::TButton::Loaded();
    // By now the list and both indexes have been read, in whatever order they were stored, so the
    // glyph is fetched with the final values.
    if (imageList_ != nullptr)
        RefetchGlyph();
}

void TVeskCustomButton::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    vcl::TButton::Notification(AComponent, Operation);
    if (Operation == vcl::TOperation::opRemove && AComponent == imageList_) {
        // The list is being freed and has let go of the change link already: the reference
        // is dropped without unregistering.
        imageList_ = nullptr;
        RefetchGlyph();
    }
}

// ---- font rule -------------------------------------------------------------------------

void TVeskCustomButton::ParametersChanged(vcl::TObject* Sender) {
    if (ComponentState().Contains(vcl::TComponentStateFlag::csLoading))
        return;
    if (Sender == Font() || Sender == fontFX_.get()) {
        SetParentFont(false);
        // Only TrueType fonts can be turned. If the effects asked for an angle, the font gives way
        // and becomes Arial; if the font was changed to one that cannot turn, the angle gives way
        // and returns to 0. The layout and the glyph as Sender skip this rule and only repaint.
        if (fontFX_->Angle() != 0 && !IsTrueTypeFont(Font())) {
            if (Sender == fontFX_.get()) {
                // The font's change comes back here.
                Font()->SetName("Arial");
                return;
            }
            fontFX_->SetAngle(0);
        }
    }
    Invalidate();
}

// ---- clicks, repeats and hover ---------------------------------------------------------

void TVeskCustomButton::Click() {
    if (!HasDropDown()) {
        vcl::TButton::Click();
        return;
    }
    // With a menu the inherited Click is not run: OnClick is fired here, and the menu opens once
    // the handler has returned.
    if (OnClick)
        OnClick(this);
    DoDropDown();
}

void TVeskCustomButton::RepeatClick() {
    // The timer starts with RepeatingDelay and changes to RepeatingInterval at its first click.
    // With the default values the first repeat comes after 500 ms and the following ones every 100
    // ms. The interval is set at each click, so a new value takes effect while the button is held.
    if (repeatTimer_)
        repeatTimer_->SetInterval(RepeatingInterval);
    Click();
}

void TVeskCustomButton::StartRepeating() {
    // A running timer is kept, so a second press does not restart the delay.
    if (repeatTimer_)
        return;
    repeatTimer_ = std::make_unique<TVeskTimer>(
        RepeatingDelay,
        [this](vcl::TObject*) {
            // Ticks off the button are skipped but the timer runs on, so clicking resumes when the
            // mouse returns.
            if (mouseOver_)
                RepeatClick();
        },
        true, UseGlobalTimer);
}

void TVeskCustomButton::StopRepeating() {
    if (!repeatTimer_)
        return;
    // The handler is cleared and the timer disabled before its release, so no tick can reach the
    // button in between.
    repeatTimer_->OnTimer = nullptr;
    repeatTimer_->SetEnabled(false);
    repeatTimer_.reset();
}

void TVeskCustomButton::RepaintForHover() {
    if (IsTransparentStyle())
        Invalidate();
    else
        Repaint();
}

void TVeskCustomButton::MouseEntered() {
    // Tests the state of the last paint: a button drawn disabled (1), hovered (2) or pressed (4)
    // does not fire OnMouseEnter. MouseLeft has no such test.
    if (drawState_ == 0 && OnMouseEnter)
        OnMouseEnter(this);
    if (!mouseOver_) {
        mouseOver_ = true;
        RepaintForHover();
    }
}

void TVeskCustomButton::MouseLeft() {
    if (OnMouseExit)
        OnMouseExit(this);
    if (mouseOver_) {
        mouseOver_ = false;
        // Reset at once and not left to the next paint, so that entering again finds 0 and fires
        // OnMouseEnter.
        drawState_ = 0;
        RepaintForHover();
    }
    if (HideHint)
        vcl::Application->HideHint();
}

void TVeskCustomButton::WndProc(vcl::TMessage& Message) {
    // In the designer the hover handling is left out, so neither the look nor the mouse events
    // react to the pointer.
    const bool designing = ComponentState().Contains(vcl::TComponentStateFlag::csDesigning);
    switch (Message.Msg) {
    case vcl::CN_MEASUREITEM: {
        auto* item = reinterpret_cast<vcl::TMeasureItemStruct*>(Message.LParam);
        item->ItemWidth = static_cast<vcl::UINT>(Width());
        item->ItemHeight = static_cast<vcl::UINT>(Height());
        return;
    }
    case vcl::CN_DRAWITEM:
        DrawItem(*reinterpret_cast<vcl::TDrawItemStruct*>(Message.LParam));
        return;
    case vcl::CM_ENABLEDCHANGED:
        vcl::TButton::WndProc(Message);
        Invalidate();
        return;
    case vcl::CM_FONTCHANGED:
        vcl::TButton::WndProc(Message);
        // Passes the font as Sender, which brings in the rule about turned fonts.
        ParametersChanged(Font());
        return;
    case vcl::CM_MOUSEENTER:
        vcl::TButton::WndProc(Message);
        if (!designing)
            MouseEntered();
        return;
    case vcl::CM_MOUSELEAVE:
        vcl::TButton::WndProc(Message);
        if (!designing)
            MouseLeft();
        return;
    case vcl::WM_LBUTTONDOWN:
        vcl::TButton::WndProc(Message);
        // The timer starts only after the inherited handling of the press.
        if (RepeatedClick)
            StartRepeating();
        return;
    case vcl::WM_LBUTTONUP:
        vcl::TButton::WndProc(Message);
        if (RepeatedClick)
            StopRepeating();
        return;
    case vcl::WM_LBUTTONDBLCLK:
        // A second press, as the first one was.
        Message.Msg = vcl::WM_LBUTTONDOWN;
        // Runs the whole path again as WM_LBUTTONDOWN, so a fast second press also starts the
        // repeating.
        WndProc(Message);
        return;
    case vcl::WM_ERASEBKGND:
        if (IsTransparentStyle()) {
            // A result of 1 says the ground is erased; DrawItem paints it instead, which avoids
            // flicker.
            Message.Result = 1;
            return;
        }
        vcl::TButton::WndProc(Message);
        return;
    case WM_THEMECHANGED:
    case CM_THEMECHANGED:
        ThemeChanged();
        return;
    default:
        vcl::TButton::WndProc(Message);
    }
}

void TVeskCustomButton::ActionChange(vcl::TObject* Sender, bool CheckDefaults) {
    vcl::TButton::ActionChange(Sender, CheckDefaults);
    auto* action = dynamic_cast<vcl::TCustomAction*>(Sender);
    if (action == nullptr)
        return;
    // A glyph taken from the action stays while its image still applies.
    if (HasActionImage(action) && (Glyph()->Empty() || fromAction_)) {
        vcl::TBitmap image;
        CopyActionImage(action, image);
        // Goes straight to glyph_, because SetGlyph would also drop the image list.
        glyph_->SetBitmap(&image);
        fromAction_ = true;
        Invalidate();
    } else if (!action->ComponentState().Contains(vcl::TComponentStateFlag::csLoading)) {
        SetGlyph(nullptr);
        fromAction_ = false;
    }
}

// ---- painting --------------------------------------------------------------------------

bool TVeskCustomButton::DrawBackground(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TPoint Offset) {
    return DrawClientBackground(this, Canvas, Rect, Offset);
}

vcl::TPoint TVeskCustomButton::MapToBackground(vcl::TPoint Point) {
    // Without a background bitmap there is nothing to map to, and the point comes back unchanged.
    if (!HasBackgroundBitmap())
        return Point;
    vcl::TPoint mapped;
    MapToParentBackPoint(this, Point, mapped);
    return mapped;
}

void TVeskCustomButton::DrawCaption(vcl::TCanvas* Canvas, vcl::TRect& Rect, uint32_t BiDiFlags) {
    // Uses the drawState_ that DrawItem has just chosen, so it must not run before that choice.
    const uint16_t flags = Enabled() ? gtfEnabled : 0x0001;
    glyph_->Draw(Canvas, GetCaptionText(), fontFX_.get(), Rect, drawState_, layout_.get(), flags, multiLine_,
                 BiDiFlags);
}

uint16_t TVeskCustomButton::FaceFlags(vcl::UINT ItemState) {
    uint16_t flags = bffRoundCorners;
    // A disabled default button loses its default frame, though activeDefault_ stays set for when
    // it is enabled again.
    if (activeDefault_ && Enabled())
        flags |= bffDefault;
    if (ItemState & vcl::ODS_FOCUS)
        flags |= bffFocused;
    if (mouseOver_)
        flags |= bffHot;
    if (Themed())
        flags |= bffThemed;
    return flags;
}

void TVeskCustomButton::DrawItem(const vcl::TDrawItemStruct& Item) {
    vcl::TCanvas* canvas = Item.hDC;
    if (canvas == nullptr)
        return;
    vcl::TRect rect = ClientRect();
    // The order is the priority: disabled (1) wins over pressed (4), and pressed over hovered (2).
    // A button held down under the mouse is therefore drawn as 4, though bffHot is still among its
    // flags.
    if (!Enabled())
        drawState_ = 1;
    else if (Item.ItemState & vcl::ODS_SELECTED)
        drawState_ = 4;
    else if (mouseOver_)
        drawState_ = 2;
    else
        drawState_ = 0;
    const bool themed = Themed();
    const uint16_t flags = FaceFlags(Item.ItemState);
    // The ground comes before the face, since WM_ERASEBKGND painted none for these styles. Without
    // a parent's bitmap it is filled with Color.
    if (IsTransparentStyle()) {
        if (Parent() != nullptr && HasBackgroundBitmap()) {
            DrawBackground(canvas, rect, {0, 0});
        } else {
            canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
            canvas->Brush()->SetColor(Color());
            canvas->FillRect(rect);
        }
    }
    DrawButtonFace(this, canvas, mouseOver_, rect, buttonStyle_, drawState_, flags, Color(), theme_);
    // The combo style shows neither glyph nor caption. Unthemed, it gets an arrow, drawn by a
    // temporary layout with an empty text so that the button's own layout is left alone; hovering
    // changes the arrow's colour.
    if (buttonStyle_ != ubsCombo) {
        canvas->Font()->Assign(Font());
        DrawCaption(canvas, rect, 0);
    } else if (!themed) {
        TVeskButtonLayout arrow;
        arrow.SetArrow(true);
        arrow.SetArrowSize(4);
        arrow.SetArrowIndent(-1);
        if (drawState_ == 2)
            arrow.SetArrowColor(vcl::clHighlight);
        PaintGlyphTextBitmap(canvas, "", fontFX_.get(), rect, nullptr, nullptr, &arrow, false, false, true,
                             (Enabled() ? gtfEnabled : 0x0001) | gtfSunkenDisabled, 0);
    }
}

// ---- streaming -------------------------------------------------------------------------

void TVeskCustomButton::DefineProperties(vcl::TFiler& Filer) {
    vcl::TButton::DefineProperties(Filer);
    // A global list is written here and another list under "ImageList" below; the two conditions
    // exclude each other, so at most one reference is stored.
    Filer.DefineProperty(
        "Internal", [this](vcl::TReader& r) { SetImageList(ReadGlobalListRef(r)); },
        [this](vcl::TWriter& w) { WriteGlobalListRef(w, imageList_); }, IsGlobalList(imageList_));
    // The older names: "Style" nbsWin31 and nbsWin40 name ubsWin40 and ubsCorvane, as the
    // table of the first version did; "ExtStyle" holds the style's own name.
    Filer.DefineProperty(
        "Style",
        [this](vcl::TReader& r) {
            TVeskUserButtonStyle style = buttonStyle_;
            if (ReadLegacyButtonStyle(r, style))
                SetButtonStyle(style);
        },
        nullptr, false);
    // Read but not written, like "Style" above: there is no writer and the condition is false. The
    // value can also carry the theme switch, which starts from the current one and is set only if
    // it differs.
    Filer.DefineProperty(
        "ExtStyle",
        [this](vcl::TReader& r) {
            TVeskUserButtonStyle style = buttonStyle_;
            bool themed = ctlXP_;
            ReadUserButtonStyle(r, style, themed);
            SetButtonStyle(style);
            if (themed != ctlXP_)
                SetCtlXP(themed);
        },
        nullptr, false);
    Filer.DefineProperty(
        "ButtonStyle", [this](vcl::TReader& r) { SetButtonStyle(ReadEnumValue(r, ubsWin40Ext)); },
        [this](vcl::TWriter& w) { w.WriteInteger(buttonStyle_); }, buttonStyle_ != ubsWin40);
    DefineBoolean(Filer, "CtlXP", ctlXP_, true, [this](bool v) { SetCtlXP(v); });
    Filer.DefineObject("ButtonLayout", layout_.get());
    Filer.DefineObject("FontFX", fontFX_.get());
    // The bitmap is stored only without an image list, since RefetchGlyph can fetch a list's image
    // again. Reading goes past SetGlyph and so leaves the list alone.
    DefineGlyphProperty(Filer, Glyph(), imageList_ == nullptr,
                        [this](vcl::TBitmap* b) { glyph_->SetBitmap(b); });
    DefineInteger<uint8_t>(Filer, "NumGlyphs", NumGlyphs(), 1,
                           [this](int32_t v) { SetNumGlyphs(static_cast<uint8_t>(v)); });
    DefineBoolean(Filer, "HideHint", HideHint, true, [this](bool v) { HideHint = v; });
    DefineBoolean(Filer, "UseCaption", useCaption_, true, [this](bool v) { SetUseCaption(v); });
    DefineBoolean(Filer, "MultiLine", multiLine_, false, [this](bool v) { SetMultiLine(v); });
    DefineBoolean(Filer, "RepeatedClick", RepeatedClick, false, [this](bool v) { RepeatedClick = v; });
    DefineInteger<uint16_t>(Filer, "RepeatingInterval", RepeatingInterval, 100,
                            [this](int32_t v) { RepeatingInterval = static_cast<uint16_t>(v); });
    DefineInteger<uint16_t>(Filer, "RepeatingDelay", RepeatingDelay, 500,
                            [this](int32_t v) { RepeatingDelay = static_cast<uint16_t>(v); });
    DefineBoolean(Filer, "UseGlobalTimer", UseGlobalTimer, false, [this](bool v) { UseGlobalTimer = v; });
    Filer.DefineProperty(
        "ImageList",
        [this](vcl::TReader& r) {
            r.ReadComponentRef(
                [this](vcl::TComponent* c) { SetImageList(dynamic_cast<TVeskCustomImageList*>(c)); });
        },
        [this](vcl::TWriter& w) { w.WriteComponentRef(imageList_); },
        imageList_ != nullptr && !IsGlobalList(imageList_));
    // The indexes go through SetImageByIndex, so a negative number in the stream leaves the
    // current one.
    DefineInteger(Filer, "ImageIndex", index_[0], 0, [this](int32_t v) { SetImageByIndex(0, v); });
    DefineInteger(Filer, "ListIndex", index_[1], 0, [this](int32_t v) { SetImageByIndex(1, v); });
}

// ---- TVeskButton -----------------------------------------------------------------------

void TVeskButton::SetDropDownMenu(vcl::TPopupMenu* Value) {
    dropDownMenu_ = Value;
    // Brings the opRemove notice by which Notification below clears the pointer, so a freed menu
    // is not opened.
    if (Value != nullptr)
        Value->FreeNotification(this);
}

void TVeskButton::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomButton::DefineProperties(Filer);
    DefineInteger(Filer, "DropDownIndent", DropDownIndent, 0, [this](int32_t v) { DropDownIndent = v; });
    DefineBoolean(Filer, "DropDownRight", DropDownRight, false, [this](bool v) { DropDownRight = v; });
}

void TVeskButton::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TVeskCustomButton::Notification(AComponent, Operation);
    if (Operation == vcl::TOperation::opRemove && AComponent == dropDownMenu_)
        dropDownMenu_ = nullptr;
}

void TVeskButton::DoDropDown() {
    // The button takes the focus before the menu opens, unless it is the active default already or
    // cannot have it.
    if (!ActiveDefault() && CanFocus())
        SetFocus();
    // Sets the pressed state in the window, which DrawItem sees as ODS_SELECTED and draws as state
    // 4. Refresh shows this before the handler and the menu take over.
    Perform(vcl::BM_SETSTATE, 1);
    Refresh();
    menuShowing_ = true;
    // The handler runs first and dropDownMenu_ is read after it, so it can fill or replace the
    // menu that is about to open.
    if (OnDropDown)
        OnDropDown(this);
    PopupDropDownMenu(dropDownMenu_, this, DropDownRight, DropDownIndent, this);
    menuShowing_ = false;
    // Undoes the pressed look once the popup call has returned; BM_SETSTATE with 0 is the
    // counterpart of the call above, without which the button would stay down.
    SetDrawState(0);
    Perform(vcl::BM_SETSTATE, 0);
}

} // namespace widgets
