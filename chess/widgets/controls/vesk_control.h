// The base of the library's windowless controls: a per-control theme switch, mouse enter
// and exit events that respect the enabled state, a hook after moves and resizes, one
// change handler for owned property objects, and the client side of the background
// protocol (a transparent control copies the part of its provider's bitmap under itself).
#pragma once

#include "widgets/foundation/intf_vesk_background.h"

#include "vcl/interfaces.h"
#include "vcl/messages.h"
#include "vcl/win_control.h"

#include <cstdint>
#include <functional>
#include <string>

namespace widgets {

// {0B7F6C21-5A3E-4D19-8E42-7C1A9D3B5E60}
constexpr vcl::TGUID IID_IVeskThemeControl{
    0x0B7F6C21, 0x5A3E, 0x4D19, {0x8E, 0x42, 0x7C, 0x1A, 0x9D, 0x3B, 0x5E, 0x60}};

// The theme switch of a control, as the theme manager and face controllers ask it.
class IVeskThemeControl : public virtual vcl::IInterface {
public:
    virtual bool GetCtlXP() = 0;
    virtual void SetCtlXP(bool Value) = 0;
    // The control's class draws with the platform theme.
    virtual bool IsThemeCapable() = 0;

protected:
    ~IVeskThemeControl() = default;
};

// QueryInterface of a control that is a theme control and a background client: answers
// IVeskThemeControl, IVeskBackground and IInterface.
vcl::HRESULT QueryControlInterface(IVeskThemeControl* Theme, IVeskBackground* Background,
                                   const vcl::TGUID& IID, void** Obj);
// The client side of DrawBackground: copies the piece of Client's background bitmap under
// Offset (mapped by Client) onto Rect of Canvas, when there is a bitmap. Answers True.
bool DrawClientBackground(IVeskBackground* Client, vcl::TCanvas* Canvas, const vcl::TRect& Rect,
                          vcl::TPoint Offset);

// A control draws with the platform theme: it is theme-capable, its CtlXP is set and the
// application has themes in use (never on this platform).
bool ThemesApply(bool ThemeCapable, bool CtlXP);

// A dashed black frame round a control of Width x Height, for design time.
void PaintDesignFrame(vcl::TCanvas* Canvas, int32_t Width, int32_t Height);

// Kinds passed to BoundsChanged, combined.
enum : int { bckSize = 1, bckPosition = 2 };

// (Sender, kind).
using TVeskBoundsChangeEvent = std::function<void(vcl::TObject* Sender, int Kind)>;

class TVeskControl : public vcl::TGraphicControl, public IVeskThemeControl, public IVeskBackground {
public:
    explicit TVeskControl(vcl::TComponent* AOwner);

    // The library's about text; no behaviour.
    std::string About;
    // Called by BoundsChanged; the library sets none.
    TVeskBoundsChangeEvent OnBoundsChange;
    // Fired only while the control is enabled, and never while it is designed. They stand
    // in for the framework's OnMouseEnter and OnMouseLeave, which stay unused.
    vcl::TNotifyEvent OnMouseEnter;
    vcl::TNotifyEvent OnMouseExit;

    // Also calls BoundsChanged (kind: bckPosition when left or top changed, bckSize when
    // width or height changed) unless nothing changed or the control is loading.
    void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) override;
    void WndProc(vcl::TMessage& Message) override;

    // IInterface: answers IVeskThemeControl, IVeskBackground and IInterface; no counting.
    vcl::HRESULT QueryInterface(const vcl::TGUID& IID, void** Obj) override;
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }

    // IVeskThemeControl. SetCtlXP stores a change and calls ThemeChanged.
    bool GetCtlXP() override { return ctlXP_; }
    void SetCtlXP(bool Value) override;
    bool IsThemeCapable() override { return false; }
    // IsThemeCapable, CtlXP and the application's themes-in-use all hold (never here, as
    // the platform has no theme).
    bool UseThemes();

    // Invalidates, except while the control is loading, being read or destroyed. Owned
    // property objects call it on every change.
    virtual void ObjectChanged(vcl::TObject* Sender);
    // Whether the control has nothing to draw (descendants answer); True here.
    virtual bool IsContentEmpty() { return true; }

    // IVeskBackground, the client side. The provider is the form's (when the parent is a
    // form) or the parent itself.
    vcl::TBitmap* BackgroundBitmap() override;
    // With a form parent the form provider's answer; with another parent only when this
    // control is transparent and the parent has a bitmap.
    bool HasBackgroundBitmap() override;
    // Copies the piece of the background under the control (mapped from Offset) onto Rect
    // of Canvas when there is a background bitmap. Answers True in every case: callers
    // test HasBackgroundBitmap first.
    bool DrawBackground(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TPoint Offset) override;
    bool IsTransparentBackground() override { return false; }
    // Point moved into the provider's bitmap, when there is a usable one.
    vcl::TPoint MapToBackground(vcl::TPoint Point) override;
    HPALETTE BackgroundPalette() override { return 0; }
    void BackgroundChanged() override {}
    vcl::TControl* BackgroundChild(int) override { return nullptr; }
    int BackgroundChildCount() override { return 0; }

protected:
    using vcl::TControl::BoundsChanged;
    // Invalidates when the class is theme-capable.
    virtual void ThemeChanged();
    // Calls OnBoundsChange.
    virtual void BoundsChanged(int Kind);
    virtual void MouseEnter();
    virtual void MouseExit();

    // A dashed black frame round the control, for design time when there is nothing to
    // draw.
    void DrawDesignFrame();
    // The client rectangle in Color.
    void FillBackground();
    bool IsLoading() const;

private:
    bool ctlXP_ = false;
};

} // namespace widgets
