/*
 * Keeps one process-wide error handler and passes each reported error to it, falling back to
 * standard error.
 */
#include "fatal_error.h"

#include <iostream>

namespace rules {

namespace {

void WriteToStandardError(const std::string& message, bool /*warning*/) {
    std::cerr << message << '\n';
}

// The function-local static is built on first use, so even a report during static initialization
// finds a handler.
TFatalErrorHandler& Handler() {
    static TFatalErrorHandler handler = WriteToStandardError;
    return handler;
}

} // namespace

void SetFatalErrorHandler(TFatalErrorHandler handler) {
    Handler() = handler ? std::move(handler) : TFatalErrorHandler(WriteToStandardError);
}

void ReportFatalError(const std::string& message, bool warning) {
    Handler()(message, warning);
}

} // namespace rules
