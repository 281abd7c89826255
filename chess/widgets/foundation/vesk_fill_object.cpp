/*
 * Paints a rectangle's background in one of several styles and holds the settings for it.
 * PaintFill picks the painter by style and answers whether the style painted its content, so a
 * caller can tell when there was no fill or no bitmap. The setters store a value and report it
 * through Change, some only when the value can affect the picture. Changes inside the owned brush
 * arrive through its OnChange handler, which is connected last in the constructor and disconnected
 * first in the destructor.
 */
#include "vesk_fill_object.h"

#include "stream_properties.h"
#include "vesk_bitmap_draw.h"
#include "vesk_gradient_paint.h"
#include "vesk_sys_in.h"

#include "vcl/filer.h"

#include <QRegion>

#include <optional>

namespace widgets {

namespace {

// Limits drawing on Canvas to Rect (inside any clip already set) while it lives, so that a
// placed, centred or tiled bitmap larger than the area is cut at its edges.
class ClipTo {
public:
    // The saved clip is in device coordinates, so Rect is moved by the canvas origin before the
    // two are intersected, and the result is moved back for SetClipRegion. With the origin at (10,
    // 5), a Rect starting at (0, 0) is intersected from (10, 5).
    ClipTo(vcl::TCanvas* Canvas, const vcl::TRect& Rect) : canvas_(Canvas), saved_(Canvas->ClipRegion()) {
        const vcl::TPoint o = Canvas->Origin();
        QRegion region(Rect.Left + o.X, Rect.Top + o.Y, Rect.Width(), Rect.Height());
        if (saved_)
            region &= *saved_;
        canvas_->SetClipRegion(region.translated(-o.X, -o.Y));
    }
    // Puts the earlier clip back, or removes clipping when there was none. The origin is read
    // again, since the saved region has to be expressed relative to the origin in force now.
    ~ClipTo() {
        const vcl::TPoint o = canvas_->Origin();
        canvas_->SetClipRegion(saved_ ? std::optional<QRegion>(saved_->translated(-o.X, -o.Y))
                                      : std::nullopt);
    }
    // A copy would restore the clip a second time when it is destroyed.
    ClipTo(const ClipTo&) = delete;
    ClipTo& operator=(const ClipTo&) = delete;

private:
    vcl::TCanvas* canvas_;
    std::optional<QRegion> saved_; // in device coordinates, as the canvas keeps it
};

} // namespace

TVeskFillObject::TVeskFillObject() : brush_(std::make_unique<vcl::TBrush>()) {
    // The defaults go through the setters, so the lock keeps OnChange quiet; EndUpdate(false)
    // releases it without a notification.
    BeginUpdate();
    SetStyle(sfNone);
    SetAlignment(agTopLeft);
    EndUpdate(false);
    brush_->OnChange = [this](vcl::TObject* Sender) { SubObjectChanged(Sender); };
}

TVeskFillObject::~TVeskFillObject() {
    // The handler captures this, and the brush outlives the destructor's body, so it is
    // disconnected first.
    brush_->OnChange = nullptr;
}

bool TVeskFillObject::PlacementShows() const {
    // Alignment and offsets move only a single untiled bitmap; in other styles and tile modes
    // changing them alters nothing visible.
    return (style_ == sfBitmap || style_ == sfBitmapList) && tileMode_ == tmNone;
}

void TVeskFillObject::SetAlignment(TVeskAlignment Value) {
    // Stored in any case, so the value is ready when the style changes later. Setting the same
    // value again still notifies while placement shows.
    alignment_ = Value;
    if (PlacementShows())
        Change();
}

void TVeskFillObject::SetOffset(int Index, int32_t Value) {
    offset_[Index] = Value;
    if (PlacementShows())
        Change();
}

void TVeskFillObject::SetBrush(vcl::TBrush* Value) {
    // Copies the settings into the owned brush; the caller's object is not kept.
    brush_->Assign(Value);
}

void TVeskFillObject::SetOptions(TVeskFillOptions Value) {
    if (StoreChanged(options_, Value))
        Change();
}

void TVeskFillObject::FillBackground(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TColor Color) const {
    // Without foFillInner, the area around a bitmap keeps what was on the canvas before.
    if (!(options_ & FillOption(foFillInner)))
        return;
    Canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    Canvas->Brush()->SetColor(Color);
    Canvas->FillRect(Rect);
}

void TVeskFillObject::PaintPatternBrush(vcl::TCanvas* Canvas, const vcl::TRect& Rect) const {
    // Declared outside the block because the canvas brush refers to it until the pattern is taken
    // off after the fill.
    std::unique_ptr<vcl::TBitmap> corner;
    if (!Bitmap()->Empty()) {
        vcl::TBitmap* pattern = Bitmap();
        if (!PlatformFlags().NTFamily) {
            // The older family takes only an 8 x 8 pattern.
            corner = std::make_unique<vcl::TBitmap>(8, 8);
            corner->Canvas()->CopyRect({0, 0, 8, 8}, Bitmap()->Canvas(), {0, 0, 8, 8});
            pattern = corner.get();
        }
        Canvas->Brush()->SetBitmap(pattern);
    }
    Canvas->FillRect(Rect);
    // Must come before the return, which destroys the 8 x 8 copy.
    Canvas->Brush()->SetBitmap(nullptr);
}

void TVeskFillObject::PaintBrush(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TColor Color) const {
    Canvas->SetBrush(brush_.get());
    Canvas->Pen()->SetColor(Color);
    if (brush_->Style() != vcl::TBrushStyle::bsSolid) {
        // The hatch's gaps show the owner's colour.
        Canvas->SetBkColor(vcl::ColorToRGB(Color));
        Canvas->SetBkMode(vcl::OPAQUE);
    }
    Canvas->FillRect(Rect);
}

bool TVeskFillObject::PaintBitmap(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TColor Color) const {
    vcl::TBitmap* bitmap = StyleBitmap();
    // The background may still be painted here, but false tells the caller that no bitmap was
    // drawn.
    if (bitmap->Empty()) {
        FillBackground(Canvas, Rect, Color);
        return false;
    }
    uint16_t flags = (options_ & FillOption(foQuickDraw)) ? 0 : dbfPalette;
    vcl::TRect dest = Rect;
    switch (tileMode_) {
    case tmNone:
        FillBackground(Canvas, Rect, Color);
        AlignRect(alignment_, {0, 0, bitmap->Width(), bitmap->Height()}, Rect, dest);
        // The offsets are added after alignment: an aligned left edge at 10 with OffsetX 5 ends up
        // at 15. They may push the bitmap past Rect, where the clip below cuts it.
        vcl::OffsetRect(dest, offset_[0], offset_[1]);
        break;
    case tmCenter:
        FillBackground(Canvas, Rect, Color);
        flags |= dbfCenter;
        break;
    case tmStretch:
        // Stretching and tiling spread the bitmap over the whole of Rect, so these two modes paint
        // no background.
        flags |= dbfStretch;
        break;
    case tmTile:
        flags |= dbfTile;
        break;
    }
    // Set after the background fills and in force until the function returns, so it covers the
    // DrawBitmap call.
    ClipTo clip(Canvas, Rect);
    vcl::TRect drawn;
    DrawBitmap(Canvas, dest, bitmap, flags, 0, drawn);
    return true;
}

bool TVeskFillObject::PaintFill(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TColor Color) {
    switch (style_) {
    case sfBrushBitmap:
        PaintPatternBrush(Canvas, Rect);
        return true;
    case sfBrush:
        PaintBrush(Canvas, Rect, Color);
        return true;
    case sfBitmap:
    case sfBitmapList:
        return PaintBitmap(Canvas, Rect, Color);
    case sfGradient: {
        uint16_t flags = (options_ & FillOption(foGrUseBitmap)) ? gfBuffered : 0;
        if (Gradient()->PaletteRealize())
            flags |= gfPalette;
        FillGradient(Canvas, Rect, Gradient()->Style(), &Gradient()->ColorList(), Gradient()->PaletteHandle(),
                     flags, 0);
        return true;
    }
    // Nothing is painted for the remaining styles, sfNone among them.
    default:
        return false;
    }
}

void TVeskFillObject::Assign(vcl::TPersistent* Source) {
    auto* source = dynamic_cast<TVeskFillObject*>(Source);
    if (source == nullptr) {
        TVeskShapeFill::Assign(Source);
        return;
    }
    if (source == this)
        return;
    // The brush and the setters below would each report a change; under the lock they stay silent,
    // and EndUpdate(true) sends a single Change once all settings are in place.
    BeginUpdate();
    brush_->Assign(source->brush_.get());
    options_ = source->options_;
    CopyShapeSettings(*source);
    alignment_ = source->alignment_;
    offset_[0] = source->offset_[0];
    offset_[1] = source->offset_[1];
    SetStyle(source->style_);
    SetTileMode(source->tileMode_);
    EndUpdate(true);
}

void TVeskFillObject::DefineProperties(vcl::TFiler& Filer) {
    TVeskShapeFill::DefineProperties(Filer);
    DefineInteger<int32_t>(Filer, "Alignment", alignment_, agTopLeft,
                           [this](int32_t v) { SetAlignment(ReadRange(v, agBottomRight)); });
    Filer.DefineObject("Brush", brush_.get());
    DefineInteger(Filer, "OffsetX", offset_[0], 0, [this](int32_t v) { SetOffset(0, v); });
    DefineInteger(Filer, "OffsetY", offset_[1], 0, [this](int32_t v) { SetOffset(1, v); });
    DefineSetProperty(Filer, "Options", {"foFillInner", "foQuickDraw", "foGrUseBitmap"}, options_,
                      FillOption(foFillInner) | FillOption(foGrUseBitmap),
                      [this](uint32_t v) { SetOptions(static_cast<TVeskFillOptions>(v)); });
}

std::string TVeskFillObject::GetSummaryText() {
    // Indexed by the style's ordinal, so the names must keep the enumeration's order, and a new
    // style needs an entry here.
    static const char* const names[] = {"Disabled", "BitmapBrush", "Brush",
                                        "Bitmap",   "BitmapList",  "Gradient"};
    return std::string("{") + names[style_] + "}";
}

} // namespace widgets
