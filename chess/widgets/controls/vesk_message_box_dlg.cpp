/*
 * Shows a modal message box assembled from the component's settings. ShowMessageDlgEx settles the
 * kind, buttons, caption and text, lets a TBox build the form, starts the sound, hands the form to
 * OnCustomize and then returns either the hook's answer or that of ShowModal. The TBox lives for
 * one call and reads the settings through a reference to the component, writing back only the
 * choice of the show-again box. Build depends on its order: the label is measured in a
 * screen-sized form, the form then gets its final size, and only after that are the buttons
 * centred and the window placed. One button index runs through everything: it is the bit in the
 * button set and the line in ButtonTitles and Hints.
 */
#include "vesk_message_box_dlg.h"

#include "vesk_back_panel.h"
#include "vesk_form_styler.h"
#include "vesk_simple_panel.h"

#include "widgets/buttons/vesk_check_box.h"
#include "widgets/buttons/vesk_custom_button.h"
#include "widgets/foundation/stream_properties.h"
#include "widgets/foundation/vesk_application.h"
#include "widgets/foundation/vesk_bitmap_draw.h"
#include "widgets/labels/vesk_glyph_label.h"
#include "widgets/lists/vesk_bitmap_list.h"
#include "widgets/lists/vesk_cont.h"

#include "os/log.h"

#include "vcl/application.h"
#include "vcl/system_icons.h"
#include "vcl/system_metrics.h"
#include "vcl/sysutils.h"
#include "vcl/virtual_keys.h"

#include <algorithm>

namespace widgets {

namespace {

constexpr const char* kShowAgainCaption = "Don't show again";

// What a button answers and the caption it gets when ButtonTitles has no text for it.
struct TButtonKind {
    vcl::TModalResult result;
    const char* caption;
};

// In the order of TMsgDlgBtn's bits.
constexpr TButtonKind kButtonKinds[kMessageButtonKinds] = {
    {vcl::mrYes, "&Ja"},
    {vcl::mrNo, "&Nein"},
    {vcl::mrOk, "OK"},
    {vcl::mrCancel, "Abbrechen"},
    {vcl::mrAbort, "Abbruch"},
    {vcl::mrRetry, "&Wiederholen"},
    {vcl::mrIgnore, "&Ignorieren"},
    {vcl::mrAll, "&Alle"},
    {vcl::mrNoToAll, "&Alle Nein"},
    {vcl::mrYesToAll, "A&lle Ja"},
    {vcl::mrNone, "&Hilfe"},
};
// The entry whose result is mrNone: pressing it runs OnHelpClick and leaves the box open.
constexpr int kHelpKind = 10;
// The narrowest a long message is wrapped at.
constexpr int32_t kNarrowestWrap = 120;
// The widest a box grows for its text: longer lines are hard to read.
constexpr int32_t kReadableWidth = 600;
constexpr int kMessageHintLine = 11;

// Index 2, the OK entry, gives 1 << 2 = 4.
vcl::TMsgDlgBtn KindFlag(int Index) {
    return static_cast<vcl::TMsgDlgBtn>(1u << Index);
}

// A list that is too short and a blank line are treated alike, so a user may fill in just the
// lines to be changed.
std::string LineOr(const vcl::TStringList& Lines, int Index, const std::string& Otherwise) {
    return Index < Lines.Count() && !Lines[Index].empty() ? Lines[Index] : Otherwise;
}

// The platform icon of a kind; 0 for mtCustom.
uintptr_t KindIcon(vcl::TMsgDlgType Type) {
    switch (Type) {
    case vcl::TMsgDlgType::mtWarning:
        return vcl::IDI_EXCLAMATION;
    case vcl::TMsgDlgType::mtError:
        return vcl::IDI_HAND;
    case vcl::TMsgDlgType::mtInformation:
        return vcl::IDI_ASTERISK;
    case vcl::TMsgDlgType::mtConfirmation:
        return vcl::IDI_QUESTION;
    // MakeLabel takes 0 as the sign to leave its icon entry without a picture.
    default:
        return 0;
    }
}

// Turns the caller's number into a kind; -1 asks for Default, which ShowMessageDlgEx fills with
// DlgType.
vcl::TMsgDlgType DialogKindOf(int Type, vcl::TMsgDlgType Default) {
    if (Type == -1)
        return Default;
    // Tested before the cast, so that a number outside the enumeration is reported instead of
    // travelling on as a kind no case knows.
    if (Type < 0 || Type > static_cast<int>(vcl::TMsgDlgType::mtCustom))
        throw vcl::EConvertError("Invalid message box kind " + std::to_string(Type));
    return static_cast<vcl::TMsgDlgType>(Type);
}

} // namespace

// Index must lie between 0 and kMessageButtonKinds - 1, here and in the two caption functions
// below; it goes into the table unchecked.
vcl::TModalResult MessageButtonResult(int Index) {
    return kButtonKinds[Index].result;
}

const char* DefaultMessageButtonCaption(int Index) {
    return kButtonKinds[Index].caption;
}

std::string MessageButtonCaption(const vcl::TStringList& Titles, int Index) {
    return LineOr(Titles, Index, DefaultMessageButtonCaption(Index));
}

// Replaces each %s by the next argument and %% by a single percent sign: "Save %s at 100%%" with
// the argument "a" gives "Save a at 100%". Without arguments the text is returned untouched, so a
// plain message may hold percent signs, and a doubled one stays doubled.
std::string FormatMessageArgs(const std::string& Msg, const std::vector<std::string>& Args) {
    if (Args.empty())
        return Msg;
    std::string out;
    size_t next = 0;
    for (size_t i = 0; i < Msg.size(); ++i) {
        // A percent sign at the very end has no letter after it and is copied like ordinary text;
        // this also keeps the read of the next character inside the string.
        if (Msg[i] != '%' || i + 1 == Msg.size()) {
            out += Msg[i];
            continue;
        }
        const char c = Msg[++i];
        if (c == '%') {
            out += '%';
        } else if (c == 's') {
            // Too few arguments are an error, while surplus ones are ignored.
            if (next == Args.size())
                throw vcl::EConvertError("Format '" + Msg + "' invalid or incompatible with argument");
            out += Args[next++];
        } else {
            // Any other letter is kept with its percent sign and uses up no argument: "%d" stays
            // "%d".
            out += '%';
            out += c;
        }
    }
    return out;
}

// ---- the box of one call ---------------------------------------------------------------

// The form of one call and what the component needs of it while it is built; the form owns
// every control and is freed with the box.
class TVeskMessageBoxDlg::TBox {
public:
    // Owner must outlive the box, as the click handlers reach it too. The form gets no owning
    // component, which leaves the unique_ptr as its only owner.
    TBox(TVeskMessageBoxDlg& Owner, vcl::TMsgDlgType Type, vcl::TMsgDlgButtons Buttons)
        : owner_(Owner), type_(Type), buttons_(Buttons), cancel_(vcl::CancelMessageButton(Buttons)),
          form_(std::make_unique<vcl::TForm>(nullptr)) {}

