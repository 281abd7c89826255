/*
 * Paints a form's background by listening in on the form's window messages, and lets the form's
 * controls copy the same picture. An erase message reaches PaintBackground, where TVeskFormFill
 * renders its fill object into cache_ and draws that bitmap, while the base class hands the canvas
 * to OnPaint. DrawBackground serves pieces of cache_, so controls get a picture only after an
 * erase has built one. Changes to the fill or the paint mode go through Change, which drops the
 * cache and invalidates the form, so the next erase renders afresh.
 */
#include "vesk_form_fill.h"

#include "widgets/foundation/stream_properties.h"
#include "widgets/foundation/vesk_application.h"

#include "vcl/filer.h"
#include "vcl/forms.h"

namespace widgets {

namespace {

constexpr vcl::UINT WM_PALETTECHANGED = 0x0311;

bool IsDesigningOwner(const vcl::TComponent* Owner) {
    return Owner != nullptr && Owner->ComponentState().Contains(vcl::TComponentStateFlag::csDesigning);
}

bool IsLoadingComponent(const vcl::TComponent* C) {
    return C != nullptr && C->ComponentState().Contains(vcl::TComponentStateFlag::csLoading);
}

bool IsDestroyingComponent(const vcl::TComponent* C) {
    return C->ComponentState().Contains(vcl::TComponentStateFlag::csDestroying);
}

} // namespace

// ---- TVeskCustomFormFill ---------------------------------------------------------------

TVeskCustomFormFill::TVeskCustomFormFill(vcl::TComponent* AOwner)
    : TVeskWndProcComponent(AOwner),
      image_(this, [this](vcl::TObject* Sender) { ImageListChanged(Sender); }) {
    // During construction the virtual call lands in this class's own HookOwner, so it must not
    // need anything from a derived class: the fill object does not exist yet.
    if (OwnerForm() != nullptr && !IsLoadingComponent(AOwner) && !IsDesigningOwner(AOwner))
        HookOwner();
}

TVeskCustomFormFill::~TVeskCustomFormFill() = default;

vcl::TCustomForm* TVeskCustomFormFill::OwnerForm() const {
    return dynamic_cast<vcl::TCustomForm*>(Owner());
}

void TVeskCustomFormFill::SetPaintMode(TVeskPaintMode Value) {
    if (StoreChanged(paintMode_, Value))
        Change();
}

void TVeskCustomFormFill::HookOwner() {
    if (!Enabled())
        return;
    TVeskWndProcComponent::HookOwner();
    if (!IsLoadingComponent(this))
        InvalidateOwner();
}

void TVeskCustomFormFill::UnhookOwner() {
    TVeskWndProcComponent::UnhookOwner();
    // Unhooked, the form paints itself: its controls must not see the old picture.
    cache_.reset();
    InvalidateOwner();
    if (OwnerForm() != nullptr && !IsDestroyingComponent(this) && !IsDestroyingComponent(OwnerForm()))
        BackgroundChanged();
}

void TVeskCustomFormFill::InvalidateOwner() {
    vcl::TCustomForm* form = OwnerForm();
    if (IsDestroyingComponent(this) || form == nullptr || IsDestroyingComponent(form))
        return;
    form->Invalidate();
}

void TVeskCustomFormFill::Change() {
    TVeskWndProcComponent::Change();
    if (!Enabled() || IsDesigningOwner(Owner()) || IsDestroyingComponent(this))
        return;
    cache_.reset();
    SizeChanged = true;
    InvalidateOwner();
}

void TVeskCustomFormFill::ImageListChanged(vcl::TObject*) {
    InvalidateOwner();
}

void TVeskCustomFormFill::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TVeskWndProcComponent::Notification(AComponent, Operation);
    if (Operation == vcl::TOperation::opRemove)
        image_.Removed(AComponent);
}

