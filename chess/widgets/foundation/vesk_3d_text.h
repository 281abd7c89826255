// Drawing and measuring captions with their text effect.
#pragma once

#include "vesk_3d_caption.h"
#include "vesk_frames.h"

#include "vcl/canvas.h"
#include "vcl/graphics_objects.h"

#include <cstdint>
#include <string>

namespace widgets {

// Draw3DText flags.
enum : uint16_t {
    dtfEnabled = 0x02,        // draw enabled
    dtfSunkenDisabled = 0x04, // with dsAuto, disabled text is drawn sunken
    dtfClip = 0x08,           // clip to ClipRect, or to Rect when ClipRect is none
};

// Paints Text in Rect with Caption's effect (a TVesk3DCaption, a TVeskFxCaption or none
// for plain text). Format holds the platform's DrawText flags. The canvas's font, its
// clipping and its character spacing are as before afterwards.
void Draw3DText(vcl::TCanvas* Canvas, const std::string& Text, TVesk3DCaption* Caption,
                const vcl::TRect& Rect, uint32_t Format, uint16_t Flags, const vcl::TRect* ClipRect);
// The rectangle Draw3DText needs for Text in Font, measured on Canvas: the platform's
// measure grown by the effect's depth (an empty text, or "&" with ShowAccel, measures as
// " "); rotated captions get their rotated box and a new PosX/PosY that centres the text
// in it. Right and bottom then grow by 2·(Inflate + 1).
void CalcTextRectOnCanvas(vcl::TCanvas* Canvas, const std::string& Text, TVesk3DCaption* Caption,
                          vcl::TRect& Rect, vcl::TFont* Font, bool WordWrap, bool ShowAccel, int32_t Inflate,
                          uint32_t Format);
// The same on the screen's measuring canvas.
void CalcTextRect(const std::string& Text, TVesk3DCaption* Caption, vcl::TRect& Rect, vcl::TFont* Font,
                  bool WordWrap, bool ShowAccel, int32_t Inflate, uint32_t Format);
// Where the measured text lands in Area by Alignment.
void AlignTextRect(TVeskAlignment Alignment, const std::string& Text, TVesk3DCaption* Caption,
                   const vcl::TRect& Area, vcl::TFont* Font, bool WordWrap, bool ShowAccel, uint32_t Format,
                   vcl::TRect& Result);
// The DrawText flags that place a text by Alignment (0 for a value outside the nine).
uint32_t AlignmentTextFlags(TVeskAlignment Alignment);
// The height of "W" in Font plus the effect's depth.
int32_t CaptionFontHeight(TVesk3DCaption* Caption, vcl::TFont* Font);

} // namespace widgets
