// The gallery's contact sheets: each draws one family of the library's looks on a bitmap.
#pragma once

#include "vcl/bitmap.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace widgets::gallery {

struct Sheet {
    std::string name; // the PNG's file name without extension
    std::function<std::unique_ptr<vcl::TBitmap>()> draw;
};

std::vector<Sheet> AllSheets();
// The list components' sheets (image strips, glyph states, bitmap lists).
std::vector<Sheet> ListSheets();
// The fill objects and the bitmap effects (gallery_fills.cpp).
std::vector<Sheet> FillSheets();
// The labels and the meters (gallery_labels.cpp).
std::vector<Sheet> LabelSheets();
// The scene chooser's open image combo box (gallery_combo.cpp).
std::vector<Sheet> ComboSheets();
// The edits: selection, password, custom buttons, open completion (gallery_edits.cpp).
std::vector<Sheet> EditSheets();
// The speed, 3D-effect and push buttons (gallery_buttons.cpp).
std::vector<Sheet> ButtonSheets();
// The panels and panel fills (gallery_panels.cpp).
std::vector<Sheet> PanelSheets();
// The check boxes and the message boxes (gallery_dialogs.cpp).
std::vector<Sheet> DialogSheets();

// Sheet helpers: cells of 90 pixels with a caption line of 16 below each.
constexpr int32_t kCell = 90;
constexpr int32_t kLabel = 16;
// A sheet of Columns x Rows cells in the button face colour.
std::unique_ptr<vcl::TBitmap> Blank(int32_t Columns, int32_t Rows);
// The drawing area of cell (Column, Row) with its caption written below it.
vcl::TRect Cell(vcl::TBitmap& B, int32_t Column, int32_t Row, const std::string& Caption);
// A 24 x 16 picture: a yellow disc with a black outline on magenta (the transparent colour).
std::unique_ptr<vcl::TBitmap> Picture();

// The button faces and the glyph-text layouts (gallery_button_faces.cpp).
std::unique_ptr<vcl::TBitmap> ButtonFaces();
std::unique_ptr<vcl::TBitmap> GlyphTextLayouts();

} // namespace widgets::gallery
