/*
 * Appends time-stamped lines to a log file, with the clock passed in as a function; LogMessage
 * stamps its text, may show it, and goes through WriteLog, which lets no standard exception out.
 */
#include "engine_log.h"

#include "global_system.h"

#include "os/files.h"
#include "os/paths.h"

#include <cmath>
#include <cstdio>
#include <exception>

namespace engine {

std::string DefaultLogPath() {
    return os::JoinPath(os::DataFolder(), "log.log");
}

std::string LogTimeStamp(os::TDateTime moment) {
    // The day is the whole part and the time the fraction: 45000.0 is midnight, 45000.5 is noon.
    if (moment == std::floor(moment))
        return os::DateToStr(moment);
    return os::DateTimeToStr(moment);
}

TEngineLog::TEngineLog(std::string path, bool showMessages, std::function<os::TDateTime()> now)
    : path_(std::move(path)), showMessages_(showMessages), now_(std::move(now)) {}

void TEngineLog::WriteLog(const std::string& Text) {
    try {
        os::AppendToFile(path_, LogTimeStamp(now_()) + ": " + Text + "\r\n");
    } catch (const std::exception& error) {
        // Later failures stay silent, so a locked file does not flood the error output.
        if (failureReported_)
            return;
        failureReported_ = true;
        std::fprintf(stderr, "The log file cannot be written; log lines are lost: %s\n", error.what());
    }
}

void TEngineLog::LogMessage(const std::string& Text) {
    const std::string line = LogTimeStamp(now_()) + ": " + Text;
    if (showMessages_)
        ShowMsg(line);
    WriteLog(line);
}

} // namespace engine
