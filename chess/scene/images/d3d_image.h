// The image quad (KIND_IMAGE, KIND_D3DTEXT and KIND_PARTICLESYSTEM): a flat, textured, coloured rectangle in
// the scene. It may face the camera, play flip-book animations from texture grids, blend opaquely, by alpha
// or additively, move along a straight path, spin, pulse or fade its size and colour, and answer ray tests.
// The engine's image factory, the particle systems (one sprite each, drawn many times per frame) and the 3D
// texts build on it.
#pragma once

#include "animation.h"
#include "sprite_footprint.h"

#include <array>
#include <memory>
#include <vector>

namespace scene {

using d3d::D3DCOLOR;
using engine::D3DCOLORVALUE;
using engine::D3DXVECTOR3;
using engine::HRESULT;

// Where the quad lies relative to its origin.
enum : uint8_t {
    ALIGN_CENTRE = 1, // also every value not listed
    ALIGN_LEFT = 4,   // left of the origin
    ALIGN_RIGHT = 8,  // right of the origin
    ALIGN_ABOVE = 12,
    ALIGN_BELOW = 13,
};

enum : uint8_t { BLEND_OPAQUE = 0, BLEND_ALPHA = 1, BLEND_ADDITIVE = 2 };
enum : uint8_t { BILLBOARD_NONE = 0, BILLBOARD_TILT = 1, BILLBOARD_TURN = 2 };

// Size effects (factors of BaseSize): 1-3 grow to SizeMax, 5-7 shrink to SizeMin, then 1 and 5
// stay there, 2 and 6 go back to BaseSize, 3 and 7 remove the image; 8 pulses between the two
// (SizePulse 4 shrinking, 5 growing, anything else still); 9 a random size between them at
// every frame. Colour effects likewise between FadeFrom (FadePos 0) and FadeTo (1): 1-3 towards
// FadeTo, 5-7 back towards FadeFrom (2 and 6 end in BaseColor, 3 and 7 remove the image), 8
// pulses (ColorPulse 4 towards FadeFrom, 5 towards FadeTo), 9 a random position every frame.
enum : uint8_t { PULSE_DOWN = 4, PULSE_UP = 5 };

class TD3DImage : public virtual engine::TD3DImage {
public:
    // Kind: KIND_IMAGE scene images, KIND_PARTICLESYSTEM particle sprites, KIND_D3DTEXT 3D
    // texts. Color is ARGB and becomes the remembered BaseColor. The state blocks are recorded
    // when there is a device.
    TD3DImage(int32_t Index, float Width, float Height, const D3DXVECTOR3& Position,
              const D3DXVECTOR3& Rotation, uint8_t Tag, bool Lighting, bool TwoSided, uint8_t Billboard,
              D3DCOLOR Color, uint8_t BlendMode, uint8_t Alignment, uint8_t Kind);
    ~TD3DImage() override;

    // ---- animations
    // Appends an animation of the picture TextureIndex and makes it the image's texture.
    // Refused (-1, logged) past 128 animations, for a speed outside -128..127, counts outside
    // 16 bits, or anything TAnimation::Make refuses (a picture that did not load, more than
    // 128 frames).
    int32_t AddAnimation(int32_t TextureIndex, uint8_t PlayMode, int32_t Speed, int32_t FrameCount,
                         int32_t Columns, int32_t Rows) override;
    // Starts animation Index from frame 0 and shows it; nothing for an index outside the list
    // or the one already shown.
    void SelectAnimation(int8_t Index);
    // The base's texture, then the texture of animation 0.
    void SetTexture(int32_t Index) override;
    // TAnimation::SetTexture on animation Animation when it exists; always false.
    bool SetAnimationTexture(int32_t Animation, int32_t TextureIndex);
    // A value other than 1 wraps the sampler that way and stretches the cells by that factor.
    void SetTextureRepeat(float U, float V) override;
    TAnimation* Animation(int32_t Index) const;
    int32_t AnimationCount() const { return int32_t(Animations.size()); }

    // ---- colour and blending
    // Colour of the four vertices and material (diffuse = ambient = Color); Remember keeps it
    // as BaseColor.
    void SetColor(const D3DCOLORVALUE& Color, bool Remember) override;
    void SetColorARGB(D3DCOLOR Color, bool Remember) override;
    // Alpha clamped into 0..1 and remembered; below 1 an opaque image switches to alpha blending.
    void SetAlpha(float Alpha) override;
    // Stores the mode and records the state blocks for it.
    void SetBlendMode(uint8_t Mode) override;
    // Alpha below 1 or a blend mode: drawn after the opaque objects.
    bool NeedsBlending() override;

    // ---- effects and motion
    void SetSizeEffect(uint8_t Effect, float Min, float Max, float Rate);
    void SetColorEffect(uint8_t Effect, const D3DCOLORVALUE& From, const D3DCOLORVALUE& To, float Rate);
    // The straight move's two flags: keep to the terrain below, and go when arrived.
    void SetFollowTerrain(bool On) { Move.FollowTerrain = On; }
    void SetRemoveOnArrival(bool On) { Move.RemoveOnArrival = On; }
    // A finished one-shot run (state 1) hides the image instead of going back to animation 0.
    void SetHideWhenFinished(bool On) { HideWhenFinished = On; }

