// Applying the effect-parameter record to effects on the null device: the values are read
// back from the effects themselves.
#include "engine/effect_params.h"
#include "engine/engine.h"

#include "d3d/direct3d_create.h"
#include "d3d/null_device.h"
#include "os/paths.h"
#include "os_testing/temp_folder.h"

#include <gtest/gtest.h>

#include <array>

namespace engine {
namespace {

using namespace d3d;

// Shared by the lighting and the parallax file. It leaves out worldViewProjectionMatrix, so each
// file decides whether its table is complete.
constexpr char kStructs[] = R"(
struct Light { float3 dir; float3 pos; float4 ambient; float4 diffuse; float4 specular;
               float spotInnerCone; float spotOuterCone; float radius; };
struct Material { float4 ambient; float4 diffuse; float4 specular; float4 emissive; float shininess; };
float4x4 worldMatrix;
float4x4 worldInverseTransposeMatrix;
float3 cameraPos;
float4 globalAmbient;
Material material;
texture2D colorMapTexture;
)";

// One pass that reads no parameter: the tests set values and read them back but never draw.
// AddEffect is called with other names than T and still succeeds, so it does not need a technique
// of that name.
constexpr char kPlainTechnique[] = R"(
technique T { pass P0 {
    vertex { void main() { gl_Position = POSITION; } }
    fragment { void main() { fragColor = vec4(1.0); } }
} }
)";

// The lighting file lacks "worldViewProjectionMatrix" of its table.
const std::string kShortLightsFile = std::string(kStructs) + R"(
Light lights[5];
texture2D normalMapTexture;
struct ProjectorLight { float4 ambient; float3 posW; float3 dirW; };
ProjectorLight gLight = {{0.25, 0.5, 0.75, 1}, {0, 0, 0}, {0, 0, 0}};
float4x4 gLightWVP;
texture2D gTex;
)" + kPlainTechnique;

// The parallax file declares its whole table; its light is one top-level structure.
const std::string kWholeParallaxFile = std::string(kStructs) + R"(
float4x4 worldViewProjectionMatrix;
float2 scaleBias;
Light light;
texture2D normalMapTexture;
texture2D heightMapTexture;
)" + kPlainTechnique;

const std::string kVertexLightsFile = R"(
struct FixedLight { float3 dir; float3 pos; float4 ambient; float4 diffuse; float4 specular;
                    float3 attenuation; float falloff; float theta; float phi; };
FixedLight light;
float4x4 viewMatrix;
float4x4 worldViewMatrix;
float4x4 worldViewInverseTransposeMatrix;
)" + std::string(kPlainTechnique);

const std::string kPostProcessFile =
    "texture2D sceneMapTexture;\nfloat fTimer;\n" + std::string(kPlainTechnique);

struct Lit : TRenderobject {
    Lit() : TRenderobject(0, KIND_SIMPLEOBJECT) {}
    int32_t Render() override { return 0; }
};

struct Lamp : TD3DLight {
    void SetEnabled(bool On) override { Enabled = On; }
    void OnLostDevice() override {}
    HRESULT OnResetDevice() override { return S_OK; }
};

// Reads N floats through a handle or through a parameter name such as "light.pos", which the
// effect accepts in a handle's place. A failed read is recorded as a test failure; the value
// starts out as zeros.
template <size_t N> std::array<float, N> Read(ID3DXEffect* effect, D3DXHANDLE handle) {
    std::array<float, N> value{};
    EXPECT_EQ(effect->GetValue(handle, value.data(), sizeof(value)), S_OK) << (handle ? handle : "(null)");
    return value;
}

// GetTexture adds a reference, which is given back at once. The pointer is for comparing, and the
// count ends as it was, which the post-process test relies on.
IDirect3DBaseTexture9* TextureOn(ID3DXEffect* effect, D3DXHANDLE handle) {
    IDirect3DBaseTexture9* texture = nullptr;
    effect->GetTexture(handle, &texture);
    if (texture)
        texture->Release();
    return texture;
}

