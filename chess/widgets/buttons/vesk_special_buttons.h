// Extra buttons inside an edit's frame: each item of the edit's collection keeps the
// settings of one button and shows them on a speed button it makes as the edit's child.
// The collection asks the edit to lay its buttons out again when items change.
#pragma once

#include "vesk_speed_button.h"

#include "vcl/collections.h"
#include "vcl/graphics_objects.h"
#include "vcl/interfaces.h"

#include <functional>
#include <memory>
#include <string>

namespace widgets {

// {6D0E2B57-3C41-4F8A-9B16-2E7D5A4C8F13}
constexpr vcl::TGUID IID_IVeskButtonEdit{
    0x6D0E2B57, 0x3C41, 0x4F8A, {0x9B, 0x16, 0x2E, 0x7D, 0x5A, 0x4C, 0x8F, 0x13}};

// What an edit with special buttons answers: it hears of a click on one of them.
class IVeskButtonEdit : public virtual vcl::IInterface {
public:
    virtual void SpecialButtonClicked(TVeskSpeedButton* Button, int Index) = 0;

protected:
    ~IVeskButtonEdit() = default;
};

// (Sender item, its index).
using TVeskOnCustomBtnClick = std::function<void(vcl::TObject* Sender, int Index)>;

class TVeskSpecialButton : public vcl::TCollectionItem {
public:
    // Makes the speed button as a child of the collection's edit, its Tag the item's index.
    explicit TVeskSpecialButton(vcl::TCollection* Collection);
    ~TVeskSpecialButton() override;

    // The button that shows the item; nullptr once the edit freed it.
    TVeskSpeedButton* SpeedButton() const;

    std::string Caption() const { return caption_; }
    std::string Hint() const { return hint_; }
    // Index 0 the caption, 1 the hint; the speed button takes the text at once.
    void SetTextByIndex(int Index, const std::string& Value);
    void SetCaption(const std::string& Value) { SetTextByIndex(0, Value); }
    void SetHint(const std::string& Value) { SetTextByIndex(1, Value); }
    vcl::TBitmap* Glyph() { return &glyph_; }
    void SetGlyph(vcl::TBitmap* Value);
    bool AllowAllUp() const;
    void SetAllowAllUp(bool Value);
    bool CtlXP() const;
    void SetCtlXP(bool Value);
    bool ParentFont() const;
    void SetParentFont(bool Value);
    int32_t GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int32_t Value);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Value);
    vcl::TCursor Cursor() const { return cursor_; }
    void SetCursor(vcl::TCursor Value);
    TVeskButtonLayout* Layout() { return &layout_; }
    void SetLayout(TVeskButtonLayout* Value) { layout_.Assign(Value); }
    vcl::TFont* Font() { return &font_; }
    void SetFont(vcl::TFont* Value) { font_.Assign(Value); }
    TVeskFxCaption* FontFX() { return &fontFX_; }
    void SetFontFX(TVeskFxCaption* Value) { fontFX_.Assign(Value); }
    TVeskOnCustomBtnClick OnClick;

    // Copies glyph, layout, FX caption and font to the speed button, then reports the item
    // changed to the collection.
    void SyncButton(vcl::TObject* Sender = nullptr);
    // From another special button: texts, glyph, Enabled, Cursor, GroupIndex, Layout, Font,
    // FontFX, ParentFont and OnClick.
    void Assign(vcl::TPersistent* Source) override;
    void DefineProperties(vcl::TFiler& Filer) override;
    std::string DisplayName() const override;

private:
    class TItemSpeedButton;
    void ButtonClicked();

    std::string caption_;
    std::string hint_;
    vcl::TBitmap glyph_;
    vcl::TCursor cursor_ = vcl::crArrow;
    TItemSpeedButton* button_ = nullptr;
    int32_t groupIndex_ = 0;
    bool enabled_ = true;
    TVeskButtonLayout layout_;
    vcl::TFont font_;
    TVeskFxCaption fontFX_;
};

class TVeskSpecialButtons : public vcl::TCollection {
public:
    // Edit owns the collection; with Arrange a change posts WM_SIZE to the edit's window.
    TVeskSpecialButtons(vcl::TWinControl* Edit, bool Arrange);
    ~TVeskSpecialButtons() override;

    TVeskSpecialButton* GetItem(int Index) const { return static_cast<TVeskSpecialButton*>(Items(Index)); }
    TVeskSpecialButton* Add() { return static_cast<TVeskSpecialButton*>(vcl::TCollection::Add()); }
    vcl::TPersistent* GetOwner() const override { return edit_; }
    vcl::TWinControl* Edit() const { return edit_; }
    vcl::TNotifyEvent OnChange;

protected:
    void Update(vcl::TCollectionItem* Item) override;

private:
    vcl::TWinControl* edit_;
    bool arrange_;
};

} // namespace widgets