// Answers true only for pcOwnerDraw with an OnPaint handler. In the other cases, such as pcNone or
// a handler left unset, false makes OwnerWndProc pass the erase on to the form.
bool TVeskCustomFormFill::PaintBackground(vcl::TCanvas* Canvas) {
    vcl::TCustomForm* form = OwnerForm();
    if (IsLoadingComponent(this) || IsDestroyingComponent(this) || form == nullptr ||
        paintMode_ != pcOwnerDraw || !OnPaint)
        return false;
    const vcl::TRect client{0, 0, form->ClientWidth(), form->ClientHeight()};
    // The form's colour goes down first, so a handler that covers only part of the area leaves no
    // old pixels around it. With DefaultFill off the handler has to cover everything itself.
    if (DefaultFill) {
        Canvas->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
        Canvas->Brush()->SetColor(form->Color());
        Canvas->FillRect(client);
    }
    OnPaint(this, Canvas, client);
    return true;
}

void TVeskCustomFormFill::OwnerWndProc(vcl::TMessage& Message) {
    if (!Enabled()) {
        TVeskWndProcComponent::OwnerWndProc(Message);
        return;
    }
    switch (Message.Msg) {
    case vcl::WM_SIZE:
        SizeChanged = true;
        InvalidateOwner();
        BackgroundChanged();
        break;
    case vcl::WM_ERASEBKGND:
        // WParam is read as a TCanvas pointer here, not as a device context handle. Result 1
        // reports the background as erased, and the early return keeps the form from erasing over
        // the picture.
        if (Message.WParam != 0 && PaintBackground(reinterpret_cast<vcl::TCanvas*>(Message.WParam))) {
            Message.Result = 1;
            return;
        }
        break;
    case vcl::WM_HSCROLL:
    case vcl::WM_VSCROLL:
    case WM_PALETTECHANGED:
        InvalidateOwner();
        BackgroundChanged();
        break;
    default:
        break;
    }
    TVeskWndProcComponent::OwnerWndProc(Message);
}

// Offset is the point of the client area that belongs at the top left of Rect. Rect
// (10,10)-(60,40) with Offset (100,200) copies the cache area (100,200)-(150,230), unscaled
// because both are 50 by 30. Without a cache nothing is drawn and the caller must fill its own
// background.
bool TVeskCustomFormFill::DrawBackground(vcl::TCanvas* Canvas, const vcl::TRect& Rect, vcl::TPoint Offset) {
    if (!cache_)
        return false;
    const vcl::TRect source{Offset.X, Offset.Y, Offset.X + Rect.Width(), Offset.Y + Rect.Height()};
    Canvas->CopyRect(Rect, cache_->Canvas(), source);
    return true;
}

void TVeskCustomFormFill::BackgroundChanged() {
    vcl::TCustomForm* form = OwnerForm();
    if (form == nullptr)
        return;
    for (int i = 0; i < form->ControlCount(); ++i)
        if (IVeskBackground* client = BackgroundOf(form->Controls(i)))
            client->BackgroundChanged();
}

vcl::TControl* TVeskCustomFormFill::BackgroundChild(int Index) {
    return OwnerForm() != nullptr ? OwnerForm()->Controls(Index) : nullptr;
}

int TVeskCustomFormFill::BackgroundChildCount() {
    return OwnerForm() != nullptr ? OwnerForm()->ControlCount() : 0;
}

// Hands out the pointer without counting, since _AddRef and _Release do nothing: a reference does
// not keep the component alive, so its holder must not outlast it.
vcl::HRESULT TVeskCustomFormFill::QueryInterface(const vcl::TGUID& IID, void** Obj) {
    if (vcl::IsEqualGUID(IID, IID_IVeskBackground))
        *Obj = static_cast<IVeskBackground*>(this);
    else if (vcl::IsEqualGUID(IID, vcl::IID_IInterface))
        *Obj = static_cast<vcl::IInterface*>(static_cast<IVeskBackground*>(this));
    else {
        *Obj = nullptr;
        return vcl::E_NOINTERFACE;
    }
    return vcl::S_OK;
}

