/*
 * Puts a QTextEdit behind the framework's rich edit, with the document inside that editor as the
 * one source for text, lines, selection and character format. The editor is made in the
 * constructor and deleted in the destructor, so these calls work with or without a window; a
 * window only hosts it for a while. Character attributes set at the caret become the editor's
 * current format, which the line list then gives to each line it inserts.
 */
#include "vcl/rich_edit.h"

#include "vcl/control_widget.h"
#include "vcl/gdi.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>

namespace vcl {

// ---- TTextAttributes ----

TColor TTextAttributes::Color() const {
    // A format without a foreground returns Qt's default brush, whose colour is black.
    const QColor c = editor_->currentCharFormat().foreground().color();
    return static_cast<TColor>(RGB(c.red(), c.green(), c.blue()));
}

void TTextAttributes::SetColor(TColor Value) {
    const COLORREF c = ColorToRGB(Value);
    // Only the property set in this otherwise empty format is merged, so size and style at the
    // caret stay as they are.
    QTextCharFormat f;
    f.setForeground(QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    editor_->mergeCurrentCharFormat(f);
}

TFontStyles TTextAttributes::Style() const {
    const QTextCharFormat f = editor_->currentCharFormat();
    TFontStyles s;
    if (f.fontWeight() >= QFont::Bold)
        s.Include(TFontStyle::fsBold);
    if (f.fontItalic())
        s.Include(TFontStyle::fsItalic);
    if (f.fontUnderline())
        s.Include(TFontStyle::fsUnderline);
    if (f.fontStrikeOut())
        s.Include(TFontStyle::fsStrikeOut);
    return s;
}

void TTextAttributes::SetStyle(TFontStyles Value) {
    QTextCharFormat f;
    // All four properties are written, so a style missing from Value is switched off rather than
    // left alone.
    f.setFontWeight(Value.Contains(TFontStyle::fsBold) ? QFont::Bold : QFont::Normal);
    f.setFontItalic(Value.Contains(TFontStyle::fsItalic));
    f.setFontUnderline(Value.Contains(TFontStyle::fsUnderline));
    f.setFontStrikeOut(Value.Contains(TFontStyle::fsStrikeOut));
    editor_->mergeCurrentCharFormat(f);
}

int TTextAttributes::Size() const {
    // The fraction is cut off (10.5 gives 10), and a format without a point size gives 0.
    return static_cast<int>(editor_->currentCharFormat().fontPointSize());
}

void TTextAttributes::SetSize(int Value) {
    QTextCharFormat f;
    f.setFontPointSize(Value);
    editor_->mergeCurrentCharFormat(f);
}

// ---- TRichEdit ----

// The rich edit's paragraphs; new ones take the current character format.
class TRichEditLines : public TStrings {
public:
    explicit TRichEditLines(TRichEdit& edit) : edit_(edit) {}
    int Count() const override {
        const QTextDocument* doc = edit_.Editor()->document();
        // An empty Qt document still has one block, which would otherwise count as a line.
        return doc->isEmpty() ? 0 : doc->blockCount();
    }
    std::string Get(int Index) const override {
        if (Index < 0 || Index >= Count())
            Error("List index out of bounds (%d)", Index);
        return edit_.Editor()->document()->findBlockByNumber(Index).text().toStdString();
    }
    void Insert(int Index, const std::string& S) override {
        const int count = Count();
        if (Index < 0 || Index > count)
            Error("List index out of bounds (%d)", Index);
        QTextEdit* editor = edit_.Editor();
        QTextCursor cursor(editor->document());
        // Passed explicitly below, because the separate cursor would otherwise take the format of
        // the text around it.
        const QTextCharFormat format = editor->currentCharFormat();
        if (Index == count) {
            cursor.movePosition(QTextCursor::End);
            if (count > 0)
                cursor.insertBlock();
        } else {
            // Splitting at the start of the block pushes its text down and leaves an empty block
            // above. Inserting at 1 into A, B gives A, empty, B, and the cursor steps back into
            // the empty one.
            cursor.setPosition(editor->document()->findBlockByNumber(Index).position());
            cursor.insertBlock();
            cursor.movePosition(QTextCursor::PreviousBlock);
        }
        cursor.insertText(QString::fromStdString(S), format);
    }
    void Delete(int Index) override {
        if (Index < 0 || Index >= Count())
            Error("List index out of bounds (%d)", Index);
        QTextCursor cursor(edit_.Editor()->document()->findBlockByNumber(Index));
        // Selects the block together with the separator before it, so the line goes and not just
        // its text.
        cursor.select(QTextCursor::BlockUnderCursor);
        cursor.removeSelectedText();
        if (Index == 0)
            cursor.deleteChar(); // the first block has no separator before it
    }
    void Clear() override { edit_.Editor()->clear(); }

private:
    TRichEdit& edit_;
};

TRichEdit::TRichEdit(TComponent* AOwner)
    : TWinControl(AOwner), editor_(new QTextEdit), lines_(std::make_unique<TRichEditLines>(*this)) {
    DialogCode = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTALLKEYS;
    SetBounds(0, 0, 185, 89);
    SetTabStop(true);
    SetColor(clWindow);
    editor_->setAcceptRichText(false);
    QObject::connect(editor_, &QTextEdit::selectionChanged, [this] {
        if (OnSelectionChange)
            OnSelectionChange(this);
    });
    ApplySelectionPalette();
}

TRichEdit::~TRichEdit() {
    // Has to happen here, while the object is still a TRichEdit: virtual calls from the base
    // destructor would no longer reach this class's DestroyWnd.
    DestroyHandle();
    delete editor_;
}

QWidget* TRichEdit::CreateWidget(QWidget* Parent, const TCreateParams&) {
    editor_->setReadOnly(ReadOnly);
    editor_->setFocusPolicy(Qt::NoFocus);
    return HostWidget(Parent, editor_); // the text survives a recreated window
}

void TRichEdit::DestroyWnd() {
    // Comes before the base destroys the window, since Qt deletes a widget's children with it and
    // the editor must outlive the window.
    ReleaseHosted(editor_);
    TWinControl::DestroyWnd();
}

std::string TRichEdit::GetText() const {
    QString text = editor_->toPlainText();
    // Line ends take two characters in this string but one in the editor's positions: in "ab",
    // "cd" the c is at SelStart 3 and at offset 4 here.
    text.replace('\n', "\r\n");
    return text.toStdString();
}

void TRichEdit::SetText(const std::string& Value) {
    editor_->setPlainText(QString::fromStdString(Value).replace("\r\n", "\n"));
    TWinControl::SetText(Value);
}

void TRichEdit::SetSelStart(int Value) {
    QTextCursor cursor = editor_->textCursor();
    // characterCount includes the closing paragraph separator, so the last valid position is one
    // less: "abc" counts 4 and the caret stops at 3.
    if (Value < 0)
        cursor.movePosition(QTextCursor::End);
    else
        cursor.setPosition(std::clamp(Value, 0, editor_->document()->characterCount() - 1));
    editor_->setTextCursor(cursor);
}

int TRichEdit::SelStart() const {
    return editor_->textCursor().selectionStart();
}

int TRichEdit::SelLength() const {
    const QTextCursor cursor = editor_->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void TRichEdit::SetSelLength(int Value) {
    QTextCursor cursor = editor_->textCursor();
    const int start = cursor.selectionStart();
    // Cuts the selection at the end of the text: with "abcdef", start 4 and Value 10, end becomes
    // 6 and two characters are selected. A negative Value selects none.
    const int end = std::clamp(start + std::max(Value, 0), 0, editor_->document()->characterCount() - 1);
    // The first call drops the old selection and sets the anchor; the second moves only the caret,
    // which ends up behind the selection.
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    editor_->setTextCursor(cursor);
}

void TRichEdit::SetHideSelection(bool Value) {
    hideSelection_ = Value;
    ApplySelectionPalette();
}

// Qt paints a selection without focus in the palette's inactive highlight: the base colour
// hides it, the active highlight shows it as with the focus.
void TRichEdit::ApplySelectionPalette() {
    // Only the inactive colours are overwritten and the active ones serve as the source, so the
    // setting can be switched back and forth.
    QPalette palette = editor_->palette();
    const QPalette::ColorGroup shown = QPalette::Active;
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     hideSelection_ ? palette.color(shown, QPalette::Base)
                                    : palette.color(shown, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     hideSelection_ ? palette.color(shown, QPalette::Text)
                                    : palette.color(shown, QPalette::HighlightedText));
    editor_->setPalette(palette);
}

} // namespace vcl
