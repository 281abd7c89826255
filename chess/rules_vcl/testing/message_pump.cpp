#include "message_pump.h"

#include <algorithm>

#include "vcl/application.h"
#include "vcl_testing/message_wait.h"

namespace rules::testing {

void PumpingGameView::WaitRendering(int32_t Milliseconds) {
    if (Silent && Silent())
        vcl::testing::ProcessMessages();
    else
        vcl::testing::PumpFor(std::min(Milliseconds, FrameMs));
}

} // namespace rules::testing
