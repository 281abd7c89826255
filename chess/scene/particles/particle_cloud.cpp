/*
 * Moves particles inside a box around the system and derives their size and opacity from their
 * distance to its centre. Step hands the particles to the virtual UpdateParticle, so the magic
 * cloud and the fire ball keep Step and override only set-up and update. Their versions run the
 * cloud's first and then overwrite parts of its result, so the order of these calls matters. When
 * UpdateParticle returns false, the particle has left the array and its index must not be used
 * further.
 */
#include "particle_cloud.h"

#include "engine/global_math.h"
#include "engine/scene_random.h"

#include <algorithm>

namespace scene {

namespace {

constexpr float kSmallestHalfSize = 0.0001f;

int32_t Near(float Value) {
    return engine::RoundHalfEven(Value);
}

// The radius and the height are divisors in the updates, so a zero is replaced before it is
// stored.
float HalfSize(float Value) {
    return Value == 0 ? kSmallestHalfSize : Value;
}

// Keeps Coordinate within Centre +- Half, turning Velocity back at a bound it crossed.
void Bounce(float& Coordinate, float& Velocity, float Centre, float Half) {
    // The coordinate is put back on the bound as well as turned round; otherwise a particle still
    // outside on the next step would be turned outwards again. With centre 0 and half 5, 5.3 at
    // velocity 2 becomes 5 at -2.
    if (Coordinate > Centre + Half) {
        Coordinate = Centre + Half;
        Velocity = -Velocity;
    } else if (Coordinate < Centre - Half) {
        Coordinate = Centre - Half;
        Velocity = -Velocity;
    }
}

D3DCOLOR Bytes(uint32_t A, uint32_t R, uint32_t G, uint32_t B) {
    // Each argument must lie in 0 to 255, or its bits run into the neighbouring channel.
    return A << 24 | R << 16 | G << 8 | B;
}

} // namespace

TParticleCloud::TParticleCloud(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles,
                               const TCloudShape& Shape, int32_t Texture, D3DCOLOR Color, uint8_t BlendMode,
                               TDeferSetUp)
    : TParticlesystem(Index, Position, MaxParticles, Texture, 1), CloudRadius(HalfSize(Shape.CloudRadius)),
      CloudHeight(HalfSize(Shape.CloudHeight)), SpriteWidth(Shape.SpriteWidth),
      SpriteHeight(Shape.SpriteHeight), CloudSpeed(Shape.CloudSpeed) {
    BaseColor = ARGBToColorValue(Color);
    SetBlendMode(BlendMode);
}

TParticleCloud::TParticleCloud(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles,
                               const TCloudShape& Shape, int32_t Texture, D3DCOLOR Color, uint8_t BlendMode)
    : TParticleCloud(Index, Position, MaxParticles, Shape, Texture, Color, BlendMode, TDeferSetUp{}) {
    ResetParticles();
}

void TParticleCloud::InitParticle(int32_t I) {
    TParticle& p = Particles[size_t(I)];
    // Never negative: particles start in one corner region of the centre.
    p.Position =
        Position +
        D3DXVECTOR3{0.2f * ParticleRandom(), 0.2f * ParticleRandom(), 0.2f * ParticleRandom()} * CloudRadius;
    p.Width = SpriteWidth;
    p.Height = SpriteHeight;
    // Sideways speed goes either way, but the rise is always at least a tenth of the factor: speed
    // 0.5 and height 4 give a factor of 2 and a rise of 0.2 to 2.
    p.Velocity =
        D3DXVECTOR3{ParticleRandom() - 0.5f, 0.9f * ParticleRandom() + 0.1f, ParticleRandom() - 0.5f} *
        (CloudSpeed * CloudHeight);
    p.Acceleration = D3DXVECTOR3(0, 0, 0);
    p.Age = 0;
    // Red and green land between 70% and 100% of the base colour, so a base of 0.5 gives 0.35 to
    // 0.5.
    const float red = (0.3f * ParticleRandom() + 0.7f) * BaseColor.r;
    const float green = (0.3f * ParticleRandom() + 0.7f) * BaseColor.g;
    const float blue = 0.3f * ParticleRandom() + 0.7f * BaseColor.b;
    p.Color = PackColor(1, red, green, blue);
}

bool TParticleCloud::UpdateParticle(int32_t I) {
    if (!TParticlesystem::UpdateParticle(I))
        return false;
    TParticle& p = Particles[size_t(I)];
    Bounce(p.Position.y, p.Velocity.y, Position.y, CloudHeight);
    Bounce(p.Position.x, p.Velocity.x, Position.x, CloudRadius);
    Bounce(p.Position.z, p.Velocity.z, Position.z, CloudRadius);
    // Measured after the bounces. With radius 4, height 2 and d = 1, the sprite is half its
    // nominal size and alpha is 1 - max(0.25, 0.5) = 0.5. In the box's corners d exceeds the
    // half-sizes, hence the floor of 0.
    const float d = engine::Vec3Length(p.Position - Position);
    // Holds the current distance, which the fire ball reads after this update.
    p.StartDistance = d;
    p.Width = 2 * SpriteWidth * d / CloudRadius;
    p.Height = 2 * SpriteHeight * d / CloudRadius;
    const float alpha = std::max(1 - std::max(d / CloudRadius, d / CloudHeight), 0.0f);
    const D3DCOLORVALUE c = ARGBToColorValue(p.Color);
    p.Color = PackColor(alpha, c.r, c.g, c.b);
    return true;
}

void TParticleCloud::Step() {
    WalkParticles([this](int32_t I) { return UpdateParticle(I); });
    if (Particles.empty())
        Expired = true;
}

// ---- magic cloud

TParticleMagicCloud::TParticleMagicCloud(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles,
                                         const TCloudShape& Shape, int32_t Texture, D3DCOLOR Color,
                                         uint8_t BlendMode)
    : TParticleCloud(Index, Position, MaxParticles, Shape, Texture, Color, BlendMode, TDeferSetUp{}) {
    ResetParticles();
}

void TParticleMagicCloud::InitParticle(int32_t I) {
    TParticleCloud::InitParticle(I);
    TParticle& p = Particles[size_t(I)];
    // The rise slows and turns into a fall after five seconds.
    p.Acceleration = D3DXVECTOR3(0, -p.Velocity.y / 5, 0);
}

bool TParticleMagicCloud::UpdateParticle(int32_t I) {
    if (!TParticleCloud::UpdateParticle(I))
        return false;
    TParticle& p = Particles[size_t(I)];
    const float red = (0.8f * ParticleRandom() + 0.2f) * BaseColor.r;
    const float green = (0.8f * ParticleRandom() + 0.2f) * BaseColor.g;
    const float blue = 0.8f * ParticleRandom() + 0.2f; // not taken from the base colour
    // Alpha 1 replaces the cloud's fade by distance; the size by distance stays.
    p.Color = PackColor(1, red, green, blue);
    if (p.Position.y >= Position.y)
        return true;
    // Particles start at or above the centre and move upwards, so this is reached only after they
    // have turned and fallen back.
    return !KillParticle(I);
}

// ---- fire ball

TParticleFireBall::TParticleFireBall(int32_t Index, const D3DXVECTOR3& Position, int32_t MaxParticles,
                                     const TCloudShape& Shape, int32_t Texture, D3DCOLOR Color,
                                     uint8_t BlendMode)
    : TParticleCloud(Index, Position, MaxParticles, Shape, Texture, Color, BlendMode, TDeferSetUp{}) {
    ResetParticles();
}

void TParticleFireBall::InitParticle(int32_t I) {
    TParticleCloud::InitParticle(I);
    TParticle& p = Particles[size_t(I)];
    p.Width = SpriteWidth;
    p.Height = SpriteHeight;
    // Replaces the cloud's upward start with an even spread in all directions, without the height
    // as a factor.
    p.Velocity =
        D3DXVECTOR3{ParticleRandom() - 0.5f, ParticleRandom() - 0.5f, ParticleRandom() - 0.5f} * CloudSpeed;
    p.Acceleration = D3DXVECTOR3{ParticleRandom() - 0.5f, ParticleRandom() - 0.5f, ParticleRandom() - 0.5f};
}

bool TParticleFireBall::UpdateParticle(int32_t I) {
    if (!TParticleCloud::UpdateParticle(I))
        return false;
    TParticle& p = Particles[size_t(I)];
    const float d = p.StartDistance;
    // Sizes again by height instead of radius: at d = 1 and height 2 the sprite is half its
    // nominal size.
    const float k = d / CloudHeight;
    p.Width = SpriteWidth * k;
    p.Height = SpriteHeight * k;
    if (ParticleRandom() >= 0.5f) {
        p.Color = FireColor(d);
    } else {
        p.Color = SmokeColor(p.Age);
        // This velocity stays when the particle shows fire again on a later step, so one smoke
        // step ends its earlier drift.
        p.Velocity = D3DXVECTOR3(0, 0.5f, 0);
    }
    return true;
}

D3DCOLOR TParticleFireBall::FireColor(float Distance) const {
    // With radius 10, yellow reaches to 3 and red to 5. The largest values, 200 + 54 and 100 +
    // 154, still fit a byte.
    if (Distance < 0.3f * CloudRadius) {
        const uint32_t v = uint32_t(200 + Near(54 * ParticleRandom()));
        return Bytes(255, v, v, 0); // yellow
    }
    if (Distance < 0.5f * CloudRadius)
        return Bytes(255, uint32_t(100 + Near(154 * ParticleRandom())), 0, 0); // red
    const uint32_t v = uint32_t(Near(50 * ParticleRandom()));
    return Bytes(255, v, v, 0); // nearly black
}

D3DCOLOR TParticleFireBall::SmokeColor(float Age) const {
    const float life = LifeLimit < 0.00001f ? 1 : LifeLimit;
    // At age 1 of life 4 the grey is 75. The floor of 0 matters past the end of life, where a
    // negative value cast to unsigned would flood the other channels.
    const uint32_t v = uint32_t(std::max(Near((1 - Age / life) * 100), 0));
    return Bytes(255, v, v, v);
}

} // namespace scene
