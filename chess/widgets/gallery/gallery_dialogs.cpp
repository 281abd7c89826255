// The check box in its states, plain and flat, with its focus frames, and one message box
// of each kind, each grabbed from a real control and put on a sheet with titles.
#include "gallery_sheets.h"

#include "widgets/buttons/vesk_check_box.h"
#include "widgets/controls/vesk_message_box_dlg.h"
#include "widgets/foundation/widget_library.h"

#include "vcl/application.h"
#include "vcl/dialogs.h"
#include "vcl/forms.h"
#include "vcl/messages.h"

#include <QPainter>

#include <string>
#include <vector>

namespace widgets::gallery {

namespace {

using vcl::TCheckBoxState;

// Titles take the left and top strips. The check box sheet has 7 x 5 cells of 120 x 30, so it
// measures 110 + 840 = 950 by 20 + 150 = 170.
constexpr int32_t kTitleWidth = 110;
constexpr int32_t kDialogsHeader = 20;
constexpr int32_t kBoxWidth = 120;
constexpr int32_t kBoxHeight = 30;

// A sheet of Columns x Rows pictures of Width x Height with the titles on top and left.
std::unique_ptr<vcl::TBitmap> TitledSheet(const std::vector<std::string>& Columns,
                                          const std::vector<std::string>& Rows, int32_t Width,
                                          int32_t Height) {
    auto sheet = std::make_unique<vcl::TBitmap>();
    sheet->SetPixelFormat(vcl::TPixelFormat::pf24bit);
    sheet->SetSize(kTitleWidth + static_cast<int32_t>(Columns.size()) * Width,
                   kDialogsHeader + static_cast<int32_t>(Rows.size()) * Height);
    vcl::TCanvas* c = sheet->Canvas();
    c->Brush()->SetColor(vcl::clBtnFace);
    c->FillRect({0, 0, sheet->Width(), sheet->Height()});
    c->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    c->Font()->SetColor(vcl::clBlack);
    for (size_t i = 0; i < Columns.size(); ++i)
        c->TextOut(kTitleWidth + static_cast<int32_t>(i) * Width + 4, 3, Columns[i]);
    for (size_t i = 0; i < Rows.size(); ++i)
        c->TextOut(6, kDialogsHeader + static_cast<int32_t>(i) * Height + Height / 2 - 7, Rows[i]);
    // The titles were written with a clear brush; solid is put back so that the caller gets a
    // canvas that fills again.
    c->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    return sheet;
}

// The painter lives just for this call. Qt allows one active painter on an image, and callers go
// on to write titles or put further pictures on the same sheet.
void Put(vcl::TBitmap& Sheet, int32_t X, int32_t Y, const QImage& Image) {
    QPainter painter(&Sheet.Image());
    painter.drawImage(X, Y, Image);
}

// One column of the check box sheet: what the box itself holds, whatever style its row gives it.
struct BoxLook {
    std::string title;
    TCheckBoxState state;
    bool enabled;
    bool focused;
};

// One row of the sheet. Three of the flags become properties of the box, while hot is brought
// about by a mouse-enter message, as a pointer would do it.
struct RowLook {
    std::string title;
    bool flat;
    bool hot;
    bool glyphFlat;
    bool focusColor;
};

// Draws 35 boxes one after the other at the same place on one small form and copies each to its
// cell. Every box is deleted in its own turn, so none is left when the library is finished; the
// empty form goes later, at the end of the function.
std::unique_ptr<vcl::TBitmap> CheckBoxes() {
    InitializeWidgetLibrary();
    const std::vector<BoxLook> columns = {
        {"unchecked", TCheckBoxState::cbUnchecked, true, false},
        {"checked", TCheckBoxState::cbChecked, true, false},
        {"grayed", TCheckBoxState::cbGrayed, true, false},
        {"disabled", TCheckBoxState::cbUnchecked, false, false},
        {"disabled checked", TCheckBoxState::cbChecked, false, false},
        {"disabled grayed", TCheckBoxState::cbGrayed, false, false},
        {"focused", TCheckBoxState::cbChecked, true, true},
    };
    const std::vector<RowLook> rows = {
        {"plain", false, false, false, false},       {"flat", true, false, false, false},
        {"flat, hot", true, true, false, false},     {"flat glyphs", false, false, true, false},
        {"focus colour", false, false, false, true},
    };
    std::vector<std::string> columnTitles, rowTitles;
    for (const BoxLook& c : columns)
        columnTitles.push_back(c.title);
    for (const RowLook& r : rows)
        rowTitles.push_back(r.title);
    auto sheet = TitledSheet(columnTitles, rowTitles, kBoxWidth, kBoxHeight);
    vcl::TForm form(nullptr);
    form.SetBounds(0, 0, kBoxWidth + 20, kBoxHeight + 20);
    // The form has to be visible first: in the VCL a control on a hidden form cannot take the
    // focus, which the last column asks for.
    form.Show();
    for (size_t row = 0; row < rows.size(); ++row)
        for (size_t column = 0; column < columns.size(); ++column) {
            const BoxLook& look = columns[column];
            auto* box = new TVeskCheckBox(&form);
            box->SetParent(&form);
            box->SetBounds(4, 4, kBoxWidth - 8, 20);
            box->SetCaption("&Sound effects");
            box->SetAllowGrayed(true);
            box->SetState(look.state);
            box->SetEnabled(look.enabled);
            box->SetFlat(rows[row].flat);
            box->SetGlyphFlat(rows[row].glyphFlat);
            box->SetUseFocusColor(rows[row].focusColor);
            // Set on every box, but the row "focus colour" is the one that switches its use on.
            // The red frame is therefore to be looked for where that row meets the focused column.
            box->SetFocusColor(vcl::clRed);
            if (rows[row].hot)
                box->Perform(vcl::CM_MOUSEENTER);
            if (look.focused)
                box->SetFocus();
            // Lets the messages raised by the changes above run before the box is painted and
            // grabbed, so that the picture shows the finished state.
            vcl::Application->ProcessMessages();
            box->Repaint();
            // Row 2, column 1 lands at x = 110 + 120 = 230 and y = 20 + 60 + 3 = 83. The 3 pixels
            // centre the box roughly in its 30 pixel row.
            Put(*sheet, kTitleWidth + static_cast<int32_t>(column) * kBoxWidth,
                kDialogsHeader + static_cast<int32_t>(row) * kBoxHeight + 3, box->Grab());
            // Takes the box off the form, and its focus with it, before the next one is put in the
            // same place.
            delete box;
        }
    FinalizeWidgetLibrary();
    return sheet;
}

// The box drawn as a window with its caption bar, as the window manager would frame it.
QImage FramedBox(vcl::TForm* Form) {
    constexpr int32_t bar = 22;
    // Leaves a line of one pixel at the left, right and bottom, and the bar's 22 on top with its
    // own line. A form of 300 x 120 gives a picture of 302 x 143, with the form at 1, 22.
    QImage frame(Form->Width() + 2, Form->Height() + bar + 1, QImage::Format_RGB32);
    frame.fill(QColor(90, 90, 90));
    QPainter painter(&frame);
    painter.fillRect(1, 1, Form->Width(), bar - 1, QColor(40, 70, 140));
    painter.setPen(Qt::white);
    painter.drawText(QRect(8, 1, Form->Width() - 8, bar - 1), Qt::AlignVCenter | Qt::AlignLeft,
                     QString::fromStdString(Form->Caption()));
    painter.drawImage(1, bar, Form->Grab());
    return frame;
}

// Runs the real dialog code once for each kind without anyone at the screen: OnCustomize takes the
// picture while the box's form exists, and the hook supplies the answer. The pictures are
// collected first, because the sheet's size follows from theirs.
std::unique_ptr<vcl::TBitmap> MessageBoxes() {
    InitializeWidgetLibrary();
    struct Kind {
        const char* title;
        vcl::TMsgDlgType type;
        vcl::TMsgDlgButtons buttons;
        const char* text;
    };
    using vcl::TMsgDlgBtn;
    // The titles are matched to the pictures by position further down, so OnCustomize has to add
    // exactly one picture for each entry, in this order.
    const Kind kinds[] = {
        {"mtWarning",
         vcl::TMsgDlgType::mtWarning,
         {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbCancel},
         "The engine is still thinking."},
        {"mtError",
         vcl::TMsgDlgType::mtError,
         {TMsgDlgBtn::mbAbort, TMsgDlgBtn::mbRetry, TMsgDlgBtn::mbIgnore},
         "The game file cannot be read."},
        {"mtInformation",
         vcl::TMsgDlgType::mtInformation,
         {TMsgDlgBtn::mbOK, TMsgDlgBtn::mbHelp},
         "Checkmate. White wins."},
        {"mtConfirmation",
         vcl::TMsgDlgType::mtConfirmation,
         {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
         "Start a new game?"},
        {"mtCustom", vcl::TMsgDlgType::mtCustom, {TMsgDlgBtn::mbOK}, "A custom box without an icon."},
        // A refusal longer than a line wraps within the screen.
        {"long reason",
         vcl::TMsgDlgType::mtInformation,
         {TMsgDlgBtn::mbOK},
         "The saved game could not be read: its moves are no game the notation can read: Invalid FEN "
         "\"4k3/8/8/8/8/8/8/4K2K w - - 0 1\": White has 2 kings. The game on show stays as it was, and the "
         "log keeps the whole reason."},
    };
    TVeskMessageBoxDlg dlg(nullptr);
    dlg.ShowAgainBox = true;
    std::vector<QImage> shots;
    dlg.OnCustomize = [&](vcl::TObject* Sender) {
        // Shown for the picture: controls paint only while they show.
        auto* form = dynamic_cast<vcl::TForm*>(Sender);
        form->Show();
        // Lets the form's paint and layout messages run before it is grabbed.
        vcl::Application->ProcessMessages();
        shots.push_back(FramedBox(form));
    };
    // Answers each request with mrCancel, so that the loop goes on without input. It must be in
    // place before the first box is asked for.
    vcl::SetMessageBoxHook([](const vcl::TMessageRequest&) { return vcl::mrCancel; });
    for (const Kind& kind : kinds) {
        // Set for each kind, so the check box appears on the confirmation and is off again for the
        // entry after it.
        dlg.ShowAgainBox = kind.type == vcl::TMsgDlgType::mtConfirmation;
        dlg.ShowMessageDlgEx("Brastel", kind.text, {}, kind.buttons, static_cast<int>(kind.type));
    }
    // The hook is shared by the whole program. Left in place, it would go on answering message
    // boxes after this sheet is done.
    vcl::SetMessageBoxHook(nullptr);
    int32_t width = 0, height = 0;
    for (const QImage& shot : shots) {
        // Counts 12 pixels of space after each picture, and the sheet adds 12 more on the left.
        // Two pictures 300 wide would make 624 + 12 = 636 and start at 12 and 324.
        width += shot.width() + 12;
        height = std::max(height, shot.height());
    }
    auto sheet = std::make_unique<vcl::TBitmap>();
    sheet->SetPixelFormat(vcl::TPixelFormat::pf24bit);
    sheet->SetSize(width + 12, height + kDialogsHeader + 12);
    sheet->Canvas()->Brush()->SetColor(vcl::clWhite);
    sheet->Canvas()->FillRect({0, 0, sheet->Width(), sheet->Height()});
    int32_t x = 12;
    for (size_t i = 0; i < shots.size(); ++i) {
        sheet->Canvas()->TextOut(x, 3, kinds[i].title);
        Put(*sheet, x, kDialogsHeader, shots[i]);
        x += shots[i].width() + 12;
    }
    FinalizeWidgetLibrary();
    return sheet;
}

} // namespace

std::vector<Sheet> DialogSheets() {
    // The functions are handed out uncalled. Both start and finish the library on their own, so
    // either can be drawn without the other.
    return {{"check_boxes", CheckBoxes}, {"message_boxes", MessageBoxes}};
}

} // namespace widgets::gallery
