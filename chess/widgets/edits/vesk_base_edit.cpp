/*
 * Holds the text, caret, selection and undo history of an edit control, with positions counted
 * from 1. Cutting, clearing, pasting and undoing all end in InsertText, which replaces the
 * selected range, records the step and raises the change events. Caret moves go through
 * SetCaretPos, which lets UpdateSelection extend or collapse the selection from the previous and
 * the new position. SetText bypasses the history and replaces everything.
 */
#include "vesk_base_edit.h"

#include "widgets/foundation/stream_properties.h"
#include "widgets/foundation/vesk_application.h"

#include "vcl/dialogs.h"
#include "vcl/oem_code_page.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace widgets {

TVeskBaseEdit::TVeskBaseEdit(vcl::TComponent* AOwner) : TVeskCustomBevelPanel(AOwner) {
    ControlStyle.Exclude(vcl::TControlStyleFlag::csAcceptsControls);
    ControlStyle.Exclude(vcl::TControlStyleFlag::csSetCaption);
    SetHeight(21);
    font3D_ = std::make_unique<TVesk3DCaption>();
    font3D_->OnChange = [this](vcl::TObject* Sender) { ObjectChanged(Sender); };
    Bevel()->SetMode(bmWindows);
    caret_ = std::make_unique<TVeskCaret>(this);
    caret_->SetPositionByIndex(1, 1);
    undo_ = std::make_unique<TVeskDynLIFOBuffer>();
    // The buffer holds bare pointers, so it needs this handler to delete the records it drops.
    undo_->OnFreeItem = [](vcl::TObject*, void* Item) { delete static_cast<TVeskUndoRecord*>(Item); };
    SetCursor(vcl::crIBeam);
    SetColor(vcl::clWindow);
    SetTabStop(true);
    wordDelimiters_.set(' ');
    DialogCode = vcl::DLGC_WANTARROWS | vcl::DLGC_WANTCHARS;
}

TVeskBaseEdit::~TVeskBaseEdit() {
    // The helpers are released while the edit is still whole. font3D_ lives on until the members
    // are destroyed, so its handler, which captures this, is removed.
    offscreen_.reset();
    StopSelectionTimer();
    undo_.reset();
    caret_.reset();
    font3D_->OnChange = nullptr;
}

vcl::HRESULT TVeskBaseEdit::QueryInterface(const vcl::TGUID& IID, void** Obj) {
    if (vcl::IsEqualGUID(IID, IID_IVeskEditState)) {
        *Obj = static_cast<IVeskEditState*>(this);
        return vcl::S_OK;
    }
    return TVeskCustomBevelPanel::QueryInterface(IID, Obj);
}

uint8_t TVeskBaseEdit::EditMode() {
    TVeskApplication* app = VeskApplication();
    return app != nullptr ? app->EditMode() : static_cast<uint8_t>(emInsert);
}

bool TVeskBaseEdit::PaintSuspended() const {
    return IsUpdating() || IsBusy();
}

// Any position outside the text gives a null character, so callers may look one place before or
// past it without a check.
char16_t TVeskBaseEdit::CharAt(int32_t Position) const {
    return Position >= 1 && Position <= TextLength() ? text_[static_cast<size_t>(Position - 1)] : u'\0';
}

std::u16string TVeskBaseEdit::SelectedText() const {
    // A length that runs past the end needs no check here, since substr cuts it.
    if (selLength_ <= 0 || selStart_ < 1 || selStart_ > TextLength())
        return {};
    return text_.substr(static_cast<size_t>(selStart_ - 1), static_cast<size_t>(selLength_));
}

void TVeskBaseEdit::SetText(const std::string& Value) {
    std::u16string text = ToEditText(Value);
    // The comparison uses the full new text, before MaxLength shortens it.
    if (text == text_)
        return;
    if (maxLength_ > 0 && static_cast<int32_t>(text.size()) > maxLength_)
        text.resize(static_cast<size_t>(maxLength_));
    text_ = std::move(text);
    scroll_ = 0;
    // The text must already be in place, because SetCaretPos clamps to its length.
    SetCaretPos(1);
    SetSelLength(0);
    TextSet();
}

