// The interface pictures: board coordinate letters, the 2D board's frame, the check
// pictures, the engine logo, the marker dot, glyph strips and cursors.
#pragma once

#include "image.h"
#include "picture_files.h"

namespace assets {

// A board coordinate character, white with soft edges on black, size x size.
Image CoordinateLetter(char c, int size);

// Frame side of the 2D board: variant 0/2 the left side (ranks), 1/3 the lower side
// (files); 0/1 with white below, 2/3 with black below. Dark wood with light characters.
Image BoardFrame(int variant, int width, int height);

// A king with a red check mark on the key colour pure blue: variant 0 white, 1 black.
Image CheckPicture(int variant, int size);

// The bundled engine's logo: a knight on a round badge.
Image EngineLogo(int size);

// Interface glyphs: variant 0 the marker dot (on white), 1 the eight button symbols (on
// the framework's button face colour), 2 the ten image-button glyphs on olive.
Image GlyphStrip(int variant, int width, int height);

// Items of the data module's bitmap list: 0 and 1 a screen with a white or black king
// (the computer of that side thinks), 4 an open book, 5 a magnifying glass (the own
// search), all on the key colour pure blue; 2 a dark leather panel of width x height.
Image ListPicture(int item, int width, int height);

// The splash window's picture: the program's name over pieces on a board that runs into
// the dark.
Image SplashPicture(int width, int height);

// A cursor as a Windows .cur file: variant 1..3 hands (pointing, grabbing, waiting),
// 4 the move cross. 32 x 32 with alpha.
Bytes CursorFile(int variant);
// The cursor's picture and its hot spot, for the tests and the contact sheet.
Image CursorPicture(int variant, int& hotX, int& hotY);

} // namespace assets
