// Which game a network line belongs to, so that lines that cross end both sides on the same
// game. Every game that replaces the game on both sides (a new game, a sent game state) gets a
// number, and each move carries the number of its game. A move or a game that the receiver has
// replaced since it was made is dropped: the receiver's replacement is on its way and replaces
// it on the sender's side as well. The host numbers its games even, the joiner odd, each above
// every number seen, so that of two replacements that cross the one with the higher number wins
// on both sides. A line without a number (0) comes from an older program and is taken as it
// comes; our move lines then go without a number too, since an older program reads the clock
// of a move line only when it has six fields. Main thread only.
#pragma once

#include <cstdint>

namespace shell {

class TNetGames {
public:
    // How a move of the peer fits our game.
    enum class TMoveFit {
        Current,  // made for our game (or without a number): play it
        Replaced, // made for a game we have replaced since: drop it
        Unknown,  // made for a game never started: refuse it
    };

    // A new connection: no game numbered yet. The host numbers its move lines at once; the
    // joiner once the host's lines are numbered (an older host numbers none).
    void Reset(bool Host);
    // The number of the game both sides play, 0 before the first numbered one.
    int64_t Current() const { return current_; }
    // The number our move lines carry: Current, or 0 while the peer numbers none.
    int64_t ForMoves() const { return numbered_ ? current_ : 0; }
    // Numbers a game started here (a new game, a game state we send) and makes it the current
    // one. Its line always carries the number: an older program ignores it there. Once the
    // numbers up to MaxNetGameNumber are used up, 0: the game goes without a number, which the
    // peer takes as it takes an older program's, and both sides go on without numbers.
    int64_t StartOwn();
    // The peer's new game or game state numbered Number: true when it replaces our game (it is
    // newer, or carries no number); false when ours has replaced it already. A newer number
    // counts as seen even when its game is then refused, so that our answer replaces it.
    bool TakeReplacement(int64_t Number);
    // The peer's move numbered Number. An unknown number counts as seen, so that the game we
    // answer with replaces it.
    TMoveFit FitOfMove(int64_t Number);

private:
    void NotePeerNumbering(int64_t Number);

    bool host_ = true;
    bool numbered_ = true;
    int64_t current_ = 0;
};

} // namespace shell
