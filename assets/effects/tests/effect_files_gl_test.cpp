// The program folder's effect files on the headless GL device: each loads for every type
// that reads it, declares every name the engine looks up, and draws what it is for.
#include "assets/effects/effect_stage.h"
#include "assets/mesh_kit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace assets {
namespace {

using namespace d3d;

constexpr int Size = 64;
// Points on the sphere as the camera sees it: it spans about pixels 11 to 53.
constexpr int Left = 19, Right = 45, Middle = 32, Top = 19, Bottom = 45;
// A pixel on the sphere near its left rim, where it is seen at a grazing angle.
constexpr int Rim = 12;

int Brightness(const Image& frame, int x, int y) {
    const Pixel p = frame.At(x, y);
    return p.r + p.g + p.b;
}

// Software rendering rounds differently from one path to another: a channel sum may differ
// by this much and still count as the same colour.
constexpr int Same = 6;

Image Solid(Pixel colour) {
    return Image(4, 4, colour);
}

class EffectFilesTest : public testing::Test {
protected:
    EffectFilesTest() : stage(BRASTEL_PROGRAM_FOLDER, Size, Size) {}
    ~EffectFilesTest() override {
        for (ID3DXEffect* effect : effects)
            effect->Release();
    }
    void SetUp() override { ASSERT_TRUE(stage.Ready()) << stage.Error(); }

    // The effect of the type's file, fed for a sphere at the origin seen from the front.
    ID3DXEffect* Effect(int type, const std::string& name = "") {
        ID3DXEffect* effect = stage.Load(EffectFileOf(type));
        EXPECT_NE(effect, nullptr) << stage.Error();
        if (!effect)
            return nullptr;
        effects.push_back(effect);
        stage.Begin(Vec(0, 0, -3.4f), Vec(0, 0, 0), 0.9f);
        D3DXMATRIX world;
        D3DXMatrixIdentity(&world);
        stage.Feed(effect, engine::EffectParamNames(uint8_t(type), name), world);
        stage.End();
        return effect;
    }
    // The frame with nothing drawn.
    Image Background() {
        stage.Begin(Vec(0, 0, -3.4f), Vec(0, 0, 0), 0.9f);
        return stage.End();
    }
    Image Sphere(ID3DXEffect* effect, const std::string& technique) {
        stage.Begin(Vec(0, 0, -3.4f), Vec(0, 0, 0), 0.9f);
        EXPECT_TRUE(stage.DrawSphere(effect, technique)) << technique;
        return stage.End();
    }
    // Element k of "lights" as the engine sets it: a white point light.
    static void SetLight(ID3DXEffect* effect, UINT k, D3DXVECTOR3 position, float radius) {
        D3DXHANDLE element = effect->GetParameterElement("lights", k);
        const D3DXVECTOR4 white(1, 1, 1, 1), none(0, 0, 0, 1);
        effect->SetValue(effect->GetParameterByName(element, "pos"), &position, 12);
        effect->SetValue(effect->GetParameterByName(element, "diffuse"), &white, 16);
        effect->SetValue(effect->GetParameterByName(element, "specular"), &white, 16);
        effect->SetValue(effect->GetParameterByName(element, "ambient"), &none, 16);
        effect->SetFloat(effect->GetParameterByName(element, "radius"), radius);
    }

