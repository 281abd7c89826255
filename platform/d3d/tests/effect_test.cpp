/*
 * Tests the effect interface on a null device, which records draws instead of rendering them. The
 * fixture makes the shared test effect and opens a scene; tests then look up handles, set values
 * and techniques, and inspect the recorded draws for the values, textures and program source they
 * used. Others create effects from small texts of their own to check parsing, error messages and
 * switches. Values pass from the setters through BeginPass or CommitChanges to the next draw, so
 * the order of these calls matters in the drawing tests.
 */
#include "d3d/d3dx_effect.h"
#include "d3d_testing/null_device_fixture.h"
#include "os_testing/temp_folder.h"
#include "test_effect.h"

#include <cstdio>
#include <functional>
#include <string>

namespace d3d {
namespace {

// Five floats in the order that the fixture's vertex format, position then one texture coordinate
// pair, describes.
struct XyzTexVertex {
    float x, y, z, u, v;
};
const XyzTexVertex kTexturedTriangle[3] = {{0, 0, 0.5f, 0, 0}, {0, 1, 0.5f, 0, 1}, {1, 0, 0.5f, 1, 0}};

class EffectTest : public NullDeviceTest {
protected:
    EffectTest() {
        EXPECT_EQ(D3DXCreateEffect(device, kTestEffect, UINT(sizeof kTestEffect - 1), nullptr, nullptr,
                                   D3DXFX_NOT_CLONEABLE, nullptr, &effect, nullptr),
                  S_OK);
        // Set once here, so that Draw can be called in a test without further preparation.
        device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        device->BeginScene();
    }
    ~EffectTest() override {
        device->EndScene();
        if (effect)
            effect->Release();
    }
    // May be called with or without an open pass; the recorded draw shows whether an effect was
    // active.
    void Draw() { device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, kTexturedTriangle, sizeof(XyzTexVertex)); }
    // The error text of creating an effect from the text, empty when it was made.
    std::string Refusal(const std::string& text) {
        ID3DXEffect* made = nullptr;
        ID3DXBuffer* errors = nullptr;
        const HRESULT hr = D3DXCreateEffect(device, text.data(), UINT(text.size()), nullptr, nullptr, 0,
                                            nullptr, &made, &errors);
        if (made)
            made->Release();
        // Without an error text a failure must still not look like success, so it gives "no
        // message" rather than an empty string.
        if (!errors)
            return SUCCEEDED(hr) ? "" : "no message";
        // The text is copied out before the buffer that holds it is released.
        std::string message(static_cast<const char*>(errors->GetBufferPointer()));
        errors->Release();
        EXPECT_EQ(hr, D3DXERR_INVALIDDATA) << message;
        return message;
    }

