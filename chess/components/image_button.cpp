/*
 * Keeps the state of an owner-drawn image button and turns property changes, mouse moves and
 * window messages into repaints. A setter such as SetFlat stores its value and asks for a repaint
 * only on a real change; drawing happens later, when CN_DRAWITEM reaches WndProc. Entering with
 * the mouse swaps the hot-track font in, and leaving brings the saved font back. The animation
 * depends on a window timer, so it starts and stops with the window as well as with its property.
 */
#include "image_button.h"

#include "os_result.h"
#include "theme_services.h"

#include "vcl/application.h"
#include "vcl/forms.h"

#include <algorithm>

namespace components {

namespace {

constexpr uintptr_t kAnimationTimer = 1;
constexpr uint32_t BS_MULTILINE = 0x2000;

// Answers whether the value changed, so that callers can skip repaints and restarts for an equal
// value.
template <typename T> bool Store(T& Field, const T& Value) {
    if (Field == Value)
        return false;
    Field = Value;
    return true;
}

} // namespace

// ---- TOxCustomButton ----

TOxCustomButton::TOxCustomButton(vcl::TComponent* AOwner)
    : TOxExButton(AOwner), hotTrackFont_(std::make_unique<vcl::TFont>()),
      savedFont_(std::make_unique<vcl::TFont>()) {
    // With the default options this copies all but colour and style, which stay as the new font
    // has them.
    DeriveHotTrackFont(hotTrackFont_.get(), Font(), hotTrackFontOptions_);
}

TOxCustomButton::~TOxCustomButton() = default;

void TOxCustomButton::CreateParams(vcl::TCreateParams& Params) {
    TOxExButton::CreateParams(Params);
    // The low four bits hold the button type as a number, not as separate flags, so the old type
    // is cleared before the owner-draw type goes in.
    Params.Style = (Params.Style & ~0x0Fu) | BS_MULTILINE | vcl::BS_OWNERDRAW;
}

void TOxCustomButton::SetDropArrow(bool Value) {
    if (Store(dropArrow_, Value))
        Invalidate();
}

void TOxCustomButton::SetDropDownMenu(vcl::TPopupMenu* Value) {
    if (!Store(dropDownMenu_, Value))
        return;
    // Asks the menu to report its removal, which lets Notification clear the pointer. A menu
    // replaced earlier may still report, but the comparison there ignores it.
    if (Value != nullptr)
        Value->FreeNotification(this);
    if (dropArrow_)
        Invalidate();
}

void TOxCustomButton::SetHotTrackFontOptions(THotTrackFontOptions Value) {
    if (!Store(hotTrackFontOptions_, Value))
        return;
    DeriveHotTrackFont(hotTrackFont_.get(), Font(), hotTrackFontOptions_);
}

void TOxCustomButton::SetWordWrap(bool Value) {
    if (Store(wordWrap_, Value))
        Invalidate();
}

void TOxCustomButton::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TOxExButton::Notification(AComponent, Operation);
    if (Operation == vcl::TOperation::opRemove && AComponent == dropDownMenu_)
        dropDownMenu_ = nullptr;
}

void TOxCustomButton::HandleMouseEnter(vcl::TControl* Control) {
    // A repeated enter must stop here, or the hot-track font would be saved as the normal one.
    if (MouseOver())
        return;
    if (HotTrack) {
        savedFont_->Assign(Font());
        Font()->Assign(hotTrackFont_.get());
    }
    TOxExButton::HandleMouseEnter(Control);
}

void TOxCustomButton::HandleMouseLeave(vcl::TControl* Control) {
    if (!MouseOver())
        return;
    if (HotTrack)
        Font()->Assign(savedFont_.get());
    TOxExButton::HandleMouseLeave(Control);
}

void TOxCustomButton::HandleFontChanged() {
    TOxExButton::HandleFontChanged();
    DeriveHotTrackFont(hotTrackFont_.get(), Font(), hotTrackFontOptions_);
}

std::string TOxCustomButton::CaptionText() const {
    std::string text = Caption();
    // Works on a copy, so Caption() keeps its bars: "Save|all" is drawn as two lines.
    if (wordWrap_)
        std::replace(text.begin(), text.end(), '|', '\n');
    return text;
}

