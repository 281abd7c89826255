#include "net_games.h"

#include "net_protocol.h"

namespace shell {

void TNetGames::Reset(bool Host) {
    host_ = Host;
    numbered_ = Host;
    current_ = 0;
}

int64_t TNetGames::StartOwn() {
    int64_t next = current_ + 1;
    // Even for the host, odd for the joiner: two games started at once never share a number.
    if ((next % 2 == 0) != host_)
        ++next;
    // A number the peer could not read would leave its game apart from ours for good.
    if (next > MaxNetGameNumber)
        return 0;
    current_ = next;
    return current_;
}

bool TNetGames::TakeReplacement(int64_t Number) {
    NotePeerNumbering(Number);
    if (Number == 0)
        return true;
    if (Number <= current_)
        return false;
    current_ = Number;
    return true;
}

TNetGames::TMoveFit TNetGames::FitOfMove(int64_t Number) {
    NotePeerNumbering(Number);
    if (Number == 0 || Number == current_)
        return TMoveFit::Current;
    if (Number < current_)
        return TMoveFit::Replaced;
    current_ = Number;
    return TMoveFit::Unknown;
}

// A peer that numbers its lines reads ours; one that does not is an older program, which
// would lose the clock of a move line that carries a number.
void TNetGames::NotePeerNumbering(int64_t Number) {
    numbered_ = Number > 0;
}

} // namespace shell
