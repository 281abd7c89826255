// TD3DImage's per-frame update: the current animation with its texture cell, the straight
// move (over the terrain when asked), the spin, and the size and colour effects.
#include "d3d_image.h"

#include "engine/engine.h"
#include "engine/global_math.h"
#include "engine/scene_random.h"

#include <cmath>

namespace scene {
namespace {

// After a loop wrapped, an image with more than two animations may switch to its third or
// fourth one: when a draw of 0..99 is above this.
constexpr int32_t kSwitchChance = 80;

// The size effect compares the quad's width and height only: its z is not part of the quad.
float Extent(const D3DXVECTOR3& V) {
    return std::sqrt(V.x * V.x + V.y * V.y);
}

// Linear blend of all four channels, with Pos not clamped: From.r 0.2, To.r 0.6 and Pos 0.5 give
// 0.4.
D3DCOLORVALUE Between(const D3DCOLORVALUE& From, const D3DCOLORVALUE& To, float Pos) {
    return {From.r + (To.r - From.r) * Pos, From.g + (To.g - From.g) * Pos, From.b + (To.b - From.b) * Pos,
            From.a + (To.a - From.a) * Pos};
}

} // namespace

// Leaves Scale alone, so the effect carries on from the current size. Effect 8 starts out growing.
void TD3DImage::SetSizeEffect(uint8_t Effect, float Min, float Max, float Rate) {
    SizeEffect = Effect;
    SizeMin = Min;
    SizeMax = Max;
    SizeRate = Rate;
    SizePulse = PULSE_UP;
}

// Only prepares the fade: the visible colour stays as it is until the next Update reaches
// StepColorEffect.
void TD3DImage::SetColorEffect(uint8_t Effect, const D3DCOLORVALUE& From, const D3DCOLORVALUE& To,
                               float Rate) {
    ColorEffect = Effect;
    FadeFrom = From;
    FadeTo = To;
    FadeRate = Rate;
    // Effects 5 to 7 run back from FadeTo.
    FadePos = Effect >= 5 && Effect <= 7 ? 1.0f : 0.0f;
    ColorPulse = PULSE_UP;
}

void TD3DImage::Update() {
    const float dt = engine::Engine ? engine::Engine->FrameTime : 0;
    // The camera can move while the image stands still, so a billboard's matrix is out of date
    // every frame.
    if (Billboard != BILLBOARD_NONE)
        MatrixDirty = true;
    StepAnimation();
    StepMove();
    if (Move.Rotating) {
        // The turn uses the velocity from before this frame's acceleration: velocity 2,
        // acceleration 1 and dt 0.5 turn by 1 and leave 2.5 for the next frame.
        Rotation += Move.SpinVelocity * dt;
        Move.SpinVelocity += Move.SpinAcceleration * dt;
        SetRotation(Rotation);
    }
    StepSizeEffect(dt);
    StepColorEffect(dt);
}

void TD3DImage::StepAnimation() {
    TAnimation* animation = Animation(CurrentAnimation);
    if (!animation)
        return;
    animation->Update();
    // Switching comes before the texture is read below, so a newly selected animation shows its
    // own picture in this same frame.
    if (animation->State == ANIM_REPORTED) {
        if (HideWhenFinished)
            Visible = false;
        else
            SelectAnimation(0);
    } else if (animation->State == ANIM_WRAPPED && AnimationCount() > 2) {
        engine::ISceneRandom& random = engine::SceneRandom();
        // The draws 81 to 99 pass, 19 values of 100. Three animations leave only index 2 to switch
        // to, more give 2 or 3; a fifth one is never picked here.
        if (random.Whole(100) > kSwitchChance)
            SelectAnimation(int8_t(AnimationCount() == 3 ? 2 : 2 + random.Whole(2)));
    }
    // Looked up again because SelectAnimation may have changed CurrentAnimation.
    TAnimation& shown = *Animation(CurrentAnimation);
    TextureIndex = shown.GetTexture();
    if (shown.Changed) {
        SetCellCoordinates(shown);
        shown.Changed = false;
    }
}

// Vertices run lower left, upper left, lower right, upper right, with v growing downwards. In a
// grid of 4 columns and 2 rows without repeat, column 1, row 1 spans u 0.25 to 0.5 and v 0.5 to 1,
// so vertex 0 gets (0.25, 1) and vertex 3 (0.5, 0.5).
void TD3DImage::SetCellCoordinates(const TAnimation& Shown) {
    const TFrameCell cell = Shown.GetFrameCell();
    const float du = TextureRepeatU / float(Shown.Columns), dv = TextureRepeatV / float(Shown.Rows);
    const float u = float(cell.Column) * du, v = float(cell.Row) * dv;
    const std::array<std::array<float, 2>, 4> uv{{{u, v + dv}, {u, v}, {u + du, v + dv}, {u + du, v}}};
    for (size_t i = 0; i < 4; ++i) {
        Vertices[i].Tu = uv[i][0];
        Vertices[i].Tv = uv[i][1];
    }
}

void TD3DImage::StepMove() {
    if (!Move.Active)
        return;
    engine::TEngine* eng = engine::Engine;
    const float dt = eng ? eng->FrameTime : 0;
    // Measured before the step, so passing the target is noticed one frame later.
    const float remaining = RemainingDistance();
    const float step = Move.Speed * dt;
    Move.Speed += Move.Acceleration * dt;
    // The direction comes from Start and Target, not from Position, so height changes made by the
    // terrain do not bend the path.
    D3DXVECTOR3 p = Position + engine::Vec3Normalize(Move.Target - Move.Start) * step;
    if (Move.FollowTerrain && eng) {
        float height = 0;
        if (engine::TD3DTerrain* terrain = eng->Terrains[eng->FindTerrainAt(p.x, p.z)];
            terrain && terrain->GetHeight(height, p.x, p.z))
            p.y = height;
    }
    // The step that finds the target passed still moves: the image stops where it lands.
    if (remaining < 0) {
        Move.Active = false;
        if (Move.RemoveOnArrival)
            Expired = true;
    }
    SetPosition(p);
}

void TD3DImage::StepSizeEffect(float FrameTime) {
    if (SizeEffect == 0)
        return;
    const float f = FrameTime * SizeRate;
    // Limits and steps are all multiples of BaseSize, which keeps the proportions: a 2 x 1 base
    // with f 0.05 grows by 0.1 x 0.05 a frame.
    const D3DXVECTOR3 smallest = BaseSize * SizeMin, largest = BaseSize * SizeMax;
    // Grows or shrinks one step; true when it reached its end and was clamped there.
    const auto grow = [&] {
        Scale += BaseSize * f;
        if (Extent(Scale) <= Extent(largest))
            return false;
        Scale = largest;
        return true;
    };
    const auto shrink = [&] {
        Scale -= BaseSize * f;
        // Extent squares its input, so a size that shot below zero would look large again: 0.1 x
        // 0.1 less 0.5 x 0.5 is -0.4 x -0.4, with extent 0.57. The sign test catches that case.
        if (!(Scale.x < 0 && Scale.y < 0) && Extent(smallest) <= Extent(Scale))
            return false;
        Scale = smallest;
        return true;
    };
    const auto end = [&](bool Back, bool Remove) {
        if (Back)
            Scale = BaseSize;
        if (Remove)
            Expired = true;
        // Effect 0 stops further steps; without Back the clamped size stays.
        SizeEffect = 0;
    };
    switch (SizeEffect) {
    case 1:
    case 2:
    case 3:
        if (grow())
            end(SizeEffect == 2, SizeEffect == 3);
        break;
    case 5:
    case 6:
    case 7:
        if (shrink())
            end(SizeEffect == 6, SizeEffect == 7);
        break;
    case 8:
        // Each direction steps only while its pulse is set, and a turn made here takes effect in
        // the next frame.
        if (SizePulse == PULSE_DOWN && shrink())
            SizePulse = PULSE_UP;
        else if (SizePulse == PULSE_UP && grow())
            SizePulse = PULSE_DOWN;
        break;
    case 9:
        Scale = BaseSize * (engine::SceneRandom().Uniform() * (SizeMax - SizeMin) + SizeMin);
        break;
    default:
        // An unknown effect changes no size, so the matrix need not be rebuilt.
        return;
    }
    MatrixDirty = true;
}

void TD3DImage::StepColorEffect(float FrameTime) {
    if (ColorEffect == 0)
        return;
    const float g = FrameTime * FadeRate;
    bool back = false;
    switch (ColorEffect) {
    case 1:
    case 2:
    case 3:
        FadePos += g;
        if (FadePos > 1) {
            back = ColorEffect == 2;
            // Combined with the old value so that a removal already asked for by the move or the
            // size effect is kept.
            Expired = Expired || ColorEffect == 3;
            ColorEffect = 0;
        }
        break;
    case 5:
    case 6:
    case 7:
        FadePos -= g;
        if (FadePos < 0) {
            back = ColorEffect == 6;
            Expired = Expired || ColorEffect == 7;
            ColorEffect = 0;
        }
        break;
    case 8:
        if (ColorPulse == PULSE_DOWN) {
            FadePos -= g;
            if (FadePos < 0)
                FadePos = 0, ColorPulse = PULSE_UP;
        } else if (ColorPulse == PULSE_UP) {
            FadePos += g;
            if (FadePos > 1)
                FadePos = 1, ColorPulse = PULSE_DOWN;
        } else {
            return; // no direction yet
        }
        break;
    case 9:
        FadePos = engine::SceneRandom().Uniform();
        break;
    default:
        return;
    }
    // Not remembered, so BaseColor survives the fade for effects 2 and 6 to return to. The flag
    // back is needed because ColorEffect is already 0 by now.
    SetColor(back ? BaseColor : Between(FadeFrom, FadeTo, FadePos), false);
}

} // namespace scene
