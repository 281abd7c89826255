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
    // Puts the caret at a character position (the end for -1); added text goes there.
    void SetSelStart(int Value);
    int SelStart() const;
    QTextEdit* Editor() const { return editor_; }

protected:
    QWidget* CreateWidget(QWidget* Parent, const TCreateParams& Params) override;
    void DestroyWnd() override;

private:
    QTextEdit* editor_ = nullptr;
    std::unique_ptr<TStrings> lines_;
    TTextAttributes selAttributes_{editor_};
};

} // namespace vcl
