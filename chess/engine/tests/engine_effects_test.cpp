/*
 * Checks how the engine loads shader effects, decides which of them the device can run, and ties
 * their parameters to handles. Small effect files are written to a temporary Shader folder, and
 * Start builds an engine on a null device with chosen shader versions, which must happen before
 * anything is loaded. Ordinary effects sit in EffectFiles, found by type and name, while the
 * post-process effect is held apart from them. The last test follows render objects, which keep
 * indices into that shared list.
 */
#include "engine/effect_params.h"
#include "engine/engine.h"

#include "d3d/direct3d_create.h"
#include "d3d/null_device.h"
#include "os/paths.h"
#include "os_testing/temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace engine {
namespace {

using namespace d3d;

// A constexpr array is ready before any code runs, so the file texts below can safely be built
// from it during static initialisation.
constexpr char kTechnique[] = R"(
technique %s {
    pass P0 {
        vertex { void main() { gl_Position = POSITION; } }
        fragment { void main() { fragColor = vec4(1.0); } }
    }
}
)";

std::string Technique(const std::string& name) {
    // Works on a copy and replaces the two characters of the single "%s" with the name.
    std::string text = kTechnique;
    return text.replace(text.find("%s"), 2, name);
}

// A lighting file with the members of "lights" and a few top-level parameters.
const std::string kLightsFile = R"(
struct Light { float3 dir; float3 pos; float4 ambient; float4 diffuse; float4 specular;
               float spotInnerCone; float spotOuterCone; float radius; };
float4x4 worldMatrix;
Light lights[5];
texture2D colorMapTexture;
)" + Technique("PerPixelPointLighting");

const std::string kParallaxFile =
    "texture2D colorMapTexture;\ntexture2D normalMapTexture;\n" + Technique("Parallax");

// An engine on the null device with every effect file in "Shader\".
class EngineEffectsTest : public ::testing::Test {
protected:
    EngineEffectsTest() {
        os::SetProgramFolder(folder.Path());
        for (const char* file :
             {"wave.fx", "vlights.fx", "water1.fx", "water2.fx", "oceanrm.fx", "glass.fx", "postprocess.fx"})
            folder.Add(std::string("Shader/") + file, Technique("Any"));
        folder.Add("Shader/lights.fx", kLightsFile);
        folder.Add("Shader/pmap.fx", kParallaxFile);
    }
    ~EngineEffectsTest() override {
        // The engine is released before the backend and the program folder it was started with are
        // reset.
        engine.reset();
        InstallDirect3DBackend({});
        os::SetProgramFolder("");
    }
    // The capabilities are fixed before InitDevice creates the device, so they cannot be changed
    // on a running engine; a test calls Start again instead. The new engine is constructed before
    // the assignment destroys the old one.
    TEngine& Start(DWORD vertexShader = D3DVS_VERSION(2, 0), DWORD pixelShader = D3DPS_VERSION(2, 0)) {
        TAdapterConfig config;
        config.Caps.VertexShaderVersion = vertexShader;
        config.Caps.PixelShaderVersion = pixelShader;
        InstallNullBackend(config);
        engine = std::make_unique<TEngine>();
        engine->InitDevice(nullptr);
        return *engine;
    }
    std::vector<uint8_t> Supported() {
        std::vector<uint8_t> types;
        // The bound itself is included, so the type equal to EffectTypeCount is asked about as
        // well.
        for (uint8_t type = 0; type <= EffectTypeCount; ++type)
            if (engine->IsEffectSupported(type))
                types.push_back(type);
        return types;
    }

    os::testing::TempFolder folder;
    std::unique_ptr<TEngine> engine;
};

TEST_F(EngineEffectsTest, SupportFollowsTheShaderVersions) {
    struct Case {
        DWORD vs, ps;
        std::vector<uint8_t> types;
    };
    // Vertex shader 1.1 with pixel shader 2.0 allows types 0, 5, 7 and 10; without pixel shaders
    // only type 0 remains, and 2.0 for both allows all eleven.
    for (const Case& c :
         {Case{D3DVS_VERSION(1, 1), D3DPS_VERSION(2, 0), {0, 5, 7, 10}}, Case{D3DVS_VERSION(1, 1), 0, {0}},
          Case{D3DVS_VERSION(2, 0), D3DPS_VERSION(2, 0), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}}) {
        Start(c.vs, c.ps);
        EXPECT_EQ(Supported(), c.types);
    }
    // Filled with leftovers on purpose: a refused type has to reset all three outputs, not just
    // return false.
    std::string path = "stale";
    float vs = 9, ps = 9;
    EXPECT_FALSE(TEngine::GetEffectFileInfo(11, path, vs, ps));
    EXPECT_EQ(path, "");
    EXPECT_EQ(vs + ps, 0.0f);
    // The engine of the last case listed type 9 as supported a moment ago, so the answer must
    // follow the folder and not an earlier result.
    std::filesystem::remove(folder.Path() + "/Shader/glass.fx");
    EXPECT_FALSE(engine->IsEffectSupported(9)) << "the file is missing";
}

