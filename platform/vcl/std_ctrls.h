// The framework's standard controls over Qt widgets: buttons, check and radio boxes,
// single- and multi-line edits, labels and scroll bars.
#pragma once

#include "vcl/forms.h"
#include "vcl/string_list.h"

class QAbstractButton;
class QLineEdit;
class QPlainTextEdit;
class QScrollBar;

namespace vcl {

// Owner-drawn items and buttons: CN_DRAWITEM and CN_MEASUREITEM carry these in LParam.
struct TDrawItemStruct {
    UINT CtlType = 0;
    UINT ItemID = 0;
    UINT ItemAction = 0;
    UINT ItemState = 0;
    HWND HwndItem = 0;
    vcl::HDC hDC = nullptr;
    TRect RcItem;
};
struct TMeasureItemStruct {
    UINT CtlType = 0;
    UINT ItemID = 0;
    UINT ItemWidth = 0;
    UINT ItemHeight = 0;
};
enum : UINT { ODT_LISTBOX = 2, ODT_COMBOBOX = 3, ODT_BUTTON = 4 };
enum : UINT { ODA_DRAWENTIRE = 1, ODA_SELECT = 2, ODA_FOCUS = 4 };
enum : UINT {
    ODS_SELECTED = 0x1,
    ODS_GRAYED = 0x2,
    ODS_DISABLED = 0x4,
    ODS_CHECKED = 0x8,
    ODS_FOCUS = 0x10,
    ODS_DEFAULT = 0x20,
    ODS_HOTLIGHT = 0x40,
    ODS_COMBOBOXEDIT = 0x1000,
};
// The window style of a button that its control draws itself (CN_DRAWITEM).
constexpr uint32_t BS_OWNERDRAW = 0x0000000B;
// Button messages: BM_SETSTATE (WParam non-zero: pressed look) and BM_GETSTATE
// (BST_PUSHED while pressed).
constexpr UINT BM_GETSTATE = 0x00F2;
constexpr UINT BM_SETSTATE = 0x00F3;
constexpr LRESULT BST_PUSHED = 0x0004;

// A push button. The active default button clicks on Enter and cancel buttons on Esc
// anywhere on their form; a ModalResult closes a modal form. With BS_OWNERDRAW in
// CreateParams the control draws itself when it gets CN_DRAWITEM (ODS_SELECTED while
// pressed, ODS_FOCUS while focused, ODS_DEFAULT while the active default). The caption's
// accelerator (CM_DIALOGCHAR) clicks it.
class TButton : public TWinControl {
public:
    explicit TButton(TComponent* AOwner);
    bool Default = false;
    bool Cancel = false;
    TModalResult ModalResult = mrNone;
    void Click() override;
    void WndProc(TMessage& Message) override;
    // Pressed in (the mouse is down on it, or BM_SETSTATE).
    bool Down() const { return down_; }
    // Whether Enter clicks this button now: the focused button if one on the form has the
    // focus, else the Default one.
    bool IsActiveDefault() const;

protected:
    // The active-default notice: each focus change on the form tells every button whether
    // it is the active default now (CM_FOCUSCHANGED). The framework's button shows it.
    virtual void SetButtonStyle(bool ADefault);
    QWidget* CreateWidget(QWidget* Parent, const TCreateParams& Params) override;
    void PaintWindow(TCanvas& Canvas) override;
    void SetDown(bool Value);

private:
    bool ownerDraw_ = false;
    bool down_ = false;
    bool styleDefault_ = false;
};

enum class TCheckBoxState { cbUnchecked, cbChecked, cbGrayed };

class TCheckBox : public TWinControl {
public:
    explicit TCheckBox(TComponent* AOwner);
    bool Checked() const { return state_ == TCheckBoxState::cbChecked; }
    void SetChecked(bool Value) { SetState(Value ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }
    TCheckBoxState State() const { return state_; }
    // Fires OnClick when the state changes.
    void SetState(TCheckBoxState Value);
    bool AllowGrayed = false;

protected:
    QWidget* CreateWidget(QWidget* Parent, const TCreateParams& Params) override;

private:
    TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
};

// Radio buttons with the same parent exclude each other.
class TRadioButton : public TWinControl {
public:
    explicit TRadioButton(TComponent* AOwner);
    bool Checked() const { return checked_; }
    // Checking one unchecks its siblings; fires OnClick when it becomes checked.
    void SetChecked(bool Value);

protected:
    QWidget* CreateWidget(QWidget* Parent, const TCreateParams& Params) override;

private:
    bool checked_ = false;
};

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* AOwner);
    std::string GetText() const override;
    void SetText(const std::string& Value) override;
    int MaxLength = 0;
    bool ReadOnly = false;
    char PasswordChar = 0;
    void SelectAll();
    // Fires on every change of the text, typed or set.
    TNotifyEvent OnChange;

protected:
    QWidget* CreateWidget(QWidget* Parent, const TCreateParams& Params) override;

private:
    QLineEdit* Edit() const;
};

class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* AOwner);
    ~TMemo() override;
    // The lines; changes show at once.
    TStrings* Lines() { return lines_.get(); }
    std::string GetText() const override;
    void SetText(const std::string& Value) override;
    bool ReadOnly = false;
    bool WordWrap = true;
    TNotifyEvent OnChange;

protected:
    QWidget* CreateWidget(QWidget* Parent, const TCreateParams& Params) override;

private:
    friend class TMemoLines;
    QPlainTextEdit* Editor() const;
    std::unique_ptr<TStrings> lines_;
    std::string text_;
};

enum class TAlignment { taLeftJustify, taRightJustify, taCenter };
enum class TTextLayout { tlTop, tlCenter, tlBottom };

// Windowless text. AutoSize fits the control to its caption.
class TLabel : public TGraphicControl {
public:
    explicit TLabel(TComponent* AOwner);
    TAlignment Alignment = TAlignment::taLeftJustify;
    TTextLayout Layout = TTextLayout::tlTop;
    bool Transparent = false;
    bool WordWrap = false;
    bool ShowAccelChar = true;
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool Value);
    void WndProc(TMessage& Message) override;

protected:
    void Paint() override;

private:
    void AdjustBounds();
    bool autoSize_ = true;
};

enum class TScrollBarKind { sbHorizontal, sbVertical };
enum class TScrollCode {
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scPosition,
    scTrack,
    scTop,
    scBottom,
    scEndScroll
};
using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int& ScrollPos)>;

class TScrollBar : public TWinControl {
public:
    explicit TScrollBar(TComponent* AOwner);
    TScrollBarKind Kind = TScrollBarKind::sbHorizontal;
    int Min() const { return min_; }
    int Max() const { return max_; }
    int Position() const { return position_; }
    void SetParams(int Position, int Min, int Max);
    void SetPosition(int Value) { SetParams(Value, min_, max_); }
    int SmallChange = 1;
    int LargeChange = 1;
    TNotifyEvent OnChange;
    TScrollEvent OnScroll;

protected:
    QWidget* CreateWidget(QWidget* Parent, const TCreateParams& Params) override;

private:
    int min_ = 0, max_ = 100, position_ = 0;
};

} // namespace vcl