void TVeskCustomFormFill::DefineProperties(vcl::TFiler& Filer) {
    TVeskWndProcComponent::DefineProperties(Filer);
    image_.DefineInternal(Filer);
    DefineAboutProperty(Filer, About);
    DefineBoolean(Filer, "DefaultFill", DefaultFill, true, [this](bool v) { DefaultFill = v; });
    DefineBoolean(Filer, "Enabled", Enabled(), true, [this](bool v) { SetEnabled(v); });
    image_.DefineProperties(Filer);
    DefineInteger(Filer, "PaintMode", static_cast<int32_t>(paintMode_), static_cast<int32_t>(pcControl),
                  [this](int32_t v) { SetPaintMode(ReadRange(v, pcOwnerDraw)); });
}

// ---- TVeskFormFill ---------------------------------------------------------------------

TVeskFormFill::TVeskFormFill(vcl::TComponent* AOwner)
    : TVeskCustomFormFill(AOwner), fillObject_(std::make_unique<TVeskFillObject>()) {
    if (IsDesigningOwner(AOwner) && OneInstanceViolated<TVeskFormFill>(AOwner, false))
        throw VeskEOneInstError("TVeskFormFill", 0);
    fillObject_->OnChange = [this](vcl::TObject*) { Change(); };
    CachedMode = true;
}

TVeskFormFill::~TVeskFormFill() {
    // The handler captures this and would call Change on a half-destroyed component if the fill
    // object reported anything from here on.
    fillObject_->OnChange = nullptr;
}

void TVeskFormFill::Loaded() {
    TVeskCustomFormFill::Loaded();
    UpdateEraseMode();
}

// A brush or a tiled bitmap looks the same at any form size, so a resize needs no full repaint. A
// gradient, or a bitmap that is not tiled, has to be redrawn whole. pcNone leaves the flag as it
// was.
void TVeskFormFill::UpdateEraseMode() {
    if (PaintMode() == pcOwnerDraw)
        SetEraseOnResize(true);
    else if (PaintMode() == pcControl) {
        const TVeskFillStyle style = fillObject_->Style();
        const bool brush = style == sfBrush || style == sfBrushBitmap;
        const bool tiled = (style == sfBitmap || style == sfBitmapList) && fillObject_->TileMode() == tmTile;
        SetEraseOnResize(!(brush || tiled));
    }
}

void TVeskFormFill::Change() {
    // The base Change returns before its own reset when disabled or designed; this one drops the
    // cache of a non-gradient fill even then.
    if (PaintMode() == pcControl && fillObject_ && fillObject_->Style() != sfGradient && cache_ &&
        !cache_->Empty())
        cache_.reset();
    if (fillObject_)
        UpdateEraseMode();
    TVeskCustomFormFill::Change();
}

void TVeskFormFill::ImageListChanged(vcl::TObject*) {
    ShowListPicture(ImageList(), IsImageMissing(), ListIndex(), ImageIndex(), *fillObject_);
    Change();
}

bool TVeskFormFill::PaintBackground(vcl::TCanvas* Canvas) {
    vcl::TCustomForm* form = OwnerForm();
    if (PaintMode() != pcControl || fillObject_->IsEmptyFill() || form == nullptr)
        return TVeskCustomFormFill::PaintBackground(Canvas);
    const vcl::TRect client{0, 0, form->ClientWidth(), form->ClientHeight()};
    if (!cache_)
        cache_ = std::make_unique<vcl::TBitmap>();
    // The client area starts at 0,0, so Right and Bottom are its width and height. A bitmap
    // created just above is still 0 by 0 and therefore gets sized and rendered too.
    if (SizeChanged || cache_->Width() != client.Right || cache_->Height() != client.Bottom) {
        cache_->SetSize(client.Right, client.Bottom);
        fillObject_->PaintFill(cache_->Canvas(), client, vcl::clBlack);
    }
    Canvas->Draw(0, 0, cache_.get());
    return true;
}

void TVeskFormFill::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomFormFill::DefineProperties(Filer);
    Filer.DefineObject("FillObject", fillObject_.get());
}

} // namespace widgets
