/*
 * Fills a panel's cache from a fill object, runs the background effects over it and draws the
 * bevel and caption on top at paint time. Changes to the fill, text style and bevel meet in
 * ObjectChanged, which uses the sender to decide what to rebuild and whether child controls are
 * told. The fill and text style of the current visual state take precedence over the panel's own.
 * Cache building is skipped while the panel loads or is destroyed, so Loaded has to trigger the
 * first build.
 */
#include "vesk_custom_panel_fill.h"

#include "vesk_face_controller.h"

#include "widgets/foundation/vesk_3d_text.h"
#include "widgets/foundation/vesk_font_utils.h"

#include "vcl/gdi.h"

namespace widgets {

TVeskCustomPanelFill::TVeskCustomPanelFill(vcl::TComponent* AOwner)
    : TVeskCustomParentPanel(AOwner), fontFX_(std::make_unique<TVeskFxCaption>()),
      fillObject_(std::make_unique<TVeskFillObject>()) {
    ControlStyle.Include(vcl::TControlStyleFlag::csSetCaption);
    // Both handlers capture this, so they must be detached before the panel's members go away; the
    // destructor does that.
    fontFX_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
    fillObject_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
}

TVeskCustomPanelFill::~TVeskCustomPanelFill() {
    // Marking the panel as being destroyed first makes UpdateCache return early, and clearing the
    // handlers keeps late changes from reaching ObjectChanged.
    Destroying();
    fontFX_->OnChange = nullptr;
    fillObject_->OnChange = nullptr;
}

void TVeskCustomPanelFill::SetAlignment(TVeskAlignment Value) {
    alignment_ = Value;
    // The font is passed as a sender that is neither the text style nor the fill, so ObjectChanged
    // rebuilds and repaints without taking the text style's branch.
    ObjectChanged(Font());
}

void TVeskCustomPanelFill::SetFontFX(TVeskFxCaption* Value) {
    fontFX_->Assign(Value);
}

void TVeskCustomPanelFill::SetFillObject(TVeskFillObject* Value) {
    fillObject_->Assign(Value);
}

void TVeskCustomPanelFill::SetTransparentBorder(bool Value) {
    transparentBorder_ = Value;
    // The bevel is painted straight to the canvas and is not part of the cache, so a repaint is
    // enough.
    Invalidate();
}

// The panel's own fill is the fallback, so callers can use the result without a null check.
TVeskFillObject* TVeskCustomPanelFill::EffectiveFillObject() {
    TVeskFillObject* state = TVeskCustomParentPanel::EffectiveFillObject();
    return state != nullptr ? state : fillObject_.get();
}

TVesk3DCaption* TVeskCustomPanelFill::EffectiveFont3D() {
    TVesk3DCaption* state = TVeskCustomParentPanel::EffectiveFont3D();
    return state != nullptr ? state : fontFX_.get();
}

void TVeskCustomPanelFill::UpdateCache(bool Force) {
    if (IsLoading() || ComponentState().Contains(vcl::TComponentStateFlag::csDestroying))
        return;
    TVeskFillObject* fill = EffectiveFillObject();
    if (CacheUnneeded(fill->IsEmptyFill())) {
        FreeCache();
        return;
    }
    // A gradient spans the whole panel and is therefore redrawn even when the old cache would
    // still cover the client area.
    if (Cache() != nullptr && !Force && fill->Style() != sfGradient && CacheCoversClient())
        return;
    SizeCache();
    if (IsPassingThrough()) {
        // On failure there is no cache any more, so returning here keeps the lines below from
        // dereferencing null.
        if (!CacheParentPicture())
            return;
    } else
        fill->PaintFill(Cache()->Canvas(), {0, 0, Width(), Height()}, Color());
    Cache()->SetPixelFormat(vcl::TPixelFormat::pf24bit);
    // A transparent panel gets this far only with BackFXPass set, which makes DrawBackground copy
    // the parent's picture raw; the effects are thus applied once, here.
    EffectiveBackFX()->Apply(Cache());
}

bool TVeskCustomPanelFill::ShowDesignFrame() {
    return TVeskCustomParentPanel::ShowDesignFrame() && GetText().empty() &&
           EffectiveFillObject()->IsEmptyFill();
}

void TVeskCustomPanelFill::FontFXChanged() {
    // The canvas takes the panel's font first so that the TrueType test looks at that font. An
    // angled caption needs a scalable font, hence the switch of name when the test fails.
    Canvas()->Font()->Assign(Font());
    if (fontFX_->Angle() != 0 && !IsTrueTypeCanvas(Canvas()))
        Font()->SetName("Arial");
    BackgroundChanged();
}

void TVeskCustomPanelFill::ObjectChanged(vcl::TObject* Sender) {
    if (IsUpdating())
        return;
    // The text style is handled before the busy test and without a forced UpdateCache, because the
    // caption is not stored in the cache.
    if (Sender == fontFX_.get()) {
        FontFXChanged();
        return;
    }
    if (IsBusy())
        return;
    UpdateCache(true);
    if (Sender == Bevel()) {
        Perform(CM_BEVELCHANGED);
        vcl::TMessage notify{vcl::CM_COLORCHANGED, 0, 0, 0};
        Broadcast(notify);
        return;
    }
    Invalidate();
    // Only the fill and the effects alter the picture that transparent children copy, so other
    // senders stop at the repaint.
    if (Sender == fillObject_.get() || Sender == EffectiveBackFX())
        BackgroundChanged();
}

void TVeskCustomPanelFill::ImageListChanged(vcl::TObject*) {
    ShowListPicture(ImageList(), IsImageMissing(), ListIndex(), ImageIndex(), *fillObject_);
    // Naming the fill as the sender makes ObjectChanged both rebuild the cache and report a
    // changed background.
    ObjectChanged(fillObject_.get());
}

void TVeskCustomPanelFill::Loaded() {
    TVeskCustomParentPanel::Loaded();
    // The inherited Loaded has already built the cache; this pass goes through ObjectChanged with
    // the effects as sender, which also reports the background as changed.
    if (BackFXPass())
        BackFXPassChanged();
}

void TVeskCustomPanelFill::WndProc(vcl::TMessage& Message) {
    TVeskCustomParentPanel::WndProc(Message);
    switch (Message.Msg) {
    case vcl::CM_ENABLEDCHANGED:
    case vcl::CM_TEXTCHANGED:
        ObjectChanged(nullptr);
        break;
    case vcl::CM_FONTCHANGED:
        // A font set on the panel stops it following its parent's font. Passing the text style as
        // sender repeats the TrueType check for the new font.
        SetParentFont(false);
        ObjectChanged(fontFX_.get());
        break;
    default:
        break;
    }
}

void TVeskCustomPanelFill::Resize() {
    TVeskCustomParentPanel::Resize();
    // Resizing changes the gradient's colour at a given point, so child controls are told even if
    // they did not move.
    if (EffectiveFillObject()->Style() == sfGradient) {
        vcl::TMessage notify{vcl::CM_COLORCHANGED, 0, 0, 0};
        Broadcast(notify);
    }
}

void TVeskCustomPanelFill::Paint() {
    if (IsLoading())
        return;
    if (dynamic_cast<vcl::TCustomForm*>(Owner()) != nullptr && !Showing())
        return;
    EraseBackground();
    if (ShowDesignFrame()) {
        if (IsDesigning())
            DrawDesignFrame();
        return;
    }
    vcl::TRect r = ClientRect();
    const bool stateBevel = FaceController() != nullptr && FaceController()->StateBevel(this) != nullptr;
    // A flat panel shows its bevel only while focused or when the current state supplies one;
    // otherwise the caption gets the whole client rectangle.
    if (!Flat() || HasFocusFlag() || stateBevel)
        r = EffectiveBevel()->PaintBevel(Canvas(), ClientRect(), transparentBorder_);
    DrawCaption(r, alignment_);
}

void TVeskCustomPanelFill::DrawCaption(vcl::TRect R, TVeskAlignment Alignment) {
    vcl::TCanvas* canvas = Canvas();
    canvas->Brush()->SetColor(Color());
    // The clear style is set after the colour, since giving a clear VCL brush a colour turns it
    // solid.
    canvas->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    canvas->Font()->Assign(EffectiveFont());
    const uint32_t format =
        vcl::DT_SINGLELINE | vcl::DT_EXPANDTABS | vcl::DT_NOPREFIX | AlignmentTextFlags(Alignment);
    TVesk3DCaption* style = EffectiveFont3D();
    const auto* fx = dynamic_cast<TVeskFxCaption*>(style);
    // The format flags alone place an unrotated caption. A rotated one needs its rectangle worked
    // out first, except at the top left, where R is used as it is.
    if (fx != nullptr && fx->Angle() != 0 && Alignment != agTopLeft) {
        vcl::TRect rotated;
        AlignTextRect(Alignment, GetText(), style, R, canvas->Font(), false, false, format, rotated);
        R = rotated;
    }
    Draw3DText(canvas, GetText(), style, R, format, Enabled() ? dtfEnabled : 0, nullptr);
}

} // namespace widgets
