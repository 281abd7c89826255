// Text drawing and measuring on a canvas, for the image button's caption and the string
// grid's cells.
#pragma once

#include "vcl/canvas.h"
#include "vcl/std_ctrls.h"
#include "vcl/types.h"

#include <cstdint>
#include <string>

namespace components {

// The framework's DrawText (vcl/gdi.h) on the canvas: Length bytes of Text (-1: up to the
// NUL) laid out in Rect by Flags; answers the text's height. Text is a writable buffer:
// with DT_MODIFYSTRING and an ellipsis flag a text that had to be cut short is replaced
// by what was drawn, so it must hold Length + 4 bytes. nullptr text or canvas answers 0.
int DrawTextOnCanvas(vcl::TCanvas* Canvas, char* Text, int Length, vcl::TRect& Rect, uint32_t Flags);

// The same for a string, which is never written to: DT_MODIFYSTRING is dropped from Flags.
int DrawStringOnCanvas(vcl::TCanvas* Canvas, const std::string& Text, int Length, vcl::TRect& Rect,
                       uint32_t Flags);

// The DrawText flag of an alignment: DT_LEFT, DT_RIGHT or DT_CENTER.
uint32_t AlignmentDrawTextFlag(vcl::TAlignment Alignment);

// The cell height (ascent and descent) of the canvas's current font; 0 without a canvas.
int32_t CanvasTextHeight(vcl::TCanvas* Canvas);

} // namespace components