    vcl::TForm* Form() const { return form_.get(); }

    // DefaultButton counts the buttons shown, from 0, and is not an index into kButtonKinds.
    void Build(const std::string& Caption, const std::string& Text, int DefaultButton) {
        MakeForm(Caption);
        MakeLabel(Text);
        // A long message wraps, so that the box fits the main form and the screen and its lines
        // stay readable.
        const int32_t limit = DialogWidthLimit();
        // OffsetX already includes what MakeLabel added, and it is taken off for both sides: a
        // limit of 1000 and an offset of 10 give 600 - 20 = 580 for the label.
        const bool wrapped = FitLabel(std::min(limit, kReadableWidth) - 2 * label_->Layout()->OffsetX());
        const vcl::TRect label = label_->BoundsRect();
        // The limit is applied again because FitLabel can leave the label wider than asked.
        int32_t w = std::min(label.Width() + 2 * label_->Layout()->OffsetX(), limit);
        int32_t h = vcl::GetSystemMetrics(vcl::SM_CYCAPTION) + label.Height() + 10;
        // A wrapped label keeps the width its lines were broken at: filling the box, it would
        // break them anew at the wider width and lose its right margin.
        if (!wrapped)
            label_->SetAlign(vcl::TAlign::alClient);
        // The label's size has been read by now; with auto sizing off it no longer resizes itself
        // while the form takes its final bounds.
        label_->SetAutoSize(false);
        int count = 0;
        // The buttons are only counted here, since the width of their row helps decide the form's
        // width, on which their positions depend in turn.
        for (int kind = 0; kind < kMessageButtonKinds; ++kind)
            count += buttons_.Contains(KindFlag(kind));
        // Without buttons there is no panel, and therefore no show-again box either; panel_ stays
        // null, and the loop below adds nothing that would need it.
        if (count > 0) {
            MakeButtonPanel(h);
            if (owner_.ShowAgainBox)
                MakeShowAgainBox(w);
            // Read after MakeShowAgainBox, which may have made the panel higher.
            h += panel_->Height();
        }
        // Each button takes 80 pixels, 75 for itself and 5 for the gap. Three need 240, so a box
        // 200 wide is below 260 and becomes 266.
        const int32_t row = count * 80;
        if (w < row + 20)
            w = row + 26;
        form_->SetBounds(form_->Left(), form_->Top(), w, h);
        // A size set on the component replaces the measured one, even a larger one; 0 keeps the
        // measured size.
        if (owner_.BoxWidth != 0)
            form_->SetWidth(owner_.BoxWidth + 4);
        if (owner_.BoxHeight != 0)
            form_->SetHeight(owner_.BoxHeight + 20);
        // Uses the form's actual width, after any BoxWidth. The 5 makes up for the gap AddButton
        // puts before each button: a width of 266 and a row of 240 give 13 - 5 = 8, and three
        // buttons start at 13, 93 and 173.
        int32_t x = (form_->Width() - row) / 2 - 5;
        int made = 0;
        // The counter moves on only for buttons in the set: with OK and Cancel, DefaultButton 1 is
        // Cancel. A number that matches no button leaves the box without a default.
        for (int kind = 0; kind < kMessageButtonKinds; ++kind)
            if (buttons_.Contains(KindFlag(kind)))
                AddButton(kind, made++ == DefaultButton, x);
        // Comes after the last size change, because the position is worked out for the finished
        // window.
        Place();
        // The styler was held disabled since MakeForm; it takes effect now, and only if
        // CaptionFill asks for it.
        styler_->SetEnabled(owner_.CaptionFill);
        styler_->SetOptions(styler_->Options() | FormStyleOption(fsCheckSystemGradient));
    }

private:
    // Must run first: the later steps parent their controls to back_ and use the form's colour and
    // its screen-wide bounds.
    void MakeForm(const std::string& Caption) {
        form_->SetColor(owner_.Color);
        form_->KeyPreview = true;
        // Esc presses the cancel button; a box without one is closed by Esc all the same.
        if (!cancel_)
            form_->OnKeyDown = [this](vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState Shift) {
                owner_.BoxKeyDown(Sender, Key, Shift);
            };
        form_->SetVisible(false);
        // Keeps the form where Place puts it; the other position modes would let the form move
        // itself when shown.
        form_->Position = vcl::TPosition::poDesigned;
        styler_ = new TVeskFormStyler(form_.get());
        // Disabled while colours, fonts and bounds are still being set; Build decides about it at
        // the end.
        styler_->SetEnabled(false);
        styler_->SetOptions(FormStyleOption(fsAdjustRect) | FormStyleOption(fsUseDefaultFont) |
                            FormStyleOption(fsUseFormCaption));
        styler_->SetColors(owner_.Colors);
        styler_->SetFont(owner_.CaptionFont());
        styler_->SetFont3D(owner_.CaptionFont3D());
        styler_->SetAlignment(owner_.CaptionAlignment);
        back_ = new TVeskBackPanel(form_.get());
        back_->SetParentColor(true);
        back_->SetParent(form_.get());
        back_->SetAlign(vcl::TAlign::alClient);
        back_->SetImageList(owner_.ImageList());
        // Index 1 is the entry in the list and index 0 the image within that entry, the same
        // numbering TVeskImageReference uses.
        back_->SetImageByIndex(1, owner_.ListIndex());
        back_->SetImageByIndex(0, owner_.ImageIndex());
        form_->SetCaption(Caption);
        form_->SetBorderStyle(vcl::TFormBorderStyle::bsDialog);
        form_->ShowHint = owner_.ShowHints;
        // Room for the label to measure itself freely.
        form_->SetBounds(form_->Left(), form_->Top(), vcl::Screen->Width(), vcl::Screen->Height());
    }

