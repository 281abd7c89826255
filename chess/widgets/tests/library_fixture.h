// Tests that need the library started (the global application object and its timer
// pool), with the framework's tick count under the test's control.
#pragma once

#include "widgets/foundation/widget_library.h"

#include "vcl/application.h"
#include "vcl/sysutils.h"
#include "vcl_testing/message_wait.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace widgets::testing {

class LibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        vcl::SetTickCountSource([this] { return now; });
        InitializeWidgetLibrary();
    }
    void TearDown() override {
        FinalizeWidgetLibrary();
        vcl::SetTickCountSource(nullptr);
    }
    // Lets Milliseconds pass and handles what became due.
    void Advance(uint32_t Milliseconds) {
        now += Milliseconds;
        vcl::testing::ProcessMessages();
    }

    uint32_t now = 1000;
};

} // namespace widgets::testing
