// The game's physics: the static collision world of the board (floor plane, board meshes,
// board terrain, the slab under the board) with the pieces' bodies, and the near callback
// that decides every contact's surface. Main thread only; the callback runs inside the
// engine's physics step.
#pragma once

#include "engine/global_types.h"

#include <ode/ode.h>

namespace game {

class TFigur;

// The flat box under the board that carries fallen pieces where no board stand does: its
// minimum and maximum corner, set by the environment builder; all zero for none.
extern engine::TBoundBox BoardSlab;

// The physics callback's hook for a piece in a contact: pieces make no collision sound.
void PlayCollisionSound(TFigur& Figur);

// The engine's OnNearCallback while the game runs: up to 100 contacts per pair; none between
// two bodies joined by a joint other than a contact joint, and none between geometries
// without a body (such a joint would move nothing). A contact with a geometry whose user
// data is set (the game's static geometries, scene objects) takes the ground values of
// engine::GameSurface, one between two pieces (no data, or a piece's tag) the piece values.
// Outside the position set-up a sleeping body touched by an awake one wakes (a body resting
// on the board may fall asleep) and an awake piece that is not muted asks for its sound.
void GameNearCallback(void* Data, dGeomID Geom1, dGeomID Geom2);

// The surface of a contact with a static geometry (Ground) or between two bodies.
dSurfaceParameters GameContactSurface(bool Ground);

// Only with an active engine: DestroyGamePhysics, then with PhysicsActive the floor plane
// at FloorHeight, the triangle meshes of the board mesh, the board terrain and the board
// stand (or, without a stand, the box of BoardSlab when it is not zero), all marked static,
// and every piece's box and body (the picked piece without its body). In every case the
// pieces are snapped onto their squares (SnapFigursToSquares with Force).
void CreateGamePhysics();

// Every piece's physics and the game's static geometries go (the board objects' own
// geometries went with the world when it is gone).
void DestroyGamePhysics();
// The physics rests (while the options are open): PhysicsActive off, the physics gone and the
// pieces snapped onto their squares. Nothing while it is off already.
void RestGamePhysics();

// The game's own static geometries (floor plane, slab) exist: CreateGamePhysics has made
// them and no DestroyGamePhysics has come since. They must go before the engine's world.
bool GamePhysicsBuilt();
// Empties the contact joints of the engine's current step (a new game).
void EmptyContactGroup();

// The user data every static geometry of the game carries.
void* StaticGeomTag();

} // namespace game