    ID3DXEffect* effect = nullptr;
};

TEST_F(EffectTest, FindsParametersByNameMemberAndElement) {
    const D3DXHANDLE material = effect->GetParameterByName(nullptr, "material");
    ASSERT_NE(material, nullptr);
    // A dotted path from the root and a lookup in two steps must give the same handle, so callers
    // can mix both styles.
    EXPECT_EQ(effect->GetParameterByName(material, "diffuse"),
              effect->GetParameterByName(nullptr, "material.diffuse"));
    const D3DXHANDLE light2 = effect->GetParameterElement("lights", 2);
    ASSERT_NE(light2, nullptr);
    // The array may be named by a string or by a handle found before; both lead to the same
    // element.
    EXPECT_EQ(light2, effect->GetParameterElement(effect->GetParameterByName(nullptr, "lights"), 2));
    const D3DXHANDLE diffuse2 = effect->GetParameterByName(light2, "diffuse");
    ASSERT_NE(diffuse2, nullptr);
    EXPECT_NE(diffuse2, effect->GetParameterByName(effect->GetParameterElement("lights", 1), "diffuse"));
    // Without a parent the index counts the top-level parameters in the order of the file.
    EXPECT_EQ(effect->GetParameterElement(nullptr, 0),
              effect->GetParameterByName(nullptr, "worldViewProjectionMatrix"));

    // In turn: an undeclared name, an undeclared member, a component of a vector, a member of an
    // array without an element, and an empty name.
    const char* unknown[] = {"nothing", "material.nothing", "tint.x", "lights.dir", ""};
    for (const char* name : unknown)
        EXPECT_EQ(effect->GetParameterByName(nullptr, name), nullptr) << name;
    // One past the end: elements 0 to 2 exist, so index 3 must give null.
    EXPECT_EQ(effect->GetParameterElement("lights", 3), nullptr);
    EXPECT_EQ(effect->GetParameterElement("tint", 0), nullptr);
    EXPECT_EQ(effect->GetParameterElement(nullptr, 99), nullptr);
    // The array itself has no members, only its elements have them, so the handle of the whole
    // array finds nothing.
    EXPECT_EQ(effect->GetParameterByName(effect->GetParameterByName(nullptr, "lights"), "dir"), nullptr);
}

TEST_F(EffectTest, SettersCheckTheHandleAndTheParameterType) {
    const D3DXMATRIX identity(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1);
    const D3DXVECTOR4 vector(1, 2, 3, 4);
    // Five floats, 20 bytes: they fit into the material struct but are too many for "tint".
    const float floats[5] = {};
    IDirect3DCubeTexture9* cube = nullptr;
    ASSERT_EQ(device->CreateCubeTexture(4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &cube), S_OK);
    struct Case {
        const char* what;
        HRESULT result;
        HRESULT expected;
    };
    // The calls run while this table is being filled, from top to bottom, before any result is
    // compared. Those that succeed change the effect: "fade" keeps the 0.25 that is read back at
    // the end.
    const Case cases[] = {
        {"float through a null handle", effect->SetFloat(nullptr, 1), D3DERR_INVALIDCALL},
        {"matrix through a null handle", effect->SetMatrix(nullptr, &identity), D3DERR_INVALIDCALL},
        {"texture through a null handle", effect->SetTexture(nullptr, nullptr), D3DERR_INVALIDCALL},
        {"float of an undeclared name", effect->SetFloat(effect->GetParameterByName(nullptr, "nope"), 1),
         D3DERR_INVALIDCALL},
        {"float", effect->SetFloat("fade", 0.25f), S_OK},
        {"float on a matrix member", effect->SetFloat("material", 1), D3DERR_INVALIDCALL},
        {"matrix on a vector", effect->SetMatrix("tint", &identity), D3DERR_INVALIDCALL},
        {"vector on a float3 member", effect->SetVector("lights", &vector), D3DERR_INVALIDCALL},
        {"int on a bool", effect->SetInt("useTint", 0), S_OK},
        {"bool on a float", effect->SetBool("fade", TRUE), D3DERR_INVALIDCALL},
        {"value of a struct", effect->SetValue("material", floats, sizeof floats), S_OK},
        {"value past the parameter", effect->SetValue("tint", floats, sizeof floats), D3DERR_INVALIDCALL},
        {"value of a texture", effect->SetValue("colorMapTexture", floats, 4), D3DERR_INVALIDCALL},
        {"cube texture on a 2D parameter", effect->SetTexture("colorMapTexture", cube), D3DERR_INVALIDCALL},
        {"cube texture", effect->SetTexture("environment", cube), S_OK},
        {"texture on a float", effect->SetTexture("fade", nullptr), D3DERR_INVALIDCALL},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    cube->Release();

    EXPECT_EQ(effect->SetVector(effect->GetParameterByName(effect->GetParameterElement("lights", 1), "dir"),
                                &vector),
              S_OK);
    D3DXVECTOR4 read;
    ASSERT_EQ(effect->GetVector("lights[1].dir", &read), D3DERR_INVALIDCALL); // names do not index
    ASSERT_EQ(
        effect->GetVector(effect->GetParameterByName(effect->GetParameterElement("lights", 1), "dir"), &read),
        S_OK);
    // The parameter has three components: the fourth value, 4, was dropped on setting and comes
    // back as 0.
    EXPECT_EQ(read, D3DXVECTOR4(1, 2, 3, 0));
    float fade = 0;
    ASSERT_EQ(effect->GetFloat("fade", &fade), S_OK);
    // The later SetBool and SetTexture on "fade" were refused and must have left its value alone.
    EXPECT_EQ(fade, 0.25f);
}

TEST_F(EffectTest, StartsWithTheFilesInitialValues) {
    float shininess = 0;
    ASSERT_EQ(effect->GetFloat("material.shininess", &shininess), S_OK);
    EXPECT_EQ(shininess, 8.0f);
    INT index = 0;
    ASSERT_EQ(effect->GetInt("lightIndex", &index), S_OK);
    EXPECT_EQ(index, 2);
    // The variables in this test start with a value other than the expected one, so a getter that
    // wrote nothing would be noticed.
    BOOL useTint = FALSE;
    ASSERT_EQ(effect->GetBool("useTint", &useTint), S_OK);
    EXPECT_TRUE(useTint);
    D3DXMATRIX matrix;
    ASSERT_EQ(effect->GetMatrix("worldViewProjectionMatrix", &matrix), S_OK);
    EXPECT_EQ(matrix, D3DXMATRIX(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1));
    // An invalid pointer that must never be followed. It only proves that GetTexture writes null
    // for a texture without a value.
    IDirect3DBaseTexture9* texture = reinterpret_cast<IDirect3DBaseTexture9*>(1);
    ASSERT_EQ(effect->GetTexture("colorMapTexture", &texture), S_OK);
    EXPECT_EQ(texture, nullptr);
}

// Converting a float outside the range of int is undefined in C++, so 1e30 has to be limited
// before the conversion.
TEST_F(EffectTest, ClampsWholeNumbersTooLargeForAnInt) {
    const std::string text =
        "int big = 1e30;\nint small = -1e30;\n"
        "technique T { pass P { vertex { void main() {} } fragment { void main() {} } } }";
    ID3DXEffect* made = nullptr;
    ASSERT_EQ(D3DXCreateEffect(device, text.data(), UINT(text.size()), nullptr, nullptr, 0, nullptr, &made,
                               nullptr),
              S_OK);
    INT value = 0;
    made->GetInt("big", &value);
    EXPECT_EQ(value, 2147483647);
    made->GetInt("small", &value);
    // Written as a subtraction because 2147483648 does not fit an int, so the lowest value cannot
    // be written as a negated int literal.
    EXPECT_EQ(value, -2147483647 - 1);
    made->Release();
}

TEST_F(EffectTest, ChoosesTechniquesByName) {
    // Before a technique is chosen, "Flat" is the current one.
    EXPECT_EQ(effect->GetCurrentTechnique(), effect->GetTechniqueByName("Flat"));
    EXPECT_EQ(effect->GetTechniqueByName("Missing"), nullptr);
    // An unknown name gives a null handle, and SetTechnique refuses that just as it refuses the
    // unknown name itself.
    EXPECT_EQ(effect->SetTechnique(effect->GetTechniqueByName("Missing")), D3DERR_INVALIDCALL);
    EXPECT_EQ(effect->SetTechnique("Missing"), D3DERR_INVALIDCALL);
    ASSERT_EQ(effect->SetTechnique(effect->GetTechniqueByName("Blend")), S_OK);
    EXPECT_EQ(effect->GetCurrentTechnique(), effect->GetTechniqueByName("Blend"));
    EXPECT_EQ(effect->SetTechnique("Lit"), S_OK);
    EXPECT_EQ(effect->GetCurrentTechnique(), effect->GetTechniqueByName("Lit"));
    // A technique's handle is valid, but it does not stand for a parameter, so setters must tell
    // the two kinds apart.
    EXPECT_EQ(effect->SetFloat(effect->GetTechniqueByName("Lit"), 1), D3DERR_INVALIDCALL);
}

TEST_F(EffectTest, DrawsRecordTechniquePassAndTheValuesCommitted) {
    UINT passes = 0;
    ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
    EXPECT_EQ(passes, 1u);
    // Flat has one pass, so index 1 is out of range. The refusal must leave the effect ready for
    // the valid BeginPass that follows.
    EXPECT_EQ(effect->BeginPass(1), D3DERR_INVALIDCALL);
    ASSERT_EQ(effect->BeginPass(0), S_OK);
    Draw();
    effect->SetFloat("fade", 0.75f); // not committed yet
    Draw();
    effect->CommitChanges();
    Draw();
    effect->EndPass();
    Draw();
    effect->End();

    // The draws are: the initial values, a change not yet committed, the same change committed,
    // and one after the pass has ended.
    ASSERT_EQ(device->Draws.size(), 4u);
    const auto& first = device->Draws[0].Effect;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Technique, "Flat");
    EXPECT_EQ(first->Pass, "P0");
    // Component 1 is the green of the tint.
    EXPECT_EQ(first->Float("tint", 1), 1.0f);
    EXPECT_EQ(first->Float("material.shininess"), 8.0f);
    EXPECT_EQ(first->Float("fade"), 0.5f);
    // Whole numbers are recorded as floats too, so one accessor serves for them.
    EXPECT_EQ(first->Float("lightIndex"), 2.0f);
    EXPECT_EQ(device->Draws[1].Effect->Float("fade"), 0.5f);
    EXPECT_EQ(device->Draws[2].Effect->Float("fade"), 0.75f);
    // After EndPass the device must no longer use the effect, even though End has not been called.
    EXPECT_FALSE(device->Draws[3].Effect);
    // Textures without a value are drawn with their defaults, each on its own unit.
    EXPECT_NE(device->Draws[0].State.Textures[0], nullptr);
    EXPECT_NE(device->Draws[0].State.Textures[1], nullptr);
    EXPECT_NE(device->Draws[0].State.Textures[0], device->Draws[0].State.Textures[1]);
    // For a texture parameter the recorded value is its unit, so "normalMap" reads from unit 1,
    // where the second default texture is bound.
    EXPECT_EQ(first->Float("normalMap"), 1.0f);
}

TEST_F(EffectTest, EndRestoresTheStatesItsPassesSet) {
    // Set once before the loop, not inside it, so the second round also relies on the first having
    // restored it.
    device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESS);
    effect->SetTechnique("Blend");
    // The order matters: with flags 0 End puts the states back, which gives the second round a
    // clean start. With D3DXFX_DONOTSAVESTATE the pass's states stay on the device.
    for (const DWORD flags : {DWORD(0), D3DXFX_DONOTSAVESTATE}) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        UINT passes = 0;
        ASSERT_EQ(effect->Begin(&passes, flags), S_OK);
        ASSERT_EQ(passes, 2u);
        // Pass 1 is opened directly, without pass 0, as it is the one that switches blending on.
        effect->BeginPass(1);
        DWORD value = 0;
        device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
        EXPECT_EQ(value, TRUE);
        device->GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
        EXPECT_EQ(value, DWORD(D3DTADDRESS_CLAMP));
        effect->EndPass();
        ASSERT_EQ(effect->End(), S_OK);
        const bool restored = flags == 0;
        device->GetRenderState(D3DRS_ALPHABLENDENABLE, &value);
        EXPECT_EQ(value, restored ? FALSE : TRUE) << "flags " << flags;
        device->GetRenderState(D3DRS_ZFUNC, &value);
        EXPECT_EQ(value, DWORD(restored ? D3DCMP_LESS : D3DCMP_ALWAYS)) << "flags " << flags;
        device->GetSamplerState(0, D3DSAMP_ADDRESSU, &value);
        EXPECT_EQ(value, DWORD(restored ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP)) << "flags " << flags;
        // GetTexture hands out a reference of its own, so a texture found here has to be released.
        IDirect3DBaseTexture9* texture = nullptr;
        device->GetTexture(0, &texture);
        EXPECT_EQ(texture == nullptr, restored) << "flags " << flags;
        if (texture)
            texture->Release();
        // Takes back what the round without saving leaves on stage 0.
        device->SetTexture(0, nullptr);
        device->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    }
    // The last Begin has already been matched by its End, so a further End is refused.
    EXPECT_EQ(effect->End(), D3DERR_INVALIDCALL);
}