TEST_F(EngineEffectsTest, EachTypeAndNameIsLoadedOnce) {
    Start();
    const int32_t a = engine->LoadEffect(2, "PerPixelPointLighting", false);
    ASSERT_GE(a, 0);
    EXPECT_EQ(engine->LoadEffect(2, "PerPixelPointLighting", false), a);
    EXPECT_EQ(engine->EffectFiles.Count(), 1);
    const int32_t b = engine->LoadEffect(3, "PerPixelPointLighting", false);
    EXPECT_NE(b, a) << "the same file as another type is another entry";
    EXPECT_EQ(engine->FindEffect(2, "perpixelpointlighting"), -1) << "names compare exactly";
    EXPECT_EQ(engine->LoadEffect(11, "x", false), -1);
}

TEST_F(EngineEffectsTest, EffectsTheDeviceCannotRunOrCompileAreRefused) {
    Start(D3DVS_VERSION(1, 1), D3DPS_VERSION(2, 0));
    EXPECT_EQ(engine->LoadEffect(2, "PerPixelPointLighting", false), -1);
    // Type 0 runs on these shader versions, so its refusal comes from the unclosed technique and
    // not from the device. Neither failed load may leave an entry in EffectFiles.
    folder.Add("Shader/wave.fx", "technique Broken { pass P0 {");
    EXPECT_EQ(engine->LoadEffect(0, "Broken", false), -1);
    EXPECT_EQ(engine->EffectFiles.Count(), 0);
}

TEST_F(EngineEffectsTest, ThePostProcessEffectIsHeldApartLoggedAndRemovable) {
    Start();
    engine->ObjectLogging = true;
    ASSERT_EQ(engine->LoadEffect(10, "Blur", true), 0);
    // Kept to compare addresses: a second compilation would put another object in its place.
    const TEffectFile* held = engine->PostProcessEffect.get();
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(engine->LoadEffect(10, "Blur", true), 0);
    EXPECT_EQ(engine->PostProcessEffect.get(), held) << "the same name is not compiled again";
    EXPECT_EQ(engine->EffectFiles.Count(), 0);
    // Loaded twice but logged once, and with index -1, as the effect has no slot in EffectFiles.
    // The 0 returned by LoadEffect means success here, not a position.
    ASSERT_EQ(engine->LoggedObjects.size(), 1u);
    EXPECT_EQ(engine->LoggedObjects[0].Kind, KIND_POSTPROCESS);
    EXPECT_EQ(engine->LoggedObjects[0].Index, -1);
    EXPECT_EQ(engine->PostProcessEffect->GetParams().size(), 2u);

    EXPECT_EQ(engine->ResetDevice(), S_OK) << "effects pass through the lost and reset passes";
    EXPECT_TRUE(engine->RemoveObject(KIND_POSTPROCESS, 0));
    EXPECT_FALSE(engine->RemoveObject(KIND_POSTPROCESS, 0));
    EXPECT_EQ(engine->PostProcessEffect, nullptr);
}

TEST_F(EngineEffectsTest, ParameterTablesFollowTypeAndName) {
    Start();
    struct Case {
        uint8_t type;
        const char* name;
        size_t entries;
    };
    // A projected variant has eight entries more than its plain one: 19 becomes 27 for type 2, and
    // 20 becomes 28 for type 3.
    for (const Case& c :
         {Case{2, "PerPixelPointLighting", 19}, Case{2, "PerPixelPointLightingProjected", 27},
          Case{3, "PerPixelPointLighting", 20}, Case{3, "NormalMappingPointLightingProjected", 28},
          Case{4, "Parallax", 22}, Case{0, "Any", 4}, Case{1, "Any", 20}, Case{5, "Any", 14},
          Case{6, "Any", 15}, Case{7, "Any", 2}, Case{8, "Any", 16}, Case{9, "Any", 5}}) {
        const int32_t index = engine->LoadEffect(c.type, c.name, false);
        ASSERT_GE(index, 0) << int(c.type) << " " << c.name;
        EXPECT_EQ(engine->EffectFiles[index]->GetParams().size(), c.entries) << int(c.type) << " " << c.name;
    }
}

