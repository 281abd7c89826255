// Test programs that link these helpers run with the application object (and so Qt's GUI
// application, which fonts need) made on the main thread before the first test, and fail
// the running test when a message pass or an event loop inside the program's code holds no
// input.
#include "message_wait.h"
#include "unheld_pass_failure.h"

#include "vcl/application.h"

namespace {

[[maybe_unused]] const bool kApplicationReady = [] {
    vcl::testing::ProcessMessages();
    vcl::testing::FailTestsOnUnheldPasses();
    return true;
}();

} // namespace
