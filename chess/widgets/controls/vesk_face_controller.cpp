/*
 * Finds the appearance settings that apply to a control in its present visual state. Each lookup
 * asks the control for its conditions, reduces them to one pattern, picks the first state object
 * of that kind and takes its first setting of the requested type. No result is stored, so a lookup
 * always reflects the control's condition at the time of the call. States refer to the setting
 * objects by name, so names are resolved again after either part has been read. The setting
 * objects must outlive the states.
 */
#include "vesk_face_controller.h"

#include "widgets/foundation/intf_vesk_background.h"
#include "widgets/foundation/stream_properties.h"

#include "vcl/filer.h"
#include "vcl/streams.h"

#include <algorithm>

namespace widgets {

namespace {

template <typename Intf> Intf* Query(vcl::TComponent* Control, const vcl::TGUID& IID) {
    // The pointer stays null when the control lacks the interface. It passes through void*, so
    // Intf must be the very type that IID stands for; the compiler cannot check this.
    void* intf = nullptr;
    QueryComponentInterface(Control, IID, &intf);
    return static_cast<Intf*>(intf);
}

IVeskFaceControl* FaceOf(vcl::TComponent* Control) {
    return Query<IVeskFaceControl>(Control, IID_IVeskFaceControl);
}

} // namespace

TVeskStateConditions FaceConditions(vcl::TComponent* Control) {
    // All conditions start as false and each interface is optional. An enabled, focused control
    // without the mouse over it, offering only IVeskFaceControl, yields scFocused alone.
    TVeskStateConditions c{};
    if (IVeskFaceControl* face = FaceOf(Control)) {
        c[scFocused] = face->FaceFocused();
        c[scMouseAbove] = face->FaceMouseAbove();
        c[scDisabled] = !face->FaceEnabled();
    }
    if (auto* pressed = Query<IVeskPressedState>(Control, IID_IVeskPressedState))
        c[scDown] = pressed->StatePressed();
    if (auto* edit = Query<IVeskEditState>(Control, IID_IVeskEditState)) {
        c[scModified] = edit->StateModified();
        c[scReadOnly] = edit->StateReadOnly();
        c[scWrongData] = edit->StateWrongData();
    }
    return c;
}

TVeskFaceController::TVeskFaceController(vcl::TComponent* AOwner)
    : TVeskCustomComponent(AOwner), settingObjects_(new TVeskCFCSettingObjects(this)),
      states_(std::make_unique<TVeskCFCStateObjects>(this)) {
    // The states keep a pointer to the set in which they look up their names, so it is supplied
    // before anything is loaded.
    states_->SetSettingObjects(settingObjects_);
}

TVeskFaceController::~TVeskFaceController() {
    // Marking destruction first turns UnregisterClient into a no-op. The states go before the
    // setting objects they refer to, and deleting those here removes them from the owner's list,
    // so the base destructor does not delete them again.
    Destroying();
    states_.reset();
    delete settingObjects_;
}

void TVeskFaceController::SetStates(TVeskCFCStateObjects* Value) {
    states_->Assign(Value);
}

void TVeskFaceController::RegisterClient(vcl::TComponent* Control) {
    // Null is ignored and a control that registers twice is listed once.
    if (Control != nullptr && std::find(clients_.begin(), clients_.end(), Control) == clients_.end())
        clients_.push_back(Control);
}

void TVeskFaceController::UnregisterClient(vcl::TComponent* Control) {
    if (ComponentState().Contains(vcl::TComponentStateFlag::csDestroying))
        return;
    std::erase(clients_, Control);
}

// List order decides between states of the same kind, so a later duplicate is not reached. There
// is no fall-back to another state: with only a disabled state defined, an enabled, focused
// control gets nullptr.
TVeskCFCStateObject* TVeskFaceController::CurrentState(vcl::TComponent* Control) {
    const TVeskStatePattern pattern = MatchState(FaceConditions(Control));
    for (int i = 0; i < states_->Count(); ++i)
        if (SamePattern(states_->Items(i)->Kind(), pattern))
            return states_->Items(i);
    return nullptr;
}

// The font still belongs to the setting object and the caller must not free it; nullptr means the
// state has no font of its own. The other pointer lookups follow the same rule.
vcl::TFont* TVeskFaceController::StateFont(vcl::TComponent* Control) {
    return FindSetting<vcl::TFont>(Control);
}

TVesk3DCaption* TVeskFaceController::StateFont3D(vcl::TComponent* Control) {
    return FindSetting<TVesk3DCaption>(Control);
}

bool TVeskFaceController::StateTransparent(vcl::TComponent* Control) {
    // A settings object wins even when its value is false, so it can make a control opaque whose
    // own FaceTransparent is true. Without settings or interface the result is false.
    if (auto* settings = FindSetting<TVeskCtlSettings>(Control))
        return settings->Transparent();
    IVeskFaceControl* face = FaceOf(Control);
    return face != nullptr && face->FaceTransparent();
}

// No setting is consulted here; the control's own answer is passed on, or false without the
// interface.
bool TVeskFaceController::StateUseXP(vcl::TComponent* Control) {
    IVeskFaceControl* face = FaceOf(Control);
    return face != nullptr && face->FaceUseXP();
}

vcl::TColor TVeskFaceController::StateColor(vcl::TComponent* Control) {
    if (auto* color = FindSetting<TVeskColorObject>(Control))
        return color->Color();
    IVeskFaceControl* face = FaceOf(Control);
    return face != nullptr ? face->FaceColor() : vcl::clBackground;
}

TVeskFillObject* TVeskFaceController::StateFillObject(vcl::TComponent* Control) {
    return FindSetting<TVeskFillObject>(Control);
}

TVeskBitmapEffectObject* TVeskFaceController::StateBackFX(vcl::TComponent* Control) {
    return FindSetting<TVeskBitmapEffectObject>(Control);
}

bool TVeskFaceController::StateCtlXP(vcl::TComponent* Control) {
    if (auto* settings = FindSetting<TVeskCtlSettings>(Control))
        return settings->CtlXP();
    IVeskFaceControl* face = FaceOf(Control);
    return face != nullptr && face->FaceCtlXP();
}

bool TVeskFaceController::StateCtl3D(vcl::TComponent* Control) {
    IVeskFaceControl* face = FaceOf(Control);
    return face != nullptr && face->FaceCtl3D();
}

TVeskBevel* TVeskFaceController::StateBevel(vcl::TComponent* Control) {
    return FindSetting<TVeskBevel>(Control);
}

void TVeskFaceController::Assign(vcl::TPersistent* Source) {
    auto* source = dynamic_cast<TVeskFaceController*>(Source);
    if (source == nullptr) {
        TVeskCustomComponent::Assign(Source);
        return;
    }
    // Copying a controller onto itself would replace its lists with themselves, so it stops here.
    if (source == this)
        return;
    // The setting objects are copied before the states that name them, and the states are pointed
    // at this controller's set so that they do not depend on the source's objects.
    settingObjects_->Assign(source->settingObjects_);
    states_->SetSettingObjects(settingObjects_);
    states_->Assign(source->states_.get());
}

void TVeskFaceController::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomComponent::DefineProperties(Filer);
    DefineAboutProperty(Filer, About);
    // The last argument of each definition decides whether the property is written, so empty lists
    // are left out of the stream.
    Filer.DefineProperty(
        "States", [this](vcl::TReader& r) { r.ReadCollection(states_.get()); },
        [this](vcl::TWriter& w) { w.WriteCollection(states_.get()); }, states_->Count() > 0);
    Filer.DefineBinaryProperty(
        "Settings",
        [this](vcl::TStream& s) {
            settingObjects_->LoadFromStream(s);
            // States read earlier could not find their objects until now. If the settings come
            // first instead, Loaded resolves the names once everything has been read.
            states_->ResolveAll();
        },
        [this](vcl::TStream& s) { settingObjects_->SaveToStream(s); }, settingObjects_->Count() > 0);
}

void TVeskFaceController::Loaded() {
    TVeskCustomComponent::Loaded();
    states_->ResolveAll();
}

void TVeskFaceController::GetChildren(const std::function<void(vcl::TComponent*)>& Proc,
                                      vcl::TComponent* Root) {
    TVeskCustomComponent::GetChildren(
        [&](vcl::TComponent* child) {
            // The set is already written through the "Settings" property; reporting it as a child
            // as well would stream it a second time.
            if (child != settingObjects_)
                Proc(child);
        },
        Root);
}

} // namespace widgets