TEST_F(EngineEffectsTest, LightingEntriesHoldElementHandlesOfTheFiveLights) {
    Start();
    // A reference into the loaded file's own table, valid as long as the engine keeps that file.
    const TArrEffectParam& table =
        engine->EffectFiles[engine->LoadEffect(2, "PerPixelPointLighting", false)]->Params;
    EXPECT_NE(table[0].Handle, nullptr) << "worldMatrix is declared";
    EXPECT_EQ(table[1].Handle, nullptr) << "an undeclared name has an empty handle";
    // Entries 10 to 17 match the eight members of Light, with codes 37 to 44. Each has room for
    // ten lights, but the file declares lights[5], so elements 0 to 4 get handles and 5 to 9 stay
    // null. The entry's own handle is empty because only its elements are used.
    for (size_t entry = 10; entry < 18; ++entry) {
        EXPECT_EQ(table[entry].Handle, nullptr) << entry;
        for (size_t k = 0; k < 10; ++k)
            EXPECT_EQ(table[entry].Elements[k] != nullptr, k < 5) << entry << " element " << k;
    }
    EXPECT_EQ(table[10].Code, 37);
    EXPECT_EQ(table[17].Code, 44);
    EXPECT_NE(table[18].Handle, nullptr) << "colorMapTexture";
}

TEST_F(EngineEffectsTest, ParamsOfSemanticsKeepTableOrder) {
    Start();
    const TEffectFile& file = *engine->EffectFiles[engine->LoadEffect(4, "Parallax", false)];
    // The codes form a set, so naming 55 before 54 has no influence: the result follows the table,
    // where 54 comes first.
    const TArrEffectParam textures = file.GetParamsOfSemantics(TEffectParamCodes().set(55).set(54));
    ASSERT_EQ(textures.size(), 2u);
    EXPECT_EQ(textures[0].Code, 54);
    EXPECT_EQ(textures[1].Code, 55);
    EXPECT_NE(textures[0].Handle, nullptr);
    EXPECT_TRUE(file.GetParamsOfSemantics(TEffectParamCodes()).empty());
}

} // namespace
} // namespace engine

namespace engine {
namespace {

struct EffectUser : TRenderobject {
    EffectUser() : TRenderobject(0, KIND_SIMPLEOBJECT) {}
    int32_t Render() override { return 0; }
};

TEST_F(EngineEffectsTest, ObjectsShareLoadedEffectsAndClearingRestoresLighting) {
    Engine = &Start();
    EffectUser object;
    EXPECT_TRUE(object.AddEffect(4, "Parallax"));
    // Adding the same effect again succeeds without a second entry, so it would not be applied
    // twice.
    EXPECT_TRUE(object.AddEffect(4, "Parallax"));
    EXPECT_EQ(object.Effects.size(), 1u);
    EXPECT_TRUE(object.HasNormalMap);
    object.PrepareEffectParams();
    EXPECT_EQ(EffectParams.EffectIndex, object.Effects[0]);
    EXPECT_EQ(EffectParams.EffectName, "Parallax");
    EXPECT_FALSE(object.AddEffect(EffectTypeCount, "None")) << "an effect the engine cannot load";
    EXPECT_EQ(object.Effects.size(), 1u);
    EXPECT_TRUE(object.UsesEffect());
    engine->RenderFlags = 32;
    EXPECT_FALSE(object.UsesEffect()) << "effects switched off";

    // Lighting is switched off by hand first, so the true found after clearing must come from
    // ClearEffects, which turns it back on when a lighting effect such as type 4 was in the list.
    object.SetLighting(false);
    object.ClearEffects();
    EXPECT_TRUE(object.Lighting);
    EXPECT_FALSE(object.HasNormalMap);
    EXPECT_TRUE(object.Effects.empty());
    // Clearing drops the object's indices only; the engine keeps the file at index 0 for other
    // objects.
    EXPECT_EQ(engine->FindEffect(4, "Parallax"), 0) << "the file stays loaded";

    // The counterpart: type 0 is no lighting effect, so clearing it leaves the switched-off
    // lighting as it was.
    object.AddEffect(0, "Any");
    object.SetLighting(false);
    object.ClearEffects();
    EXPECT_FALSE(object.Lighting) << "no lighting effect among them";
}

} // namespace
} // namespace engine
