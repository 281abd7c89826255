/*
 * Draws combo box items as a picture beside a text and keeps them in step with an image list that
 * the box refers to but does not own. For both measuring and drawing, GetItemText supplies the
 * text and GetImageIndex the picture number, which HasImage checks and turns into the list and
 * item indexes the image list expects. Changes of the list, the chosen entry, the 3D font or the
 * layout run through ImageChanged, which repaints, makes the window again or refills the items.
 * With ImagesOnly the items are mere placeholders, rebuilt from the picture count.
 */
#include "vesk_custom_image_combo_box.h"

#include "widgets/foundation/stream_properties.h"
#include "widgets/foundation/vesk_3d_text.h"
#include "widgets/foundation/vesk_glyph_text.h"
#include "widgets/lists/vesk_bitmap_list.h"
#include "widgets/lists/vesk_cont.h"

#include "vcl/bitmap.h"
#include "vcl/filer.h"
#include "vcl/gdi.h"

#include <algorithm>
#include <charconv>

namespace widgets {

namespace {
constexpr uint32_t kNoPrefix = 0x0800;
constexpr uint32_t kWordBreakTabs = 0x0010 | 0x0040;
} // namespace

TVeskCustomImageComboBox::TVeskCustomImageComboBox(vcl::TComponent* AOwner)
    : TVeskCustomComboBox(AOwner), imageLink_(std::make_unique<TVeskChangeLink>()),
      font3D_(std::make_unique<TVesk3DCaption>()), layout_(std::make_unique<TVeskGlyphTextLayout>()) {
    imageLink_->OnChange = [this](vcl::TObject* Sender) { ImageChanged(Sender); };
    font3D_->OnChange = [this](vcl::TObject* Sender) { ImageChanged(Sender); };
    layout_->OnChange = [this](vcl::TObject* Sender) { ImageChanged(Sender); };
    // Matches the initial options, which lack lboCalcHeight; SetOptions switches the style later.
    SetStyle(vcl::TComboBoxStyle::csOwnerDrawFixed);
}

// The handlers go first so that no late change calls into a box being destroyed. The list holds a
// plain pointer to the link, so the link must be unregistered before it is freed.
TVeskCustomImageComboBox::~TVeskCustomImageComboBox() {
    font3D_->OnChange = nullptr;
    layout_->OnChange = nullptr;
    imageLink_->OnChange = nullptr;
    if (imageList_ != nullptr)
        imageList_->UnregisterChanges(imageLink_.get());
}

// The link leaves the old list before it joins the new one. FreeNotification makes the new list's
// destruction reach Notification, which clears the pointer; null just detaches.
void TVeskCustomImageComboBox::SetImageList(TVeskCustomImageList* Value) {
    if (imageList_ != nullptr)
        imageList_->UnregisterChanges(imageLink_.get());
    imageList_ = Value;
    if (imageList_ != nullptr) {
        imageList_->RegisterChanges(imageLink_.get());
        imageList_->FreeNotification(this);
    }
    ImageChanged(nullptr);
}

void TVeskCustomImageComboBox::SetListIndex(int32_t Value) {
    if (Value < 0 || Value == listIndex_)
        return;
    listIndex_ = Value;
    // Without a list the index is only stored, as no picture depends on it yet.
    if (imageList_ != nullptr)
        ImageChanged(nullptr);
}

void TVeskCustomImageComboBox::SetDelimiter(char Value) {
    delimiter_ = Value;
    Invalidate();
}

void TVeskCustomImageComboBox::SetDefaultItem(int32_t Value) {
    defaultItem_ = Value;
    Invalidate();
}

void TVeskCustomImageComboBox::SetOptions(TVeskImageBoxOptions Value) {
    if (options_ == Value)
        return;
    options_ = Value;
    SetStyle((Value & lboCalcHeight) ? vcl::TComboBoxStyle::csOwnerDrawVariable
                                     : vcl::TComboBoxStyle::csOwnerDrawFixed);
    // While loading, or before there is a window, the style alone is enough; an existing window
    // has to be made again to take it.
    if (!ComponentState().Contains(vcl::TComponentStateFlag::csLoading) && HandleAllocated())
        RecreateWnd();
}

void TVeskCustomImageComboBox::SetMultiLine(bool Value) {
    multiLine_ = Value;
    if (!ComponentState().Contains(vcl::TComponentStateFlag::csDesigning))
        Invalidate();
}

void TVeskCustomImageComboBox::SetImagesOnly(bool Value) {
    if (imagesOnly_ == Value)
        return;
    // Both directions discard the present items, texts included. Set during loading, the filling
    // waits for Loaded.
    imagesOnly_ = Value;
    if (Value)
        FillItems();
    else
        Items()->Clear();
}

int32_t TVeskCustomImageComboBox::ImageCount() const {
    if (imageList_ == nullptr)
        return 0;
    // A bitmap list holds one picture per entry, so its entries are counted; other lists hold
    // several images in the entry listIndex_.
    if (auto* bitmaps = dynamic_cast<TVeskBitmapList*>(imageList_))
        return bitmaps->GetCount();
    return imageList_->GetImageCount(listIndex_);
}

// Picture 3 with listIndex_ 1 becomes list 3, item 0 in a bitmap list and list 1, item 3 in
// another. After the early return List and Item are unchanged, which is why callers set them to 0
// first.
bool TVeskCustomImageComboBox::HasImage(int32_t Image, int& List, int& Item) const {
    if (imageList_ == nullptr || Image < 0)
        return false;
    const bool bitmapList = IsBitmapList(imageList_);
    List = bitmapList ? Image : listIndex_;
    Item = bitmapList ? 0 : Image;
    return imageList_->IsValidIndex(List, Item);
}

void TVeskCustomImageComboBox::FillItems() {
    if (ComponentState().Contains(vcl::TComponentStateFlag::csLoading))
        return;
    vcl::TStrings* items = Items();
    items->BeginUpdate();
    items->Clear();
    for (int32_t i = 0, n = ImageCount(); i < n; ++i)
        items->Add(" ");
    items->EndUpdate();
}

std::string TVeskCustomImageComboBox::GetItemText(int Index) {
    if (imagesOnly_ || Index < 0 || Index >= Items()->Count())
        return {};
    const std::string text = Items()->Get(Index);
    // "King|4" gives "King". Without a delimiter find returns npos and the whole text is kept.
    if (options_ & lboCheckImageNr)
        return text.substr(0, text.find(delimiter_));
    return text;
}

int32_t TVeskCustomImageComboBox::GetImageIndex(int Index) {
    const int32_t images = ImageCount();
    if (images == 0 || Index < 0)
        return -1;
    // Position wins over number: with both bits set, as initially, the number is only cut from the
    // shown text and does not choose the picture.
    if (options_ & lboImageListOrder)
        return Index < Items()->Count() && Index < images ? Index : -1;
    if (Index >= Items()->Count())
        return -1;
    const std::string text = Items()->Get(Index);
    const size_t at = text.find(delimiter_);
    // Only a missing delimiter leads to the default picture. "King|4" gives 4, while "King|",
    // "King|4x" and "King| 4" give -1, because the whole rest after the first delimiter must parse
    // as a number.
    if (at == std::string::npos)
        return defaultItem_;
    const std::string number = text.substr(at + 1);
    int32_t value = -1;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    // The number is not compared with the picture count here; HasImage turns away one that is
    // negative or too large.
    return error == std::errc() && end == number.data() + number.size() ? value : -1;
}

void TVeskCustomImageComboBox::ImageChanged(vcl::TObject* Sender) {
    // The 3D font and the layout only ask for a repaint; the window and the items stay as they
    // are.
    if (Sender == font3D_.get() || Sender == layout_.get()) {
        Invalidate();
        return;
    }
    // Measured heights depend on the pictures, and a new window has the items measured again.
    if ((options_ & lboCalcHeight) && HandleAllocated())
        RecreateWnd();
    else
        Invalidate();
    if (imagesOnly_)
        FillItems();
}

void TVeskCustomImageComboBox::Loaded() {
    TVeskCustomComboBox::Loaded();
    // FillItems does nothing while the component is loading, so an ImagesOnly read from the stream
    // takes effect here, after the inherited Loaded has ended that state.
    if (imagesOnly_)
        FillItems();
}

void TVeskCustomImageComboBox::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TVeskCustomComboBox::Notification(AComponent, Operation);
    if (Operation == vcl::TOperation::opRemove && AComponent == imageList_) {
        // Cleared before ImageChanged, which then counts no pictures and, with ImagesOnly, empties
        // the items. The list is going away, so the link is not unregistered.
        imageList_ = nullptr;
        ImageChanged(nullptr);
    }
}

