// Shared helpers of the engine tests: the tables built once, positions from FEN, square
// names, and capturing what the engine prints.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>

#include "quendel/defs.h"

namespace quendel::testing {

// Square number of a name such as "e4".
int32_t sq(const char* name);
// The board with only the named square's bit set.
Bitboard bit(const char* name);

// Sets up a FEN position that the test knows to be sound; returns the side to move.
int32_t setup(const std::string& fen);

// The generated move of `side` named by a text such as "e2e4" or "b7a8n"; 0 when none.
Move find_move(const char* text, int32_t side);

// Makes the named moves one after another (each must be generated and legal); returns the
// side to move afterwards.
int32_t play(int32_t side, std::initializer_list<const char*> moves);

// Writes text to the search's input, which in tests is a pipe that otherwise stays silent
// (so a search never meets the end of the test program's own standard input).
void send_to_search(const std::string& text);

// The text without the search's progress lines ("info depth", "info currmove", "info
// time"), whose numbers depend on the clock.
std::string without_progress(const std::string& text);

// Everything the engine prints while the object lives.
class OutputCapture {
public:
    OutputCapture();
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;
    // The text printed so far.
    std::string text();

private:
    char* buffer_ = nullptr;
    size_t size_ = 0;
    FILE* stream_ = nullptr;
};

} // namespace quendel::testing
