// The property every PGN text the reader accepts must keep: what the writer makes of the
// game reads back to the same game, and writing that again gives the same text. Saves, the
// clipboard and the network state all go through the writer, so a text that breaks this is
// a game the program can show but not load again.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace rules {

// Success when Text is refused (Accepted false) or when it is read and its written form
// reads back to the same moves, variations, glyphs, comments and start position and is
// written again byte for byte; else a failure naming the first difference.
::testing::AssertionResult WrittenGameReadsBack(const std::string& Text, bool* Accepted = nullptr);

} // namespace rules
