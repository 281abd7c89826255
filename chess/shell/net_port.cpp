/*
 * Checks a port setting as text and falls back to NetPort, with the environment's answer worked
 * out once and kept for later callers.
 */
#include "net_port.h"

#include "net_protocol.h"

#include "os/log.h"
#include "os/log_limiter.h"

#include <cstdlib>
#include <string>

namespace shell {

uint16_t NetPortFrom(const char* Value) {
    if (Value == nullptr)
        return NetPort;
    const std::string text = Value;
    uint32_t port = 0;
    // Five digits give at most 99999, so a value that passes here cannot have wrapped round in
    // port; 65536 is left to the range test.
    bool valid = !text.empty() && text.size() <= 5;
    for (const char c : text) {
        valid = valid && c >= '0' && c <= '9';
        port = port * 10 + static_cast<uint32_t>(c - '0');
    }
    if (valid && port >= 1 && port <= 65535)
        return static_cast<uint16_t>(port);
    constexpr size_t Shown = 40;
    os::Log(std::string(NetPortVariable) + "=\"" + os::CutForLog(text, Shown) +
            "\" refused: a port is a number from 1 to 65535; the game's port " + std::to_string(NetPort) +
            " is taken");
    return NetPort;
}

uint16_t ProgramNetPort() {
    // Initialised once even when threads arrive together, so a bad value is logged a single time.
    static const uint16_t port = NetPortFrom(std::getenv(NetPortVariable));
    return port;
}

} // namespace shell
