/*
 * Implements a font, a pen and a brush that report their changes, and streams the settings of font
 * and brush. Most setters go through SetField, which signals only for a different value; the
 * Assign methods copy the fields directly and signal once at the end. Values read from a stream
 * pass through the setters too, so loading can raise OnChange. For painting, a font becomes a
 * QFont, with its face resolved by InstalledFontFace and its height turned into a pixel size.
 */
#include "vcl/graphics_objects.h"

#include "vcl/filer.h"

#include "os/font_faces.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>

#include <cmath>
#include <utility>

namespace vcl {

void DefineColorProperty(TFiler& Filer, const std::string& Name, std::function<TColor()> Get,
                         std::function<void(TColor)> Set, bool HasData) {
    Filer.DefineProperty(
        Name,
        [Set](TReader& r) {
            Set(r.NextValue() == TValueType::vaIdent ? StringToColor(r.ReadIdent()) : r.ReadInteger());
        },
        [Get](TWriter& w) {
            const TColor color = Get();
            const std::string name = ColorToString(color);
            // A leading '$' means that ColorToString found no name, so the number is written
            // instead of an identifier.
            if (name[0] == '$')
                w.WriteInteger(color);
            else
                w.WriteIdent(name);
        },
        HasData);
}

void TGraphicsObject::Changed() {
    if (OnChange)
        OnChange(this);
}

namespace {

const char* const kBitmapFaces[] = {"MS Sans Serif", "MS Serif",    "System", "Terminal", "Fixedsys",
                                    "Courier",       "Small Fonts", "Modern", "Roman",    "Script"};

// Works in double so that the product cannot overflow int32_t, and rounds halves away from zero. c
// must not be zero.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    return static_cast<int32_t>(std::lround(static_cast<double>(a) * b / c));
}

std::string FontStyleName(TFontStyle s) {
    switch (s) {
    case TFontStyle::fsBold:
        return "fsBold";
    case TFontStyle::fsItalic:
        return "fsItalic";
    case TFontStyle::fsUnderline:
        return "fsUnderline";
    case TFontStyle::fsStrikeOut:
        return "fsStrikeOut";
    }
    return {};
}

// The order in which styles are written. A style missing here would be neither written nor
// recognised on reading.
constexpr TFontStyle kAllStyles[] = {TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline,
                                     TFontStyle::fsStrikeOut};

} // namespace

// A face that is not in the list, even an unknown one, counts as TrueType.
bool IsTrueTypeFace(const std::string& Face) {
    for (const char* f : kBitmapFaces)
        if (SameText(Face, f))
            return false;
    return true;
}

std::string InstalledFontFace(const std::string& Face) {
    const std::string mapped = os::MapFontFace(Face);
    // The font database needs the GUI application; without one there is nothing to paint on.
    if (!QGuiApplication::instance() || QFontDatabase::hasFamily(QString::fromStdString(mapped)))
        return mapped;
    return kFallbackFace;
}

TFont::TFont() = default;

void TFont::SetName(const std::string& Value) {
    SetField(name_, Value);
}
void TFont::SetHeight(int32_t Value) {
    SetField(height_, Value);
}
// Height and size have opposite signs: for the default height of -11, -11 * 72 / 96 = -8.25 rounds
// to -8, so the size is 8. SetSize(8) leads back, as 8 * 96 / 72 = 10.67 rounds to 11. A positive
// cell height gives a negative size.
int32_t TFont::Size() const {
    return -MulDiv(height_, 72, kPixelsPerInch);
}
void TFont::SetSize(int32_t Value) {
    SetHeight(-MulDiv(Value, kPixelsPerInch, 72));
}
void TFont::SetStyle(TFontStyles Value) {
    SetField(style_, Value);
}
void TFont::SetColor(TColor Value) {
    SetField(color_, Value);
}
void TFont::SetCharset(TFontCharset Value) {
    SetField(charset_, Value);
}
void TFont::SetPitch(TFontPitch Value) {
    SetField(pitch_, Value);
}
void TFont::SetOrientation(int32_t Value) {
    SetField(orientation_, Value);
}
void TFont::SetQuality(TFontQuality Value) {
    SetField(quality_, Value);
}

void TFont::Assign(TPersistent* Source) {
    auto* f = dynamic_cast<TFont*>(Source);
    if (f == nullptr) {
        TGraphicsObject::Assign(Source);
        return;
    }
    // Copying past the setters gives one notification for the whole font, and it comes even if
    // nothing differs.
    name_ = f->name_;
    height_ = f->height_;
    style_ = f->style_;
    color_ = f->color_;
    charset_ = f->charset_;
    pitch_ = f->pitch_;
    orientation_ = f->orientation_;
    quality_ = f->quality_;
    Changed();
}

