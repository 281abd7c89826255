/*
 * Draws with effects on a real GL device and reads pixels back to check what the shaders received.
 * The fixture makes the shared test effect, clears to black and opens a scene; DrawQuad then takes
 * a technique through Begin, its passes and End. Other tests drive the passes by hand, to count GL
 * calls or to see a draw refused. Program counts and the captured log show which shader builds
 * were made, reused or refused.
 */
#include "d3d/d3dx_effect.h"
#include "d3d_testing/gl_call_counter.h"
#include "gl_fixture.h"
#include "log_capture.h"
#include "test_effect.h"

#include <string>

namespace d3d {
namespace {

// The layout must match D3DFVF_XYZ | D3DFVF_TEX1: three position floats, then one pair of texture
// coordinates, 20 bytes in all.
struct XyzTexVertex {
    float x, y, z, u, v;
};

// Effects drawn on clip-space quads (the test effect's matrix starts as the identity).
class EffectGLTest : public GLDeviceTest {
protected:
    EffectGLTest() {
        ID3DXBuffer* errors = nullptr;
        // The text is a char array, so 1 is taken off its size to leave out the closing zero byte.
        EXPECT_EQ(D3DXCreateEffect(device, kTestEffect, UINT(sizeof kTestEffect - 1), nullptr, nullptr, 0,
                                   nullptr, &effect, &errors),
                  S_OK)
            << (errors ? static_cast<const char*>(errors->GetBufferPointer()) : "");
        ClearTo(0xFF000000);
        device->BeginScene();
    }
    ~EffectGLTest() override {
        device->EndScene();
        // The pointer is null if the last effect could not be made, for example after a Remake
        // that failed.
        if (effect)
            effect->Release();
    }
    // Replaces the fixture's effect with one made from Text.
    bool Remake(const std::string& Text) {
        effect->Release();
        // Cleared at once, so that the destructor does not release the old effect a second time if
        // the new one fails.
        effect = nullptr;
        return D3DXCreateEffect(device, Text.data(), UINT(Text.size()), nullptr, nullptr, 0, nullptr, &effect,
                                nullptr) == S_OK;
    }
    // Draws every pass of the technique over clip-space x1..x2, y1..y2 (y up).
    void DrawQuad(const char* technique, float x1 = -1, float y1 = -1, float x2 = 1, float y2 = 1) {
        // Strip order: lower left, upper left, lower right, upper right. The v coordinate is 1 at
        // the bottom and 0 at the top, so a texture stands upright.
        const XyzTexVertex quad[4] = {
            {x1, y1, 0.5f, 0, 1}, {x1, y2, 0.5f, 0, 0}, {x2, y1, 0.5f, 1, 1}, {x2, y2, 0.5f, 1, 0}};
        ASSERT_EQ(effect->SetTechnique(technique), S_OK);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        UINT passes = 0;
        ASSERT_EQ(effect->Begin(&passes, 0), S_OK);
        // The same quad is drawn in each pass, so a later pass covers or blends with what the
        // earlier one left.
        for (UINT pass = 0; pass < passes; ++pass) {
            effect->BeginPass(pass);
            ASSERT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(XyzTexVertex)), S_OK);
            effect->EndPass();
        }
        effect->End();
    }

    ID3DXEffect* effect = nullptr;
};

TEST_F(EffectGLTest, UsesInitialValuesAndTextureDefaultsWhenNothingIsSet) {
    DrawQuad("Flat");
    EXPECT_TRUE(SameColour(Pixel(32, 32), 0xFF00FF00)); // green tint times the white default
    DrawQuad("Defaults");
    EXPECT_TRUE(SameColour(Pixel(32, 32), 0xFF8080FF)); // flat normal plus a black cube
}

