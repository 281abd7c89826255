// Contact sheets of the panels: bevel modes, the size grip, the flat look, the back panel's
// tiled picture, panel fills with captions, transparent panels nested on a picture, and
// group boxes with their caption at every position, and form fills of each style.
#include "gallery_sheets.h"

#include "widgets/controls/vesk_back_panel.h"
#include "widgets/controls/vesk_form_fill.h"
#include "widgets/controls/vesk_group_box.h"
#include "widgets/controls/vesk_simple_panel.h"
#include "widgets/lists/vesk_bitmap_list.h"

#include "vcl/forms.h"

#include <QPainter>

#include <functional>
#include <string>
#include <vector>

namespace widgets::gallery {

namespace {

// Size of the control shown in each cell. Form fills shrink their whole form to it, since there
// the form itself is the picture.
constexpr int32_t kPanelWidth = 150;
constexpr int32_t kPanelHeight = 80;
// The 16 spare pixels are split in DrawLooks: 8 to the left of the panel and 8 to its right.
constexpr int32_t kPanelColumnWidth = kPanelWidth + 16;
// The 26 spare pixels are 6 above the panel, 3 between panel and label, and 17 for the label text.
constexpr int32_t kPanelRowHeight = kPanelHeight + 26;

// A 40 x 40 tile: a chequer of two woods with a dark seam.
void WoodTile(vcl::TBitmap& B) {
    B.SetSize(40, 40);
    B.SetPixelFormat(vcl::TPixelFormat::pf24bit);
    vcl::TCanvas* c = B.Canvas();
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            // Light where x and y lie in the same half of the tile: (5, 5) and (25, 25) are light,
            // (25, 5) is dark.
            const bool light = (x < 20) == (y < 20);
            // The grain is a multiple of 3 from 0 to 30, so subtracting it leaves the colour
            // channels above zero. At (1, 0) it is 7 * 3 = 21, which turns the light wood into
            // 201, 163, 114.
            const int grain = ((x * 7 + y * 3) % 11) * 3;
            c->SetPixel(x, y,
                        light ? vcl::RGB(222 - grain, 184 - grain, 135 - grain)
                              : vcl::RGB(139 - grain, 90 - grain, 43));
        }
    // The seam is drawn last, over the outermost pixels of the chequer. Where two tiles meet,
    // their seams lie side by side and make a line two pixels wide.
    c->Brush()->SetColor(vcl::RGB(70, 40, 20));
    c->FrameRect({0, 0, 40, 40});
}

// One picture on a sheet. The builder puts its controls on the form it is given and returns the
// one to be grabbed, which may be a child of the form or the form itself. It runs later than the
// code that made the Look, so what it captures by reference must still be alive when DrawLooks
// runs.
struct Look {
    std::string label;
    std::function<vcl::TWinControl*(vcl::TForm&)> make;
};

// Each look on its own form, grabbed and placed on the sheet with its label below.
std::unique_ptr<vcl::TBitmap> DrawLooks(const std::vector<Look>& Looks, int32_t Columns) {
    // Rounds up so that a part-filled last row gets its space: 14 looks in 3 columns give (14 + 2)
    // / 3 = 5 rows, the last holding two. Columns must be greater than zero.
    const auto rows = static_cast<int32_t>((Looks.size() + Columns - 1) / Columns);
    auto sheet = std::make_unique<vcl::TBitmap>();
    sheet->SetSize(Columns * kPanelColumnWidth, rows * kPanelRowHeight);
    vcl::TCanvas& c = *sheet->Canvas();
    c.Brush()->SetColor(vcl::clBtnFace);
    c.FillRect({0, 0, sheet->Width(), sheet->Height()});
    c.Font()->SetName("Tahoma");
    c.Font()->SetHeight(-11);
    for (size_t i = 0; i < Looks.size(); ++i) {
        // Looks fill the sheet row by row. In three columns, look 4 goes to column 1 of row 1, so
        // x is 166 + 8 = 174 and y is 106 + 6 = 112.
        const int32_t x = static_cast<int32_t>(i % Columns) * kPanelColumnWidth + 8;
        const int32_t y = static_cast<int32_t>(i / Columns) * kPanelRowHeight + 6;
        // A fresh form for each look keeps colours, fonts and children of one look out of the
        // next. It goes away at the end of the pass, so the image has to be grabbed before then.
        vcl::TForm form(nullptr);
        // At 190 x 120 the form is larger than the panel, so the panel is not cut off at the
        // form's edge.
        form.SetBounds(0, 0, kPanelWidth + 40, kPanelHeight + 40);
        form.SetColor(vcl::clBtnFace);
        vcl::TWinControl* panel = Looks[i].make(form);
        // The form is shown only after the builder has finished, so the grab sees the complete set
        // of controls and their final properties.
        form.Show();
        const QImage image = panel->Grab();
        {
            // The painter has a scope of its own so that it has ended before the sheet's canvas
            // writes the label on the same image. Qt allows one active painter for each paint
            // device.
            QPainter painter(&sheet->Image());
            painter.drawImage(x, y, image);
        }
        // With a clear brush the text gets no filled box behind it. The solid style is put back
        // straight afterwards, so the canvas enters the next pass as it entered this one.
        c.Brush()->SetStyle(vcl::TBrushStyle::bsClear);
        c.TextOut(x, y + kPanelHeight + 3, Looks[i].label);
        c.Brush()->SetStyle(vcl::TBrushStyle::bsSolid);
    }
    return sheet;
}

// Makes a control whose owner is the form and whose parent is Parent. The two differ for nested
// controls: lifetime follows the form, while Bounds is measured from the parent's corner. The font
// is set on each control, so the samples do not depend on a default font; the negative height is
// the VCL's way to give a character height in pixels.
template <typename Panel> Panel* Place(vcl::TForm& Form, vcl::TWinControl* Parent, vcl::TRect Bounds) {
    auto* panel = new Panel(&Form);
    panel->SetParent(Parent);
    panel->SetBoundsRect(Bounds);
    panel->Font()->SetName("Tahoma");
    panel->Font()->SetHeight(-11);
    return panel;
}

// A plain panel that covers the picture area of a cell exactly. The looks change its bevel and
// other properties from there.
TVeskSimplePanel* SimplePanel(vcl::TForm& Form) {
    return Place<TVeskSimplePanel>(Form, &Form, vcl::Bounds(0, 0, kPanelWidth, kPanelHeight));
}

// Looks that differ in the bevel alone go through the helper below. Those that also change the
// panel itself, or put a child on it, write out their builder in full.
std::vector<Look> BevelLooks() {
    std::vector<Look> looks;
    // The setup is captured by value because the helper has long returned when DrawLooks calls the
    // builder.
    auto bevel = [](const char* label, std::function<void(TVeskBevel&)> setup) {
        return Look{label, [setup](vcl::TForm& form) -> vcl::TWinControl* {
                        TVeskSimplePanel* panel = SimplePanel(form);
                        setup(*panel->Bevel());
                        return panel;
                    }};
    };
    looks.push_back(bevel("custom raised 2", [](TVeskBevel& b) {
        b.SetStyleOuter(bvRaised);
        b.SetWidthOuter(2);
    }));
    looks.push_back(bevel("custom raised, lowered", [](TVeskBevel& b) {
        b.SetStyleOuter(bvRaised);
        b.SetStyleInner(bvLowered);
        b.SetBorderWidth(3);
    }));
    looks.push_back(bevel("standard sunken", [](TVeskBevel& b) {
        b.SetMode(bmStandard);
        b.SetStandardStyle(lsLowered);
    }));
    looks.push_back(bevel("edge etched", [](TVeskBevel& b) {
        b.SetMode(bmEdge);
        b.SetEdgeStyle(etEtched);
    }));
    looks.push_back(bevel("windows, Ctl3D", [](TVeskBevel& b) { b.SetMode(bmWindows); }));
    // Uses the same bevel mode as the look before it, with Ctl3D switched off, so the two cells
    // side by side show what that property changes.
    looks.push_back({"windows, flat border", [](vcl::TForm& form) -> vcl::TWinControl* {
                         TVeskSimplePanel* panel = SimplePanel(form);
                         panel->SetCtl3D(false);
                         panel->Bevel()->SetMode(bmWindows);
                         return panel;
                     }});
    looks.push_back({"size grip, aligned child", [](vcl::TForm& form) -> vcl::TWinControl* {
                         TVeskSimplePanel* panel = SimplePanel(form);
                         panel->Bevel()->SetStyleOuter(bvRaised);
                         panel->SetSizeGrip(true);
                         // The 10 x 10 size is a placeholder. Client alignment, set below, gives
                         // the child its real bounds from the space the panel has left.
                         auto* child = Place<TVeskSimplePanel>(form, panel, vcl::Bounds(0, 0, 10, 10));
                         child->SetColor(vcl::clWindow);
                         child->Bevel()->SetStyleOuter(bvLowered);
                         child->SetAlign(vcl::TAlign::alClient);
                         // Lays the child out once more when bevel, grip and alignment are all in
                         // place, so the picture shows how they share the panel.
                         panel->Realign();
                         return panel;
                     }});
    looks.push_back({"flat", [](vcl::TForm& form) -> vcl::TWinControl* {
                         TVeskSimplePanel* panel = SimplePanel(form);
                         panel->SetColor(vcl::clWindow);
                         panel->Bevel()->SetStyleOuter(bvRaised);
                         panel->Bevel()->SetWidthOuter(2);
                         panel->SetFlat(true);
                         return panel;
                     }});
    // Repeats the settings of the look before it, so that the hover state is the one difference
    // between the two cells. Keep both in step when changing either.
    looks.push_back({"flat, hot", [](vcl::TForm& form) -> vcl::TWinControl* {
                         TVeskSimplePanel* panel = SimplePanel(form);
                         panel->SetColor(vcl::clWindow);
                         panel->Bevel()->SetStyleOuter(bvRaised);
                         panel->Bevel()->SetWidthOuter(2);
                         panel->SetFlat(true);
                         // The mouse-enter message is sent by hand, since no real pointer moves
                         // over the form while the sheet is drawn.
                         panel->Perform(vcl::CM_MOUSEENTER);
                         return panel;
                     }});
    return looks;
}

// Common start of the gradient looks: dark blue to light blue, with a bold white caption font.
// Callers add the text, its alignment and its effects to the panel returned, which the form owns.
TVeskPanelFill* GradientFill(vcl::TForm& Form, vcl::TWinControl* Parent, vcl::TRect Bounds) {
    auto* fill = Place<TVeskPanelFill>(Form, Parent, Bounds);
    fill->FillObject()->Gradient()->SetColor(vcl::RGB(20, 40, 120));
    fill->FillObject()->Gradient()->SetEndColor(vcl::RGB(150, 190, 255));
    fill->FillObject()->Gradient()->SetStyle(gstVertical);
    fill->FillObject()->SetStyle(sfGradient);
    fill->Font()->SetColor(vcl::clWhite);
    fill->Font()->SetStyle({vcl::TFontStyle::fsBold});
    return fill;
}

// Some of the builders keep a reference to List, so it must outlive the returned looks.
// DrawWithWoodList takes care of this by holding the list until the sheet is drawn.
std::vector<Look> BackgroundLooks(TVeskBitmapList& List) {
    std::vector<Look> looks;
    looks.push_back({"back panel, tiled", [&List](vcl::TForm& form) -> vcl::TWinControl* {
                         auto* panel =
                             Place<TVeskBackPanel>(form, &form, vcl::Bounds(0, 0, kPanelWidth, kPanelHeight));
                         panel->Bevel()->SetStyleOuter(bvLowered);
                         panel->SetImageList(&List);
                         return panel;
                     }});
    // The label is the text under the cell, and the caption is the text on the panel. The second
    // caption holds an ampersand followed by a space, so the sheet shows how the panel treats one
    // that has no letter after it.
    const struct {
        const char* label;
        TVeskAlignment alignment;
        const char* caption;
    } captions[] = {{"fill, caption centred", agCenter, "Options"},
                    {"fill, bottom right, \"&\"", agBottomRight, "Load & Save"}};
    // Each builder copies its table entry, because the table is gone by the time the builder runs.
    // The copied pointers stay valid since they point to string literals.
    for (const auto& c : captions)
        looks.push_back({c.label, [c](vcl::TForm& form) -> vcl::TWinControl* {
                             TVeskPanelFill* fill =
                                 GradientFill(form, &form, vcl::Bounds(0, 0, kPanelWidth, kPanelHeight));
                             fill->Bevel()->SetStyleOuter(bvRaised);
                             fill->SetAlignment(c.alignment);
                             fill->FontFX()->SetStyle(tdRaised);
                             fill->SetText(c.caption);
                             return fill;
                         }});
    looks.push_back({"fill, rotated caption", [](vcl::TForm& form) -> vcl::TWinControl* {
                         TVeskPanelFill* fill =
                             GradientFill(form, &form, vcl::Bounds(0, 0, kPanelWidth, kPanelHeight));
                         // The caption is turned by 90 degrees and set against the left edge, as
                         // on a side bar.
                         fill->FontFX()->SetAngle(90);
                         fill->SetAlignment(agCenterLeft);
                         fill->SetText("Side bar");
                         return fill;
                     }});
    // Three levels, each the parent of the next: a panel tiled with wood, a bevelled panel, and a
    // captioned panel. Positions add up, so the innermost panel starts at 12 + 12 = 24 and 10 + 10
    // = 20 in the outer one.
    looks.push_back({"nested transparent", [&List](vcl::TForm& form) -> vcl::TWinControl* {
                         auto* outer =
                             Place<TVeskPanelFill>(form, &form, vcl::Bounds(0, 0, kPanelWidth, kPanelHeight));
                         outer->FillObject()->SetStyle(sfBitmapList);
                         outer->FillObject()->SetTileMode(tmTile);
                         outer->SetImageList(&List);
                         // The size leaves an equal margin on opposite sides: (150 - 126) / 2 = 12
                         // and (80 - 60) / 2 = 10.
                         auto* bevel = Place<TVeskSimplePanel>(form, outer, vcl::Bounds(12, 10, 126, 60));
                         bevel->Bevel()->SetStyleOuter(bvRaised);
                         bevel->Bevel()->SetStyleInner(bvLowered);
                         bevel->Bevel()->SetBorderWidth(2);
                         bevel->SetTransparent(true);
                         auto* inner = Place<TVeskPanelFill>(form, bevel, vcl::Bounds(12, 10, 90, 36));
                         // Both inner levels have to be transparent for the wood to reach the
                         // caption. If the bevelled panel between them were opaque, this one would
                         // have its plain colour behind it.
                         inner->SetTransparent(true);
                         inner->Bevel()->SetMode(bmWindows);
                         inner->Font()->SetColor(vcl::clWhite);
                         inner->FontFX()->SetStyle(tdSunken);
                         inner->SetText("pass-through");
                         return outer;
                     }});
    looks.push_back({"gray, passed through", [&List](vcl::TForm& form) -> vcl::TWinControl* {
                         auto* outer =
                             Place<TVeskBackPanel>(form, &form, vcl::Bounds(0, 0, kPanelWidth, kPanelHeight));
                         outer->SetImageList(&List);
                         // Only the parent gets the picture list. The wood seen in this panel
                         // therefore has to come from behind it, and that is what the grayscale
                         // effect set below is shown on.
                         auto* gray = Place<TVeskPanelFill>(form, outer, vcl::Bounds(20, 12, 110, 56));
                         gray->BackFX()->SetByIndex(TVeskBitmapEffectObject::fxGrayScale, true);
                         gray->SetBackFXPass(true);
                         gray->SetTransparent(true);
                         gray->Bevel()->SetStyleOuter(bvLowered);
                         gray->SetText("BackFX");
                         return outer;
                     }});
    return looks;
}

// The first twelve looks show one caption position each, and the last two add a raised bevel and a
// picture. As in BackgroundLooks, List must stay alive until the looks are drawn.
std::vector<Look> GroupBoxLooks(TVeskBitmapList& List) {
    // Indexed by the value of the caption position, so the order here must be that of
    // TVeskGroupCaptionAlign from gcaTopLeft to gcaRightBottom. A position added there needs its
    // name at the same place here.
    static const char* const names[] = {"top left",     "top centre", "top right",    "left bottom",
                                        "left centre",  "left top",   "bottom left",  "bottom centre",
                                        "bottom right", "right top",  "right centre", "right bottom"};
    std::vector<Look> looks;
    for (int i = gcaTopLeft; i <= gcaRightBottom; ++i)
        looks.push_back({names[i], [i](vcl::TForm& form) -> vcl::TWinControl* {
                             auto* box = Place<TVeskGroupBox>(form, &form,
                                                              vcl::Bounds(0, 0, kPanelWidth, kPanelHeight));
                             // The caption has a font of its own, apart from the one Place has
                             // set, so face and height are given again.
                             box->CaptionFont()->SetName("Tahoma");
                             box->CaptionFont()->SetHeight(-11);
                             box->SetAlignment(static_cast<TVeskGroupCaptionAlign>(i));
                             box->SetCaption("&Options");
                             return box;
                         }});
    looks.push_back({"raised bevel, 3D caption", [](vcl::TForm& form) -> vcl::TWinControl* {
                         auto* box =
                             Place<TVeskGroupBox>(form, &form, vcl::Bounds(0, 0, kPanelWidth, kPanelHeight));
                         // The mode is set explicitly so that the outer and inner styles below are
                         // the ones that count.
                         box->Bevel()->SetMode(bmCustom);
                         box->Bevel()->SetStyleOuter(bvRaised);
                         box->Bevel()->SetStyleInner(bvLowered);
                         box->CaptionFont()->SetName("Tahoma");
                         box->CaptionFont()->SetHeight(-13);
                         box->CaptionFont3D()->SetStyle(tdRaised);
                         box->SetCaption("Players");
                         return box;
                     }});
    looks.push_back({"picture background", [&List](vcl::TForm& form) -> vcl::TWinControl* {
                         auto* box =
                             Place<TVeskGroupBox>(form, &form, vcl::Bounds(0, 0, kPanelWidth, kPanelHeight));
                         box->SetImageList(&List);
                         box->CaptionFont()->SetName("Tahoma");
                         box->CaptionFont()->SetHeight(-11);
                         box->CaptionFont()->SetColor(vcl::clWhite);
                         box->CaptionFont3D()->SetStyle(tdShadow);
                         // The black shadow keeps the white caption readable over both the light
                         // and the dark squares of the wood.
                         box->CaptionFont3D()->SetColorByIndex(1, vcl::clBlack);
                         box->SetCaption("Board");
                         return box;
                     }});
    return looks;
}

// A form fill paints the form, not a control on it, so these builders return the form itself for
// the grab. A transparent group box on top shows how a child lets the fill through.
std::vector<Look> FormFillLooks(TVeskBitmapList& List) {
    using Setup = std::function<void(TVeskFormFill&)>;
    auto look = [](const char* label, Setup setup) {
        return Look{label, [setup](vcl::TForm& form) -> vcl::TWinControl* {
                        // DrawLooks made the form 190 x 120, with room around a panel. Here the
                        // whole form is grabbed, so it is cut down to 150 x 80; otherwise it would
                        // run over the label and the neighbouring cell.
                        form.SetBounds(0, 0, kPanelWidth, kPanelHeight);
                        // The fill is created with the form as its owner, and nothing here deletes
                        // it.
                        setup(*new TVeskFormFill(&form));
                        auto* box = Place<TVeskGroupBox>(form, &form, vcl::Bounds(12, 10, 90, 50));
                        box->SetTransparent(true);
                        // White with a black shadow: legible on light and dark fills alike.
                        box->CaptionFont()->SetColor(vcl::clWhite);
                        box->CaptionFont3D()->SetStyle(tdShadow);
                        box->CaptionFont3D()->SetColorByIndex(1, vcl::clBlack);
                        box->SetCaption("Transparent");
                        return &form;
                    }};
    };
    // Returns a setup that remembers the tile mode and fill style by value. The style defaults to
    // a plain bitmap fill, so only the brush bitmap look has to name one.
    auto wood = [](TVeskTileMode Mode, TVeskFillStyle Style = sfBitmap) -> Setup {
        return [Mode, Style](TVeskFormFill& f) {
            // The tile lives only until this setup returns, and the form is shown after that. The
            // fill therefore cannot depend on this object while painting.
            vcl::TBitmap tile;
            WoodTile(tile);
            f.FillObject()->SetBitmap(&tile);
            f.FillObject()->SetStyle(Style);
            f.FillObject()->SetTileMode(Mode);
        };
    };
    return {
        look("bitmap tiled", wood(tmTile)),
        look("bitmap stretched", wood(tmStretch)),
        look("bitmap centred", wood(tmCenter)),
        look("brush", [](TVeskFormFill& f) { f.FillObject()->SetStyle(sfBrush); }),
        look("brush bitmap", wood(tmTile, sfBrushBitmap)),
        look("bitmap list, stretched",
             [&List](TVeskFormFill& f) {
                 f.FillObject()->SetStyle(sfBitmapList);
                 f.FillObject()->SetTileMode(tmStretch);
                 f.SetImageList(&List);
             }),
        look("gradient",
             [](TVeskFormFill& f) {
                 f.FillObject()->Gradient()->SetColor(vcl::RGB(30, 60, 140));
                 f.FillObject()->Gradient()->SetEndColor(vcl::RGB(200, 220, 255));
                 f.FillObject()->SetStyle(sfGradient);
             }),
    };
}

// The looks MakeLooks gives for a bitmap list that holds the wood tile.
template <class MakeLooks> auto DrawWithWoodList(MakeLooks Make) {
    // The list stays in this function until DrawLooks has finished, because the builders made by
    // Make hold references to it and run inside that call. Returning the looks from here instead
    // of the finished sheet would leave them with a dead list.
    TVeskBitmapList list(nullptr);
    vcl::TBitmap tile;
    WoodTile(tile);
    // Add returns the index of the new entry, which is then fetched to receive the tile. The list
    // ends up with this one bitmap.
    list.GetItem(list.Add(nullptr))->SetBitmap(&tile);
    return DrawLooks(Make(list), 3);
}

} // namespace

// The functions are wrapped in lambdas, so no form or bitmap is made until a sheet's draw is
// called. The bevel looks need no picture and go straight to DrawLooks; the others are built
// around the wood list.
std::vector<Sheet> PanelSheets() {
    return {
        {"panels", [] { return DrawLooks(BevelLooks(), 3); }},
        {"panel_fills", [] { return DrawWithWoodList(BackgroundLooks); }},
        {"group_boxes", [] { return DrawWithWoodList(GroupBoxLooks); }},
        {"form_fills", [] { return DrawWithWoodList(FormFillLooks); }},
    };
}

} // namespace widgets::gallery
