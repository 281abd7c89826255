/*
 * Checks how a render object keeps its matrices, bounds, visibility, map indices, attached images
 * and debug shapes in step with its setters. The fixtures make a local engine the global one, and
 * objects created in a test body are destroyed before the fixture clears that pointer, because
 * their destructors use the engine to remove what belongs to them. Box counts rebuilds and draws,
 * Image fills image slots, and DebugShapeTest installs factories that record their arguments.
 */
#include "engine/engine.h"
#include "engine/frustum.h"
#include "scene_fakes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace engine {
namespace {

// A box object that counts its matrix rebuilds and draws.
struct Box : TRenderobject {
    Box(int32_t index = 0, uint8_t kind = KIND_SIMPLEOBJECT) : TRenderobject(index, kind) {
        LocalBox = {{-1, -1, -1}, {1, 1, 1}};
        // The local box must be set first, as the world box and bounding sphere are worked out
        // from it here. The counter is then cleared so that a test sees only the rebuilds it
        // causes itself.
        UpdateMatrix();
        rebuilds = 0;
    }
    // The 7 is an easily recognised result that lets a test see Draw pass on what Render returns.
    int32_t Render() override { return ++renders, 7; }
    void UpdateMatrix() override { ++rebuilds, TRenderobject::UpdateMatrix(); }
    int rebuilds = 0, renders = 0;
};

struct Image : TD3DImage {
    using TD3DImage::TD3DImage;
    int32_t Render() override { return 0; }
    void SetTextureRepeat(float, float) override {}
    int32_t AddAnimation(int32_t, uint8_t, int32_t, int32_t, int32_t, int32_t) override { return 0; }
    void SetAlpha(float) override {}
    bool NeedsBlending() override { return false; }
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&,
                      D3DXVECTOR3&, uint8_t&) override {
        return false;
    }
};

