#include "os_error.h"

#include <cstring>

namespace os {

std::string SystemErrorText(int code) {
    char buffer[256];
    // GNU strerror_r may return a static string instead of filling the buffer.
    return ::strerror_r(code, buffer, sizeof buffer);
}

OsError::OsError(const std::string& what, int code)
    : std::runtime_error(what + ": " + SystemErrorText(code)), code_(code) {}

OsError::OsError(const std::string& message) : std::runtime_error(message), code_(0) {}

} // namespace os
