// The cursors the library's controls show while something is dragged.
#pragma once

namespace components {

// The visual-utilities unit's start-up: registers the library's cursor ids on the screen
// object, 100, 102 and 103 as the framework's multi-drag cursor and 101 as its drag
// cursor. A program without a screen object (no GUI application) gets none; an error is
// swallowed, since the cursors are only a nicety of dragging.
void StartUpDragCursors();

} // namespace components
