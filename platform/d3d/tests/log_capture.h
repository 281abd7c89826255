// Collects what the layer logs while it lives, so tests can check that a refusal says why.
#pragma once

#include "os/log.h"

#include <string>

namespace d3d {

class TLogCapture {
public:
    TLogCapture() {
        os::SetLogSink([this](std::string_view line) { text_ += std::string(line) + "\n"; });
    }
    ~TLogCapture() { os::SetLogSink(nullptr); }
    TLogCapture(const TLogCapture&) = delete;
    TLogCapture& operator=(const TLogCapture&) = delete;

    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

} // namespace d3d
