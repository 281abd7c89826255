// Running the main thread's message loop in tests that wait for a child process.
#pragma once

#include <cstdint>
#include <functional>

#include "rules/neighbours.h"
#include "vcl_testing/message_wait.h"

namespace rules::testing {

// Handles messages until Done answers true; false when TimeoutMs pass first (a broken
// child then fails the test instead of hanging it).
using vcl::testing::PumpUntil;

// A 3D game whose frames only handle messages, inside a vcl::THeldInput as the real game
// view's wait does, so that the guard on waits sees the breaches of the program's code that
// the frames run; FrameMs shortens each frame so that waits for a program that never answers
// end soon.
class PumpingGameView : public IGameView {
public:
    int32_t FrameMs = 50;
    // While this answers true, a frame handles only what is pending and takes no time: for
    // a wait on a program known to stay silent, which then runs out its frames at once.
    std::function<bool()> Silent;
    void WaitRendering(int32_t Milliseconds) override;
};

} // namespace rules::testing
