// The particle factories: the standard emitter and the numbered preset effects.
#include "engine.h"
#include "scene_factories.h"
#include "scene_random.h"

#include <cmath>

namespace engine {
namespace {

// What a preset made: the system, the life limit it fixes (negative: the caller's) and the
// velocity scale it sets (zero: none).
struct TPresetResult {
    std::unique_ptr<TParticlesystem> System;
    // The value -2 means that the preset fixes nothing; anything greater replaces the caller's
    // limit at the end of CreateParticleEffect.
    float Life = -2;
    D3DXVECTOR3 VelocityScale{0, 0, 0};
};

// A cannon's shots hit in this box around the target point: a point box would let every
// shot pass by between two frames.
constexpr float kCanonTargetReach = 0.5f;

// A target at the origin gives a box from -0.5 to 0.5 on each axis.
TBoundBox CanonTargetBox(const D3DXVECTOR3& Target) {
    const D3DXVECTOR3 reach(kCanonTargetReach, kCanonTargetReach, kCanonTargetReach);
    return {Target - reach, Target + reach};
}

} // namespace

int32_t TEngine::CreateParticleStd(const TParticleParams& Params, uint8_t Flags,
                                   const std::string& TextureName, uint8_t Mode) {
    TParticleParams copy = Params;
    // A texture name takes precedence over the texture in the parameters; the change goes into a
    // copy, so the caller's record stays as it was.
    if (!TextureName.empty())
        copy.Texture = GetTexture(TextureName, true, 0);
    const int32_t index = ParticleSystems.TakeSlot();
    ParticleSystems.Put(index,
                        Construct(SceneFactories().ParticleStd, "TParticleStd", index, copy, Flags, Mode));
    // Construct may yield nothing; the slot then holds null and the caller gets -1.
    if (!ParticleSystems[index])
        return LastObjectIndex = -1;
    LogObject(KIND_PARTICLESYSTEM, index);
    return LastObjectIndex = index;
}

// Builds one of the numbered presets. Without a record each kind uses its built-in numbers; with
// one, most kinds take sizes, colours and pictures from it. The helpers below leave their result
// in r, and the common end of the method stores the system and applies the velocity scale, end
// mode and life limit.
int32_t TEngine::CreateParticleEffect(const D3DXVECTOR3& Position, uint8_t Kind, uint8_t EndMode,
                                      TParticlePreset* Params, float Life) {
    const int32_t slot = ParticleSystems.TakeSlot();
    const auto& f = SceneFactories();
    TParticlePreset* P = Params;
    // The constructors below take B before A, so ValueB fills the place of the first built-in
    // number and ValueA that of the second.
    const float A = P ? P->ValueA : 0, B = P ? P->ValueB : 0;
    // Loads a picture with colour 0, black, as its key.
    auto keyed = [this](const char* Name) { return GetTexture(Name, true, 0); };
    // The kind's own picture, or the record's when it names one.
    auto picture = [&](int32_t Own) {
        // The argument is evaluated first, so the kind's own picture is loaded even when the
        // record names another.
        return P && !P->Picture.empty() ? GetTexture(P->Picture, true, 0) : Own;
    };
    // Here -1 stands for no second picture.
    auto second = [&] { return P && !P->Picture2.empty() ? GetTexture(P->Picture2, true, 0) : -1; };
    // A record Count below 1 becomes Default, in the record as well.
    auto countOr = [&](int32_t Default) {
        // Needs a record: call it only where P is not null. The caller sees the default in its
        // record afterwards.
        if (P->Count < 1)
            P->Count = Default;
        return P->Count;
    };
    const D3DXVECTOR3 up(0, 1, 0), zero(0, 0, 0);
    const D3DXVECTOR2 unit(1, 1), beam(0.4f, 0.2f);
    TPresetResult r;
    // Takes no values from the record; of the callers, only kind 3 looks at one, and it handles
    // that case itself.
    auto smoke = [&](int32_t Count, float V1, float V2, uint8_t Mode, float Scale) {
        r.System = Construct(f.ParticleSmoke, "TParticleSmoke", slot, Position, up, Count, V1, V2,
                             keyed("smoke.jpg"), Mode);
        r.VelocityScale = D3DXVECTOR3(Scale, Scale, Scale);
    };
    auto cloud = [&](int32_t Count, float V1, float V2, D3DCOLOR Colour) {
        r.System = Construct(f.ParticleCloud, "TParticleCloud", slot, Position, Count, V1, V2, 1.0f, 1.0f,
                             1.0f, keyed("smoke.jpg"), Colour, uint8_t(1));
    };
    // PCount is used only with a record. Callers work it out before the call, which is why they
    // pass 0 when P is null. The life limit of 5 overrides the caller's.
    auto magic = [&](const char* Own, bool RecordPicture, int32_t Count, float V1, float V2, int32_t PCount) {
        const int32_t texture = RecordPicture ? picture(keyed(Own)) : keyed(Own);
        r.System = P ? Construct(f.ParticleMagic, "TParticleMagic", slot, Position, PCount, B, A, texture)
                     : Construct(f.ParticleMagic, "TParticleMagic", slot, Position, Count, V1, V2, texture);
        r.Life = 5;
    };
    auto canon = [&](const TSceneFactories::CanonMake& Make, const char* Name, const char* Own,
                     D3DCOLOR Colour) {
        const int32_t texture = picture(keyed(Own));
        r.System = P ? Construct(Make, Name, slot, Position, P->Direction, P->Extent, texture,
                                 CanonTargetBox(P->Target), P->Colour)
                     : Construct(Make, Name, slot, Position, up, beam, texture, CanonTargetBox(zero), Colour);
        r.Life = 5;
    };
    auto fire = [&](const char* Own, bool OwnKeyed, int32_t Count, float V1, float V2, D3DCOLOR Colour,
                    int32_t PCount, bool Second) {
        // Depending on OwnKeyed, the built-in picture is loaded with black as its key or without a
        // key; a picture from the record is keyed in both cases.
        const int32_t texture = picture(OwnKeyed ? keyed(Own) : GetTexture(Own, false, -1));
        r.System = P ? Construct(f.ParticleFire, "TParticleFire", slot, Position, PCount, B, A, P->Extent,
                                 P->Colour, texture, Second ? second() : -1)
                     : Construct(f.ParticleFire, "TParticleFire", slot, Position, Count, V1, V2, unit, Colour,
                                 texture, -1);
    };
    switch (Kind) {
    case 3:
        if (P) {
            // With a record, direction, count, sizes and picture come from it; the velocity scale
            // of 3 is the same as without one.
            r.System = Construct(f.ParticleSmoke, "TParticleSmoke", slot, Position, P->Direction, countOr(15),
                                 B, A, picture(keyed("smoke.jpg")), uint8_t(0));
            r.VelocityScale = D3DXVECTOR3(3, 3, 3);
        } else {
            smoke(10, 0.2f, 1.0f, 0, 3);
        }
        break;
    case 4:
        smoke(3, 0.2f, 1.0f, 1, 1);
        break;
    case 5:
        smoke(20, 0.2f, 3.0f, 0, 0.2f);
        break;
    case 6:
    case 7:
    case 8:
        // Kinds 6, 7 and 8 become the sprinkler modes 0, 1 and 2.
        r.System =
            Construct(f.ParticleSprinkler, "TParticleSprinkler", slot, Position, 50, uint8_t(Kind - 6));
        break;
    case 10:
    case 11:
        r.System = Construct(f.ParticleFirework, "TParticleFirework", slot, Position, 25,
                             keyed(Kind == 10 ? "star.jpg" : "spark.jpg"));
        break;
    case 12:
        // With a record the count grows with its two values: A = 0.6 and B = 0.2, the built-in
        // numbers, give 16 + 15 = 31 particles, against 30 without a record.
        fire("flame.jpg", true, 30, 0.2f, 0.6f, 0xA0FFFF00, P ? RoundHalfEven((A + B) * 20) + 15 : 0, true);
        r.Life = 5;
        break;
    case 13:
        // A count in the record wins. Otherwise A = 1.5 and B = 0.15 round to 2 and give 27, which
        // is also written back to the record.
        fire("feuer.tga", false, 25, 0.15f, 1.5f, 0xA0FFFF00, P ? countOr(RoundHalfEven(A + B) + 25) : 0,
             true);
        r.Life = 10;
        break;
    case 14:
        fire("particle.jpg", true, 30, 0.2f, 2.0f, 0xFFFFFF00, P ? RoundHalfEven((A + B) * 20) + 30 : 0,
             false);
        r.Life = 5;
        break;
    case 15:
        if (P)
            r.System =
                Construct(f.ParticleCloud, "TParticleCloud", slot, Position, 10, B, A, P->Extent.x,
                          P->Extent.y, P->ValueC, keyed("smoke.jpg"), D3DCOLOR(0xFFFFFFFF), uint8_t(1));
        else
            r.System = Construct(f.ParticleCloud, "TParticleCloud", slot, Position, 10, 0.5f, 0.8f, 1.0f,
                                 1.0f, 1.0f, keyed("smoke.jpg"), D3DCOLOR(0xFFFFFFFF), uint8_t(1));
        break;
    case 16:
        cloud(20, 0.2f, 0.4f, 0xFF5050C0);
        break;
    case 17:
        cloud(20, 0.2f, 0.4f, 0xFFFF5000);
        break;
    case 18:
        r.System = Construct(f.ParticleFireBall, "TParticleFireBall", slot, Position, 25, 1.0f, 1.0f, 1.0f,
                             1.0f, 1.0f, keyed("flame2.jpg"), D3DCOLOR(0xFFFFFF50), uint8_t(1));
        r.Life = 1;
        break;
    case 19:
        cloud(15, 0.2f, 0.5f, 0xFF50FF50);
        break;
    case 20:
        // The record decides the class here, not just the numbers: with one it is a magic cloud,
        // without one a plain cloud. B = 0.5 and A = 0.8 give 13 + 50 = 63 particles, and the
        // extents are used at a tenth of their value.
        if (P)
            r.System = Construct(f.ParticleMagicCloud, "TParticleMagicCloud", slot, Position,
                                 RoundHalfEven((B + A) * 10) + 50, B, A, P->Extent.x * 0.1f,
                                 P->Extent.y * 0.1f, 1.0f, picture(keyed("sprk.jpg")), P->Colour, uint8_t(2));
        else
            r.System = Construct(f.ParticleCloud, "TParticleCloud", slot, Position, 50, 0.5f, 0.8f, 1.0f,
                                 1.0f, 1.0f, keyed("sprk.jpg"), D3DCOLOR(0xFF000000), uint8_t(1));
        break;
    case 23: {
        // Loaded without a colour key, and the record's picture is not used; the record changes
        // only the two sizes and the choice of colour.
        const int32_t texture = GetTexture("particlesmog.jpg", false, -1);
        r.System = P ? Construct(f.ParticleBeam, "TParticleBeam", slot, Position, B, A, texture,
                                 D3DCOLOR(0xA010A0FF))
                     : Construct(f.ParticleBeam, "TParticleBeam", slot, Position, 0.5f, 50.0f, texture,
                                 D3DCOLOR(0x501010F0));
        break;
    }
    case 24: {
        const int32_t texture = picture(keyed("fliege.jpg"));
        // Halves round to the even number: A + B = 1 gives 0 + 5 = 5 insects, and A + B = 3 gives
        // 2 + 5 = 7.
        r.System = P ? Construct(f.ParticleMosquito, "TParticleMosquito", slot, Position,
                                 RoundHalfEven((B + A) * 0.5f) + 5, B, A, P->Extent.x, texture)
                     : Construct(f.ParticleMosquito, "TParticleMosquito", slot, Position, 10, 0.5f, 1.5f,
                                 1.0f, texture);
        break;
    }
    case 27:
        // The built-in 0.3 and 0.5 put into a record would give 4 + 15 = 19 particles.
        magic("muzzle.jpg", true, 20, 0.3f, 0.5f, P ? RoundHalfEven((B + A) * 5) + 15 : 0);
        break;
    case 28:
        canon(f.ParticleLaserCanon, "TParticleLaserCanon", "laser.jpg", 0xA0FFFFFF);
        break;
    case 29:
        canon(f.ParticlePlasmaCanon, "TParticlePlasmaCanon", "particle3.jpg", 0x00FFFFFF);
        break;
    case 30:
        // Takes the count from the record as it stands, without a default, and keeps its own
        // picture even when the record names one.
        magic("blitz.jpg", false, 15, 0.5f, 0.8f, P ? P->Count : 0);
        break;
    case 31:
        magic("blitz2.jpg", true, 15, 0.3f, 0.5f, P ? RoundHalfEven(B + A) + 15 : 0);
        break;
    case 32:
        magic("particle1.jpg", true, 30, 0.3f, 0.8f, P ? RoundHalfEven((B + A) * 20) + 15 : 0);
        break;
    case 33: {
        // The record's picture is keyed on the record's colour.
        const int32_t texture = P && !P->Picture.empty()
                                    ? GetTexture(P->Picture, true, static_cast<vcl::TColor>(P->Colour))
                                    : keyed("star.jpg");
        r.System = P ? Construct(f.ParticleMagic, "TParticleMagic", slot, Position, P->Count, B, A, texture)
                     : Construct(f.ParticleMagic, "TParticleMagic", slot, Position, 15, 0.3f, 0.5f, texture);
        // A caller's -1 becomes 1 for this kind; other values are kept.
        r.Life = Life == -1 ? 1 : Life;
        break;
    }
    default:
        // Numbers without a case, such as 9, 21 or 22, end here: nothing is stored, and
        // LastObjectIndex keeps its value.
        ShowMessage("Partikeleffekt nicht definiert");
        return -1;
    }
    if (!r.System)
        return -1;
    // The plain pointer is fetched before the move, which leaves r.System empty; the list owns the
    // system from then on.
    TParticlesystem* system = r.System.get();
    ParticleSystems.Put(slot, std::move(r.System));
    if (r.VelocityScale != D3DXVECTOR3(0, 0, 0))
        system->SetVelocityScale(r.VelocityScale);
    system->EndMode = EndMode;
    // The preset's limit wins over the caller's: kind 12 called with Life 20 still gets 5, while
    // kind 16 fixes none and gets 20.
    system->LifeLimit = r.Life > -2 ? r.Life : Life;
    LogObject(KIND_PARTICLESYSTEM, slot);
    return LastObjectIndex = slot;
}

} // namespace engine
