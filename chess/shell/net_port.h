// The TCP port this program hosts and joins network games on. A person always plays on the
// game's NetPort; a test run of the whole program is given a free port of its own through
// the environment variable BRASTEL_NET_PORT, so that a game hosted on the same machine, or
// another test run, does not stand in its way. Plain functions, any thread.
#pragma once

#include <cstdint>

namespace shell {

constexpr const char* NetPortVariable = "BRASTEL_NET_PORT";

// The port Value names: decimal digits alone, 1 to 65535. NetPort when Value is null; any
// other value is refused with a log line that names it, and NetPort is taken.
uint16_t NetPortFrom(const char* Value);

// NetPortFrom of the environment, read at the first call and kept.
uint16_t ProgramNetPort();

} // namespace shell
