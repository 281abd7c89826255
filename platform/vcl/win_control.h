// Windowed controls (TWinControl, each owning a QWidget), TCustomControl with its canvas
// and Paint, windowless TGraphicControl painted by its parent, and TControlCanvas.
#pragma once

#include "vcl/control.h"

#include <QImage>

#include <memory>
#include <vector>

class QWidget;

namespace vcl {

class ControlWidget;

// Draws on a control: a windowed control's own surface, or, for a windowless one, the
// part of its parent's surface under it.
// A windowed control's canvas draws on its client area; with WholeWindow set (GetWindowDC)
// it draws on the whole window, frame included.
class TControlCanvas : public TCanvas {
public:
    explicit TControlCanvas(TControl* Control, bool WholeWindow = false)
        : control_(Control), wholeWindow_(WholeWindow) {}
    QImage* Surface() override;
    TPoint Origin() const override;
    void Changed() override;
    TControl* Control() const { return control_; }

private:
    TControl* control_;
    bool wholeWindow_;
};

// What CreateWnd makes the window from; controls adjust it in CreateParams.
struct TCreateParams {
    std::string Caption;
    uint32_t Style = 0;
    uint32_t ExStyle = 0;
    int32_t X = 0, Y = 0, Width = 0, Height = 0;
    QWidget* WndParent = nullptr;
    std::string WinClassName;
};

// WM_GETDLGCODE answers: the keys a control handles itself rather than the form.
// WM_NCCALCSIZE's LParam: Rgrc[0] comes as the window rectangle (in the parent's client
// coordinates) and leaves as the client rectangle; the framework's handling takes the
// frame of the window styles off, a control may take more.
struct TNCCalcSizeParams {
    TRect Rgrc[3];
};

enum : LRESULT {
    DLGC_WANTARROWS = 0x1,
    DLGC_WANTTAB = 0x2,
    DLGC_WANTALLKEYS = 0x4,
    DLGC_HASSETSEL = 0x8,
    DLGC_WANTCHARS = 0x80,
    DLGC_UNDEFPUSHBUTTON = 0x20,
    DLGC_DEFPUSHBUTTON = 0x10,
    DLGC_BUTTON = 0x2000,
};

enum : uint32_t {
    WS_POPUP = 0x80000000u,
    WS_CHILD = 0x40000000u,
    WS_VISIBLE = 0x10000000u,
    WS_DISABLED = 0x08000000u,
    WS_CLIPSIBLINGS = 0x04000000u,
    WS_CLIPCHILDREN = 0x02000000u,
    WS_CAPTION = 0x00C00000u,
    WS_BORDER = 0x00800000u,
    WS_DLGFRAME = 0x00400000u,
    WS_VSCROLL = 0x00200000u,
    WS_HSCROLL = 0x00100000u,
    WS_SYSMENU = 0x00080000u,
    WS_THICKFRAME = 0x00040000u,
    WS_TABSTOP = 0x00010000u,
    // On top-level windows the two group and tab-stop bits name the caption's boxes.
    WS_MINIMIZEBOX = 0x00020000u,
    WS_MAXIMIZEBOX = 0x00010000u,
    WS_MINIMIZE = 0x20000000u,
    WS_EX_DLGMODALFRAME = 0x00000001u,
    WS_EX_CONTEXTHELP = 0x00000400u,
    WS_EX_TOPMOST = 0x00000008u,
    WS_EX_TOOLWINDOW = 0x00000080u,
    WS_EX_CLIENTEDGE = 0x00000200u,
    WS_EX_LAYERED = 0x00080000u,
};

class TWinControl : public TControl {
public:
    explicit TWinControl(TComponent* AOwner);
    ~TWinControl() override;

