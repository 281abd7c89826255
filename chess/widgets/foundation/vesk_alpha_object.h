// The blend step of the bitmap effects: a fill (brush, bitmap, a picture of an image list,
// gradient) laid over a picture with a strength.
#pragma once

#include "vesk_base_controller.h"
#include "vesk_fill_object.h"
#include "vesk_object.h"

#include "widgets/lists/vesk_custom_image_list.h"

#include <memory>
#include <string>

namespace widgets {

class TVeskAlphaObject : public TVeskObject {
public:
    TVeskAlphaObject();
    ~TVeskAlphaObject() override;

    // Not owned. The object hears the list's changes through its change link and takes the
    // picture (ListIndex, ImageIndex) into the fill's ListBitmap; when the list is freed the
    // reference becomes none (and the list bitmap empty).
    TVeskCustomImageList* ImageList() const { return imageList_; }
    void SetImageList(TVeskCustomImageList* Value);
    int32_t ImageIndex() const { return index_[0]; }
    int32_t ListIndex() const { return index_[1]; }
    // Index 0 ImageIndex, 1 ListIndex: stores (changed or not) and takes the picture again.
    void SetImageByIndex(int Index, int32_t Value);
    // The fill's share of the result is 1 − Strength.
    float Strength() const { return strength_; }
    void SetStrength(float Value);
    TVeskFillObject* FillObject() const { return fillObject_.get(); }
    void SetFillObject(TVeskFillObject* Value);

    // Empties the fill's ListBitmap when the list has no such picture, else copies it
    // there; then signals the change.
    void UpdateListBitmap(vcl::TObject* Sender);
    // A fill is set and Strength is not 1.
    bool IsActive() const;
    // Bitmap × Strength + fill × (1 − Strength) per colour byte, the fill painted on white;
    // Bitmap becomes 24-bit. Nothing with fill style sfNone.
    void BlendFill(vcl::TBitmap* Bitmap);

    // From another alpha object: the fill, strength and indexes, and the list reference
    // registered as SetImageList does. Other classes are refused.
    void Assign(vcl::TPersistent* Source) override;
    // ImageList (a component reference, or "Internal", the tag of a global list),
    // ImageIndex, ListIndex, Strength (not when 0.6), FillObject.
    void DefineProperties(vcl::TFiler& Filer) override;
    // "{Disabled}" or e.g. "{Enabled (brush), strength: 0.600}".
    std::string GetSummaryText() override;

private:
    TVeskCustomImageList* imageList_ = nullptr;
    int32_t index_[2] = {0, 0};
    float strength_ = 0.6f;
    std::unique_ptr<TVeskChangeLink> changeLink_;
    // Hears the list's free notification (this object is no component itself).
    std::unique_ptr<vcl::TComponent> listWatch_;
    std::unique_ptr<TVeskFillObject> fillObject_;
};

} // namespace widgets