void TVeskBaseEdit::SetCaretPos(int32_t Value) {
    // UpdateSelection measures the move from previousCaret_, so it is saved before the caret
    // changes. The caret ranges from 1 to one past the last character; in an empty text only 1 is
    // left.
    previousCaret_ = caretPos_;
    caretPos_ = std::clamp(Value, 1, TextLength() + 1);
    UpdateSelection();
    CursorPosChanged();
}

void TVeskBaseEdit::SetSelLength(int32_t Value) {
    if (Value == selLength_)
        return;
    selLength_ = Value;
    // An empty selection sits at the caret; UpdateSelection relies on that when it starts a new
    // one.
    if (Value == 0)
        selStart_ = caretPos_;
    DrawText(-1);
}

void TVeskBaseEdit::SetModified(bool Value) {
    if (modified_ == Value)
        return;
    modified_ = Value;
    if (OnModified)
        OnModified(this);
}

void TVeskBaseEdit::SetReadOnly(bool Value) {
    readOnly_ = Value;
    if (UseThemes())
        Invalidate();
}

void TVeskBaseEdit::SetOptions(TVeskEditOptions Value) {
    options_ = Value;
    verticalInset_ = (Value & eoNarrowHeight) != 0 ? 0 : 1;
    UpdateRects();
    Invalidate();
}

void TVeskBaseEdit::SetAlignment(vcl::TAlignment Value) {
    if (alignment_ == Value)
        return;
    alignment_ = Value;
    AlignmentChanged();
    DrawText(-1);
}

void TVeskBaseEdit::MakeOffscreenBitmap() {
    if (!offscreen_) {
        offscreen_ = std::make_unique<vcl::TBitmap>();
        offscreen_->SetPixelFormat(vcl::TPixelFormat::pf24bit);
    }
    // An edit of zero width or height still gets a bitmap of at least 1 x 1.
    offscreen_->SetSize(std::max(Width(), 1), std::max(Height(), 1));
}

void TVeskBaseEdit::ThemeChanged() {
    TVeskCustomBevelPanel::ThemeChanged();
    if (!IsDesigning() && Showing() && !IsBusy())
        RecreateWnd();
}

void TVeskBaseEdit::Change() {
    if (OnChange)
        OnChange(this);
}

void TVeskBaseEdit::CursorPosChanged() {
    UpdateCaret();
    if (OnCursorPosChanged)
        OnCursorPosChanged(this);
}

// During an update nothing happens, drawing included; while loading the text is drawn but no event
// fires.
void TVeskBaseEdit::TextChangedAt(int32_t Position) {
    if (IsUpdating())
        return;
    DrawText(caretPos_);
    if (IsLoading())
        return;
    if (OnTextChangedAt)
        OnTextChangedAt(this, Position);
    Change();
}

// Extends the selection while Shift or the mouse selects and collapses it to the caret otherwise.
// The end that the previous caret p was not on stays fixed. In the examples below characters 3 to
// 5 are selected, so s = 3, l = 3 and e = 6, one past the last.
void TVeskBaseEdit::UpdateSelection() {
    if (typing_ || dragging_)
        return;
    const int32_t p = previousCaret_;
    const int32_t n = caretPos_;
    int32_t s = selStart_;
    int32_t l = selLength_;
    const int32_t e = s + l;
    if ((EditMode() & emShift) != 0 || mouseSelecting_) {
        if (l == 0) {
            // With nothing selected, a move from 5 to 8 selects the three characters from 5;
            // moving back from 8 to 5 gives the same range.
            l = std::abs(p - n);
            if (n < p)
                s = n;
        } else if (s < n && n >= e) {
            // The caret lands at or past the end. From 6 to 8 the start holds and l becomes 5;
            // from 3 to 8 the old end is the fixed point, so s = 6 and l = 2.
            if (s < p) {
                l = n - s;
            } else {
                s = e;
                l = n - e;
            }
        } else if (s < n && n < e) {
            // The caret lands inside. From 6 to 5 the end shrinks to l = 2; from 3 to 4 the start
            // moves, giving s = 4 and l = 2.
            if (p >= n) {
                l = n - s;
            } else {
                s = n;
                l = e - n;
            }
        } else if (s != p) {
            // The caret lands at or before the start. From 6 to 1 the selection flips over to s =
            // 1, l = 2; from 3 to 1 it grows to s = 1, l = 5.
            l = s - n;
            s = n;
        } else {
            l = e - n;
            s = n;
        }
    } else {
        l = 0;
        s = n;
    }
    selStart_ = s;
    selLength_ = l;
}