void ExpectVector(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

class RenderObjectTest : public ::testing::Test {
protected:
    RenderObjectTest() { Engine = &engine; }
    ~RenderObjectTest() override { Engine = nullptr; }

    int32_t AddImage() {
        // TakeSlot only reserves the index; Put fills it. The image is built with the same index,
        // so that its id leads back to its slot.
        const int32_t index = engine.Images.TakeSlot();
        engine.Images.Put(index, std::make_unique<Image>(index, KIND_IMAGE));
        return index;
    }

    TEngine engine;
};

// Unlike Box, this sets nothing in its constructor, so the test sees the defaults of the base
// class.
struct PlainObject : TRenderobject {
    using TRenderobject::TRenderobject;
    int32_t Render() override { return 0; }
};

TEST_F(RenderObjectTest, NewObjectIsGreyLitUntexturedAtTheOrigin) {
    PlainObject object(3, KIND_SIMPLEOBJECT);
    // The id carries the index in its last digits: 1100003 is index 3 of this kind.
    EXPECT_EQ(object.Info.Id, 1100003);
    EXPECT_EQ(object.Info.Group, 5);
    EXPECT_FLOAT_EQ(object.Material.Diffuse.r, 0.6f);
    EXPECT_FLOAT_EQ(object.Material.Ambient.g, 0.6f);
    EXPECT_FLOAT_EQ(object.Material.Specular.b, 1.0f);
    EXPECT_FLOAT_EQ(object.Material.Power, 50);
    EXPECT_FLOAT_EQ(object.BaseMaterial.Power, 50);
    EXPECT_EQ(object.Lights, (std::array<int32_t, 5>{0, -1, -1, -1, -1}));
    EXPECT_EQ(object.TextureIndex, -1);
    EXPECT_EQ(object.ProjectorIndex, -1);
    EXPECT_TRUE(object.Lighting && object.Visible && object.Pickable && object.ShadowDirty &&
                object.UpdateAtOnce);
    EXPECT_FALSE(object.Wireframe || object.MatrixDirty || object.Expired);
    ExpectVector(object.Scale, {1, 1, 1});
    EXPECT_FLOAT_EQ(object.WorldMatrix._11, 1);
    EXPECT_FLOAT_EQ(object.InvWorldMatrix._44, 1);
}

TEST_F(RenderObjectTest, OnlyARealMoveOrTurnMarksTheShadowDirty) {
    Box object;
    object.ShadowDirty = false;
    // The object is already at the origin, so this setter changes nothing.
    object.SetPosition({0, 0, 0});
    D3DXMATRIX turn;
    d3d::D3DXMatrixRotationY(&turn, 1);
    // Setting the matrix directly leaves the stored angles at zero. SetRotation compares against
    // those angles, so the zero rotation that follows is no turn either.
    object.SetRotationMatrix(turn);
    object.SetRotation({0, 0, 0});
    EXPECT_FALSE(object.ShadowDirty);
    object.SetPosition({1, 0, 0});
    EXPECT_TRUE(object.ShadowDirty);
    object.ShadowDirty = false;
    object.SetRotation({0, 1, 0});
    EXPECT_TRUE(object.ShadowDirty);
}

TEST_F(RenderObjectTest, DeferredSettersRebuildOnceAtDraw) {
    Box object;
    // With this off the setters only raise MatrixDirty, and the next Draw does a single rebuild
    // for all three changes.
    object.UpdateAtOnce = false;
    object.SetPosition({5, 0, 0});
    object.SetScale({-2, 1, 1});
    object.SetRotation({0, 0, 0});
    EXPECT_EQ(object.rebuilds, 0);
    EXPECT_TRUE(object.MatrixDirty);
    EXPECT_EQ(object.Draw(), 7);
    EXPECT_EQ(object.rebuilds, 1);
    EXPECT_FALSE(object.MatrixDirty);
    // The sign of a negative scale is dropped, so -2 is stored as 2.
    ExpectVector(object.Scale, {2, 1, 1});
    ExpectVector(object.BaseScale, {2, 1, 1});
    // The half extent of 1 becomes 2 along x, around the centre 5: from 3 to 7.
    ExpectVector(object.WorldBox.Min, {3, -1, -1});
    ExpectVector(object.WorldBox.Max, {7, 1, 1});
    // The scaled half extents are (2, 1, 1), and the radius reaches a corner: sqrt(4 + 1 + 1).
    EXPECT_NEAR(object.BoundSphere.Radius, std::sqrt(6.0f), 1e-5f);
    object.Visible = false;
    // A hidden object returns 0 before Render is reached, so the count of draws stays at 1.
    EXPECT_EQ(object.Draw(), 0);
    EXPECT_EQ(object.renders, 1);
}

TEST_F(RenderObjectTest, FitToSizeScalesTheLargestExtentAndIgnoresEmptyAxes) {
    struct Case {
        D3DXVECTOR3 extent;
        float size;
        float scale; // from a base scale of 2
    } cases[] = {{{4, 1, 0}, 2, 0.5f}, {{1, 8, 2}, 2, 0.25f}, {{2, 1, 0}, 2, 1}, {{0, 0, 0}, 2, 2}};
    // The new scale is the wanted size divided by the largest unscaled extent, here 2 / 4 = 0.5
    // and 2 / 8 = 0.25. A box with no extent at all has nothing to divide by and keeps its scale
    // of 2.
    for (const Case& c : cases) {
        Box object;
        object.LocalBox = {{0, 0, 0}, c.extent};
        object.SetScale({2, 2, 2});
        object.FitToSize(c.size);
        ExpectVector(object.Scale, D3DXVECTOR3(c.scale, c.scale, c.scale));
        // Fitting changes only the current scale; the base scale remains what SetScale stored.
        ExpectVector(object.BaseScale, {2, 2, 2});
    }
}

TEST_F(RenderObjectTest, RayIntersectMeasuresToTheBoxCentre) {
    Box object;
    object.SetPosition({10, 0, 0});
    float distance = -1;
    // The ray starts inside the box, which spans x from 9 to 11, so the distance is 0 and not the
    // 0.5 to the centre.
    EXPECT_TRUE(object.RayIntersect({10.5f, 0, 0}, {20, 0, 0}, distance));
    EXPECT_EQ(distance, 0);
    // The second argument is a point on the ray, not a direction: as a direction (1, 0.5, 0) it
    // would have climbed to y = 5 at x = 9 and missed. The hit lies well beyond that point, so it
    // does not end the ray.
    EXPECT_TRUE(object.RayIntersect({0, 0.5f, 0}, {1, 0.5f, 0}, distance));
    // Measured from (0, 0.5, 0) to the centre (10, 0, 0): sqrt(100 + 0.25).
    EXPECT_NEAR(distance, std::sqrt(100.25f), 1e-4f);
    distance = -1;
    EXPECT_FALSE(object.RayIntersect({0, 5, 0}, {1, 5, 0}, distance));
    object.Visible = false;
    EXPECT_FALSE(object.RayIntersect({10, 0, 0}, {20, 0, 0}, distance));
    // Neither the miss nor the hidden object writes to the distance, so the -1 survives both
    // calls.
    EXPECT_EQ(distance, -1);
}

TEST_F(RenderObjectTest, VisibilityFollowsClipPlaneThenFrustum) {
    Box object;
    object.SetPosition({0, 0, 10});
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 eye(0, 0, 0), at(0, 0, 1), up(0, 1, 0);
    d3d::D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    d3d::D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 1.0f, 1.0f, 100.0f);
    // The camera looks along +z with a depth range of 1 to 100, so z = 10 is inside the frustum
    // and z = -10 lies behind the eye.
    ExtractFrustumPlanes(view, projection, engine.FrustumPlanes);
    EXPECT_TRUE(object.IsVisible());
    EXPECT_TRUE(engine.IsPointVisible({0, 0, 10}));
    object.SetPosition({0, 0, -10});
    EXPECT_FALSE(object.IsVisible());
    EXPECT_FALSE(engine.IsPointVisible({0, 0, -10}));
    // This flag value switches off the frustum test only; the clip plane below still hides the
    // object.
    engine.RenderFlags = 2;
    EXPECT_TRUE(object.IsVisible()) << "culling off";
    EXPECT_TRUE(engine.IsPointVisible({0, 0, -10}));
    // The first plane keeps y below 0, which the box from -1 to 1 partly meets. The second keeps y
    // above 5, where even the top of the box gives 1 - 5 = -4.
    const D3DXPLANE below(0, -1, 0, 0), above(0, 1, 0, -5);
    engine.ClipPlane = &below;
    EXPECT_TRUE(object.IsVisible());
    engine.ClipPlane = &above;
    EXPECT_FALSE(object.IsVisible());
    // The engine holds only a pointer to these local planes, so it has to be cleared before they
    // go out of scope.
    engine.ClipPlane = nullptr;
    object.Visible = false;
    EXPECT_FALSE(object.IsVisible());
}