TEST_F(EffectTest, PassStatesGoThroughTheDeviceSoStateBlocksRestoreThem) {
    IDirect3DStateBlock9* block = nullptr;
    // Captures the device's states before the effect touches them.
    ASSERT_EQ(device->CreateStateBlock(D3DSBT_ALL, &block), S_OK);
    effect->SetTechnique("Blend");
    UINT passes = 0;
    // With this flag the effect does not restore the states itself, so the cull mode can come back
    // only through the state block.
    effect->Begin(&passes, D3DXFX_DONOTSAVESTATE);
    effect->BeginPass(1);
    DWORD cull = 0;
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    EXPECT_EQ(cull, DWORD(D3DCULL_NONE));
    effect->EndPass();
    effect->End();
    block->Apply();
    block->Release();
    device->GetRenderState(D3DRS_CULLMODE, &cull);
    // Counter-clockwise culling was in force when the block was captured, and Apply brings it
    // back.
    EXPECT_EQ(cull, DWORD(D3DCULL_CCW));
}

TEST_F(EffectTest, RefusesMalformedFilesNamingTheLine) {
    // A valid technique that is appended to most cases, so the text in front of it is the sole
    // reason for the refusal.
    const std::string technique =
        "technique T { pass P { vertex { void main() {} } fragment { void main() {} } } }\n";
    struct Case {
        std::string text;
        std::string message;
    };
    const Case cases[] = {
        {"float a\nfloat b;\n" + technique, "(memory)(2): expected ';'"},
        {"float3 a = {1, 2};\n" + technique, "(memory)(1): 'a' takes 3 values, not 2"},
        {"half a;\n" + technique, "(memory)(1): unknown type 'half'"},
        {"struct S { half x; };\n" + technique, "unknown type 'half'"},
        {"struct S { float x; };\nS s[0];\n" + technique, "(memory)(2): an array holds"},
        {"float a;\nfloat a;\n" + technique, "(memory)(2): 'a' is declared twice"},
        {"texture2D t[2];\n" + technique, "a texture must be a single parameter"},
        {"texture2D t = grey;\n" + technique, "white, black or normal"},
        {"float a;\n", "the effect has no technique"},
        {"technique T { pass P {\n FOGMODE = 1;\n vertex { void main() {} } fragment { void main() {} } } }",
         "(memory)(2): unknown render state 'FOGMODE'"},
        {"technique T { pass P {\n CULLMODE = SIDEWAYS;\n vertex { void main() {} } fragment { void main() "
         "{} } } }",
         "(memory)(2): 'SIDEWAYS' is no value of this state"},
        {"float a;\ntechnique T { pass P {\n sampler a { MINFILTER = LINEAR; }\n vertex { void main() {} } "
         "fragment { void main() {} } } }",
         "(memory)(3): 'a' is no texture parameter"},
        {"texture2D t;\ntechnique T { pass P {\n sampler t { MINFILTER = BLURRY; }\n vertex { void main() {} "
         "} "
         "fragment { void main() {} } } }",
         "(memory)(3): 'BLURRY' is no value"},
        {"technique T { pass P { vertex { void main() {} } } }", "needs a vertex and a fragment stage"},
        {"technique T { pass P { vertex { void main() {", "without its closing '}'"},
        {"technique T { }", "technique 'T' has no pass"},
        {technique + technique, "technique 'T' is declared twice"},
        {"float a;\nswitch S = b;\n" + technique, "(memory)(2): 'b' is no parameter"},
        {"float a;\nswitch S = a[0];\n" + technique, "(memory)(2): 'a' is no array"},
        {"float a[2];\nswitch S = a[2];\n" + technique, "'a' has no element 2"},
        {"float a[2];\nswitch S = a;\n" + technique, "switch 'S' must read a number"},
        {"struct L { float r; };\nL l[2];\nswitch S = l.r;\n" + technique, "'l' needs an element"},
        {"struct L { float r; };\nL l;\nswitch S = l;\n" + technique, "switch 'S' must read a number"},
        {"float2 a;\nswitch S = a.z;\n" + technique, "'z' is no member or components of 'a'"},
        {"float4 a;\nswitch S = a.rgbx;\n" + technique, "'rgbx' is no member or components"},
        {"texture2D t;\nswitch S = t;\n" + technique, "switch 'S' must read a number"},
        {"float a;\nswitch a = a;\n" + technique, "'a' is declared twice"},
        {"float a;\nswitch S = a;\nswitch S = a;\n" + technique, "(memory)(3): 'S' is declared twice"},
        {"float a;\nswitch A = a; switch B = a; switch C = a; switch D = a; switch E = a; switch F = a;\n"
         "switch G = a; switch H = a; switch I = a;\n" +
             technique,
         "(memory)(3): an effect has at most 8 switches"},
    };
    // The text is created as an effect a second time only when a check fails, to show the message
    // that really came.
    for (const Case& c : cases)
        EXPECT_NE(Refusal(c.text).find(c.message), std::string::npos) << c.text << "\n=> " << Refusal(c.text);
    // The counterpart to the cases above: the technique alone is accepted, so their refusals do
    // not come from it.
    EXPECT_EQ(Refusal(technique), "");
}

