// The edit's keys, mouse, context menu, focus and messages.
#include "vesk_base_edit.h"

#include "widgets/foundation/vesk_application.h"

#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/held_input.h"
#include "vcl/menus.h"
#include "vcl/virtual_keys.h"

#include <algorithm>
#include <cstring>

namespace widgets {

// Turns keys, mouse actions, focus changes and window messages into caret moves, selection changes
// and InsertText calls. Key events first store Shift, Ctrl and Alt in the application's shared
// edit mode, and the key handlers read them back through EditMode and CtrlOnly, so that order
// matters. A left press goes through MouseStep, which either places the caret or starts a text
// drag that MouseUp completes in DropDraggedText. WndProc answers clipboard, text and focus
// messages and hands the edit control range to AnswerEditMessage. FocusReceived creates the caret,
// and the WM_KILLFOCUS branch destroys it.
void TVeskBaseEdit::SetShiftBits(vcl::TShiftState Shift) {
    TVeskApplication* app = VeskApplication();
    if (app == nullptr)
        return;
    uint8_t mode = app->EditMode() & ~(emShift | emCtrl | emAlt);
    if (Shift.Contains(vcl::TShiftFlag::ssShift))
        mode |= emShift;
    if (Shift.Contains(vcl::TShiftFlag::ssCtrl))
        mode |= emCtrl;
    if (Shift.Contains(vcl::TShiftFlag::ssAlt))
        mode |= emAlt;
    app->SetEditMode(mode);
}

// The inherited handler runs first and may set Key to 0, which keeps ProcessKey from running. The
// modifier bits are stored even then, and before ProcessKey, because its handlers test the shared
// mode and not Shift.
void TVeskBaseEdit::KeyDown(uint16_t& Key, vcl::TShiftState Shift) {
    TVeskCustomBevelPanel::KeyDown(Key, Shift);
    SetShiftBits(Shift);
    if (Key != 0 && Enabled())
        ProcessKey(Key);
}

// Releasing a modifier has to clear its bit here, or a later command would still see it as held.
// The insert bit in the same mode value is left alone.
void TVeskBaseEdit::KeyUp(uint16_t& Key, vcl::TShiftState Shift) {
    TVeskCustomBevelPanel::KeyUp(Key, Shift);
    SetShiftBits(Shift);
}

void TVeskBaseEdit::KeyPress(char16_t& Key) {
    TVeskCustomBevelPanel::KeyPress(Key);
    // Control characters are dropped because their keys act on key down: Backspace arrives here as
    // 8, Enter as 13 and Ctrl+A as 1. A Key set to 0 by the inherited handler stops here too.
    if (Key < 32)
        return;
    char16_t c = Key;
    if (CharCase == ecUpperCase)
        c = UpperChar(c);
    else if (CharCase == ecLowerCase)
        c = LowerChar(c);
    // The flag marks the insertion as typed and must not outlive this call, so it is lowered on
    // the exception path as well.
    typing_ = true;
    try {
        InsertText(std::u16string(1, c));
    } catch (...) {
        typing_ = false;
        throw;
    }
    typing_ = false;
}

// Deletes by widening the selection and inserting an empty string over it. With the caret at 5 and
// nothing selected, SelStart becomes 4 and the length 1, so character 4 goes. When ExtendBackspace
// agrees, an existing selection grows too: caret and SelStart 3 with length 2 become SelStart 2
// with length 3.
void TVeskBaseEdit::KeyBackspace() {
    if (readOnly_ || selStart_ < 1)
        return;
    // At the very start there is no character to take, and going on would set SelStart to 0,
    // outside the 1-based range.
    if (caretPos_ == 1 && selStart_ == 1 && selLength_ == 0)
        return;
    if (selLength_ == 0 || ExtendBackspace()) {
        selStart_ = caretPos_ - 1;
        ++selLength_;
    }
    InsertText(std::u16string());
    // An emptied text has nothing to scroll over, so an old offset must not shift what is typed
    // next.
    if (text_.empty())
        scroll_ = 0;
}

void TVeskBaseEdit::KeyDelete() {
    // Shift+Delete is the cut shortcut, so it is settled before the plain delete checks.
    if ((EditMode() & emShift) != 0) {
        CutToClipboard();
        return;
    }
    // Nothing to delete after the last character: no change, so no OnChange and no Modified
    // (which would also switch the face controller's look to "modified").
    if (readOnly_ || text_.empty() || (selLength_ == 0 && caretPos_ > TextLength()))
        return;
    // Selects the one character at SelStart. This relies on SelStart being at the caret while
    // nothing is selected, which SetSelLength(0) sees to.
    if (selLength_ == 0)
        selLength_ = 1;
    InsertText(std::u16string());
}

void TVeskBaseEdit::KeyLeft() {
    if (caretPos_ > 1) {
        // Steps over a CR-LF pair as one character. In "ab\r\ncd" with the caret at 5, character 4
        // is the LF, so the caret goes to 3, in front of the CR.
        SetCaretPos(caretPos_ - (CharAt(caretPos_ - 1) == u'\n' ? 2 : 1));
        if (CtrlOnly())
            WordLeft();
    } else if ((EditMode() & emShift) == 0) {
        // The caret cannot move from 1, so the selection is dropped explicitly; with Shift held it
        // stays.
        SetSelLength(0);
    }
}

void TVeskBaseEdit::KeyRight() {
    if (caretPos_ <= TextLength() && !text_.empty()) {
        SetCaretPos(caretPos_ + 1);
        // The mirror of KeyLeft: in "ab\r\ncd" a step from 3 lands on 4, the LF, and a second step
        // takes the caret to 5, so it never rests inside the pair.
        if (CharAt(caretPos_) == u'\n')
            SetCaretPos(caretPos_ + 1);
        if (CtrlOnly())
            WordRight();
    } else if ((EditMode() & emShift) == 0) {
        SetSelLength(0);
    }
}

// Runs the command for a key and repaints at the end only if the selection length differs from the
// one on entry. Keys without a case fall through unchanged, so characters still arrive through
// KeyPress.
void TVeskBaseEdit::ProcessKey(uint16_t& Key) {
    const int32_t oldLength = selLength_;
    const uint8_t mode = EditMode();
    switch (Key) {
    case vcl::VK_BACK:
        KeyBackspace();
        break;
    case vcl::VK_RETURN:
        // WM_NEXTDLGCTL with zero arguments asks the form to focus the next control. Ctrl+Enter is
        // left out, and without a parent form nothing happens.
        if (TabOnEnter && (mode & emCtrl) == 0)
            if (vcl::TCustomForm* form = vcl::GetParentForm(this))
                form->Perform(vcl::WM_NEXTDLGCTL, 0, 0);
        break;
    case vcl::VK_ESCAPE:
        SetSelLength(0);
        break;
    case vcl::VK_END:
        EndOfLine();
        break;
    case vcl::VK_HOME:
        if (CtrlOnly()) {
            SetCaretPos(1);
        } else {
            // Walks back to just after the previous LF, or to 1. In "ab\r\ncd" the caret goes from
            // 7 to 5, because character 4 is the LF.
            int32_t p = caretPos_;
            while (p > 1 && CharAt(p - 1) != u'\n')
                --p;
            SetCaretPos(p);
        }
        break;
    case vcl::VK_LEFT:
        KeyLeft();
        break;
    case vcl::VK_RIGHT:
        KeyRight();
        break;
    case vcl::VK_INSERT:
        // Shift pastes and Ctrl copies. Without Shift, Ctrl or Alt the key flips insert and
        // overwrite typing, and since the mode belongs to the application, the flip reaches the
        // other edits too.
        if ((mode & emShift) != 0)
            PasteFromClipboard();
        else if ((mode & emCtrl) != 0)
            CopyToClipboard();
        else if ((mode & emAlt) == 0 && VeskApplication() != nullptr)
            VeskApplication()->SetEditMode(mode ^ emInsert);
        break;
    case vcl::VK_DELETE:
        KeyDelete();
        break;
    case 'A':
    case 'C':
    case 'V':
    case 'X':
        // Ctrl together with Alt is not a shortcut here: Windows reports AltGr that way, and those
        // combinations can type characters on some keyboards.
        if (!CtrlOnly())
            break;
        if (Key == 'A')
            SelectAll();
        else if (Key == 'C')
            CopyToClipboard();
        else if (Key == 'V')
            PasteFromClipboard();
        else
            CutToClipboard();
        // Clearing Key tells the caller that the shortcut has been used up.
        Key = 0;
        break;
    default:
        break;
    }
    if (selLength_ != oldLength)
        DrawText(caretPos_);
}

void TVeskBaseEdit::MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    TVeskCustomBevelPanel::MouseDown(Button, Shift, X, Y);
    if (Button != vcl::TMouseButton::mbLeft || !Enabled())
        return;
    if (Shift.Contains(vcl::TShiftFlag::ssDouble)) {
        // Painting is held back while the word is being selected, and the single DrawText
        // afterwards shows the result. The branch returns without setting mouseDown_, so moving
        // the mouse after a double click does not alter the selected word.
        BeginUpdate();
        SelectWord();
        EndUpdate(false);
        DrawText(caretPos_);
        return;
    }
    // Has to be set before SetFocus: FocusReceived checks it and skips the AutoSelect selection
    // when the focus comes from a click, which would otherwise override the clicked position.
    mouseDown_ = true;
    lastMouseX_ = X;
    if (!Focused() && CanFocus())
        SetFocus();
    MouseStep();
    // While the button stays down the timer repeats MouseStep at the last known X, so the
    // selection can go on changing when no mouse moves arrive. It does nothing until something is
    // selected, and MouseUp removes it.
    if (!selectionTimer_)
        selectionTimer_ = std::make_unique<TVeskTimer>(
            200,
            [this](vcl::TObject*) {
                if (selLength_ == 0)
                    return;
                mouseSelecting_ = true;
                MouseStep();
                mouseSelecting_ = false;
            },
            true, UseGlobalTimer);
}