    // Creates the message label with its picture and leaves it auto-sized, so that its width is
    // the natural width FitLabel starts from.
    void MakeLabel(const std::string& Text) {
        if (!owner_.CustomGlyph) {
            icons_ = new TVeskBitmapList(form_.get());
            // The entry is made even when no icon follows, so that the list handed to the label
            // has an entry 0.
            icons_->Insert(0, nullptr);
            if (const uintptr_t icon = KindIcon(type_); icon != 0) {
                vcl::TBitmap picture;
                IconToBitmap(&picture, vcl::LoadIcon(0, icon), form_->Color());
                icons_->GetItem(0)->SetBitmap(&picture);
            }
        }
        label_ = new TVeskGlyphLabel(form_.get());
        label_->SetParent(back_);
        label_->SetBounds(0, 0, label_->Width(), label_->Height());
        // The settings are copied into the label, so what OnCustomize does to the label's fonts
        // leaves the component's own untouched.
        label_->Font()->Assign(owner_.MessageFont());
        label_->Font3D()->Assign(owner_.MessageFont3D());
        label_->SetCaption(Text);
        label_->SetMultiLine(true);
        label_->SetTransparent(true);
        label_->ShowHint = owner_.ShowHints;
        // With fewer than twelve lines in Hints the message has an empty hint.
        label_->Hint = LineOr(*owner_.Hints(), kMessageHintLine, "");
        label_->Layout()->Assign(owner_.MessageAlignment());
        if (owner_.CustomGlyph) {
            label_->SetImageList(owner_.CustomGlyphImageList());
            label_->SetImageByIndex(1, owner_.CustomGlyphListIndex());
            label_->SetImageByIndex(0, owner_.CustomGlyphImageIndex());
        } else {
            label_->SetImageList(icons_);
        }
        TVeskGlyphTextLayout* layout = label_->Layout();
        // The margins are added to the label's layout, not to MessageAlignment, so they do not
        // pile up from one call to the next.
        layout->SetOffsetByIndex(1, layout->OffsetY() + 3);
        layout->SetOffsetByIndex(0, layout->OffsetX() + 10);
        // The extra gap separates picture and text, so a label without a picture goes without it.
        if (!label_->IsImageMissing())
            layout->SetSpacing(layout->Spacing() + 4);
        label_->SetAutoSize(true);
    }

