// The heads-up message and the move-info line: screen texts of the engine in the 3D view,
// the main window's two labels in the 2D view. Colours are framework colours 0x00BBGGRR;
// a glyph is an optional bitmap shown in front of the text (nil: none).
#pragma once

#include <cstdint>
#include <string>

namespace vcl {
class TBitmap;
}

namespace game {

// How long the 2D view shows a heads-up message with a time limit, at least.
constexpr int32_t Message2DMilliseconds = 2000;

// A large text centred at height Y; Duration in seconds, -1 without limit. Returns the
// screen-text index (also HudMessageId) in 3D; 0 in the 2D view, where the label shows it
// (and the message timer, started anew with Duration or Message2DMilliseconds, whichever is
// longer, hides it when Duration >= 0); -1 when nothing could be shown.
int32_t ShowHudMessage(const std::string& Text, int32_t Size, int32_t Y, int32_t Colour, int32_t EffectColour,
                       int32_t Duration, const vcl::TBitmap* Glyph);
// Takes away the message ShowHudMessage answered Id for: its screen text in 3D, the label in
// the 2D view. Nothing for -1.
void HideHudMessage(int32_t Id);
// A message without time limit that stays until the player acts: the next click or key ends
// it (EndHeldHudMessage). A later held message takes its place.
void ShowHeldHudMessage(const std::string& Text, int32_t Size, int32_t Y, int32_t Colour);
// Takes the held message away, in the view that showed it; nothing when none is held.
void EndHeldHudMessage();
// What a wait that holds the player's input waits for, as a heads-up message in the middle
// of the 3D view (the message line in 2D) until EndWaitNotice; a later notice takes its place.
void ShowWaitNotice(const std::string& Text);
// Takes the wait notice away, in the view that showed it, unless another text has taken its
// place in 3D; nothing when none shows.
void EndWaitNotice();
// Hides the shown move-info line; with Show the new one at the lower left.
void ShowMoveInfo(const std::string& Text, int32_t Colour, int32_t ShadowColour, const vcl::TBitmap* Glyph,
                  bool Show);
// The move-info line's screen text taken away (with an active engine) and forgotten; the 2D
// view's label stays.
void DropMoveInfo3D();

} // namespace game
