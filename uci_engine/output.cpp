/*
 * Keeps a redirectable stream pointer; null means stdout. emit looks it up on each call, so a
 * redirection takes effect at once.
 */
#include "output.h"

#include <cstdarg>

namespace quendel {

namespace {
FILE* output_stream = nullptr;
}

FILE* engine_output() {
    return output_stream ? output_stream : stdout;
}

void set_engine_output(FILE* stream) {
    output_stream = stream;
}

void emit(const char* format, ...) {
    FILE* out = engine_output();
    va_list args;
    va_start(args, format);
    std::vfprintf(out, format, args);
    va_end(args);
    std::fflush(out);
}

} // namespace quendel
