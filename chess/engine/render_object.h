// The base of everything the engine keeps in its render-object lists and draws. The engine
// calls the descendants (chess/scene) only through these operations.
#pragma once

#include "global_types.h"

#include <cstdint>

namespace engine {

using d3d::HRESULT;

class TRenderobject {
public:
    // Index: the slot in the engine list of kind Kind. Info gets Kind, Index, the id
    // Kind x 100000 + Index, group 5 and a fresh serial of the global engine (0 without one).
    TRenderobject(int32_t Index, uint8_t Kind);
    virtual ~TRenderobject() = default;
    TRenderobject(const TRenderobject&) = delete;
    TRenderobject& operator=(const TRenderobject&) = delete;

    // Builds the shadow volume of the object's shadow geometry; false without one.
    virtual bool CastsShadow() { return false; }
    // Draws the object with the current device state; the number of primitives drawn.
    virtual int32_t Render() = 0;
    // Release and re-create the object's default-pool device objects; a reset answers a
    // negative result when it fails.
    virtual HRESULT OnLostDevice() { return 0; }
    virtual HRESULT OnResetDevice() { return 0; }
    // Copies Position, Rotation and WorldBox into Info, then hands out a copy of it.
    virtual void GetObjectInfo(TObjectInfo& Out);

    D3DXVECTOR3 Position{0, 0, 0};
    D3DXVECTOR3 Rotation{0, 0, 0}; // pitch, yaw, roll in radians
    TBoundBox LocalBox{};          // the model's box in its own coordinates, set by the descendant
    TBoundBox WorldBox{};
    TObjectInfo Info;
};

} // namespace engine