void TOxCustomButton::DropDown(vcl::TPoint Point) {
    if (dropDownMenu_ == nullptr)
        return;
    dropDownMenu_->PopupComponent = this;
    // Point.X arrives as the button's left edge. With a left edge at 200 and a width of 80,
    // paRight gives 280 and paCenter 240; the handler below receives the moved point.
    if (dropDownMenu_->Alignment == vcl::TPopupAlignment::paRight)
        Point.X += Width();
    else if (dropDownMenu_->Alignment == vcl::TPopupAlignment::paCenter)
        Point.X += Width() / 2;
    bool handled = false;
    if (OnDropDownMenu)
        OnDropDownMenu(this, Point, handled);
    // A handler that showed the menu itself also skips the removal of mouse messages below.
    if (handled)
        return;
    dropDownMenu_->Popup(Point.X, Point.Y);
    // The clicks that closed the menu must not press the button again.
    vcl::TMsg dropped;
    while (vcl::PeekMessage(dropped, 0, vcl::WM_MOUSEFIRST, vcl::WM_MOUSELAST, vcl::PM_REMOVE)) {
    }
}

// ---- TOxCustomImageButton ----

TOxCustomImageButton::TOxCustomImageButton(vcl::TComponent* AOwner) : TOxCustomButton(AOwner) {
    imageChangeLink_.OnChange = [this](vcl::TObject*) { Invalidate(); };
    SetColor(vcl::clBtnFace);
    DefaultImgBtnGlyphs();
}

// The timer is stopped here because the base destructors can no longer reach this class's
// DestroyWnd.
TOxCustomImageButton::~TOxCustomImageButton() {
    if (animating_ && HandleAllocated())
        vcl::KillTimer(Handle(), kAnimationTimer);
}

void TOxCustomImageButton::Changed() {
    Invalidate();
}

// Together with SetMargin this keeps one rule: a margin of -1 goes with centred alignment. Moving
// from centred to another alignment therefore turns -1 into 0, while setting the same alignment
// again leaves the margin alone.
void TOxCustomImageButton::SetAlignment(vcl::TAlignment Value) {
    if (alignment_ == Value)
        return;
    if (margin_ == -1)
        margin_ = 0;
    alignment_ = Value;
    Changed();
}

void TOxCustomImageButton::SetMargin(int32_t Value) {
    if (Value < -1 || margin_ == Value)
        return;
    margin_ = Value;
    if (Value == -1)
        alignment_ = vcl::TAlignment::taCenter;
    Changed();
}

void TOxCustomImageButton::SetLayout(TOxImgBtnLayout Value) {
    if (Store(layout_, Value))
        Changed();
}

void TOxCustomImageButton::SetFlat(bool Value) {
    if (Store(flat_, Value))
        Changed();
}

void TOxCustomImageButton::SetImageVisible(bool Value) {
    if (Store(imageVisible_, Value))
        Changed();
}

void TOxCustomImageButton::SetOwnerDraw(bool Value) {
    if (Store(ownerDraw_, Value))
        Changed();
}

void TOxCustomImageButton::SetSpacing(int32_t Value) {
    if (Store(spacing_, Value))
        Changed();
}

// The index is not checked against the list, so it can be set before the list is.
void TOxCustomImageButton::SetImageIndex(int Value) {
    if (Store(imageIndex_, Value))
        Changed();
}

void TOxCustomImageButton::SetImages(vcl::TCustomImageList* Value) {
    if (images_ == Value)
        return;
    // The old list must drop the link first, or its changes would go on repainting this button.
    if (images_ != nullptr)
        images_->UnRegisterChanges(&imageChangeLink_);
    images_ = Value;
    if (images_ != nullptr) {
        images_->RegisterChanges(&imageChangeLink_);
        images_->FreeNotification(this);
    } else {
        // Only losing the list resets the index; changing from one list to another keeps it.
        imageIndex_ = -1;
    }
    Changed();
}

void TOxCustomImageButton::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TOxCustomButton::Notification(AComponent, Operation);
    // The list is going: it has already let go of the change link, and only its
    // component part is left to ask.
    if (Operation == vcl::TOperation::opRemove && AComponent == images_) {
        // Cleared directly, since SetImages(nullptr) would call UnRegisterChanges on the list that
        // is going.
        images_ = nullptr;
        imageIndex_ = -1;
        Changed();
    }
}

