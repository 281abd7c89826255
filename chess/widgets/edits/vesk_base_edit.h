// The library's own text-entry control. It keeps, draws and edits its text itself: caret
// moves, selection by keyboard and mouse, moving selected text by dragging, insert and
// overwrite typing (the mode is shared by all edits through the application object's edit
// mode), one undo record per change, the clipboard, a built-in context menu and the edit
// control messages. Positions are 1-based character indexes; a CR-LF pair stays together.
// The single-line display comes with TVeskCustomEdit.
#pragma once

#include "edit_text.h"
#include "vesk_caret.h"
#include "vesk_dyn_lifo_buffer.h"

#include "widgets/controls/vesk_custom_bevel_panel.h"
#include "widgets/foundation/vesk_3d_caption.h"
#include "widgets/foundation/vesk_application.h"
#include "widgets/foundation/vesk_timer.h"

#include "vcl/bitmap.h"
#include "vcl/messages.h"
#include "vcl/std_ctrls.h"

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace widgets {

enum TVeskEditOption : uint8_t { eoNarrowHeight = 1, eoSuppressDefaultMenu = 2 };
using TVeskEditOptions = uint8_t;
enum TVeskEditCharCase : uint8_t { ecNormal, ecUpperCase, ecLowerCase };

// (Sender, At: the position where the change began).
using TVeskTextChangeEvent = std::function<void(vcl::TObject* Sender, int32_t At)>;
// (Sender, where the menu was asked for in client coordinates, var Handled).
using TVeskContextPopupEvent = std::function<void(vcl::TObject* Sender, vcl::TPoint MousePos, bool& Handled)>;

// One change: what was inserted, what it replaced, the selection before it, the inserted
// length and the caret before it.
struct TVeskUndoRecord {
    std::u16string Inserted;
    std::u16string Replaced;
    int32_t SelStart = 0;
    int32_t SelLength = 0;
    int32_t InsertedLength = 0;
    int32_t CaretPos = 0;
};

// The edit control messages the edit answers itself.
enum : vcl::UINT {
    EM_GETSEL = 0x00B0,
    EM_SETSEL = 0x00B1,
    EM_GETRECT = 0x00B2,
    EM_SETRECT = 0x00B3,
    EM_SETRECTNP = 0x00B4,
    EM_SCROLL = 0x00B5,
    EM_LINESCROLL = 0x00B6,
    EM_SCROLLCARET = 0x00B7,
    EM_GETMODIFY = 0x00B8,
    EM_SETMODIFY = 0x00B9,
    EM_GETLINECOUNT = 0x00BA,
    EM_LINEINDEX = 0x00BB,
    EM_SETHANDLE = 0x00BC,
    EM_GETHANDLE = 0x00BD,
    EM_GETTHUMB = 0x00BE,
    EM_LINELENGTH = 0x00C1,
    EM_REPLACESEL = 0x00C2,
    EM_GETLINE = 0x00C4,
    EM_LIMITTEXT = 0x00C5,
    EM_CANUNDO = 0x00C6,
    EM_UNDO = 0x00C7,
    EM_FMTLINES = 0x00C8,
    EM_LINEFROMCHAR = 0x00C9,
    EM_SETTABSTOPS = 0x00CB,
    EM_SETPASSWORDCHAR = 0x00CC,
    EM_EMPTYUNDOBUFFER = 0x00CD,
    EM_GETFIRSTVISIBLELINE = 0x00CE,
    EM_SETREADONLY = 0x00CF,
    EM_SETWORDBREAKPROC = 0x00D0,
    EM_GETWORDBREAKPROC = 0x00D1,
    EM_GETPASSWORDCHAR = 0x00D2,
    EM_SETMARGINS = 0x00D3,
    EM_GETMARGINS = 0x00D4,
    EM_GETLIMITTEXT = 0x00D5,
    EM_POSFROMCHAR = 0x00D6,
    EM_CHARFROMPOS = 0x00D7,
    WM_CUT = 0x0300,
    WM_COPY = 0x0301,
    WM_PASTE = 0x0302,
    WM_CLEAR = 0x0303,
};

class TVeskBaseEdit : public TVeskCustomBevelPanel, public IVeskEditState {
public:
    explicit TVeskBaseEdit(vcl::TComponent* AOwner);
    ~TVeskBaseEdit() override;

    // The text; setting a different one cuts it to MaxLength, puts the caret at 1, drops
    // the selection and records no undo step.
    std::string Text() const { return FromEditText(text_); }
    void SetText(const std::string& Value) override;
    std::string GetText() const override { return Text(); }
    const std::u16string& EditText() const { return text_; }
    int32_t TextLength() const { return static_cast<int32_t>(text_.size()); }

    TVeskCaret* Caret() const { return caret_.get(); }
    TVesk3DCaption* Font3D() const { return font3D_.get(); }
    int32_t CaretPos() const { return caretPos_; }
    // Limited to 1 .. length + 1; the selection follows (UpdateSelection).
    void SetCaretPos(int32_t Value);
    int32_t SelStart() const { return selStart_; }
    void SetSelStart(int32_t Value) { selStart_ = Value; }
    int32_t SelLength() const { return selLength_; }
    // 0 also moves SelStart to the caret.
    void SetSelLength(int32_t Value);
    // 0: no limit. A shorter limit does not cut the text.
    int32_t MaxLength() const { return maxLength_; }
    void SetMaxLength(int32_t Value) { maxLength_ = Value; }
    bool Modified() const { return modified_; }
    // Fires OnModified when it changes.
    void SetModified(bool Value);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool Value);
    bool HideSelection = true;
    bool AutoSelect = false;
    // Typed and inserted text goes through the OEM character set and back.
    bool OEMConvert = false;
    // The edit takes the focus when the mouse comes over it.
    bool FocusOnMouseAbove = false;
    bool TabOnEnter = false;
    // The selection timer runs on the application's shared pool.
    bool UseGlobalTimer = false;
    TVeskEditCharCase CharCase = ecNormal;
    vcl::TColor HighlightText = vcl::clHighlightText;
    vcl::TColor HighlightBack = vcl::clHighlight;
    TVeskEditOptions Options() const { return options_; }
    // eoNarrowHeight takes the vertical inset away.
    void SetOptions(TVeskEditOptions Value);
    vcl::TAlignment Alignment() const { return alignment_; }
    void SetAlignment(vcl::TAlignment Value);
    bool CanUndo() const { return canUndo_; }
    TVeskDynLIFOBuffer* UndoBuffer() const { return undo_.get(); }
    int32_t ScrollOffset() const { return scroll_; }
    bool SelectionHidden() const { return selectionHidden_; }
    bool Dragging() const { return dragging_; }
    // The formatting rectangle the text is drawn and measured in.
    vcl::TRect FormatRect() const { return formatRect_; }
    vcl::TRect TextAreaRect() const { return textArea_; }

    vcl::TNotifyEvent OnChange;
    vcl::TNotifyEvent OnCursorPosChanged;
    vcl::TNotifyEvent OnModified;
    TVeskTextChangeEvent OnTextChangedAt;
    TVeskContextPopupEvent OnContextPopup;

    // The one place where the text changes (typing, deleting, pasting, undo, dragging).
    // Refused in a read-only edit. A text that would pass MaxLength is dropped; the selection
    // it was to replace is deleted all the same.
    void InsertText(const std::u16string& Value);
    void InsertText(const std::string& Value) { InsertText(ToEditText(Value)); }
    std::string GetSelText() const { return FromEditText(SelectedText()); }
    // Copies the selected text (UTF-8, cut to BufSize - 1 bytes at a character boundary,
    // zero-terminated) and answers the number of bytes copied.
    int32_t GetSelTextBuf(char* Buffer, int32_t BufSize) const;
    void CopyToClipboard();
    virtual void CutToClipboard();
    virtual void PasteFromClipboard();
    void ClearSelection() { InsertText(std::u16string()); }
    virtual void Clear();
    virtual void SelectAll();
    virtual void SelectWord();
    void Undo();
    // Empties the undo buffer; CanUndo stays.
    void ClearUndo() { undo_->Clear(); }
    void WordLeft();
    void WordRight();
    void UpdateSelection();

    // IVeskEditState for the face controller.
    bool StateModified() override { return modified_; }
    bool StateReadOnly() override { return readOnly_; }
    bool StateWrongData() override { return false; }
    vcl::HRESULT QueryInterface(const vcl::TGUID& IID, void** Obj) override;

    void WndProc(vcl::TMessage& Message) override;
    void DefineProperties(vcl::TFiler& Filer) override;

protected:
    virtual void UpdateRects() = 0;
    virtual void UpdateRectsAndBuffer() = 0;
    virtual int32_t GetCharLine(int32_t Y) = 0;
    virtual int32_t GetCharIndex(int32_t X) = 0;
    virtual void AlignmentChanged() {}
    virtual void UpdateCaret() = 0;
    virtual bool ExtendBackspace() { return false; }
    virtual void Change();
    virtual void TextSet() = 0;
    virtual void TextGet() = 0;
    // Paints the text; Position is where it changed (-1: everywhere).
    virtual void DrawText(int32_t Position) = 0;
    virtual int32_t CharFromPos(int32_t X) = 0;
    virtual int32_t GetTextHeight(const std::string& Text) = 0;
    virtual void CursorPosChanged();
    virtual void TextChangedAt(int32_t Position);
    virtual void BeforeChange() {}
    virtual void AfterChange() {}
    virtual void BeforeInsert(int32_t /*Position*/, std::u16string& /*Value*/) {}
    virtual void TextDeleted(int32_t /*Position*/, const std::u16string& /*Deleted*/) {}
    virtual bool CanInsert() { return !readOnly_; }
    virtual bool CanCopy() { return true; }
    virtual bool RedrawOnExit() { return UseThemes() && Flat(); }
    virtual bool RedrawOnEnter() { return false; }
    virtual bool KeepSelectionOnFocus() { return false; }
    // Handles a key on key down; the custom edit maps Up and Down first.
    virtual void ProcessKey(uint16_t& Key);

    // Recreates the window unless designing, hidden or loading.
    void ThemeChanged() override;
    void KeyDown(uint16_t& Key, vcl::TShiftState Shift) override;
    void KeyUp(uint16_t& Key, vcl::TShiftState Shift) override;
    void KeyPress(char16_t& Key) override;
    void MouseDown(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;
    void MouseMove(vcl::TShiftState Shift, int X, int Y) override;
    void MouseUp(vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y) override;

    std::u16string SelectedText() const;
    // The character at a 1-based position, 0 outside the text.
    char16_t CharAt(int32_t Position) const;
    // Whether Value can be added to the text as it stands without passing MaxLength.
    bool Fits(const std::u16string& Value) const {
        return maxLength_ <= 0 || TextLength() + static_cast<int32_t>(Value.size()) <= maxLength_;
    }
    bool IsDelimiter(char16_t C) const { return C < 256 && wordDelimiters_.test(C); }
    static uint8_t EditMode();
    static bool InsertMode() { return (EditMode() & emInsert) != 0; }
    // The Ctrl bit without the Alt bit.
    static bool CtrlOnly() { return (EditMode() & (emCtrl | emAlt)) == emCtrl; }
    // Loading, reading, destroying or inside BeginUpdate.
    bool PaintSuspended() const;

    void SetScrollOffset(int32_t Value) { scroll_ = Value; }
    vcl::TBitmap* OffscreenBitmap() const { return offscreen_.get(); }
    void MakeOffscreenBitmap();
    int32_t VerticalInset() const { return verticalInset_; }
    void SetRects(const vcl::TRect& Client, const vcl::TRect& TextArea, const vcl::TRect& Format) {
        clientRect_ = Client;
        textArea_ = TextArea;
        formatRect_ = Format;
    }
    vcl::TRect EditClientRect() const { return clientRect_; }
    bool SelectAllToEnd = false;

private:
    void ShowContextMenu(vcl::TPoint At);
    void FocusReceived();
    void FocusLost();
    void AnswerEditMessage(vcl::TMessage& Message);
    void MouseStep();
    void StopSelectionTimer();
    void DropDraggedText();
    void KeyBackspace();
    void KeyDelete();
    void KeyLeft();
    void KeyRight();
    void SetShiftBits(vcl::TShiftState Shift);
    void EndOfLine();

    std::unique_ptr<TVeskCaret> caret_;
    bool canUndo_ = true;
    bool inUndo_ = false;
    TVeskEditOptions options_ = 0;
    vcl::TAlignment alignment_ = vcl::TAlignment::taLeftJustify;
    std::unique_ptr<TVesk3DCaption> font3D_;
    int32_t lastMouseX_ = 0;
    std::unique_ptr<TVeskTimer> selectionTimer_;
    int32_t verticalInset_ = 1;
    int32_t previousCaret_ = 1;
    int32_t maxLength_ = 0;
    int32_t selLength_ = 0;
    std::unique_ptr<TVeskDynLIFOBuffer> undo_;
    bool dragging_ = false;
    bool mouseDown_ = false;
    bool mouseSelecting_ = false;
    bool modified_ = false;
    bool readOnly_ = false;
    bool typing_ = false;
    std::bitset<256> wordDelimiters_;
    std::unique_ptr<vcl::TBitmap> offscreen_;
    std::u16string text_;
    bool selectionHidden_ = true;
    vcl::TRect clientRect_;
    vcl::TRect textArea_;
    vcl::TRect formatRect_;
    int32_t caretPos_ = 1;
    int32_t selStart_ = 1;
    int32_t scroll_ = 0;
    vcl::TCursor savedCursor_ = vcl::crDefault;
};

} // namespace widgets
