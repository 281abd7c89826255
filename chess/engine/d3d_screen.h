// What the engine draws in screen space over the 3D scene: sprites with frame animations and
// a queue of alpha fades (TD3DSprite), heads-up texts rendered into a texture (TScreenText),
// and the quad over the whole back buffer that the post-process effect draws (TScreenQuad).
// Sprites live in the engine's sprite list (KIND_SPRITE); the overlay updates and draws them and
// removes those that report themselves Finished. Main thread only; they reach the device,
// the textures, the clock and the shared drawer through the global Engine.
#pragma once

#include "global_types.h"
#include "scene_classes.h"

#include <memory>
#include <vector>

namespace vcl {
class TBitmap;
class TGraphic;
} // namespace vcl

namespace engine {

// One alpha fade of a sprite; the first of the queue runs.
struct TFadeEntry {
    double StartTime = 0; // engine time from which it runs; a delay while queued
    float TargetAlpha = 0;
    float Speed = 0; // alpha per second, pointed towards TargetAlpha when the fade starts
    double Alpha = 0;
    bool RemoveWhenDone = false; // ends the sprite when this fade, being the last, is done
};

// A picture beside a screen text: Placement 4 puts it left of the text, 8 right, 13 above,
// any other value below.
struct TTextPicture {
    vcl::TGraphic* Graphic = nullptr; // not owned
    uint8_t Placement = 0;
};

// The most animations a sprite takes.
constexpr int32_t kMaxSpriteAnimations = 128;

// The alpha byte of an ARGB colour as 0..1.
float AlphaOf(D3DCOLOR Colour);
// Colour with its alpha byte made from Alpha (0..1, clamped, rounded half up; NaN is 0).
D3DCOLOR WithAlpha(D3DCOLOR Colour, double Alpha);

class TD3DSprite {
public:
    // Scale applies to the whole drawing, Position included. Alignment: 1 centre, 2 and 13
    // top centre, 4 left centre, 5 top left, 6 bottom left, 8 right centre, 9 bottom right,
    // 10 top right, 12 bottom centre; any other keeps the previous offsets.
    TD3DSprite(int32_t Index, const D3DXVECTOR2& Position, const D3DXVECTOR2& Scale, uint8_t Alignment,
               D3DCOLOR Colour);
    virtual ~TD3DSprite();
    TD3DSprite(const TD3DSprite&) = delete;
    TD3DSprite& operator=(const TD3DSprite&) = delete;

    // Runs after every Render.
    virtual void AfterRender() {}
    // Once a frame before drawing: the shown animation advances and the running fade moves.
    virtual void Update();
    // Where the sprite covers the screen, without the scaling of its position.
    virtual TFloatRect GetScreenRect();

    // A frame animation of the engine texture Texture (made through the creation table);
    // the frame size and the offsets follow it. Its index, or -1 (logged) beyond 128
    // animations, for values outside Speed -128..127 or the counts -32768..32767, or
    // without the animation class.
    int32_t AddAnimation(int32_t Texture, uint8_t PlayMode, int32_t Speed, int32_t FrameCount,
                         int32_t Columns, int32_t Rows);
    // The texture of animation Index takes Bitmap's picture; other indexes do nothing. The
    // sprite's frame size stays.
    void SetAnimationBitmap(int32_t Index, vcl::TBitmap* Bitmap);
    int32_t AnimationCount() const { return static_cast<int32_t>(Animations.size()); }

    void SetScale(const D3DXVECTOR2& Value);
    void SetPosition(const D3DXVECTOR2& Value) { Position = Value; }
    D3DXVECTOR2 GetPosition() const { return Position; }
    float GetAlpha() const { return AlphaOf(Colour); }
    void SetAlpha(float Value);

    // Queues a fade; one added to an empty queue starts now (after Delay seconds), a queued
    // one Delay seconds after the fade before it ends.
    void AddFade(bool RemoveWhenDone, float Speed, float TargetAlpha, float Delay);
    // The running fade's speed, taken as it is.
    void SetFadeSpeed(float Speed);
    // -1 empties the queue (the alpha stays where it is); any other value does nothing.
    void ClearFades(int32_t Which);
    const std::vector<TFadeEntry>& GetFades() const { return Fades; }

    // Draws through the engine's drawer: the whole engine texture Index when Index >= 0,
    // else Texture when given, else the current frame of the current animation. Nothing
    // while not Visible.
    void Render(int32_t Index, d3d::IDirect3DTexture9* Texture);

    // A sprite holds no device objects.
    void OnLostDevice() {}
    void OnResetDevice() {}

    TObjectInfo Info;
    bool Finished = false;
    bool Visible = true;
    int8_t CurrentAnimation = 0; // -1 or beyond the list: none shown
    D3DXVECTOR2 Position;
    D3DXVECTOR2 Scale;
    D3DXVECTOR3 Center{0, 0, 0};
    D3DCOLOR Colour = 0;
    float Alpha = 0; // the colour's alpha at construction
    int32_t FrameWidth = 0, FrameHeight = 0;
    float OffsetX = 0, OffsetY = 0;
    uint8_t Alignment = 0;

protected:
    // The screen rectangle of a picture W x H at the sprite's place and scale.
    TFloatRect RectOfSize(int32_t W, int32_t H) const;

    std::vector<std::unique_ptr<TAnimation>> Animations;
    std::vector<TFadeEntry> Fades;

private:
    TAnimation* ShownAnimation() const;
    void UpdateOffsets();
    void AdvanceFade();
    void RemoveFirstFade();
};

// A text rendered into the sprite's texture, optionally with a picture beside it; it ends
// itself once it is fully transparent with no fade pending.
class TScreenText : public TD3DSprite {
public:
    TScreenText(int32_t Index, const D3DXVECTOR2& Position, uint8_t Alignment, D3DCOLOR Colour);
    // Lets the engine's texture of the text go.
    ~TScreenText() override;

    void AfterRender() override;
    TFloatRect GetScreenRect() override;

    // Renders Text (with the font and colours of NewInfo when given) into the texture slot
    // the text already has, or a new one. Nothing when the text is the same, it has a
    // texture and no NewInfo is given.
    void SetText(const std::string& Text, const TTextPicture* Picture, const TTextInfo* NewInfo);
    // Fades out at 2 per second, then ends.
    void FadeOut();

    int32_t TextWidth = 0, TextHeight = 0;
    TTextInfo TextInfo;
};

// The quad over the whole back buffer, texels on pixels, drawn with its own states and
// leaving the device's as they were.
class TScreenQuad {
public:
    // Device: the engine's, which outlives the quad.
    explicit TScreenQuad(d3d::IDirect3DDevice9* Device);
    ~TScreenQuad();
    TScreenQuad(const TScreenQuad&) = delete;
    TScreenQuad& operator=(const TScreenQuad&) = delete;

    // Vertex buffer and state blocks for the current back buffer; after a device reset.
    void Build();
    // Draws the quad with the engine texture TextureIndex (>= 0), else Texture when set,
    // else whatever stage 0 holds.
    void Render();
    // Lets go of the device objects and Texture (device lost).
    void Release();

    uint8_t Alpha = 255;
    d3d::IDirect3DTexture9* Texture = nullptr; // owned reference
    int32_t TextureIndex = -1;
    d3d::IDirect3DVertexBuffer9* VertexBuffer = nullptr;
    d3d::IDirect3DStateBlock9* DrawStates = nullptr;
    d3d::IDirect3DStateBlock9* SavedStates = nullptr;

private:
    void RecordStates();

    d3d::IDirect3DDevice9* device_;
};

} // namespace engine
