// TDModul: the data module that holds the main window's bitmap lists: the glyphs beside
// the thinking text and the message panel's picture ("BmpList"), taken from the pictures
// "BmpList<n>.bmp" of the program's folder "Data/Resources".
#pragma once

#include "widgets/controls/vesk_back_panel.h"
#include "widgets/lists/vesk_bitmap_list.h"

#include "vcl/forms.h"

namespace shell {

class TDModul : public vcl::TDataModule {
public:
    explicit TDModul(vcl::TComponent* AOwner);

    // Items 0..6; an item whose picture is missing stays empty (logged).
    widgets::TVeskBitmapList* BmpList = nullptr;
    widgets::TVeskBitmapList* GlyphList = nullptr;
    widgets::TVeskBitmapList* PanelList = nullptr;

    static constexpr int ItemCount = 7;
};

extern TDModul* DModul;

// Picture Index of List, stretched, as Panel's background; nothing when it is missing.
void ApplyPanelPicture(widgets::TVeskPanelFill& Panel, widgets::TVeskBitmapList* List, int Index);

// Registers every picture of "Data/Resources" in the program folder as a program resource
// under its name without extension ("hand1", "dot", "VeskBMPGLYPH" ...). Answers how many
// were registered; a missing folder registers none.
int RegisterProgramResources();

} // namespace shell
