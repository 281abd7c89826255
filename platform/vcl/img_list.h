// TCustomImageList: a row of equally sized pictures with transparency, drawn by index (the
// pictures of actions and menus).
#pragma once

#include "vcl/canvas.h"
#include "vcl/classes.h"
#include "vcl/colors.h"

#include <QImage>

#include <vector>

namespace vcl {

class TBitmap;
class TCustomImageList;

// One listener's hold on an image list: OnChange runs whenever the list's pictures change.
// Unregisters itself when it goes; the list forgets its links when it goes first.
class TChangeLink {
public:
    TChangeLink() = default;
    ~TChangeLink();
    TChangeLink(const TChangeLink&) = delete;
    TChangeLink& operator=(const TChangeLink&) = delete;
    TCustomImageList* Sender() const { return sender_; }
    TNotifyEvent OnChange;

private:
    friend class TCustomImageList;
    TCustomImageList* sender_ = nullptr;
};

class TCustomImageList : public TComponent {
public:
    explicit TCustomImageList(TComponent* AOwner);
    TCustomImageList(TComponent* AOwner, int32_t AWidth, int32_t AHeight);
    ~TCustomImageList() override;

    // Adds a listener (once; a link held by another list moves here) or removes one.
    void RegisterChanges(TChangeLink* Link);
    void UnRegisterChanges(TChangeLink* Link);

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    // Changing the size empties the list.
    void SetSize(int32_t AWidth, int32_t AHeight);
    int Count() const { return static_cast<int>(images_.size()); }

    // Adds the pictures of Image cut into Width-wide pieces; Mask (optional) is white where
    // they are transparent. Answers the index of the first one added, or -1 for an empty
    // image (refused).
    int Add(TBitmap* Image, TBitmap* Mask);
    // As Add, with MaskColor the transparent colour.
    int AddMasked(TBitmap* Image, TColor MaskColor);
    void Delete(int Index);
    void Clear();
    // Draws picture Index at (X, Y) blended over the canvas; a disabled one in grey. An
    // index outside the list draws nothing.
    void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true) const;
    // The picture (with its transparency), or a null image for an index outside the list.
    QImage Image(int Index) const;

    TNotifyEvent OnChange;

private:
    int AddImage(const QImage& Picture);
    void Changed();

    int32_t width_ = 16;
    int32_t height_ = 16;
    std::vector<QImage> images_; // ARGB32, Width x Height each
    std::vector<TChangeLink*> links_;
};

class TImageList : public TCustomImageList {
public:
    using TCustomImageList::TCustomImageList;
};

} // namespace vcl
