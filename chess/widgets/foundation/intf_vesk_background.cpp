/*
 * Finds the object that supplies a control's background and answers questions about its bitmap,
 * position and changes. BackgroundOf turns a component into its background interface, and the
 * other functions build on it. A form parent is a case of its own: the form itself is not asked,
 * but the first non-control component it owns that offers a background. Any other parent is asked
 * directly.
 */
#include "intf_vesk_background.h"

namespace widgets {

namespace {

// Answers the interface of IID from Object, or nullptr.
void* QueryRaw(vcl::IInterface* Object, const vcl::TGUID& IID) {
    // A null Object is answered here, so QueryComponentInterface can pass on an identity that was
    // not found without testing it.
    void* result = nullptr;
    if (Object == nullptr || Object->QueryInterface(IID, &result) != vcl::S_OK)
        return nullptr;
    return result;
}

// Control must not be nullptr; a control without a parent gives nullptr, as the cast then fails.
IVeskBackground* FormProvider(vcl::TControl* Control) {
    auto* form = dynamic_cast<vcl::TCustomForm*>(Control->Parent());
    if (form == nullptr)
        return nullptr;
    IVeskBackground* provider = nullptr;
    FindFormBackgroundProvider(form, provider);
    return provider;
}

// Kept apart from FormProvider so that callers can tell a form without a provider from a parent
// that is no form.
bool ParentIsForm(vcl::TControl* Control) {
    return dynamic_cast<vcl::TCustomForm*>(Control->Parent()) != nullptr;
}

} // namespace

bool QueryComponentInterface(vcl::TComponent* Component, const vcl::TGUID& IID, void** Intf) {
    *Intf = nullptr;
    // A component need not derive from IInterface, so this is a cast across the hierarchy; it also
    // turns a null Component into nullptr.
    auto* object = dynamic_cast<vcl::IInterface*>(Component);
    if (object == nullptr)
        return false;
    auto* identity = static_cast<vcl::IInterface*>(QueryRaw(object, vcl::IID_IInterface));
    if (void* viaIdentity = QueryRaw(identity, IID)) {
        *Intf = viaIdentity;
        return true;
    }
    *Intf = QueryRaw(object, IID);
    return *Intf != nullptr;
}

IVeskBackground* BackgroundOf(vcl::TComponent* Component) {
    void* intf = nullptr;
    QueryComponentInterface(Component, IID_IVeskBackground, &intf);
    // A cast from void* adjusts no address. An implementer must therefore store a pointer to its
    // IVeskBackground part for this IID, not to its virtual base IInterface.
    return static_cast<IVeskBackground*>(intf);
}

bool FindFormBackgroundProvider(vcl::TCustomForm* Form, IVeskBackground*& Intf) {
    Intf = nullptr;
    if (Form == nullptr)
        return false;
    for (int i = 0; i < Form->ComponentCount(); ++i) {
        vcl::TComponent* component = Form->Components(i);
        // Controls are passed over even when they offer a background, since they supply it to
        // their own children and not to the whole form.
        if (dynamic_cast<vcl::TControl*>(component) != nullptr)
            continue;
        if ((Intf = BackgroundOf(component)) != nullptr)
            return true;
    }
    return false;
}

vcl::TBitmap* GetParentBackBitmap(vcl::TControl* Control) {
    if (Control == nullptr)
        return nullptr;
    // A form parent settles the answer: without a provider the result is nullptr, and the form is
    // not asked as an ordinary parent.
    if (ParentIsForm(Control)) {
        IVeskBackground* provider = FormProvider(Control);
        return provider != nullptr ? provider->BackgroundBitmap() : nullptr;
    }
    IVeskBackground* parent = BackgroundOf(Control->Parent());
    return parent != nullptr ? parent->BackgroundBitmap() : nullptr;
}

bool HasParentBackBitmap(vcl::TControl* Control) {
    IVeskBackground* self = BackgroundOf(Control);
    if (self == nullptr)
        return false;
    // Under a form the transparency of Control plays no part; it counts only for the other parents
    // below.
    if (ParentIsForm(Control)) {
        IVeskBackground* provider = FormProvider(Control);
        return provider != nullptr && provider->HasBackgroundBitmap();
    }
    IVeskBackground* parent = BackgroundOf(Control->Parent());
    return parent != nullptr && self->IsTransparentBackground() && parent->HasBackgroundBitmap();
}

// Point is a copy, so a caller may pass one variable for both. For a control at (10, 20), point
// (3, 4) becomes (13, 24) under a form with a provider. If a providing parent maps (10, 20) to
// (110, 70), it becomes (113, 74).
void MapToParentBackPoint(vcl::TControl* Control, vcl::TPoint Point, vcl::TPoint& Result) {
    Result = Point;
    if (Control == nullptr)
        return;
    const vcl::TPoint position{Control->Left(), Control->Top()};
    if (ParentIsForm(Control)) {
        if (FormProvider(Control) != nullptr)
            Result = {Point.X + position.X, Point.Y + position.Y};
        return;
    }
    if (IVeskBackground* parent = BackgroundOf(Control->Parent())) {
        const vcl::TPoint q = parent->MapToBackground(position);
        Result = {Point.X + q.X, Point.Y + q.Y};
    }
}

HPALETTE GetParentBackPalette(vcl::TControl*) {
    return 0;
}

void NotifyBackgroundClients(vcl::TComponent* Sender, vcl::TComponent* Container) {
    IVeskBackground* container = BackgroundOf(Container);
    if (container == nullptr)
        container = BackgroundOf(Sender);
    if (container == nullptr)
        return;
    // Only the direct background children are told; controls nested deeper hear of it only if a
    // child's BackgroundChanged passes it on.
    for (int i = 0; i < container->BackgroundChildCount(); ++i) {
        vcl::TControl* child = container->BackgroundChild(i);
        if (child == Sender)
            continue;
        if (IVeskBackground* client = BackgroundOf(child))
            client->BackgroundChanged();
    }
}

void UpdateBackgroundClients(vcl::TControl* Control) {
    NotifyBackgroundClients(Control, Control);
}

} // namespace widgets
