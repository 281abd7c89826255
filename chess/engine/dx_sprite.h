// TDXSprite: the one sprite drawer every screen sprite and screen text draws through. It
// wraps the device's sprite interface and survives a device reset by making it again.
#pragma once

#include "d3d/d3dx_sprite.h"

namespace engine {

class TDXSprite {
public:
    // Makes the drawer on Device (which the engine owns and which outlives the drawer).
    explicit TDXSprite(d3d::IDirect3DDevice9* Device);
    ~TDXSprite();
    TDXSprite(const TDXSprite&) = delete;
    TDXSprite& operator=(const TDXSprite&) = delete;

    // Lets go of a held drawer and makes a new one in screen space; after a device reset.
    // Without success the drawer stays nil and the drawing calls do nothing.
    void CreateSprite();
    // Lets go of the drawer (device lost).
    void ReleaseSprite();
    // One quad in its own batch with alpha blending: Texture (nil: Colour alone over
    // SourceRect's size), SourceRect (nil: the whole texture), Center and Position in pixels.
    void Draw(d3d::IDirect3DTexture9* Texture, const d3d::RECT* SourceRect, const d3d::D3DXVECTOR3& Center,
              const d3d::D3DXVECTOR3& Position, d3d::D3DCOLOR Colour);
    // The transform of the whole drawing, the position included.
    void SetTransform(const d3d::D3DXMATRIX& M);

    d3d::ID3DXSprite* Sprite() const { return sprite_; }

private:
    d3d::IDirect3DDevice9* device_;
    d3d::ID3DXSprite* sprite_ = nullptr; // owned reference
};

} // namespace engine
