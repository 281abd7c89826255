// The windowless picture control: a bitmap at natural size, centred, stretched (freely or
// keeping its aspect), tiled or sizing the control, inside a bevel, with its background
// colour showing the parent or replaced, passed through BackFX, and optionally the
// bitmap of another picture control.
#pragma once

#include "widgets/foundation/vesk_object.h"
#include "widgets/labels/vesk_graphic_control.h"

#include "vcl/bitmap.h"
#include "vcl/colors.h"

#include <cstdint>
#include <memory>

namespace widgets {

enum TVeskBitmapStyle : uint8_t {
    sbNone,
    sbAutosize,
    sbCenter,
    sbStretch,
    sbTile,
    sbKeepAspRatio,
    sbKeepWidth,
    sbKeepHeight,
};

enum TVeskTransparentMode : uint8_t { tpNone, tpRestoreBack, tpTransparentColor, tpRBTranspColor };

// The transparency setting of a picture.
class TVeskTransparent : public TVeskObject {
public:
    vcl::TColor Color() const { return color_; }
    void SetColor(vcl::TColor Value);
    TVeskTransparentMode Mode() const { return mode_; }
    void SetMode(TVeskTransparentMode Value);
    void Assign(vcl::TPersistent* Source) override;
    void DefineProperties(vcl::TFiler& Filer) override;

private:
    vcl::TColor color_ = vcl::clBtnFace;
    TVeskTransparentMode mode_ = tpNone;
};

// The bitmap-drawing flags of a Style; the clip bit is toggled when the bevel has no
// extent (so the stretching styles clip then, and the others do not).
uint16_t PictureDrawFlags(TVeskBitmapStyle Style, bool HasBevel);

class TVeskBaseImage : public TVeskGraphicControl {
public:
    explicit TVeskBaseImage(vcl::TComponent* AOwner);

    // False: the picture's palette is realised before drawing (palettes are empty here).
    bool QuickDraw() const { return quickDraw_; }
    void SetQuickDraw(bool Value);
    TVeskBitmapStyle Style() const { return style_; }
    void SetStyle(TVeskBitmapStyle Value);

protected:
    // Answers True when it resized the control.
    virtual bool AdjustImageSize() { return false; }

private:
    bool quickDraw_ = true;
    TVeskBitmapStyle style_ = sbNone;
};

class TVeskCustomNImage : public TVeskBaseImage {
public:
    explicit TVeskCustomNImage(vcl::TComponent* AOwner);
    ~TVeskCustomNImage() override;

    // Owned; its changes redraw.
    vcl::TBitmap* Bitmap() const { return bitmap_.get(); }
    // Another picture control whose bitmap shows instead of the own one; not itself.
    TVeskCustomNImage* Control() const { return control_; }
    void SetControl(TVeskCustomNImage* Value);
    TVeskTransparent* TransparentStyle() const { return transparentStyle_.get(); }
    void SetTransparentStyle(TVeskTransparent* Value) { transparentStyle_->Assign(Value); }
    // The picture shown: the Control's bitmap when set, else the own.
    virtual vcl::TBitmap* GetBitmap();

    bool IsContentEmpty() override { return GetBitmap()->Empty(); }
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

protected:
    // With sbAutosize: the picture's size plus the bevel (20 x 20 for none).
    bool AdjustImageSize() override;
    void Paint() override;

private:
    void PaintPicture(const vcl::TRect& Area);

    std::unique_ptr<vcl::TBitmap> bitmap_;
    TVeskCustomNImage* control_ = nullptr;
    std::unique_ptr<TVeskTransparent> transparentStyle_;
};

class TVeskNImage : public TVeskCustomNImage {
public:
    using TVeskCustomNImage::TVeskCustomNImage;
    // The own bitmap copies Value.
    void SetBitmap(vcl::TBitmap* Value) { Bitmap()->Assign(Value); }
    // Streams the published settings: Bitmap (BMP data), Control, BackFX, Bevel,
    // QuickDraw, Style, TransparentStyle, Transparent and the about text.
    void DefineProperties(vcl::TFiler& Filer) override;
};

} // namespace widgets
