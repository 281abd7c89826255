// Finding where the games of a PGN file begin, block by block: a game begins at an
// "[Event " tag that starts a line (after LF, CR LF or a lone CR). Before the first game
// any "[Event " counts, so text ahead of it (a preamble) belongs to no game.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace rules {

class TGameStartScanner {
public:
    // Called with the byte offset of the "[" of each game start, in file order.
    using TStartFound = std::function<void(int64_t Offset)>;

    explicit TGameStartScanner(TStartFound OnStart) : onStart_(std::move(OnStart)) {}

    // Scans the next block of the file, whose first byte is at Position; blocks follow each
    // other, so a tag split across two is found too.
    void Feed(std::string_view Block, int64_t Position);

private:
    TStartFound onStart_;
    size_t matched_ = 0;     // characters of "[Event " matched so far
    bool lineStart_ = true;  // the byte before the current one ended a line
    bool candidate_ = false; // the "[" being matched may start a game
    bool foundAny_ = false;
};

} // namespace rules