// Replaces the selection, or in overwrite mode the character at the caret, by Value; an empty
// Value deletes. The steps run in a fixed order: range, undo record, removal, insertion, events,
// caret.
void TVeskBaseEdit::InsertText(const std::u16string& Value) {
    if (!CanInsert())
        return;
    std::u16string value = Value;
    // The round trip reduces the text to what the OEM code page can hold.
    if (OEMConvert && !value.empty())
        value = ToEditText(vcl::OemToChar(vcl::CharToOem(FromEditText(value))));
    // The range the change replaces, with a CR-LF pair kept together.
    int32_t start = selStart_;
    int32_t length = selLength_;
    // In "ab\r\ncd", selecting "b\r" (start 2, length 2) grows to length 3, and selecting only the
    // line feed at 4 becomes start 3, length 2.
    if (length > 0 && start + length - 1 <= TextLength()) {
        if (CharAt(start + length - 1) == u'\r')
            ++length;
        if (CharAt(start) == u'\n') {
            --start;
            ++length;
        }
    } else {
        // A caret between the pair moves in front of it, and overwriting a carriage return takes
        // the line feed too.
        if (CharAt(start) == u'\n')
            --start;
        if (!InsertMode()) {
            length = 1;
            if (CharAt(start) == u'\r')
                ++length;
        }
    }
    start = std::clamp(start, 1, TextLength() + 1);
    // Keeps substr and erase within the text. Overwriting at the end, at 6 in a text of five,
    // comes down to length 0, a plain insertion.
    length = std::clamp(length, 0, TextLength() + 1 - start);
    // A text that does not fit still takes the range it was to replace; with no range there is
    // no change at all, so Modified and the edit's look stay as they are.
    if (length == 0 && !Fits(value))
        return;
    BeforeChange();
    // Kept for TextChangedAt, since selStart_ is overwritten before that call.
    const int32_t changedAt = selStart_;
    TVeskUndoRecord* record = nullptr;
    if (!inUndo_) {
        auto pushed = std::make_unique<TVeskUndoRecord>(TVeskUndoRecord{
            value, SelectedText(), selStart_, selLength_, static_cast<int32_t>(value.size()), caretPos_});
        // Ownership passes to the buffer only when Push succeeds; otherwise the record is freed at
        // the end of this block and record stays null.
        if (undo_->Push(pushed.get()))
            record = pushed.release();
        canUndo_ = true;
    }
    const std::u16string deleted = text_.substr(static_cast<size_t>(start - 1), static_cast<size_t>(length));
    selStart_ = start;
    // TextDeleted runs while the characters are still in text_, BeforeInsert once they are gone.
    TextDeleted(start, deleted);
    text_.erase(static_cast<size_t>(start - 1), static_cast<size_t>(length));
    selLength_ = 0;
    BeforeInsert(start, value);
    int32_t newCaret = start;
    // Asked again because the removal has made room: a value refused before may fit now.
    if (Fits(value)) {
        text_.insert(static_cast<size_t>(start - 1), value);
        newCaret = start + static_cast<int32_t>(value.size());
    } else if (record != nullptr) {
        // Its undo selects what was inserted: nothing, so it must not take the text behind.
        record->InsertedLength = 0;
    }
    SetModified(true);
    TextChangedAt(changedAt);
    SetCaretPos(std::min(newCaret, TextLength() + 1));
    // With Shift down, SetCaretPos may just have selected the inserted text; this collapses it
    // inside an update bracket, where PaintSuspended holds.
    BeginUpdate();
    SetSelLength(0);
    EndUpdate(false);
    // SetSelLength returns early when the length was 0 already, so the start is set here as well.
    selStart_ = caretPos_;
    AfterChange();
}

