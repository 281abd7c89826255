// A terrain with no ground: it builds from nothing, has no heights and no ray meets it. The
// tests' fake terrains are built on it over Base (which takes the terrain's arguments).
#pragma once

#include "engine/engine.h"

namespace engine::testing {

template <class Base> struct TGroundlessTerrain : Base {
    using Base::Base;
    bool Generate(float, float, float, float, int32_t, float, float, float, float) override { return false; }
    bool BuildFromHeightMap(vcl::TBitmap*, int32_t, float, float, float, float, float, float, float, float,
                            float) override {
        return false;
    }
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&, int32_t&,
                      int32_t&) override {
        return false;
    }
    bool GetHeight(float&, float, float) override { return false; }
    bool LowestGround(float&, float, float, float, float) const override { return false; }
    bool GroundRange(float&, float&, float, float, float, float) const override { return false; }
};

} // namespace engine::testing