TEST_F(EffectTest, SwitchesBuildEachPassForTheValuesItIsDrawnWith) {
    const std::string text = R"(
struct Light { float cone; float4 colour; };
Light lights[2];
bool on;
switch CONE = lights[1].cone;
switch COLOURED = lights[0].colour.rgb;
switch ON = on;
technique T { pass P {
    vertex { void main() { gl_Position = POSITION; } }
    fragment { void main() { fragColor = vec4(CONE, COLOURED, ON, 1.0); } }
} }
)";
    ID3DXEffect* switched = nullptr;
    ASSERT_EQ(D3DXCreateEffect(device, text.data(), UINT(text.size()), nullptr, nullptr, 0, nullptr,
                               &switched, nullptr),
              S_OK);
    // The handles are looked up once and stay usable while the values behind them change.
    const D3DXHANDLE cone = switched->GetParameterByName(switched->GetParameterElement("lights", 1), "cone");
    const D3DXHANDLE colour =
        switched->GetParameterByName(switched->GetParameterElement("lights", 0), "colour");
    UINT passes = 0;
    // One pass stays open for all the steps, so the choice of program has to follow the values at
    // CommitChanges, not just at BeginPass.
    switched->Begin(&passes, 0);
    switched->BeginPass(0);
    // A step holds a label for failures, the change to make and the defines that both shader
    // stages must then contain.
    struct Step {
        const char* change;
        std::function<void()> set;
        const char* defines;
    };
    const D3DXVECTOR4 alphaOnly(0, 0, 0, 1), green(0, 0.2f, 0, 1);
    // The steps build on each other, as values set earlier stay set. A switch is 1 when at least
    // one component it reads is not zero: COLOURED reads rgb, so an alpha of 1 leaves it at 0,
    // while a green of 0.2 turns it on. Minus zero counts as zero, and -0.5 as set.
    const Step steps[] = {
        {"nothing set", [] {}, "#define CONE 0\n#define COLOURED 0\n#define ON 0\n"},
        {"a cone", [&] { switched->SetFloat(cone, 0.5f); },
         "#define CONE 1\n#define COLOURED 0\n#define ON 0\n"},
        {"a colour's alpha alone", [&] { switched->SetVector(colour, &alphaOnly); },
         "#define CONE 1\n#define COLOURED 0\n#define ON 0\n"},
        {"a colour and a bool", [&] { switched->SetVector(colour, &green), switched->SetBool("on", TRUE); },
         "#define CONE 1\n#define COLOURED 1\n#define ON 1\n"},
        {"a cone of minus zero", [&] { switched->SetFloat(cone, -0.0f); },
         "#define CONE 0\n#define COLOURED 1\n#define ON 1\n"},
        {"a negative cone", [&] { switched->SetFloat(cone, -0.5f); },
         "#define CONE 1\n#define COLOURED 1\n#define ON 1\n"},
    };
    for (const Step& step : steps) {
        step.set();
        switched->CommitChanges();
        Draw();
        // The newest entry belongs to the draw just made.
        const auto& program = device->Draws.back().Effect->Program;
        // The three defines are looked for as one block, so their order, that of the declarations,
        // is checked along with their values.
        EXPECT_NE(program->Vertex.find(step.defines), std::string::npos) << step.change;
        EXPECT_NE(program->Fragment.find(step.defines), std::string::npos) << step.change;
    }
    // A combination drawn before is not built again.
    EXPECT_EQ(device->Draws[1].Effect->Program, device->Draws[2].Effect->Program);
    // Draws 3 and 5 both have the three switches on, with a draw without CONE between them, so the
    // earlier program was kept and not merely still in use.
    EXPECT_EQ(device->Draws[3].Effect->Program, device->Draws[5].Effect->Program);
    switched->EndPass();
    switched->End();
    switched->Release();
}

