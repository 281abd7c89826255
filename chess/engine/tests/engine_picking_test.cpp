/*
 * Checks how the engine finds what lies under a ray, below a point or at the cursor. The fakes
 * report a hit at a distance set by the test, so no real geometry is involved and what is tested
 * is the engine's own filtering, sorting and bookkeeping in CollisionHits. The first fixture casts
 * a fixed vertical ray. The second builds on it with a hand-set camera and 800 x 600 view, which
 * lets cursor picks and the conversion from pixel to ray run without a device.
 */
#include "engine/engine.h"
#include "scene_fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace engine {
namespace {

using testing::Journal;

// Scene objects whose ray tests hit at a set distance (never when Distance is negative).
struct HitTerrain : testing::FakeTerrain {
    HitTerrain(Journal& j, int32_t index, float distance)
        : FakeTerrain(j, "terrain", index, KIND_TERRAIN), d(distance) {}
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float& Distance,
                      D3DXVECTOR3& Hit, int32_t& Outer, int32_t& Inner) override {
        // The outputs are written on a miss as well, so the engine has to go by the return value.
        // Outer and Inner come back as the hit's Cell.X and Cell.Y.
        Distance = d, Hit = D3DXVECTOR3(0, -d, 0), Outer = 2, Inner = 3;
        return d >= 0;
    }
    // Stores the height, then yields true through the comma operator, so even a height of 0 counts
    // as found.
    bool GetHeight(float& Height, float, float) override { return Height = height, true; }
    float d;
    float height = 0;
};

struct HitMesh : testing::FakeMesh {
    HitMesh(Journal& j, int32_t index, float distance)
        : FakeMesh(j, "mesh", index, KIND_XOBJECT), d(distance) {}
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float& Distance,
                      D3DXVECTOR3& Hit, int32_t& Frame, uint8_t) override {
        // The surface lies at y = 5 - d: distance 1 puts the hit at y 4, distance 4 at y 1. The
        // height test relies on this.
        Distance = d, Hit = D3DXVECTOR3(0, 5 - d, 0), Frame = 4;
        return d >= 0;
    }
    float d;
};

struct HitSimple : testing::FakeSimpleObj {
    HitSimple(Journal& j, int32_t index, float distance)
        : FakeSimpleObj(j, "simple", index, KIND_SIMPLEOBJECT), d(distance) {}
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float& Distance,
                      D3DXVECTOR3& Hit, uint8_t, bool) override {
        Distance = d, Hit = D3DXVECTOR3(1, 1, 1);
        return d >= 0;
    }
    float d;
};

class EnginePickingTest : public ::testing::Test {
protected:
    // The index is read from Count() before the append, so it matches the slot the object lands
    // in. The list owns the object; the returned pointer is good only while that slot keeps it.
    template <class T, class L> T* Add(L& List, float distance) {
        auto object = std::make_unique<T>(journal, List.Count(), distance);
        T* raw = object.get();
        List.Append(std::move(object));
        return raw;
    }
    // Casts straight down from y 10 to y -10. The result is also left in hitPoint, frontPoint and
    // engine.CollisionHits for the test to read.
    bool Ray(uint32_t mask, float maxDist, bool includeAll = false, int16_t excludeIndex = -1,
             uint8_t excludeKind = 0) {
        return engine.RayCollision(mask, D3DXVECTOR3(0, 10, 0), D3DXVECTOR3(0, -10, 0), hitPoint, frontPoint,
                                   maxDist, 0, includeAll, excludeIndex, excludeKind);
    }
    std::vector<uint8_t> HitKinds() {
        std::vector<uint8_t> kinds;
        for (const auto& hit : engine.CollisionHits)
            kinds.push_back(hit.Info.Kind);
        return kinds;
    }

    // Declared before engine so that it outlives the fakes in the engine's lists, which hold a
    // reference to it.
    Journal journal;
    TEngine engine;
    D3DXVECTOR3 hitPoint, frontPoint;
    static constexpr uint32_t all = 0xFFFFFFFFu;
};

