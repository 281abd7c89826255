/*
 * Stores equally sized ARGB32 cells cut from wider pictures and draws them by index. Add and
 * AddMasked first turn their mask or key colour into alpha, then hand the whole strip to AddImage
 * for cutting; Draw wraps one cell in a TIcon. Changes to the cells are announced through Changed,
 * to OnChange first and then to the registered TChangeLink objects. A list and its links point at
 * each other without owning, so both destructors undo the tie.
 */
#include "vcl/img_list.h"

#include "vcl/bitmap.h"
#include "vcl/icon.h"
#include "vcl/sysutils.h"

namespace vcl {

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::TCustomImageList(TComponent* AOwner, int32_t AWidth, int32_t AHeight) : TComponent(AOwner) {
    SetSize(AWidth, AHeight);
}

void TCustomImageList::SetSize(int32_t AWidth, int32_t AHeight) {
    if (AWidth <= 0 || AHeight <= 0)
        throw EInvalidOperation("Invalid image size");
    width_ = AWidth;
    height_ = AHeight;
    Clear();
}

int TCustomImageList::AddImage(const QImage& Picture) {
    if (Picture.isNull())
        return -1;
    const int first = Count();
    // Each step of width_ makes one cell, padded with transparent pixels where the picture ends:
    // with width_ 16, a picture 40 wide gives cells from x = 0, 16 and 32, the last with 8 empty
    // columns. Rows beyond height_ are cut off.
    for (int x = 0; x < Picture.width(); x += width_) {
        QImage piece(width_, height_, QImage::Format_ARGB32);
        piece.fill(Qt::transparent);
        for (int y = 0; y < std::min(height_, Picture.height()); ++y)
            for (int dx = 0; dx < width_ && x + dx < Picture.width(); ++dx)
                piece.setPixel(dx, y, Picture.pixel(x + dx, y));
        images_.push_back(piece);
    }
    Changed();
    return first;
}

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
    if (Image == nullptr || Image->Empty())
        return -1;
    QImage picture = Image->Image().convertToFormat(QImage::Format_ARGB32);
    if (Mask != nullptr && !Mask->Empty()) {
        const QImage mask = Mask->Image().convertToFormat(QImage::Format_RGB32);
        // The mask lies over the whole strip, before cutting; pixels it does not reach keep their
        // alpha. A mask grey of 128 clears the pixel, 127 keeps it.
        for (int y = 0; y < std::min(picture.height(), mask.height()); ++y)
            for (int x = 0; x < std::min(picture.width(), mask.width()); ++x)
                if (qGray(mask.pixel(x, y)) >= 128)
                    picture.setPixel(x, y, qRgba(0, 0, 0, 0));
    }
    return AddImage(picture);
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
    if (Image == nullptr || Image->Empty())
        return -1;
    QImage picture = Image->Image().convertToFormat(QImage::Format_ARGB32);
    const COLORREF key = ColorToRGB(MaskColor);
    // COLORREF has red in its low byte, QRgb has blue there, so the key is rebuilt component by
    // component. The compare below leaves out alpha.
    const QRgb transparent = qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xFFFFFF) == (transparent & 0xFFFFFF))
                picture.setPixel(x, y, qRgba(0, 0, 0, 0));
    return AddImage(picture);
}

void TCustomImageList::Delete(int Index) {
    if (Index < 0 || Index >= Count())
        return;
    images_.erase(images_.begin() + Index);
    Changed();
}

void TCustomImageList::Clear() {
    if (images_.empty())
        return;
    images_.clear();
    Changed();
}

QImage TCustomImageList::Image(int Index) const {
    if (Index < 0 || Index >= Count())
        return {};
    return images_[static_cast<size_t>(Index)];
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) const {
    QImage picture = Image(Index);
    if (picture.isNull() || Canvas == nullptr)
        return;
    if (!Enabled)
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QRgb p = picture.pixel(x, y);
                // Squeezes brightness into the upper half: black becomes 128, white 128 + 127 =
                // 255. setPixel detaches picture from the stored cell, which keeps its colours.
                const int grey = 128 + qGray(p) / 2;
                picture.setPixel(x, y, qRgba(grey, grey, grey, qAlpha(p)));
            }
    TIcon icon;
    icon.SetImage(picture);
    Canvas->Draw(X, Y, &icon);
}

void TCustomImageList::Changed() {
    if (OnChange)
        OnChange(this);
    // Walks a copy, because a handler may register or unregister links, and that would invalidate
    // iterators into links_.
    for (TChangeLink* link : std::vector<TChangeLink*>(links_))
        if (link->OnChange)
            link->OnChange(this);
}

TCustomImageList::~TCustomImageList() {
    for (TChangeLink* link : links_)
        link->sender_ = nullptr;
}

void TCustomImageList::RegisterChanges(TChangeLink* Link) {
    if (Link == nullptr || Link->sender_ == this)
        return;
    // Leaving the old list first keeps a link in one list at a time, which the single sender_
    // pointer relies on.
    if (Link->sender_ != nullptr)
        Link->sender_->UnRegisterChanges(Link);
    Link->sender_ = this;
    links_.push_back(Link);
}

void TCustomImageList::UnRegisterChanges(TChangeLink* Link) {
    if (Link == nullptr || Link->sender_ != this)
        return;
    std::erase(links_, Link);
    Link->sender_ = nullptr;
}

TChangeLink::~TChangeLink() {
    if (sender_ != nullptr)
        sender_->UnRegisterChanges(this);
}

} // namespace vcl
