/*
 * Rebuilds a console line from output blocks. Parse collects plain characters in a run and hands
 * it to WriteRun, which overwrites line_ at cursor_; Deliver passes the line on and starts afresh
 * after a complete one. The line, cursor and flags outlive a block, so a line may span several.
 */
#include "console_line.h"

#include <algorithm>

namespace rules {

namespace {
constexpr char Nul = 0, Bel = 7, Bs = 8, Tab = 9, Lf = 10, Cr = 13;
constexpr std::string_view TabBlanks = "        ";
} // namespace

void TConsoleLine::Parse(std::string_view Block, const TConsoleLineEvent& Deliver) {
    std::string run;
    for (char c : Block) {
        switch (c) {
        case Nul:
        case Bel:
            run += ' ';
            break;
        case Bs:
            // The run must be written before the cursor moves, or its text would land in the wrong
            // column.
            WriteRun(run);
            run.clear();
            if (cursor_ > 0)
                --cursor_;
            break;
        case Tab:
            WriteRun(run);
            run.clear();
            WriteRun(TabBlanks);
            break;
        case Lf:
            WriteRun(run);
            run.clear();
            this->Deliver(true, Deliver);
            break;
        case Cr:
            WriteRun(run);
            run.clear();
            cursor_ = 0;
            break;
        default:
            run += c;
        }
    }
    WriteRun(run);
    if (!cut_)
        this->Deliver(false, Deliver);
}

void TConsoleLine::Flush(const TConsoleLineEvent& Deliver) {
    if (!line_.empty())
        this->Deliver(false, Deliver);
}

// Overwrites at the cursor and lengthens the line as needed, up to the limit; the line never
// shrinks.
void TConsoleLine::WriteRun(std::string_view Run) {
    if (Run.empty())
        return;
    // At cursor 65530 there is room for 6 bytes, so a run of 10 loses 4 and marks the line as cut.
    const size_t room = ConsoleLineLimit - std::min(cursor_, ConsoleLineLimit);
    if (Run.size() > room) {
        cut_ = true;
        Run = Run.substr(0, room);
        if (Run.empty())
            return;
    }
    if (line_.size() < cursor_ + Run.size())
        line_.resize(cursor_ + Run.size());
    line_.replace(cursor_, Run.size(), Run);
    cursor_ += Run.size();
}

void TConsoleLine::Deliver(bool Complete, const TConsoleLineEvent& Deliver) {
    if (Deliver)
        Deliver(line_, startsOnNewLine_, Complete, cut_);
    // Cleared only after the callback, which gets line_ by reference.
    if (Complete) {
        line_.clear();
        cursor_ = 0;
        cut_ = false;
    }
    startsOnNewLine_ = Complete;
}

} // namespace rules