void TOxCustomImageButton::SetKind(TOxImgBtnKind Value) {
    const TOxImgBtnKindInfo& info = ImgBtnKindInfo(Value);
    // Choosing bkCustom leaves Default and Cancel as they are, but still takes the modal result
    // from the table.
    if (Value != TOxImgBtnKind::bkCustom) {
        Default = Value == TOxImgBtnKind::bkOK || Value == TOxImgBtnKind::bkYes;
        Cancel = Value == TOxImgBtnKind::bkCancel || Value == TOxImgBtnKind::bkNo;
        // kind_ still holds the old kind here, so it must be stored after this test. Going from
        // bkCustom to bkOK clears the caption and lets the kind's own text show; going from bkOK
        // to bkYes keeps it. During loading, values already read must survive.
        if (!ComponentState().Contains(vcl::TComponentStateFlag::csLoading) &&
            kind_ == TOxImgBtnKind::bkCustom) {
            SetCaption("");
            SetImages(nullptr);
        }
    }
    ModalResult = info.ModalResult;
    if (Store(kind_, Value))
        Changed();
}

// animate_ is what was asked for, animating_ whether the timer runs. They differ while
// StartAnimation has to wait; CreateWnd and Loaded then try again.
void TOxCustomImageButton::SetAnimate(bool Value) {
    if (!Store(animate_, Value))
        return;
    if (Value)
        StartAnimation();
    else
        StopAnimation();
    Changed();
}

// A running animation begins again at frame 1; otherwise the count is just stored for the next
// start.
void TOxCustomImageButton::SetAnimateFrames(int32_t Value) {
    if (!Store(animateFrames_, Value) || !animating_)
        return;
    StopAnimation();
    StartAnimation();
    Changed();
}

// The timer takes its interval when it is set, so a running one has to be restarted.
void TOxCustomImageButton::SetAnimateInterval(uint32_t Value) {
    if (!Store(animateInterval_, Value) || !animating_)
        return;
    StopAnimation();
    StartAnimation();
    Changed();
}

void TOxCustomImageButton::StartAnimation() {
    if (ComponentState().Contains(vcl::TComponentStateFlag::csLoading) ||
        ComponentState().Contains(vcl::TComponentStateFlag::csDesigning))
        return;
    // A button without a window place waits for its window (CreateWnd starts it then).
    if (!HandleAllocated() && Parent() == nullptr)
        return;
    DoubleBuffered = true;
    // Starting from 0 makes NextFrame show frame 1 at once, not after the first interval.
    currentFrame_ = 0;
    NextFrame();
    // Setting a timer with the same window and id replaces the old one, so a start from Loaded
    // after one from CreateWnd does not add a second timer.
    CheckOSResult(vcl::SetTimer(Handle(), kAnimationTimer, animateInterval_) != 0);
    animating_ = true;
}

void TOxCustomImageButton::StopAnimation() {
    if (!animating_)
        return;
    if (HandleAllocated())
        vcl::KillTimer(Handle(), kAnimationTimer);
    currentFrame_ = 0;
    DoubleBuffered = false;
    animating_ = false;
}

// Frames count from 1: with three frames the order is 1, 2, 3, 1. With a frame count of 0 it stays
// at 1.
void TOxCustomImageButton::NextFrame() {
    ++currentFrame_;
    if (currentFrame_ > animateFrames_)
        currentFrame_ = 1;
    Invalidate();
}

void TOxCustomImageButton::CreateWnd() {
    TOxCustomButton::CreateWnd();
    if (animate_)
        StartAnimation();
}

// The timer goes while the handle still exists. animate_ is untouched, so CreateWnd starts the
// animation again when the window is remade.
void TOxCustomImageButton::DestroyWnd() {
    StopAnimation(); // the timer belongs to the window
    TOxCustomButton::DestroyWnd();
}

void TOxCustomImageButton::Loaded() {
    // The base call comes first because it ends the loading state, during which StartAnimation
    // refuses to run.
    TOxCustomButton::Loaded();
    if (animate_)
        StartAnimation();
}

void TOxCustomImageButton::SetButtonStyle(bool ADefault) {
    TOxCustomButton::SetButtonStyle(ADefault);
    if (Store(activeDefault_, ADefault))
        Invalidate();
}

void TOxCustomImageButton::HandleMouseEnter(vcl::TControl* Control) {
    // While a control holds the mouse capture, as during a press, the button does not turn hot.
    if (mouseInControl_ || !Enabled() || vcl::GetCaptureControl() != nullptr)
        return;
    mouseInControl_ = true;
    TOxCustomButton::HandleMouseEnter(Control);
    // Repaint draws at once, Invalidate waits for the next paint message. Without themes only a
    // flat button asks for either here.
    if (CurrentThemeServices()->ThemesEnabled())
        Repaint();
    else if (flat_)
        Invalidate();
}