    // Narrows the auto-sized label until it is at most MaxWidth wide: each pass wraps the text
    // at the label's width, and the glyph and the offsets come beside it. A word longer than
    // a line cannot wrap; the box then cuts it rather than grow past the limit. Whether the
    // label was narrowed.
    bool FitLabel(int32_t MaxWidth) {
        // Kept to tell at the end whether a pass took place. If one line already fits, the loop is
        // skipped and the result is false.
        const int32_t oneLine = label_->Width();
        int32_t wrap = oneLine;
        while (label_->Width() > MaxWidth && wrap > kNarrowestWrap) {
            // Takes off exactly the excess. With MaxWidth 580 and a line of 900, the first pass
            // wraps at 580; if the glyph brings the label to 620, the next wraps at 540. Each pass
            // takes off at least a pixel or stops at kNarrowestWrap, so the loop ends.
            wrap = std::max(kNarrowestWrap, wrap - (label_->Width() - MaxWidth));
            // Off while the width is set, so that the label accepts it; switching it back on
            // measures the label again around the wrapped text.
            label_->SetAutoSize(false);
            label_->SetWidth(wrap);
            label_->SetAutoSize(true);
        }
        return wrap != oneLine;
    }

    void MakeButtonPanel(int32_t Top) {
        panel_ = new TVeskSimplePanel(form_.get());
        panel_->SetParent(back_);
        panel_->SetParentColor(true);
        panel_->SetTransparent(true);
        panel_->SetAlign(vcl::TAlign::alBottom);
        // 47 pixels hold the button row alone; the show-again box adds its own room. Top is just a
        // starting value, as the alignment moves the panel to the bottom.
        panel_->SetBounds(panel_->Left(), Top, panel_->Width(), 47);
    }

    // W is the width planned for the form and is raised when the check box needs more. Needs
    // label_ and panel_ to exist.
    void MakeShowAgainBox(int32_t& W) {
        auto* box = new TVeskCheckBox(form_.get());
        box->SetParent(panel_);
        box->SetAutoSize(false);
        box->SetCaption(kShowAgainCaption);
        // The top of 50 lies just below the 47 pixels of the button row, and the left edge follows
        // the message's offset.
        box->SetBounds(label_->Layout()->OffsetX() + owner_.ShowAgainOffsetX, owner_.ShowAgainOffsetY + 50,
                       box->Width(), box->Height());
        // The caption is the negative of the setting: ShowAgain true shows an empty box, and
        // ticking it makes ShowAgain false.
        box->SetChecked(!owner_.ShowAgain);
        box->SetTransparent(true);
        box->SetFlat(true);
        // Writes to the component at each click, so the choice holds whichever button closes the
        // box.
        box->OnClick = [this, box](vcl::TObject*) { owner_.ShowAgain = !box->Checked(); };
        box->SetCtlXP(owner_.UseThemes());
        // One line: the caption would wrap at the box's first width in wider fonts.
        box->SetMultiLine(false);
        box->SetAutoSize(true);
        // Measured after auto sizing. A box 200 wide at left 10 needs 214; a narrower form is set
        // to 200 + 20 + 7 = 227, which leaves a margin on the right as well.
        if (W < box->Width() + box->Left() + 4)
            W = box->Width() + 2 * box->Left() + 7;
        // With a box 17 high and no offset the panel grows from 47 to 47 + 17 + 6 = 70.
        panel_->SetHeight(panel_->Height() + box->Height() + owner_.ShowAgainOffsetY + 6);
    }

