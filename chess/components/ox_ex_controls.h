// The control extension layer: one window procedure, shared by the extended button, string
// grid and grid editor, that turns the framework's notification messages into overridable
// operations, tracks the mouse over the control, resolves a per-control hint colour, lets
// descendants adjust the dialog code and the background erase, and can draw a highlight
// frame around the whole window.
#pragma once

#include "ox_ex_support.h"

#include "vcl/grids.h"
#include "vcl/interfaces.h"
#include "vcl/std_ctrls.h"

#include <string>
#include <utility>

namespace components {

// {8E6579C3-D683-4562-AFAB-D23C8526E386}: what every control of the layer answers to.
constexpr vcl::TGUID IID_IOxExControl{
    0x8E6579C3, 0xD683, 0x4562, {0xAF, 0xAB, 0xD2, 0x3C, 0x85, 0x26, 0xE3, 0x86}};
// {76942BC0-2A6E-4DC4-BFC9-8E110DB7F601}: asked for by CM_OXEXQUERY; no control here has it.
constexpr vcl::TGUID IID_IOxExQueried{
    0x76942BC0, 0x2A6E, 0x4DC4, {0xBF, 0xC9, 0x8E, 0x11, 0x0D, 0xB7, 0xF6, 0x01}};
constexpr vcl::UINT CM_OXEXQUERY = vcl::CM_BASE + 2000;

// The layer over one framework control class TBase (a windowed control).
template <class TBase> class TOxExControl : public TBase, public vcl::IInterface {
public:
    explicit TOxExControl(vcl::TComponent* AOwner) : TBase(AOwner) {}

    // clDefault asks the parent, clNone takes the application's colour (ResolveHintColor).
    vcl::TColor HintColor = vcl::clDefault;
    // Draw the highlight frame around the whole window (focus and mouse-over).
    bool DotNetHighlighting = false;
    vcl::TNotifyEvent OnParentColorChange;
    // True between CM_MOUSEENTER and CM_MOUSELEAVE.
    bool MouseOver() const { return mouseOver_; }

    vcl::HRESULT QueryInterface(const vcl::TGUID& IID, void** Obj) override {
        if (vcl::IsEqualGUID(IID, IID_IOxExControl) || vcl::IsEqualGUID(IID, vcl::IID_IInterface)) {
            *Obj = static_cast<vcl::IInterface*>(this);
            return vcl::S_OK;
        }
        *Obj = nullptr;
        return vcl::E_NOINTERFACE;
    }
    // The component's lifetime is its owner's business, not the references'.
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }

    void WndProc(vcl::TMessage& Message) override {
        vcl::TMessage* outer = std::exchange(dispatching_, &Message);
        try {
            Dispatch(Message);
        } catch (...) {
            dispatching_ = outer;
            throw;
        }
        dispatching_ = outer;
        AfterDispatch(Message);
    }

protected:
    // Runs the message being dispatched through the base class's handling; its result
    // stays in the message.
    void InheritedHandling() { TBase::WndProc(*dispatching_); }
    // Runs another message through the base class's handling and answers its result.
    vcl::LRESULT BaseHandling(vcl::UINT Msg, vcl::WPARAM WParam, vcl::LPARAM LParam) {
        vcl::TMessage m{Msg, WParam, LParam, 0};
        TBase::WndProc(m);
        return m.Result;
    }

