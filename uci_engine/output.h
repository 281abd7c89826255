// Where the engine writes its protocol and diagnostic text: standard output, unbuffered,
// unless a test redirects it.
#pragma once

#include <cstdio>

namespace quendel {

// The stream all engine output goes to; standard output by default.
FILE* engine_output();
// Redirects the engine's output (nullptr restores standard output).
void set_engine_output(FILE* stream);

// printf to the engine's output, flushed at once so a host on a pipe sees it.
void emit(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace quendel
