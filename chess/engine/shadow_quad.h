// The darkening quad of the stencil shadows: a black, half-transparent rectangle over the
// whole back buffer that shows only where the shadow volumes left a stencil count of 1 or
// more. The engine owns one; it holds a vertex buffer and two state blocks, which must go
// before the device is reset (Release) and come back after it (Build).
#pragma once

#include "shadow_area.h"

#include "d3d/d3d.h"

#include <cstdint>

namespace engine {

class TD3DShadowQuad {
public:
    // The alpha of the quad when nobody sets one.
    static constexpr uint8_t DefaultIntensity = 80;

    // Builds at once on Device.
    explicit TD3DShadowQuad(d3d::IDirect3DDevice9* Device);
    ~TD3DShadowQuad();
    TD3DShadowQuad(const TD3DShadowQuad&) = delete;
    TD3DShadowQuad& operator=(const TD3DShadowQuad&) = delete;

    // The four screen vertices over back buffer 0 (black with alpha Intensity) and the
    // state blocks (drawing states, and the same set for saving the caller's). What cannot
    // be made stays nil and the quad then draws nothing; the failure is logged.
    void Build();
    // Intensity := Value and the quad built again: a shadowed pixel keeps
    // 1 - Value / 255 of its colour.
    void SetIntensity(uint8_t Value);
    // Darkens the pixels whose stencil value is at least 1, within Area when given (else the
    // whole back buffer); the caller's values of the quad's states are put back afterwards.
    // Nothing while the quad is released.
    void Render(const TScreenRect* Area = nullptr);
    // Lets go of the vertex buffer and both state blocks (device lost).
    void Release();

    d3d::IDirect3DVertexBuffer9* VertexBuffer = nullptr; // owned references
    d3d::IDirect3DStateBlock9* DrawStates = nullptr;
    d3d::IDirect3DStateBlock9* SavedStates = nullptr;
    uint8_t Intensity = DefaultIntensity;

private:
    bool MakeVertices();
    // The vertices over Area; false when they cannot be written.
    bool PlaceVertices(const TScreenRect& Area);
    d3d::IDirect3DStateBlock9* RecordStates();

    d3d::IDirect3DDevice9* device_;
    TScreenRect whole_, placed_; // the back buffer, and where the vertices stand
};

} // namespace engine
