// The line a child process is writing to its console, rebuilt from raw output blocks the way
// a console would show it: CR returns to the line's start and overwrites, BS steps back, TAB
// writes 8 blanks, LF ends the line. Used by the process runner's readers. A line is kept up
// to ConsoleLineLimit bytes, so a program that never ends its line costs time in proportion
// to its output, not to the square of it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace rules {

// The longest line kept; what a program writes beyond it is dropped and the line is cut.
constexpr size_t ConsoleLineLimit = 64 * 1024;

// Receives one delivery: the line so far, whether it began after a complete line, whether
// it is complete (ended by LF) or only the part written up to the end of a block, and
// whether text beyond ConsoleLineLimit was dropped from it.
using TConsoleLineEvent =
    std::function<void(const std::string& Line, bool StartsOnNewLine, bool Complete, bool Cut)>;

class TConsoleLine {
public:
    // Parses one block: every LF delivers the line as complete; the end of the block
    // delivers what stands so far as incomplete (also when it is empty). A line still being
    // written is therefore seen as incomplete pieces, then once more whole with
    // StartsOnNewLine False. A cut line is not delivered again before its end, as it no
    // longer grows.
    void Parse(std::string_view Block, const TConsoleLineEvent& Deliver);
    // Delivers a non-empty current line as incomplete (the stream has ended).
    void Flush(const TConsoleLineEvent& Deliver);

private:
    void WriteRun(std::string_view Run);
    void Deliver(bool Complete, const TConsoleLineEvent& Deliver);

    std::string line_;
    size_t cursor_ = 0;
    bool startsOnNewLine_ = true;
    bool cut_ = false;
};

} // namespace rules
