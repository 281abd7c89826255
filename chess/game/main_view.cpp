/*
 * Keeps the pointer behind MainView non-null by falling back to a static do-nothing object.
 */
#include "main_view.h"

namespace game {

namespace {
IMainView defaultView;
IMainView* currentView = &defaultView;
} // namespace

IMainView& MainView() {
    return *currentView;
}

void SetMainView(IMainView* View) {
    currentView = View ? View : &defaultView;
}

} // namespace game
