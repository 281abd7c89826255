/*
 * Sums the processor time of this process's threads by name. ThreadSeconds walks the task
 * directory, picks threads by their comm file and has StatTicks read the clock ticks out of each
 * stat line.
 */
#include "thread_times.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace d3d {

namespace {

// The fields after the name: state is field 3, utime 14 and stime 15 (counted from 1).
constexpr int kStateField = 3, kUserField = 14, kSystemField = 15;

std::string FirstLine(const std::filesystem::path& Path) {
    std::ifstream in(Path);
    std::string line;
    std::getline(in, line);
    return line;
}

} // namespace

std::optional<long long> StatTicks(const std::string& Line) {
    // The last bracket ends the name even when the name holds brackets itself: after "7 (a) b) "
    // the next field is the state.
    const size_t close = Line.rfind(')');
    if (close == std::string::npos)
        return std::nullopt;
    std::istringstream fields(Line.substr(close + 1));
    std::string field;
    long long user = 0, system = 0;
    for (int number = kStateField; number <= kSystemField; ++number) {
        if (!(fields >> field))
            return std::nullopt;
        try {
            if (number == kUserField)
                user = std::stoll(field);
            else if (number == kSystemField)
                system = std::stoll(field);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    return user + system;
}

double ThreadSeconds(std::string_view Prefix) {
    static const double ticksPerSecond = double(sysconf(_SC_CLK_TCK));
    long long ticks = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        if (!FirstLine(task.path() / "comm").starts_with(Prefix))
            continue;
        // A thread that ends before its file is read gives an empty line, and so adds nothing.
        if (const auto used = StatTicks(FirstLine(task.path() / "stat")))
            ticks += *used;
    }
    return double(ticks) / ticksPerSecond;
}

} // namespace d3d