TEST_F(EffectGLTest, TechniqueSwitchAndElementHandlesChangeThePicture) {
    const D3DXVECTOR4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
    // An element is reached in two steps, first the array's element and then the member by name,
    // because a name cannot contain an index.
    effect->SetVector(effect->GetParameterByName(effect->GetParameterElement("lights", 0), "diffuse"), &red);
    effect->SetVector(effect->GetParameterByName(effect->GetParameterElement("lights", 2), "diffuse"), &blue);
    IDirect3DTexture9* texture = SolidTexture(4, 0xFFFFFF00);
    effect->SetTexture("colorMapTexture", texture);
    // With the tint off, the yellow of the texture should arrive unchanged.
    effect->SetBool("useTint", FALSE);

    DrawQuad("Flat");
    EXPECT_TRUE(SameColour(Pixel(32, 32), 0xFFFFFF00));
    DrawQuad("Lit");
    EXPECT_TRUE(SameColour(Pixel(32, 32), 0xFF0000FF)); // lightIndex 2 picks element 2
    effect->SetInt("lightIndex", 0);
    const D3DXVECTOR4 ambient(0, 0.5f, 0, 0);
    effect->SetVector("material.ambient", &ambient);
    DrawQuad("Lit");
    // Element 0's red plus the ambient green of 0.5, which is stored as 0x80.
    EXPECT_TRUE(SameColour(Pixel(32, 32), 0xFFFF8000));
    texture->Release();
}

TEST_F(EffectGLTest, MatricesArriveAsD3DXBuildsThemAndClipYPointsUp) {
    D3DXMATRIX move;
    // D3DX keeps the translation in the fourth row; if the matrix reached the shader transposed,
    // the quad would not simply move right.
    D3DXMatrixTranslation(&move, 0.5f, 0, 0);
    effect->SetMatrix("worldViewProjectionMatrix", &move);
    DrawQuad("Flat", -0.5f, 0, 0, 1); // moved to clip x 0..0.5, the upper half
    // On the 64 pixel target clip x 0..0.5 is columns 32..48, and clip y 0..1 is rows 0..32.
    // Column 24 would be green if the move were lost, and row 56 if y pointed down.
    EXPECT_TRUE(SameColour(Pixel(40, 8), 0xFF00FF00));
    EXPECT_TRUE(SameColour(Pixel(24, 8), 0xFF000000));
    EXPECT_TRUE(SameColour(Pixel(40, 56), 0xFF000000));
}

TEST_F(EffectGLTest, APassesStatesAreRestoredAfterEnd) {
    DrawQuad("Blend"); // blue, then red at half alpha over it
    EXPECT_TRUE(SameColour(Pixel(32, 32), 0xFF800080));
    // Starts as TRUE so that the check below cannot pass unless the call writes the value.
    DWORD blending = TRUE;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blending);
    EXPECT_EQ(blending, FALSE);
    // The colour's alpha is 0x40, so blending left on would mix the green with the purple
    // underneath instead of replacing it.
    DrawScreenRect(0, 0, 64, 64, 0x4000FF00); // the fixed pipeline draws unblended again
    EXPECT_TRUE(SameColour(Pixel(32, 32), 0xFF00FF00));
}

TEST_F(EffectGLTest, ReadsTangentsAndBinormalsFromADeclaration) {
    // Red shows the tangent's x and blue the binormal's z. With the vertex data (1, 0, 0) and (0,
    // 0, 1) both are 1, which gives magenta; swapped or missing attributes would give black.
    const std::string text =
        "technique Frame { pass P0 {\n"
        " vertex { out vec3 t; out vec3 b;\n"
        "   void main() { t = TANGENT.xyz; b = BINORMAL; gl_Position = POSITION; } }\n"
        " fragment { in vec3 t; in vec3 b; void main() { fragColor = vec4(t.x, 0.0, b.z, 1.0); } }"
        " } }";
    ID3DXEffect* frame = nullptr;
    ASSERT_EQ(D3DXCreateEffect(device, text.data(), UINT(text.size()), nullptr, nullptr, 0, nullptr, &frame,
                               nullptr),
              S_OK);
    // Each element is three floats, so the offsets go up by 12 bytes and a vertex takes 36, the
    // size of one row of the quad.
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
        {0, 24, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_BINORMAL, 0},
        D3DDECL_END()};
    IDirect3DVertexDeclaration9* declaration = nullptr;
    ASSERT_EQ(device->CreateVertexDeclaration(elements, &declaration), S_OK);
    const float quad[4][9] = {{-1, -1, 0.5f, 1, 0, 0, 0, 0, 1},
                              {-1, 1, 0.5f, 1, 0, 0, 0, 0, 1},
                              {1, -1, 0.5f, 1, 0, 0, 0, 0, 1},
                              {1, 1, 0.5f, 1, 0, 0, 0, 0, 1}};
    device->SetVertexDeclaration(declaration);
    UINT passes = 0;
    frame->Begin(&passes, 0);
    frame->BeginPass(0);
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof quad[0]), S_OK);
    frame->EndPass();
    frame->End();
    EXPECT_TRUE(SameColour(Pixel(32, 32), 0xFFFF00FF));
    // The declaration is taken off the device before the test gives up its reference.
    device->SetVertexDeclaration(nullptr);
    declaration->Release();
    frame->Release();
}

