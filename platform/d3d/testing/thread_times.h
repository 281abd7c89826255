// The processor time of this process's threads, read from /proc, for benchmarks that tell
// how much of a frame a software renderer's own threads take.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace d3d {

// Seconds of processor time (user and system) that the threads of this process whose name
// starts with Prefix have used so far; threads that ended are not counted.
double ThreadSeconds(std::string_view Prefix);

// User plus system clock ticks from a line of /proc/<pid>/task/<tid>/stat; none when the
// line does not hold them. The thread's name, in brackets, may itself hold spaces and
// brackets.
std::optional<long long> StatTicks(const std::string& Line);

} // namespace d3d