// An engine on the null device with the four effect files, one object using Global for its
// effects, and the engine global set for the object's effect calls.
class EffectApplyTest : public ::testing::Test {
protected:
    // The backend has to be in place before the engine makes its device, and it reports shader
    // versions 2.0. Effect files are read when an effect is asked for, not here, so a test may
    // still replace one before its first Prepare.
    EffectApplyTest() {
        os::SetProgramFolder(folder.Path());
        folder.Add("Shader/lights.fx", kShortLightsFile);
        folder.Add("Shader/pmap.fx", kWholeParallaxFile);
        folder.Add("Shader/vlights.fx", kVertexLightsFile);
        folder.Add("Shader/postprocess.fx", kPostProcessFile);
        TAdapterConfig config;
        config.Caps.VertexShaderVersion = D3DVS_VERSION(2, 0);
        config.Caps.PixelShaderVersion = D3DPS_VERSION(2, 0);
        InstallNullBackend(config);
        engine = std::make_unique<TEngine>();
        engine->InitDevice(nullptr);
        Engine = engine.get();
    }
    // Runs in reverse: the global is cleared before the engine goes, and the engine before its
    // backend. The object is a member and is destroyed after this body, when there is no engine
    // left.
    ~EffectApplyTest() override {
        Engine = nullptr;
        engine.reset();
        InstallDirect3DBackend({});
        os::SetProgramFolder("");
    }
    // The object with that effect, prepared.
    ID3DXEffect* Prepare(uint8_t type, const std::string& name) {
        // PrepareEffectParams fills the global record EffectParams from the object, and Apply
        // hands that record to the engine. Effect() looks at the first of the object's effects, so
        // a test uses one effect per object.
        EXPECT_TRUE(object.AddEffect(type, name));
        object.PrepareEffectParams();
        return Effect();
    }
    ID3DXEffect* Effect() { return engine->EffectFiles[object.Effects[0]]->Effect; }
    // An empty table means the effect's whole table; a given one limits what is set. The call also
    // writes to the record, marking the textures it has dealt with.
    bool Apply(const TArrEffectParam& table = {}) {
        return engine->ApplyEffectParams(EffectParams, table, false);
    }
    int32_t AddTexture() {
        auto texture = std::make_unique<TTexture>("t" + std::to_string(engine->Textures.Count()));
        engine->Device->CreateTexture(2, 2, 1, 0, D3DFMT_X8R8G8B8, D3DPOOL_MANAGED, &texture->Texture,
                                      nullptr);
        return engine->Textures.Append(std::move(texture));
    }
    // The values differ from member to member so that a mix-up shows. The first light has index 0,
    // and slot 0 of an object whose Lights are untouched refers to it.
    int32_t AddLight(bool enabled) {
        TEffectLight light;
        light.Position = {1, 2, 3};
        light.Direction = {0, -1, 0};
        light.Diffuse = {0.9f, 0.8f, 0.7f, 1};
        light.Ambient = {0.1f, 0.1f, 0.1f, 1};
        light.Specular = {1, 1, 1, 1};
        light.SpotInnerCone = 0.2f, light.SpotOuterCone = 0.4f, light.Radius = 25;
        light.Enabled = enabled;
        engine->EffectLights.push_back(light);
        return int32_t(engine->EffectLights.size()) - 1;
    }

    os::testing::TempFolder folder;
    std::unique_ptr<TEngine> engine;
    Lit object;
};

TEST_F(EffectApplyTest, WithoutAnEffectNothingIsApplied) {
    // The record is global and may hold another test's values; preparing an object without effects
    // sets EffectIndex to -1.
    object.PrepareEffectParams();
    EXPECT_FALSE(Apply()) << "EffectIndex -1";
    EffectParams.EffectIndex = 0;
    EXPECT_FALSE(Apply()) << "no effect file at that index";
    EXPECT_FALSE(engine->ApplyEffectParams(EffectParams, {}, true)) << "no post-process effect";
}

TEST_F(EffectApplyTest, AMissingParameterFailsTheCallButTheRestIsSet) {
    object.Position = {4, 5, 6};
    // UpdateMatrix carries Position into the world matrix, whose fourth row holds the translation:
    // element (3, 0) is x = 4.
    object.UpdateMatrix();
    ID3DXEffect* effect = Prepare(2, "PerPixelPointLighting");
    EXPECT_FALSE(Apply()) << "worldViewProjectionMatrix is not declared";
    D3DXMATRIX world;
    ASSERT_EQ(effect->GetMatrix("worldMatrix", &world), S_OK);
    EXPECT_FLOAT_EQ(world(3, 0), 4);
    EXPECT_EQ(TextureOn(effect, "colorMapTexture"), engine->BlankTexture) << "entries after the failure";
}

