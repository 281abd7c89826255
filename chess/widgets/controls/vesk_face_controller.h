// The face controller: a non-visual component that gives the windowed controls referencing
// it another font, text style, colour, fill, bevel, effects, transparency or theme switch
// according to their visual state (disabled, error, focused, read-only, hot, pressed,
// modified or normal). Controls ask it through the lookups below; it asks them back for
// their conditions through IVeskFaceControl, IVeskPressedState and IVeskEditState.
#pragma once

#include "intf_vesk_face_control.h"
#include "vesk_cfc_setting_object.h"
#include "vesk_cfc_state_object.h"

#include "widgets/foundation/vesk_3d_caption.h"
#include "widgets/foundation/vesk_bevel.h"
#include "widgets/foundation/vesk_bitmap_effect_object.h"
#include "widgets/foundation/vesk_custom_component.h"
#include "widgets/foundation/vesk_fill_object.h"

#include "vcl/colors.h"
#include "vcl/graphics_objects.h"

#include <memory>
#include <string>
#include <vector>

namespace widgets {

// The seven conditions of Control: each is False when Control lacks its interface.
TVeskStateConditions FaceConditions(vcl::TComponent* Control);

class TVeskFaceController : public TVeskCustomComponent {
public:
    explicit TVeskFaceController(vcl::TComponent* AOwner);
    ~TVeskFaceController() override;

    std::string About;
    TVeskCFCSettingObjects* SettingObjects() const { return settingObjects_; }
    TVeskCFCStateObjects* States() const { return states_.get(); }
    void SetStates(TVeskCFCStateObjects* Value);

    // The controls that registered; removal is skipped while the controller is destroyed.
    void RegisterClient(vcl::TComponent* Control);
    void UnregisterClient(vcl::TComponent* Control);
    const std::vector<vcl::TComponent*>& Clients() const { return clients_; }

    // The first state object whose Kind is the state Control's conditions match; nullptr
    // when the controller defines none for it.
    TVeskCFCStateObject* CurrentState(vcl::TComponent* Control);
    // The first setting of the current state, in line order, that is a T (or derives from
    // it); nullptr without one.
    template <typename T> T* FindSetting(vcl::TComponent* Control) {
        TVeskCFCStateObject* state = CurrentState(Control);
        if (state == nullptr)
            return nullptr;
        for (int i = 0; i < state->Settings()->Count(); ++i)
            if (auto* setting = dynamic_cast<T*>(state->Settings()->Objects(i)))
                return setting;
        return nullptr;
    }

    // The lookups: a setting of the current state, or the fallback named.
    vcl::TFont* StateFont(vcl::TComponent* Control);
    // A TVeskFxCaption counts.
    TVesk3DCaption* StateFont3D(vcl::TComponent* Control);
    // The control-settings' Transparent, else the control's FaceTransparent.
    bool StateTransparent(vcl::TComponent* Control);
    bool StateUseXP(vcl::TComponent* Control);
    // The colour setting, else the control's FaceColor (clBackground without the interface).
    vcl::TColor StateColor(vcl::TComponent* Control);
    TVeskFillObject* StateFillObject(vcl::TComponent* Control);
    TVeskBitmapEffectObject* StateBackFX(vcl::TComponent* Control);
    // The control-settings' CtlXP, else the control's FaceCtlXP.
    bool StateCtlXP(vcl::TComponent* Control);
    bool StateCtl3D(vcl::TComponent* Control);
    TVeskBevel* StateBevel(vcl::TComponent* Control);

    // From another controller: its setting objects and states.
    void Assign(vcl::TPersistent* Source) override;
    // "About", "States" and "Settings" (the setting objects in the framework's component
    // format, as a binary property).
    void DefineProperties(vcl::TFiler& Filer) override;
    // Resolves the states' names to the setting objects read.
    void Loaded() override;
    // The setting objects are part of the controller, not a child of its own.
    void GetChildren(const std::function<void(vcl::TComponent*)>& Proc, vcl::TComponent* Root) override;

private:
    TVeskCFCSettingObjects* settingObjects_; // owned through the component tree
    std::unique_ptr<TVeskCFCStateObjects> states_;
    std::vector<vcl::TComponent*> clients_;
};

} // namespace widgets
