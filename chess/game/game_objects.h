// The one-time set-up of the game inside the engine and the operations the main window
// calls around it later: the mirrored board, the side panel toggle and the frame bitmap of the 2D overlay's
// board coordinates.
#pragma once

namespace game {

// Builds the game once after the engine and the physics world exist: light, pieces,
// coordinates, camera, check pictures, the 20 sounds, the environment, new-game data,
// physics, mirror, lighting; GameObjectsReady at the end. False after an exception, which
// is shown ("Error in CreateGameObjects" with its text) and logged.
bool CreateGameObjects();
// The board mirror following its button; false (and the button released) when the button
// is down but no mirror could be made.
bool ApplyBoardMirror();
// The side panel between width 166 and 0, then the layout (and the 3D device) again.
void ToggleControlPanel();
// The 510 x 510 black frame with the coordinates letters and digits (CoordinatesBitmap),
// following the 2D board's orientation.
void DrawBoardCoordinatesBitmap();

} // namespace game