    EffectStage stage;
    std::vector<ID3DXEffect*> effects;
};

TEST_F(EffectFilesTest, EveryTypeLoadsItsFileWhichDeclaresEveryNameTheEngineLooksUp) {
    for (int type = 0; type < EffectTypeCount; ++type) {
        SCOPED_TRACE(EffectFileOf(type));
        for (const std::string& name : TechniquesOf(type)) {
            SCOPED_TRACE(name);
            ID3DXEffect* effect = stage.Load(EffectFileOf(type));
            ASSERT_NE(effect, nullptr) << stage.Error();
            EXPECT_NE(effect->GetTechniqueByName(name.c_str()), nullptr);
            for (const engine::TParamName& p : engine::EffectParamNames(uint8_t(type), name)) {
                if (!p.InLights) {
                    EXPECT_NE(effect->GetParameterByName(nullptr, p.Name), nullptr) << p.Name;
                    continue;
                }
                for (UINT k = 0; k < 5; ++k)
                    EXPECT_NE(effect->GetParameterByName(effect->GetParameterElement("lights", k), p.Name),
                              nullptr)
                        << "lights[" << k << "]." << p.Name;
            }
            effect->Release();
        }
    }
}

TEST_F(EffectFilesTest, EveryLightingTechniqueLightsTheSideFacingLightZero) {
    for (const std::string& technique : LightingTechniques()) {
        ID3DXEffect* effect = Effect(technique.starts_with("Normal") ? 3 : 2, technique);
        SetLight(effect, 0, Vec(-4, 0, -1), 10);
        const Image frame = Sphere(effect, technique);
        EXPECT_GT(Brightness(frame, Left, Middle), Brightness(frame, Right, Middle) + 60) << technique;
    }
}

TEST_F(EffectFilesTest, NothingIsLitBeyondTheRadius) {
    ID3DXEffect* effect = Effect(2, "PerPixelPointLighting");
    const Image dark = Sphere(effect, "PerPixelPointLighting");
    // Just in front of the sphere: the radius reaches 34 degrees around the nearest point.
    SetLight(effect, 0, Vec(0, 0, -2), 1.3f);
    const Image lit = Sphere(effect, "PerPixelPointLighting");
    EXPECT_GT(Brightness(lit, Middle, Middle), Brightness(dark, Middle, Middle) + 60);
    // 50 degrees around, still facing the light.
    EXPECT_NEAR(Brightness(lit, 50, Middle), Brightness(dark, 50, Middle), Same);
}

TEST_F(EffectFilesTest, TheNormalMapChangesTheShadingOfNormalMappingOnly) {
    // Normals leaning right, or up the picture: lit from that side, the front turns brighter.
    struct Row {
        Pixel normal;
        D3DXVECTOR3 light;
    };
    for (const Row& row :
         {Row{{220, 128, 166, 255}, Vec(4, 0, -1.5f)}, Row{{128, 220, 166, 255}, Vec(0, 4, -1.5f)}})
        for (const auto& [type, technique, changes] :
             {std::tuple{3, "NormalMappingPointLighting", true}, {2, "PerPixelPointLighting", false}}) {
            ID3DXEffect* effect = Effect(type, technique);
            SetLight(effect, 0, row.light, 10);
            const Image flat = Sphere(effect, technique);
            effect->SetTexture("normalMapTexture", stage.Texture(Solid(row.normal)));
            const Image mapped = Sphere(effect, technique);
            const int change = Brightness(mapped, Middle, Middle) - Brightness(flat, Middle, Middle);
            if (changes)
                EXPECT_GT(change, 60) << technique << " lit from " << row.light.x << ", " << row.light.y;
            else
                EXPECT_NEAR(change, 0, Same) << technique;
        }
}

TEST_F(EffectFilesTest, NormalMappingShadesFlatWithoutANormalMapOrWithTheBlankPicture) {
    // A scene row loads a normal-mapping technique as type 2, which never sets the normal
    // map; the engine hands over its nearly white blank picture where an object has none.
    ID3DXEffect* plain = Effect(2, "PerPixelPointLighting");
    ID3DXEffect* mapping = Effect(2, "NormalMappingPointLighting");
    for (ID3DXEffect* effect : {plain, mapping})
        SetLight(effect, 0, Vec(-3, 2, -2), 10);
    const Image expected = Sphere(plain, "PerPixelPointLighting");
    const Image unset = Sphere(mapping, "NormalMappingPointLighting");
    mapping->SetTexture("normalMapTexture", stage.Texture(Solid({254, 254, 254, 255})));
    const Image blank = Sphere(mapping, "NormalMappingPointLighting");
    for (const auto& [x, y] : {std::pair{Left, Middle}, {Middle, Middle}, {Right, Middle}, {Middle, Top}}) {
        EXPECT_NEAR(Brightness(unset, x, y), Brightness(expected, x, y), Same);
        EXPECT_NEAR(Brightness(blank, x, y), Brightness(expected, x, y), Same);
    }
}

TEST_F(EffectFilesTest, MultiPassTechniquesAddTheirLightsWhereTheyReach) {
    struct Row {
        const char* single;
        const char* multi;
        UINT light;
        int x, y;
    };
    for (const Row& row :
         {Row{"PerPixelPointLighting", "PerPixelPointLightingMultiPass2", 1, Right, Middle},
          Row{"PerPixelPointLighting", "PerPixelPointLightingMultiPass3", 2, Middle, Bottom},
          Row{"NormalMappingPointLighting", "NormalMappingPointLightingMultiPass2", 1, Right, Middle},
          Row{"NormalMappingPointLighting", "NormalMappingPointLightingMultiPass3", 2, Middle, Bottom}}) {
        SCOPED_TRACE(row.multi);
        ID3DXEffect* effect = Effect(3, row.multi);
        SetLight(effect, 0, Vec(-4, 0, -1), 10);
        // The extra light reaches one side of the sphere only.
        SetLight(effect, row.light, row.light == 1 ? Vec(2.5f, 0, -1.5f) : Vec(0, -2.5f, -1.5f), 3.0f);
        const Image one = Sphere(effect, row.single);
        const Image more = Sphere(effect, row.multi);
        EXPECT_GT(Brightness(more, row.x, row.y), Brightness(one, row.x, row.y) + 60);
        EXPECT_NEAR(Brightness(more, Left, Top), Brightness(one, Left, Top), Same); // out of its reach
    }
}

TEST_F(EffectFilesTest, LightsThatEndShortOfTheObjectCanBeLeftOutWithTheirTerms) {
    // The sphere reaches 1 from the origin; "far" lights stand 4 away with radius 2.5 and
    // an ambient colour of their own, "near" ones light its left and lower sides.
    const D3DXVECTOR3 far(4, 0, -1), left(-3, 0, -1), low(0, -3, -1.5f);
    const auto farLight = [&](ID3DXEffect* effect, UINT k) {
        SetLight(effect, k, far, 2.5f);
        const D3DXVECTOR4 ambient(1, 1, 1, 1);
        effect->SetValue(effect->GetParameterByName(effect->GetParameterElement("lights", k), "ambient"),
                         &ambient, 16);
    };
    struct Row {
        int type;
        const char* full;
        std::vector<D3DXVECTOR3> lights; // a zero vector: the far light
        const char* fitted;
    };
    const D3DXVECTOR3 out(0, 0, 0);
    for (const Row& row :
         {Row{2, "PerPixelPointLighting", {out}, "PerPixelPointLightingBaseLight"},
          Row{3, "NormalMappingPointLighting", {out}, "NormalMappingPointLightingBaseLight"},
          Row{2, "PerPixelPointLightingMultiPass3", {out, left, low}, "PerPixelPointLightingMultiPass2"},
          Row{3, "NormalMappingPointLightingMultiPass2", {left, out}, "NormalMappingPointLighting"},
          Row{2, "PerPixelPointLightingMultiPass2Trans", {left, out}, "PerPixelPointLightingTrans"},
          Row{3,
              "NormalMappingPointLightingMultiPass2Trans",
              {out, out},
              "NormalMappingPointLightingBaseLightTrans"}}) {
        SCOPED_TRACE(row.full);
        ID3DXEffect* effect = Effect(row.type, row.full);
        effect->SetTexture("normalMapTexture", stage.Texture(Solid({220, 128, 166, 255})));
        const D3DXVECTOR4 halfSeen(0.6f, 0.6f, 0.6f, 0.5f); // blends where the technique does
        effect->SetValue("material.diffuse", &halfSeen, 16);
        for (UINT k = 0; k < row.lights.size(); ++k) {
            if (row.lights[k] == out)
                farLight(effect, k);
            else
                SetLight(effect, k, row.lights[k], 10);
        }
        const Image full = Sphere(effect, row.full);
        // The fitted technique with only the lights that reach, moved to the first elements.
        UINT kept = 0;
        for (const D3DXVECTOR3& light : row.lights)
            if (light != out)
                SetLight(effect, kept++, light, 10);
        for (UINT k = kept; k < 3; ++k)
            SetLight(effect, k, far, 0);
        const Image fitted = Sphere(effect, row.fitted);
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                ASSERT_NEAR(Brightness(fitted, x, y), Brightness(full, x, y), Same) << x << ", " << y;
        EXPECT_GT(std::abs(Brightness(full, Middle, Middle) - Brightness(Background(), Middle, Middle)), 20)
            << "the sphere is drawn";
    }
}

// The engine hands a light that cannot reach what is drawn over with radius 0; the program
// built without it must draw exactly what the full program draws with the light out of reach.
TEST_F(EffectFilesTest, ALightOfRadiusZeroIsLeftOutAndDrawsAsOneOutOfReach) {
    struct Row {
        int type;
        const char* technique;
        UINT light;
    };
    for (const Row& row : {Row{2, "PerPixelPointLighting", 0}, Row{2, "PerPixelPointLightingMultiPass2", 1},
                           Row{3, "NormalMappingPointLightingMultiPass3", 1},
                           Row{3, "NormalMappingPointLightingMultiPass2Trans", 1}}) {
        SCOPED_TRACE(row.technique);
        ID3DXEffect* effect = Effect(row.type, row.technique);
        for (UINT k = 0; k < row.light; ++k)
            SetLight(effect, k, Vec(-4, 0, -1), 10);
        SetLight(effect, row.light, Vec(0, 0, -40), 5);
        const Image beyond = Sphere(effect, row.technique);
        SetLight(effect, row.light, Vec(0, 0, -40), 0);
        const Image off = Sphere(effect, row.technique);
        int differing = 0;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
                differing += !(off.At(x, y) == beyond.At(x, y));
        EXPECT_EQ(differing, 0);
        // In reach with a radius again, it lights.
        SetLight(effect, row.light, Vec(0, 0, -3), 10);
        EXPECT_GT(Brightness(Sphere(effect, row.technique), Middle, Middle),
                  Brightness(off, Middle, Middle) + 60);
    }
}

TEST_F(EffectFilesTest, SpotLightsLightOnlyInsideTheirCone) {
    struct Row {
        int type;
        const char* technique;
        int light; // element of "lights"; -1: "light"
    };
    for (const Row& row : {Row{2, "PerPixelPointLighting", 0}, Row{2, "PerPixelPointLightingMultiPass2", 1},
                           Row{3, "NormalMappingPointLightingMultiPass3", 2},
                           Row{3, "NormalMappingPointLightingMultiPass2Trans", 1},
                           Row{4, "ParallaxNormalMappingPointLighting", -1}}) {
        SCOPED_TRACE(row.technique);
        ID3DXEffect* effect = Effect(row.type, row.technique);
        const D3DXHANDLE light = row.light < 0 ? effect->GetParameterByName(nullptr, "light")
                                               : effect->GetParameterElement("lights", UINT(row.light));
        const D3DXVECTOR3 position(0, 0, -3), along(0, 0, 1);
        const D3DXVECTOR4 white(1, 1, 1, 1);
        effect->SetValue(effect->GetParameterByName(light, "pos"), &position, 12);
        effect->SetValue(effect->GetParameterByName(light, "dir"), &along, 12);
        effect->SetValue(effect->GetParameterByName(light, "diffuse"), &white, 16);
        effect->SetFloat(effect->GetParameterByName(light, "radius"), 10);
        const Image round = Sphere(effect, row.technique);
        // A narrow cone at the middle of the sphere.
        effect->SetFloat(effect->GetParameterByName(light, "spotOuterCone"), 0.3f);
        effect->SetFloat(effect->GetParameterByName(light, "spotInnerCone"), 0.2f);
        const Image spot = Sphere(effect, row.technique);
        EXPECT_NEAR(Brightness(spot, Middle, Middle), Brightness(round, Middle, Middle), Same);
        EXPECT_LT(Brightness(spot, Left, Middle), Brightness(round, Left, Middle) - 60);
        // Back to no cone at all.
        effect->SetFloat(effect->GetParameterByName(light, "spotOuterCone"), 0);
        const Image again = Sphere(effect, row.technique);
        EXPECT_NEAR(Brightness(again, Left, Middle), Brightness(round, Left, Middle), Same);
    }
}

TEST_F(EffectFilesTest, AProjectorsConeNarrowsItsLightAndItsHighlightColourShines) {
    ID3DXEffect* effect = Effect(2, "PerPixelPointLightingProjected");
    const D3DXVECTOR3 position(0, 0, -3), along(0, 0, 1);
    effect->SetValue("gLight.posW", &position, 12);
    effect->SetValue("gLight.dirW", &along, 12);
    const Image wide = Sphere(effect, "PerPixelPointLightingProjected");
    effect->SetFloat("gLight.spotPower", 400);
    const Image narrow = Sphere(effect, "PerPixelPointLightingProjected");
    EXPECT_NEAR(Brightness(narrow, Middle, Middle), Brightness(wide, Middle, Middle), Same);
    EXPECT_LT(Brightness(narrow, Left, Middle), Brightness(wide, Left, Middle) - 60);

    effect->SetFloat("gLight.spotPower", 0);
    const D3DXVECTOR4 white(1, 1, 1, 1);
    effect->SetValue("gLight.spec", &white, 16);
    const Image shiny = Sphere(effect, "PerPixelPointLightingProjected");
    EXPECT_GT(Brightness(shiny, Middle, Middle), Brightness(wide, Middle, Middle) + 60);
}

TEST_F(EffectFilesTest, ProjectedTechniquesLightFromAboveWithoutAProjector) {
    for (const auto& [type, technique] :
         {std::pair{2, "PerPixelPointLightingProjected"}, {3, "NormalMappingPointLightingProjected"}}) {
        ID3DXEffect* effect = Effect(type, technique);
        // What the engine hands over when there is no projector: a zero direction and
        // position, and its blank picture.
        effect->SetTexture("gTex", stage.Texture(Solid({254, 254, 254, 255})));
        const Image none = Sphere(effect, technique);
        EXPECT_GT(Brightness(none, Middle, Top), Brightness(none, Middle, Bottom) + 60) << technique;
        // A projector straight down whose view puts every point in the middle of its picture
        // lights the same.
        const D3DXVECTOR3 down(0, -1, 0), zero(0, 0, 0);
        effect->SetValue("gLight.dirW", &down, 12);
        const Image projected = Sphere(effect, technique);
        for (int y : {Top, Middle, Bottom})
            EXPECT_NEAR(Brightness(projected, Middle, y), Brightness(none, Middle, y), Same) << technique;
        // Without a projector the picture still tints its light.
        effect->SetValue("gLight.dirW", &zero, 12);
        effect->SetTexture("gTex", stage.Texture(Solid({0, 0, 0, 255})));
        const Image dark = Sphere(effect, technique);
        EXPECT_NEAR(Brightness(dark, Middle, Top), Brightness(dark, Middle, Bottom), Same) << technique;
    }
}

TEST_F(EffectFilesTest, ProjectorLightsOnlyInsideItsPicture) {
    ID3DXEffect* effect = Effect(2, "PerPixelPointLightingProjected");
    const D3DXVECTOR3 down(0, -1, 0);
    effect->SetValue("gLight.dirW", &down, 12);
    const Image before = Sphere(effect, "PerPixelPointLightingProjected");
    // A projector's view that puts the sphere's left half outside its picture.
    D3DXMATRIX shift;
    D3DXMatrixTranslation(&shift, -1, 0, 0);
    effect->SetMatrix("gLightWVP", &shift);
    const Image after = Sphere(effect, "PerPixelPointLightingProjected");
    EXPECT_LT(Brightness(after, Left, Top), Brightness(before, Left, Top) - 60);
    EXPECT_NEAR(Brightness(after, Right, Top), Brightness(before, Right, Top), Same);
}

TEST_F(EffectFilesTest, TransTechniquesBlendByTheMaterialsAlpha) {
    ID3DXEffect* effect = Effect(2, "PerPixelPointLighting");
    SetLight(effect, 0, Vec(-4, 0, -1), 10);
    const D3DXVECTOR4 halfWhite(1, 1, 1, 0.5f);
    effect->SetValue("material.diffuse", &halfWhite, 16);
    const Image opaque = Sphere(effect, "PerPixelPointLighting");
    const Image blended = Sphere(effect, "PerPixelPointLightingTrans");
    const Image background = Background();
    const int expected = (Brightness(opaque, Left, Middle) + Brightness(background, Left, Middle)) / 2;
    EXPECT_NEAR(Brightness(blended, Left, Middle), expected, Same);
}

TEST_F(EffectFilesTest, ParallaxShiftsThePictureOffTheMiddleOfTheView) {
    ID3DXEffect* effect = Effect(4, "ParallaxNormalMappingPointLighting");
    const D3DXVECTOR3 position(-2, 1, -4);
    const D3DXVECTOR4 white(1, 1, 1, 1);
    effect->SetValue("light.pos", &position, 12);
    effect->SetValue("light.diffuse", &white, 16);
    effect->SetFloat("light.radius", 20);
    // Stripes across u, eight times around, one of them in the middle of the view.
    Image stripes(64, 4);
    for (int x = 0; x < 64; ++x)
        for (int y = 0; y < 4; ++y)
            stripes.At(x, y) = ((x + 2) / 4) % 2 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255};
    effect->SetTexture("colorMapTexture", stage.Texture(stripes));
    const Image level = Sphere(effect, "ParallaxNormalMappingPointLighting"); // white heights: no shift
    effect->SetTexture("heightMapTexture", stage.Texture(Solid({0, 0, 0, 255})));
    const Image sunk = Sphere(effect, "ParallaxNormalMappingPointLighting");
    int moved = 0;
    for (int x = 12; x < 52; ++x)
        moved += std::abs(Brightness(sunk, x, Middle) - Brightness(level, x, Middle)) > 60;
    EXPECT_GT(moved, 4);
    EXPECT_NEAR(Brightness(sunk, Middle, Middle), Brightness(level, Middle, Middle), 3 * Same);
}

