// The library's buttons as real controls on a form: the speed button's fourteen styles in
// its draw states and with the combo part, the 3D-effect button's cells, and the push
// button's faces, glyph, rotated caption and default look.
#include "gallery_sheets.h"

#include "widgets/buttons/vesk_3d_effect_button.h"
#include "widgets/buttons/vesk_custom_button.h"
#include "widgets/buttons/vesk_speed_button.h"
#include "widgets/foundation/widget_library.h"

#include "vcl/forms.h"
#include "vcl/messages.h"

#include <QPainter>

#include <string>

namespace widgets::gallery {

namespace {

// Room that Shoot adds to the left of the form's picture for row titles and above it for column
// titles.
constexpr int32_t kButtonLabelWidth = 110;
constexpr int32_t kButtonsHeader = 20;

// Indexed by the style's enum value, so the order has to follow the enum from ubsWin31 to
// ubsWin40Ext.
const char* const kStyles[] = {"Win31",         "Win40",     "Corvane",      "CorvaneFlat",     "Flat",
                               "FlatUnColored", "Navigator", "Explorer",     "ExplorerColored", "Integrated",
                               "Combo",         "Office",    "OfficeTransp", "Win40Ext"};

// The form's picture on a sheet of its size, with column titles on top and row titles on
// the left.
std::unique_ptr<vcl::TBitmap> Shoot(vcl::TForm& Form, const std::vector<std::string>& Columns,
                                    int32_t ColumnWidth, const std::vector<std::string>& Rows,
                                    int32_t RowHeight) {
    auto sheet = std::make_unique<vcl::TBitmap>();
    sheet->SetPixelFormat(vcl::TPixelFormat::pf24bit);
    // The form's client area decides the size. The speed buttons' form is 528 x 504, which gives a
    // sheet of 638 x 524. ColumnWidth and RowHeight just place the titles, so they must be the
    // steps the caller used for its buttons.
    sheet->SetSize(kButtonLabelWidth + Form.ClientWidth(), kButtonsHeader + Form.ClientHeight());
    vcl::TCanvas* c = sheet->Canvas();
    c->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    c->Brush()->SetColor(vcl::clBtnFace);
    c->FillRect({0, 0, sheet->Width(), sheet->Height()});
    {
        // The block ends this painter before the canvas writes the titles, since Qt allows one
        // active painter on an image at a time.
        QPainter painter(&sheet->Image());
        painter.drawImage(kButtonLabelWidth, kButtonsHeader, Form.Grab());
    }
    c->Brush()->SetStyle(vcl::TBrushStyle::bsClear);
    c->Font()->SetColor(vcl::clBlack);
    for (size_t i = 0; i < Columns.size(); ++i)
        c->TextOut(kButtonLabelWidth + static_cast<int32_t>(i) * ColumnWidth + 4, 3, Columns[i]);
    // Puts the text about halfway down its row: with rows of 36 the first title is at 20 + 18 - 7
    // = 31.
    for (size_t i = 0; i < Rows.size(); ++i)
        c->TextOut(6, kButtonsHeader + static_cast<int32_t>(i) * RowHeight + RowHeight / 2 - 7, Rows[i]);
    return sheet;
}

std::unique_ptr<vcl::TForm> SheetForm(int32_t Width, int32_t Height) {
    auto form = std::make_unique<vcl::TForm>(nullptr);
    form->SetBounds(0, 0, Width, Height);
    // Setting the client size after the bounds makes the inner area exactly Width x Height,
    // whatever a border would take, and Shoot measures that inner area.
    form->SetClientWidth(Width);
    form->SetClientHeight(Height);
    // Called for its effect, not its value: in the VCL asking for the handle creates the window,
    // so the controls added later have a parent window. The form is not shown.
    form->Handle();
    return form;
}

// The library is started before the form exists, and the form is freed before the library is
// finished, so the buttons come and go while the library's global objects are there. The other two
// sheets of this file keep the same order.
std::unique_ptr<vcl::TBitmap> SpeedButtons() {
    constexpr int32_t kColumn = 86, kRow = 36;
    const std::vector<std::string> columns = {"up", "hot", "pressed", "latched", "disabled", "combo"};
    InitializeWidgetLibrary();
    auto form = SheetForm(6 * kColumn + 12, 14 * kRow);
    auto glyph = Picture();
    auto* menu = new vcl::TPopupMenu(form.get());
    std::vector<std::string> rows;
    for (int style = ubsWin31; style <= ubsWin40Ext; ++style) {
        rows.emplace_back(kStyles[style]);
        for (int column = 0; column < 6; ++column) {
            // The form owns the buttons and frees them in form.reset(). The glyph is a local of
            // this function and lives past that point.
            auto* button = new TVeskSpeedButton(form.get());
            button->SetParent(form.get());
            button->SetBounds(column * kColumn + 6, style * kRow + 4, 70, kRow - 8);
            button->SetButtonStyle(static_cast<TVeskUserButtonStyle>(style));
            button->SetGlyph(glyph.get());
            button->SetCaption("Go");
            // Column 0 has no case and shows the untouched button. The cases follow the order of
            // the titles in columns, so the two must be changed together.
            switch (column) {
            case 1:
                button->Perform(vcl::CM_MOUSEENTER);
                break;
            case 2:
                // The point 5, 5 is inside the 70 x 28 button, and no button-up message follows,
                // so the button is still held down when the form is grabbed.
                button->Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, vcl::MakeLParam(5, 5));
                break;
            case 3:
                // A group number of its own for each style, 100 to 113, keeps the latched buttons
                // of different rows from releasing one another. The group is set before the button
                // is pressed, as a VCL speed button latches just within a group.
                button->SetGroupIndex(100 + style);
                button->SetPressed(true);
                break;
            case 4:
                button->SetEnabled(false);
                break;
            case 5:
                button->SetDropDownMenu(menu);
                button->SetDropDownCombo(true);
                break;
            }
        }
    }
    auto sheet = Shoot(*form, columns, kColumn, rows, kRow);
    form.reset();
    FinalizeWidgetLibrary();
    return sheet;
}

// A 6-cell strip of 48 x 40: a blue lozenge up, darker and lower down, grey when disabled,
// each with its black-on-white mask.
void EffectCells(vcl::TBitmap& Cells) {
    // Cells 0 to 2 hold the pictures on fuchsia, cells 3 to 5 their masks on white, in the same
    // order of up, down and disabled.
    constexpr int32_t w = 48, h = 40;
    Cells.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    Cells.SetSize(6 * w, h);
    vcl::TCanvas* c = Cells.Canvas();
    c->Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    c->Brush()->SetColor(vcl::clFuchsia);
    c->FillRect({0, 0, 3 * w, h});
    c->Brush()->SetColor(vcl::clWhite);
    c->FillRect({3 * w, 0, 6 * w, h});
    const vcl::TColor faces[3] = {vcl::RGB(90, 150, 230), vcl::RGB(40, 90, 170), vcl::RGB(170, 170, 170)};
    const vcl::TColor rims[3] = {vcl::RGB(20, 50, 120), vcl::RGB(10, 30, 80), vcl::RGB(110, 110, 110)};
    for (int i = 0; i < 3; ++i) {
        const int32_t dy = i == 1 ? 1 : 0;
        for (int part = 0; part < 2; ++part) {
            // The mask of a picture is three cells to its right. For the down state, i = 1, the
            // picture starts at 48 and its mask at 4 * 48 = 192.
            const int32_t left = (part * 3 + i) * w;
            c->Pen()->SetColor(part == 0 ? rims[i] : vcl::clBlack);
            c->Brush()->SetColor(part == 0 ? faces[i] : vcl::clBlack);
            // Picture and mask use the same shape and the same shift dy. If they differed, the
            // mask would cut off an edge of the lozenge or let the fuchsia around it show.
            c->RoundRect(left + 2, 3 + dy, left + w - 2, h - 3 + dy, 18, 18);
        }
    }
}

std::unique_ptr<vcl::TBitmap> EffectButtons() {
    constexpr int32_t kColumn = 70, kRow = 56;
    const std::vector<std::string> columns = {"up", "pressed", "latched", "disabled", "no cells"};
    InitializeWidgetLibrary();
    auto form = SheetForm(5 * kColumn, 2 * kRow);
    // A colour unlike the buttons' own clBtnFace, so that the transparent row can be told from the
    // opaque one.
    form->SetColor(vcl::RGB(70, 100, 80));
    // Declared outside the loop and alive until after form.reset(), so the strip outlasts the
    // buttons it is assigned to.
    vcl::TBitmap cells;
    EffectCells(cells);
    const std::vector<std::string> rows = {"opaque", "transparent"};
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 5; ++column) {
            auto* button = new TVesk3DEffectButton(form.get());
            button->SetParent(form.get());
            button->SetBounds(column * kColumn + 10, row * kRow + 8, 48, 40);
            button->SetColor(vcl::clBtnFace);
            button->SetTransparent(row == 1);
            button->AllowTransparency = false;
            button->SetCaption("New");
            button->Font()->SetColor(vcl::clWhite);
            button->Font()->SetStyle({vcl::TFontStyle::fsBold});
            // The last column gets no strip and shows how the button looks without cells. Its
            // caption turns black further down, as white is meant for the dark lozenge.
            if (column != 4)
                button->Clip()->Assign(&cells, 6);
            switch (column) {
            case 1:
                button->Perform(vcl::WM_LBUTTONDOWN, vcl::MK_LBUTTON, vcl::MakeLParam(20, 20));
                break;
            case 2:
                // Gives group 3 in the first row and 13 in the second, so latching one does not
                // release the other.
                button->SetGroupIndex(1 + row * 10 + column);
                button->SetPressed(true);
                break;
            case 3:
                button->SetEnabled(false);
                break;
            case 4:
                button->Font()->SetColor(vcl::clBlack);
                break;
            }
        }
    auto sheet = Shoot(*form, columns, kColumn, rows, kRow);
    form.reset();
    FinalizeWidgetLibrary();
    return sheet;
}