TEST_F(EnginePickingTest, HitsAtMaxDistCountOnlyForKindsTestedInclusively) {
    Add<HitTerrain>(engine.Terrains, 10);
    Add<HitMesh>(engine.XObjects, 10);
    Add<HitSimple>(engine.SimpleObjects, 10);
    // All three sit at exactly 10. Terrains and meshes must be nearer than the limit, while simple
    // objects may lie on it, so only the last remains. At 10.01 all three count.
    ASSERT_TRUE(Ray(all, 10));
    EXPECT_EQ(HitKinds(), std::vector<uint8_t>{KIND_SIMPLEOBJECT});
    ASSERT_TRUE(Ray(all, 10.01f));
    EXPECT_EQ(HitKinds(), (std::vector<uint8_t>{KIND_TERRAIN, KIND_XOBJECT, KIND_SIMPLEOBJECT}))
        << "equal distances keep the order of discovery";
}

TEST_F(EnginePickingTest, HitsAreSortedAndCarryTheirKindsDetails) {
    Add<HitSimple>(engine.SimpleObjects, 3);
    Add<HitTerrain>(engine.Terrains, 7);
    Add<HitMesh>(engine.XObjects, 1);
    ASSERT_TRUE(Ray(all, 100));
    // Added at distances 3, 7 and 1, they come back as 1, 3, 7, so the order of the lists does not
    // matter when distances differ.
    ASSERT_EQ(HitKinds(), (std::vector<uint8_t>{KIND_XOBJECT, KIND_SIMPLEOBJECT, KIND_TERRAIN}));
    const auto& hits = engine.CollisionHits;
    EXPECT_EQ(hitPoint, D3DXVECTOR3(0, 4, 0));
    EXPECT_EQ(frontPoint, hitPoint);
    EXPECT_EQ(hits[0].FrameIndex, 4);
    // Simple objects have no frame, and -1 says so; a 0 could be taken for a real one.
    EXPECT_EQ(hits[1].FrameIndex, -1);
    EXPECT_EQ(hits[2].Cell.X, 2);
    EXPECT_EQ(hits[2].Cell.Y, 3);
    EXPECT_EQ(hits[2].RayTo, D3DXVECTOR3(0, -10, 0));
}

TEST_F(EnginePickingTest, MaskVisibilityPickabilityAndExclusionSelectObjects) {
    // Only this first mesh is changed by the cases. The second stays visible and pickable, so a
    // result of 1 means that just the first was left out.
    HitMesh* mesh = Add<HitMesh>(engine.XObjects, 1);
    Add<HitMesh>(engine.XObjects, 2);
    struct Case {
        const char* what;
        bool visible, pickable, includeAll;
        uint32_t mask;
        int16_t excludeIndex;
        uint8_t excludeKind;
        size_t hits;
    };
    // The mask has one bit per kind. includeAll overrides Pickable but not Visible, and an
    // exclusion applies only if both index and kind match: index 0 with the terrain kind removes
    // no mesh.
    const Case cases[] = {
        {"plain", true, true, false, all, -1, 0, 2},
        {"mask 0", true, true, false, 0, -1, 0, 0},
        {"other kinds only", true, true, false, 1u << KIND_TERRAIN, -1, 0, 0},
        {"not pickable", true, false, false, all, -1, 0, 1},
        {"not pickable, include all", true, false, true, all, -1, 0, 2},
        {"hidden, include all", false, true, true, all, -1, 0, 1},
        {"excluded", true, true, false, all, 0, KIND_XOBJECT, 1},
        {"index excluded in another kind", true, true, false, all, 0, KIND_TERRAIN, 2},
    };
    for (const Case& c : cases) {
        mesh->Visible = c.visible;
        mesh->Pickable = c.pickable;
        engine.RayCollision(c.mask, D3DXVECTOR3(0, 10, 0), D3DXVECTOR3(0, -10, 0), hitPoint, frontPoint, 100,
                            0, c.includeAll, c.excludeIndex, c.excludeKind);
        EXPECT_EQ(engine.CollisionHits.size(), c.hits) << c.what;
    }
}

