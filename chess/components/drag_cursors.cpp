/*
 * Points the screen's cursor ids used by the controls at cursors the framework already has.
 */
#include "drag_cursors.h"

#include "vcl/forms.h"

#include <utility>

namespace components {

void StartUpDragCursors() {
    if (!vcl::ScreenAvailable())
        return;
    constexpr std::pair<vcl::TCursor, vcl::TCursor> cursors[] = {
        {100, vcl::crMultiDrag}, {101, vcl::crDrag}, {102, vcl::crMultiDrag}, {103, vcl::crMultiDrag}};
    // An error part-way keeps the ids set so far.
    try {
        for (const auto& [id, shown] : cursors)
            vcl::Screen->SetCursors(id, vcl::Screen->Cursors(shown));
    } catch (...) {
        // Dragging then shows the framework's default cursor.
    }
}

} // namespace components
