#include "message_pump.h"

#include <algorithm>

#include "vcl/application.h"

namespace rules::testing {

void PumpingGameView::WaitRendering(int32_t Milliseconds) {
    if (Silent && Silent())
        vcl::Application->ProcessMessages();
    else
        vcl::testing::PumpFor(std::min(Milliseconds, FrameMs));
}

} // namespace rules::testing