    // Width and height in x and y; BaseSize := Size.
    void SetScale(const D3DXVECTOR3& Size) override;
    // Vertex I (0..3); all zero for any other I.
    void GetVertex(int16_t I, engine::TVertexNormColTex& V) const;

    // ---- per frame and drawing
    // Animation, move, spin, size and colour effects by the engine's frame time.
    void Update() override;
    // Billboard turn or tilt, then World = Scale(x, y, 1) x Rotation x Translation, its
    // inverse and the bounds.
    void UpdateMatrix() override;
    // The states of the blend mode around a batch of draws; the caller draws between them
    // when OwnerDrawsStates. EndRender first draws the quads collected since BeginRender.
    void BeginRender() override;
    void EndRender() override;
    void SetOwnerDrawsStates(bool On) override { OwnerDrawsStates = On; }
    // 4 when the quad was drawn (through its first effect, or the fixed pipeline when the
    // effect cannot draw), else 0. With OwnerDrawsStates, a quad without an effect is
    // collected in world space instead and drawn with the others of its texture in one draw:
    // when the texture changes, an effect draws, or at EndRender. The quads keep their order.
    // A blended quad is collected cut down to the part its picture can show through (see
    // sprite_footprint.h); the pixels drawn stay the same.
    int32_t Render() override;
    HRESULT OnLostDevice() override;
    HRESULT OnResetDevice() override;

    // The ray From -> To against the two triangles: HitPoint in model space, FrontPoint at
    // 0.9 of the way to the hit in world space, Distance in world units. Flag is always 0.
    bool IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& U, float& V, float& Distance,
                      D3DXVECTOR3& HitPoint, D3DXVECTOR3& FrontPoint, uint8_t& Flag) override;

    std::array<engine::TVertexNormColTex, 4> Vertices{};
    std::array<D3DXVECTOR3, 4> Corners{};
    float TextureRepeatU = 1, TextureRepeatV = 1;
    std::vector<std::unique_ptr<TAnimation>> Animations;
    int8_t CurrentAnimation = 0;
    D3DXVECTOR3 BaseSize{0, 0, 0};
    float SizeMin = 0, SizeMax = 0, SizeRate = 0;
    uint8_t SizeEffect = 0, SizePulse = 0;
    D3DCOLORVALUE BaseColor{};
    D3DCOLORVALUE FadeFrom{}, FadeTo{};
    float FadePos = 0, FadeRate = 0;
    uint8_t ColorEffect = 0, ColorPulse = 0;
    D3DCOLORVALUE Color{};
    d3d::DWORD SavedCullMode = 0;
    bool TwoSided = false;
    uint8_t Alignment = 0;
    uint8_t BlendMode = BLEND_OPAQUE;
    uint8_t Tag = 0;
    uint8_t Billboard = BILLBOARD_NONE;
    bool HideWhenFinished = false; // a finished one-shot run hides the image instead
    bool OwnerDrawsStates = false; // the owner brackets its draws with BeginRender/EndRender

protected:
    // Everything 0 or false but the texture repeat (1).
    virtual void SetDefaults();
    // Releases both blocks and records them again for the blend mode.
    virtual void CreateStateBlocks();

private:
    void BuildVertices();
    void ReleaseStateBlocks();
    void SetCellCoordinates(const TAnimation& Animation);
    void StepAnimation();
    void StepMove();
    void StepSizeEffect(float FrameTime);
    void StepColorEffect(float FrameTime);
    int32_t DrawWithEffect();
    bool DrawQuad();
    // The quad in world space, as two triangles of the strip's winding, onto the batch; when
    // the alpha test hides the picture's empty texels, only the part of the quad that can
    // show them, as a fan of the same winding.
    void CollectQuad(d3d::IDirect3DTexture9* Texture);
    // The corners of the visible part of the world-space quad World; false when the whole
    // quad is to be drawn.
    bool FootprintCorners(d3d::IDirect3DTexture9* Texture,
                          const std::array<engine::TVertexNormColTex, 4>& World,
                          std::vector<engine::TVertexNormColTex>& Corners);
    void DrawCollected();

    std::vector<engine::TVertexNormColTex> Collected; // world-space triangles not yet drawn
    d3d::IDirect3DTexture9* CollectedTexture = nullptr;
    TSpriteFootprints Footprints;
    d3d::D3DXMATRIX ViewProjection{}; // of the batch, taken at BeginRender
    float ViewportWidth = 0, ViewportHeight = 0;
    uint8_t AlphaTestLeast = 0; // the least alpha the batch's alpha test passes; 0 without a test

    d3d::IDirect3DStateBlock9* ApplyBlock = nullptr;   // owned reference
    d3d::IDirect3DStateBlock9* RestoreBlock = nullptr; // owned reference
};

} // namespace scene
