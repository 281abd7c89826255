/*
 * Limits log output by counting lines per interval and makes received text printable. Log writes
 * lines through CutForLog until the interval's quota is used up, then only counts; FlushLocked
 * reports that count and clears it. The counters are guarded by lock_, which is also held while
 * the output function runs, so that function must not call back into the same limiter.
 */
#include "log_limiter.h"

#include "clock.h"
#include "log.h"

namespace os {

// The default is spelled os::Log because plain Log would mean the member function here.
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
    // An interval starts with a line, not on a fixed grid: with 10000 ms and a first line at 3000,
    // the line at 13000 opens the next one. The old count is flushed first and uses none of the
    // new quota.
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

// The caller must hold lock_.
void LogLimiter::FlushLocked() {
    if (heldBack_ == 0)
        return;
    write_(prefix_ + "… and " + GroupThousands(heldBack_) + " more " + what_);
    heldBack_ = 0;
}

namespace {

bool IsContinuation(unsigned char Byte) {
    return (Byte & 0xC0) == 0x80;
}

// The bytes of the printable character Text starts with; 0 when its first byte prints not.
size_t PrintableLength(std::string_view Text) {
    const auto byte = [&Text](size_t At) { return static_cast<unsigned char>(Text[At]); };
    // Text must not be empty; CutForLog calls this only while bytes remain.
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return lead >= ' ' && lead != 0x7F ? 1 : 0;
    // The second byte's range rules out overlong forms, surrogates, code points beyond
    // U+10FFFF and the C1 controls U+0080..U+009F.
    size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead == 0xC2)
        length = 2, low = 0xA0;
    else if (lead > 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
    // Leads 0x80 to 0xC1 and above 0xF4 still have length 0 here. The size is tested before
    // byte(1) is read, so a character cut off at the end is refused.
    if (length == 0 || Text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (size_t at = 2; at < length; ++at)
        if (!IsContinuation(byte(at)))
            return 0;
    return length;
}

std::string Escaped(unsigned char Byte) {
    constexpr char digits[] = "0123456789ABCDEF";
    return {'\\', 'x', digits[Byte >> 4], digits[Byte & 0x0F]};
}

} // namespace

std::string CutForLog(std::string_view Text, size_t Length) {
    std::string shown;
    size_t at = 0;
    while (at < Text.size()) {
        const size_t printable = PrintableLength(Text.substr(at));
        const std::string piece = printable > 0 ? std::string(Text.substr(at, printable))
                                                : Escaped(static_cast<unsigned char>(Text[at]));
        // A piece goes in whole or not at all. With Length 5, "abc" and a byte 0x01 stop after
        // "abc", as the escape needs 4 more, and the note says 1 more byte.
        if (shown.size() + piece.size() > Length)
            break;
        shown += piece;
        at += printable > 0 ? printable : 1;
    }
    if (at == Text.size())
        return shown;
    const size_t left = Text.size() - at;
    return shown + "… (" + GroupThousands(left) + (left == 1 ? " more byte)" : " more bytes)");
}

std::string GroupThousands(uint64_t Count) {
    std::string digits = std::to_string(Count);
    // Works from the right so that earlier positions stay valid: 1234567 becomes 1234,567 and then
    // 1,234,567.
    for (size_t at = digits.size(); at > 3; at -= 3)
        digits.insert(at - 3, ",");
    return digits;
}

} // namespace os