    // X is the right edge of the previous button and is moved to that of the new one, so the calls
    // must come in display order.
    void AddButton(int Kind, bool IsDefault, int32_t& X) {
        auto* button = new TVeskButton(form_.get());
        button->SetParent(panel_);
        if (IsDefault) {
            button->Default = true;
            // The default button also gets the focus, so the first key press goes to it.
            form_->SetActiveControl(button);
        }
        // An empty cancel_ equals no flag, so no button takes Esc then and the key handler from
        // MakeForm does the work.
        button->Cancel = cancel_ == KindFlag(Kind);
        if (Kind == kHelpKind)
            button->OnClick = [this](vcl::TObject* Sender) {
                // Looked up at the click rather than when the button is made, so a box without a
                // handler simply ignores the press.
                if (owner_.OnHelpClick)
                    owner_.OnHelpClick(Sender);
            };
        button->SetCaption(MessageButtonCaption(*owner_.ButtonTitles(), Kind));
        button->Hint = LineOr(*owner_.Hints(), Kind, "");
        button->ShowHint = owner_.ShowHints;
        button->Font()->Assign(owner_.ButtonFont());
        button->SetColor(vcl::clBtnFace);
        // A result other than mrNone closes the form when the button is pressed, and ShowModal
        // returns it.
        button->ModalResult = MessageButtonResult(Kind);
        button->SetCtlXP(owner_.UseThemes());
        button->SetButtonStyle(owner_.ButtonsStyle);
        // Set before the bounds, which reuse it, and it must stay in step with the 80 pixels per
        // button in Build.
        button->SetWidth(75);
        button->SetBounds(X + 5, 10, button->Width(), button->Height());
        X += button->Width() + 5;
    }

    void Place() {
        vcl::TRect area;
        // In the designer the box is placed against the screen, whatever RelatePos says.
        const bool designing = owner_.ComponentState().Contains(vcl::TComponentStateFlag::csDesigning);
        DialogAreaRect(designing ? brScreen : owner_.RelatePos, area);
        // A custom position is relative to the chosen area: an area starting at 100 with BoxLeft
        // 20 starts at 120.
        if (owner_.Position == bpCustom)
            vcl::OffsetRect(area, owner_.BoxLeft, owner_.BoxTop);
        // Asking for the handle creates the window if there is none yet, so the form must have its
        // size by now.
        PlaceWindow(form_->Handle(), area, owner_.Position);
    }

