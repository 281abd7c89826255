// The engine's default contact handling for the physics world: which geometry pairs touch
// and how hard and slippery the contacts are (GameSurface). The game may install a near
// callback of its own that reads the same values into the same ContactGroup.
#pragma once

#include "engine_records.h"

#include <ode/ode.h>

#include <cstdint>

namespace engine {

// At most this many contacts per geometry pair.
constexpr int32_t MaxContactsPerPair = 100;

// The surface of a contact between a body and a static geometry (one-body values of
// GameSurface, approximate friction) or between two bodies (two-body values, slip). The
// soft ERP and CFM come from the spring-damper form of the values at the physics step.
dSurfaceParameters ContactSurface(bool TwoBodies);

// Collides O1 with O2 and joins the touching bodies by contact joints in ContactGroup of
// the engine's world; contacts of geometries without user data or without any body are
// left out. The number of joints made; 0 without a world or a contact group.
int32_t AddContactJoints(dGeomID O1, dGeomID O2);

// The near callback the engine starts with (OnNearCallback): AddContactJoints.
void DefaultNearCallback(void* Data, dGeomID O1, dGeomID O2);

} // namespace engine