void TVeskBaseEdit::MouseStep() {
    const int32_t oldLength = selLength_;
    const int32_t p = CharFromPos(lastMouseX_);
    // Only a position strictly inside the selection starts a drag. With SelStart 3 and length 4,
    // positions 4 to 6 do, while the edges 3 and 7 just place the caret.
    if (!dragging_ && selStart_ < p && p < selStart_ + selLength_) {
        dragging_ = true;
        savedCursor_ = vcl::Screen->Cursor();
        vcl::Screen->SetCursor(vcl::crDrag);
    }
    // During a drag the caret marks the drop point while the selection still names the text to
    // move; DropDraggedText reads both.
    SetCaretPos(p);
    if (selLength_ != oldLength)
        DrawText(caretPos_);
}

void TVeskBaseEdit::MouseMove(vcl::TShiftState Shift, int X, int Y) {
    TVeskCustomBevelPanel::MouseMove(Shift, X, Y);
    if (!Enabled())
        return;
    // Recorded before the button test, so that the timer's next MouseStep works from the latest
    // position.
    lastMouseX_ = X;
    const bool leftAlone = Shift.Contains(vcl::TShiftFlag::ssLeft) &&
                           !Shift.Contains(vcl::TShiftFlag::ssRight) &&
                           !Shift.Contains(vcl::TShiftFlag::ssMiddle);
    // Selecting needs the left button alone and a press that began in this edit as a single click.
    if (!leftAlone || !mouseDown_)
        return;
    const int32_t old = caretPos_;
    mouseSelecting_ = true;
    SetCaretPos(CharFromPos(X));
    mouseSelecting_ = false;
    if (caretPos_ != old)
        DrawText(caretPos_);
}