TEST_F(RenderObjectTest, InvalidMapIndicesStoreMinusOne) {
    Box object;
    engine.Textures.Append(std::make_unique<TTexture>("unloaded"));
    // These stand for a negative index, the entry just appended with nothing but a name, and an
    // index past the end.
    for (const int32_t index : {-5, 0, 7}) {
        object.SetTexture(index);
        EXPECT_EQ(object.TextureIndex, -1);
        EXPECT_FALSE(object.SetNormalMap(index));
        EXPECT_FALSE(object.HasNormalMap);
        EXPECT_FALSE(object.SetHeightMap(index));
        object.SetEnvMap(index);
        EXPECT_EQ(object.EnvMapIndex, -1);
    }
    // The projector index is stored as given, without the check that the map setters make.
    object.SetProjector(42);
    EXPECT_EQ(object.ProjectorIndex, 42);
}

TEST_F(RenderObjectTest, AttachTakesImagesThatFollowThePositionOnly) {
    Box parent(0, KIND_SIMPLEOBJECT);
    const int32_t image = AddImage();
    // The object's own id and the id of another kind are refused with -1; the image is accepted
    // and gets place 0.
    EXPECT_EQ(parent.AttachObject(parent.Info.Id), -1);
    EXPECT_EQ(parent.AttachObject(ObjectId(KIND_XOBJECT, 0)), -1);
    EXPECT_EQ(parent.AttachObject(ObjectId(KIND_IMAGE, image)), 0);
    parent.SetPosition({1, 2, 3});
    parent.SetRotation({0, 1, 0});
    ExpectVector(engine.Images[image]->Position, {1, 2, 3});
    ExpectVector(engine.Images[image]->Rotation, {0, 0, 0});
}

