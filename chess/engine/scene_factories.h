// The creation table: one entry per scene-object constructor, with the arguments in the
// order the scene classes take them, plus the fitting helpers. chess/scene fills it at
// start-up; tests fill it with recording fakes. An empty entry makes the engine's factory
// fail (-1, logged) instead of constructing anything.
#pragma once

#include "scene_classes.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

// The standard emitter's record: the game fills it, CreateParticleStd hands a copy to the
// emitter, which keeps it as its parameters.
struct TParticleParams {
    D3DXVECTOR3 Position{0, 0, 0};
    float Spread = 0; // half-width of the start square in x and z
    D3DXVECTOR3 MinVelocity{0, 0, 0}, MaxVelocity{0, 0, 0};
    D3DXVECTOR3 Acceleration{0, 0, 0};
    float Spin = 0;                      // roll speed, radians per second
    float Rate = 0;                      // particles per second
    float Duration = 0;                  // seconds of emission and of a flight; 0 or less: endless
    float Life = 0;                      // a particle's lifetime in seconds
    int32_t EmitterId = 0, TargetId = 0; // object ids; 0 or less: none
    D3DXVECTOR3 EmitterOffset{0, 0, 0}, TargetOffset{0, 0, 0};
    int32_t Texture = -1;
    int32_t MaxParticles = 0; // 0 or less: no limit
    float StartWidth = 0, StartHeight = 0, EndWidth = 0, EndHeight = 0;
    D3DCOLORVALUE StartColor{0, 0, 0, 0}, EndColor{0, 0, 0, 0};
};

// The optional record of the numbered particle presets (CreateParticleEffect): the caller's
// values that a preset reads instead of its own.
struct TParticlePreset {
    int32_t Count = 0;
    D3DXVECTOR3 Direction{0, 0, 0};
    D3DXVECTOR3 Target{0, 0, 0};
    D3DXVECTOR3 Unused{0, 0, 0};
    D3DCOLOR Colour = 0; // ARGB; the colour key of kind 33's picture
    float ValueA = 0, ValueB = 0, ValueC = 0;
    D3DXVECTOR2 Extent{0, 0};
    std::string Picture;  // up to 40 characters
    std::string Picture2; // up to 42 characters
};

struct TSceneFactories {
    using V3 = const D3DXVECTOR3&;
    template <class T, class... A> using Make = std::function<std::unique_ptr<T>(A...)>;

    Make<TD3DObject, int32_t /*XFileIndex*/, V3 /*Position*/, V3 /*Rotation*/, uint8_t /*Group*/,
         int32_t /*Index*/>
        D3DObject;
    Make<TXFile, const std::string& /*Name*/, V3 /*Scale*/, uint8_t /*FileKind*/, uint16_t /*LoadFlags*/,
         float /*ShadowDetail*/>
        XFile;
    Make<TQuakeModel> QuakeModel;
    Make<TD3DMD2, int32_t /*SkinTexture*/, int32_t /*ModelIndex*/, float /*Scale*/, uint8_t /*Group*/,
         int32_t /*Index*/>
        D3DMD2;
    Make<TD3DTerrain, V3 /*Position*/, uint8_t /*Flags*/, int32_t /*Index*/> D3DTerrain;
    Make<TSimpleObj, int32_t /*Index*/, V3 /*Position*/, V3 /*Rotation*/, V3 /*Size*/, D3DCOLOR /*Colour*/>
        SObjCube;
    Make<TSimpleObj, int32_t /*Index*/, V3 /*Position*/, float /*Diameter*/, D3DCOLOR /*Colour*/,
         int32_t /*Slices*/, int32_t /*Stacks*/>
        SObjSphere;
    // Index, Width, Height, Position, Rotation, then B1, B3, B4, B2, I3, B7, B6 of the image
    // factory, then the kind.
    Make<TD3DImage, int32_t, float, float, V3, V3, uint8_t, uint8_t, uint8_t, uint8_t, int32_t, uint8_t,
         uint8_t, uint8_t>
        D3DImage;
    Make<TD3DText, int32_t /*Index*/, V3 /*Position*/, V3 /*Rotation*/, const TTextInfo&,
         uint8_t /*Lighting*/, uint8_t /*Mode*/, D3DCOLOR /*Colour*/, uint8_t>
        D3DText;
    // Index, CornerA, CornerB, a third vector, two integers, a pair, a flag, TextureName, two integers.
    Make<TImageArray, int32_t, V3, V3, V3, int32_t, int32_t, const D3DXVECTOR2&, uint8_t, const std::string&,
         int32_t, int32_t>
        ImageArray;
    Make<TD2DText, const std::string& /*FontSpec*/, V3 /*Position*/, float, float, uint8_t, uint8_t, uint8_t,
         int32_t>
        D2DText;
    Make<TD3DTextureFont, const std::string& /*FontPicture*/, const std::string& /*Text*/, V3 /*Position*/,
         float, float, float, float>
        D3DTextureFont;
    Make<TD3DLight, const std::string& /*Name*/, int32_t /*Index*/> D3DLight;
    Make<TD3DSkyDome, const std::string& /*TextureName*/> D3DSkyDome;
    Make<TD3DEnvMirror, V3, V3, V3, V3, const std::string& /*FrameFile, empty for none*/> D3DEnvMirror;
    Make<TD3DMeshPool> D3DMeshPool;

