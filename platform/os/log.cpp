/*
 * Keeps one sink for the whole process behind one mutex. The sink runs with that mutex held, so it
 * gets one line at a time and must not call Log or SetLogSink itself.
 */
#include "log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace os {
namespace {

std::mutex& SinkLock() {
    static std::mutex lock;
    return lock;
}

LogSink& Sink() {
    static LogSink sink;
    return sink;
}

} // namespace

void SetLogSink(LogSink sink) {
    std::lock_guard guard(SinkLock());
    Sink() = std::move(sink);
}

void Log(std::string_view text) {
    std::lock_guard guard(SinkLock());
    if (Sink()) {
        Sink()(text);
        return;
    }
    std::fprintf(stderr, "%.*s\n", static_cast<int>(text.size()), text.data());
}

} // namespace os
