// TControl: the base of everything placed on a form. A control's behaviour runs through
// its WindowProc: input, paint and the framework's notifications arrive as messages.
#pragma once

#include "vcl/canvas.h"
#include "vcl/classes.h"
#include "vcl/messages.h"

#include <functional>
#include <memory>
#include <string>

namespace vcl {

class TWinControl;
class TControl;
class TCustomForm;
class TBasicAction;
class TControlActionLink;

enum class TMouseButton { mbLeft, mbRight, mbMiddle };
enum class TShiftFlag : uint32_t {
    ssShift = 1,
    ssAlt = 2,
    ssCtrl = 4,
    ssLeft = 8,
    ssRight = 16,
    ssMiddle = 32,
    ssDouble = 64
};
using TShiftState = TFlagSet<TShiftFlag>;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum class TAnchorKind : uint32_t { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };
using TAnchors = TFlagSet<TAnchorKind>;

enum class TControlStyleFlag : uint32_t {
    csAcceptsControls = 1 << 0,
    csCaptureMouse = 1 << 1,
    csDesignInteractive = 1 << 2,
    csClickEvents = 1 << 3,
    csFramed = 1 << 4,
    csSetCaption = 1 << 5,
    csOpaque = 1 << 6,
    csDoubleClicks = 1 << 7,
    csFixedWidth = 1 << 8,
    csFixedHeight = 1 << 9,
    csNoDesignVisible = 1 << 10,
    csReplicatable = 1 << 11,
    csNoStdEvents = 1 << 12,
    csDisplayDragImage = 1 << 13,
    csReflector = 1 << 14,
    csParentBackground = 1 << 15,
};
using TControlStyle = TFlagSet<TControlStyleFlag>;

enum class TControlStateFlag : uint32_t {
    csLButtonDown = 1 << 0,
    csClicked = 1 << 1,
    csPalette = 1 << 2,
    csReadingState = 1 << 3,
    csAlignmentNeeded = 1 << 4,
    csFocusing = 1 << 5,
    csCreating = 1 << 6,
    csPaintCopy = 1 << 7,
    csCustomPaint = 1 << 8,
    csDestroyingHandle = 1 << 9,
};
using TControlState = TFlagSet<TControlStateFlag>;

using TCursor = int16_t;
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;

using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TMouseWheelEvent =
    std::function<void(TObject* Sender, TShiftState Shift, int WheelDelta, TPoint MousePos, bool& Handled)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char16_t& Key)>;

// Mouse-message key flags and the packing of coordinates into LParam.
enum : WPARAM { MK_LBUTTON = 1, MK_RBUTTON = 2, MK_SHIFT = 4, MK_CONTROL = 8, MK_MBUTTON = 0x10 };
constexpr LPARAM MakeLParam(int Low, int High) {
    return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(High)) << 16) |
                               static_cast<uint16_t>(Low));
}
constexpr int LoWordSigned(LPARAM V) {
    return static_cast<int16_t>(V & 0xFFFF);
}
constexpr int HiWordSigned(LPARAM V) {
    return static_cast<int16_t>((V >> 16) & 0xFFFF);
}
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTNOWHERE = 0;

// CM_HINTSHOW's LParam: what a control's tooltip is about to show. The control may change
// the colour or the text; a non-zero answer keeps the tooltip from showing.
struct THintInfo {
    TControl* HintControl = nullptr;
    TPoint CursorPos; // client coordinates of HintControl
    TPoint HintPos;   // screen position of the tooltip
    TColor HintColor = clInfoBk;
    std::string HintStr;
};