    // The window handle; makes the window (and those of the parents) when needed.
    HWND Handle();
    bool HandleAllocated() const { return handle_ != 0; }
    void HandleNeeded() { Handle(); }
    // Throws away the window and makes it again from the control's state.
    void RecreateWnd();
    // The Qt widget of the window, or nullptr before it is made.
    QWidget* Widget() const;
    // What CreateParams gives the window now: its styles as GetWindowLong reads them.
    TCreateParams WindowParams();

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int Index) const { return controls_.at(static_cast<size_t>(Index)); }
    void InsertControl(TControl* AControl);
    void RemoveControl(TControl* AControl);
    bool ContainsControl(TControl* Control) const;
    // Sends the message to every child control.
    void Broadcast(TMessage& Message);
    // The child (windowless children above windowed ones, topmost first) at a client point.
    TControl* ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls = false);

    void DisableAlign() { ++alignDisabled_; }
    void EnableAlign();
    void Realign() { AlignControls(nullptr); }

    int TabOrder() const;
    void SetTabOrder(int Value);
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool Value) { tabStop_ = Value; }
    virtual bool CanFocus() const;
    bool Focused() const;
    virtual void SetFocus();
    // The next windowed child in tab order after CurControl (wrapping), or nullptr.
    TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                 bool CheckParent);
    void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);

    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;

    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
    bool Showing() const override;
    TPoint ClientOrigin() const override;
    void Invalidate() override;
    void Update() override;
    // Marks a client rectangle for painting.
    void InvalidateRect(const TRect& R);
    void WndProc(TMessage& Message) override;
    void SetParent(TWinControl* AParent) override;
    void SetText(const std::string& Value) override;
    void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

    // Adds the tab order and tab stop to the streamed properties.
    void DefineProperties(TFiler& Filer) override;

    // Renders the control as it is now, frame included (for tests and snapshots).
    QImage Grab();

    // The frame around the client area. Windowed controls the framework paints get it from
    // their CreateParams (WS_BORDER: 1 pixel in clWindowFrame; WS_EX_CLIENTEDGE: a 2-pixel
    // sunken edge; both: 3 pixels) when the window is made, and from WM_NCCALCSIZE each time
    // it is made or sized. ClientRect, ClientOrigin, the children and the control's canvas
    // lie inside it; WM_NCPAINT paints it after each paint of the client area (its default
    // handling draws the frame; a handler may paint over it afterwards). Top-level windows
    // and wrapped Qt widgets have no frame of ours.
    TRect ClientRect() const override;
    // Where the client area starts in the window.
    TPoint ClientOffset() const { return {clientInset_.Left, clientInset_.Top}; }
    // The styles the window was made with (0 before it exists).
    uint32_t WindowStyle() const { return style_; }
    uint32_t WindowExStyle() const { return exStyle_; }
    // A canvas on the whole window, frame included (GetWindowDC of its handle).
    TCanvas* WholeWindowCanvas();

    // Controls with a sunken 3D look (default) or a flat one; with ParentCtl3D (default)
    // the control follows its parent. A change sends CM_CTL3DCHANGED, whose default
    // handling passes CM_PARENTCTL3DCHANGED to the children.
    bool Ctl3D() const { return ctl3D_; }
    void SetCtl3D(bool Value);
    bool ParentCtl3D() const { return parentCtl3D_; }
    void SetParentCtl3D(bool Value);

    // Paint through an off-screen buffer. Every window of ours already paints into its own
    // surface first, so this only records the wish of the control.
    bool DoubleBuffered = false;

    // Gives the focus to the first tab stop among the children (else the first child that
    // can take it), as the form's active control.
    void SelectFirst();

    // The surface the control paints on; windowless children paint into it as well.
    QImage* PaintSurface() { return &surface_; }
    // A canvas on the control's surface for drawing outside its paint (GetDC of its handle):
    // shown at once and kept until the control is painted again.
    TCanvas* WindowCanvas();