TEST_F(EffectApplyTest, ParallaxGetsItsWholeTableAndLightSlotZero) {
    AddLight(true);
    D3DMATERIAL9 material = object.Material;
    material.Diffuse = {0.3f, 0.4f, 0.5f, 1};
    object.SetMaterial(material);
    ID3DXEffect* effect = Prepare(4, "Parallax");
    // Camera and view are set after Prepare and still arrive, so they are read when the effect is
    // applied.
    engine->Cameras[engine->CurrentCamera]->Position = {7, 8, 9};
    // The view scales by 2 and the world is the identity, so the first element of the product is
    // twice the projection's.
    engine->ViewMatrix = D3DXMATRIX(2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 1, 1, 1);
    EXPECT_TRUE(Apply());
    EXPECT_EQ(Read<3>(effect, "light.pos"), (std::array<float, 3>{1, 2, 3}));
    EXPECT_EQ(Read<4>(effect, "light.diffuse"), (std::array<float, 4>{0.9f, 0.8f, 0.7f, 1}));
    EXPECT_EQ(Read<1>(effect, "light.radius")[0], 25);
    EXPECT_EQ(Read<3>(effect, "cameraPos"), (std::array<float, 3>{7, 8, 9}));
    EXPECT_EQ(Read<2>(effect, "scaleBias"), (std::array<float, 2>{0.05f, -0.05f}));
    EXPECT_EQ(Read<4>(effect, "material.diffuse"), (std::array<float, 4>{0.3f, 0.4f, 0.5f, 1}));
    EXPECT_EQ(Read<1>(effect, "material.shininess")[0], 50);
    D3DXMATRIX wvp;
    ASSERT_EQ(effect->GetMatrix("worldViewProjectionMatrix", &wvp), S_OK);
    EXPECT_FLOAT_EQ(wvp(0, 0), engine->ProjectionMatrix(0, 0) * 2) << "world x view x projection";
}

TEST_F(EffectApplyTest, AmbientStateArrivesChannelByChannel) {
    ID3DXEffect* effect = Prepare(4, "Parallax");
    struct Case {
        DWORD state;
        std::array<float, 4> rgba;
    };
    // The state is packed as alpha, red, green, blue and arrives as red, green, blue, alpha:
    // 0x80FF3300 gives 255/255 = 1, 51/255 = 0.2, 0 and 128/255.
    for (const Case& c : {Case{0xFFFFFFFF, {1, 1, 1, 1}}, Case{0x80FF3300, {1, 0.2f, 0, 128 / 255.0f}}}) {
        engine->Device->SetRenderState(D3DRS_AMBIENT, c.state);
        Apply();
        EXPECT_EQ(Read<4>(effect, "globalAmbient"), c.rgba) << std::hex << c.state;
    }
}

TEST_F(EffectApplyTest, TexturesAreBlankForMissingMapsAndSetOncePerFilling) {
    const int32_t colour = AddTexture(), normal = AddTexture(), height = AddTexture();
    object.SetTexture(colour);
    ASSERT_TRUE(object.SetNormalMap(normal));
    ASSERT_TRUE(object.SetHeightMap(height));
    struct Case {
        uint8_t flags;
        IDirect3DBaseTexture9 *normal, *height;
    } cases[] = {{0, engine->Textures[normal]->Texture, engine->Textures[height]->Texture},
                 {16, engine->BlankTexture, engine->BlankTexture}};
    ID3DXEffect* effect = nullptr;
    for (const Case& c : cases) {
        // Flag value 16 replaces the normal and height maps by the blank texture and leaves the
        // colour map. It is set before Prepare, so preparing and applying both see it.
        engine->RenderFlags = c.flags;
        effect = Prepare(4, "Parallax");
        EXPECT_TRUE(Apply());
        EXPECT_EQ(TextureOn(effect, "colorMapTexture"), engine->Textures[colour]->Texture);
        EXPECT_EQ(TextureOn(effect, "normalMapTexture"), c.normal) << int(c.flags);
        EXPECT_EQ(TextureOn(effect, "heightMapTexture"), c.height) << int(c.flags);
        EXPECT_EQ(EffectParams.TextureIndex, AppliedIndex);
    }

    // Once the texture is set, its index in the record becomes AppliedIndex and later applies skip
    // it. Clearing the effect's texture by hand shows that: nothing puts it back.
    effect->SetTexture("colorMapTexture", nullptr);
    EXPECT_TRUE(Apply());
    EXPECT_EQ(TextureOn(effect, "colorMapTexture"), nullptr) << "the second apply sets no texture";

    // Writing the index makes the texture pending again. -1 yields the blank texture and succeeds;
    // 99 is outside the list and fails, yet it is marked as applied too, so the bad index does not
    // stay in the record.
    EffectParams.TextureIndex = -1;
    const TArrEffectParam colourOnly =
        engine->EffectFiles[object.Effects[0]]->GetParamsOfSemantics(TEffectParamCodes().set(54));
    EXPECT_TRUE(Apply(colourOnly));
    EXPECT_EQ(TextureOn(effect, "colorMapTexture"), engine->BlankTexture) << "no texture: the blank one";

    EffectParams.TextureIndex = 99;
    EXPECT_FALSE(Apply(colourOnly)) << "an index outside the list";
    EXPECT_EQ(EffectParams.TextureIndex, AppliedIndex);
}

