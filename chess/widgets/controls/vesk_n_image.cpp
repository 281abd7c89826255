/*
 * Draws a bitmap inside a bevel and keeps the settings that shape the drawing. The setters act
 * only on a real change and then ask for a redraw, while the bitmap and the transparency object
 * report theirs through OnChange to ObjectChanged. Paint may first resize the control, then lays
 * down background and bevel and gives the rectangle left inside to PaintPicture. Painting and
 * sizing take the picture from GetBitmap, so a linked control's bitmap replaces the own one in
 * both.
 */
#include "vesk_n_image.h"

#include "widgets/foundation/stream_properties.h"
#include "widgets/foundation/vesk_bitmap_draw.h"

#include "vcl/filer.h"

#include "vcl/sysutils.h"

namespace widgets {

// ---- TVeskTransparent ----

void TVeskTransparent::SetColor(vcl::TColor Value) {
    if (StoreChanged(color_, Value))
        Change();
}

void TVeskTransparent::SetMode(TVeskTransparentMode Value) {
    if (StoreChanged(mode_, Value))
        Change();
}

// Copies the fields directly instead of calling the setters, so a listener hears of one change
// rather than two, and hears it even when the values were equal. A source of another type goes to
// the inherited Assign.
void TVeskTransparent::Assign(vcl::TPersistent* Source) {
    if (Source == this)
        return;
    auto* other = dynamic_cast<TVeskTransparent*>(Source);
    if (other == nullptr) {
        TVeskObject::Assign(Source);
        return;
    }
    color_ = other->color_;
    mode_ = other->mode_;
    Change();
}

void TVeskTransparent::DefineProperties(vcl::TFiler& Filer) {
    DefineInteger<vcl::TColor>(Filer, "Color", color_, vcl::clBtnFace, [this](int32_t v) { SetColor(v); });
    Filer.DefineProperty(
        "Mode", [this](vcl::TReader& r) { SetMode(ReadEnumValue(r, tpRBTranspColor)); },
        [this](vcl::TWriter& w) { w.WriteInteger(mode_); }, mode_ != tpNone);
}

uint16_t PictureDrawFlags(TVeskBitmapStyle Style, bool HasBevel) {
    // Indexed by the enum value, so the entries must stay in the order of TVeskBitmapStyle; a new
    // style needs its entry at the matching place.
    static constexpr uint16_t kFlags[] = {0x0001, 0x0001, 0x0009, 0x0010, 0x0021, 0x0610, 0x0211, 0x0411};
    uint16_t flags = kFlags[Style];
    if (!HasBevel)
        flags ^= dbfClip;
    return flags;
}

// ---- TVeskBaseImage ----

TVeskBaseImage::TVeskBaseImage(vcl::TComponent* AOwner) : TVeskGraphicControl(AOwner) {
    ControlStyle.Include(vcl::TControlStyleFlag::csReplicatable);
}

void TVeskBaseImage::SetQuickDraw(bool Value) {
    if (StoreChanged(quickDraw_, Value))
        Redraw();
}

void TVeskBaseImage::SetStyle(TVeskBitmapStyle Value) {
    if (StoreChanged(style_, Value))
        Redraw();
}

// ---- TVeskCustomNImage ----

TVeskCustomNImage::TVeskCustomNImage(vcl::TComponent* AOwner)
    : TVeskBaseImage(AOwner), bitmap_(std::make_unique<vcl::TBitmap>()),
      transparentStyle_(std::make_unique<TVeskTransparent>()) {
    // In the VCL, setting Color turns ParentColor off, so ParentColor has to be switched on
    // second.
    SetColor(vcl::clWindow);
    SetParentColor(true);
    bitmap_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
    transparentStyle_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
}

TVeskCustomNImage::~TVeskCustomNImage() {
    // Both objects are members and outlive this body; their handlers capture this, so they are
    // detached before the teardown goes on.
    bitmap_->OnChange = nullptr;
    transparentStyle_->OnChange = nullptr;
}

vcl::TBitmap* TVeskCustomNImage::GetBitmap() {
    // Takes the other control's own bitmap, not its GetBitmap, so links do not chain: with A
    // linked to B and B to C, A shows B's bitmap. Two controls linked to each other therefore
    // cannot recurse without end.
    return control_ != nullptr ? control_->Bitmap() : bitmap_.get();
}

// Null removes the link. The free notification lets Notification drop the pointer before it
// dangles; a control that was linked earlier no longer equals control_, so its removal is ignored
// there.
void TVeskCustomNImage::SetControl(TVeskCustomNImage* Value) {
    if (Value == control_ || Value == this)
        return;
    control_ = Value;
    if (Value != nullptr)
        Value->FreeNotification(this);
    Redraw();
}

void TVeskCustomNImage::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TVeskBaseImage::Notification(AComponent, Operation);
    if (Operation == vcl::TOperation::opRemove && AComponent == control_) {
        control_ = nullptr;
        Redraw();
    }
}

