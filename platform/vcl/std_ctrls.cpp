/*
 * Implements the standard controls on top of Qt widgets, except that labels and owner-drawn
 * buttons paint through the framework's canvas. State set before a window exists is kept in the
 * control; CreateWidget copies it into a new Qt widget and then connects the widget's signal back
 * to the control. Check box, radio button and scroll bar setters store the value first and update
 * the widget with its signals blocked, so one change is reported once. Edit and memo work the
 * other way round: with a widget present, the setter only changes its text, and the widget's
 * signal stores the text and fires OnChange.
 */
#include "vcl/std_ctrls.h"

#include "vcl/gdi.h"
#include "vcl/virtual_keys.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>

namespace vcl {

namespace {

QString Q(const std::string& s) {
    return QString::fromStdString(s);
}

// Text with CR LF line ends, as the framework's multi-line texts have.
std::string WithCrLf(const QString& text) {
    // Reduces everything to LF first; replacing LF directly would turn an existing CR LF into CR
    // CR LF.
    QString t = text;
    t.replace("\r\n", "\n").replace('\n', "\r\n");
    return t.toStdString();
}

Qt::CheckState ToQt(TCheckBoxState s) {
    switch (s) {
    case TCheckBoxState::cbChecked:
        return Qt::Checked;
    case TCheckBoxState::cbGrayed:
        return Qt::PartiallyChecked;
    default:
        return Qt::Unchecked;
    }
}

} // namespace

// ---- TButton ----

TButton::TButton(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
}

QWidget* TButton::CreateWidget(QWidget* Parent, const TCreateParams& Params) {
    // The low four bits of the style hold the button type, so they are compared as one value and
    // not tested bit by bit.
    ownerDraw_ = (Params.Style & 0x0F) == BS_OWNERDRAW;
    if (ownerDraw_) {
        // Without a Qt button nothing else reports clicks, so the framework has to make them from
        // the mouse messages. Both branches set the flag because a recreated window may come with
        // another style.
        ControlStyle.Include(TControlStyleFlag::csClickEvents);
        return nullptr; // the framework's widget; the control draws itself
    }
    // Qt's button reports clicks (mouse and keyboard) itself.
    ControlStyle.Exclude(TControlStyleFlag::csClickEvents);
    auto* button = new QPushButton(Q(Params.Caption), Parent);
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QPushButton::clicked, [this] { Click(); });
    return button;
}

void TButton::Click() {
    // The form gets the result before the base runs, so code called from there already sees it and
    // may still replace it.
    if (ModalResult != mrNone)
        if (TCustomForm* form = ParentForm())
            form->ModalResult = ModalResult;
    TWinControl::Click();
}

void TButton::SetDown(bool Value) {
    if (down_ != Value) {
        down_ = Value;
        Invalidate();
    }
}

// Only owner-drawn buttons paint here: the state is packed into a draw item and sent to the
// control itself as CN_DRAWITEM. A pressed, focused, enabled button that is not the default sends
// ODS_SELECTED | ODS_FOCUS, for instance.
void TButton::PaintWindow(TCanvas& Canvas) {
    if (!ownerDraw_)
        return;
    TDrawItemStruct item;
    item.CtlType = ODT_BUTTON;
    item.ItemAction = ODA_DRAWENTIRE;
    item.ItemState = (down_ ? UINT{ODS_SELECTED} : 0u) | (Focused() ? UINT{ODS_FOCUS} : 0u) |
                     (Enabled() ? 0u : UINT{ODS_DISABLED}) | (IsActiveDefault() ? UINT{ODS_DEFAULT} : 0u);
    item.HwndItem = Handle();
    item.hDC = &Canvas;
    item.RcItem = ClientRect();
    // The message carries the address of a local, so a handler must not keep the pointer after it
    // returns.
    Perform(CN_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item));
}

// Tells whether Return presses this button. A focused button on the same form takes that role from
// the one marked Default: with OK as Default and the focus on Cancel, this is true for Cancel and
// false for OK. With the focus on an edit, Default decides again.
bool TButton::IsActiveDefault() const {
    auto* focused = dynamic_cast<TButton*>(FocusedControl());
    if (focused != nullptr && focused->ParentForm() == ParentForm())
        return focused == this;
    return Default;
}

