// The engine's kind codes and handles, and the records it keeps in its own lists: textures,
// materials, cube maps, cameras, effect lights, ray hits and the physics contact values.
#pragma once

#include "d3d/d3dx_tex.h"
#include "d3d_classes.h"
#include "global_types.h"

#include <cstdint>
#include <vector>

namespace engine {

// Kind codes of the engine's lists and single objects; no object has kind 14 or 17.
enum : uint8_t {
    KIND_XOBJECT = 1,
    KIND_MD2OBJECT = 2,
    KIND_SPRITE = 3,
    KIND_IMAGE = 4,
    KIND_IMAGEARRAY = 5,
    KIND_D2DTEXT = 6,
    KIND_TEXTUREFONT = 7,
    KIND_D3DTEXT = 8,
    KIND_TERRAIN = 9,
    KIND_WATER = 10,
    KIND_SIMPLEOBJECT = 11,
    KIND_PARTICLESYSTEM = 12,
    KIND_TEXTURE = 13,
    KIND_XFILE = 15,
    KIND_MD2MODEL = 16,
    KIND_SCREENBACKGROUND = 18,
    KIND_SOUND = 19,
    KIND_BACKGROUNDA = 20,
    KIND_BACKGROUNDB = 21,
    KIND_SKYDOME = 22,
    KIND_PROJECTOR = 23,
    KIND_MESHPOOL = 24,
    KIND_POSTPROCESS = 25,
};

// Bit k of a kind mask stands for kind k.
constexpr uint32_t KindMask(uint8_t Kind) {
    return 1u << Kind;
}

// The handle of a render object: Kind x 100000 + Index.
constexpr int32_t ObjectIdBase = 100000;
constexpr int32_t ObjectId(uint8_t Kind, int32_t Index) {
    return Kind * ObjectIdBase + Index;
}

class TTexture : public TRefObject {
public:
    explicit TTexture(const std::string& Name) : TRefObject(Name) {}
    ~TTexture() override;
    TTexture(const TTexture&) = delete;
    TTexture& operator=(const TTexture&) = delete;

    d3d::IDirect3DTexture9* Texture = nullptr; // owned reference
    d3d::D3DXIMAGE_INFO ImageInfo{};
    bool ColourKeyed = false; // drawing it switches alpha blending on
    uint8_t Placement = 0;    // where a bitmap sits in its power-of-two enlargement; 0 none
};

class TMaterial : public TRefObject {
public:
    explicit TMaterial(const std::string& Name) : TRefObject(Name) {}
    D3DMATERIAL9 Material{};
};

class TCubicEnv : public TRefObject {
public:
    explicit TCubicEnv(const std::string& Name) : TRefObject(Name) {}
    ~TCubicEnv() override;
    TCubicEnv(const TCubicEnv&) = delete;
    TCubicEnv& operator=(const TCubicEnv&) = delete;

    d3d::IDirect3DCubeTexture9* CubeTexture = nullptr; // owned reference
};

// One camera of the engine.
struct TKamera {
    D3DXVECTOR3 Position{0, 1, 0};
    D3DXVECTOR3 PreviousPosition{0, 0, 0};
    D3DXVECTOR3 Angles{0, 0, 0}; // pitch, yaw, roll in radians
    uint8_t MoveCommand = 0;
    float MaxSpeed = 5.0f;
    float Speed = 0;
    float Deceleration = 15.0f;
    uint8_t TurnCommand = 0;
    uint8_t LastCommand = 0;
    D3DXVECTOR3 RightAxis{0, 0, 0}, UpAxis{0, 0, 0}, LookAxis{0, 0, 0};
    float MinTerrainHeight = 1.0f;
    uint8_t Mode = 0; // 0 free, 1 orbit, 2 walk
    D3DXVECTOR3 Target{0, 0, 0};
    uint8_t FollowKind = 0;
    int32_t FollowIndex = 0;
    float MaxDistance = 0, MinDistance = 0;
    float EyeHeight = 0;
};

// One light as the effect files and the shadow volumes see it. The engine keeps them in
// EffectLights, appended only.
struct TEffectLight {
    D3DXVECTOR3 Position{0, 0, 0};
    D3DXVECTOR3 Direction{0, 0, 0};
    float SpotInnerCone = 0, SpotOuterCone = 0;
    float MaxRadius = 0, MinRadius = 0; // the game animates Radius between the two
    float Radius = 0;
    D3DCOLORVALUE Diffuse{}, Ambient{}, Specular{};
    int32_t LightType = 1; // of the shadow light: 1 point, 2 spot, 3 directional
    bool Enabled = true;   // off: the effects see black colours and zero cones and radius
};

// One hit of a ray query.
struct TCollisionInfo {
    TObjectInfo Info;
    float Distance = 0;
    D3DXVECTOR3 HitPoint{0, 0, 0};
    D3DXVECTOR3 FrontPoint{0, 0, 0};
    D3DXVECTOR3 RayFrom{0, 0, 0};
    D3DXVECTOR3 RayTo{0, 0, 0};
    TPos Cell{};
    int32_t FrameIndex = -1;
    uint8_t Flag = 0;
};
using TArrCollisionInfo = std::vector<TCollisionInfo>; // sorted by Distance, nearest first

// The contact values of one kind of physics contact.
struct TSurfaceValues {
    float Mu = 0, Slip = 0, Third = 0, Erp = 0, Cfm = 0, Bounce = 0;
};
// Contacts between a body and a static geometry, and between two bodies.
struct TGameSurface {
    TSurfaceValues OneBody;
    TSurfaceValues TwoBody;
};
// The contact values both near callbacks read; the game sets them per scene.
extern TGameSurface GameSurface;

// A record of what a factory created while object logging was on.
struct TLoggedObject {
    int32_t Index = 0;
    uint8_t Kind = 0;
};
using TLoggedObjects = std::vector<TLoggedObject>;

} // namespace engine
