// Rich edit: formatted text with character attributes at the caret.
#pragma once

#include "vcl/ext_ctrls.h"
#include "vcl/std_ctrls.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTextEdit;

namespace vcl {

// Character formatting of a rich edit: where the caret is, applied to text added next.
class TTextAttributes {
public:
    explicit TTextAttributes(QTextEdit*& Editor) : editor_(Editor) {}
    TColor Color() const;
    void SetColor(TColor Value);
    TFontStyles Style() const;
    void SetStyle(TFontStyles Value);
    int Size() const;
    void SetSize(int Value);

private:
    QTextEdit*& editor_;
};

class TRichEdit : public TWinControl {
public:
    explicit TRichEdit(TComponent* AOwner);
    ~TRichEdit() override;
    // Added lines take SelAttributes; Lines->Add appends at the end.
    TStrings* Lines() { return lines_.get(); }
    TTextAttributes* SelAttributes() { return &selAttributes_; }
    std::string GetText() const override;
    void SetText(const std::string& Value) override;
    bool ReadOnly = false;
    // Puts the caret at a character position (the end for -1); added text goes there. The
    // selection shrinks to the caret.
    void SetSelStart(int Value);
    int SelStart() const;
    // Characters selected from SelStart on; setting it selects that many (0: none), as far
    // as the text goes.
    int SelLength() const;
    void SetSelLength(int Value);
    // Whether the selection disappears while the control has no focus (true) or stays
    // shown as it is with the focus.
    bool HideSelection() const { return hideSelection_; }
    void SetHideSelection(bool Value);
    // Fires whenever the selection changes, by the user or by code.
    TNotifyEvent OnSelectionChange;
    QTextEdit* Editor() const { return editor_; }

protected:
    QWidget* CreateWidget(QWidget* Parent, const TCreateParams& Params) override;
    void DestroyWnd() override;

private:
    void ApplySelectionPalette();

    QTextEdit* editor_ = nullptr;
    bool hideSelection_ = true;
    std::unique_ptr<TStrings> lines_;
    TTextAttributes selAttributes_{editor_};
};

} // namespace vcl