void TButton::SetButtonStyle(bool ADefault) {
    // Focus changes reach buttons whose look stays the same; returning early spares them a
    // repaint.
    if (ADefault == styleDefault_)
        return;
    styleDefault_ = ADefault;
    if (auto* button = dynamic_cast<QPushButton*>(Widget()))
        button->setDefault(ADefault);
    Invalidate();
}

void TButton::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case CM_DIALOGKEY:
        // Result 1 marks the key as used. Return goes to the active default button and Escape to
        // the one with Cancel set; a hidden or disabled button leaves the message unanswered.
        if (Visible() && Enabled() &&
            ((Message.WParam == VK_RETURN && IsActiveDefault()) || (Message.WParam == VK_ESCAPE && Cancel))) {
            Click();
            Message.Result = 1;
        }
        return;
    case CM_DIALOGCHAR:
        if (IsAccel(static_cast<uint16_t>(Message.WParam), GetText()) && CanFocus()) {
            Click();
            Message.Result = 1;
        }
        return;
    case CM_FOCUSCHANGED: {
        auto* sender = reinterpret_cast<TControl*>(Message.LParam);
        // When a button gets the focus, it alone takes the default look; when another control
        // does, or none, the look returns to the button marked Default. The cast yields null for a
        // null sender, so that case needs no test.
        SetButtonStyle(dynamic_cast<TButton*>(sender) != nullptr ? sender == this : Default);
        return;
    }
    case BM_SETSTATE:
        // Changes the pressed look without a click. down_ is what BM_GETSTATE reports, so it is
        // kept in step with Qt's button.
        SetDown(Message.WParam != 0);
        if (auto* button = dynamic_cast<QPushButton*>(Widget()))
            button->setDown(Message.WParam != 0);
        return;
    case BM_GETSTATE:
        Message.Result = down_ ? BST_PUSHED : 0;
        return;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        if (ownerDraw_)
            Invalidate(); // ODS_FOCUS changes
        TWinControl::WndProc(Message);
        return;
    case CM_TEXTCHANGED:
        if (auto* button = dynamic_cast<QPushButton*>(Widget()))
            button->setText(Q(GetText()));
        TWinControl::WndProc(Message);
        return;
    case WM_LBUTTONDOWN:
        // Qt's own button shows the press by itself; an owner-drawn one needs down_ to pass on as
        // ODS_SELECTED.
        if (ownerDraw_)
            SetDown(true);
        TWinControl::WndProc(Message);
        return;
    case WM_LBUTTONUP:
        // Released before the base handles the message, so code run from there finds the button
        // up.
        if (ownerDraw_)
            SetDown(false);
        TWinControl::WndProc(Message);
        return;
    default:
        TWinControl::WndProc(Message);
        return;
    }
}

// ---- TCheckBox ----

TCheckBox::TCheckBox(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 97, 17);
    SetTabStop(true);
    // SetState calls Click on each change, so a click made by the framework as well would report
    // it twice.
    ControlStyle.Exclude(TControlStyleFlag::csClickEvents);
}

QWidget* TCheckBox::CreateWidget(QWidget* Parent, const TCreateParams& Params) {
    auto* box = new QCheckBox(Q(Params.Caption), Parent);
    box->setFocusPolicy(Qt::NoFocus);
    box->setTristate(AllowGrayed);
    box->setCheckState(ToQt(state_));
    // A user's click changes the Qt box first and arrives here; SetState then stores the new state
    // and calls Click.
    QObject::connect(box, &QCheckBox::stateChanged, [this](int s) {
        SetState(s == Qt::Checked            ? TCheckBoxState::cbChecked
                 : s == Qt::PartiallyChecked ? TCheckBoxState::cbGrayed
                                             : TCheckBoxState::cbUnchecked);
    });
    return box;
}

// Shared by code and by the user's clicks. Setting the present state does nothing, while a real
// change calls Click even when it comes from code.
void TCheckBox::SetState(TCheckBoxState Value) {
    if (state_ == Value)
        return;
    state_ = Value;
    if (auto* box = dynamic_cast<QCheckBox*>(Widget())) {
        // Keeps the box from reporting this change back into SetState.
        const QSignalBlocker quiet(box);
        box->setCheckState(ToQt(Value));
    }
    Click();
}

// ---- TRadioButton ----

