// The image array on the null device: placement on a grid, on a terrain and at random, the
// fade by distance, the draw list and its indices, the sway's bounces, the debug cubes and
// the engine's transparent pass.
#include "scene/images/image_array.h"

#include "scene/images/colour_value.h"

#include "../images/image_fixture.h"

#include <gtest/gtest.h>

#include <numbers>

namespace scene::testing {
namespace {

using engine::D3DXVECTOR2;
using engine::D3DXVECTOR3;

// The scene is opened in the constructor and closed in the destructor, so the tests can draw
// without opening one themselves. Arrays made inside a test die before the fixture does, while the
// engine still exists.
class ImageArrayTest : public ImageTest {
protected:
    ImageArrayTest() {
        engine.CurrentCamera = engine.AddCamera();
        engine.RenderFlags |= 2; // culling off
        device->BeginScene();
    }
    ~ImageArrayTest() override { device->EndScene(); }

    // Rotation 0 and size factor 1 for every billboard unless numbers are given.
    std::unique_ptr<TImageArray> Make(const D3DXVECTOR3& Min, const D3DXVECTOR3& Max, int32_t CountX,
                                      int32_t CountZ, uint8_t Flags = ARRAY_ON_TERRAIN, float Fade = 0,
                                      D3DCOLOR Colour = 0xFFFFFFFF, const D3DXVECTOR3& Sway = {0, 0, 0}) {
        // Two numbers go in for a billboard, its rotation and its size, and the size factor runs
        // from 0.8 at 0 to 1.2 at 1, so 0.5 gives 1. Numbers already waiting are left alone: a
        // test that wants its own must set them before calling this.
        if (random.Numbers.empty())
            for (int32_t i = 0; i < CountX * CountZ; ++i)
                random.Numbers.insert(random.Numbers.end(), {0.0f, 0.5f});
        return std::make_unique<TImageArray>(0, Min, Max, Sway, CountX, CountZ, D3DXVECTOR2(1, 2), Flags,
                                             "grass", Colour, Fade);
    }
    // The vertices as they stand in the vertex buffer.
    static std::vector<engine::TVertexNormColTex> Vertices(TImageArray& Array) {
        // The vertices are copied out before Unlock, because the locked pointer is not valid
        // afterwards. A billboard has four vertices, so billboard i starts at vertex 4 * i.
        void* data = nullptr;
        EXPECT_EQ(Array.VertexBuffer->Lock(0, 0, &data, 0), d3d::S_OK);
        const auto* v = static_cast<const engine::TVertexNormColTex*>(data);
        std::vector<engine::TVertexNormColTex> out(v, v + 4 * Array.InstanceCount);
        Array.VertexBuffer->Unlock();
        return out;
    }
    // Reads IndexCount entries, two or four bytes wide as IndexSize says. After a draw that count
    // covers the drawn billboards only: 12 when two out of three were listed.
    static std::vector<uint32_t> Indices(TImageArray& Array) {
        void* data = nullptr;
        EXPECT_EQ(Array.IndexBuffer->Lock(0, 0, &data, 0), d3d::S_OK);
        std::vector<uint32_t> out;
        for (int32_t i = 0; i < Array.IndexCount; ++i)
            out.push_back(Array.IndexSize == 4 ? static_cast<uint32_t*>(data)[i]
                                               : static_cast<uint16_t*>(data)[i]);
        Array.IndexBuffer->Unlock();
        return out;
    }
    void Camera(const D3DXVECTOR3& P) { engine.Cameras[engine.CurrentCamera]->Position = P; }
};

// Z runs fastest, so a billboard's index is its column times CountZ plus its row. The step is the
// side divided by the count less one: 10 / 2 = 5 along x and 4 / 1 = 4 along z. With a count of
// one there is no step, and the billboard stands at Min.
TEST_F(ImageArrayTest, GridPlacesBillboardsEvenlyOverTheArea) {
    struct Case {
        D3DXVECTOR3 Min, Max;
        int32_t CountX, CountZ;
        std::vector<D3DXVECTOR3> Positions;
    };
    const std::vector<Case> cases{
        {{2, 1, 3}, {8, 1, 9}, 1, 1, {{2, 1, 3}}},
        {{0, 0, 0}, {10, 0, 4}, 3, 2, {{0, 0, 0}, {0, 0, 4}, {5, 0, 0}, {5, 0, 4}, {10, 0, 0}, {10, 0, 4}}},
    };
    for (const Case& c : cases) {
        // Numbers left from the last case would keep Make from filling in the right amount for
        // this one.
        random.Numbers.clear();
        auto array = Make(c.Min, c.Max, c.CountX, c.CountZ);
        ASSERT_EQ(array->InstanceCount, int32_t(c.Positions.size()));
        for (size_t i = 0; i < c.Positions.size(); ++i)
            ExpectVector(array->Instance(int32_t(i)).Position, c.Positions[i]);
        // The array itself stands in the middle of its area, (5, 0, 2) in the second case,
        // whatever the grid.
        ExpectVector(array->Position, (c.Min + c.Max) * 0.5f);
    }
}

TEST_F(ImageArrayTest, BuffersHoldEachBillboardInWorldSpace) {
    auto array = Make({0, 0, 0}, {10, 0, 4}, 3, 2);
    ASSERT_NE(array->VertexBuffer, nullptr);
    // Six billboards with two triangles each need 6 * 6 = 36 indices.
    EXPECT_EQ(array->IndexCount, 36);
    const auto v = Vertices(*array);
    // Billboard 2 stands at (5, 0, 0), one wide and two high, unturned.
    ExpectVector({v[8].X, v[8].Y, v[8].Z}, {4.5f, 0, 0});
    // Vertices 0 and 3 of a billboard are its lower left and upper right corners. The position is
    // the middle of the lower edge, so x goes from 5 - 0.5 to 5 + 0.5 and y from 0 to 2.
    ExpectVector({v[11].X, v[11].Y, v[11].Z}, {5.5f, 2, 0});
}

TEST_F(ImageArrayTest, RandomPlacementTurnsAndScalesEachBillboard) {
    // With random placement a billboard takes four numbers in this order: x = 0.5 * 10 = 5, z =
    // 0.25 * 4 = 1, rotation = 0.25 of a full turn, and size factor 0.8 + 0.4 * 1 = 1.2, which
    // makes the 1 by 2 billboard 1.2 by 2.4.
    random.Numbers = {0.5f, 0.25f, 0.25f, 1.0f};
    auto array = Make({0, 0, 0}, {10, 0, 4}, 1, 1, ARRAY_ON_TERRAIN | ARRAY_RANDOM);
    const TImageInstance& b = array->Instance(0);
    ExpectVector(b.Position, {5, 0, 1});
    EXPECT_NEAR(b.Rotation.y, 0.5f * std::numbers::pi_v<float>, 1e-5f);
    ExpectVector(b.Scale, {1.2f, 2.4f, 1});
}

TEST_F(ImageArrayTest, TerrainGivesTheHeightAndAFailedLookupLeavesTheBillboardUnplaced) {
    // Ground at half of x over x 0..5, refused at x 2.5.
    engine.Terrains.PlaceNew([](int32_t) { return std::make_unique<SlopeTerrain>(5, 2.5f); });
    // Five billboards over 10 units stand at x 0, 2.5, 5, 7.5 and 10, which gives one case on the
    // slope, one refused and two beyond the terrain. Beyond it the height of the area, 7, is kept.
    auto array = Make({0, 7, 0}, {10, 7, 0}, 5, 1);
    EXPECT_FLOAT_EQ(array->Instance(0).Position.y, 0);
    ExpectVector(array->Instance(1).Position, {0, 0, 0}); // x 2.5: the terrain refused
    // A placed billboard has 1 here; 0 shows a matrix that was never filled. The refused billboard
    // still keeps its slot, so the indices of those after it do not shift.
    EXPECT_FLOAT_EQ(array->Instance(1).World._44, 0);
    EXPECT_FLOAT_EQ(array->Instance(2).Position.y, 2.5f);
    EXPECT_FLOAT_EQ(array->Instance(3).Position.y, 7); // no terrain at x 7.5
    EXPECT_EQ(array->InstanceCount, 5);
}

TEST_F(ImageArrayTest, FarBillboardsFadeAndVanish) {
    // Billboards stand at 0, 10 and 20 from the camera with a fade distance of 20. The alpha falls
    // linearly with distance: 0.5 * (1 - 10 / 20) = 0.25 for the middle one and nothing for the
    // last, which drops out of view.
    auto array = Make({0, 0, 0}, {20, 0, 0}, 3, 1, ARRAY_ON_TERRAIN, 20);
    array->SetColor({1, 1, 1, 0.5f});
    Camera({0, 0, 0});
    array->Update();
    const auto v = Vertices(*array);
    EXPECT_EQ(v[0].Diffuse >> 24, 128u);               // at the camera: the array's alpha
    EXPECT_EQ(v[4].Diffuse >> 24, ChannelByte(0.25f)); // 10 away
    EXPECT_FALSE(array->Instance(2).InView);           // 20 away
    // A negative value marks a billboard without a distance, since a square can't be below 0.
    EXPECT_FLOAT_EQ(array->Instance(2).CameraDistanceSq, -1);
    EXPECT_TRUE(array->Instance(1).InView);
    // The fade goes by the billboard's position, but this distance by the centre of its box, hence
    // 10 * 10 + 1 * 1.
    EXPECT_NEAR(array->Instance(1).CameraDistanceSq, 100 + 1, 1e-3f); // to the box centre, one up
}

TEST_F(ImageArrayTest, DrawsOnlyTheListedBillboards) {
    auto array = Make({0, 0, 0}, {10, 0, 4}, 3, 1);
    array->Update();
    Null().ClearRecords();
    // Update alone lists nothing for drawing; without AddDrawIndex there is no draw call.
    EXPECT_EQ(array->Render(), 0);
    EXPECT_TRUE(Null().Draws.empty());

    array->Update();
    array->AddDrawIndex(2);
    array->AddDrawIndex(0);
    array->AddDrawIndex(7); // no such billboard
    EXPECT_EQ(array->Render(), 12);
    // The indices follow the order of the list, not of the grid, and the unknown 7 is dropped.
    EXPECT_EQ(Indices(*array), (std::vector<uint32_t>{8, 9, 10, 11, 10, 9, 0, 1, 2, 3, 2, 1}));
    ASSERT_EQ(Null().Draws.size(), 1u);
    const d3d::TDrawRecord& draw = Null().Draws[0];
    EXPECT_EQ(draw.Call.PrimitiveCount, 4u);
    EXPECT_EQ(draw.Call.MinVertexIndex, 0u);
    // The vertex range reaches from the lowest listed billboard to the highest, so 0 to 11 also
    // spans billboard 1, which is not drawn.
    EXPECT_EQ(draw.Call.NumVertices, 12u);
    EXPECT_TRUE(draw.SoftwareVertexProcessing);
    // Software vertex processing is on for the draw and must be off again for whatever the device
    // draws next.
    EXPECT_FALSE(device->GetSoftwareVertexProcessing());
    EXPECT_TRUE(array->DrawList.empty());

    // Render emptied the list, so this draw holds billboard 2 alone and its range shrinks to
    // vertices 8 to 11.
    array->AddDrawIndex(2);
    array->Render();
    EXPECT_EQ(Null().Draws[1].Call.MinVertexIndex, 8u);
    EXPECT_EQ(Null().Draws[1].Call.NumVertices, 4u);
}

TEST_F(ImageArrayTest, UpperCornersSwayAndBounceAtTheLimits) {
    auto array = Make({0, 0, 0}, {0, 0, 0}, 1, 1, ARRAY_ON_TERRAIN, 0, 0xFFFFFFFF, {0.5f, 0, 0.2f});
    FrameTime(1);
    // Update uses up random numbers, so four fresh ones are laid out for every step. With a frame
    // time of 1 and R at 1 a corner moves by its whole velocity in one step.
    const auto step = [&](float R) {
        random.Numbers = {R, R, R, R};
        array->Update();
        return array->Instance(0).CornerVelocity;
    };
    // The left corner from -0.5 to 0: past the limit -0.35; the right one to 1: past 0.65.
    auto v = step(1);
    // Passing a limit turns the velocity round but does not pull the corner back, which is why the
    // next step starts from 0 and 1 and not from the limits.
    EXPECT_FLOAT_EQ(v[1].x, -0.5f);
    EXPECT_FLOAT_EQ(v[3].x, -0.5f);
    EXPECT_FLOAT_EQ(v[1].z, -0.2f); // z 0.2 past 0.15
    ExpectVector(v[0], {0, 0, 0});
    // Back to -0.5 and 0.5: inside, the velocities stay.
    v = step(1);
    EXPECT_FLOAT_EQ(v[1].x, -0.5f);
    EXPECT_FLOAT_EQ(v[3].x, -0.5f);
    // On to -1 and 0: both past their lower limits.
    v = step(1);
    EXPECT_FLOAT_EQ(v[1].x, 0.5f);
    EXPECT_FLOAT_EQ(v[3].x, 0.5f);
    EXPECT_FLOAT_EQ(v[1].z, 0.2f);
    // The corners moved in the billboard's own plane only: their height is kept.
    const auto vertices = Vertices(*array);
    EXPECT_FLOAT_EQ(vertices[1].Y, 2);
    // The left corner went -0.5, 0, -0.5, -1, while the lower corner beneath it never moved.
    EXPECT_FLOAT_EQ(vertices[1].X, -1);
    EXPECT_FLOAT_EQ(vertices[0].X, -0.5f);
}

TEST_F(ImageArrayTest, InstanceBoundsShownTwiceLeaveOneCubeEach) {
    auto array = Make({0, 0, 0}, {10, 0, 4}, 3, 2);
    array->Update();
    array->ShowInstanceBounds(true);
    array->ShowInstanceBounds(true);
    // Removed objects can leave empty slots in the list, so the filled ones are counted.
    const auto cubes = [&] {
        int32_t n = 0;
        for (int32_t i = 0; i < engine.SimpleObjects.Count(); ++i)
            n += engine.SimpleObjects[i] != nullptr;
        return n;
    };
    EXPECT_EQ(cubes(), 6);
    const engine::TSimpleObj* cube = engine.SimpleObjects[array->Instance(2).BoundsObject];
    ASSERT_NE(cube, nullptr);
    EXPECT_FALSE(cube->Pickable);
    ExpectVector(cube->WorldBox.Min, array->Instance(2).Box.Min, 1e-4f);
    array->ShowInstanceBounds(false);
    EXPECT_EQ(cubes(), 0);
    // The cubes belong to the engine's list, so an array destroyed while they are shown has to
    // take them out itself.
    array->ShowInstanceBounds(true);
    array.reset();
    EXPECT_EQ(cubes(), 0);
}

TEST_F(ImageArrayTest, SettersReachTheBillboards) {
    auto array = Make({0, 0, 0}, {10, 0, 4}, 2, 1);
    array->SetSwayVelocity({0.3f, 0, 0.1f});
    ExpectVector(array->Instance(1).CornerVelocity[3], {0.3f, 0, 0.1f});
    // A new size draws one number for each billboard: 1 gives the factor 1.2 and 0 gives 0.8, so a
    // 2 by 3 billboard becomes 2.4 by 3.6 or 1.6 by 2.4. The vertices are rewritten at once,
    // without an Update.
    random.Numbers = {1.0f, 0.0f};
    array->SetBillboardSize({2, 3});
    ExpectVector(array->Instance(0).Scale, {2.4f, 3.6f, 1});
    ExpectVector(array->Instance(1).Scale, {1.6f, 2.4f, 1});
    EXPECT_FLOAT_EQ(Vertices(*array)[3].Y, 3.6f);
    // The two values end up as the sway limits along x and z, as the parameters read back below
    // show.
    array->SetImageSize(0.3f, 0.4f);
    array->SetTextureRepeat(2, 3);
    const TImageArray::TParameters p = array->GetParameters();
    EXPECT_FLOAT_EQ(p.SwayLimitX, 0.3f);
    EXPECT_FLOAT_EQ(p.SwayLimitZ, 0.4f);
    EXPECT_FLOAT_EQ(p.TextureRepeatV, 3);
    EXPECT_EQ(p.CountX, 2);
    array->Update();
    const auto v = Vertices(*array);
    EXPECT_FLOAT_EQ(v[2].Tu, 2);
    EXPECT_FLOAT_EQ(v[0].Tv, 3);
}

TEST_F(ImageArrayTest, EnginePassDrawsTheBillboardsFarthestFirst) {
    // From x -5 the billboards at x 0, 5 and 10 are 5, 10 and 15 away, so the list runs 2, 1, 0.
    // Blending needs this order, because a blade in front mixes with what is already drawn behind
    // it.
    Camera({-5, 1, 0});
    const int32_t index =
        engine.CreateImageArray({0, 0, 0}, {10, 0, 0}, {0, 0, 0}, 3, 1, D3DXVECTOR2(1, 2), ARRAY_ON_TERRAIN,
                                "grass", int32_t(0xFFFFFFFF), 0.4f, 0.5f, 0);
    ASSERT_GE(index, 0);
    auto& array = static_cast<TImageArray&>(*engine.ImageArrays[index]);
    EXPECT_FLOAT_EQ(array.SwayLimitX, 0.4f);
    Null().ClearRecords();
    engine.RenderPass(4, 0);
    ASSERT_EQ(Null().Draws.size(), 1u);
    EXPECT_EQ(Indices(array),
              (std::vector<uint32_t>{8, 9, 10, 11, 10, 9, 4, 5, 6, 7, 6, 5, 0, 1, 2, 3, 2, 1}));
}

} // namespace
} // namespace scene::testing
