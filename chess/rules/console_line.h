// The line a child process is writing to its console, rebuilt from raw output blocks the way
// a console would show it: CR returns to the line's start and overwrites, BS steps back, TAB
// writes 8 blanks, LF ends the line. Used by the process runner's readers.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace rules {

// Receives one delivery: the line so far, whether it began after a complete line, and
// whether it is complete (ended by LF) or only the part written up to the end of a block.
using TConsoleLineEvent = std::function<void(const std::string& Line, bool StartsOnNewLine, bool Complete)>;

class TConsoleLine {
public:
    // Parses one block: every LF delivers the line as complete; the end of the block
    // delivers what stands so far as incomplete (also when it is empty). A line still being
    // written is therefore seen as incomplete pieces, then once more whole with
    // StartsOnNewLine False.
    void Parse(std::string_view Block, const TConsoleLineEvent& Deliver);
    // Delivers a non-empty current line as incomplete (the stream has ended).
    void Flush(const TConsoleLineEvent& Deliver);

private:
    void WriteRun(std::string_view Run);
    void Deliver(bool Complete, const TConsoleLineEvent& Deliver);

    std::string line_;
    size_t cursor_ = 0;
    bool startsOnNewLine_ = true;
};

} // namespace rules
