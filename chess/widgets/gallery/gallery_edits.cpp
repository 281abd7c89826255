// Contact sheet of the library's edits: a selection, a password, custom buttons, a 3D text
// effect, and a completion list open under its edit.
#include "gallery_sheets.h"

#include "widgets/edits/vesk_edit.h"
#include "widgets/edits/vesk_edit_auto_complete.h"
#include "widgets/lists/vesk_string_list.h"

#include "vcl/application.h"
#include "vcl/forms.h"

#include <QPainter>
#include <QWidget>

namespace widgets::gallery {

namespace {

// Holds one state of one edit as it was grabbed. The shots are collected before the sheet exists,
// because the sheet's height depends on the heights of their images.
struct Shot {
    std::string caption;
    QImage image;
};

// The form is both owner and parent, so callers configure the returned edit but never delete it.
// Top values 30 apart leave 7 pixels between edits that are 23 high.
TVeskEdit* NewEdit(vcl::TForm& Form, int Top, const char* Text) {
    auto* edit = new TVeskEdit(&Form);
    edit->SetParent(&Form);
    edit->SetBounds(10, Top, 200, 23);
    edit->SetText(Text);
    return edit;
}

// Focuses the edit, lets it paint and grabs it.
QImage Focused(TVeskEdit* Edit) {
    Edit->SetFocus();
    vcl::Application->ProcessMessages();
    return Edit->Grab();
}

// Works on a form that is really shown, since focus and the completion popup need a live window.
// Each edit is brought into its state and grabbed at once; the grabs are then stacked on one
// sheet.
std::unique_ptr<vcl::TBitmap> Edits() {
    vcl::TForm form(nullptr);
    form.SetBounds(0, 0, 260, 300);
    form.Show();
    vcl::Application->ProcessMessages();
    std::vector<Shot> shots;

    TVeskEdit* plain = NewEdit(form, 10, "Springer nach f3");
    // This first image is only a placeholder: the selection is set once the edit has the focus,
    // and the later grab overwrites it through shots.back().
    shots.push_back({"selection", Focused(plain)});
    plain->SetCaretPos(10);
    // Counted from 1, character 10 is the n of "nach", and seven characters from there reach the
    // end of the 16-character text.
    plain->SetSelStart(10);
    plain->SetSelLength(7);
    shots.back().image = plain->Grab();

    TVeskEdit* password = NewEdit(form, 40, "geheim");
    password->SetPasswordChar(u'*');
    shots.push_back({"password", Focused(password)});
    // Caret positions count from 1, so the length plus one, 7 for "geheim", lies behind the last
    // character.
    password->SetCaretPos(password->TextLength() + 1);
    shots.back().image = password->Grab();

    TVeskEdit* buttons = NewEdit(form, 70, "partie.pgn");
    for (const char* caption : {"...", "x"})
        buttons->CustomButtons()->Add()->SetCaption(caption);
    vcl::Application->ProcessMessages();
    shots.push_back({"custom buttons", buttons->Grab()});

    TVeskEdit* sunken = NewEdit(form, 100, "Remis angeboten");
    sunken->Font3D()->SetStyle(tdShadow);
    sunken->Font3D()->SetDepthByIndex(1, 2);
    sunken->SetAlignment(vcl::TAlignment::taCenter);
    shots.push_back({"shadowed text, centred, a word selected", Focused(sunken)});
    // EM_SETSEL takes offsets from 0 with the end excluded: 6 to 15 covers the nine letters of
    // "angeboten".
    sunken->Perform(EM_SETSEL, 6, 15);
    shots.back().image = sunken->Grab();

    auto* lists = new TVeskStringList(&form);
    vcl::TStrings* openings = lists->GetItem(lists->Add(nullptr))->Items();
    for (const char* entry : {"Sizilianisch", "Spanisch", "Skandinavisch", "Slawisch", "Damengambit"})
        openings->Add(entry);
    auto* complete = new TVeskEditAutoComplete(&form);
    complete->SetStringList(lists);
    complete->Mode = amText | amPopup;
    TVeskEdit* completing = NewEdit(form, 130, "");
    completing->SetAutoComplete(complete);
    completing->SetFocus();
    vcl::Application->ProcessMessages();
    completing->SetText("S");
    completing->SetCaretPos(2);
    // The completion is handed the same text the edit holds, with the caret already behind it.
    // Four of the five entries begin with S; "Damengambit" does not.
    complete->EditTextChanged(completing, "S");
    // Grabbed at once: a window system may hand the popup the activation, whose focus loss closes it.
    QImage field = completing->Grab();
    // Without a popup the list becomes a null image of height 0, so the combined picture shrinks
    // to the field alone. Its width is the field's, so a wider list would be cut at the right.
    QImage list = complete->Popup() != nullptr ? complete->Popup()->Widget()->grab().toImage() : QImage();
    QImage open(field.width(), field.height() + list.height(), QImage::Format_RGB32);
    open.fill(Qt::white);
    {
        QPainter p(&open);
        p.drawImage(0, 0, field);
        p.drawImage(0, field.height(), list);
    }
    shots.push_back({"open completion", open});
    complete->HidePopup();

    // This sum must advance exactly as y does in the drawing loop below: 10 on top, then label,
    // image and a gap of 12 for each shot.
    int height = 10;
    for (const Shot& shot : shots)
        height += shot.image.height() + kLabel + 12;
    auto sheet = std::make_unique<vcl::TBitmap>();
    sheet->SetPixelFormat(vcl::TPixelFormat::pf24bit);
    sheet->SetSize(240, height);
    vcl::TCanvas& c = *sheet->Canvas();
    c.Brush()->SetColor(vcl::clBtnFace);
    c.FillRect({0, 0, sheet->Width(), sheet->Height()});
    int y = 10;
    for (const Shot& shot : shots) {
        c.Brush()->SetStyle(vcl::TBrushStyle::bsClear);
        c.TextOut(10, y, shot.caption);
        y += kLabel;
        // The painter lives for one turn only, so it has let go of the sheet's image before the
        // canvas writes the next caption to it.
        QPainter painter(&sheet->Image());
        painter.drawImage(10, y, shot.image);
        y += shot.image.height() + 12;
    }
    return sheet;
}

} // namespace

std::vector<Sheet> EditSheets() {
    return {{"edits", Edits}};
}

} // namespace widgets::gallery
