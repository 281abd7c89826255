// Test programs that link these helpers run with the application object (and so Qt's GUI
// application, which fonts need) made on the main thread before the first test.
#include "vcl/application.h"

namespace {

[[maybe_unused]] const bool kApplicationReady = [] {
    vcl::Application->ProcessMessages();
    return true;
}();

} // namespace
