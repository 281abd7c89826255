// The error that the layer raises where a system call fails and the caller asked for an
// exception (process start, folder creation); other services report failures as values.
#pragma once

#include <stdexcept>
#include <string>

namespace os {

class OsError : public std::runtime_error {
public:
    // `what` names the operation and its object; the system's text for `code` follows it.
    OsError(const std::string& what, int code);
    // A failure that has no system error code (a host name that does not resolve).
    explicit OsError(const std::string& message);
    int Code() const { return code_; }

private:
    int code_;
};

// The system's message for an errno value ("No such file or directory").
std::string SystemErrorText(int code);

} // namespace os
