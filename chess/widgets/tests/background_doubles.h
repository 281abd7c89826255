// Test doubles of the background protocol: a form-fill component that provides the form's
// background bitmap, and a panel that offers a bitmap of its own and maps points upward.
#pragma once

#include "widgets/foundation/intf_vesk_background.h"

#include "vcl/forms.h"
#include "vcl/win_control.h"

namespace widgets::testing {

using vcl::TPoint;

// What every participant answers: identity and the background interface, without
// reference counting.
template <typename Self> class BackgroundParticipant : public IVeskBackground {
public:
    vcl::HRESULT QueryInterface(const vcl::TGUID& IID, void** Obj) override {
        if (vcl::IsEqualGUID(IID, IID_IVeskBackground)) {
            *Obj = static_cast<IVeskBackground*>(this);
            return vcl::S_OK;
        }
        if (vcl::IsEqualGUID(IID, vcl::IID_IInterface)) {
            *Obj = static_cast<vcl::IInterface*>(this);
            return vcl::S_OK;
        }
        *Obj = nullptr;
        return vcl::E_NOINTERFACE;
    }
    int32_t _AddRef() override { return -1; }
    int32_t _Release() override { return -1; }

    vcl::TBitmap* BackgroundBitmap() override { return bitmap.Empty() ? nullptr : &bitmap; }
    bool HasBackgroundBitmap() override { return !bitmap.Empty(); }
    bool DrawBackground(vcl::TCanvas*, const vcl::TRect&, TPoint) override { return false; }
    bool IsTransparentBackground() override { return transparent; }
    HPALETTE BackgroundPalette() override { return 0; }
    void BackgroundChanged() override { ++changes; }

    vcl::TBitmap bitmap;
    bool transparent = false;
    int changes = 0;
};

// A form-fill component: the form's provider.
class FormFill : public vcl::TComponent, public BackgroundParticipant<FormFill> {
public:
    explicit FormFill(vcl::TCustomForm* form) : vcl::TComponent(form), form_(form) {
        bitmap.SetSize(500, 400);
    }
    TPoint MapToBackground(TPoint p) override { return p; }
    vcl::TControl* BackgroundChild(int index) override { return form_->Controls(index); }
    int BackgroundChildCount() override { return form_->ControlCount(); }

private:
    vcl::TCustomForm* form_;
};

// A panel that offers its own background and maps points up through its parent.
class Panel : public vcl::TCustomControl, public BackgroundParticipant<Panel> {
public:
    Panel(vcl::TComponent* owner, vcl::TWinControl* parent, vcl::TRect bounds) : vcl::TCustomControl(owner) {
        SetParent(parent);
        SetBoundsRect(bounds);
    }
    TPoint MapToBackground(TPoint p) override {
        TPoint result;
        MapToParentBackPoint(this, p, result);
        return result;
    }
    vcl::TControl* BackgroundChild(int index) override { return Controls(index); }
    int BackgroundChildCount() override { return ControlCount(); }
};

} // namespace widgets::testing