TEST_F(EffectFilesTest, WaveMovesTheSurfaceWithTime) {
    ID3DXEffect* effect = Effect(0);
    const Image first = Sphere(effect, "wave");
    effect->SetFloat("time", 1.3f);
    const Image later = Sphere(effect, "wave");
    int changed = 0;
    for (int y = 12; y < 52; ++y)
        for (int x = 12; x < 52; ++x)
            changed += Brightness(first, x, y) != Brightness(later, x, y);
    EXPECT_GT(changed, 100);
}

TEST_F(EffectFilesTest, VertexLightingLightsTheSideFacingTheLight) {
    ID3DXEffect* effect = Effect(1);
    const D3DXVECTOR3 direction(1, 0, 0), position(-4, 0, -1), constant(1, 0, 0);
    effect->SetValue("light.dir", &direction, 12); // directional, from the left
    Image frame = Sphere(effect, "vlights");
    EXPECT_GT(Brightness(frame, Left, Middle), Brightness(frame, Right, Middle) + 60);
    effect->SetValue("light.pos", &position, 12); // a point light on the left
    effect->SetValue("light.attenuation", &constant, 12);
    frame = Sphere(effect, "vlights");
    EXPECT_GT(Brightness(frame, Left, Middle), Brightness(frame, Right, Middle) + 60);
}

