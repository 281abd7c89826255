// Pictures (".bmp", ".jpg") loaded into graphics of the form framework for the CPU side
// (height maps, masks, the game's and the shell's pictures). Searched in this order: the
// name as given when it has a folder ("\"), "Textures\" with the file-name part, the
// program folder with the whole name, the package "data.pak" (through the global engine's
// directory), and for bitmaps the program's resources under the file-name part without
// extension. JPEG pictures are never taken from resources.
#pragma once

#include "vcl/colors.h"
#include "vcl/graphic.h"

#include <memory>
#include <string>

namespace engine {

// Loads Name into Graphic; with ColourKey the graphic becomes transparent with Colour in
// fixed mode. False when the picture is found nowhere, or is damaged or cut short (logged
// with the file's name); Graphic is then unchanged.
bool LoadPictureFile(vcl::TGraphic& Graphic, const std::string& Name, bool ColourKey, vcl::TColor Colour);

// As LoadPictureFile; an absent or empty Graphic is replaced by a new bitmap first, which
// is freed again (Graphic nil) when the load fails.
bool LoadPicture(std::unique_ptr<vcl::TGraphic>& Graphic, const std::string& Name, bool ColourKey,
                 vcl::TColor Colour);

} // namespace engine