TEST_F(EffectApplyTest, ASwitchedOffLightAndAnEmptySlotReachTheirElementsAsBlack) {
    AddLight(false);
    ID3DXEffect* effect = Prepare(2, "PerPixelPointLighting");
    const D3DXHANDLE first = effect->GetParameterElement("lights", 0);
    const D3DXHANDLE second = effect->GetParameterElement("lights", 1);
    // A grey left in the element of slot 1, as by an object drawn before; without an explicit
    // write for the empty slot it would go on lighting.
    const std::array<float, 4> mark{0.5f, 0.5f, 0.5f, 0.5f};
    effect->SetValue(effect->GetParameterByName(second, "diffuse"), mark.data(), sizeof(mark));
    // The result is ignored: this lighting file has no worldViewProjectionMatrix, so the call
    // returns false although the lights are set.
    Apply();
    EXPECT_EQ(Read<3>(effect, effect->GetParameterByName(first, "dir")), (std::array<float, 3>{0, -1, 0}));
    EXPECT_EQ(Read<3>(effect, effect->GetParameterByName(first, "pos")), (std::array<float, 3>{1, 2, 3}));
    for (const char* colour : {"ambient", "diffuse", "specular"})
        EXPECT_EQ(Read<4>(effect, effect->GetParameterByName(first, colour)),
                  (std::array<float, 4>{0, 0, 0, 1}))
            << colour;
    for (const char* value : {"spotInnerCone", "spotOuterCone", "radius"})
        EXPECT_EQ(Read<1>(effect, effect->GetParameterByName(first, value))[0], 0) << value;
    // Slot 1 has no light: its element is off too, whatever an earlier object left there.
    EXPECT_EQ(Read<4>(effect, effect->GetParameterByName(second, "diffuse")),
              (std::array<float, 4>{0, 0, 0, 1}));
    EXPECT_EQ(Read<1>(effect, effect->GetParameterByName(second, "radius"))[0], 0);
}

TEST_F(EffectApplyTest, ALightOutOfReachGetsRadiusZeroInItsElementOnly) {
    AddLight(true);
    AddLight(true);
    object.Lights = {0, 1, -1, -1, -1};
    ID3DXEffect* effect = Prepare(2, "PerPixelPointLighting");
    const auto value = [&](UINT k, const char* name) {
        return Read<1>(effect, effect->GetParameterByName(effect->GetParameterElement("lights", k), name))[0];
    };
    // One bit per slot: 2 is 1 << 1 and stands for slot 1. It is written after preparing, which
    // fills the record.
    EffectParams.LightsOutOfReach = 2;
    Apply();
    EXPECT_EQ(value(0, "radius"), 25);
    EXPECT_EQ(value(1, "radius"), 0);
    EXPECT_FLOAT_EQ(value(1, "diffuse"), 0.9f) << "the rest of the light as it is";
    EffectParams.LightsOutOfReach = 0;
    Apply();
    EXPECT_EQ(value(1, "radius"), 25);

    // The parallax effect's one light is slot 0.
    Lit parallax;
    parallax.AddEffect(4, "Parallax");
    parallax.PrepareEffectParams();
    EffectParams.LightsOutOfReach = 1;
    Apply();
    EXPECT_EQ(Read<1>(engine->EffectFiles[parallax.Effects[0]]->Effect, "light.radius")[0], 0);
}