protected:
    virtual void CreateParams(TCreateParams& Params);
    // Makes the window: a widget of ours unless a descendant makes a Qt widget of its own.
    virtual void CreateWnd();
    virtual void DestroyWnd();
    // A descendant that wraps a Qt widget makes it here (parent already set); nullptr
    // makes the framework's painted widget.
    virtual QWidget* CreateWidget(QWidget* Parent, const TCreateParams& Params);
    virtual void CreateHandle();
    virtual void DestroyHandle();
    // The window exists now (state is copied to it).
    virtual void CreateWindowHandle(const TCreateParams&) {}

    virtual void AlignControls(TControl* AControl);
    // The area AlignControls places the aligned children in, the client rectangle on entry;
    // a control with a border of its own takes that off.
    virtual void AdjustClientRect(TRect&) {}
    virtual void DoEnter();
    virtual void DoExit();
    virtual void KeyDown(uint16_t& Key, TShiftState Shift);
    virtual void KeyUp(uint16_t& Key, TShiftState Shift);
    virtual void KeyPress(char16_t& Key);
    // Fills the background with Color (WM_ERASEBKGND).
    virtual void EraseBackground(TCanvas& Canvas);
    // Paints the window's own content (TCustomControl calls Paint).
    virtual void PaintWindow(TCanvas& Canvas);
    // Paints the visible windowless children in z-order.
    void PaintControls(TCanvas& Canvas);
    void BoundsChanged() override;
    void VisibleChanged() override;

    bool IsPaintedByFramework() const { return paintedByFramework_; }
    // Works out the client area again (WM_NCCALCSIZE) and moves the children with it.
    void UpdateNonClient();
    // What WM_GETDLGCODE answers: the keys the control keeps from the form's dialog keys
    // (edits and lists keep the arrows, as the original's controls do).
    LRESULT DialogCode = 0;

private:
    friend class ControlWidget;
    friend class TControlCanvas;
    friend class TControl;
    void UpdateShowing();
    void PaintNow();
    void HandleKey(TMessage& Message);
    // Tab, the arrows, Enter and Esc go to the form (CM_DIALOGKEY) unless the control asks
    // for them (WM_GETDLGCODE); other keys stay with the control.
    bool IsDialogKey(uint16_t Key);
    void ResizeSurface();
    void ApplyWidgetState();
    void InsertChildWidgets();
    // The widget's place in its parent's window: the bounds moved by the client offset.
    QRect WidgetGeometry() const;
    void PlaceChildWidgets();
    // The frame of the window styles, for WM_NCCALCSIZE and WM_NCPAINT.
    TRect FrameWidths() const;
    void PaintFrame();
    void ChangeZOrder(TControl* Child, bool Top);

    HWND handle_ = 0;
    QWidget* widget_ = nullptr;
    bool paintedByFramework_ = false;
    std::vector<TControl*> controls_; // z-order: later ones are on top
    std::vector<TWinControl*> tabList_;
    QImage surface_;
    bool dirty_ = true;
    int alignDisabled_ = 0;
    bool tabStop_ = false;
    TControl* mouseControl_ = nullptr; // windowless child under the mouse
    std::unique_ptr<TControlCanvas> windowCanvas_;
    std::unique_ptr<TControlCanvas> wholeWindowCanvas_;
    uint32_t style_ = 0, exStyle_ = 0;
    TRect clientInset_; // frame widths: left, top, right, bottom
    bool ctl3D_ = true;
    bool parentCtl3D_ = true;
};

// A windowed control that paints itself on its Canvas in Paint.
class TCustomControl : public TWinControl {
public:
    explicit TCustomControl(TComponent* AOwner);
    ~TCustomControl() override;
    TCanvas* Canvas() { return canvas_.get(); }
    TNotifyEvent OnPaint;

protected:
    virtual void Paint();
    void PaintWindow(TCanvas& Canvas) override;

private:
    std::unique_ptr<TControlCanvas> canvas_;
};

// A control without a window: its parent paints it (WM_PAINT) and hands it the mouse.
class TGraphicControl : public TControl {
public:
    explicit TGraphicControl(TComponent* AOwner);
    ~TGraphicControl() override;
    TCanvas* Canvas() { return canvas_.get(); }
    void WndProc(TMessage& Message) override;
    TNotifyEvent OnPaint;

protected:
    virtual void Paint();

private:
    std::unique_ptr<TControlCanvas> canvas_;
};

// The windowed control of a handle, or nullptr.
TWinControl* FindControl(HWND Handle);
// The windowed control that holds the keyboard focus, or nullptr.
TWinControl* FocusedControl();
// The tooltip text of a control: its Hint up to '|', when ShowHint is set.
std::string ShortHint(const TControl* Control);

} // namespace vcl
