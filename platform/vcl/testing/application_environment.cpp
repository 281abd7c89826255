// Test programs that link these helpers run with the application object (and so Qt's GUI
// application, which fonts need) made on the main thread before the first test, and fail
// the running test when a message pass inside the program's code holds no input.
#include "message_wait.h"

#include "vcl/application.h"
#include "vcl/held_input.h"

#include <gtest/gtest.h>

namespace {

[[maybe_unused]] const bool kApplicationReady = [] {
    vcl::testing::ProcessMessages();
    vcl::SetUnheldPassReport([](const std::string& Where) {
        ADD_FAILURE() << Where
                      << " ran outside the main loop without a held input: a wait that pumps messages "
                         "opens a vcl::THeldInput, or a door could act half-way through it";
    });
    return true;
}();

} // namespace
