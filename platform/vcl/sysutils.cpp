/*
 * Implements the framework's text formatting, its replaceable millisecond clock, sleeping and
 * case-insensitive comparison. The clock's source is shared state, read and replaced under one
 * mutex.
 */
#include "vcl/sysutils.h"

#include <QString>

#include "os/clock.h"

#include <chrono>
#include <cstdarg>
#include <mutex>
#include <thread>
#include <vector>

namespace vcl {

std::string Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    // This pass only measures, on a copy, because vsnprintf uses up its argument list. For "%d"
    // with 123 it gives 3, and the buffer gets 4 bytes for the closing null.
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string result;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        result.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    return result;
}

namespace {

std::mutex tickMutex;
std::function<uint32_t()> tickSource;

} // namespace

uint32_t GetTickCount() {
    // The lock is held while the source runs, so a source must not call GetTickCount or
    // SetTickCountSource itself: the mutex is not recursive.
    std::lock_guard lock(tickMutex);
    return tickSource ? tickSource() : os::TickCount();
}

void SetTickCountSource(std::function<uint32_t()> source) {
    std::lock_guard lock(tickMutex);
    tickSource = std::move(source);
}

void Sleep(uint32_t milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

int CompareText(const std::string& a, const std::string& b) {
    return QString::fromUtf8(a.data(), static_cast<qsizetype>(a.size()))
        .compare(QString::fromUtf8(b.data(), static_cast<qsizetype>(b.size())), Qt::CaseInsensitive);
}

bool SameText(const std::string& a, const std::string& b) {
    return CompareText(a, b) == 0;
}

} // namespace vcl
