// Shared helpers of the engine tests: the tables built once, positions from FEN, square
// names, and capturing what the engine prints.
#pragma once

#include <cstdio>
#include <string>

#include "defs.h"

namespace quendel::testing {

// Square number of a name such as "e4".
int32_t sq(const char* name);

// Sets up a FEN position that the test knows to be sound; returns the side to move.
int32_t setup(const std::string& fen);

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