// Selects what the step inserted and puts the replaced text back over it. If "b" in "abc" became
// "XY", the record has start 2 and inserted length 2: undoing selects "XY", inserts "b" and
// selects that "b" again.
void TVeskBaseEdit::Undo() {
    if (!canUndo_ || undo_->IsEmpty())
        return;
    // Stops InsertText from recording the undo as a new step.
    inUndo_ = true;
    std::unique_ptr<TVeskUndoRecord> record(static_cast<TVeskUndoRecord*>(undo_->Pop()));
    selStart_ = record->SelStart;
    selLength_ = record->InsertedLength;
    try {
        // A negative length would turn into a huge size_t, hence the lower bound of 0.
        InsertText(record->Replaced.substr(0, static_cast<size_t>(std::max(record->SelLength, 0))));
    } catch (...) {
        // Left set, the flag would keep later edits out of the history.
        inUndo_ = false;
        throw;
    }
    inUndo_ = false;
    if (undo_->IsEmpty())
        canUndo_ = false;
    // Moving the caret can change the selection, so the recorded one is restored afterwards.
    SetCaretPos(record->CaretPos);
    selStart_ = record->SelStart;
    SetSelLength(record->SelLength);
}

// BufSize counts the terminator, the answer does not. Both are bytes of UTF-8, not characters;
// without a usable buffer nothing is written.
int32_t TVeskBaseEdit::GetSelTextBuf(char* Buffer, int32_t BufSize) const {
    if (Buffer == nullptr || BufSize <= 0)
        return 0;
    const std::string text = GetSelText();
    size_t n = std::min(text.size(), static_cast<size_t>(BufSize - 1));
    // Never split a character.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(Buffer, text.data(), n);
    Buffer[n] = '\0';
    return static_cast<int32_t>(n);
}

void TVeskBaseEdit::CopyToClipboard() {
    if (CanCopy())
        vcl::Clipboard()->SetAsText(GetSelText());
}

void TVeskBaseEdit::CutToClipboard() {
    if (!CanCopy())
        return;
    vcl::Clipboard()->SetAsText(GetSelText());
    // If CanInsert refuses, the text stays, but the clipboard already holds the copy.
    InsertText(std::u16string());
}

void TVeskBaseEdit::PasteFromClipboard() {
    if (CanCopy())
        InsertText(vcl::Clipboard()->AsText());
}

// Unlike SetText with an empty string, this goes through InsertText and can be undone.
void TVeskBaseEdit::Clear() {
    SelectAll();
    InsertText(std::u16string());
}

void TVeskBaseEdit::EndOfLine() {
    int32_t p = caretPos_;
    while (p <= TextLength() && CharAt(p) != u'\r')
        ++p;
    SetCaretPos(p);
}

void TVeskBaseEdit::SelectAll() {
    // Comes first because moving the caret resets the selection; without SelectAllToEnd the caret
    // stays where it is.
    if (SelectAllToEnd)
        EndOfLine();
    selStart_ = 1;
    selLength_ = TextLength();
    DrawText(-1);
}

// Steps off a delimiter, then back to the one before the word. In "ab cd" with the space as
// delimiter, the caret goes from 6 to 3 and then to 1. In an empty text p is 0 and SetCaretPos
// raises it to 1.
void TVeskBaseEdit::WordLeft() {
    int32_t p = std::min(caretPos_, TextLength());
    if (p > 1 && IsDelimiter(CharAt(p)))
        --p;
    while (p > 1 && !IsDelimiter(CharAt(p)))
        --p;
    SetCaretPos(p);
}