// Destroys the timer instead of pausing it, so the next press builds a new one that follows the
// current UseGlobalTimer.
void TVeskBaseEdit::StopSelectionTimer() {
    selectionTimer_.reset();
}

void TVeskBaseEdit::MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) {
    TVeskCustomBevelPanel::MouseUp(Button, Shift, X, Y);
    if (Button == vcl::TMouseButton::mbRight) {
        if (Enabled())
            ShowContextMenu({X, Y});
        return;
    }
    if (Button != vcl::TMouseButton::mbLeft)
        return;
    // The timer goes first, so no further step can move the caret or start a drag while the drop
    // is carried out.
    StopSelectionTimer();
    mouseDown_ = false;
    if (dragging_)
        DropDraggedText();
}

// Moves the selected text to the caret by deleting it and inserting it again. In "abcdef" with
// "bc" selected and the drop at 6, deletion leaves "adef", the drop point moves back by 2 to 4,
// and the insertion gives "adebcf".
void TVeskBaseEdit::DropDraggedText() {
    dragging_ = false;
    vcl::Screen->SetCursor(savedCursor_);
    int32_t drop = caretPos_;
    // A release within the selection, both edges included, moves nothing and only drops the
    // selection.
    if (drop >= selStart_ && drop <= selStart_ + selLength_) {
        SetSelLength(0);
        selStart_ = caretPos_;
        DrawText(-1);
        return;
    }
    std::u16string moved = SelectedText();
    // A selection ending between CR and LF gives up the CR, so that the pair stays together where
    // it was.
    if (!moved.empty() && moved.back() == u'\r') {
        moved.pop_back();
        --selLength_;
    }
    ClearSelection();
    // Removing text in front of the drop point shifts that point left by the length removed; a
    // drop before the selection needs no correction.
    if (selStart_ < drop)
        drop -= static_cast<int32_t>(moved.size());
    // A drop between CR and LF moves in front of the CR, so the insertion cannot split the pair.
    if (CharAt(drop) == u'\n')
        --drop;
    SetCaretPos(drop);
    InsertText(moved);
    DrawText(drop);
    // The caret ends in front of the moved text, not behind it.
    SetCaretPos(drop);
}