    // The operations the window procedure calls; each passes the message on by default.
    virtual void HandleFocusChanged(vcl::TControl*) { InheritedHandling(); }
    virtual void HandleVisibleChanged() { InheritedHandling(); }
    virtual void HandleEnabledChanged() { InheritedHandling(); }
    virtual void HandleColorChanged() { InheritedHandling(); }
    virtual void HandleFontChanged() { InheritedHandling(); }
    virtual void HandleParentFontChanged() { InheritedHandling(); }
    virtual void HandleParentColorChanged() {
        InheritedHandling();
        if (OnParentColorChange)
            OnParentColorChange(this);
    }
    virtual void HandleParentShowHintChanged() { InheritedHandling(); }
    // Resolves the hint colour into the record, then lets the base see it; the message
    // answers 1 when the base did.
    virtual void HandleHintShow(vcl::THintInfo& HintInfo) {
        ResolveHintColor(HintInfo, this, HintColor);
        TStructPtrMessage message(vcl::CM_HINTSHOW, 0, &HintInfo);
        TBase::WndProc(message.Message);
        dispatching_->Result = message.Message.Result != 0 ? 1 : 0;
    }
    // The event comes before the base handling on entering, after it on leaving.
    virtual void HandleMouseEnter(vcl::TControl*) {
        mouseOver_ = true;
        if (this->OnMouseEnter)
            this->OnMouseEnter(this);
        PassOnWithout(this->OnMouseEnter);
    }
    virtual void HandleMouseLeave(vcl::TControl*) {
        mouseOver_ = false;
        PassOnWithout(this->OnMouseLeave);
        if (this->OnMouseLeave)
            this->OnMouseLeave(this);
    }
    virtual void HandleCursorChanged() { InheritedHandling(); }
    virtual void HandleShowingChanged() { InheritedHandling(); }
    virtual void HandleShowHintChanged() { InheritedHandling(); }
    virtual void HandleChildListChanging(vcl::TControl* Child, bool Inserting) {
        BaseHandling(Inserting ? vcl::CM_CONTROLLISTCHANGE : vcl::CM_CONTROLCHANGE,
                     reinterpret_cast<vcl::WPARAM>(Child), Inserting ? 1 : 0);
    }
    virtual void HandleChildListChanged(vcl::TControl* Child, bool Inserting) {
        BaseHandling(Inserting ? vcl::CM_CONTROLCHANGE : vcl::CM_CONTROLLISTCHANGE,
                     reinterpret_cast<vcl::WPARAM>(Child), Inserting ? 1 : 0);
    }

    virtual void HandleTextChanged() { InheritedHandling(); }
    virtual bool HandleDialogChar(uint16_t KeyCode, vcl::TShiftState Shift, const std::u16string&) {
        return BaseHandling(vcl::CM_DIALOGCHAR, KeyCode, ShiftStateToKeyData(Shift)) != 0;
    }
    virtual bool HandleHitTest(int X, int Y) {
        return BaseHandling(vcl::CM_HITTEST, 0, vcl::MakeLParam(X, Y)) != 0;
    }
    // After WM_SIZE has been handled.
    virtual void HandleBoundsChanged() {}
    // May change the keys the control keeps; removing dcNative makes the set the answer.
    virtual void HandleDialogCode(TDialogCodes&) {}
    virtual void HandleSetFocus(vcl::HWND) { InheritedHandling(); }
    virtual void HandleKillFocus(vcl::HWND) { InheritedHandling(); }
    virtual bool HandleEraseBackground(vcl::TCanvas* Canvas, vcl::LPARAM Param) {
        return BaseHandling(vcl::WM_ERASEBKGND, reinterpret_cast<vcl::WPARAM>(Canvas->Handle()), Param) != 0;
    }

private:
    // Hands the message to the base with Event silenced: the layer fires it itself, at its
    // own moment, and the framework's control would fire it a second time.
    void PassOnWithout(vcl::TNotifyEvent& Event) {
        vcl::TNotifyEvent saved = std::exchange(Event, nullptr);
        try {
            InheritedHandling();
        } catch (...) {
            Event = std::move(saved);
            throw;
        }
        Event = std::move(saved);
    }