    TVeskMessageBoxDlg& owner_;
    vcl::TMsgDlgType type_;
    vcl::TMsgDlgButtons buttons_;
    // Empty when the set has no button to stand for cancelling.
    std::optional<vcl::TMsgDlgBtn> cancel_;
    std::unique_ptr<vcl::TForm> form_;
    TVeskFormStyler* styler_ = nullptr;
    TVeskBackPanel* back_ = nullptr;
    // Stays null with CustomGlyph, when the label draws from the component's list.
    TVeskBitmapList* icons_ = nullptr;
    TVeskGlyphLabel* label_ = nullptr;
    // Null in a box without buttons.
    TVeskSimplePanel* panel_ = nullptr;
};

// ---- the component ---------------------------------------------------------------------

TVeskMessageBoxDlg::TVeskMessageBoxDlg(vcl::TComponent* AOwner)
    : TVeskContainerComponent(AOwner), messageAlignment_(std::make_unique<TVeskGlyphTextLayout>()),
      customGlyph_(this, [this](vcl::TObject* Sender) { SubObjectChanged(Sender); }),
      waveLink_(std::make_unique<TVeskChangeLink>()) {
    // Fonts, 3D captions, string lists, the layout and the wave link share one handler, so a
    // change in any of them arrives at SubObjectChanged.
    auto changed = [this](vcl::TObject* Sender) { SubObjectChanged(Sender); };
    for (auto& font : fonts_) {
        font = std::make_unique<vcl::TFont>();
        font->OnChange = changed;
    }
    for (auto& font3D : fonts3D_) {
        font3D = std::make_unique<TVesk3DCaption>();
        font3D->OnChange = changed;
    }
    for (auto& list : lists_) {
        list = std::make_unique<vcl::TStringList>();
        list->OnChange = changed;
    }
    messageAlignment_->OnChange = changed;
    waveLink_->OnChange = changed;
}

TVeskMessageBoxDlg::~TVeskMessageBoxDlg() {
    // The handlers hold this object's address and are taken off before the members go, so that no
    // late change calls into a half-destroyed component.
    for (auto& font : fonts_)
        font->OnChange = nullptr;
    for (auto& font3D : fonts3D_)
        font3D->OnChange = nullptr;
    for (auto& list : lists_)
        list->OnChange = nullptr;
    messageAlignment_->OnChange = nullptr;
    waveLink_->OnChange = nullptr;
    // The list may live on, so it has to forget the link before the link is freed.
    if (waveList_ != nullptr)
        waveList_->UnregisterChanges(waveLink_.get());
}

void TVeskMessageBoxDlg::SetWaveList(TVeskWaveList* Value) {
    if (waveList_ != nullptr)
        waveList_->UnregisterChanges(waveLink_.get());
    waveList_ = Value;
    if (waveList_ != nullptr) {
        waveList_->RegisterChanges(waveLink_.get());
        // Makes the list's freeing arrive in Notification, where the pointer is cleared.
        waveList_->FreeNotification(this);
    }
    Change();
}

void TVeskMessageBoxDlg::SetWaveIndex(int32_t Value) {
    // Only negative values are refused. The upper end depends on the list, which may be missing or
    // change later, so IsWaveMissing checks it when it is needed.
    if (Value < 0 || Value == waveIndex_)
        return;
    waveIndex_ = Value;
    if (waveList_ != nullptr)
        Change();
}

bool TVeskMessageBoxDlg::IsWaveMissing() const {
    return waveList_ == nullptr || waveIndex_ >= waveList_->GetCount();
}

// Themes need the application object, its consent, the platform's support and CtlXP together; if
// one is lacking the controls are drawn without them.
bool TVeskMessageBoxDlg::UseThemes() const {
    const TVeskApplication* application = VeskApplication();
    return application != nullptr && application->ThemesInUse() && application->ThemesSupported() && CtlXP;
}

void TVeskMessageBoxDlg::BoxKeyDown(vcl::TObject* Sender, uint16_t& Key, vcl::TShiftState) {
    if (Key != vcl::VK_ESCAPE)
        return;
    // Setting the modal result ends ShowModal, so the caller gets the same answer as from a cancel
    // button.
    if (auto* form = dynamic_cast<vcl::TCustomForm*>(Sender))
        form->ModalResult = vcl::mrCancel;
}

int TVeskMessageBoxDlg::ShowMessageDlg(const std::string& Msg, vcl::TMsgDlgType Type,
                                       vcl::TMsgDlgButtons Buttons, int HelpCtx) {
    // The empty caption and an empty button set fall back to the component's settings. Type is
    // passed as a real kind, so DlgType is not used, and with no arguments the percent signs in
    // Msg stay as they are.
    return ShowMessageDlgEx("", Msg, {}, Buttons, static_cast<int>(Type), HelpCtx, -1, -1, 0);
}

int TVeskMessageBoxDlg::ShowMessageDlgEx(const std::string& Caption, const std::string& Msg,
                                         const std::vector<std::string>& Args, vcl::TMsgDlgButtons Buttons,
                                         int Type, int, int, int, int DefaultButton) {
    vcl::RequireMainThread("a message box");
    const vcl::TMsgDlgType kind = DialogKindOf(Type, DlgType);
    // The parameter hides the member of the same name, hence the explicit this.
    if (Buttons.Empty())
        Buttons = this->Buttons;
    std::string caption = Caption;
    // The caller's caption comes first, then CaptionTitle, then the application's title.
    if (caption.empty())
        caption = !CaptionTitle.empty() ? CaptionTitle : vcl::Application->Title;
    // Formatted before the form exists, so a bad format throws without a window having been
    // created.
    const std::string text = FormatMessageArgs(Msg, Args);

    // Local to the call, so the form and its controls are freed on each way out, exceptions
    // included.
    TBox box(*this, kind, Buttons);
    box.Build(caption, text, DefaultButton);
    // Started before ShowModal, which does not return until the box is answered.
    if (PlayWave && !IsWaveMissing()) {
        // A sound the platform refuses must not cost the caller the answer.
        try {
            waveList_->Items(waveIndex_)->Wave()->Play();
        } catch (const vcl::Exception& e) {
            os::Log("TVeskMessageBoxDlg: the sound of the box was refused: " + e.Message());
        }
    }
    // The form is complete and placed here, so changes made by the handler are not overwritten by
    // Build.
    if (OnCustomize)
        OnCustomize(box.Form());
    int answer = vcl::mrNone;
    // Asked last, so a call answered by the hook has still built and customised its box; just the
    // showing is left out.
    if (vcl::AnswerByMessageBoxHook({caption, text, kind, Buttons}, answer))
        return answer;
    return box.Form()->ShowModal();
}

// ---- streaming -------------------------------------------------------------------------

void TVeskMessageBoxDlg::InternalListRead(TVeskCustomImageList* List) {
    // The first list read during a load goes to the base class and the next one to the custom
    // glyph; the flag tells them apart.
    if (internalRead_) {
        SetCustomGlyphImageList(List);
        return;
    }
    internalRead_ = true;
    TVeskContainerComponent::InternalListRead(List);
}

void TVeskMessageBoxDlg::Loaded() {
    TVeskContainerComponent::Loaded();
    // Reset once loading is over, so that another load starts again with the base class's list.
    internalRead_ = false;
}

void TVeskMessageBoxDlg::Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) {
    TVeskContainerComponent::Notification(AComponent, Operation);
    if (Operation != vcl::TOperation::opRemove)
        return;
    customGlyph_.Removed(AComponent);
    // The null test matters because waveList_ is null when no list is assigned and would match a
    // null component.
    if (AComponent != nullptr && AComponent == waveList_) {
        // The list has let go of the link already.
        waveList_ = nullptr;
        Change();
    }
}