void TFont::DefineProperties(TFiler& Filer) {
    Filer.DefineProperty(
        "Charset", [this](TReader& r) { SetCharset(static_cast<TFontCharset>(r.ReadInteger())); },
        [this](TWriter& w) { w.WriteInteger(charset_); }, true);
    DefineColorProperty(
        Filer, "Color", [this] { return color_; }, [this](TColor c) { SetColor(c); }, true);
    Filer.DefineProperty(
        "Height", [this](TReader& r) { SetHeight(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(height_); }, true);
    Filer.DefineProperty(
        "Name", [this](TReader& r) { SetName(r.ReadString()); }, [this](TWriter& w) { w.WriteString(name_); },
        true);
    Filer.DefineProperty(
        "Orientation", [this](TReader& r) { SetOrientation(r.ReadInteger()); },
        [this](TWriter& w) { w.WriteInteger(orientation_); }, orientation_ != 0);
    Filer.DefineProperty(
        "Style",
        [this](TReader& r) {
            // The set is gathered first, so SetStyle signals at most once. Names that match no
            // style are skipped.
            TFontStyles styles;
            for (const std::string& e : r.ReadSet())
                for (TFontStyle s : kAllStyles)
                    if (SameText(e, FontStyleName(s)))
                        styles.Include(s);
            SetStyle(styles);
        },
        [this](TWriter& w) {
            std::vector<std::string> names;
            for (TFontStyle s : kAllStyles)
                if (style_.Contains(s))
                    names.push_back(FontStyleName(s));
            w.WriteSet(names);
        },
        true);
}

QFont TFont::QtFont() const {
    QFont font(QString::fromStdString(InstalledFontFace(name_)));
    font.setStyleStrategy(quality_ == TFontQuality::fqNonAntialiased || quality_ == TFontQuality::fqDraft
                              ? QFont::NoAntialias
                              : QFont::PreferDefault);
    font.setBold(style_.Contains(TFontStyle::fsBold));
    font.setItalic(style_.Contains(TFontStyle::fsItalic));
    font.setUnderline(style_.Contains(TFontStyle::fsUnderline));
    font.setStrikeOut(style_.Contains(TFontStyle::fsStrikeOut));
    if (pitch_ == TFontPitch::fpFixed)
        font.setFixedPitch(true);
    // Qt needs a pixel size above zero, hence a branch for each sign; a zero height falls back to
    // 11 pixels.
    if (height_ < 0) {
        font.setPixelSize(-height_);
    } else if (height_ > 0) {
        // A positive height asks for the whole cell: scale the em size to fit it.
        font.setPixelSize(height_);
        // Measures the cell at a trial size: height 16 with a measured cell of 19 gives 16 * 16 /
        // 19 = 13.47, so 13 pixels.
        const int cell = QFontMetrics(font).height();
        if (cell > 0)
            font.setPixelSize(std::max(1, MulDiv(height_, height_, cell)));
    } else {
        font.setPixelSize(11);
    }
    return font;
}

void TPen::SetColor(TColor Value) {
    SetField(color_, Value);
}

void TPen::SetWidth(int32_t Value) {
    // A negative width is ignored and the old one stays.
    if (width_ != Value && Value >= 0) {
        width_ = Value;
        Changed();
    }
}

void TPen::SetStyle(TPenStyle Value) {
    SetField(style_, Value);
}

void TPen::SetMode(TPenMode Value) {
    SetField(mode_, Value);
}

void TPen::Assign(TPersistent* Source) {
    auto* p = dynamic_cast<TPen*>(Source);
    if (p == nullptr) {
        TGraphicsObject::Assign(Source);
        return;
    }
    color_ = p->color_;
    width_ = p->width_;
    style_ = p->style_;
    mode_ = p->mode_;
    Changed();
}

void TBrush::SetColor(TColor Value) {
    // Setting the same colour still matters on a clear brush: a clear white brush given clWhite
    // turns solid and signals. With clNone it stays clear.
    if (color_ == Value && !(style_ == TBrushStyle::bsClear && Value != clNone))
        return;
    color_ = Value;
    if (style_ == TBrushStyle::bsClear && Value != clNone)
        style_ = TBrushStyle::bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
    SetField(style_, Value);
}

void TBrush::SetBitmap(TBitmap* Value) {
    // Only the pointer is compared, so painting into the bitmap already set raises no change.
    SetField(bitmap_, Value);
}

void TBrush::Assign(TPersistent* Source) {
    auto* b = dynamic_cast<TBrush*>(Source);
    if (b == nullptr) {
        TGraphicsObject::Assign(Source);
        return;
    }
    color_ = b->color_;
    style_ = b->style_;
    bitmap_ = b->bitmap_;
    Changed();
}

void TBrush::DefineProperties(TFiler& Filer) {
    // Color comes before Style because a colour applied after the style would make a clear brush
    // solid again. Both are left out at the values a new brush has.
    DefineColorProperty(
        Filer, "Color", [this] { return color_; }, [this](TColor c) { SetColor(c); }, color_ != clWhite);
    Filer.DefineProperty(
        "Style",
        [this](TReader& r) {
            const int32_t value = r.ReadInteger();
            // Accepts 0 (bsSolid) to 7 (bsDiagCross), so the cast below cannot yield a style
            // without an enumerator.
            if (value < 0 || value > static_cast<int32_t>(TBrushStyle::bsDiagCross))
                throw EReadError("Invalid property value");
            SetStyle(static_cast<TBrushStyle>(value));
        },
        [this](TWriter& w) { w.WriteInteger(static_cast<int32_t>(style_)); }, style_ != TBrushStyle::bsSolid);
}

} // namespace vcl