// OnContextPopup gets the first say. The built-in menu appears only if the event did not handle
// the request, the option does not suppress it and no PopupMenu is assigned. Item states are
// worked out once, just before the menu opens.
void TVeskBaseEdit::ShowContextMenu(vcl::TPoint At) {
    bool handled = false;
    if (OnContextPopup)
        OnContextPopup(this, At, handled);
    if (handled || (options_ & eoSuppressDefaultMenu) != 0 || PopupMenu() != nullptr)
        return;
    vcl::TPopupMenu menu(nullptr);
    auto add = [&](const char* Caption, bool Enabled, std::function<void()> Action) {
        auto* item = new vcl::TMenuItem(nullptr);
        item->Caption = Caption;
        item->Enabled = Enabled;
        // Separators pass no action and get no handler, since calling an empty std::function
        // throws.
        if (Action)
            item->OnClick = [Action](vcl::TObject*) { Action(); };
        menu.Items()->Add(item);
    };
    const bool selection = selLength_ > 0;
    add("&Undo", canUndo_, [this] { Undo(); });
    add("-", true, nullptr);
    add("&Cut", selection && !readOnly_, [this] { CutToClipboard(); });
    add("&Copy", selection, [this] { CopyToClipboard(); });
    add("&Paste", vcl::Clipboard()->HasText() && !readOnly_, [this] { PasteFromClipboard(); });
    add("&Delete", selection, [this] { ClearSelection(); });
    add("-", true, nullptr);
    add("Select all", !text_.empty(), [this] { SelectAll(); });
    const vcl::TPoint screen = ClientToScreen(At);
    menu.PopupComponent = this;
    // The menu's loop and the pass that lets its choice settle hold what the user pressed
    // elsewhere meanwhile.
    const vcl::THeldInput choiceFirst;
    menu.Popup(screen.X, screen.Y);
    // The chosen item's action may still be waiting when Popup returns, and the menu is a local
    // object, so pending messages are processed before it goes out of scope.
    vcl::Application->ProcessMessages();
}

void TVeskBaseEdit::FocusReceived() {
    UpdateRectsAndBuffer();
    // Only the default caret style takes its height from the font. The font is put on the canvas
    // before measuring, and "Qp" combines a capital with a descender.
    if (caret_->Style() == csDefault) {
        Canvas()->SetFont(EffectiveFont());
        caret_->SetValueByIndex(4, static_cast<uint16_t>(GetTextHeight("Qp")));
    }
    caret_->CreateCaret();
    caret_->ShowCaret();
    if (RedrawOnEnter())
        DrawText(-1);
    if (Flat()) {
        DrawActiveFrame();
        if (UseThemes())
            DrawText(-1);
    }
    if (!KeepSelectionOnFocus()) {
        selectionHidden_ = false;
        if (HideSelection || AutoSelect) {
            // A focus change caused by a click keeps the clicked position, so everything is
            // selected only when the focus comes another way.
            if (AutoSelect && !mouseDown_)
                SelectAll();
            if (selLength_ != 0)
                DrawText(-1);
        }
    }
    // Comes last because SelectAll may have changed the position the caret is shown at.
    UpdateCaret();
}

// Hides only the highlight: SelStart and SelLength are kept, so FocusReceived can show the same
// selection again.
void TVeskBaseEdit::FocusLost() {
    if (HideSelection && selLength_ != 0 && !KeepSelectionOnFocus()) {
        selectionHidden_ = true;
        DrawText(-1);
    }
}

