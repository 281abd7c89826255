// Frame layouts of the animated pieces: which frames hold the idle, walk, attack, death and
// a king's cheer, as the game plays them, and the frames of a model laid out by them.
#pragma once

#include "figure_rigs.h"

#include <cstdint>
#include <vector>

namespace assets {

// The game shows every piece at its model scale times this piece size (the default of the
// settings' "Scale" 140).
constexpr float DefaultPieceScale = 1.4f;

struct FrameRange {
    int first = 0, last = -1; // empty when last < first
    int Count() const { return last - first + 1; }
    bool Empty() const { return last < first; }
    bool Contains(int frame) const { return frame >= first && frame <= last; }
};

struct FrameLayout {
    int frames = 0; // the model's frame count
    FrameRange idle, walk, attack, death;
    FrameRange victory;              // a king's own cheer frames; empty when it has none
    bool victoryShared = false;      // the king cheers on the death frames
    bool attackLoops = false;        // the game repeats the attack: its last frame leads into its first
    int stepFirst = 0, stepLast = 0; // the footstep window inside the walk
    float modelScale = 0;            // the piece's model scale in the game
    // Model units per world unit at the game's default piece size.
    float WorldScale() const { return modelScale * DefaultPieceScale; }
};

// The layout the game plays a piece of an animated set by, read from its set's rows
// (game/pieces/piece_set_tables.h): the idle, walk, attack and death ranges of its animation
// table, a repeated attack where the table loops it, a king's cheer on frames of its own or
// on its death's, the footstep window, the frame count and the model scale. The piece must
// have an animated row.
FrameLayout PieceLayout(uint8_t set, uint8_t type);

// Every frame of the model: idle and walk as loops (the walk's last frame leads into its
// first, a foot planted at the start of the footstep window), the attack from and back to
// the ready pose (a repeated attack as a loop), the death ending on the ground, the cheer; frames no range
// uses stand in the neutral pose.
std::vector<FigureFrame> LayoutFrames(const Figure& figure, const figures::Motion& motion,
                                      const FrameLayout& layout);

} // namespace assets
