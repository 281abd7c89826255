/*
 * Holds the one table through which the rules reach their neighbours. Each slot starts at a
 * built-in default object, and a setter swaps in the given pointer or, for null, the default
 * again, so users of Neighbours() need no null test. The table stores plain pointers without
 * owning them, so a plugged-in object must outlive its use or be unplugged first.
 */
#include "neighbours.h"

#include <chrono>

namespace rules {

namespace {
IGameView defaultGameView;
IShell defaultShell;
IWidgetHooks defaultWidgetHooks;
IPromotionChooser defaultPromotionChooser;
IEngineHost defaultEngineHost;
INotationLink defaultNotation;
IBookLink defaultBook;
IClock defaultClock;
TNeighbours neighbours{&defaultGameView,   &defaultShell,    &defaultWidgetHooks, &defaultPromotionChooser,
                       &defaultEngineHost, &defaultNotation, &defaultBook,        &defaultClock};
} // namespace

double IClock::Now() {
    using namespace std::chrono;
    // This default is not a stub: it gives seconds, with their fraction, since the system clock's
    // epoch.
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

TNeighbours& Neighbours() {
    return neighbours;
}

void SetGameView(IGameView* view) {
    neighbours.GameView = view ? view : &defaultGameView;
}
void SetShell(IShell* shell) {
    neighbours.Shell = shell ? shell : &defaultShell;
}
void SetWidgetHooks(IWidgetHooks* hooks) {
    neighbours.Widgets = hooks ? hooks : &defaultWidgetHooks;
}
void SetPromotionChooser(IPromotionChooser* chooser) {
    neighbours.Promotion = chooser ? chooser : &defaultPromotionChooser;
}

} // namespace rules

namespace rules {
void SetEngineHost(IEngineHost* host) {
    neighbours.Engines = host ? host : &defaultEngineHost;
}
void SetNotationLink(INotationLink* notation) {
    neighbours.Notation = notation ? notation : &defaultNotation;
}
void SetBookLink(IBookLink* book) {
    neighbours.Book = book ? book : &defaultBook;
}
void SetClock(IClock* clock) {
    neighbours.Clock = clock ? clock : &defaultClock;
}
} // namespace rules