void TVeskBaseEdit::WndProc(vcl::TMessage& Message) {
    switch (Message.Msg) {
    case vcl::WM_GETDLGCODE:
        TVeskCustomBevelPanel::WndProc(Message);
        // Asks the dialog manager to pass arrow keys and characters to the edit instead of using
        // them for navigation.
        Message.Result |= vcl::DLGC_WANTARROWS | vcl::DLGC_WANTCHARS;
        return;
    case WM_CUT:
        CutToClipboard();
        return;
    case WM_COPY:
        CopyToClipboard();
        return;
    case WM_PASTE:
        PasteFromClipboard();
        return;
    case WM_CLEAR:
        ClearSelection();
        return;
    case vcl::WM_SETTEXT:
        SetText(Message.LParam != 0 ? reinterpret_cast<const char*>(Message.LParam) : "");
        Message.Result = 1;
        return;
    case vcl::WM_GETTEXT: {
        // WParam: the buffer's size in bytes; the text is cut there and zero-terminated.
        auto* buffer = reinterpret_cast<char*>(Message.LParam);
        const std::string text = Text();
        // One byte is kept for the terminator: a 5-byte buffer receives 4 bytes of "abcdef" and a
        // zero, and the answer is 4. A null buffer or size 0 writes nothing and answers 0.
        const size_t n =
            buffer != nullptr && Message.WParam > 0 ? std::min<size_t>(text.size(), Message.WParam - 1) : 0;
        if (buffer != nullptr && Message.WParam > 0) {
            std::memcpy(buffer, text.data(), n);
            buffer[n] = '\0';
        }
        Message.Result = static_cast<vcl::LRESULT>(n);
        return;
    }
    case vcl::WM_GETTEXTLENGTH:
        Message.Result = TextLength();
        return;
    case vcl::WM_ERASEBKGND:
        // Reports the background as erased, so Windows does not clear it before the edit paints
        // itself, which would flicker.
        Message.Result = 1;
        return;
    case vcl::WM_SETFOCUS:
        TVeskCustomBevelPanel::WndProc(Message);
        FocusReceived();
        return;
    case vcl::WM_KILLFOCUS:
        // Hides the selection before the inherited handling. The caret and the offscreen bitmap
        // are released only after the last repaint.
        FocusLost();
        TVeskCustomBevelPanel::WndProc(Message);
        if (RedrawOnExit())
            DrawText(-1);
        caret_->DestroyCaret();
        offscreen_.reset();
        return;
    case vcl::CM_FONTCHANGED:
        TVeskCustomBevelPanel::WndProc(Message);
        // Without a window the measuring is put off; FocusReceived measures for the default caret
        // style when the focus arrives.
        if (HandleAllocated()) {
            Canvas()->SetFont(EffectiveFont());
            caret_->SetValueByIndex(4, static_cast<uint16_t>(GetTextHeight("Qp")));
            caret_->CreateCaret();
        }
        return;
    case vcl::CM_MOUSEENTER:
        TVeskCustomBevelPanel::WndProc(Message);
        if (IsDesigning())
            return;
        if (FocusOnMouseAbove && Enabled() && CanFocus())
            SetFocus();
        else if (UseThemes() && Flat())
            Invalidate();
        return;
    case vcl::CM_MOUSELEAVE:
        TVeskCustomBevelPanel::WndProc(Message);
        if (!IsDesigning() && UseThemes() && Flat())
            DrawText(-1);
        return;
    case vcl::CM_ENABLEDCHANGED:
        TVeskCustomBevelPanel::WndProc(Message);
        DrawText(-1);
        return;
    default:
        // The whole numeric range ends here, so a message in it without a case answers 0 and does
        // not reach the inherited handler.
        if (Message.Msg >= EM_GETSEL && Message.Msg <= EM_CHARFROMPOS) {
            AnswerEditMessage(Message);
            return;
        }
        TVeskCustomBevelPanel::WndProc(Message);
        return;
    }
}

