// TD3DSprite: frame animations, alignment, the fade queue and drawing.
#include "d3d_screen.h"

#include "engine.h"
#include "os/log.h"
#include "vcl/rounding.h"

#include <algorithm>
#include <cmath>

namespace engine {

using namespace d3d;

namespace {

// 1/255, so an alpha byte of 128 becomes about 0.502.
constexpr float kByteToUnit = 0.003921569f;
// Alpha moves in frame-sized steps of floating point, so a fade counts as done within this
// distance of its target.
constexpr double kFadeTolerance = 0.000001;

double Now() {
    return Engine ? Engine->Timer.GetTime() : 0;
}

bool InRange(int32_t Value, int32_t Low, int32_t High) {
    return Value >= Low && Value <= High;
}

// A fade runs towards its target whatever sign its speed was given.
void PointTowardsTarget(TFadeEntry& Fade, float CurrentAlpha) {
    // Alpha 1 with target 0 and speed 2 gives speed -2. When the alpha already equals the target,
    // the sign stays as given.
    if ((CurrentAlpha > Fade.TargetAlpha && Fade.Speed > 0) ||
        (CurrentAlpha < Fade.TargetAlpha && Fade.Speed < 0))
        Fade.Speed = -Fade.Speed;
}

} // namespace

float AlphaOf(D3DCOLOR Colour) {
    return float(Colour >> 24) * kByteToUnit;
}

// Alpha 0.5 gives 127.5 + 0.5 = 128, so the top byte becomes 0x80; the lower 24 bits pass through.
D3DCOLOR WithAlpha(D3DCOLOR Colour, double Alpha) {
    // Not a number counts as clear.
    const uint32_t byte = Alpha > 1 ? 255u : Alpha >= 0 ? uint32_t(std::trunc(Alpha * 255 + 0.5)) : 0u;
    return (Colour & 0x00FFFFFFu) | byte << 24;
}

TD3DSprite::TD3DSprite(int32_t Index, const D3DXVECTOR2& Position, const D3DXVECTOR2& Scale,
                       uint8_t Alignment, D3DCOLOR Colour)
    : Position(Position), Scale(Scale), Colour(Colour), Alpha(AlphaOf(Colour)), Alignment(Alignment) {
    Info.Kind = KIND_SPRITE;
    Info.Index = Index;
}

TD3DSprite::~TD3DSprite() = default;

TAnimation* TD3DSprite::ShownAnimation() const {
    return CurrentAnimation >= 0 && CurrentAnimation < AnimationCount()
               ? Animations[size_t(CurrentAnimation)].get()
               : nullptr;
}

int32_t TD3DSprite::AddAnimation(int32_t Texture, uint8_t PlayMode, int32_t Speed, int32_t FrameCount,
                                 int32_t Columns, int32_t Rows) {
    if (AnimationCount() >= kMaxSpriteAnimations) {
        os::Log("3D engine: a sprite takes at most 128 animations; one more was refused");
        return -1;
    }
    // Checked while the values are still int32_t, because the casts below would wrap: a speed of
    // 200 would arrive as -56.
    if (!InRange(Speed, -128, 127) || !InRange(FrameCount, -32768, 32767) ||
        !InRange(Columns, -32768, 32767) || !InRange(Rows, -32768, 32767)) {
        os::Log("3D engine: a sprite animation with a speed or frame count out of range was refused");
        return -1;
    }
    std::unique_ptr<TAnimation> animation = Construct(SceneFactories().Animation, "TAnimation", Texture,
                                                      int16_t(FrameCount), int16_t(Columns), int16_t(Rows));
    if (!animation)
        return -1;
    animation->SetPlayMode(PlayMode);
    animation->SetSpeed(int8_t(Speed));
    // The animation added last sets the sprite's frame size, whichever one CurrentAnimation shows.
    FrameWidth = animation->FrameWidth;
    FrameHeight = animation->FrameHeight;
    Animations.push_back(std::move(animation));
    // The scale is unchanged; the call recomputes the offsets from the new frame size.
    SetScale(Scale);
    return AnimationCount() - 1;
}

void TD3DSprite::SetAnimationBitmap(int32_t Index, vcl::TBitmap* Bitmap) {
    if (Index < 0 || Index >= AnimationCount() || !Engine)
        return;
    TAnimation& animation = *Animations[size_t(Index)];
    const TTexture* texture = Engine->Textures[animation.GetTexture()];
    if (!texture)
        return;
    // The picture keeps the keying its texture has; a keyed texture keys black.
    Engine->ReplaceTextureBitmap(Bitmap, "", int16_t(animation.GetTexture()), texture->ColourKeyed, 0);
    animation.UpdateFrameSize();
}

void TD3DSprite::SetScale(const D3DXVECTOR2& Value) {
    Scale = Value;
    UpdateOffsets();
}

// Turns the alignment into a shift from Position to the top left corner. It uses the unscaled
// frame size, since Render's matrix scales the shifted position too. A 64 x 32 frame with
// alignment 1 gives (-32, -16).
void TD3DSprite::UpdateOffsets() {
    const float w = float(FrameWidth), h = float(FrameHeight);
    switch (Alignment) {
    case 1:
        OffsetX = -w / 2, OffsetY = -h / 2;
        break;
    case 2:
    case 13:
        OffsetX = -w / 2, OffsetY = 0;
        break;
    case 4:
        OffsetX = 0, OffsetY = -h / 2;
        break;
    case 5:
        OffsetX = 0, OffsetY = 0;
        break;
    case 6:
        OffsetX = 0, OffsetY = -h;
        break;
    case 8:
        OffsetX = -w, OffsetY = -h / 2;
        break;
    case 9:
        OffsetX = -w, OffsetY = -h;
        break;
    case 10:
        OffsetX = -w, OffsetY = 0;
        break;
    case 12:
        OffsetX = -w / 2, OffsetY = -h;
        break;
    default:
        break;
    }
}

// A fade that is already running keeps its own alpha and overwrites this one on its next step.
void TD3DSprite::SetAlpha(float Value) {
    Colour = WithAlpha(Colour, Value);
}

// ---- fades

void TD3DSprite::AddFade(bool RemoveWhenDone, float Speed, float TargetAlpha, float Delay) {
    TFadeEntry fade;
    fade.StartTime = Delay;
    fade.TargetAlpha = TargetAlpha;
    fade.Speed = Speed;
    fade.Alpha = GetAlpha();
    fade.RemoveWhenDone = RemoveWhenDone;
    // A queued fade learns its direction when it starts: the alpha may have moved past its
    // target by then.
    if (Fades.empty()) {
        // Turns the delay into an engine time: a delay of 2 added at time 10 starts at 12. Queued
        // entries keep the bare delay until RemoveFirstFade does the same for them.
        fade.StartTime += Now();
        PointTowardsTarget(fade, GetAlpha());
    }
    Fades.push_back(fade);
}

void TD3DSprite::SetFadeSpeed(float Speed) {
    if (!Fades.empty())
        Fades.front().Speed = Speed;
}

void TD3DSprite::ClearFades(int32_t Which) {
    if (Which == -1)
        Fades.clear();
}

void TD3DSprite::Update() {
    if (TAnimation* animation = ShownAnimation())
        animation->Update();
    // At most one fade step is made per call, so a fade that moves to the front waits at least
    // until the next Update.
    if (!Fades.empty() && Now() > Fades.front().StartTime)
        AdvanceFade();
}

void TD3DSprite::AdvanceFade() {
    TFadeEntry& fade = Fades.front();
    const float frameTime = Engine ? Engine->FrameTime : 0;
    fade.Alpha = std::clamp(fade.Alpha + double(fade.Speed) * frameTime, 0.0, 1.0);
    Colour = WithAlpha(Colour, fade.Alpha);
    // The sign of the speed selects the test, so stepping past the target also counts as done. The
    // alpha then stays where the last step put it.
    const bool done = (fade.Speed > 0 && fade.TargetAlpha - fade.Alpha < kFadeTolerance) ||
                      (fade.Speed < 0 && fade.Alpha - fade.TargetAlpha < kFadeTolerance);
    // The call erases the entry that fade refers to, so fade must not be used after it.
    if (done)
        RemoveFirstFade();
}

// Needs a non-empty queue. The flag is read before the erase, and it takes effect only if no other
// fade follows.
void TD3DSprite::RemoveFirstFade() {
    const bool endSprite = Fades.front().RemoveWhenDone;
    Fades.erase(Fades.begin());
    if (Fades.empty()) {
        if (endSprite)
            Finished = true;
        return;
    }
    // The next fade starts from the alpha the colour has now, which may differ from the one stored
    // when it was queued; its direction is therefore settled here.
    TFadeEntry& next = Fades.front();
    next.Alpha = GetAlpha();
    next.StartTime += Now();
    PointTowardsTarget(next, GetAlpha());
}

// ---- drawing

void TD3DSprite::Render(int32_t Index, IDirect3DTexture9* Texture) {
    if (!Visible || !Engine || !Engine->Device)
        return;
    IDirect3DDevice9* device = Engine->Device;
    const D3DXVECTOR3 at(Position.x + OffsetX, Position.y + OffsetY, 0);
    // TRUE is what gets restored if the device does not report its current state.
    DWORD lighting = TRUE;
    device->GetRenderState(D3DRS_LIGHTING, &lighting);
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    if (TDXSprite* drawer = Engine->DXSpriteObject.get()) {
        D3DXMATRIX scaling;
        D3DXMatrixScaling(&scaling, Scale.x, Scale.y, 1);
        drawer->SetTransform(scaling);
        IDirect3DTexture9* texture = nullptr;
        RECT frame{};
        // Stays null for an engine texture or a passed texture, which are drawn whole; only an
        // animation narrows it to one frame.
        const RECT* source = nullptr;
        if (Index >= 0) {
            const TTexture* entry = Engine->Textures[Index];
            texture = entry ? entry->Texture : nullptr;
        } else if (Texture) {
            texture = Texture;
        } else if (TAnimation* animation = ShownAnimation()) {
            const TTexture* entry = Engine->Textures[animation->GetTexture()];
            texture = entry ? entry->Texture : nullptr;
            animation->GetFrameRect(frame);
            source = &frame;
        }
        drawer->Draw(texture, source, Center, at, Colour);
    }
    device->SetRenderState(D3DRS_LIGHTING, lighting);
    // Reached even when there is no drawer, but not after the early return for a hidden sprite or
    // a missing device.
    AfterRender();
}

// Width and height are maximised separately, so the rectangle covers every animation: 64 x 16 and
// 32 x 48 give 64 x 48. Without animations it has no size.
TFloatRect TD3DSprite::GetScreenRect() {
    int32_t w = 0, h = 0;
    for (const auto& animation : Animations) {
        w = std::max(w, animation->FrameWidth);
        h = std::max(h, animation->FrameHeight);
    }
    return RectOfSize(w, h);
}

TFloatRect TD3DSprite::RectOfSize(int32_t W, int32_t H) const {
    TFloatRect r;
    r.MinX = Position.x + OffsetX;
    r.MinY = Position.y + OffsetY;
    // Only the size is scaled and rounded: a width of 10 at scale 1.26 adds 13 to MinX.
    r.MaxX = r.MinX + float(vcl::Round(double(W) * Scale.x));
    r.MaxY = r.MinY + float(vcl::Round(double(H) * Scale.y));
    return r;
}

} // namespace engine
