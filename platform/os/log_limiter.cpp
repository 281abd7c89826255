#include "log_limiter.h"

#include "clock.h"
#include "log.h"

namespace os {

LogLimiter::LogLimiter(std::string Prefix, std::string What, LogLimits Limits, Output Write, Clock Now)
    : prefix_(std::move(Prefix)), what_(std::move(What)), limits_(Limits),
      write_(Write ? std::move(Write) : Output(os::Log)),
      now_(Now ? std::move(Now) : Clock(MonotonicMilliseconds)) {}

LogLimiter::~LogLimiter() {
    Flush();
}

void LogLimiter::Log(std::string_view Line) {
    std::lock_guard guard(lock_);
    const int64_t now = now_();
    if (!started_ || now - intervalStart_ >= limits_.intervalMs) {
        FlushLocked();
        started_ = true;
        intervalStart_ = now;
        written_ = 0;
    }
    if (written_ < limits_.linesPerInterval) {
        ++written_;
        write_(CutForLog(Line, limits_.lineLength));
    } else {
        ++heldBack_;
    }
}

void LogLimiter::Flush() {
    std::lock_guard guard(lock_);
    FlushLocked();
}

void LogLimiter::FlushLocked() {
    if (heldBack_ == 0)
        return;
    write_(prefix_ + "… and " + GroupThousands(heldBack_) + " more " + what_);
    heldBack_ = 0;
}

std::string CutForLog(std::string_view Text, size_t Length) {
    if (Text.size() <= Length)
        return std::string(Text);
    size_t end = Length;
    // Back to the start of a character: continuation bytes are 10xxxxxx.
    while (end > 0 && (static_cast<unsigned char>(Text[end]) & 0xC0) == 0x80)
        --end;
    const size_t left = Text.size() - end;
    return std::string(Text.substr(0, end)) + "… (" + GroupThousands(left) +
           (left == 1 ? " more byte)" : " more bytes)");
}

std::string GroupThousands(uint64_t Count) {
    std::string digits = std::to_string(Count);
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

} // namespace os
