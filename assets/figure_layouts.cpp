#include "figure_layouts.h"

#include "game/pieces/piece_set_tables.h"

#include <cassert>

namespace assets {

using figures::Action;

namespace {

// Phase of the i-th frame of a range of n: a loop spreads its frames over the cycle without
// repeating the first, a run goes from its first pose to its last.
float Phase(int i, int n, bool loop) {
    if (loop)
        return static_cast<float>(i) / static_cast<float>(n);
    return n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 1.0f;
}

} // namespace

FrameLayout PieceLayout(uint8_t set, uint8_t type) {
    const game::TFigurSetRow* row = game::FigurSetRow(set, type);
    assert(row);
    const game::TFigurAnimations table = game::FigurAnimations(set, type);
    const auto range = [&](uint8_t anim) {
        return FrameRange{table[anim].FirstFrame, table[anim].LastFrame};
    };
    FrameLayout layout;
    layout.frames = game::FigurModelFrames(set, type);
    layout.idle = range(game::AnimIdle);
    layout.walk = range(game::AnimWalk);
    layout.attack = range(game::AnimAttack);
    layout.death = range(game::AnimDie);
    layout.attackLoops = table[game::AnimAttack].PlayMode == game::FigurPlayLoop;
    // Only a king cheers (at a mate); one without frames of his own cheers on his death's.
    if (type == game::King) {
        const FrameRange victory = range(game::AnimVictory);
        if (victory.first == layout.death.first && victory.last == layout.death.last)
            layout.victoryShared = true;
        else
            layout.victory = victory;
    }
    layout.stepFirst = row->FootstepFirst;
    layout.stepLast = row->FootstepLast;
    layout.modelScale = game::FigurModelScale(set, type);
    return layout;
}

std::vector<FigureFrame> LayoutFrames(const Figure& figure, const figures::Motion& motion,
                                      const FrameLayout& layout) {
    struct Run {
        const FrameRange& range;
        Action action;
        const char* name;
    };
    // Later runs win where ranges overlap: a king's cheer over the frames it shares.
    const Run runs[] = {{layout.idle, Action::Idle, "idle"},
                        {layout.walk, Action::Walk, "walk"},
                        {layout.attack, Action::Attack, "attack"},
                        {layout.death, layout.victoryShared ? Action::Triumph : Action::Death, "death"},
                        {layout.victory, Action::Victory, "cheer"}};
    const float stepPhase = layout.walk.Count() > 0
                                ? static_cast<float>(layout.stepFirst - layout.walk.first) /
                                      static_cast<float>(layout.walk.Count())
                                : 0;
    std::vector<FigureFrame> frames;
    for (int f = 0; f < layout.frames; ++f) {
        FigureFrame frame{FrameName("stand", f), figures::ActionPose(figure, motion, Action::Neutral, 0),
                          figures::ActionGround(motion, Action::Neutral, 0)};
        for (const Run& run : runs) {
            if (run.range.Empty() || !run.range.Contains(f))
                continue;
            const int i = f - run.range.first, n = run.range.Count();
            const bool loop =
                run.action == Action::Walk || (run.action == Action::Attack && layout.attackLoops);
            float phase = Phase(i, n, loop);
            if (run.action == Action::Walk)
                phase -= stepPhase;
            frame = {FrameName(run.name, i + 1), figures::ActionPose(figure, motion, run.action, phase),
                     figures::ActionGround(motion, run.action, phase)};
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

} // namespace assets