TEST_F(EffectFilesTest, WatersMixReflectionAndWhatLiesBelowByTheAngleOfView) {
    // Seen straight on the water shows what lies below (blue), at the rim the reflection (red).
    ID3DXEffect* type5 = Effect(5);
    type5->SetTexture("xReflectionMap", stage.Texture(Solid({255, 0, 0, 255})));
    type5->SetTexture("xRefractionMap", stage.Texture(Solid({0, 0, 255, 255})));
    ID3DXEffect* type6 = Effect(6);
    type6->SetTexture("ReflectMap", stage.Texture(Solid({255, 0, 0, 255})));
    type6->SetTexture("RefractMap", stage.Texture(Solid({0, 0, 255, 255})));
    ID3DXEffect* type8 = Effect(8); // its sky is the white cube map, the water colour below
    for (const auto& [effect, technique] :
         {std::pair{type5, "water1"}, {type6, "water2"}, {type8, "water1"}}) {
        SCOPED_TRACE(technique);
        const Image frame = Sphere(effect, technique);
        const Pixel middle = frame.At(Middle, Middle), rim = frame.At(Rim, Middle);
        EXPECT_GT(middle.b, middle.r + 40);
        EXPECT_GT(rim.r, middle.r + 30);
    }
}

TEST_F(EffectFilesTest, OceanIsDeepInFrontAndReflectsTheSkyAtTheRim) {
    ID3DXEffect* effect = Effect(7);
    const Image frame = Sphere(effect, "oceanrm");
    EXPECT_LT(Brightness(frame, Middle, Middle), 150);
    EXPECT_GT(Brightness(frame, Rim, Middle), Brightness(frame, Middle, Middle) + 60);
}