TRadioButton::TRadioButton(TComponent* AOwner) : TWinControl(AOwner) {
    SetBounds(0, 0, 113, 17);
    ControlStyle.Exclude(TControlStyleFlag::csClickEvents);
}

QWidget* TRadioButton::CreateWidget(QWidget* Parent, const TCreateParams& Params) {
    auto* radio = new QRadioButton(Q(Params.Caption), Parent);
    radio->setFocusPolicy(Qt::NoFocus);
    radio->setAutoExclusive(false); // the siblings are unchecked by SetChecked
    radio->setChecked(checked_);
    // With auto-exclusive off, Qt lets a click switch a checked button off. Unchecking through
    // SetChecked blocks the signal, so an "off" arriving while checked_ is still true comes from
    // such a click and is undone.
    QObject::connect(radio, &QRadioButton::toggled, [this](bool on) {
        if (on)
            SetChecked(true);
        else if (checked_) {
            const QSignalBlocker quiet(Widget());
            static_cast<QRadioButton*>(Widget())->setChecked(true); // a click does not uncheck it
        }
    });
    return radio;
}

// Checking a button unchecks the other radio buttons directly under the same parent, which form
// its group. Those calls return at the !Value test, so they neither walk the siblings again nor
// call Click. Unchecking by code may leave the group with no button checked.
void TRadioButton::SetChecked(bool Value) {
    if (checked_ == Value)
        return;
    checked_ = Value;
    if (auto* radio = dynamic_cast<QRadioButton*>(Widget())) {
        const QSignalBlocker quiet(radio);
        radio->setChecked(Value);
    }
    if (!Value)
        return;
    if (Parent() != nullptr)
        for (int i = 0; i < Parent()->ControlCount(); ++i)
            if (auto* sibling = dynamic_cast<TRadioButton*>(Parent()->Controls(i));
                sibling != nullptr && sibling != this)
                sibling->SetChecked(false);
    // Comes last, so that a handler finds the siblings already unchecked.
    Click();
}

// ---- TEdit ----

TEdit::TEdit(TComponent* AOwner) : TWinControl(AOwner) {
    DialogCode = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL;
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetColor(clWindow);
}

// Null while there is no window; callers then fall back on the text kept by the base.
QLineEdit* TEdit::Edit() const {
    return dynamic_cast<QLineEdit*>(Widget());
}

QWidget* TEdit::CreateWidget(QWidget* Parent, const TCreateParams& Params) {
    auto* edit = new QLineEdit(Q(Params.Caption), Parent);
    // Zero means no limit of its own and leaves Qt's default in place.
    if (MaxLength > 0)
        edit->setMaxLength(MaxLength);
    edit->setReadOnly(ReadOnly);
    if (PasswordChar != 0)
        edit->setEchoMode(QLineEdit::Password);
    // Connected after the initial text is in, so creating a window does not fire OnChange.
    QObject::connect(edit, &QLineEdit::textChanged, [this](const QString& text) {
        // Calls the base directly: this class's SetText would find the widget's text already equal
        // and return without storing it.
        TWinControl::SetText(text.toStdString());
        if (OnChange)
            OnChange(this);
    });
    return edit;
}

std::string TEdit::GetText() const {
    return Edit() != nullptr ? Edit()->text().toStdString() : TControl::GetText();
}

void TEdit::SetText(const std::string& Value) {
    if (Edit() != nullptr) {
        if (Edit()->text() != Q(Value))
            Edit()->setText(Q(Value)); // textChanged stores it and fires OnChange
        return;
    }
    // Without a widget no signal follows, so the comparison, the storing and the event are all
    // done here.
    if (TControl::GetText() == Value)
        return;
    TWinControl::SetText(Value);
    if (OnChange)
        OnChange(this);
}

void TEdit::SelectAll() {
    if (Edit() != nullptr)
        Edit()->selectAll();
}

// ---- TMemo ----

