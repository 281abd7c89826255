#include "message_pump.h"

#include <algorithm>

#include "vcl/application.h"
#include "vcl/held_input.h"
#include "vcl_testing/message_wait.h"

namespace rules::testing {

// The program's waits call this: its passes are nested and held, as the real game view's.
void PumpingGameView::WaitRendering(int32_t Milliseconds) {
    if (Silent && Silent()) {
        const vcl::THeldInput asTheGameViewHolds;
        vcl::Application->ProcessMessages();
    } else {
        vcl::testing::PumpHeldFor(std::min(Milliseconds, FrameMs));
    }
}

} // namespace rules::testing
