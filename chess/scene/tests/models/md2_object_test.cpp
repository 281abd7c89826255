/*
 * Drives animated MD2 figures on a null device and checks how they play, draw, cast shadows,
 * answer picks and change models. The models are mostly ramps whose frame number is also the x of
 * the quad's corner, so a test can read the pose straight from the vertices. A test creates a
 * figure through the engine, sets its animation, then steps it with Update or draws it. Draw
 * leaves behind the pose mesh, the shadow mesh and the device's draw record, so the checks on
 * those come after it.
 */
#include "lights_effect.h"
#include "md2_fixture.h"

#include "scene/models/md2_object.h"

#include <gtest/gtest.h>

#include <cstring>

namespace scene {
namespace {

using namespace d3d;
using testing::Ramp;

class Md2ObjectTest : public testing::Md2EngineTest {
protected:
    // The base fixture has already made the engine and the data folder, which both steps here
    // need. With the frame time fixed at 0.02 s, a speed of step / 0.02 moves a figure by exactly
    // that step on each Update.
    Md2ObjectTest() {
        AddModel("ramp.md2", Ramp(10));
        AddModel("short.md2", Ramp(4));
        engine->AverageFrameTime = 0.02f;
        engine->RenderFlags = 2; // culling off: the tests place figures without a camera
    }
    // The figure stays in the engine's MD2Objects slot and the caller gets a reference to it, so
    // it must not be used after RemoveObject.
    TD3DMD2& Create(const D3DXVECTOR3& position = {0, 0, 0}, const std::string& model = "ramp.md2") {
        const int32_t index = engine->CreateMD2Object(model, "", position, D3DXVECTOR3(0, 0, 0), 1, 0);
        EXPECT_GE(index, 0);
        return *static_cast<TD3DMD2*>(engine->MD2Objects[index]);
    }
    TQuakeModel& Model(const TD3DMD2& figure) {
        return *static_cast<TQuakeModel*>(engine->MD2Models[figure.ModelIndex]);
    }
    // Direct3D draws only between BeginScene and EndScene, so a figure's Render is wrapped in a
    // scene of its own. The result is the number of faces drawn.
    int32_t Draw(TD3DMD2& figure) {
        engine->Device->BeginScene();
        const int32_t faces = figure.Render();
        engine->Device->EndScene();
        return faces;
    }
    // The smallest x of a mesh's vertices and their count.
    static std::pair<float, DWORD> MinX(ID3DXMesh* mesh) {
        // Steps by the mesh's own stride, so that it reads pose meshes and shadow meshes alike; it
        // needs the position to be the first member of the vertex. An empty mesh would give 1e9.
        void* data = nullptr;
        mesh->LockVertexBuffer(D3DLOCK_READONLY, &data);
        const DWORD stride = mesh->GetNumBytesPerVertex();
        float x = 1e9f;
        for (DWORD i = 0; i < mesh->GetNumVertices(); ++i)
            x = std::min(
                x, reinterpret_cast<const D3DXVECTOR3*>(static_cast<const char*>(data) + i * stride)->x);
        mesh->UnlockVertexBuffer();
        return {x, mesh->GetNumVertices()};
    }
};

constexpr uint8_t kNoRun = 255; // the figure as created

// One row of the table: how to start a figure, how many updates to run, and what must hold
// afterwards. Events counts the calls of OnAnimate and Endings those that reported an end of the
// range.
struct PlayCase {
    const char* Name;
    uint8_t Mode;
    int32_t Repeats;
    float First, Last;
    float Step;  // frames per update at an average frame time of 0.02 s
    float Start; // a position set after SetAnimation; -1 none
    int32_t Steps;
    float Position; // after the steps
    uint8_t State, PlayMode;
    int32_t Events, Endings;
};

// Some rows traced: the loop from 9.1 goes to 9.6, then 10.1 wraps over the ten frames to 0.1 with
// one ending. Back and forth over 2..5 takes six updates a round with an ending at each turn, so
// 20 updates make three rounds, six endings and two steps more, to 4. With steps of 0.4 the eighth
// update would reach 5.2 and is held at 5, the sixteenth is held at 2, and the seventeenth gives
// 2.4.
TEST_F(Md2ObjectTest, PlayModes) {
    const PlayCase cases[] = {
        {"speed 10 at 0.02 s", 1, -1, 0, 9, 0.2f, -1, 1, 0.2f, MD2_RUNNING, 1, 1, 0},
        {"hold at the end", 1, -1, 0, 2, 1, -1, 4, 2, MD2_HOLDING, 1, 4, 2},
        {"once over 4..7", 2, -1, 4, 7, 1, -1, 5, 0, MD2_STOPPED_END, 0, 4, 1},
        {"once over 4..7 repeated", 2, 1, 4, 7, 1, -1, 9, 0, MD2_STOPPED_END, 0, 8, 2},
        {"range 12..3 is 3..3", 1, -1, 12, 3, 1, -1, 1, 3, MD2_HOLDING, 1, 1, 1},
        {"loop across the seam", 8, -1, 0, 9, 0.5f, 9.1f, 2, 0.1f, MD2_WRAPPED, 8, 2, 1},
        {"loop once", 8, 0, 0, 1, 1, -1, 2, 0, MD2_WRAPPED, 0, 2, 1},
        {"back and forth", 9, -1, 2, 5, 1, -1, 20, 4, MD2_FORWARD, 9, 20, 6},
        {"back and forth once", 9, 0, 2, 5, 0.4f, -1, 17, 2.4f, MD2_FORWARD, 0, 17, 2},
        {"back and forth, then stop", 4, -1, 2, 3, 1, -1, 4, 0, MD2_STOPPED_END, 0, 3, 2},
        {"backward loop runs below the range", 5, -1, 4, 8, 1, -1, 9, 8, MD2_HOLDING, 5, 9, 1},
        {"backward once", 6, -1, 4, 6, 1, -1, 4, 0, MD2_STOPPED_END, 0, 3, 1},
        {"hold", 3, -1, 2, 5, 1, 4, 3, 4, MD2_RUNNING, 3, 3, 0},
        {"stopped", 0, -1, 2, 5, 1, -1, 3, 2, MD2_RUNNING, 0, 0, 0},
        {"the first step after creation", kNoRun, 0, 0, 0, 1, -1, 2, 0, MD2_STOPPED_END, 0, 1, 1},
    };
    // A run that has stopped calls OnAnimate no more: once over 4..7 visits 5, 6 and 7, ends on
    // the fourth update by going to 0, and the fifth is silent. A held end reports again on each
    // further update, which is why four updates over 0..2 give two endings.
    for (const PlayCase& c : cases) {
        TD3DMD2& figure = Create();
        int32_t events = 0, endings = 0;
        figure.OnAnimate = [&](bool ended, float) { ++events, endings += ended; };
        if (c.Mode != kNoRun)
            figure.SetAnimation(c.Mode, c.Repeats, c.First, c.Last, c.Step / 0.02f);
        // This has to follow SetAnimation, which puts the figure at the start of its range.
        if (c.Start >= 0)
            figure.FramePosition = c.Start;
        for (int32_t i = 0; i < c.Steps; ++i)
            figure.Update();
        EXPECT_NEAR(figure.FramePosition, c.Position, 1e-4) << c.Name;
        EXPECT_EQ(figure.PlayState, c.State) << c.Name;
        EXPECT_EQ(figure.PlayMode, c.PlayMode) << c.Name;
        EXPECT_EQ(events, c.Events) << c.Name;
        EXPECT_EQ(endings, c.Endings) << c.Name;
        // The callback refers to this round's counters, so the figure goes before they do.
        engine->RemoveObject(engine::KIND_MD2OBJECT, figure.Info.Index);
    }
}

TEST_F(Md2ObjectTest, BackAndForthStaysInItsRange) {
    TD3DMD2& figure = Create();
    // A step of 0.7 does not divide the range of 3: from 2 the fifth update would land on 5.5, so
    // both turns are tested with an overshoot.
    figure.SetAnimation(MD2_PINGPONG, -1, 2, 5, 0.7f / 0.02f);
    for (int i = 0; i < 50; ++i) {
        figure.Update();
        EXPECT_GE(figure.FramePosition, 2);
        EXPECT_LE(figure.FramePosition, 5);
        EXPECT_EQ(figure.PlayMode, MD2_PINGPONG);
    }
}

TEST_F(Md2ObjectTest, DrawsItsOwnPoseAcrossTheSeam) {
    TD3DMD2& figure = Create();
    figure.SetAnimation(MD2_LOOP, -1, 0, 9, 0.5f / 0.02f);
    // The update moves this to 9.6, past the last frame. The figure has to name frame 0 as the one
    // to blend towards, since a model left to itself stays on its last frame there.
    figure.FramePosition = 9.1f;
    figure.Update();
    EXPECT_EQ(Draw(figure), 2);
    // The first corner lies at x = frame: 60 % of the way from frame 9 to frame 0.
    EXPECT_NEAR(MinX(figure.Pose.Mesh).first, 9 * 0.4f, 1e-4);
    const TDrawRecord& draw = Device().Draws.back();
    EXPECT_EQ(draw.Call.PrimitiveCount, 2u);
    EXPECT_FLOAT_EQ(draw.State.Material.Power, 5) << "the figure's own material";
    EXPECT_EQ(draw.State.Textures[0], nullptr) << "no skin: drawn untextured";
}

TEST_F(Md2ObjectTest, APieceDrawsItsCoarseCopyInTheMirrorsPassOnly) {
    AddModel("sheet.md2", testing::Sheet(40));
    TD3DMD2& figure = Create({0, 0, 0}, "sheet.md2");
    TQuakeModel& model = Model(figure);
    // The sheet's 40 strips of 80 triangles make 3200 faces. The coarse count must be smaller, or
    // the cases below could not tell the two copies apart.
    const int32_t whole = model.Header.NumTris, coarse = int32_t(model.ReflectionFaces().size() / 3);
    ASSERT_LT(coarse, whole);
    struct Case {
        const char* name;
        bool piece;
        uint8_t flags;
        int32_t faces;
    };
    // The 2 keeps culling off, as in the fixture, because assigning RenderFlags replaces the whole
    // set.
    const uint8_t mirror = 2 | engine::RENDER_REFLECTION | engine::RENDER_EFFECTS_OFF;
    for (const Case& c :
         {Case{"the scene's pass", true, 2, whole}, Case{"the mirror's pass", true, mirror, coarse},
          Case{"the scene's pass again", true, 2, whole},
          Case{"not a piece, in the mirror's pass", false, mirror, whole}}) {
        SCOPED_TRACE(c.name);
        figure.CoarseReflection = c.piece;
        engine->RenderFlags = c.flags;
        EXPECT_EQ(Draw(figure), c.faces);
        EXPECT_EQ(Device().Draws.back().Call.PrimitiveCount, UINT(c.faces));
    }
}

TEST_F(Md2ObjectTest, DrawsThroughTheTechniqueNamedLikeItsEffect) {
    // The effect file is written before AddEffect is called, so that it can be found by then.
    folder.Add(testing::kLightsEffectFile, testing::kLightsEffect);
    TD3DMD2& figure = Create();
    ASSERT_TRUE(figure.AddEffect(2, "PerPixelPointLighting"));
    EXPECT_EQ(Draw(figure), 2);
    ASSERT_NE(Device().Draws.back().Effect, nullptr);
    EXPECT_EQ(Device().Draws.back().Effect->Technique, "PerPixelPointLighting");

    TD3DMD2& other = Create();
    // AddEffect succeeds although the technique does not exist; its absence shows only in the
    // draw, which falls back to the fixed pipeline.
    ASSERT_TRUE(other.AddEffect(2, "NoSuchTechnique"));
    EXPECT_EQ(Draw(other), 2);
    EXPECT_EQ(Device().Draws.back().Effect, nullptr) << "without its technique the fixed path draws";
}

TEST_F(Md2ObjectTest, TwoFiguresPickAndShadowTheirOwnPose) {
    engine->ShadowsOn = true;
    TD3DMD2& a = Create(D3DXVECTOR3(0, 0, 0));
    TD3DMD2& b = Create(D3DXVECTOR3(0, 0, 10));
    // With first and last frame equal and speed 0 each figure stands still on one frame: a's quad
    // spans x 2..4 and b's 7..9, so a mix-up between the two shows in x.
    a.SetAnimation(MD2_HOLD, -1, 2, 2, 0);
    b.SetAnimation(MD2_HOLD, -1, 7, 7, 0);
    Draw(a);
    Draw(b);
    ASSERT_NE(a.ShadowMesh, nullptr);
    ASSERT_NE(b.ShadowMesh, nullptr);
    EXPECT_EQ(MinX(a.ShadowMesh), std::make_pair(2.0f, DWORD(4))) << "a's pose, the quad's welded corners";
    EXPECT_EQ(MinX(b.ShadowMesh).first, 7.0f);
    engine::TEffectLight light;
    light.Position = D3DXVECTOR3(3, 1, -20);
    light.Radius = light.MaxRadius = 1000;
    engine->EffectLights.push_back(light);
    // CastsShadow also builds the volumes, one for the single light here. The quad has four
    // outline edges at four vertices each, 16 in all; the diagonal lies between two faces and adds
    // no side.
    EXPECT_TRUE(a.CastsShadow());
    ASSERT_EQ(a.ShadowVolumes.size(), 1u);
    EXPECT_EQ(a.ShadowVolumes[0]->VertexCount, 4 * 4) << "the quad's outline extruded: its corners joined";

    // b was drawn last; an exact pick of a must still see a's quad (x 2..4).
    float u, v, distance;
    D3DXVECTOR3 hit;
    EXPECT_TRUE(
        a.IntersectRay(D3DXVECTOR3(3, 1, -5), D3DXVECTOR3(3, 1, 5), u, v, distance, hit, true, false));
    EXPECT_NEAR(distance, 5, 1e-4);
    EXPECT_NEAR(hit.x, 3, 1e-4);
    // The ray runs along x = 3 while b's quad starts at 7, so it misses, and a miss sets the
    // distance to -1.
    EXPECT_FALSE(
        b.IntersectRay(D3DXVECTOR3(3, 1, 5), D3DXVECTOR3(3, 1, 15), u, v, distance, hit, true, false));
    EXPECT_EQ(distance, -1);

    // The setting belongs to the model, not the figure. The animation then moves to frame 3
    // because a pose whose position has not changed is not built again.
    Model(a).WeldShadowMesh = false;
    a.SetAnimation(MD2_HOLD, -1, 3, 3, 0);
    Draw(a);
    EXPECT_EQ(MinX(a.ShadowMesh), std::make_pair(3.0f, DWORD(4))) << "the copy of the new pose";
    EXPECT_TRUE(a.CastsShadow());
    EXPECT_EQ(a.ShadowVolumes[0]->VertexCount, 4 * 4)
        << "unwelded, corners at one place in every frame still meet: the inner edge cancels";
}

TEST_F(Md2ObjectTest, BoxPicksAndTheirRefusals) {
    TD3DMD2& figure = Create(D3DXVECTOR3(0, 0, 10));
    // The box comes from position 0, which gives frame 1: x 1..3, y 0..2, z 0.
    EXPECT_EQ(figure.LocalBox.Min, D3DXVECTOR3(1, 0, 0));
    // The box is in the figure's own space: the z of 10 it was placed at does not appear. It has
    // no depth, yet the ray below must still hit it.
    EXPECT_EQ(figure.LocalBox.Max, D3DXVECTOR3(3, 2, 0));
    float u, v, distance;
    D3DXVECTOR3 hit;
    const D3DXVECTOR3 from(2, 1, 0), to(2, 1, 20);
    // The last two arguments ask for an exact pick and for a forced one. Forcing overrides
    // Pickable but not Visible, as the refusals below show.
    EXPECT_TRUE(figure.IntersectRay(from, to, u, v, distance, hit, false, false));
    EXPECT_NEAR(distance, 10, 1e-4);
    EXPECT_NEAR(hit.z, 10, 1e-4);
    figure.Pickable = false;
    EXPECT_FALSE(figure.IntersectRay(from, to, u, v, distance, hit, false, false));
    EXPECT_TRUE(figure.IntersectRay(from, to, u, v, distance, hit, false, true)) << "forced";
    figure.Visible = false;
    EXPECT_FALSE(figure.IntersectRay(from, to, u, v, distance, hit, false, true));
    EXPECT_EQ(distance, -1);
}

TEST_F(Md2ObjectTest, HighlightComesAndGoes) {
    TD3DMD2& figure = Create();
    figure.SetHighlight(true);
    EXPECT_FLOAT_EQ(figure.Material.Emissive.r, 1);
    EXPECT_FLOAT_EQ(figure.Material.Ambient.g, 0.2f);
    EXPECT_FLOAT_EQ(figure.BaseMaterial.Emissive.r, 0) << "the base is kept";
    figure.SetHighlight(false);
    // The material consists of floats alone, without padding, so comparing bytes is a fair test
    // that nothing of the highlight is left.
    EXPECT_EQ(std::memcmp(&figure.Material, &figure.BaseMaterial, sizeof(D3DMATERIAL9)), 0);
}

TEST_F(Md2ObjectTest, SwitchingModelsKeepsTheAnimation) {
    TD3DMD2& figure = Create();
    const int32_t first = figure.ModelIndex;
    figure.SetAnimation(MD2_FORWARD_HOLD, -1, 2, 8, 0);
    figure.FramePosition = 6.5f;
    const int32_t other = engine->LoadMD2Model("short.md2");
    // The use moves with the figure, from the old model's count to the new one's. The position 6.5
    // and last frame 8 are kept although the short model has only frames 0 to 3.
    figure.SetModel(other);
    EXPECT_EQ(figure.GetModelIndex(), other);
    EXPECT_EQ(engine->MD2Models[first]->UseCount, 0);
    EXPECT_EQ(engine->MD2Models[other]->UseCount, 1);
    EXPECT_FLOAT_EQ(figure.FramePosition, 6.5f);
    EXPECT_FLOAT_EQ(figure.LastFrame, 8);
    figure.SetModel(99);
    EXPECT_EQ(figure.GetModelIndex(), other) << "an empty slot is refused";
}

TEST_F(Md2ObjectTest, SkinAndNormalMap) {
    auto texture = std::make_unique<engine::TTexture>("bump");
    ASSERT_EQ(engine->Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture->Texture,
                                            nullptr),
              S_OK);
    // The raw pointer is taken now because the texture object is moved into the engine's list on
    // the next line.
    IDirect3DTexture9* made = texture->Texture;
    const int32_t index = engine->Textures.PlaceNew([&](int32_t) { return std::move(texture); });
    TD3DMD2& figure = Create();
    figure.TextureIndex = index;
    // The normal map is set on the figure, but the wish for tangents is recorded in its model.
    // Index -1 takes both away and returns false.
    EXPECT_TRUE(figure.SetNormalMap(index));
    EXPECT_TRUE(Model(figure).NeedsTangents);
    EXPECT_EQ(Draw(figure), 2);
    EXPECT_EQ(Device().Draws.back().State.Textures[0], made);
    EXPECT_FALSE(figure.SetNormalMap(-1));
    EXPECT_FALSE(Model(figure).NeedsTangents);
}

TEST_F(Md2ObjectTest, WithoutAModelNothingHappens) {
    // Made directly, not through the engine, with -1 for the model. SetAnimation then leaves the
    // mode of creation, and Render answers -1, which sets it apart from a draw of no faces.
    TD3DMD2 figure(-1, -1, 1, 0, 0);
    figure.SetAnimation(MD2_LOOP, -1, 0, 5, 10);
    EXPECT_EQ(figure.PlayMode, MD2_FORWARD_ONCE) << "ignored";
    EXPECT_EQ(figure.Render(), -1);
    EXPECT_FALSE(figure.CastsShadow());
    EXPECT_EQ(figure.LocalBox.Max, D3DXVECTOR3(0, 0, 0));
}

} // namespace
} // namespace scene