// A 100 x 50 picture with a bevel size of 4 makes the control 104 x 54, and an empty one 24 x 24.
// Answering False once the size fits is what ends the cycle of painting and resizing.
bool TVeskCustomNImage::AdjustImageSize() {
    if (Style() != sbAutosize)
        return false;
    vcl::TBitmap* picture = GetBitmap();
    const int32_t border = GetBevelSize();
    const int32_t width = picture->Empty() ? border + 20 : picture->Width() + border;
    const int32_t height = picture->Empty() ? border + 20 : picture->Height() + border;
    if (width == Width() && height == Height())
        return false;
    SetBounds(Left(), Top(), width, height);
    return true;
}

void TVeskCustomNImage::Paint() {
    // After a resize nothing is drawn here; that is left to the paint that follows the new bounds.
    if (IsLoading() || AdjustImageSize())
        return;
    if (!Transparent())
        FillBackground();
    else if (IsContentEmpty() && Bevel()->Extent() == 0) {
        TVeskGraphicControl::Paint();
        return;
    }
    const vcl::TRect inner = Bevel()->PaintBevel(Canvas(), ClientRect(), Transparent());
    if (!IsContentEmpty())
        PaintPicture(inner);
}

void TVeskCustomNImage::PaintPicture(const vcl::TRect& Area) {
    vcl::TBitmap* picture = GetBitmap();
    uint16_t flags = 0;
    vcl::TColor color = 0;
    // tpRestoreBack takes the key colour from the bitmap itself, the other two transparent modes
    // from the setting; they differ in the drawing flag. With tpNone flags and colour stay 0.
    switch (transparentStyle_->Mode()) {
    case tpRestoreBack:
        flags = dbfTransparent;
        color = picture->TransparentColor();
        break;
    case tpTransparentColor:
        flags = dbfBrushCopy;
        color = transparentStyle_->Color();
        break;
    case tpRBTranspColor:
        flags = dbfTransparent;
        color = transparentStyle_->Color();
        break;
    case tpNone:
        break;
    }
    // Only vcl::Exception and its descendants end here; anything else leaves Paint.
    try {
        flags |= PictureDrawFlags(Style(), GetBevelWidth() != 0);
        // Effects work on a 24-bit copy: the picture itself stays as it is.
        vcl::TBitmap work(picture->Width(), picture->Height());
        work.SetPixelFormat(vcl::TPixelFormat::pf24bit);
        work.Canvas()->Draw(0, 0, picture);
        // Drawing carries over pixels only, so the copy is told the key colour separately.
        work.SetTransparentColor(picture->TransparentColor());
        BackFX()->Apply(&work);
        DrawBitmapRect(Canvas(), Area, &work, flags, 0, color);
    } catch (const vcl::Exception&) {
        // The background and the bevel stay.
    }
}

void TVeskNImage::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomNImage::DefineProperties(Filer);
    DefineAboutProperty(Filer, About);
    // Streams the own bitmap, not the one GetBitmap answers; a linked picture is kept as the
    // Control reference alone.
    Filer.DefineBinaryProperty(
        "Bitmap", [this](vcl::TStream& s) { Bitmap()->LoadFromStream(s); },
        [this](vcl::TStream& s) { Bitmap()->SaveToStream(s); }, !Bitmap()->Empty());
    Filer.DefineProperty(
        "Control",
        [this](vcl::TReader& r) {
            // A reference to a component of another class casts to null, which clears the link.
            r.ReadComponentRef(
                [this](vcl::TComponent* c) { SetControl(dynamic_cast<TVeskCustomNImage*>(c)); });
        },
        [this](vcl::TWriter& w) { w.WriteComponentRef(Control()); }, Control() != nullptr);
    DefineBackFXProperty(Filer);
    Filer.DefineObject("Bevel", Bevel());
    DefineBoolean(Filer, "QuickDraw", QuickDraw(), true, [this](bool v) { SetQuickDraw(v); });
    Filer.DefineProperty(
        "Style", [this](vcl::TReader& r) { SetStyle(ReadEnumValue(r, sbKeepHeight)); },
        [this](vcl::TWriter& w) { w.WriteInteger(Style()); }, Style() != sbNone);
    Filer.DefineObject("TransparentStyle", TransparentStyle());
    DefineBoolean(Filer, "Transparent", Transparent(), true, [this](bool v) { SetTransparent(v); });
}

} // namespace widgets