TEST_F(EffectFilesTest, GlassShowsWhatLiesBehindWhereItIsSeenStraightOn) {
    ID3DXEffect* effect = Effect(9);
    effect->SetTexture("cubeMap", nullptr); // its white default
    const Image background = Background();
    const Image frame = Sphere(effect, "glass");
    const int behind = Brightness(background, Middle, Middle), middle = Brightness(frame, Middle, Middle);
    EXPECT_GT(middle, behind + 60);                    // tinted by the glass
    EXPECT_LT(middle, 3 * 255 - 100);                  // yet not opaque
    EXPECT_GT(Brightness(frame, Rim, Middle), middle); // more reflection at the rim
}

TEST_F(EffectFilesTest, PostProcessShowsTheFrameWithDarkenedCorners) {
    ID3DXEffect* effect = Effect(10);
    effect->SetTexture("sceneMapTexture", stage.Texture(Solid({200, 120, 40, 255})));
    stage.Begin(Vec(0, 0, -3.4f), Vec(0, 0, 0));
    ASSERT_TRUE(stage.DrawScreenQuad(effect, "postprocess"));
    const Image frame = stage.End();
    const Pixel middle = frame.At(Middle, Middle);
    EXPECT_NEAR(middle.r, 205, 12);
    EXPECT_NEAR(middle.g, 120, 12);
    EXPECT_NEAR(middle.b, 34, 12);
    EXPECT_LT(Brightness(frame, 1, 1), Brightness(frame, Middle, Middle) - 30);
}

} // namespace
} // namespace assets