// The height passed in is a minimum that can only grow. A picture 32 high asks for 34; if the text
// beside it wraps to 48, the item gets 48. Index -1 and the selected item keep the given height.
void TVeskCustomImageComboBox::MeasureItem(int Index, int& Height) {
    if (Index == -1 || Index == ItemIndex())
        return;
    const std::string text = GetItemText(Index);
    int list = 0, item = 0;
    int32_t h = -1, w = 0;
    if (HasImage(GetImageIndex(Index), list, item)) {
        vcl::TRect r;
        imageList_->GetImageRect(list, item, r);
        h = r.Height() + 2;
        w = r.Width() + layout_->Spacing() + 2;
    }
    if (multiLine_ && !text.empty()) {
        // The wrapping width is what remains beside the picture and its spacing, so a wider
        // picture can mean more lines and a taller item.
        vcl::TRect r{0, 0, Width() - w - 14, 0};
        CalcTextRect(text, font3D_.get(), r, Font(), true, false, 0, kWordBreakTabs);
        h = std::max(h, r.Height());
    }
    if (h > Height)
        Height = h;
}

void TVeskCustomImageComboBox::DrawItem(int Index, const vcl::TRect& Rect, vcl::TOwnerDrawState State) {
    vcl::TCanvas* c = Canvas();
    // Assigned afresh for each item, so the highlight text colour set below does not carry over to
    // the next one.
    c->SetFont(Font());
    c->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    c->Brush()->SetColor(Color());
    if (Index >= 0 && State.Contains(vcl::TOwnerDrawFlag::odSelected)) {
        c->Brush()->SetColor(vcl::clHighlight);
        c->Font()->SetColor(vcl::clHighlightText);
    }
    c->FillRect(Rect);
    // A negative index gets only the background and, if focused, the focus rectangle.
    if (Index >= 0) {
        const vcl::TRect area{Rect.Left + 1, Rect.Top, Rect.Right, Rect.Bottom - 1};
        const std::string text = GetItemText(Index);
        const uint16_t flags = Enabled() ? gtfEnabled : 0x0001;
        const bool transparent = (options_ & lboTransparentImages) != 0;
        int list = 0, item = 0;
        const bool image = HasImage(GetImageIndex(Index), list, item);
        vcl::TCanvas* glyphCanvas = image ? imageList_->GetCanvas(list) : nullptr;
        if (image && glyphCanvas == nullptr) {
            // A list without a canvas of its own: the picture through a copy.
            vcl::TBitmap picture;
            imageList_->CopyImage(list, item, &picture);
            PaintGlyphTextBitmap(c, text, font3D_.get(), area, &picture, nullptr, layout_.get(), multiLine_,
                                 false, transparent, flags, kNoPrefix);
        } else {
            // An item without a picture also takes this path, with no glyph canvas, an empty glyph
            // rectangle and clNone as the key, so only its text is left to lay out.
            vcl::TRect glyph{};
            vcl::TColor key = vcl::clNone;
            if (image) {
                imageList_->GetImageRect(list, item, glyph);
                key = imageList_->GetTransparentColor(list, item);
            }
            TGlyphTextRects rects;
            PaintGlyphText(c, text, font3D_.get(), area, glyphCanvas, glyph, nullptr, key, layout_.get(),
                           multiLine_, false, transparent, flags, kNoPrefix, rects);
        }
    }
    // Drawn last, since the fill and the text would paint over it.
    if (State.Contains(vcl::TOwnerDrawFlag::odFocused))
        vcl::DrawFocusRect(c->Handle(), Rect);
}

