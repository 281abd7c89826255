// Contact sheet of the image combo box as the main window's scene chooser sets it up:
// pictures only, 125 pixels high, four at a time, with the list open.
#include "gallery_sheets.h"

#include "widgets/edits/vesk_custom_image_combo_box.h"
#include "widgets/lists/vesk_bitmap_list.h"

#include "vcl/application.h"
#include "vcl/forms.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPainter>

namespace widgets::gallery {

namespace {

// A combo box whose open list can be grabbed.
class OpenCombo : public TVeskImageComboBox {
public:
    using TVeskImageComboBox::TVeskImageComboBox;
    QImage GrabList() { return Combo()->view()->window()->grab().toImage(); }
};

// A 160 x 120 scene: a sky in Sky over ground in Ground with a sun.
void AddScene(TVeskBitmapList& List, vcl::TColor Sky, vcl::TColor Ground) {
    vcl::TBitmap scene(160, 120);
    scene.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    vcl::TCanvas* c = scene.Canvas();
    c->Brush()->SetColor(Sky);
    c->FillRect({0, 0, 160, 80});
    c->Brush()->SetColor(Ground);
    c->FillRect({0, 80, 160, 120});
    c->Brush()->SetColor(vcl::clYellow);
    c->Pen()->SetColor(vcl::clOlive);
    c->Ellipse(110, 15, 140, 45);
    List.GetItem(List.Add(nullptr))->SetBitmap(&scene);
}

std::unique_ptr<vcl::TBitmap> SceneChooser() {
    vcl::TForm form(nullptr);
    form.SetBounds(0, 0, 220, 80);
    auto* scenes = new TVeskBitmapList(&form);
    AddScene(*scenes, vcl::RGB(90, 150, 230), vcl::RGB(40, 140, 60));
    AddScene(*scenes, vcl::RGB(20, 20, 70), vcl::RGB(90, 90, 110));
    AddScene(*scenes, vcl::RGB(250, 170, 90), vcl::RGB(200, 170, 110));
    AddScene(*scenes, vcl::RGB(180, 220, 250), vcl::clWhite);
    AddScene(*scenes, vcl::RGB(120, 60, 140), vcl::RGB(60, 40, 30));
    auto* combo = new OpenCombo(&form);
    combo->SetParent(&form);
    combo->SetBounds(10, 10, 200, 24);
    combo->SetOptions(lboImageListOrder | lboCalcHeight);
    combo->SetItemHeight(125);
    combo->DropDownCount = 4;
    combo->Layout()->SetAlignment(agTopLeft);
    combo->Layout()->SetSpacing(0);
    combo->SetColor(vcl::clBlack);
    combo->SetImageList(scenes);
    combo->SetImagesOnly(true);
    combo->SetItemIndex(1);
    form.Show();
    vcl::Application->ProcessMessages();
    combo->SetDroppedDown(true);
    vcl::Application->ProcessMessages();
    const QImage field = combo->Grab();
    const QImage open = combo->GrabList();
    combo->SetDroppedDown(false);
    auto sheet = std::make_unique<vcl::TBitmap>();
    sheet->SetSize(20 + field.width() + 20 + open.width(), 20 + std::max(field.height(), open.height()));
    vcl::TCanvas& c = *sheet->Canvas();
    c.Brush()->SetColor(vcl::clBtnFace);
    c.FillRect({0, 0, sheet->Width(), sheet->Height()});
    QPainter painter(&sheet->Image());
    painter.drawImage(10, 10, field);
    painter.drawImage(30 + field.width(), 10, open);
    return sheet;
}

} // namespace

std::vector<Sheet> ComboSheets() {
    return {{"image_combo_box", SceneChooser}};
}

} // namespace widgets::gallery
