/*
 * Wraps one D3DX sprite interface: CreateSprite and ReleaseSprite manage it around a device reset,
 * and Draw and SetTransform skip their work while sprite_ is null.
 */
#include "dx_sprite.h"

namespace engine {

using namespace d3d;

TDXSprite::TDXSprite(IDirect3DDevice9* Device) : device_(Device) {
    CreateSprite();
}

TDXSprite::~TDXSprite() {
    ReleaseSprite();
}

void TDXSprite::CreateSprite() {
    ReleaseSprite();
    if (device_ && SUCCEEDED(D3DXCreateSprite(device_, &sprite_)))
        sprite_->SetWorldViewLH(nullptr, nullptr);
}

void TDXSprite::ReleaseSprite() {
    if (sprite_)
        sprite_->Release();
    sprite_ = nullptr;
}

void TDXSprite::Draw(IDirect3DTexture9* Texture, const RECT* SourceRect, const D3DXVECTOR3& Center,
                     const D3DXVECTOR3& Position, D3DCOLOR Colour) {
    if (!sprite_)
        return;
    // Without D3DXSPRITE_DONOTSAVESTATE, Begin saves the device states it changes and End puts
    // them back.
    sprite_->Begin(D3DXSPRITE_ALPHABLEND);
    sprite_->Draw(Texture, SourceRect, &Center, &Position, Colour);
    sprite_->End();
}

void TDXSprite::SetTransform(const D3DXMATRIX& M) {
    if (sprite_)
        sprite_->SetTransform(&M);
}

} // namespace engine
