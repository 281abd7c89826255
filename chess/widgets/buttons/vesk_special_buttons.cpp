/*
 * Puts extra speed buttons on an edit control, each one driven by a collection item. An item keeps
 * its own copy of most settings and pushes each change to its live button, while in-place edits of
 * the glyph, layout, font or caption effects arrive through SyncButton. A click runs the item's
 * handler and is then reported to the edit through IVeskButtonEdit. Collection changes end in
 * Update, which tells the listener and may ask the edit for a new layout. Button and item can die
 * in either order, so button_ may be null and is tested before use.
 */
#include "vesk_special_buttons.h"

#include "button_glyph.h"

#include "widgets/foundation/intf_vesk_background.h"
#include "widgets/foundation/stream_properties.h"

#include "vcl/filer.h"
#include "vcl/messages.h"
#include "vcl/streams.h"

namespace widgets {

// The item's speed button. The edit owns it, so the edit may free it first: it then tells
// its item, which will not free it again.
class TVeskSpecialButton::TItemSpeedButton : public TVeskSpeedButton {
public:
    TItemSpeedButton(vcl::TComponent* AOwner, TVeskSpecialButton* Item)
        : TVeskSpeedButton(AOwner), item_(Item) {}
    // With button_ nulled, the item lives on: its setters still store their values but no longer
    // touch a button.
    ~TItemSpeedButton() override {
        if (item_ != nullptr)
            item_->button_ = nullptr;
    }
    // Called just before the item deletes the button, so that the button's destructor does not
    // write back into an item being destroyed.
    void ForgetItem() { item_ = nullptr; }

private:
    TVeskSpecialButton* item_;
};

TVeskSpecialButton::TVeskSpecialButton(vcl::TCollection* Collection) : vcl::TCollectionItem(Collection) {
    auto sync = [this](vcl::TObject* Sender) { SyncButton(Sender); };
    glyph_.OnChange = sync;
    layout_.OnChange = sync;
    font_.OnChange = sync;
    fontFX_.OnChange = sync;
    // Null without a collection or when its owner is not a windowed control; the button then has
    // neither owner nor parent, and the item's destructor is what frees it.
    auto* edit = dynamic_cast<vcl::TWinControl*>(Collection != nullptr ? Collection->GetOwner() : nullptr);
    button_ = new TItemSpeedButton(edit, this);
    button_->SetParent(edit);
    button_->SetCtlXP(false);
    button_->OnClick = [this](vcl::TObject*) { ButtonClicked(); };
    button_->SetEnabled(true);
    button_->SetColor(vcl::clBtnFace);
    button_->SetCursor(vcl::crArrow);
    button_->Tag = Index();
    button_->HideHint = false;
}

// The change handlers capture this, so they are detached before anything is torn down.
TVeskSpecialButton::~TVeskSpecialButton() {
    glyph_.OnChange = nullptr;
    layout_.OnChange = nullptr;
    font_.OnChange = nullptr;
    fontFX_.OnChange = nullptr;
    if (button_ != nullptr) {
        button_->OnClick = nullptr;
        button_->ForgetItem();
        delete button_;
    }
}

TVeskSpeedButton* TVeskSpecialButton::SpeedButton() const {
    return button_;
}

// Index 0 is the caption, any other value the hint. The item's copy is the one that gets streamed.
void TVeskSpecialButton::SetTextByIndex(int Index, const std::string& Value) {
    if (Index == 0) {
        caption_ = Value;
        if (button_ != nullptr)
            button_->SetCaption(Value);
    } else {
        hint_ = Value;
        if (button_ != nullptr)
            button_->Hint = Value;
    }
}

void TVeskSpecialButton::SetGlyph(vcl::TBitmap* Value) {
    glyph_.Assign(Value);
    if (button_ != nullptr)
        button_->SetGlyph(&glyph_);
}

// AllowAllUp, CtlXP and ParentFont have no copy in the item: without a button a set is dropped and
// a default is read.
bool TVeskSpecialButton::AllowAllUp() const {
    return button_ != nullptr && button_->AllowAllUp();
}

void TVeskSpecialButton::SetAllowAllUp(bool Value) {
    if (button_ != nullptr)
        button_->SetAllowAllUp(Value);
}

bool TVeskSpecialButton::CtlXP() const {
    return button_ != nullptr && button_->GetCtlXP();
}

void TVeskSpecialButton::SetCtlXP(bool Value) {
    if (button_ != nullptr)
        button_->SetCtlXP(Value);
}

bool TVeskSpecialButton::ParentFont() const {
    return button_ == nullptr || button_->ParentFont();
}

void TVeskSpecialButton::SetParentFont(bool Value) {
    if (button_ != nullptr)
        button_->SetParentFont(Value);
}

void TVeskSpecialButton::SetGroupIndex(int32_t Value) {
    groupIndex_ = Value;
    if (button_ != nullptr)
        button_->SetGroupIndex(Value);
}

void TVeskSpecialButton::SetEnabled(bool Value) {
    enabled_ = Value;
    if (button_ != nullptr)
        button_->SetEnabled(Value);
}

void TVeskSpecialButton::SetCursor(vcl::TCursor Value) {
    cursor_ = Value;
    if (button_ != nullptr)
        button_->SetCursor(Value);
}

// Pushes all four objects whichever one changed, then reports this single item to the collection.
void TVeskSpecialButton::SyncButton(vcl::TObject*) {
    if (button_ != nullptr) {
        button_->SetGlyph(&glyph_);
        button_->SetButtonLayout(&layout_);
        button_->SetFontFX(&fontFX_);
        button_->SetFont(&font_);
    }
    Changed(false);
}

// The index is read at click time, so it follows a reordered collection.
void TVeskSpecialButton::ButtonClicked() {
    if (OnClick)
        OnClick(this, Index());
    auto* buttons = dynamic_cast<TVeskSpecialButtons*>(Collection());
    IVeskButtonEdit* edit = nullptr;
    if (buttons != nullptr &&
        QueryComponentInterface(buttons->Edit(), IID_IVeskButtonEdit, reinterpret_cast<void**>(&edit)))
        edit->SpecialButtonClicked(button_, Index());
}

void TVeskSpecialButton::Assign(vcl::TPersistent* Source) {
    auto* source = dynamic_cast<TVeskSpecialButton*>(Source);
    if (source == nullptr) {
        vcl::TCollectionItem::Assign(Source);
        return;
    }
    SetCaption(source->caption_);
    SetHint(source->hint_);
    SetGlyph(&source->glyph_);
    SetEnabled(source->enabled_);
    SetCursor(source->cursor_);
    SetGroupIndex(source->groupIndex_);
    SetLayout(&source->layout_);
    SetFont(&source->font_);
    SetFontFX(&source->fontFX_);
    // Comes after the fonts because in the VCL assigning a control's font turns ParentFont off.
    SetParentFont(source->ParentFont());
    OnClick = source->OnClick;
}

std::string TVeskSpecialButton::DisplayName() const {
    return caption_.empty() ? vcl::TCollectionItem::DisplayName() : caption_;
}

void TVeskSpecialButton::DefineProperties(vcl::TFiler& Filer) {
    vcl::TCollectionItem::DefineProperties(Filer);
    // An empty text is not written, so loading leaves the constructed value in place.
    auto defineText = [&Filer, this](const char* name, int index, const std::string& value) {
        Filer.DefineProperty(
            name, [this, index](vcl::TReader& r) { SetTextByIndex(index, r.ReadString()); },
            [value](vcl::TWriter& w) { w.WriteString(value); }, !value.empty());
    };
    defineText("Caption", 0, caption_);
    defineText("Hint", 1, hint_);
    // The defaults here must match what the constructor sets up, since a value equal to its
    // default is left out of the stream.
    DefineBoolean(Filer, "AllowAllUp", AllowAllUp(), false, [this](bool v) { SetAllowAllUp(v); });
    DefineBoolean(Filer, "CtlXP", CtlXP(), false, [this](bool v) { SetCtlXP(v); });
    DefineBoolean(Filer, "Enabled", enabled_, true, [this](bool v) { SetEnabled(v); });
    DefineBoolean(Filer, "ParentFont", ParentFont(), true, [this](bool v) { SetParentFont(v); });
    Filer.DefineProperty(
        "Cursor", [this](vcl::TReader& r) { SetCursor(static_cast<vcl::TCursor>(r.ReadInteger())); },
        [this](vcl::TWriter& w) { w.WriteInteger(cursor_); }, cursor_ != vcl::crArrow);
    DefineInteger<int32_t>(Filer, "GroupIndex", groupIndex_, 0, [this](int32_t v) { SetGroupIndex(v); });
    DefineGlyphProperty(Filer, &glyph_, true, [this](vcl::TBitmap* b) { SetGlyph(b); });
    Filer.DefineObject("Layout", &layout_);
    Filer.DefineObject("Font", &font_);
    Filer.DefineObject("FontFX", &fontFX_);
}

// ---- TVeskSpecialButtons ---------------------------------------------------------------

TVeskSpecialButtons::TVeskSpecialButtons(vcl::TWinControl* Edit, bool Arrange)
    : vcl::TCollection(vcl::CollectionItemClass<TVeskSpecialButton>()), edit_(Edit), arrange_(Arrange) {}

TVeskSpecialButtons::~TVeskSpecialButtons() {
    // The items go without asking the edit for a new layout.
    arrange_ = false;
    // Keeps the listener from being called while the items go.
    OnChange = nullptr;
    // Done here rather than left to the base destructor, so the items end while this class's
    // members still exist.
    Clear();
    edit_ = nullptr;
}

// The listener is told even when arrange_ is off. The interface pointer serves only as a test that
// the edit can host such buttons. HandleAllocated comes before Handle, which in the VCL would
// create the window. WM_SIZE is posted, not sent, so the layout runs later from the message loop;
// its zero parameters carry no real size.
void TVeskSpecialButtons::Update(vcl::TCollectionItem*) {
    if (OnChange)
        OnChange(this);
    void* edit = nullptr;
    if (arrange_ && edit_ != nullptr && QueryComponentInterface(edit_, IID_IVeskButtonEdit, &edit) &&
        edit_->HandleAllocated())
        vcl::PostMessage(edit_->Handle(), vcl::WM_SIZE, 0, 0);
}

} // namespace widgets