// The memo's lines, kept in the memo's text.
class TMemoLines : public TStrings {
public:
    explicit TMemoLines(TMemo& memo) : memo_(memo) {}
    int Count() const override { return static_cast<int>(Lines().size()); }
    std::string Get(int Index) const override {
        const QStringList lines = Lines();
        if (Index < 0 || Index >= lines.size())
            Error("List index out of bounds (%d)", Index);
        return lines[Index].toStdString();
    }
    // Like the other edits of the list, rebuilds the whole text and sets it through the memo, so a
    // changed line fires the memo's OnChange.
    void Put(int Index, const std::string& S) override {
        QStringList lines = Lines();
        if (Index < 0 || Index >= lines.size())
            Error("List index out of bounds (%d)", Index);
        lines[Index] = Q(S);
        Store(lines);
    }
    void Insert(int Index, const std::string& S) override {
        QStringList lines = Lines();
        // An Index equal to the count is allowed and appends.
        if (Index < 0 || Index > lines.size())
            Error("List index out of bounds (%d)", Index);
        lines.insert(Index, Q(S));
        Store(lines);
    }
    void Delete(int Index) override {
        QStringList lines = Lines();
        if (Index < 0 || Index >= lines.size())
            Error("List index out of bounds (%d)", Index);
        lines.removeAt(Index);
        Store(lines);
    }
    void Clear() override { memo_.SetText(""); }
    void SetText(const std::string& Value) override { memo_.SetText(Value); }

private:
    // Splits the memo's current text at each call, so the list holds no copy that could fall
    // behind the user's typing.
    QStringList Lines() const {
        QString text = Q(memo_.GetText());
        // Text set before a window exists is kept as given and may mix line ends, so they are
        // unified before the split.
        text.replace("\r\n", "\n");
        if (text.isEmpty())
            return {};
        // A final line end closes the last line and does not open another: "a", "b" each followed
        // by CR LF gives two lines, not three.
        if (text.endsWith('\n'))
            text.chop(1);
        return text.split('\n');
    }
    void Store(const QStringList& lines) { memo_.SetText(lines.join("\r\n").toStdString()); }
    TMemo& memo_;
};

TMemo::TMemo(TComponent* AOwner) : TWinControl(AOwner), lines_(std::make_unique<TMemoLines>(*this)) {
    DialogCode = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTALLKEYS;
    SetBounds(0, 0, 185, 89);
    SetTabStop(true);
    SetColor(clWindow);
}

TMemo::~TMemo() = default;

QPlainTextEdit* TMemo::Editor() const {
    return dynamic_cast<QPlainTextEdit*>(Widget());
}

QWidget* TMemo::CreateWidget(QWidget* Parent, const TCreateParams&) {
    auto* editor = new QPlainTextEdit(Parent);
    // text_ outlives the widget, so a recreated window starts with the same text. Qt gets plain LF
    // line ends, and the signal is connected only afterwards, so this does not count as a change.
    editor->setPlainText(Q(text_).replace("\r\n", "\n"));
    editor->setReadOnly(ReadOnly);
    editor->setLineWrapMode(WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    QObject::connect(editor, &QPlainTextEdit::textChanged, [this] {
        // Keeps text_ current with each edit, ready for when the widget is gone.
        text_ = WithCrLf(Editor()->toPlainText());
        if (OnChange)
            OnChange(this);
    });
    return editor;
}

std::string TMemo::GetText() const {
    return Editor() != nullptr ? WithCrLf(Editor()->toPlainText()) : text_;
}

void TMemo::SetText(const std::string& Value) {
    // Unchanged text returns early, because setPlainText would reset the caret and fire OnChange
    // for nothing.
    if (GetText() == Value)
        return;
    if (Editor() != nullptr) {
        Editor()->setPlainText(Q(Value).replace("\r\n", "\n")); // textChanged follows
        return;
    }
    text_ = Value;
    if (OnChange)
        OnChange(this);
}

// ---- TLabel ----

TLabel::TLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    SetBounds(0, 0, 65, 17);
    ControlStyle.Include(TControlStyleFlag::csOpaque);
}

void TLabel::SetAutoSize(bool Value) {
    autoSize_ = Value;
    AdjustBounds();
}

void TLabel::AdjustBounds() {
    // While loading, the stored bounds stand and the properties may still be incomplete.
    if (!autoSize_ || ComponentState().Contains(TComponentStateFlag::csLoading))
        return;
    HDC dc = GetDC(0);
    dc->Font()->Assign(Font());
    // With WordWrap the present width is the limit for the lines and the height follows from it;
    // without it the width starts at 0 and comes from the text.
    TRect r{0, 0, WordWrap ? Width() : 0, 0};
    // DT_CALCRECT measures into r without drawing. The blank in place of an empty text keeps the
    // label one line high.
    DrawText(dc, GetText().empty() ? " " : GetText(), -1, r,
             DT_CALCRECT | (WordWrap ? uint32_t{DT_WORDBREAK} : 0u) |
                 (ShowAccelChar ? 0u : uint32_t{DT_NOPREFIX}));
    SetBounds(Left(), Top(), r.Width(), r.Height());
}