void TVeskBaseEdit::AnswerEditMessage(vcl::TMessage& Message) {
    // These 32-bit copies serve numeric arguments only; pointers are read from the full-width
    // Message fields.
    const auto wParam = static_cast<int32_t>(Message.WParam);
    const auto lParam = static_cast<int32_t>(Message.LParam);
    Message.Result = 0;
    switch (Message.Msg) {
    case EM_GETSEL: {
        // Converts to the message's 0-based positions with an exclusive end: SelStart 3 and length
        // 2 give 2 and 4. The packed result holds 16 bits for each, so larger positions come
        // through whole only by the pointers.
        const int32_t start = selStart_ - 1;
        const int32_t end = selStart_ + selLength_ - 1;
        if (Message.WParam != 0)
            *reinterpret_cast<int32_t*>(Message.WParam) = start;
        if (Message.LParam != 0)
            *reinterpret_cast<int32_t*>(Message.LParam) = end;
        Message.Result = vcl::MakeLParam(start, end);
        return;
    }
    case EM_SETSEL: {
        if (wParam == -1) {
            SetSelLength(0);
        } else if (wParam == 0 && lParam == -1) {
            SelectAll();
        } else {
            // An end before the start selects the range between them.
            const int32_t from = lParam >= 0 ? std::min(wParam, lParam) : wParam;
            const int32_t to = lParam >= 0 ? std::max(wParam, lParam) : TextLength();
            // The caret moves first because SelStart follows it and the length is computed from
            // SelStart. For 2 to 5 in a text of 10, SelStart becomes 3 and the length 5 - 3 + 1 =
            // 3. A start beyond the text is limited to its end and gives length 0.
            SetCaretPos(from + 1);
            SetSelLength(std::max(0, std::min(to, TextLength()) - selStart_ + 1));
        }
        return;
    }
    case EM_GETRECT:
        if (Message.LParam != 0)
            *reinterpret_cast<vcl::TRect*>(Message.LParam) = formatRect_;
        return;
    case EM_GETMODIFY:
        Message.Result = modified_ ? 1 : 0;
        return;
    case EM_SETMODIFY:
        SetModified(Message.WParam != 0);
        return;
    case EM_GETLINECOUNT:
        Message.Result = 1;
        return;
    case EM_LINELENGTH:
        Message.Result = TextLength();
        return;
    case EM_GETLINE: {
        // The first word of the buffer gives its size in bytes.
        auto* buffer = reinterpret_cast<char*>(Message.LParam);
        if (buffer == nullptr)
            return;
        uint16_t size = 0;
        std::memcpy(&size, buffer, sizeof size);
        const std::string text = Text();
        const size_t n = std::min<size_t>(size, text.size());
        // The text overwrites the size word and gets no terminating zero, so the caller has to
        // rely on the returned count.
        std::memcpy(buffer, text.data(), n);
        Message.Result = static_cast<vcl::LRESULT>(n);
        return;
    }
    case EM_REPLACESEL:
        InsertText(std::string(Message.LParam != 0 ? reinterpret_cast<const char*>(Message.LParam) : ""));
        // A zero WParam means the replacement is not to be undoable; this empties the whole undo
        // buffer, earlier changes included.
        if (Message.WParam == 0)
            ClearUndo();
        return;
    case EM_LIMITTEXT:
        maxLength_ = wParam;
        return;
    case EM_GETLIMITTEXT:
        Message.Result = maxLength_;
        return;
    case EM_CANUNDO:
        Message.Result = canUndo_ ? 1 : 0;
        return;
    case EM_UNDO:
        Undo();
        Message.Result = canUndo_ ? 1 : 0;
        return;
    case EM_EMPTYUNDOBUFFER:
        // Unlike ClearUndo this also lowers canUndo_, so EM_CANUNDO answers 0 and the menu's Undo
        // item is disabled.
        undo_->Clear();
        canUndo_ = false;
        return;
    case EM_SETREADONLY:
        SetReadOnly(Message.WParam != 0);
        Message.Result = 1;
        return;
    case EM_POSFROMCHAR:
        // WParam points to the result and LParam is a 0-based index, limited to the text. X is the
        // width of the text before it, plus the left edge, less the scroll offset: width 21, edge
        // 2 and scroll 5 give 18.
        if (auto* point = reinterpret_cast<vcl::TPoint*>(Message.WParam)) {
            Canvas()->SetFont(EffectiveFont());
            const std::u16string prefix =
                text_.substr(0, static_cast<size_t>(std::clamp(lParam, 0, TextLength())));
            point->X = Canvas()->TextWidth(FromEditText(prefix)) + formatRect_.Left - scroll_;
            point->Y = 0;
        }
        return;
    case EM_CHARFROMPOS:
        // The coordinates are unpacked as signed words, since a point left of or above the client
        // area is negative. The answer holds the character index in the low word and the line in
        // the high word.
        Message.Result = vcl::MakeLParam(GetCharIndex(vcl::LoWordSigned(Message.LParam)),
                                         GetCharLine(vcl::HiWordSigned(Message.LParam)));
        return;
    default:
        return; // the rest are ignored or answer 0
    }
}

} // namespace widgets