TEST_F(EnginePickingTest, HeightBelowTakesTheHighestSurfaceUnderThePoint) {
    HitTerrain* terrain = Add<HitTerrain>(engine.Terrains, 1);
    terrain->WorldBox = {D3DXVECTOR3(-5, -5, -5), D3DXVECTOR3(5, 0, 5)};
    terrain->height = -2;
    // A value no surface here has, so a height that was never written would show.
    float height = 99;
    // x 5 and z -5 are a corner of the box, which runs from -5 to 5 on both axes.
    EXPECT_TRUE(engine.GetHeightBelow(height, 0, 5, -5, 0, 0)) << "the box edge counts as inside";
    EXPECT_FLOAT_EQ(height, -2) << "a negative height is a height";
    // At x 6 the point is outside. The call then returns false and sets the height to 0 instead of
    // keeping the earlier -2.
    EXPECT_FALSE(engine.GetHeightBelow(height, 0, 6, 0, 0, 0));
    EXPECT_FLOAT_EQ(height, 0);

    HitMesh* mesh = Add<HitMesh>(engine.XObjects, 4); // surface at y 1
    mesh->WorldBox = terrain->WorldBox;
    mesh->Info.Group = 3;
    // Both surfaces lie under the point, the mesh at 1 and the terrain at -2, and the higher wins.
    // A kind mask of 0 means no restriction here, unlike in RayCollision, where it selects
    // nothing.
    EXPECT_FLOAT_EQ(engine.GetHeightAt(0, 0, 0, 0, 0), 1);
    EXPECT_FLOAT_EQ(engine.GetHeightAt(1u << KIND_TERRAIN, 0, 0, 0, 0), -2);
    EXPECT_FLOAT_EQ(engine.GetHeightAt(0, 1u << 3, 0, 0, 0), 1) << "required group 3: the mesh only";
    EXPECT_FLOAT_EQ(engine.GetHeightAt(0, 0, 0, 0, 1u << 3), -2) << "group 3 excluded";
    // An object that cannot be picked does not carry anything either, so the terrain's height is
    // back.
    mesh->Pickable = false;
    EXPECT_FLOAT_EQ(engine.GetHeightAt(0, 0, 0, 0, 0), -2);
}

TEST_F(EnginePickingTest, CountObjectsCountsUsedSlotsOfCountedKinds) {
    Add<HitMesh>(engine.XObjects, 1);
    Add<HitMesh>(engine.XObjects, 1);
    // Empties the slot without shortening the list, so the list still has two slots but only one
    // is counted.
    engine.XObjects.Put(0, nullptr);
    Add<HitTerrain>(engine.Terrains, 1);
    EXPECT_EQ(engine.CountObjects(KIND_XOBJECT), 1);
    EXPECT_EQ(engine.CountObjects(KIND_TERRAIN), 0) << "terrains are not counted";
}

// A pick on the null-device engine: an 800 x 600 view, cursor set by the test.
class EnginePickTest : public EnginePickingTest {
protected:
    EnginePickTest() {
        // With no device created, the test sets by hand what a pick reads: the availability flag,
        // the view size, the planes and the matrices.
        engine.Direct3DAvailable = true;
        engine.PresentParams.BackBufferWidth = 800;
        engine.PresentParams.BackBufferHeight = 600;
        engine.NearPlane = 1;
        engine.FarPlane = 100;
        // An identity view puts the camera at the origin, looking along positive z.
        d3d::D3DXMatrixIdentity(&engine.ViewMatrix);
        d3d::D3DXMatrixPerspectiveFovLH(&engine.ProjectionMatrix, std::numbers::pi_v<float> / 4, 800.0f / 600,
                                        1, 100);
        picks.clear();
        // The handler captures nothing, so it reports through static members and reaches the
        // engine through the global pointer. It starts a second pick while the first is still
        // running and keeps the answer.
        engine.OnPick = [](const TCollisionInfo& hit) {
            picks.push_back(hit.Distance);
            nested = Engine->PickAt(true);
        };
        // Must be set before any pick succeeds, because the handler goes through this pointer.
        Engine = &engine;
        Add<HitSimple>(engine.SimpleObjects, 2);
        engine.PickMask = 1u << KIND_SIMPLEOBJECT;
    }
    ~EnginePickTest() override { Engine = nullptr; }
    static inline std::vector<float> picks;
    // Starts as true so that the check for a refused inner pick fails if the handler never runs.
    static inline bool nested = true;
};

