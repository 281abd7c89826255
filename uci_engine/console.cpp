/*
 * Tells whether input is waiting, reads lines of bounded length, keeps a millisecond clock and
 * compares text regardless of letter case. pending_input asks the descriptor itself, so bytes that
 * a FILE has already buffered for read_line do not show in its answer.
 */
#include "console.h"

#include <chrono>
#include <cstring>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace quendel {

int32_t pending_input(int fd) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, 0) <= 0)
        return 0;
    if ((p.revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) == 0)
        return 0;
    int bytes = 0;
    if (ioctl(fd, FIONREAD, &bytes) != 0 || bytes <= 0)
        return 1; // the end of input or an error: let the reader see it
    return bytes;
}

int32_t bioskey() {
    return pending_input(STDIN_FILENO);
}

LineRead read_line(FILE* in, std::string& line, size_t limit) {
    line.clear();
    bool too_long = false;
    int c = std::fgetc(in);
    if (c == EOF)
        return LineRead::End;
    for (; c != EOF; c = std::fgetc(in)) {
        // The line end counts too: with a limit of 5, "abcd" and its line end fit, and a sixth
        // byte drops the line. Reading still goes on to the line end, so the next call starts on a
        // fresh line.
        if (line.size() >= limit) {
            too_long = true;
            line.clear();
        }
        if (!too_long)
            line.push_back(static_cast<char>(c));
        if (c == '\n')
            break;
    }
    return too_long ? LineRead::TooLong : LineRead::Line;
}

namespace {
const auto program_start = std::chrono::steady_clock::now();
}

int64_t gettime() {
    const auto elapsed = std::chrono::steady_clock::now() - program_start;
    return std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
}

int32_t fold_strncmp(const char* a, const char* b, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
        // A plain char can be negative; the cast keeps the index within 0..255.
        const uint8_t x = cm[static_cast<uint8_t>(a[i])];
        const uint8_t y = cm[static_cast<uint8_t>(b[i])];
        if (x != y)
            return x - y;
        if (x == 0)
            return 0;
    }
    return 0;
}

int32_t fold_strcmp(const char* a, const char* b) {
    for (int32_t i = 0;; ++i) {
        const uint8_t x = cm[static_cast<uint8_t>(a[i])];
        const uint8_t y = cm[static_cast<uint8_t>(b[i])];
        if (x != y || x == 0)
            return x - y;
    }
}

} // namespace quendel