std::unique_ptr<vcl::TBitmap> CustomButtons() {
    constexpr int32_t kColumn = 96, kRow = 34;
    const std::vector<std::string> columns = {"normal", "hot", "pressed", "disabled", "default", "glyph"};
    InitializeWidgetLibrary();
    // Fourteen style rows end at 14 * 34 = 476. The fifteenth row and the extra 30 bring the form
    // to 540, room for the turned button, which reaches from 478 to 534.
    auto form = SheetForm(6 * kColumn, 15 * kRow + 30);
    auto glyph = Picture();
    std::vector<std::string> rows;
    for (int style = ubsWin31; style <= ubsWin40Ext; ++style) {
        rows.emplace_back(kStyles[style]);
        for (int column = 0; column < 6; ++column) {
            auto* button = new TVeskButton(form.get());
            button->SetParent(form.get());
            button->SetBounds(column * kColumn + 6, style * kRow + 4, 80, kRow - 8);
            button->SetButtonStyle(static_cast<TVeskUserButtonStyle>(style));
            button->SetCaption(column == 5 ? "Open" : "OK");
            button->Default = column == 4;
            switch (column) {
            case 1:
                button->Perform(vcl::CM_MOUSEENTER);
                break;
            case 2:
                // Gives the button its pushed look without a mouse press, so no click is started
                // that would have to be finished.
                button->Perform(vcl::BM_SETSTATE, 1);
                break;
            case 3:
                button->SetEnabled(false);
                break;
            case 5:
                button->SetGlyph(glyph.get());
                break;
            }
        }
    }
    // A caption turned by 90 degrees and one with the drop-down arrow.
    rows.emplace_back("effects");
    auto* turned = new TVeskButton(form.get());
    turned->SetParent(form.get());
    turned->SetBounds(6, 14 * kRow + 2, 80, 56);
    // Arial is a scalable font; on Windows a raster font cannot be drawn at an angle.
    turned->Font()->SetName("Arial");
    turned->FontFX()->SetAngle(90);
    turned->SetCaption("Turn");
    auto* arrow = new TVeskButton(form.get());
    arrow->SetParent(form.get());
    arrow->SetBounds(kColumn + 6, 14 * kRow + 4, 80, kRow - 8);
    arrow->ButtonLayout()->SetArrow(true);
    arrow->SetCaption("Menu");
    // In the VCL a push button works out its default look when focus changes. The message names no
    // control and is sent after the last button is made and before the picture is taken.
    form->Perform(vcl::CM_FOCUSCHANGED, 0, 0);
    auto sheet = Shoot(*form, columns, kColumn, rows, kRow);
    form.reset();
    FinalizeWidgetLibrary();
    return sheet;
}

} // namespace

std::vector<Sheet> ButtonSheets() {
    // Each entry is a function not yet called. Since each starts and finishes the library itself,
    // they can be run in any order and on their own.
    return {{"speed_buttons", SpeedButtons},
            {"effect_buttons", EffectButtons},
            {"custom_buttons", CustomButtons}};
}

} // namespace widgets::gallery
