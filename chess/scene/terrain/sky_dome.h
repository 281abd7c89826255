// The sky (KIND_SKYDOME): a textured hemisphere of 1296 vertices in one triangle strip, drawn
// around the camera before everything else without depth, so it always looks infinitely far.
#pragma once

#include "engine/scene_classes.h"

#include <vector>

namespace scene {

using d3d::D3DCOLOR;
using engine::D3DXVECTOR3;

struct TSkyVertex {
    D3DXVECTOR3 Position;
    D3DCOLOR Color;
    float Tu, Tv;
};

class TD3DSkyDome : public engine::TD3DSkyDome {
public:
    // A dome of radius 75 (scale 0.1) about (0, -10, 0), its pole turned up. A texture that
    // cannot be had leaves SkyTexture -1 and the dome draws untextured.
    explicit TD3DSkyDome(const std::string& TextureName);
    ~TD3DSkyDome() override;

    // The vertices drawn (VertexCount), -1 without a vertex buffer.
    int32_t Render() override;
    // Turns the dome about the vertical axis, Speed radians a second.
    void SetSpinSpeed(float Speed);
    // The generated coordinates times the scale (never compounding).
    void SetTextureScale(float ScaleU, float ScaleV);
    // Tints every vertex; Color itself stays.
    void SetColor(D3DCOLOR Colour);

    // The dome's vertices as generated and repaired at the texture seam.
    static std::vector<TSkyVertex> BuildVertices(D3DCOLOR Colour);

    int32_t SkyTexture = -1;
    int32_t VertexCount = 0;
    d3d::IDirect3DVertexBuffer9* VertexBuffer = nullptr; // owned reference
    std::vector<d3d::D3DXVECTOR2> BaseTexCoords;
    D3DCOLOR Color = 0xFFFFFFFF;

private:
    template <class Edit> void EditVertices(Edit&& Change);
};

} // namespace scene
