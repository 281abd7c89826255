// The image combo box: owner-drawn items that show a picture of one of the library's image
// lists beside their text (laid out by a glyph-text layout with a 3D text effect). An
// item's picture is the one at its own position, or the number after the Delimiter in its
// text; ImagesOnly fills one empty item per picture.
#pragma once

#include "vesk_custom_combo_box.h"

#include "widgets/foundation/vesk_3d_caption.h"
#include "widgets/foundation/vesk_base_controller.h"
#include "widgets/foundation/vesk_glyph_text_layout.h"
#include "widgets/lists/vesk_custom_image_list.h"

#include <cstdint>
#include <memory>
#include <string>

namespace widgets {

// TVeskImageBoxOptions: a set of these bits.
enum TVeskImageBoxOption : uint8_t {
    lboImageListOrder = 1,
    lboCheckImageNr = 2,
    lboCalcHeight = 4,
    lboTransparentImages = 8,
};
using TVeskImageBoxOptions = uint8_t;

class TVeskCustomImageComboBox : public TVeskCustomComboBox {
public:
    explicit TVeskCustomImageComboBox(vcl::TComponent* AOwner);
    ~TVeskCustomImageComboBox() override;

    TVeskCustomImageList* ImageList() const { return imageList_; }
    void SetImageList(TVeskCustomImageList* Value);
    int32_t ListIndex() const { return listIndex_; }
    // Negative or unchanged values are ignored.
    void SetListIndex(int32_t Value);
    char Delimiter() const { return delimiter_; }
    void SetDelimiter(char Value);
    // The picture of items without a number; -1 none.
    int32_t DefaultItem() const { return defaultItem_; }
    void SetDefaultItem(int32_t Value);
    TVeskImageBoxOptions Options() const { return options_; }
    // lboCalcHeight makes the items' heights variable (measured); the window is made again.
    void SetOptions(TVeskImageBoxOptions Value);
    TVesk3DCaption* Font3D() const { return font3D_.get(); }
    TVeskGlyphTextLayout* Layout() const { return layout_.get(); }
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool Value);
    bool ImagesOnly() const { return imagesOnly_; }
    // On: one item " " per picture; off: no items.
    void SetImagesOnly(bool Value);

    // Empty with ImagesOnly; with lboCheckImageNr the text before the Delimiter.
    virtual std::string GetItemText(int Index);
    // The picture of item Index, or -1.
    int32_t GetImageIndex(int Index);
    // The pictures the list holds for this box (a bitmap list's bitmaps, else the images
    // of entry ListIndex).
    int32_t ImageCount() const;

    void Loaded() override;
    void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;

protected:
    virtual void ImageChanged(vcl::TObject* Sender);
    void MeasureItem(int Index, int& Height) override;
    void DrawItem(int Index, const vcl::TRect& Rect, vcl::TOwnerDrawState State) override;

private:
    void FillItems();
    // Whether the list holds picture Image, and its list and image indexes.
    bool HasImage(int32_t Image, int& List, int& Item) const;

    TVeskCustomImageList* imageList_ = nullptr;
    int32_t listIndex_ = 0;
    std::unique_ptr<TVeskChangeLink> imageLink_;
    char delimiter_ = '|';
    int32_t defaultItem_ = -1;
    TVeskImageBoxOptions options_ = lboImageListOrder | lboCheckImageNr;
    std::unique_ptr<TVesk3DCaption> font3D_;
    std::unique_ptr<TVeskGlyphTextLayout> layout_;
    bool multiLine_ = false;
    bool imagesOnly_ = false;
};

class TVeskImageComboBox : public TVeskCustomImageComboBox {
public:
    using TVeskCustomImageComboBox::TVeskCustomImageComboBox;
    // Streams the published settings: Flat, DropDownWidth, FocusControl, ImageList (or
    // "Internal" for a global list), ListIndex, Delimiter, DefaultItem, Options, Font3D,
    // Layout, MultiLine and ImagesOnly.
    void DefineProperties(vcl::TFiler& Filer) override;
};

} // namespace widgets