TEST_F(EffectGLTest, SendsUniformsOnlyWhenTheEffectHandsOverNewValues) {
    const XyzTexVertex quad[4] = {
        {-1, -1, 0.5f, 0, 1}, {-1, 1, 0.5f, 0, 0}, {1, -1, 0.5f, 1, 1}, {1, 1, 0.5f, 1, 0}};
    device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
    UINT passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    // Adds up the calls of the listed uniform setters, whichever of them a value's type leads to.
    const auto uniformCalls = [](const TGLCallCounter& counter) {
        uint64_t calls = 0;
        for (const char* name : {"glUniform1fv", "glUniform1i", "glUniform2fv", "glUniform3fv",
                                 "glUniform4fv", "glUniformMatrix4fv"})
            calls += counter.Count(name);
        return calls;
    };
    // This first draw is left out of the count, as it has to select the program and send the
    // initial values. The counter starts after it, so the repeat should send nothing.
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(XyzTexVertex));
    TGLCallCounter counter;
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(XyzTexVertex));
    EXPECT_EQ(uniformCalls(counter), 0u);
    EXPECT_EQ(counter.Count("glUseProgram"), 0u);
    // Of the new values, only those that changed and that the pass reads ("fade" is Blend's).
    const D3DXVECTOR4 red(1, 0, 0, 1);
    effect->SetVector("tint", &red);
    effect->SetFloat("fade", 0.25f);
    // Values set while a pass is open reach the draw only after this call.
    effect->CommitChanges();
    device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(XyzTexVertex));
    // The counter stood at 0, so the single call is for "tint"; "fade" changed too, but this pass
    // does not read it.
    EXPECT_EQ(uniformCalls(counter), 1u);
    EXPECT_TRUE(SameColour(Pixel(32, 32), 0xFFFF0000));
    effect->EndPass();
    effect->End();
}

TEST_F(EffectGLTest, CompilesEachProgramOncePerDeviceAndRefusesBadGLSL) {
    const size_t programs = device->EffectProgramCount();
    // One program for each pass: three techniques with one pass and one with two.
    EXPECT_EQ(programs, 5u); // four techniques, one with two passes
    for (int i = 0; i < 8; ++i) {
        ID3DXEffect* again = nullptr;
        ASSERT_EQ(D3DXCreateEffect(device, kTestEffect, UINT(sizeof kTestEffect - 1), nullptr, nullptr, 0,
                                   nullptr, &again, nullptr),
                  S_OK);
        again->Release();
    }
    // Eight more effects from the same text add no program, so the device shares them by source.
    EXPECT_EQ(device->EffectProgramCount(), programs);

    const std::string broken =
        "technique Broken { pass P0 {\n vertex { void main() { gl_Position = vec4(1.0); } }\n"
        " fragment { void main() { fragColor = undeclared; } } } }";
    ID3DXEffect* refused = nullptr;
    ID3DXBuffer* errors = nullptr;
    ASSERT_EQ(D3DXCreateEffect(device, broken.data(), UINT(broken.size()), nullptr, nullptr, 0, nullptr,
                               &refused, &errors),
              D3DXERR_INVALIDDATA);
    EXPECT_EQ(refused, nullptr);
    ASSERT_NE(errors, nullptr);
    const std::string message(static_cast<const char*>(errors->GetBufferPointer()));
    errors->Release();
    // The message names technique, pass and stage, which the GLSL compiler's own text cannot know;
    // that text follows with the offending identifier.
    EXPECT_NE(message.find("technique Broken, pass P0: fragment stage"), std::string::npos) << message;
    EXPECT_NE(message.find("undeclared"), std::string::npos) << message;
}

