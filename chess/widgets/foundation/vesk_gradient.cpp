/*
 * Keeps a gradient's settings together with the colour list and palette computed from them.
 * Setters pass through Store, which calls Change when StoreChanged reports a difference; Change
 * recomputes before it notifies, so listeners read a list that matches the settings. Assign and
 * the ColorList reader write fields directly and close with EndUpdate(true) instead. The palette
 * handle belongs to this object and is deleted on each rebuild and on destruction.
 */
#include "vesk_gradient.h"

#include "stream_properties.h"

#include "vcl/sysutils.h"

namespace widgets {

TVeskGradient::TVeskGradient() {
    // Rebuild instead of Change: the default list of 16 steps from blue to black exists at once,
    // without a notification.
    Rebuild();
}

TVeskGradient::~TVeskGradient() {
    DeletePalette();
}

namespace {

template <typename T> void Store(TVeskGradient& Gradient, T& Field, T Value) {
    if (StoreChanged(Field, Value))
        Gradient.Change();
}

} // namespace

void TVeskGradient::SetColor(vcl::TColor Value) {
    Store(*this, color_, Value);
}

void TVeskGradient::SetColorCount(TVeskColorCount Value) {
    if (Value < 2 || Value > 236)
        throw vcl::ERangeError("Range check error");
    Store(*this, colorCount_, Value);
}

void TVeskGradient::SetStyle(TVeskGradientStyle Value) {
    Store(*this, style_, Value);
}

void TVeskGradient::SetEndColor(vcl::TColor Value) {
    Store(*this, endColor_, Value);
}

void TVeskGradient::SetPaletteRealize(bool Value) {
    Store(*this, paletteRealize_, Value);
}

void TVeskGradient::SetTwoColors(bool Value) {
    Store(*this, twoColors_, Value);
}

void TVeskGradient::DeletePalette() {
    // 0 stands for no palette. Resetting the handle lets Rebuild and the destructor both come here
    // without deleting it twice.
    if (palette_ != 0)
        vcl::DeletePalette(palette_);
    palette_ = 0;
}

void TVeskGradient::Rebuild() {
    DeletePalette();
    colorList_.clear();
    // In multi-colour mode with fewer than two key colours the list stays empty, and FillGradient
    // then paints nothing.
    if (twoColors_) {
        BuildColorList(color_, endColor_, colorCount_, true, &colorList_);
    } else if (colors_.size() >= 2) {
        // The count is shared out by key colours, not by segments: 16 with 3 keys gives k = 5, so
        // the first segment adds 5 colours and the second 4, 9 in all. With more keys than
        // ColorCount k is 0 and no colours are added.
        const auto k = static_cast<uint8_t>(colorCount_ / colors_.size());
        BuildColorList(colors_[0], colors_[1], k, true, &colorList_);
        for (size_t i = 1; i + 1 < colors_.size(); ++i)
            BuildColorList(colors_[i], colors_[i + 1], k, false, &colorList_);
    }
    if (paletteRealize_)
        palette_ = CreatePaletteFromList(&colorList_);
}

void TVeskGradient::RealizeGradientPalette(vcl::TCanvas* Canvas) {
    if (!paletteRealize_ || Canvas == nullptr)
        return;
    // RealizePalette works on the palette currently selected in the device context, so the
    // selection has to come first.
    vcl::SelectPalette(Canvas->Handle(), palette_, false);
    vcl::RealizePalette(Canvas->Handle());
}

void TVeskGradient::Change() {
    Rebuild();
    TVeskObject::Change();
}

void TVeskGradient::Assign(vcl::TPersistent* Source) {
    // The cast also yields nullptr for a null Source, so the base class deals with that case too.
    auto* other = dynamic_cast<TVeskGradient*>(Source);
    if (other == nullptr) {
        TVeskObject::Assign(Source);
        return;
    }
    BeginUpdate();
    // colorList_ and palette_ are not copied: both are derived, and a shared handle would be
    // deleted by both gradients.
    colorCount_ = other->colorCount_;
    color_ = other->color_;
    style_ = other->style_;
    endColor_ = other->endColor_;
    paletteRealize_ = other->paletteRealize_;
    twoColors_ = other->twoColors_;
    colors_ = other->colors_;
    EndUpdate(true);
}

void TVeskGradient::DefineProperties(vcl::TFiler& Filer) {
    // The last argument of each property compares with the member's initial value in the header;
    // change the two together, or an omitted value loads as something else.
    Filer.DefineProperty(
        "Color", [this](vcl::TReader& r) { SetColor(r.ReadInteger()); },
        [this](vcl::TWriter& w) { w.WriteInteger(color_); }, color_ != vcl::clBlue);
    Filer.DefineProperty(
        "ColorCount", [this](vcl::TReader& r) { SetColorCount(ReadEnumValue<uint8_t>(r, 236)); },
        [this](vcl::TWriter& w) { w.WriteInteger(colorCount_); }, colorCount_ != 16);
    Filer.DefineProperty(
        "Style", [this](vcl::TReader& r) { SetStyle(ReadEnumValue(r, gstTopRightDiagonal)); },
        [this](vcl::TWriter& w) { w.WriteInteger(style_); }, style_ != gstVertical);
    Filer.DefineProperty(
        "EndColor", [this](vcl::TReader& r) { SetEndColor(r.ReadInteger()); },
        [this](vcl::TWriter& w) { w.WriteInteger(endColor_); }, endColor_ != vcl::clBlack);
    Filer.DefineProperty(
        "PaletteRealize", [this](vcl::TReader& r) { SetPaletteRealize(r.ReadBoolean()); },
        [this](vcl::TWriter& w) { w.WriteBoolean(paletteRealize_); }, paletteRealize_);
    Filer.DefineProperty(
        "TwoColors", [this](vcl::TReader& r) { SetTwoColors(r.ReadBoolean()); },
        [this](vcl::TWriter& w) { w.WriteBoolean(twoColors_); }, !twoColors_);
    Filer.DefineProperty(
        "ColorList",
        [this](vcl::TReader& r) {
            colors_.clear();
            BeginUpdate();
            r.ReadListBegin();
            while (!r.EndOfList())
                colors_.push_back(r.ReadInteger());
            r.ReadListEnd();
            EndUpdate(true);
        },
        [this](vcl::TWriter& w) {
            w.WriteListBegin();
            for (vcl::TColor c : colors_)
                w.WriteInteger(c);
            w.WriteListEnd();
        },
        !colors_.empty());
}

std::string TVeskGradient::GetSummaryText() {
    // Indexed by style_, so the order must follow TVeskGradientStyle.
    static const char* const names[] = {"horizontal",    "vertical",      "square",      "elliptic",
                                        "top left",      "top right",     "bottom left", "bottom right",
                                        "top left diag", "top right diag"};
    return std::string(names[style_]) + ", Col: " + std::to_string(colorCount_) +
           (twoColors_ ? ", 2 col mode" : ", mult. col mode");
}

} // namespace widgets
