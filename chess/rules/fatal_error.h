// Errors that the original design ended the program with. The game keeps running instead:
// the error is handed to a replaceable handler. The default writes it to standard error;
// the shell installs one that shows it to the player. The handler may be called from the
// think thread, so a handler that touches windows must hand the text to the main thread.
#pragma once

#include <functional>
#include <string>

namespace rules {

// Warning marks the errors that were shown as a warning dialog rather than a plain box.
using TFatalErrorHandler = std::function<void(const std::string& Message, bool Warning)>;

// Installs Handler; an empty function restores the default.
void SetFatalErrorHandler(TFatalErrorHandler Handler);
void ReportFatalError(const std::string& Message, bool Warning);

} // namespace rules