TEST_F(RenderObjectTest, AReusedSlotIsDroppedNotMovedNorRemoved) {
    // Held by pointer so that the test can choose the moment of destruction.
    auto parent = std::make_unique<Box>();
    const int32_t image = AddImage();
    parent->AttachObject(ObjectId(KIND_IMAGE, image));
    engine.RemoveObject(KIND_IMAGE, image);
    // The new image lands in the freed slot, so its index alone no longer tells it from the one
    // that was attached.
    ASSERT_EQ(AddImage(), image);
    parent.reset();
    ASSERT_NE(engine.Images[image], nullptr) << "the slot's new object stays";
    ExpectVector(engine.Images[image]->Position, {0, 0, 0});

    Box other;
    other.AttachObject(ObjectId(KIND_IMAGE, image));
    engine.RemoveObject(KIND_IMAGE, image);
    AddImage();
    // Moving is what makes the object notice the stale entry: it drops it from Attached and leaves
    // the newcomer where it was.
    other.SetPosition({4, 4, 4});
    EXPECT_TRUE(other.Attached.empty());
    ExpectVector(engine.Images[image]->Position, {0, 0, 0});
}

TEST_F(RenderObjectTest, DestroyingTheParentRemovesItsAttachedObjects) {
    const int32_t image = AddImage();
    {
        // The inner block ends the parent's life while the engine is still alive, so the emptied
        // slot can be checked afterwards.
        Box parent;
        parent.AttachObject(ObjectId(KIND_IMAGE, image));
    }
    EXPECT_EQ(engine.Images[image], nullptr);
}

TEST_F(RenderObjectTest, SwitchingADebugDisplayOffRemovesItsObject) {
    testing::Journal journal;
    const int32_t cube = engine.SimpleObjects.TakeSlot();
    engine.SimpleObjects.Put(
        cube, std::make_unique<testing::FakeSimpleObj>(journal, "cube", cube, KIND_SIMPLEOBJECT));
    Box object;
    object.ShowBoundingBox(true);
    EXPECT_TRUE(object.BoxShown);
    // The fake cube is put in a slot by hand and its index handed over here, so the removal can be
    // tested without a factory. The journal then shows that the cube was really freed.
    object.BoxDebugIndex = cube;
    object.ShowBoundingBox(false);
    EXPECT_EQ(object.BoxDebugIndex, -1);
    EXPECT_EQ(journal, testing::Journal{"free cube"});
}

// A debug cube or sphere as the engine's factories make it.
template <class Base> struct Shape : testing::TFakeRenderobject<Base> {
    Shape(testing::Journal& journal, int32_t index)
        : testing::TFakeRenderobject<Base>(journal, "shape", index, KIND_SIMPLEOBJECT) {}
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&, uint8_t,
                      bool) override {
        return false;
    }
};

// The simple-object factories and fitting helpers in the creation table, recording what
// they are asked for.
class DebugShapeTest : public RenderObjectTest {
protected:
    using V3 = const D3DXVECTOR3&;
    DebugShapeTest() {
        auto& f = SceneFactories();
        // The table is shared by the whole program, so it is emptied first and only the entries
        // set below can be called.
        f = {};
        f.SObjCube = [this](int32_t index, V3, V3, V3, D3DCOLOR colour) {
            colours.push_back(colour);
            return std::make_unique<Shape<TSObjCube>>(journal, index);
        };
        f.SObjSphere = [this](int32_t index, V3, float radius, D3DCOLOR colour, int32_t slices,
                              int32_t stacks) {
            colours.push_back(colour);
            // Slices and stacks are turned into floats so that all three values fit one vector and
            // one ExpectVector call.
            sphereMade = {radius, float(slices), float(stacks)};
            return std::make_unique<Shape<TSObjSphere>>(journal, index);
        };
        f.FitSimpleObjToBox = [this](TSimpleObj*, V3 min, V3 max) { fits.push_back({min, max}); };
        f.PlaceSimpleObj = [this](TSimpleObj*, const TBoundSphere& sphere, float size) {
            // The size goes into x of the second vector, which lets placed share the type of fits.
            placed.push_back({sphere.Center, {size, 0, 0}});
        };
    }
    // The lambdas hold a pointer to this fixture, so leaving them in the shared table would let
    // later code call into a destroyed object.
    ~DebugShapeTest() override { SceneFactories() = {}; }