TEST_F(EffectApplyTest, OnlyLightsThatAreOnAndEndShortOfTheBoxAreOutOfReach) {
    const TBoundBox box{{10, 0, 0}, {20, 1, 1}};
    struct Case {
        const char* name;
        D3DXVECTOR3 position;
        float radius;
        bool enabled;
        bool out;
    };
    // The point of the box nearest to (1, 1, 1) is (10, 1, 1), 9 away: radius 9.5 reaches it and
    // 8.5 does not. From (7, 4, 4) the gap on each axis is 3, less than 4.2, but the distance is
    // sqrt(27), about 5.2, so comparing axis by axis would miss it. A light that is off is not
    // reported, however far away it is.
    for (const Case& c : {Case{"inside the box", {15, 0.5f, 0.5f}, 1, true, false},
                          Case{"reaching its nearest corner", {1, 1, 1}, 9.5f, true, false},
                          Case{"ending short of it", {1, 1, 1}, 8.5f, true, true},
                          Case{"ending short along a diagonal", {7, 4, 4}, 4.2f, true, true},
                          Case{"without a radius", {15, 0.5f, 0.5f}, 0, true, true},
                          Case{"switched off", {100, 0, 0}, 1, false, false}}) {
        const int32_t index = AddLight(c.enabled);
        engine->EffectLights[size_t(index)].Position = c.position;
        engine->EffectLights[size_t(index)].Radius = c.radius;
        // The light sits in slot 2, so being out of reach is 1 << 2 = 4.
        object.Lights = {-1, -1, index, -1, -1};
        EXPECT_EQ(object.LightsOutOfReach(box), c.out ? 4 : 0) << c.name;
    }
    object.Lights = {-1, 99, -1, -1, -1};
    EXPECT_EQ(object.LightsOutOfReach(box), 0) << "a slot naming no light";
}

TEST_F(EffectApplyTest, ALightInASlotTheEffectHasNoElementForFailsTheApply) {
    // Written before the first effect is loaded, so this version is the one read. It declares the
    // matrix that the usual file lacks, which leaves the missing light element as the one reason
    // to fail.
    folder.Add("Shader/lights.fx", std::string(kStructs) +
                                       "float4x4 worldViewProjectionMatrix;\nLight lights[2];\n" +
                                       kPlainTechnique);
    AddLight(true);
    ID3DXEffect* effect = Prepare(2, "PerPixelPointLighting");
    struct Case {
        std::array<int32_t, 5> slots;
        bool result;
    };
    // The array has two elements. Empty slots 2 to 4 do no harm, but light 0 in slot 3 has nowhere
    // to go. Slot 0 is set in both cases.
    for (const Case& c : {Case{{0, -1, -1, -1, -1}, true}, Case{{0, -1, -1, 0, -1}, false}}) {
        object.Lights = c.slots;
        object.PrepareEffectParams();
        EXPECT_EQ(Apply(), c.result) << c.slots[3];
        EXPECT_EQ(Read<1>(effect,
                          effect->GetParameterByName(effect->GetParameterElement("lights", 0), "radius"))[0],
                  25);
    }
}

TEST_F(EffectApplyTest, TheFirstFixedLightFeedsTheVertexLighting) {
    auto lamp = std::make_unique<Lamp>();
    lamp->Position = {3, 4, 5};
    lamp->Diffuse = {0.5f, 0.6f, 0.7f, 1};
    lamp->Light.Attenuation0 = 1, lamp->Light.Attenuation1 = 0.5f, lamp->Light.Attenuation2 = 0.25f;
    lamp->Light.Phi = 0.75f;
    // Type 1 uses the vertex lighting file, whose one light is fed from LightObjects, not from
    // EffectLights. The lamp is made but not yet in that list.
    ID3DXEffect* effect = Prepare(1, "Any");
    Apply();
    EXPECT_EQ(Read<3>(effect, "light.pos"), (std::array<float, 3>{0, 0, 0}))
        << "no light object: nothing set";

    engine->LightObjects.Append(std::move(lamp));
    object.PrepareEffectParams();
    Apply();
    EXPECT_EQ(Read<3>(effect, "light.pos"), (std::array<float, 3>{3, 4, 5}));
    EXPECT_EQ(Read<4>(effect, "light.diffuse"), (std::array<float, 4>{0.5f, 0.6f, 0.7f, 1}));
    EXPECT_EQ(Read<3>(effect, "light.attenuation"), (std::array<float, 3>{1, 0.5f, 0.25f}));
    EXPECT_EQ(Read<1>(effect, "light.phi")[0], 0.75f);
}

