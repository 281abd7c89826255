// The test programs' report of a breach of the rule for waits (vcl/held_input.h): it fails
// the running test, naming the place. Header only, for test helpers that are not linked with
// this folder's objects (the game's fixture).
#pragma once

#include "vcl/held_input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace vcl::testing {

inline void FailRunningTest(const std::string& Where) {
    ADD_FAILURE() << Where
                  << " ran outside the main loop without a held input: a wait that pumps messages or runs an "
                     "event loop opens a vcl::THeldInput, or a door could act half-way through it";
}

// Makes each breach fail the running test; answers the report it replaces.
inline std::function<void(const std::string&)> FailTestsOnUnheldPasses() {
    return SetUnheldPassReport(FailRunningTest);
}

} // namespace vcl::testing