    testing::Journal journal;
    std::vector<D3DCOLOR> colours;
    D3DXVECTOR3 sphereMade{0, 0, 0}; // radius, slices, stacks
    std::vector<std::pair<D3DXVECTOR3, D3DXVECTOR3>> fits, placed;
};

TEST_F(DebugShapeTest, TheBoundingBoxIsOneUnpickableUnlitWireCubeOnTheWorldBox) {
    Box object(5, KIND_XOBJECT);
    object.ShowBoundingBox(true);
    // Switching on twice must not make a second cube, hence the single slot and single colour
    // expected below.
    object.ShowBoundingBox(true);
    ASSERT_EQ(engine.SimpleObjects.Count(), 1);
    ASSERT_EQ(object.BoxDebugIndex, 0);
    const TSimpleObj& cube = *engine.SimpleObjects[0];
    EXPECT_FALSE(cube.Pickable);
    EXPECT_FALSE(cube.CastShadow);
    EXPECT_FALSE(cube.Lighting);
    EXPECT_TRUE(cube.Wireframe);
    // Opaque yellow, with alpha in the top byte.
    EXPECT_EQ(colours, std::vector<D3DCOLOR>{0xFFFFFF00});
    ASSERT_EQ(fits.size(), 1u);
    ExpectVector(fits[0].first, {-1, -1, -1});
    ExpectVector(fits[0].second, {1, 1, 1});

    object.SetPosition({2, 0, 0});
    // The repeated position leaves the world box as it was, so there are two fits in all: one when
    // the cube was made and one for the real move.
    object.SetPosition({2, 0, 0});
    ASSERT_EQ(fits.size(), 2u) << "refitted only when the box changed";
    // The box now spans x from 2 - 1 = 1 to 3.
    ExpectVector(fits[1].first, {1, -1, -1});

    object.ShowBoundingBox(false);
    EXPECT_EQ(object.BoxDebugIndex, -1);
    // Removal empties the slot but does not shift the others, so the index stays readable and
    // gives null.
    EXPECT_EQ(engine.SimpleObjects[0], nullptr);
    EXPECT_EQ(journal, testing::Journal{"free shape"});
}

TEST_F(DebugShapeTest, TheBoundingSphereFollowsTheObjectAndGoesWithIt) {
    {
        Box object(5, KIND_XOBJECT);
        object.ShowBoundingSphere(true);
        ASSERT_EQ(object.SphereDebugIndex, 0);
        EXPECT_FALSE(engine.SimpleObjects[0]->Pickable);
        EXPECT_TRUE(engine.SimpleObjects[0]->Wireframe);
        // The sphere is made with radius 1 and 20 slices and stacks; its real size comes from the
        // placing helper.
        ExpectVector(sphereMade, {1, 20, 20});
        object.SetPosition({0, 3, 0});
        // One placement comes from switching the sphere on, the other from the move.
        ASSERT_EQ(placed.size(), 2u);
        ExpectVector(placed[1].first, {0, 3, 0});
        // Half extents of 1 give a radius of sqrt(3), and the helper is handed twice that, about
        // 3.46.
        EXPECT_NEAR(placed[1].second.x, 2 * std::sqrt(3.0f), 1e-5f) << "the diameter";
    }
    // The object is gone at this point, and its destructor has taken the debug sphere out of the
    // engine.
    EXPECT_EQ(engine.SimpleObjects[0], nullptr);
}

TEST_F(DebugShapeTest, WithoutTheFactoriesOnlyTheSwitchIsKept) {
    // This undoes the setup of the fixture, leaving no factory or fitting helper to call.
    SceneFactories() = {};
    Box object(5, KIND_XOBJECT);
    object.ShowBoundingBox(true);
    EXPECT_TRUE(object.BoxShown);
    EXPECT_EQ(object.BoxDebugIndex, -1);
    // The box is switched on but has no cube, so the move has to cope with an index of -1 and an
    // empty fitting helper.
    object.SetPosition({1, 0, 0});
}

} // namespace
} // namespace engine