void TLabel::WndProc(TMessage& Message) {
    // The base goes first, so the measuring follows its handling of the new text or font.
    TGraphicControl::WndProc(Message);
    if (Message.Msg == CM_TEXTCHANGED || Message.Msg == CM_FONTCHANGED)
        AdjustBounds();
}

void TLabel::Paint() {
    TCanvas& c = *Canvas();
    if (!Transparent) {
        // The background is filled before the brush is cleared below; the clear brush then keeps
        // the text from painting a box of its own.
        c.Brush()->SetColor(Color());
        c.Brush()->SetStyle(TBrushStyle::bsSolid);
        c.FillRect(ClientRect());
    }
    c.Brush()->SetStyle(TBrushStyle::bsClear);
    c.Font()->Assign(Font());
    // Greys the canvas's font after the label's was assigned to it, so the label's own colour
    // setting stays.
    if (!Enabled())
        c.Font()->SetColor(clGrayText);
    uint32_t flags = (WordWrap ? uint32_t{DT_WORDBREAK} : 0u) | (ShowAccelChar ? 0u : uint32_t{DT_NOPREFIX}) |
                     DT_EXPANDTABS;
    flags |= Alignment == TAlignment::taCenter         ? uint32_t{DT_CENTER}
             : Alignment == TAlignment::taRightJustify ? uint32_t{DT_RIGHT}
                                                       : 0u;
    // DrawText honours DT_VCENTER and DT_BOTTOM only together with DT_SINGLELINE, so wrapped text
    // stays at the top whatever Layout says.
    if (Layout != TTextLayout::tlTop && !WordWrap)
        flags |= DT_SINGLELINE | (Layout == TTextLayout::tlCenter ? DT_VCENTER : DT_BOTTOM);
    TRect r = ClientRect();
    DrawText(&c, GetText(), -1, r, flags);
}

// ---- TScrollBar ----

TScrollBar::TScrollBar(TComponent* AOwner) : TWinControl(AOwner) {
    DialogCode = DLGC_WANTARROWS;
    SetBounds(0, 0, 121, 17);
    SetTabStop(true);
}

QWidget* TScrollBar::CreateWidget(QWidget* Parent, const TCreateParams&) {
    auto* bar = new QScrollBar(Kind == TScrollBarKind::sbHorizontal ? Qt::Horizontal : Qt::Vertical, Parent);
    // The range goes in before the value: Qt limits a value to the current range, and a new bar's
    // 0 to 99 would cut a position of 150 to 99.
    bar->setRange(min_, max_);
    bar->setValue(position_);
    bar->setSingleStep(SmallChange);
    bar->setPageStep(LargeChange);
    QObject::connect(bar, &QScrollBar::valueChanged, [this](int value) {
        // OnScroll gets a local copy, and whatever it holds afterwards becomes the position.
        int pos = value;
        if (OnScroll)
            OnScroll(this, TScrollCode::scPosition, pos);
        SetPosition(pos);
    });
    return bar;
}

void TScrollBar::SetParams(int Position, int Min, int Max) {
    // Checked before anything is stored, so a refused call leaves the bar as it was; std::clamp
    // also requires Min <= Max.
    if (Max < Min)
        throw EInvalidOperation("Scroll bar property out of range");
    Position = std::clamp(Position, Min, Max);
    // Compares the clamped position, so narrowing the range can count as a move: at 80 in 0 to
    // 100, a new Max of 50 gives 50 and fires OnChange. A new range that keeps the position fires
    // nothing.
    const bool moved = Position != position_;
    min_ = Min;
    max_ = Max;
    position_ = Position;
    if (auto* bar = dynamic_cast<QScrollBar*>(Widget())) {
        // The widget is set even if the position did not move, which brings back a bar that shows
        // another value.
        const QSignalBlocker quiet(bar);
        bar->setRange(Min, Max);
        bar->setValue(Position);
    }
    // Fired last, when fields and widget already agree, so a handler may call SetParams again.
    if (moved && OnChange)
        OnChange(this);
}

} // namespace vcl