TEST_F(EffectGLTest, ASwitchedOffPassIsDrawnWithItsOwnProgramOrWithEveryCodeWhenItsProgramIsRefused) {
    // "plain" leaves its red out while "on" is false; "broken" fails to build only then.
    const std::string text = R"(
float4x4 worldViewProjectionMatrix = {1, 0, 0, 0,  0, 1, 0, 0,  0, 0, 1, 0,  0, 0, 0, 1};
bool on = true;
switch ON = on;
technique plain { pass P {
    vertex { void main() { gl_Position = worldViewProjectionMatrix * POSITION; } }
    fragment { void main() { fragColor = ON != 0 && on ? vec4(1.0, 0.0, 0.0, 1.0) : vec4(0.0, 0.0, 1.0, 1.0); } }
} }
technique broken { pass P {
    vertex { void main() { gl_Position = worldViewProjectionMatrix * POSITION; } }
    fragment {
        void main() {
#if ON
            fragColor = on ? vec4(1.0, 0.0, 0.0, 1.0) : vec4(0.0, 1.0, 0.0, 1.0);
#else
            fragColor = undeclared;
#endif
        }
    }
} }
)";
    ASSERT_TRUE(Remake(text));
    // Taken after Remake, so the builds made with the effect are already in the count and later
    // differences come from switches alone.
    const size_t programs = device->EffectProgramCount();
    DrawQuad("plain");
    EXPECT_TRUE(SameColour(Pixel(32, 32), 0xFFFF0000));
    effect->SetBool("on", FALSE);
    DrawQuad("plain");
    EXPECT_TRUE(SameColour(Pixel(32, 32), 0xFF0000FF));
    // The colour alone proves little here: the first build would also give blue, since it tests
    // "on" itself. The extra program shows that a separate build was made.
    EXPECT_EQ(device->EffectProgramCount(), programs + 1);

    const TLogCapture log;
    // With the switch off the source names an undeclared identifier, so that build is refused. The
    // draw falls back to the build with ON defined as 1, whose own test of the false "on" gives
    // green.
    DrawQuad("broken");
    EXPECT_TRUE(SameColour(Pixel(32, 32), 0xFF00FF00)); // every code, with its own test of "on"
    EXPECT_NE(log.Text().find("technique broken, pass P with switches ON off refused"), std::string::npos)
        << log.Text();
    EXPECT_NE(log.Text().find("undeclared"), std::string::npos) << log.Text();
    // Goes on and off again with both techniques, so combinations met before come round a second
    // time.
    effect->SetBool("on", TRUE);
    DrawQuad("plain");
    DrawQuad("broken");
    effect->SetBool("on", FALSE);
    DrawQuad("plain");
    DrawQuad("broken");
    EXPECT_TRUE(SameColour(Pixel(32, 32), 0xFF00FF00));
    EXPECT_EQ(device->EffectProgramCount(), programs + 1); // each combination built once
    // The first and last match are at the same place, so the refusal was logged once although the
    // technique was drawn twice with the switch off.
    EXPECT_EQ(log.Text().find("refused"), log.Text().rfind("refused")) << log.Text();
}

TEST_F(EffectGLTest, TheBuildOfTheInitialValuesIsCheckedWhenTheEffectIsMade) {
    // Broken only while "on" is true: made, since "on" starts false; switched on, every build
    // is refused and so is the draw, with the reason logged.
    const std::string text = R"(
bool on = false;
switch ON = on;
technique T { pass P {
    vertex { void main() { gl_Position = POSITION; } }
    fragment {
        void main() {
#if ON
            fragColor = undeclared;
#else
            fragColor = vec4(0.0, 0.0, 1.0, 1.0);
#endif
        }
    }
} }
)";
    // Succeeds although one combination cannot compile, because "on" starts false and that build
    // is sound.
    ASSERT_TRUE(Remake(text));
    DrawQuad("T");
    EXPECT_TRUE(SameColour(Pixel(32, 32), 0xFF0000FF));

    const TLogCapture log;
    effect->SetBool("on", TRUE);
    // DrawQuad asserts that its draws succeed, so the pass is opened by hand here. The vertex
    // format it set before is still in place.
    const XyzTexVertex quad[3] = {{-1, -1, 0.5f, 0, 0}, {-1, 1, 0.5f, 0, 0}, {1, -1, 0.5f, 0, 0}};
    UINT passes = 0;
    effect->Begin(&passes, 0);
    effect->BeginPass(0);
    // The fallback is the build with all switches on, which is the very one that fails, so nothing
    // is left to draw with.
    EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, quad, sizeof(XyzTexVertex)), E_FAIL);
    effect->EndPass();
    effect->End();
    EXPECT_NE(log.Text().find("technique T, pass P with every switch on refused"), std::string::npos)
        << log.Text();
}

} // namespace
} // namespace d3d