TEST_F(EffectApplyTest, TheProjectorPlacesItsPictureAndKeepsTheFilesColours) {
    auto projector = std::make_unique<TProjector>();
    projector->Fov = 1;
    projector->TextureIndex = AddTexture();
    projector->SetPositionTarget({0, 10, 0}, {0, 0, 0});
    object.SetProjector(engine->Projectors.Append(std::move(projector)));
    ID3DXEffect* effect = Prepare(2, "PerPixelPointLightingProjected");
    Apply();
    const TProjector& p = *engine->Projectors[object.ProjectorIndex];
    EXPECT_EQ(Read<3>(effect, "gLight.posW"), (std::array<float, 3>{0, 10, 0}));
    EXPECT_EQ(Read<3>(effect, "gLight.dirW"), (std::array<float, 3>{0, -1, 0}));
    EXPECT_EQ(TextureOn(effect, "gTex"), engine->Textures[p.TextureIndex]->Texture);
    D3DXMATRIX wvp;
    ASSERT_EQ(effect->GetMatrix("gLightWVP", &wvp), S_OK);
    EXPECT_FLOAT_EQ(wvp(3, 2), (p.View * p.Projection)(3, 2)) << "the world is the identity";
    EXPECT_EQ(Read<4>(effect, "gLight.ambient"), (std::array<float, 4>{0.25f, 0.5f, 0.75f, 1}))
        << "the file's own colour stands";

    object.SetProjector(-1);
    object.PrepareEffectParams();
    Apply();
    EXPECT_EQ(Read<3>(effect, "gLight.dirW"), (std::array<float, 3>{0, 0, 0}));
    EXPECT_EQ(TextureOn(effect, "gTex"), engine->BlankTexture);
    ASSERT_EQ(effect->GetMatrix("gLightWVP", &wvp), S_OK);
    // Without a projector every position goes to (0, 0, 0, 1), the middle of the picture, and the
    // picture is the blank texture.
    D3DXMATRIX middle(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(wvp, middle) << "the projector's view does not linger";
}

TEST_F(EffectApplyTest, PostProcessTakesTheSceneTextureAndLetsItGo) {
    // The post-process effect is kept in PostProcessEffect, apart from EffectFiles; passing true
    // to ApplyEffectParams picks it.
    ASSERT_EQ(engine->LoadEffect(10, "Post", true), 0);
    IDirect3DTexture9* scene = nullptr;
    ASSERT_EQ(engine->Device->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_X8R8G8B8, D3DPOOL_DEFAULT,
                                            &scene, nullptr),
              S_OK);
    // Creation gives one reference, which the record takes over, and this adds a second. Applying
    // adds the effect's and releases the record's: 1 + 1 + 1 - 1 = 2.
    scene->AddRef(); // the test's own reference
    EffectParams = {};
    EffectParams.EffectIndex = 0;
    EffectParams.TextureObjects[0] = scene;
    engine->EngineTime = 12.5;
    EXPECT_TRUE(engine->ApplyEffectParams(EffectParams, {}, true));
    ID3DXEffect* effect = engine->PostProcessEffect->Effect;
    EXPECT_EQ(TextureOn(effect, "sceneMapTexture"), scene);
    EXPECT_EQ(Read<1>(effect, "fTimer")[0], 12.5f);
    EXPECT_EQ(EffectParams.TextureObjects[0], nullptr);
    // Adding and releasing a reference is how the count is read: 3 goes back to 2. The last
    // Release drops the test's own.
    scene->AddRef();
    EXPECT_EQ(scene->Release(), 2u) << "the test's and the effect's references remain";
    scene->Release();
}

} // namespace
} // namespace engine