TEST_F(EffectTest, LoadsFromFilesAndRefusesMissingOnes) {
    const os::testing::TempFolder folder;
    const std::string path = folder.Add("Shader/lights.fx", kTestEffect);
    ID3DXEffect* loaded = nullptr;
    ID3DXBuffer* errors = nullptr;
    // Differs from the stored "Shader/lights.fx" in separators and in upper and lower case, and
    // must still find the file, even on a file system that tells cases apart.
    const std::string asTheEngineWritesIt = folder.Path() + "\\shader\\LIGHTS.FX";
    ASSERT_EQ(D3DXCreateEffectFromFileA(device, asTheEngineWritesIt.c_str(), nullptr, nullptr, 0, nullptr,
                                        &loaded, &errors),
              S_OK);
    EXPECT_EQ(errors, nullptr);
    EXPECT_NE(loaded->GetTechniqueByName("Blend"), nullptr);
    loaded->Release();
    // Removes the file, so that the same path now serves as the missing one.
    std::remove(path.c_str());

    ASSERT_EQ(D3DXCreateEffectFromFileA(device, path.c_str(), nullptr, nullptr, 0, nullptr, &loaded, &errors),
              D3DXERR_INVALIDDATA);
    // The variable still held the pointer to the released effect, so null here shows that a failed
    // load clears it.
    EXPECT_EQ(loaded, nullptr);
    ASSERT_NE(errors, nullptr);
    // The message has to name the path, since the result code is the same as for a malformed file.
    EXPECT_NE(std::string(static_cast<const char*>(errors->GetBufferPointer())).find(path),
              std::string::npos);
    errors->Release();
    // A null device is a wrong call rather than bad data, hence the different code; no error
    // buffer is asked for here.
    EXPECT_EQ(
        D3DXCreateEffectFromFileA(nullptr, path.c_str(), nullptr, nullptr, 0, nullptr, &loaded, nullptr),
        D3DERR_INVALIDCALL);
}