TEST_F(EnginePickTest, PanelEdgeIsInsideOnePixelBeyondIsNot) {
    struct Case {
        int32_t x, y;
        bool picked;
    };
    // The width and height themselves still count as inside, so x may run from 0 to 800 and y from
    // 0 to 600.
    for (const Case& c : {Case{800, 600, true}, Case{0, 0, true}, Case{801, 300, false},
                          Case{400, 601, false}, Case{-1, 300, false}}) {
        MouseState.X = c.x, MouseState.Y = c.y;
        EXPECT_EQ(engine.PickAt(false), c.picked) << c.x << "," << c.y;
    }
    // Two of the five positions are inside, and the handler must have run once for each, with no
    // extra call from the inner picks.
    EXPECT_EQ(picks.size(), 2u);
    EXPECT_FALSE(nested) << "a pick from inside a pick is refused";
    // The list is emptied after a pick; the chosen hit lives on in LastPick.
    EXPECT_TRUE(engine.CollisionHits.empty());
    EXPECT_FLOAT_EQ(engine.LastPick.Distance, 2);
}

TEST_F(EnginePickTest, RayThroughTheCentreRunsFromNearToFarPlane) {
    D3DXVECTOR3 origin, target;
    engine.ScreenToRay(vcl::TPoint{400, 300}, origin, target);
    EXPECT_NEAR(origin.x, 0, 1e-3);
    EXPECT_NEAR(origin.y, 0, 1e-3);
    EXPECT_NEAR(origin.z, 1.0005f, 1e-3) << "a near plane of 1 unprojects from depth 0.95";
    EXPECT_NEAR(target.z, 100, 0.05);
    engine.ScreenToRay(vcl::TPoint{800, 300}, origin, target);
    // The view is pi/4 high, so its right side has a slope of tan(pi/8) * 800 / 600, about 0.552.
    // Dividing x by z makes the check independent of the ray's length.
    EXPECT_NEAR(target.x / target.z, std::tan(std::numbers::pi_v<float> / 8) * 800 / 600, 1e-3)
        << "the right edge lies on the frustum's side";
}

TEST_F(EnginePickTest, OrthoRayLeavesTheCameraThroughThePixelsPlacePastTheNearPlane) {
    // Looking along positive x in a left-handed system with y up, right is up cross look: (0,1,0)
    // x (1,0,0) = (0,0,-1).
    const D3DXVECTOR3 eye(0, 5, -10), look(1, 0, 0), up(0, 1, 0), right(0, 0, -1);
    const D3DXVECTOR3 at = eye + look;
    d3d::D3DXMatrixLookAtLH(&engine.ViewMatrix, &eye, &at, &up);
    const float halfWidth = std::tan(std::numbers::pi_v<float> / 8) * 800 / 600; // at unit depth
    const float halfHeight = std::tan(std::numbers::pi_v<float> / 8);
    struct Case {
        vcl::TPoint pixel;
        float across, above; // of the ray at unit depth, in the view's right and up axes
    };
    // Pixel rows count downwards, so row 0 is half a height above the centre and row 600 half a
    // height below.
    for (const Case& c : {Case{{400, 300}, 0, 0}, Case{{800, 300}, halfWidth, 0},
                          Case{{400, 0}, 0, halfHeight}, Case{{0, 600}, -halfWidth, -halfHeight}}) {
        D3DXVECTOR3 direction = right * c.across + up * c.above + look;
        d3d::D3DXVec3Normalize(&direction, &direction);
        // Both distances are measured along the normalised ray, not along the view axis. The start
        // is 1 from the eye and the end 100 further on, 101 from the eye.
        const D3DXVECTOR3 origin = eye + direction * engine.NearPlane;
        const D3DXVECTOR3 target = origin + direction * engine.FarPlane;
        D3DXVECTOR3 from, to;
        engine.ScreenToRayOrtho(c.pixel, from, to);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_NEAR((&from.x)[axis], (&origin.x)[axis], 1e-4) << c.pixel.X << "," << c.pixel.Y;
            // The looser tolerance allows for the rounding error of the direction, which grows
            // over the 100 units to the far end.
            EXPECT_NEAR((&to.x)[axis], (&target.x)[axis], 1e-3) << c.pixel.X << "," << c.pixel.Y;
        }
    }
}

} // namespace
} // namespace engine
