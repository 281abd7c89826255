/*
 * Draws two sample sheets of the component library's controls into bitmaps and hands them out as
 * named functions. The button sheet takes a list of looks, sets up a new button for each and has
 * it paint itself through an owner-draw message, so no button window is needed. The grid sheet
 * works the other way: it puts two real grids on a shown form and copies their grabbed pictures.
 * Both build a form of their own, which owns the helper objects and frees them when the function
 * ends.
 */
#include "component_sheets.h"

#include "components/image_button.h"
#include "components/string_grid.h"

#include "vcl/forms.h"

#include "os/paths.h"

#include <QPainter>

namespace widgets::gallery {

namespace {

using components::TOxImgBtn;
using components::TOxImgBtnKind;

// A cell holds a 90 x 29 button placed 10 pixels in and 6 down. The label starts 31 pixels below
// the button's top, at 37 of the 52, which leaves 15 pixels for its text.
constexpr int32_t kColumnWidth = 110;
constexpr int32_t kRowHeight = 52;

// One button of the sheet: how it is set up and the draw-item state it is shown in.
struct ButtonLook {
    // The label and the texts caught by the set-up functions are bare pointers, so they have to be
    // string literals or otherwise outlive the list.
    const char* label;
    std::function<void(TOxImgBtn&)> setUp;
    vcl::UINT state = 0;
};

// Draws the button as its window would for CN_DRAWITEM in State.
void DrawButton(TOxImgBtn& Button, vcl::UINT State, vcl::TCanvas& Target, int32_t X, int32_t Y) {
    vcl::TBitmap face;
    face.SetSize(Button.Width(), Button.Height());
    // The structure is on the stack and travels as a plain address in the message's last
    // parameter, so it is valid just for the length of the Perform call. The button paints into
    // its own bitmap, from 0, 0, and the result is copied to X, Y afterwards.
    vcl::TDrawItemStruct item;
    item.CtlType = vcl::ODT_BUTTON;
    item.ItemState = State;
    item.hDC = face.Canvas();
    item.RcItem = Button.ClientRect();
    Button.Perform(vcl::CN_DRAWITEM, 0, reinterpret_cast<vcl::LPARAM>(&item));
    Target.Draw(X, Y, &face);
}

// Gives 22 looks: ten kinds, six that differ by caption or item state, and six with their own
// set-up. Menu is caught by pointer in the drop arrow's set-up, so it must still exist when that
// function runs.
std::vector<ButtonLook> ButtonLooks(vcl::TPopupMenu* Menu) {
    std::vector<ButtonLook> looks;
    const std::pair<TOxImgBtnKind, const char*> kinds[] = {
        {TOxImgBtnKind::bkOK, "bkOK"},         {TOxImgBtnKind::bkCancel, "bkCancel"},
        {TOxImgBtnKind::bkHelp, "bkHelp"},     {TOxImgBtnKind::bkYes, "bkYes"},
        {TOxImgBtnKind::bkNo, "bkNo"},         {TOxImgBtnKind::bkClose, "bkClose"},
        {TOxImgBtnKind::bkAbort, "bkAbort"},   {TOxImgBtnKind::bkRetry, "bkRetry"},
        {TOxImgBtnKind::bkIgnore, "bkIgnore"}, {TOxImgBtnKind::bkAll, "bkAll"}};
    for (const auto& [kind, name] : kinds)
        looks.push_back({name, [kind](TOxImgBtn& b) { b.SetKind(kind); }});
    auto caption = [](const char* text) { return [text](TOxImgBtn& b) { b.SetCaption(text); }; };
    looks.push_back({"Update list", caption("Update list")});
    looks.push_back({"Connect", caption("Connect")});
    looks.push_back({"pressed", caption("Connect"), vcl::ODS_SELECTED});
    looks.push_back({"focused", caption("Connect"), vcl::ODS_FOCUS});
    looks.push_back({"disabled", caption("Connect"), vcl::ODS_DISABLED});
    looks.push_back({"word wrap", caption("Update|list")});
    looks.push_back({"flat", [](TOxImgBtn& b) {
                         b.SetCaption("Flat");
                         b.SetFlat(true);
                     }});
    looks.push_back({"flat, hot", [](TOxImgBtn& b) {
                         b.SetCaption("Flat");
                         b.SetFlat(true);
                         // Being hot is not passed as an item state here. The button learns it
                         // from this message, so it belongs to the set-up, while pressed, focused
                         // and disabled arrive with the draw call.
                         b.Perform(vcl::CM_MOUSEENTER);
                     }});
    looks.push_back({"flat, pressed",
                     [](TOxImgBtn& b) {
                         b.SetCaption("Flat");
                         b.SetFlat(true);
                         b.Perform(vcl::CM_MOUSEENTER);
                     },
                     vcl::ODS_SELECTED});
    looks.push_back({"drop arrow", [Menu](TOxImgBtn& b) {
                         b.SetCaption("Games");
                         b.SetAlignment(vcl::TAlignment::taLeftJustify);
                         b.SetDropDownMenu(Menu);
                         b.SetDropArrow(true);
                     }});
    looks.push_back({"image right", [](TOxImgBtn& b) {
                         b.SetKind(TOxImgBtnKind::bkYes);
                         b.SetLayout(components::TOxImgBtnLayout::blImageRight);
                     }});
    looks.push_back({"margin 4, left", [](TOxImgBtn& b) {
                         b.SetKind(TOxImgBtnKind::bkRetry);
                         b.SetAlignment(vcl::TAlignment::taLeftJustify);
                         b.SetMargin(4);
                     }});
    return looks;
}

std::unique_ptr<vcl::TBitmap> ImageButtons() {
    vcl::TForm form(nullptr);
    // The form owns the menu and is declared before the looks, so the menu is there for as long as
    // they point to it.
    auto* menu = new vcl::TPopupMenu(&form);
    const std::vector<ButtonLook> looks = ButtonLooks(menu);
    constexpr int32_t columns = 5;
    // Rounds up so that a part-filled last row gets its space: 22 looks in 5 columns give (22 + 4)
    // / 5 = 5 rows, and a sheet of 550 x 260.
    const auto rows = static_cast<int32_t>((looks.size() + columns - 1) / columns);
    auto sheet = std::make_unique<vcl::TBitmap>();
    sheet->SetSize(columns * kColumnWidth, rows * kRowHeight);
    vcl::TCanvas& c = *sheet->Canvas();
    c.Brush()->SetColor(vcl::clBtnFace);
    c.FillRect({0, 0, sheet->Width(), sheet->Height()});
    c.Font()->SetName("Tahoma");
    c.Font()->SetHeight(-11);
    for (size_t i = 0; i < looks.size(); ++i) {
        // Fills row by row: look 7 falls in column 2 of row 1, so x is 2 * 110 + 10 = 230 and y is
        // 52 + 6 = 58.
        const int32_t x = static_cast<int32_t>(i % columns) * kColumnWidth + 10;
        const int32_t y = static_cast<int32_t>(i / columns) * kRowHeight + 6;
        // A new button for each look keeps a kind, caption or hot state from carrying over to the
        // next. It is destroyed at the end of the turn, before the form that owns it.
        TOxImgBtn button(&form);
        button.SetBounds(0, 0, 90, 29);
        button.Font()->SetName("Tahoma");
        button.Font()->SetHeight(-11);
        looks[i].setUp(button);
        DrawButton(button, looks[i].state, c, x, y);
        // A clear brush lets the label stand on the sheet's colour without a filled box behind it.
        // The solid style is put back for whatever is drawn next.
        c.Brush()->SetStyle(vcl::TBrushStyle::bsClear);
        c.TextOut(x, y + 31, looks[i].label);
        c.Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    }
    return sheet;
}

// The open-games window's list: caption row in the fixed font, rows selected whole.
std::unique_ptr<vcl::TBitmap> Grid() {
    vcl::TForm form(nullptr);
    form.SetBounds(0, 0, 420, 260);
    // Shown before the grids are made, because they are pictured as live controls by Grab at the
    // end.
    form.Show();
    auto* grid = new components::TOxStringGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(8, 8, 400, 120);
    grid->SetColCount(5);
    // One row more than the table below fills, so the last row is drawn empty. Row 0 takes the
    // captions.
    grid->SetRowCount(6);
    grid->SetFixedCols(0);
    grid->SetDefaultColWidth(68);
    grid->SetColWidths(1, 84);
    grid->SetDefaultRowHeight(14);
    grid->Options.Include(vcl::TGridOption::goRowSelect);
    grid->Options.Include(vcl::TGridOption::goRangeSelect);
    grid->Font()->SetName("Tahoma");
    grid->Font()->SetHeight(-11);
    grid->FixedFont()->SetName("Tahoma");
    grid->FixedFont()->SetHeight(-11);
    grid->FixedFont()->SetStyle({vcl::TFontStyle::fsBold});
    const char* rows[][5] = {{"Player", "Address", "Ping", "Colour", "Since"},
                             {"Anna", "10.0.0.7", "12 ms", "White", "20:14"},
                             {"Bernd", "10.0.0.23", "48 ms", "Black", "20:31"},
                             {"Clara", "192.168.1.5", "?", "White", "20:40"},
                             {"Dieter", "10.0.0.99", "7 ms", "any", "20:52"}};
    // The table is indexed row first, while SetCells takes the column first.
    for (int r = 0; r < 5; ++r)
        for (int col = 0; col < 5; ++col)
            grid->SetCells(col, r, rows[r][col]);
    grid->SetRow(2);

    auto* editing = new components::TOxStringGrid(&form);
    editing->SetParent(&form);
    editing->SetBounds(8, 136, 400, 100);
    editing->SetColCount(3);
    editing->SetRowCount(4);
    editing->SetDefaultColWidth(110);
    editing->SetDefaultRowHeight(20);
    editing->SetAlignment(vcl::TAlignment::taCenter);
    editing->Options.Include(vcl::TGridOption::goEditing);
    editing->SetCells(0, 1, "centred");
    editing->SetCells(1, 0, "Colour");
    editing->SetCells(1, 1, "White");
    // Set before the edit message below, so that the pick list is on offer when cell 1, 1 goes
    // into editing.
    editing->OnGetEditStyle = [](vcl::TObject*, int, int, vcl::TStrings* list, vcl::TEditStyle& style) {
        list->Add("White");
        list->Add("Black");
        style = vcl::TEditStyle::esPickList;
    };
    editing->Perform(components::WM_OXEDITCELL, 1, 1);

    auto sheet = std::make_unique<vcl::TBitmap>();
    sheet->SetSize(420, 244);
    vcl::TCanvas& c = *sheet->Canvas();
    c.Brush()->SetColor(vcl::clBtnFace);
    c.FillRect({0, 0, 420, 244});
    QPainter painter(&sheet->Image());
    // Each grid is copied to the place it has on the form: the first covers 8 to 128 from the top,
    // the second 136 to 236, and the sheet's height of 244 leaves 8 below.
    painter.drawImage(8, 8, grid->Grab());
    painter.drawImage(8, 136, editing->Grab());
    return sheet;
}

} // namespace

std::vector<Sheet> ComponentSheets() {
#ifdef BRASTEL_PROGRAM_FOLDER
    // The built-in glyphs come from the program folder the asset generator fills.
    os::SetProgramFolder(BRASTEL_PROGRAM_FOLDER);
#endif
    // The functions are listed without being called, so nothing is drawn yet, and the program
    // folder is set before a caller can run one of them.
    return {{"image_buttons", ImageButtons}, {"string_grid", Grid}};
}

} // namespace widgets::gallery
