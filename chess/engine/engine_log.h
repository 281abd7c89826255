// The engine's log file "log.log": one line per entry, "<date and time>: <text>", CR LF at
// the end, opened and closed for every line. Device and resource problems of the engine,
// the scene objects and the game go here.
#pragma once

#include "os/date_time.h"

#include <functional>
#include <string>

namespace engine {

// "log.log" in the program folder, or in the writable data folder when the program folder
// is read-only.
std::string DefaultLogPath();

// The moment in the short date format, then a blank and the long time format; the time is
// left out when the moment is exactly midnight.
std::string LogTimeStamp(os::TDateTime moment);

class TEngineLog {
public:
    // `showMessages` is the debug switch: LogMessage then also shows its text in a message box.
    explicit TEngineLog(std::string path = DefaultLogPath(), bool showMessages = false,
                        std::function<os::TDateTime()> now = os::Now);

    // Appends "<now>: Text" and CR LF, creating the file when it is missing. A line that
    // cannot be written is lost; the first such failure is reported on the error output.
    void WriteLog(const std::string& Text);
    // Prefixes the current date and time and ": ", shows the result under the debug switch
    // and writes it with WriteLog, so the line carries the moment twice.
    void LogMessage(const std::string& Text);

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    bool showMessages_;
    std::function<os::TDateTime()> now_;
    bool failureReported_ = false;
};

} // namespace engine
