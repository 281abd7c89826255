// The background interface through which controls share a background bitmap: a
// bitmap-filled panel or form offers its background, and a transparent child copies the
// part under itself before it paints. Points are mapped upward one container at a time,
// so a deeply nested transparent control lands on the right place of the bitmap held by
// the outermost provider.
#pragma once

#include "vcl/bitmap.h"
#include "vcl/control.h"
#include "vcl/forms.h"
#include "vcl/interfaces.h"

#include <cstdint>

namespace widgets {

using HPALETTE = uintptr_t;

// {6E0D1A52-3C1B-4F0E-9B7A-5D2C8E41A7F3}
constexpr vcl::TGUID IID_IVeskBackground{
    0x6E0D1A52, 0x3C1B, 0x4F0E, {0x9B, 0x7A, 0x5D, 0x2C, 0x8E, 0x41, 0xA7, 0xF3}};

// Components answer this interface without reference counting: they live as long as
// their owner, so _AddRef and _Release of the implementers answer -1. The identity
// interface is a virtual base, so that a control may answer several of the library's
// interfaces and still be found through IInterface.
class IVeskBackground : public virtual vcl::IInterface {
public:
    // The bitmap this object offers its children as background, or nullptr.
    virtual vcl::TBitmap* BackgroundBitmap() = 0;
    // A usable background bitmap is available through this object.
    virtual bool HasBackgroundBitmap() = 0;
    // Copies the part of the background under Rect onto Canvas (shifted by Offset).
    virtual bool DrawBackground(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TPoint Offset) = 0;
    // This control is set transparent and so shows its parent's background.
    virtual bool IsTransparentBackground() = 0;
    // Maps a point of this control into the coordinates of the background bitmap.
    virtual vcl::TPoint MapToBackground(vcl::TPoint Point) = 0;
    // The palette of the background bitmap; 0 for none.
    virtual HPALETTE BackgroundPalette() = 0;
    // The background under this object changed: refresh.
    virtual void BackgroundChanged() = 0;
    // The Index-th child that may use this object's background.
    virtual vcl::TControl* BackgroundChild(int Index) = 0;
    virtual int BackgroundChildCount() = 0;

protected:
    ~IVeskBackground() = default;
};

// Asks Component for IID: first through its identity interface (so an object that
// aggregates the component may answer), then the component itself. False, with
// *Intf = nullptr, for nullptr or a component that does not support IID.
bool QueryComponentInterface(vcl::TComponent* Component, const vcl::TGUID& IID, void** Intf);

// The component's (or control's) background interface, or nullptr.
IVeskBackground* BackgroundOf(vcl::TComponent* Component);

// The first component Form owns that is not a control and offers a background (in
// practice a form-fill component). False, with Intf = nullptr, when there is none.
bool FindFormBackgroundProvider(vcl::TCustomForm* Form, IVeskBackground*& Intf);

// The background bitmap of Control's provider: the form's provider when the parent is a
// form, else the parent when it offers a background; nullptr otherwise.
vcl::TBitmap* GetParentBackBitmap(vcl::TControl* Control);

// Whether Control (which must itself support the interface) can use a background: with
// a form parent, whether the form's provider has a bitmap; with another providing
// parent, only when Control is transparent and the parent has a bitmap.
bool HasParentBackBitmap(vcl::TControl* Control);

// Maps Point of Control into its provider's bitmap: plus Control's position under a form
// with a provider; through the parent's MapToBackground of Control's position under a
// providing parent; unchanged otherwise.
void MapToParentBackPoint(vcl::TControl* Control, vcl::TPoint Point, vcl::TPoint& Result);

// The palette of GetParentBackBitmap when HasParentBackBitmap; 0 otherwise. Bitmaps here
// carry no palette object, so a usable background answers 0 as well.
HPALETTE GetParentBackPalette(vcl::TControl* Control);

// Tells every participating child of Container (or, when Container offers no background,
// of Sender) except Sender itself that the background changed.
void NotifyBackgroundClients(vcl::TComponent* Sender, vcl::TComponent* Container);

// NotifyBackgroundClients (Control, Control): every participating child refreshes.
void UpdateBackgroundClients(vcl::TControl* Control);

} // namespace widgets