    // Particle systems: the slot index first, then the preset's arguments.
    Make<TParticlesystem, int32_t /*Index*/, const TParticleParams&, uint8_t /*Flags*/, uint8_t /*Mode*/>
        ParticleStd;
    // Position, Direction, Count, two values, Texture, Mode.
    Make<TParticlesystem, int32_t, V3, V3, int32_t, float, float, int32_t, uint8_t> ParticleSmoke;
    Make<TParticlesystem, int32_t, V3, int32_t /*Count*/, uint8_t /*Mode*/> ParticleSprinkler;
    Make<TParticlesystem, int32_t, V3, int32_t /*Count*/, int32_t /*Texture*/> ParticleFirework;
    // Position, Count, two values, a pair, Colour, Texture, SecondTexture.
    Make<TParticlesystem, int32_t, V3, int32_t, float, float, const D3DXVECTOR2&, D3DCOLOR, int32_t, int32_t>
        ParticleFire;
    // Position, Count, five values, Texture, Colour, Mode; the magic cloud and fire ball
    // take the same arguments.
    using CloudMake = Make<TParticlesystem, int32_t, V3, int32_t, float, float, float, float, float, int32_t,
                           D3DCOLOR, uint8_t>;
    CloudMake ParticleCloud;
    CloudMake ParticleMagicCloud;
    CloudMake ParticleFireBall;
    // Position, two values, Texture, Colour.
    Make<TParticlesystem, int32_t, V3, float, float, int32_t, D3DCOLOR> ParticleBeam;
    // Position, Count, three values, Texture.
    Make<TParticlesystem, int32_t, V3, int32_t, float, float, float, int32_t> ParticleMosquito;
    // Position, Count, two values, Texture.
    Make<TParticlesystem, int32_t, V3, int32_t, float, float, int32_t> ParticleMagic;
    // Position, Direction, a pair, Texture, the box its shots hit in, Colour; the plasma canon
    // likewise.
    using CanonMake =
        Make<TParticlesystem, int32_t, V3, V3, const D3DXVECTOR2&, int32_t, const TBoundBox&, D3DCOLOR>;
    CanonMake ParticleLaserCanon;
    CanonMake ParticlePlasmaCanon;

    // Animation of an engine texture: TextureIndex, FrameCount, Columns, Rows.
    Make<TAnimation, int32_t, int16_t, int16_t, int16_t> Animation;
    Make<TFEdit> FEdit;

    // Fitting helpers for unit-sized simple objects.
    std::function<void(TSimpleObj* Obj, const TBoundSphere& Sphere, float Size)> PlaceSimpleObj;
    std::function<void(TSimpleObj* Obj, V3 Min, V3 Max)> FitSimpleObjToBox;
    std::function<void(TSimpleObj* Obj, const TBoundBox& Box)> FitSimpleObjToBoxRec;
};

// The table the engine's factories read.
TSceneFactories& SceneFactories();

// Logs that the scene class Name has no entry in the creation table.
void LogMissingSceneClass(const char* Name);

// Runs a table entry; an empty one is logged under Name and answers nullptr.
template <class T, class... Args>
std::unique_ptr<T> Construct(const std::function<std::unique_ptr<T>(Args...)>& Entry, const char* Name,
                             auto&&... Arguments) {
    if (!Entry) {
        LogMissingSceneClass(Name);
        return nullptr;
    }
    return Entry(std::forward<decltype(Arguments)>(Arguments)...);
}

} // namespace engine
