// A clock behind vcl::GetTickCount that only the test moves on. Threads read it as well: a
// message that a thread posts takes its time from it (an engine's reader, a search, a network
// link), so its time is an atomic; a plain counter the test writes while such a thread reads it
// is a data race. Header only.
#pragma once

#include "vcl/sysutils.h"

#include <atomic>
#include <cstdint>

namespace vcl::testing {

class TFakeTickCount {
public:
    explicit TFakeTickCount(uint32_t Start) : now_(Start) {}
    TFakeTickCount(const TFakeTickCount&) = delete;
    TFakeTickCount& operator=(const TFakeTickCount&) = delete;
    // The real clock comes back. Keep the fake one as long as anything that reads it runs: a
    // fixture's member outlives its TearDown, where the engines and threads end.
    ~TFakeTickCount() {
        if (installed_)
            SetTickCountSource(nullptr);
    }

    // From now on GetTickCount answers this clock's time.
    void Install() {
        SetTickCountSource([this] { return now_.load(); });
        installed_ = true;
    }
    uint32_t Now() const { return now_.load(); }
    TFakeTickCount& operator+=(uint32_t Milliseconds) {
        now_ += Milliseconds;
        return *this;
    }

private:
    std::atomic<uint32_t> now_;
    bool installed_ = false;
};

} // namespace vcl::testing