// Stops on the next delimiter or one past the end: in "ab cd" from 1 to 3, then to 6. One
// delimiter is skipped at a time, so of two in a row the second stops it.
void TVeskBaseEdit::WordRight() {
    int32_t p = caretPos_;
    if (p < TextLength() && IsDelimiter(CharAt(p)))
        ++p;
    while (p <= TextLength() && !IsDelimiter(CharAt(p)))
        ++p;
    SetCaretPos(p);
}

void TVeskBaseEdit::SelectWord() {
    if (text_.empty())
        return;
    int32_t p = std::min(caretPos_, TextLength());
    if (p > 1 && IsDelimiter(CharAt(p)))
        --p;
    while (p > 1 && !IsDelimiter(CharAt(p)))
        --p;
    // The search ends either on the delimiter before the word, which is left out, or on the first
    // character of the text, which belongs to it. In "ab cd" with the caret at 5, p is 3 and the
    // selection is start 4, length 2.
    selStart_ = p == 1 && !IsDelimiter(CharAt(1)) ? 1 : p + 1;
    // With the caret on the delimiter after a word the end is the caret itself, so the word before
    // is selected.
    int32_t end = caretPos_;
    while (end <= TextLength() && !IsDelimiter(CharAt(end)))
        ++end;
    selLength_ = end - selStart_;
}

} // namespace widgets

namespace widgets {

void TVeskBaseEdit::DefineProperties(vcl::TFiler& Filer) {
    TVeskCustomBevelPanel::DefineProperties(Filer);
    Filer.DefineObject("Bevel", Bevel());
    Filer.DefineObject("Caret", caret_.get());
    Filer.DefineObject("Font3D", font3D_.get());
    DefineInteger<int32_t>(Filer, "Alignment", static_cast<int32_t>(alignment_), 0,
                           [this](int32_t v) { SetAlignment(ReadRange(v, vcl::TAlignment::taCenter)); });
    DefineBoolean(Filer, "AutoSelect", AutoSelect, false, [this](bool v) { AutoSelect = v; });
    DefineInteger<int32_t>(Filer, "CharCase", CharCase, ecNormal,
                           [this](int32_t v) { CharCase = ReadRange(v, ecLowerCase); });
    DefineBoolean(Filer, "FocusOnMouseAbove", FocusOnMouseAbove, false,
                  [this](bool v) { FocusOnMouseAbove = v; });
    DefineBoolean(Filer, "HideSelection", HideSelection, true, [this](bool v) { HideSelection = v; });
    DefineInteger<int64_t>(Filer, "HighlightBack", HighlightBack, vcl::clHighlight,
                           [this](int32_t v) { HighlightBack = static_cast<vcl::TColor>(v); });
    DefineInteger<int64_t>(Filer, "HighlightText", HighlightText, vcl::clHighlightText,
                           [this](int32_t v) { HighlightText = static_cast<vcl::TColor>(v); });
    // Stored directly, so text already present is not shortened. It is written ahead of Text, so
    // on reading back SetText already cuts to the limit.
    DefineInteger(Filer, "MaxLength", maxLength_, 0, [this](int32_t v) { maxLength_ = v; });
    DefineBoolean(Filer, "OEMConvert", OEMConvert, false, [this](bool v) { OEMConvert = v; });
    DefineSetProperty(Filer, "Options", {"eoNarrowHeight", "eoSuppressDefaultMenu"}, options_, 0,
                      [this](uint32_t v) { SetOptions(static_cast<TVeskEditOptions>(v)); });
    DefineBoolean(Filer, "ReadOnly", readOnly_, false, [this](bool v) { SetReadOnly(v); });
    DefineBoolean(Filer, "TabOnEnter", TabOnEnter, false, [this](bool v) { TabOnEnter = v; });
    DefineBoolean(Filer, "UseGlobalTimer", UseGlobalTimer, false, [this](bool v) { UseGlobalTimer = v; });
    Filer.DefineProperty(
        "Text", [this](vcl::TReader& r) { SetText(r.ReadString()); },
        [this](vcl::TWriter& w) { w.WriteString(Text()); }, !text_.empty());
}

} // namespace widgets