void TVeskMessageBoxDlg::DefineProperties(vcl::TFiler& Filer) {
    TVeskContainerComponent::DefineProperties(Filer);
    // No callback is given, so the list read goes straight to customGlyph_ and does not pass
    // through InternalListRead.
    customGlyph_.DefineInternal(Filer, "CustomGlyphInternal");
    // Read but never written: there is no writer, and the style is stored as "ButtonsStyle". A
    // value the reader does not accept leaves ButtonsStyle alone.
    Filer.DefineProperty(
        "ButtonStyle",
        [this](vcl::TReader& r) {
            TVeskUserButtonStyle style = ButtonsStyle;
            if (ReadLegacyButtonStyle(r, style))
                ButtonsStyle = style;
        },
        nullptr, false);
    DefineSettings(Filer);
}

void TVeskMessageBoxDlg::DefineSettings(vcl::TFiler& Filer) {
    DefineAboutProperty(Filer, About);
    DefineBoolean(Filer, "CtlXP", CtlXP, true, [this](bool v) { CtlXP = v; });
    DefineInteger(Filer, "ButtonsStyle", static_cast<int32_t>(ButtonsStyle), static_cast<int32_t>(ubsWin40),
                  [this](int32_t v) { ButtonsStyle = ReadRange(v, ubsWin40Ext); });
    DefineInteger(Filer, "ShowAgainOffsetX", ShowAgainOffsetX, 0,
                  [this](int32_t v) { ShowAgainOffsetX = v; });
    DefineInteger(Filer, "ShowAgainOffsetY", ShowAgainOffsetY, 0,
                  [this](int32_t v) { ShowAgainOffsetY = v; });
    Filer.DefineObject("MessageFont3D", MessageFont3D());
    Filer.DefineObject("CaptionFont3D", CaptionFont3D());
    Filer.DefineObject("MessageAlignment", MessageAlignment());
    Filer.DefineObject("MessageFont", MessageFont());
    Filer.DefineObject("CaptionFont", CaptionFont());
    DefineInteger(Filer, "Color", Color, vcl::clBtnFace, [this](int32_t v) { Color = v; });
    Filer.DefineObject("ButtonFont", ButtonFont());
    Filer.DefineProperty(
        "CaptionTitle", [this](vcl::TReader& r) { CaptionTitle = r.ReadString(); },
        [this](vcl::TWriter& w) { w.WriteString(CaptionTitle); }, !CaptionTitle.empty());
    DefineInteger(Filer, "CaptionAlignment", static_cast<int32_t>(CaptionAlignment), 0,
                  [this](int32_t v) { CaptionAlignment = ReadRange(v, vcl::TAlignment::taCenter); });
    Filer.DefineObject("ButtonTitles", ButtonTitles());
    Filer.DefineObject("Hints", Hints());
    Filer.DefineProperty(
        "CustomGlyphImageList",
        [this](vcl::TReader& r) {
            r.ReadComponentRef([this](vcl::TComponent* c) {
                SetCustomGlyphImageList(dynamic_cast<TVeskCustomImageList*>(c));
            });
        },
        [this](vcl::TWriter& w) { w.WriteComponentRef(CustomGlyphImageList()); },
        customGlyph_.IsListStored());
    DefineInteger(Filer, "CustomGlyphListIndex", CustomGlyphListIndex(), 0,
                  [this](int32_t v) { SetCustomGlyphListIndex(v); });
    DefineInteger(Filer, "CustomGlyphImageIndex", CustomGlyphImageIndex(), 0,
                  [this](int32_t v) { SetCustomGlyphImageIndex(v); });
    DefineBoolean(Filer, "CustomGlyph", CustomGlyph, false, [this](bool v) { CustomGlyph = v; });
    // The set is streamed as a mask with one bit per kind: Yes, No and Cancel give 1 + 2 + 8 = 11.
    uint32_t bits = 0;
    for (int kind = 0; kind < kMessageButtonKinds; ++kind)
        if (Buttons.Contains(KindFlag(kind)))
            bits |= 1u << kind;
    // The names must keep the order of kButtonKinds, as each stands for the bit at its place; the
    // default 1 << 2 is mbOK.
    DefineSetProperty(Filer, "Buttons",
                      {"mbYes", "mbNo", "mbOK", "mbCancel", "mbAbort", "mbRetry", "mbIgnore", "mbAll",
                       "mbNoToAll", "mbYesToAll", "mbHelp"},
                      bits, 1u << 2, [this](uint32_t v) {
                          // Emptied first, so the set read replaces the present one instead of
                          // being added to it.
                          Buttons = {};
                          for (int kind = 0; kind < kMessageButtonKinds; ++kind)
                              if (v & (1u << kind))
                                  Buttons.Include(KindFlag(kind));
                      });
    DefineInteger(Filer, "BoxLeft", BoxLeft, 0, [this](int32_t v) { BoxLeft = v; });
    DefineInteger(Filer, "BoxTop", BoxTop, 0, [this](int32_t v) { BoxTop = v; });
    DefineInteger(Filer, "BoxWidth", BoxWidth, 0, [this](int32_t v) { BoxWidth = v; });
    DefineInteger(Filer, "BoxHeight", BoxHeight, 0, [this](int32_t v) { BoxHeight = v; });
    DefineBoolean(Filer, "ShowHints", ShowHints, false, [this](bool v) { ShowHints = v; });
    DefineInteger(Filer, "Position", static_cast<int32_t>(Position), static_cast<int32_t>(bpCenter),
                  [this](int32_t v) { Position = ReadRange(v, bpBottomRight); });
    DefineInteger(Filer, "RelatePos", static_cast<int32_t>(RelatePos), static_cast<int32_t>(brScreen),
                  [this](int32_t v) { RelatePos = ReadRange(v, brActiveWindow); });
    DefineBoolean(Filer, "PlayWave", PlayWave, false, [this](bool v) { PlayWave = v; });
    DefineBoolean(Filer, "ShowAgain", ShowAgain, true, [this](bool v) { ShowAgain = v; });
    DefineBoolean(Filer, "ShowAgainBox", ShowAgainBox, false, [this](bool v) { ShowAgainBox = v; });
    DefineBoolean(Filer, "CaptionFill", CaptionFill, false, [this](bool v) { CaptionFill = v; });
    DefineInteger<int32_t>(Filer, "Colors", Colors, 32,
                           [this](int32_t v) { Colors = static_cast<uint8_t>(v); });
    DefineInteger(Filer, "DlgType", static_cast<int32_t>(DlgType),
                  static_cast<int32_t>(vcl::TMsgDlgType::mtCustom),
                  [this](int32_t v) { DlgType = ReadRange(v, vcl::TMsgDlgType::mtCustom); });
    Filer.DefineProperty(
        "WaveList",
        [this](vcl::TReader& r) {
            // A component of another class becomes null in the cast and leaves the box without a
            // wave list.
            r.ReadComponentRef([this](vcl::TComponent* c) { SetWaveList(dynamic_cast<TVeskWaveList*>(c)); });
        },
        [this](vcl::TWriter& w) { w.WriteComponentRef(waveList_); }, waveList_ != nullptr);
    // SetWaveIndex stores the number even without a list, so it does not matter whether the
    // reference above is resolved before or after it.
    DefineInteger(Filer, "WaveIndex", waveIndex_, 0, [this](int32_t v) { SetWaveIndex(v); });
}

} // namespace widgets