void TOxCustomImageButton::HandleMouseLeave(vcl::TControl* Control) {
    // (Controls here are never dragged, the other reason to ignore a leave.)
    if (!mouseInControl_ || !Enabled())
        return;
    mouseInControl_ = false;
    TOxCustomButton::HandleMouseLeave(Control);
    if (CurrentThemeServices()->ThemesEnabled())
        Repaint();
    else if (flat_)
        Invalidate();
}

void TOxCustomImageButton::HandleEnabledChanged() {
    TOxCustomButton::HandleEnabledChanged();
    Invalidate();
}

void TOxCustomImageButton::HandleFontChanged() {
    TOxCustomButton::HandleFontChanged();
    Invalidate();
}

std::string TOxCustomImageButton::CaptionText() const {
    // The button's own caption wins; the kind's text is a fallback and is returned without
    // line-break replacement.
    if (kind_ != TOxImgBtnKind::bkCustom && Caption().empty())
        return ImgBtnKindInfo(kind_).Caption;
    return TOxCustomButton::CaptionText();
}

void TOxCustomImageButton::Click() {
    // The search starts at the button itself. If no help context is found, or bkClose has no form,
    // the code falls through to an ordinary click.
    if (kind_ == TOxImgBtnKind::bkHelp) {
        for (vcl::TControl* c = this; c != nullptr; c = c->Parent())
            if (c->HelpContext != 0) {
                vcl::Application->HelpContext(c->HelpContext);
                return;
            }
    } else if (kind_ == TOxImgBtnKind::bkClose) {
        if (vcl::TCustomForm* form = ParentForm()) {
            form->Close();
            return;
        }
    }
    // The lower left corner is taken before the click handlers run, so the menu opens where the
    // button stood when clicked.
    const vcl::TPoint below = ClientToScreen({0, Height()});
    TOxCustomButton::Click();
    DropDown(below);
}

void TOxCustomImageButton::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    // Result 1 reports the message as handled even when drawing is skipped during destruction.
    case vcl::CN_DRAWITEM:
        if (!ComponentState().Contains(vcl::TComponentStateFlag::csDestroying))
            DrawItem(*reinterpret_cast<const vcl::TDrawItemStruct*>(Message.LParam));
        Message.Result = 1;
        return;
    case vcl::CN_MEASUREITEM: {
        auto* item = reinterpret_cast<vcl::TMeasureItemStruct*>(Message.LParam);
        item->ItemWidth = static_cast<vcl::UINT>(Width());
        item->ItemHeight = static_cast<vcl::UINT>(Height());
        Message.Result = 1;
        return;
    }
    // Windows sends this message in place of the second button-down, so without the translation
    // fast clicking would lose presses.
    case vcl::WM_LBUTTONDBLCLK:
        // A double click presses the button a second time.
        Message.Result = Perform(vcl::WM_LBUTTONDOWN, Message.WParam, Message.LParam);
        return;
    case vcl::WM_TIMER:
        // Timers with other ids go on to the base class.
        if (Message.WParam == kAnimationTimer) {
            NextFrame();
            Message.Result = 1;
            return;
        }
        break;
    default:
        break;
    }
    TOxCustomButton::WndProc(Message);
}

std::unique_ptr<vcl::TControlActionLink> TOxCustomImageButton::CreateActionLink() {
    return std::make_unique<TOxImgBtnActionLink>(this);
}

void TOxCustomImageButton::ActionChange(vcl::TObject* Sender, bool CheckDefaults) {
    TOxCustomButton::ActionChange(Sender, CheckDefaults);
    auto* action = dynamic_cast<vcl::TCustomAction*>(Sender);
    if (action == nullptr)
        return;
    // An action without a list leaves the button's own list in place.
    if (action->Images() != nullptr)
        SetImages(action->Images());
    // With CheckDefaults a button index of 3 is kept and only -1 is filled in; without it the
    // action's index always replaces the button's.
    if (!CheckDefaults || imageIndex_ == -1)
        SetImageIndex(action->ImageIndex());
}

// ---- TOxImgBtnActionLink ----

bool TOxImgBtnActionLink::IsImageIndexLinked() const {
    // If both indexes are 2 the button follows the action; a button given index 7 of its own no
    // longer does.
    auto* button = dynamic_cast<TOxCustomImageButton*>(Client());
    return vcl::TControlActionLink::IsImageIndexLinked() && button != nullptr &&
           button->ImageIndex() == CustomAction()->ImageIndex();
}

void TOxImgBtnActionLink::SetImageIndex(int Value) {
    // The check also proves that the client is an image button, which the static_cast relies on.
    if (IsImageIndexLinked())
        static_cast<TOxCustomImageButton*>(Client())->SetImageIndex(Value);
}

} // namespace components
