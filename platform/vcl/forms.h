// Forms (top-level windows with modal loops, key preview and closing), the screen object
// and data modules.
#pragma once

#include "vcl/win_control.h"

#include <QCursor>

#include <map>
#include <string>
#include <vector>

namespace vcl {

using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
enum class TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum class TPosition {
    poDesigned,
    poDefault,
    poDefaultPosOnly,
    poDefaultSizeOnly,
    poScreenCenter,
    poDesktopCenter,
    poMainFormCenter,
    poOwnerFormCenter
};
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };
enum class TCloseAction { caNone, caHide, caFree, caMinimize };

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TCanResizeEvent = std::function<void(TObject* Sender, int& NewWidth, int& NewHeight, bool& Resize)>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;

    // Runs OnCreate; CreateForm calls it once the form is built.
    void DoCreate();
    // Runs OnDestroy once. The destructor calls it too, but by then a derived form's own
    // members are gone: a derived form whose OnDestroy uses them calls it first thing in
    // its destructor.
    void DoDestroy();

    // Shows the form and runs a message loop until ModalResult is set (by code, a button
    // with a modal result, or Close); answers it and hides the form. The window that had the
    // keys (else the main form's) owns the form meanwhile: the window manager keeps the form
    // above it, and it has the keys back when the form, holding them, goes.
    virtual TModalResult ShowModal();
    TModalResult ModalResult = mrNone;
    bool Modal() const { return modal_; }
    // Asks OnCloseQuery, then OnClose decides: hide (default), free, minimise or nothing.
    // A modal form only sets ModalResult to mrCancel.
    void Close();
    virtual bool CloseQuery();
    // Frees the form once the messages being handled are done.
    void Release();

    bool KeyPreview = false;
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    // Makes the window anew with the new border, as the window system does.
    void SetBorderStyle(TFormBorderStyle Value);
    // The new border on the window the form has: its native window and its controls' stay,
    // mapped all along, and input on its way to them reaches them.
    void ChangeBorderStyleInPlace(TFormBorderStyle Value);
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle Value);
    bool AlphaBlend() const { return alphaBlend_; }
    void SetAlphaBlend(bool Value);
    uint8_t AlphaBlendValue() const { return alphaBlendValue_; }
    void SetAlphaBlendValue(uint8_t Value);
    TPosition Position = TPosition::poDesigned;
    // A form the user moves to within SnapBuffer pixels of an edge of the screen's work
    // area lands on that edge.
    bool ScreenSnap = false;
    int32_t SnapBuffer = 10;
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState Value);
    // The control that gets the focus when the form is activated.
    TWinControl* ActiveControl() const;
    void SetActiveControl(TWinControl* Control);
    bool Active() const;

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TNotifyEvent OnPaint;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TCanResizeEvent OnCanResize;

    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
    void WndProc(TMessage& Message) override;
    TCanvas* Canvas() { return canvas_.get(); }
    // A streamed form holds its non-visual components first, then its controls.
    void GetChildren(const std::function<void(TComponent*)>& Proc, TComponent* Root) override;

protected:
    void CreateParams(TCreateParams& Params) override;
    void CreateWindowHandle(const TCreateParams& Params) override;
    void PaintWindow(TCanvas& Canvas) override;
    void VisibleChanged() override;
    virtual void DoShow();
    virtual void DoHide();

private:
    Qt::WindowFlags QtWindowFlags() const;
    void ApplySizeLimits();
    void ApplyWindowFlags();
    void PlaceOnScreen();
    void SnapToScreenEdges();
    // Handles CM_DIALOGKEY: Tab moves the focus, other keys go to the controls.
    void DialogKey(TMessage& Message);
    // The end of ShowModal: hides the form and gives Owner the keys the form had.
    void EndModal(QWidget* Owner);

    TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
    TFormStyle formStyle_ = TFormStyle::fsNormal;
    bool alphaBlend_ = false;
    uint8_t alphaBlendValue_ = 255;
    TWindowState windowState_ = TWindowState::wsNormal;
    bool modal_ = false;
    bool shown_ = false;
    bool destroyEventDone_ = false;
    TWinControl* activeControl_ = nullptr;
    std::unique_ptr<TControlCanvas> canvas_;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

// A non-visual container of components with creation and destruction events.
class TDataModule : public TComponent {
public:
    using TComponent::TComponent;
    ~TDataModule() override;
    void DoCreate();
    // As TCustomForm::DoDestroy.
    void DoDestroy();
    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;

private:
    bool destroyEventDone_ = false;
};

// The application's main form, or nullptr.
TCustomForm* MainForm();
void NoteMainForm(TComponent* Instance);

// Makes a form or data module and runs its OnCreate; the first form made this way becomes
// the application's main form.
template <typename T> T* CreateForm(TComponent* Owner) {
    T* instance = new T(Owner);
    NoteMainForm(instance);
    instance->DoCreate();
    return instance;
}

// The desktop: its size, the forms, the active form and the cursors.
class TScreen : public TComponent {
public:
    TScreen();
    ~TScreen() override;
    int32_t Width() const;
    int32_t Height() const;
    TRect WorkAreaRect() const;
    int32_t PixelsPerInch() const { return kPixelsPerInch; }
    int FormCount() const { return static_cast<int>(forms_.size()); }
    TCustomForm* Forms(int Index) const { return forms_.at(static_cast<size_t>(Index)); }
    TCustomForm* ActiveForm() const;
    TWinControl* ActiveControl() const { return FocusedControl(); }
    // A cursor shown over the whole application (crDefault: the controls' own cursors).
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor Value);
    // The cursor of an id: the standard ones, or one the program registered with SetCursors.
    QCursor Cursors(TCursor Id) const;
    // Registers a program cursor from a picture (hot spot at X, Y).
    void SetCursors(TCursor Id, const QImage& Picture, int HotX, int HotY);
    // Registers a program cursor from a .cur (or .ico, .png) file; false when it cannot be read.
    bool LoadCursorFromFile(TCursor Id, const std::string& FileName);
    // Registers a cursor under an id: a program cursor, or another id's cursor under a new
    // id (SetCursors(100, Cursors(crDrag))).
    void SetCursors(TCursor Id, const QCursor& Cursor);
    std::vector<std::string> Fonts() const;

private:
    friend class TCustomForm;
    std::vector<TCustomForm*> forms_;
    TCursor cursor_ = crDefault;
    std::map<TCursor, QCursor> custom_;
};

struct TScreenRef {
    TScreen* operator->() const;
    TScreen& operator*() const { return *operator->(); }
};
inline constexpr TScreenRef Screen{};
// Whether the screen object can be used: only a program with a GUI application has one (it
// is made on first use); a console program has none, and asking for it there would fail.
bool ScreenAvailable();

// Where a window with the outer Bounds lands when it snaps to the edges of Area: each
// coordinate whose edge lies within Buffer pixels of the area's edge moves onto it (the
// left and top edges first).
TPoint SnapToEdges(const TRect& Bounds, const TRect& Area, int32_t Buffer);

TCustomForm* GetParentForm(TControl* Control);
// Whether Key is the accelerator of Caption: the character after a single '&' ("&&" is a
// literal ampersand), compared without regard to case.
bool IsAccel(uint16_t Key, const std::string& Caption);

} // namespace vcl