class TControl : public TComponent {
public:
    explicit TControl(TComponent* AOwner);
    ~TControl() override;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* AParent);
    TComponent* GetParentComponent() const override;
    void SetParentComponent(TComponent* Value) override;

    int32_t Left() const { return left_; }
    int32_t Top() const { return top_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    void SetLeft(int32_t V) { SetBounds(V, top_, width_, height_); }
    void SetTop(int32_t V) { SetBounds(left_, V, width_, height_); }
    void SetWidth(int32_t V) { SetBounds(left_, top_, V, height_); }
    void SetHeight(int32_t V) { SetBounds(left_, top_, width_, V); }
    // Moves and sizes the control; sends WM_MOVE/WM_SIZE to windowed controls and asks
    // the parent to realign.
    virtual void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
    TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    void SetBoundsRect(const TRect& R) { SetBounds(R.Left, R.Top, R.Width(), R.Height()); }
    virtual TRect ClientRect() const { return {0, 0, width_, height_}; }
    int32_t ClientWidth() const { return ClientRect().Width(); }
    int32_t ClientHeight() const { return ClientRect().Height(); }
    void SetClientWidth(int32_t V) { SetWidth(width_ - ClientWidth() + V); }
    void SetClientHeight(int32_t V) { SetHeight(height_ - ClientHeight() + V); }
    // Screen position of the client area's top-left corner.
    virtual TPoint ClientOrigin() const;
    TPoint ClientToScreen(TPoint P) const;
    TPoint ScreenToClient(TPoint P) const;

    bool Visible() const { return visible_; }
    void SetVisible(bool Value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible, and every parent up to a form is showing.
    virtual bool Showing() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool Value);

    TColor Color() const { return color_; }
    void SetColor(TColor Value);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool Value);
    TFont* Font() { return &font_; }
    void SetFont(TFont* Value) { font_.Assign(Value); }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool Value);

    std::string Caption() const { return GetText(); }
    void SetCaption(const std::string& Value) { SetText(Value); }
    virtual std::string GetText() const { return text_; }
    virtual void SetText(const std::string& Value);
    std::string Hint;
    bool ShowHint = false;
    // The help topic of the control (0: none; see TApplication::HelpContext).
    int32_t HelpContext = 0;
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor Value);
    TComponent* PopupMenu() const { return popupMenu_; }
    // The menu that opens on a right click; the control forgets it when it is freed.
    void SetPopupMenu(TComponent* Value);
    void Notification(TComponent* AComponent, TOperation Operation) override;

    TAlign Align() const { return align_; }
    void SetAlign(TAlign Value);
    TAnchors Anchors{TAnchorKind::akLeft, TAnchorKind::akTop};

    TControlStyle ControlStyle;
    TControlState ControlState;

    // Marks the control for painting; Update paints what is marked now.
    virtual void Invalidate();
    virtual void Update();
    void Repaint() {
        Invalidate();
        Update();
    }
    void Refresh() { Repaint(); }

    // The message procedure; replace it to see the control's messages first (keep the old
    // one and call it for what you do not handle).
    TWndMethod WindowProc;
    // Sends a message straight to WindowProc and answers its result.
    LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
    // Handles one message: overrides handle their numbers and call the inherited WndProc.
    virtual void WndProc(TMessage& Message);
    // What happens to messages nobody handles.
    virtual void DefaultHandler(TMessage& Message);

    // The form the control sits on, or nullptr.
    TCustomForm* ParentForm() const;
    // True while the mouse is over the control (between CM_MOUSEENTER and CM_MOUSELEAVE).
    bool MouseInControl() const { return mouseInControl_; }
    bool MouseCapture() const;
    void SetMouseCapture(bool Value);

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TMouseWheelEvent OnMouseWheel;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;
    TNotifyEvent OnResize;

    // A click runs OnClick, or, without one, executes the control's action.
    virtual void Click();
    virtual void DblClick();

    // The action the control follows (see actions.h), or nullptr. Linking takes the
    // action's caption, enabled state, hint and visibility at once (while loading only
    // over the defaults).
    TBasicAction* Action() const;
    void SetAction(TBasicAction* Value);
    TControlActionLink* ActionLink() const { return actionLink_.get(); }

    // Puts the control above (BringToFront) or below (SendToBack) its siblings of the
    // same kind: windowless ones among windowless ones, windowed ones among windowed ones.
    void BringToFront();
    void SendToBack();

    // Streamed as a form resource holds a control: bounds, align, caption, colour, font,
    // enabled, hint, parent colour and font, tag, visible.
    void DefineProperties(TFiler& Filer) override;

protected:
    // The action changed (or was linked): take its properties; CheckDefaults only
    // replaces properties that still have their defaults.
    virtual void ActionChange(TObject* Sender, bool CheckDefaults);
    // Makes the control's action link; a control with a link of its own overrides it.
    virtual std::unique_ptr<TControlActionLink> CreateActionLink();

    virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
    virtual void MouseMove(TShiftState Shift, int X, int Y);
    virtual bool DoMouseWheel(TShiftState Shift, int WheelDelta, TPoint MousePos);
    virtual void Resize();
    // SetBounds without its Resize: takes the bounds and has an aligned control's parent
    // realign; true when the size changed.
    bool PlaceBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
    // The control moved or changed size; windowed controls move their widget.
    virtual void BoundsChanged() {}
    virtual void VisibleChanged() {}
    // The parent's font or colour changed (ParentFont / ParentColor follow it).
    void ParentFontChanged();
    void ParentColorChanged();

    void Loaded() override;
    // Sets the visibility a control starts with, without notifications.
    void InitVisible(bool Value) { visible_ = Value; }

private:
    friend class TWinControl;
    void HandleMouse(TMessage& Message);
    void FontChanged();

    TWinControl* parent_ = nullptr;
    int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    bool visible_ = true;
    bool enabled_ = true;
    TColor color_ = clBtnFace;
    bool parentColor_ = false;
    TFont font_;
    bool parentFont_ = true;
    bool applyingParentFont_ = false;
    std::string text_;
    TCursor cursor_ = crDefault;
    TAlign align_ = TAlign::alNone;
    bool mouseInControl_ = false;
    TComponent* popupMenu_ = nullptr;
    std::unique_ptr<TControlActionLink> actionLink_;
};

// The control that receives the mouse until the buttons are released, or nullptr.
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);

TShiftState KeysToShiftState(WPARAM Keys);
TShiftState KeyboardStateToShiftState();

} // namespace vcl
