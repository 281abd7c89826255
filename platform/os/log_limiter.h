// Keeps what others send (a network peer, an engine, a lobby) from filling the log: of the
// lines handed to one limiter, the first few of an interval are written, each escaped and cut
// to a sane length (CutForLog), and the rest only counted; the count is written once the interval is over,
// when the next line comes, or when the limiter goes ("network: … and 199,990 more ignored lines").
// Thread-safe.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace os {

struct LogLimits {
    int linesPerInterval = 5;
    int64_t intervalMs = 10000;
    size_t lineLength = 200; // bytes of a line written, before the note of what was cut
};

class LogLimiter {
public:
    using Output = std::function<void(std::string_view)>;
    using Clock = std::function<int64_t()>;

    // Prefix starts the count's line ("network: "), What names the lines counted ("ignored
    // lines"). Lines go to Write (by default os::Log); Now is the millisecond clock (by
    // default the monotonic one).
    LogLimiter(std::string Prefix, std::string What, LogLimits Limits = {}, Output Write = {},
               Clock Now = {});
    // Writes the count not yet written.
    ~LogLimiter();
    LogLimiter(const LogLimiter&) = delete;
    LogLimiter& operator=(const LogLimiter&) = delete;

    // Writes Line (escaped and cut to the limit) while the interval has room, else counts it.
    void Log(std::string_view Line);
    // Writes the count of the lines held back so far, if any.
    void Flush();

private:
    void FlushLocked();

    const std::string prefix_;
    const std::string what_;
    const LogLimits limits_;
    const Output write_;
    const Clock now_;
    std::mutex lock_;
    bool started_ = false;
    int64_t intervalStart_ = 0;
    int written_ = 0;
    uint64_t heldBack_ = 0;
};

// Received text as a log line shows it: every byte that would not print as itself (control
// bytes, DEL, bytes of no valid UTF-8 character, the C1 controls) written as "\xNN", the rest
// kept. It is cut to at most Length bytes of that (never inside a character or an escape),
// followed by "… (N more bytes)" (N of Text's bytes, grouped by thousands) when anything was
// left out. Applied again to its own result it changes nothing.
std::string CutForLog(std::string_view Text, size_t Length);

// 199990 -> "199,990".
std::string GroupThousands(uint64_t Count);

} // namespace os