TEST_F(EffectTest, LosingTheDeviceLetsGoOfDefaultPoolTextures) {
    IDirect3DTexture9* target = nullptr;
    IDirect3DTexture9* managed = nullptr;
    ASSERT_EQ(
        device->CreateTexture(8, 8, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target),
        S_OK);
    ASSERT_EQ(device->CreateTexture(8, 8, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &managed), S_OK);
    // One texture from each pool: D3D requires default pool resources to be let go before a device
    // can be reset, while managed ones survive it.
    effect->SetTexture("colorMapTexture", target);
    effect->SetTexture("normalMap", managed);
    // The test gives up its own reference, so it no longer keeps the render target alive itself.
    target->Release();
    ASSERT_EQ(effect->OnLostDevice(), S_OK);
    IDirect3DBaseTexture9* held = nullptr;
    effect->GetTexture("colorMapTexture", &held);
    EXPECT_EQ(held, nullptr);
    effect->GetTexture("normalMap", &held);
    EXPECT_EQ(held, managed);
    // Returns the reference that GetTexture added; the next line gives back the one from the
    // texture's creation.
    held->Release();
    managed->Release();
    EXPECT_EQ(effect->OnResetDevice(), S_OK);
    // Parameters and their names outlive the loss and reset of the device.
    EXPECT_NE(effect->GetParameterByName(nullptr, "tint"), nullptr);
}

} // namespace
} // namespace d3d
