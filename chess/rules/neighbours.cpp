#include "neighbours.h"

namespace rules {

namespace {
IGameView defaultGameView;
IShell defaultShell;
IWidgetHooks defaultWidgetHooks;
IPromotionChooser defaultPromotionChooser;
TNeighbours neighbours{&defaultGameView, &defaultShell, &defaultWidgetHooks, &defaultPromotionChooser};
} // namespace

TNeighbours& Neighbours() { return neighbours; }

void SetGameView(IGameView* view) { neighbours.GameView = view ? view : &defaultGameView; }
void SetShell(IShell* shell) { neighbours.Shell = shell ? shell : &defaultShell; }
void SetWidgetHooks(IWidgetHooks* hooks) { neighbours.Widgets = hooks ? hooks : &defaultWidgetHooks; }
void SetPromotionChooser(IPromotionChooser* chooser) {
    neighbours.Promotion = chooser ? chooser : &defaultPromotionChooser;
}

} // namespace rules
