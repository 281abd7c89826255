// The picture behind the whole scene: a quad over the viewport, stretched or tiled at the
// picture's pixel size, with an optional field of star points. Drawn first in a frame.
#pragma once

#include "engine/scene_classes.h"

#include <array>
#include <vector>

namespace scene {

class TScreenBackground : public engine::TScreenBackground {
public:
    // The quad takes Color; without a picture (TextureIndex -1 or not loaded) it is drawn in
    // Color alone. Tiling needs a picture, whose size it divides by.
    TScreenBackground(int32_t TextureIndex, d3d::D3DCOLOR Color, bool Tile, bool UseVertexBuffers,
                      std::vector<engine::TScreenVertex> Stars);
    ~TScreenBackground() override;

    // The quad as a strip, then the stars as points, without depth test and culling; the
    // lighting, the view and the depth states are restored afterwards.
    void Render() override;
    // Releases both vertex buffers.
    void OnLostDevice() override;
    // The quad over the viewport (tiled when asked) and, with UseVertexBuffers, copies of the
    // quad and the stars in managed buffers; a buffer that cannot be made is logged and its
    // vertices are drawn from memory.
    void OnResetDevice() override;

    std::array<engine::TScreenVertex, 4> QuadVertices{};
    std::vector<engine::TScreenVertex> Stars;
    int32_t TextureIndex = -1;
    d3d::D3DCOLOR Color = 0;
    bool Tile = false;
    bool UseVertexBuffers = false;

private:
    void FillQuad();
    static d3d::IDirect3DVertexBuffer9* MakeBuffer(const engine::TScreenVertex* Vertices, size_t Count,
                                                   const char* What);

    d3d::IDirect3DVertexBuffer9* QuadBuffer = nullptr;
    d3d::IDirect3DVertexBuffer9* StarBuffer = nullptr;
};

// Makes a screen background, lays it out for the present viewport and hands it to the
// engine's background slot, replacing the one there; false without an engine.
bool CreateScreenBackground(int32_t TextureIndex, d3d::D3DCOLOR Color, bool Tile, bool UseVertexBuffers,
                            std::vector<engine::TScreenVertex> Stars = {});

} // namespace scene
