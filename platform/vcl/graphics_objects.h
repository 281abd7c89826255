// The drawing tools of a canvas: TFont, TPen and TBrush. Each reports changes through
// OnChange so that the canvas (or a control) picks them up.
#pragma once

#include "vcl/classes.h"
#include "vcl/colors.h"

#include <QFont>

#include <cstdint>
#include <functional>
#include <string>

namespace vcl {

class TBitmap;
class TFiler;

// A colour property as the framework streams it: a named colour as its identifier
// ("clBtnFace"), any other as an integer; both are read.
void DefineColorProperty(TFiler& Filer, const std::string& Name, std::function<TColor()> Get,
                         std::function<void(TColor)> Set, bool HasData);

class TGraphicsObject : public TPersistent {
public:
    TNotifyEvent OnChange;

protected:
    void Changed();
    // Stores a different value and signals the change.
    template <typename T> void SetField(T& Field, const T& Value) {
        if (Field != Value) {
            Field = Value;
            Changed();
        }
    }
};

enum class TFontStyle : uint32_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };
using TFontStyles = TFlagSet<TFontStyle>;
enum class TFontPitch { fpDefault, fpVariable, fpFixed };
enum class TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType };
using TFontCharset = uint8_t;
constexpr TFontCharset DEFAULT_CHARSET = 1;

// Dots per inch the framework's point sizes are measured in.
constexpr int kPixelsPerInch = 96;

class TFont : public TGraphicsObject {
public:
    TFont();

    std::string Name() const { return name_; }
    void SetName(const std::string& Value);
    // Negative: the character height in pixels; positive: the cell height.
    int32_t Height() const { return height_; }
    void SetHeight(int32_t Value);
    // Points at kPixelsPerInch.
    int32_t Size() const;
    void SetSize(int32_t Value);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles Value);
    TColor Color() const { return color_; }
    void SetColor(TColor Value);
    TFontCharset Charset() const { return charset_; }
    void SetCharset(TFontCharset Value);
    TFontPitch Pitch() const { return pitch_; }
    void SetPitch(TFontPitch Value);
    // Escapement in tenths of a degree, counter-clockwise.
    int32_t Orientation() const { return orientation_; }
    void SetOrientation(int32_t Value);
    TFontQuality Quality() const { return quality_; }
    void SetQuality(TFontQuality Value);

    void Assign(TPersistent* Source) override;
    void DefineProperties(TFiler& Filer) override;

    // The Qt font: the face mapped to an installed one, the height in pixels, the style,
    // no antialiasing for draft and non-antialiased quality.
    QFont QtFont() const;

private:
    template <typename T> void Set(T& field, const T& value);

    std::string name_ = "MS Sans Serif";
    int32_t height_ = -11;
    TFontStyles style_;
    TColor color_ = clWindowText;
    TFontCharset charset_ = DEFAULT_CHARSET;
    TFontPitch pitch_ = TFontPitch::fpDefault;
    int32_t orientation_ = 0;
    TFontQuality quality_ = TFontQuality::fqDefault;
};

// The sans face that install-deps.sh installs, for faces found nowhere.
constexpr const char* kFallbackFace = "DejaVu Sans";
// The installed face that stands in for Face: the one the face map names when it is
// installed, else kFallbackFace. Without a GUI application the mapped name as it is.
std::string InstalledFontFace(const std::string& Face);

// False for the bitmap faces of the original platform (they cannot be rotated).
bool IsTrueTypeFace(const std::string& Face);

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum class TPenMode {
    pmBlack,
    pmWhite,
    pmNop,
    pmNot,
    pmCopy,
    pmNotCopy,
    pmMergePenNot,
    pmMaskPenNot,
    pmMergeNotPen,
    pmMaskNotPen,
    pmMerge,
    pmNotMerge,
    pmMask,
    pmNotMask,
    pmXor,
    pmNotXor
};

class TPen : public TGraphicsObject {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor Value);
    int32_t Width() const { return width_; }
    void SetWidth(int32_t Value);
    TPenStyle Style() const { return style_; }
    void SetStyle(TPenStyle Value);
    TPenMode Mode() const { return mode_; }
    void SetMode(TPenMode Value);
    void Assign(TPersistent* Source) override;

private:
    TColor color_ = clBlack;
    int32_t width_ = 1;
    TPenStyle style_ = TPenStyle::psSolid;
    TPenMode mode_ = TPenMode::pmCopy;
};

enum class TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

class TBrush : public TGraphicsObject {
public:
    TColor Color() const { return color_; }
    // A colour other than clNone makes a clear brush solid again.
    void SetColor(TColor Value);
    TBrushStyle Style() const { return style_; }
    void SetStyle(TBrushStyle Value);
    // A pattern bitmap (not owned) tiles the fill instead of the colour; nullptr for none.
    TBitmap* Bitmap() const { return bitmap_; }
    void SetBitmap(TBitmap* Value);
    void Assign(TPersistent* Source) override;
    // Color and Style (the pattern bitmap is not streamed).
    void DefineProperties(TFiler& Filer) override;

private:
    TColor color_ = clWhite;
    TBrushStyle style_ = TBrushStyle::bsSolid;
    TBitmap* bitmap_ = nullptr;
};

} // namespace vcl