void TVeskImageComboBox::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomImageComboBox::DefineProperties(Filer);
    DefineBoolean(Filer, "Flat", Flat(), false, [this](bool v) { SetFlat(v); });
    DefineInteger<int32_t>(Filer, "DropDownWidth", DropDownWidth(), 0,
                           [this](int32_t v) { SetDropDownWidth(v); });
    Filer.DefineProperty(
        "FocusControl",
        [this](vcl::TReader& r) {
            r.ReadComponentRef(
                [this](vcl::TComponent* c) { SetFocusControl(dynamic_cast<vcl::TWinControl*>(c)); });
        },
        [this](vcl::TWriter& w) { w.WriteComponentRef(FocusControl()); }, FocusControl() != nullptr);
    // A list is written either here by reference or below as "Internal" when it is global; with no
    // list this entry is left out.
    Filer.DefineProperty(
        "ImageList",
        [this](vcl::TReader& r) {
            r.ReadComponentRef(
                [this](vcl::TComponent* c) { SetImageList(dynamic_cast<TVeskCustomImageList*>(c)); });
        },
        [this](vcl::TWriter& w) { w.WriteComponentRef(ImageList()); },
        ImageList() != nullptr && !IsGlobalList(ImageList()));
    Filer.DefineProperty(
        "Internal", [this](vcl::TReader& r) { SetImageList(ReadGlobalListRef(r)); },
        [this](vcl::TWriter& w) { WriteGlobalListRef(w, ImageList()); }, IsGlobalList(ImageList()));
    DefineInteger<int32_t>(Filer, "ListIndex", ListIndex(), 0, [this](int32_t v) { SetListIndex(v); });
    // Streamed as the character's code, so the default '|' stands as 124. The defaults given here
    // repeat the members' initial values and have to change together with them.
    DefineInteger<int32_t>(Filer, "Delimiter", Delimiter(), '|',
                           [this](int32_t v) { SetDelimiter(static_cast<char>(v)); });
    DefineInteger<int32_t>(Filer, "DefaultItem", DefaultItem(), -1, [this](int32_t v) { SetDefaultItem(v); });
    DefineSetProperty(Filer, "Options",
                      {"lboImageListOrder", "lboCheckImageNr", "lboCalcHeight", "lboTransparentImages"},
                      Options(), lboImageListOrder | lboCheckImageNr,
                      [this](uint32_t v) { SetOptions(static_cast<TVeskImageBoxOptions>(v)); });
    Filer.DefineObject("Font3D", Font3D());
    Filer.DefineObject("Layout", Layout());
    DefineBoolean(Filer, "MultiLine", MultiLine(), false, [this](bool v) { SetMultiLine(v); });
    DefineBoolean(Filer, "ImagesOnly", ImagesOnly(), false, [this](bool v) { SetImagesOnly(v); });
}

} // namespace widgets
