// The engine's contact with the platform besides plain standard input and output: whether
// input is waiting, a millisecond clock, and case-insensitive comparison for commands.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quendel {

// Bytes that can be read from the descriptor right now without blocking; 1 when the
// writer has gone (so the caller reads and meets the end of input); never blocks.
int32_t pending_input(int fd);

// pending_input of standard input: non-zero when a line (or the end of input) is waiting.
int32_t bioskey();

enum class LineRead { Line, TooLong, End };

// Reads one line (with its line end) into `line`, byte by byte: a NUL inside a line is just
// one of its bytes and never hides the line end. A line of more than `limit` bytes is read to
// its end and dropped (TooLong, `line` empty); End means the input has ended. Blocks until
// a whole line or the end of input is there.
LineRead read_line(FILE* in, std::string& line, size_t limit);

// Milliseconds since the program started; never wraps.
int64_t gettime();

// Case-insensitive comparison through the fold table cm: the difference of the folded
// bytes at the first mismatch, 0 when equal. (Named apart from the C library's.)
int32_t fold_strcmp(const char* a, const char* b);
// The same over at most n bytes; a prefix test: fold_strncmp(line, "go", 2) == 0 when the
// line begins with "go" in any letter case.
int32_t fold_strncmp(const char* a, const char* b, int32_t n);

// White space between the words of a command or a FEN text.
constexpr bool is_space(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
// The end of a word: white space or the end of the text.
constexpr bool ends_word(char c) {
    return is_space(c) || c == '\0';
}

inline const char* skip_spaces(const char* p) {
    while (is_space(*p))
        ++p;
    return p;
}

namespace detail {
constexpr std::array<uint8_t, 256> make_fold_table() {
    std::array<uint8_t, 256> table{};
    for (int i = 0; i < 256; ++i) {
        const bool ascii_capital = i >= 0x41 && i <= 0x5A;
        const bool latin_capital = (i >= 0xC1 && i <= 0xC4) || (i >= 0xC6 && i <= 0xDA);
        table[i] = static_cast<uint8_t>(ascii_capital || latin_capital ? i + 0x20 : i);
    }
    return table;
}
} // namespace detail

// The fold table: ASCII and Latin-1 capitals map to their small letters.
inline constexpr std::array<uint8_t, 256> cm = detail::make_fold_table();

} // namespace quendel
