// The simple objects that show a render object's bounds and its physics geometry.
#pragma once

#include "global_types.h"

#include <cstdint>

namespace engine {

// A debug shape made at Index (a simple object) shows without taking part in the scene:
// not picked, no shadow, unlit. -1 when nothing was made.
int32_t MadeDebugShape(int32_t Index);
// The unit cube at Index stretched over Box; nothing without one.
void FitDebugBox(int32_t Index, const TBoundBox& Box);
// The unit sphere at Index centred on Sphere with its diameter; nothing without one.
void FitDebugSphere(int32_t Index, const TBoundSphere& Sphere);

} // namespace engine
