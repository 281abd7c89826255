#include "figure_layouts.h"

#include <cstdio>

namespace assets {

using figures::Action;

namespace {

std::string FrameName(const char* action, int number) {
    char name[16];
    std::snprintf(name, sizeof name, "%s%02d", action, number);
    return name;
}

// Phase of the i-th frame of a range of n: a loop spreads its frames over the cycle without
// repeating the first, a run goes from its first pose to its last.
float Phase(int i, int n, bool loop) {
    if (loop)
        return static_cast<float>(i) / static_cast<float>(n);
    return n > 1 ? static_cast<float>(i) / static_cast<float>(n - 1) : 1.0f;
}

} // namespace

void SetRanges(FrameLayout& layout, int frames, FrameRange idle, FrameRange walk, FrameRange attack,
               FrameRange death, int stepFirst, int stepLast) {
    layout.frames = frames;
    layout.idle = idle;
    layout.walk = walk;
    layout.attack = attack;
    layout.death = death;
    layout.stepFirst = stepFirst;
    layout.stepLast = stepLast;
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