    void Dispatch(vcl::TMessage& M) {
        using namespace vcl;
        auto* control = reinterpret_cast<TControl*>(M.LParam);
        switch (M.Msg) {
        case WM_SIZE:
            InheritedHandling();
            HandleBoundsChanged();
            return;
        case WM_SETFOCUS:
            HandleSetFocus(M.WParam);
            return;
        case WM_KILLFOCUS:
            HandleKillFocus(M.WParam);
            return;
        case WM_ERASEBKGND:
            if (M.WParam == 0) {
                InheritedHandling();
                return;
            }
            M.Result = EraseWithSavedState(reinterpret_cast<TCanvas*>(M.WParam), M.LParam) ? 1 : 0;
            return;
        case WM_GETDLGCODE: {
            InheritedHandling();
            TDialogCodes codes = DlgcToDialogCodes(M.Result);
            codes.Include(TDialogCode::dcNative);
            HandleDialogCode(codes);
            if (!codes.Contains(TDialogCode::dcNative))
                M.Result = DialogCodesToDlgc(codes);
            return;
        }
        case CM_DIALOGCHAR: {
            const auto key = static_cast<uint16_t>(M.WParam & 0xFFFF);
            M.Result = HandleDialogChar(key, KeyDataToShiftState(M.LParam), std::u16string(1, char16_t(key)))
                           ? 1
                           : 0;
            return;
        }
        case CM_HITTEST:
            M.Result = HandleHitTest(LoWordSigned(M.LParam), HiWordSigned(M.LParam)) ? 1 : 0;
            return;
        case CM_TEXTCHANGED:
            HandleTextChanged();
            return;
        case CM_FOCUSCHANGED:
            HandleFocusChanged(control);
            return;
        case CM_VISIBLECHANGED:
            HandleVisibleChanged();
            return;
        case CM_ENABLEDCHANGED:
            HandleEnabledChanged();
            return;
        case CM_COLORCHANGED:
            HandleColorChanged();
            return;
        case CM_FONTCHANGED:
            HandleFontChanged();
            return;
        case CM_PARENTFONTCHANGED:
            HandleParentFontChanged();
            return;
        case CM_PARENTCOLORCHANGED:
            HandleParentColorChanged();
            return;
        case CM_PARENTSHOWHINTCHANGED:
            HandleParentShowHintChanged();
            return;
        case CM_CURSORCHANGED:
            HandleCursorChanged();
            return;
        case CM_SHOWINGCHANGED:
            HandleShowingChanged();
            return;
        case CM_SHOWHINTCHANGED:
            HandleShowHintChanged();
            return;
        case CM_MOUSEENTER:
            HandleMouseEnter(control);
            return;
        case CM_MOUSELEAVE:
            HandleMouseLeave(control);
            return;
        case CM_HINTSHOW:
            if (M.LParam == 0)
                InheritedHandling(); // no record to resolve a colour into
            else
                HandleHintShow(*reinterpret_cast<THintInfo*>(M.LParam));
            return;
        case CM_CONTROLLISTCHANGE:
            if (M.LParam != 0)
                HandleChildListChanging(reinterpret_cast<TControl*>(M.WParam), true);
            else
                HandleChildListChanged(reinterpret_cast<TControl*>(M.WParam), false);
            return;
        case CM_CONTROLCHANGE:
            if (M.LParam != 0)
                HandleChildListChanged(reinterpret_cast<TControl*>(M.WParam), true);
            else
                HandleChildListChanging(reinterpret_cast<TControl*>(M.WParam), false);
            return;
        case CM_OXEXQUERY: {
            void* found = nullptr;
            M.Result = QueryInterface(IID_IOxExQueried, &found) == S_OK ? 1 : 0;
            return;
        }
        default:
            InheritedHandling();
            return;
        }
    }

    // The operation draws on the canvas it was given; whatever it changes of the canvas's
    // tools is put back afterwards, also when it throws.
    bool EraseWithSavedState(vcl::TCanvas* Canvas, vcl::LPARAM Param) {
        TCanvasToolsSaver saved(Canvas);
        return HandleEraseBackground(Canvas, Param);
    }

    void AfterDispatch(const vcl::TMessage& M) {
        using namespace vcl;
        if (!DotNetHighlighting)
            return;
        switch (M.Msg) {
        case WM_SETFOCUS:
        case WM_KILLFOCUS:
        case WM_NCPAINT:
        case CM_MOUSEENTER:
            DrawHighlightFrame(this, this->Color(), mouseOver_);
            return;
        case CM_MOUSELEAVE:
            DrawHighlightFrame(this, this->Color(), mouseOver_);
            InvalidateHighlightRing(this);
            return;
        default:
            return;
        }
    }

    bool mouseOver_ = false;
    vcl::TMessage* dispatching_ = nullptr;
};

class TOxExButton : public TOxExControl<vcl::TButton> {
public:
    using TOxExControl::TOxExControl;
};

class TOxExStringGrid : public TOxExControl<vcl::TStringGrid> {
public:
    using TOxExControl::TOxExControl;
};

class TOxExInplaceEditList : public TOxExControl<vcl::TInplaceEditList> {
public:
    using TOxExControl::TOxExControl;
};

// The framework's list editor has no bidirectional text, docking or dragging here: this
// class only keeps the place in the class tree that the grid's editor derives from.
class TOxExPubInplaceEditList : public TOxExInplaceEditList {
public:
    using TOxExInplaceEditList::TOxExInplaceEditList;
};

} // namespace components
