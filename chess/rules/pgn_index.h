// Finding where the games of a PGN file begin, block by block. A game begins at a tag line
// (after leading blanks, "[" and a letter) that starts the file's tags or follows movetext:
// a line that is no tag line, or text after the tags of a tag line. Lines end at LF,
// CR LF or a lone CR. Before the first game an "[Event " tag (any case) also counts in the
// middle of a line, so text ahead of the first game (a preamble) belongs to no game.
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
    void Start(int64_t Offset);
    void ReadLineCharacter(char C, int64_t Offset);
    void MatchEventTag(char C, int64_t Offset);

    TStartFound onStart_;
    bool foundAny_ = false;
    bool movetextSeen_ = false;   // since the last game start
    bool lineStart_ = true;       // only blanks so far on this line
    bool bracketPending_ = false; // "[" at the line start, waiting for the letter
    int64_t bracketOffset_ = 0;
    bool tagLine_ = false;    // the line began with a tag
    bool inTag_ = false;      // between "[" and its "]"
    bool quoted_ = false;     // inside a tag's quoted value
    bool escaped_ = false;    // after a backslash in a quoted value
    size_t eventMatched_ = 0; // characters of "[Event " matched before the first game
    int64_t eventOffset_ = 0;
};

} // namespace rules
