/*
 * Runs the objects' physics against the real ODE library: geometries, bodies, joints, masses,
 * contacts and the stepping of the world. Objects create their ODE parts in the world of the
 * global Engine, the world moves the bodies, and an object's Update reads the new pose back. The
 * fixtures therefore set Engine before creating anything and keep the world alive until the
 * objects are gone. Debug cubes come from replaceable scene factories, and the triangle mesh and
 * whole-frame tests use the null Direct3D backend in place of a graphics device.
 */
#include "engine/engine.h"
#include "engine/physics_contacts.h"
#include "engine/physics_rotation.h"

#include "d3d/d3dx_mesh.h"
#include "d3d/direct3d_create.h"
#include "d3d/null_device.h"

#include <gtest/gtest.h>
#include <ode/ode.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace engine {
namespace {

// A unit box around its origin that counts its matrix rebuilds.
struct Block : TRenderobject {
    explicit Block(int32_t index = 0) : TRenderobject(index, KIND_SIMPLEOBJECT) {
        // The box is set before the matrix is built and gives the unit size from which shapes and
        // masses are scaled.
        LocalBox = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
        UpdateMatrix();
    }
    int32_t Render() override { return 0; }
    // Tests compare this count before and after, which shows whether a body at rest still causes
    // work.
    void UpdateMatrix() override { ++rebuilds, TRenderobject::UpdateMatrix(); }
    int rebuilds = 0;
};

// A simple object standing in for the debug cube; it keeps the box it was fitted to.
struct Cube : TSObjCube {
    using TSObjCube::TSObjCube;
    int32_t Render() override { return 0; }
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&, uint8_t,
                      bool) override {
        return false;
    }
    // Filled by the fixture's FitSimpleObjToBox, so a test can read which world box the cube was
    // asked to show.
    D3DXVECTOR3 min{}, max{};
};

// Narrows ODE's reals to floats and takes the first three, as ODE pads its vectors to four.
D3DXVECTOR3 Vector(const dReal* v) {
    return {float(v[0]), float(v[1]), float(v[2])};
}

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

class PhysicsObjectTest : public ::testing::Test {
protected:
    PhysicsObjectTest() {
        Engine = &engine;
        SceneFactories() = {};
        SceneFactories().SObjCube = [](int32_t index, const D3DXVECTOR3&, const D3DXVECTOR3&,
                                       const D3DXVECTOR3&,
                                       D3DCOLOR) { return std::make_unique<Cube>(index, KIND_SIMPLEOBJECT); };
        // The cast relies on the SObjCube factory above making nothing but Cube objects.
        SceneFactories().FitSimpleObjToBox = [](TSimpleObj* box, const D3DXVECTOR3& min,
                                                const D3DXVECTOR3& max) {
            static_cast<Cube*>(box)->min = min;
            static_cast<Cube*>(box)->max = max;
        };
        EXPECT_TRUE(engine.CreatePhysicsWorld());
    }
    ~PhysicsObjectTest() override {
        // The destructor body runs before the engine member is destroyed, so the factories and the
        // global pointer are cleared first. Blocks declared in a test body are gone by then and
        // have freed their handles while the world still stood.
        SceneFactories() = {};
        Engine = nullptr;
    }

    // Looks the cube up by its index each time, because a new geometry may bring a new cube and
    // leave an old pointer dangling. The index must not be -1.
    Cube* DebugCube(const TRenderobject& object) {
        return static_cast<Cube*>(engine.SimpleObjects[object.GeomDebugIndex]);
    }
    // Counts every used slot of SimpleObjects, debug cube or not.
    int32_t CubeCount() {
        int32_t n = 0;
        engine.SimpleObjects.ForEachUsed([&](TSimpleObj&) { return ++n, true; });
        return n;
    }

    TEngine engine;
};

// ---- geometries and bodies

TEST_F(PhysicsObjectTest, ShapesAreSizedFromTheObject) {
    Block block;
    block.SetScale(D3DXVECTOR3(2, 4, 6));
    block.SetPosition(D3DXVECTOR3(1, 2, 3));

    ASSERT_TRUE(block.CreateGeom(GEOM_BOX, false));
    EXPECT_EQ(dGeomGetClass(block.Geom), dBoxClass);
    dVector3 lengths;
    dGeomBoxGetLengths(block.Geom, lengths);
    ExpectNear(Vector(lengths), {2, 4, 6}, 1e-6f, "box");
    ExpectNear(Vector(dGeomGetPosition(block.Geom)), {1, 2, 3}, 1e-6f, "box position");
    // The user data leads from an ODE geometry back to its object; contact creation depends on it.
    EXPECT_EQ(dGeomGetData(block.Geom), &block.Info);
    EXPECT_EQ(block.Body, nullptr);

    ASSERT_TRUE(block.CreateGeom(GEOM_SPHERE, true));
    // The extents are 2, 4 and 6, so the radius is 6 / 2.
    EXPECT_DOUBLE_EQ(dGeomSphereGetRadius(block.Geom), 3) << "half the largest extent";
    ASSERT_NE(block.Body, nullptr);
    EXPECT_EQ(dGeomGetBody(block.Geom), block.Body);
    EXPECT_EQ(dBodyGetData(block.Body), &block.Info);

    // The length of 4 is the y extent, and the radius of 1 is half the x extent of 2, not half the
    // z extent of 6.
    ASSERT_TRUE(block.CreateGeom(GEOM_CYLINDER, false));
    dReal radius = 0, length = 0;
    dGeomCylinderGetParams(block.Geom, &radius, &length);
    EXPECT_DOUBLE_EQ(radius, 1);
    EXPECT_DOUBLE_EQ(length, 4);

    block.SetScale(D3DXVECTOR3(1, 1, 1));
    dGeomCylinderGetParams(block.Geom, &radius, &length);
    EXPECT_DOUBLE_EQ(radius, 0.5) << "a new scale resizes the geometry";
    EXPECT_EQ(dSpaceGetNumGeoms(engine.PhysicsSpace), 1) << "each new geometry replaces the last";
}

TEST_F(PhysicsObjectTest, APlaneHasNoBodyAndKeepsToTheObjectsHeight) {
    Block floor;
    floor.SetPosition(D3DXVECTOR3(5, -2, 5));
    // A body is asked for, but an ODE plane cannot be attached to one, so the call succeeds
    // without it.
    ASSERT_TRUE(floor.CreateGeom(GEOM_PLANE, true));
    EXPECT_EQ(dGeomGetClass(floor.Geom), dPlaneClass);
    EXPECT_EQ(floor.Body, nullptr);
    dVector4 plane;
    // ODE describes a plane as a*x + b*y + c*z = d. With the normal (0, 1, 0), d is simply the
    // object's height, and its x and z have no effect.
    dGeomPlaneGetParams(floor.Geom, plane);
    EXPECT_DOUBLE_EQ(plane[1], 1);
    EXPECT_DOUBLE_EQ(plane[3], -2);
    floor.SetPosition(D3DXVECTOR3(0, 3, 0));
    floor.SetRotation(D3DXVECTOR3(1, 0, 0)); // a plane is never turned
    dGeomPlaneGetParams(floor.Geom, plane);
    EXPECT_DOUBLE_EQ(plane[1], 1);
    EXPECT_DOUBLE_EQ(plane[3], 3);
}

TEST_F(PhysicsObjectTest, NothingIsCreatedWithoutTheWorldOrForAnUnknownShape) {
    Block block;
    // A refused shape must leave neither a geometry nor a stray body behind, although a body was
    // asked for.
    EXPECT_FALSE(block.CreateGeom(9, true));
    EXPECT_EQ(block.Geom, nullptr);
    EXPECT_FALSE(block.CreateGeom(GEOM_TRIMESH, true)) << "the base builds no triangle mesh";
    EXPECT_EQ(block.Geom, nullptr);
    EXPECT_EQ(block.Body, nullptr);

    // From here on there is no world: creation fails quietly, the mass is only remembered, and the
    // force at the end has no body to act on.
    engine.DestroyPhysicsWorld();
    EXPECT_FALSE(block.CreateGeom(GEOM_BOX, true));
    block.CreateBody();
    EXPECT_EQ(block.Body, nullptr);
    block.SetMass(3);
    EXPECT_FLOAT_EQ(block.Mass, 3) << "kept for a later body";
    block.AddForceAtPos(D3DXVECTOR3(1, 0, 0), D3DXVECTOR3(0, 0, 0));
}

TEST_F(PhysicsObjectTest, MassIsThatOfASolidBoxOfTheObjectsSize) {
    Block block;
    block.SetScale(D3DXVECTOR3(1, 2, 1));
    ASSERT_TRUE(block.CreateGeom(GEOM_BOX, true));
    block.SetMass(2);
    dMass mass;
    dBodyGetMass(block.Body, &mass);
    EXPECT_DOUBLE_EQ(mass.mass, 2);
    // A solid box has m / 12 * (b * b + c * c) about an axis, with b and c the sides across it.
    // For x that is 2 / 12 * (4 + 1). ODE stores the matrix in rows of four, which puts the
    // diagonal at 0, 5 and 10.
    EXPECT_NEAR(mass.I[0], 2.0 / 12 * (4 + 1), 1e-9);
    EXPECT_NEAR(mass.I[5], 2.0 / 12 * (1 + 1), 1e-9);
    EXPECT_NEAR(mass.I[10], 2.0 / 12 * (1 + 4), 1e-9);

    // Zero and negative masses leave the body's mass at 2.
    for (const float refused : {0.0f, -1.0f}) {
        block.SetMass(refused);
        dBodyGetMass(block.Body, &mass);
        EXPECT_DOUBLE_EQ(mass.mass, 2) << "mass " << refused;
    }
    // With a height of 0 the mass of 5 is refused as well, and the body keeps its 2.
    block.SetScale(D3DXVECTOR3(1, 0, 1));
    block.SetMass(5);
    dBodyGetMass(block.Body, &mass);
    EXPECT_DOUBLE_EQ(mass.mass, 2) << "a flat object has no inertia";
}

TEST_F(PhysicsObjectTest, JointsTieTheBodyToTheWorld) {
    Block block;
    const D3DXVECTOR3 anchor(0, 1, 0), up(0, 1, 0), side(1, 0, 0), zero(0, 0, 0);
    EXPECT_EQ(block.AddJoint(JOINT_BALL, anchor, up, side), -1) << "no body";
    ASSERT_TRUE(block.CreateGeom(GEOM_BOX, true));
    struct Case {
        uint8_t type;
        D3DXVECTOR3 axis1, axis2;
        int32_t index;
        int jointType;
    };
    // The expected index is the joint's place in Joints, so it grows by one with every success. A
    // hinge needs its first axis and a universal joint needs both; types 0 and 5 are unknown.
    // These fail with -1 and add nothing.
    const Case cases[] = {
        {JOINT_BALL, zero, zero, 0, dJointTypeBall},
        {JOINT_HINGE, up, zero, 1, dJointTypeHinge},
        {JOINT_SLIDER, side, zero, 2, dJointTypeSlider},
        {JOINT_UNIVERSAL, up, side, 3, dJointTypeUniversal},
        {5, up, side, -1, 0},
        {0, up, side, -1, 0},
        {JOINT_HINGE, zero, zero, -1, 0},
        {JOINT_UNIVERSAL, up, zero, -1, 0},
    };
    for (const Case& c : cases) {
        const size_t before = block.Joints.size();
        EXPECT_EQ(block.AddJoint(c.type, anchor, c.axis1, c.axis2), c.index) << int(c.type);
        if (c.index < 0) {
            EXPECT_EQ(block.Joints.size(), before) << int(c.type);
            continue;
        }
        const dJointID joint = block.Joints[size_t(c.index)].Joint;
        EXPECT_EQ(dJointGetType(joint), c.jointType);
        EXPECT_EQ(dJointGetBody(joint, 0), block.Body);
        // ODE reports a null second body for a joint to the static environment.
        EXPECT_EQ(dJointGetBody(joint, 1), nullptr) << "the static world";
    }
    dVector3 hingeAxis;
    dJointGetHingeAxis(block.Joints[1].Joint, hingeAxis);
    ExpectNear(Vector(hingeAxis), up, 1e-6f, "hinge axis");
    EXPECT_EQ(dBodyGetNumJoints(block.Body), 4);
    // Destroying the body takes its joints and its geometry with it, so no handle is left pointing
    // at a dead body.
    block.DestroyBody();
    EXPECT_TRUE(block.Joints.empty());
    EXPECT_EQ(block.Body, nullptr);
    EXPECT_EQ(block.Geom, nullptr);
}

TEST_F(PhysicsObjectTest, RotationsAreTransposedOnTheWayToOdeAndBack) {
    Block block;
    block.SetRotation(D3DXVECTOR3(0.3f, 0.5f, 0.7f));
    ASSERT_TRUE(block.CreateGeom(GEOM_BOX, true));
    // A row vector times the object's matrix is ODE's matrix times the column vector.
    const D3DXVECTOR3 p(1, 2, 3);
    D3DXVECTOR3 turned;
    // Direct3D multiplies a row vector from the left and ODE a column vector from the right.
    // Turning the same point both ways and comparing catches a missing transpose, which would turn
    // it in the opposite direction.
    d3d::D3DXVec3TransformNormal(&turned, &p, &block.RotationMatrix);
    dVector3 odeTurned;
    dBodyVectorToWorld(block.Body, p.x, p.y, p.z, odeTurned);
    ExpectNear(Vector(odeTurned), turned, 1e-5f, "turned point");

    D3DXMATRIX back;
    // A translation sits in the fourth row beforehand, which shows that FromOdeRotation replaces
    // the upper three rows and keeps the position.
    d3d::D3DXMatrixTranslation(&back, 4, 5, 6);
    FromOdeRotation(dBodyGetRotation(block.Body), back);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(back(row, column), block.RotationMatrix(row, column), 1e-6) << row << column;
    EXPECT_EQ(back._41, 4) << "the fourth row stays";
}

TEST_F(PhysicsObjectTest, ABoxFallsAndComesToRestOnThePlane) {
    Block floor, box;
    ASSERT_TRUE(floor.CreateGeom(GEOM_PLANE, false));
    box.SetPosition(D3DXVECTOR3(0, 3, 0));
    box.SetRotation(D3DXVECTOR3(0, 0.5f, 0)); // turned about the vertical: lands on its face
    ASSERT_TRUE(box.CreateGeom(GEOM_BOX, true));
    box.UsePhysics = true;
    // The frame lasts exactly one physics step, so the simulated time follows from the number of
    // frames.
    engine.FrameTime = PhysicsStepSeconds;
    // The world is stepped first and the object updated after it, since Update copies the pose
    // that the step has just produced.
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            engine.StepPhysics();
            box.Update();
        }
    };
    frames(20);
    EXPECT_LT(box.Position.y, 2.5f) << "falling";
    EXPECT_NEAR(box.WorldMatrix._42, box.Position.y, 1e-6) << "the matrices follow the body";
    frames(300);
    // A unit box lying flat has its centre 0.5 above the plane. The tolerance allows for the soft
    // contact, which lets it sink in slightly.
    EXPECT_NEAR(box.Position.y, 0.5f, 0.03f) << "resting on a face";
    EXPECT_NEAR(box.WorldMatrix._22, 1, 1e-3);
    // In Direct3D's rotation about y this element is -sin(angle), so the box has kept its turn of
    // 0.5 through the landing.
    EXPECT_NEAR(box.WorldMatrix._13, -std::sin(0.5f), 1e-3) << "still turned as it was";
    const int rebuilds = box.rebuilds;
    frames(30);
    EXPECT_EQ(box.rebuilds, rebuilds) << "a resting body leaves the matrices alone";
}

TEST_F(PhysicsObjectTest, ForcesDragAndRollingResistanceGoToTheBody) {
    Block ball;
    ASSERT_TRUE(ball.CreateGeom(GEOM_SPHERE, true));
    ball.UsePhysics = true;
    // The world is not stepped in this test. ODE clears the accumulated force and torque on a
    // step, and they have to stay readable.
    dBodySetAngularVel(ball.Body, 0, 0, 2);
    ball.Update();
    // Spin 2 times radius 0.5 times resistance 1 gives a torque of 1 against the rotation.
    ExpectNear(Vector(dBodyGetTorque(ball.Body)), {0, 0, -1}, 1e-6f, "radius 0.5, resistance 1");

    Block block;
    ASSERT_TRUE(block.CreateGeom(GEOM_BOX, true));
    block.UsePhysics = true;
    block.LinearDrag = 3;
    block.AngularDrag = 0.5f;
    block.Force = D3DXVECTOR3(1, 0, 0);
    block.Torque = D3DXVECTOR3(0, 2, 0);
    dBodySetLinearVel(block.Body, 0, -5, 0);
    dBodySetAngularVel(block.Body, 4, 0, 0);
    block.Update();
    // Linear drag has a fixed strength and points against the motion: falling at 5 with a drag of
    // 3 gives +3 on y, not 15. Angular drag likewise gives -0.5 at a spin of 4.
    ExpectNear(Vector(dBodyGetForce(block.Body)), {1, 3, 0}, 1e-6f, "force and linear drag");
    ExpectNear(Vector(dBodyGetTorque(block.Body)), {-0.5f, 2, 0}, 1e-6f, "torque and angular drag");
    // The object's own force and torque last for one update and are cleared once handed over.
    EXPECT_EQ(block.Force, D3DXVECTOR3(0, 0, 0));
    EXPECT_EQ(block.Torque, D3DXVECTOR3(0, 0, 0));
}

TEST_F(PhysicsObjectTest, TheDebugBoxFollowsTheGeometryAndSurvivesItsRecreation) {
    Block block;
    block.ShowGeom(true);
    EXPECT_EQ(block.GeomDebugIndex, -1) << "nothing to show without a geometry";
    block.SetPosition(D3DXVECTOR3(0, 1, 0));
    ASSERT_TRUE(block.CreateGeom(GEOM_BOX, false));
    block.ShowGeom(true);
    ASSERT_GE(block.GeomDebugIndex, 0);
    EXPECT_TRUE(block.GeomBoxShown);
    const Cube* cube = DebugCube(block);
    EXPECT_TRUE(cube->Wireframe);
    EXPECT_FALSE(cube->Pickable || cube->Lighting || cube->CastShadow);
    // The geometry is at y = 1 with a half size of 0.5, so its lower side is at 0.5. After the
    // move to y = 2 the upper side is at 2.5.
    ExpectNear(cube->min, {-0.5f, 0.5f, -0.5f}, 1e-6f, "fitted min");
    block.SetPosition(D3DXVECTOR3(0, 2, 0));
    ExpectNear(DebugCube(block)->max, {0.5f, 2.5f, 0.5f}, 1e-6f, "moved with the object");

    ASSERT_TRUE(block.CreateGeom(GEOM_SPHERE, false));
    ASSERT_GE(block.GeomDebugIndex, 0) << "shown again for the new geometry";
    // The old cube goes before the new one is made; otherwise each new geometry would leave a box
    // behind.
    EXPECT_EQ(CubeCount(), 1);
    ExpectNear(DebugCube(block)->max, {0.5f, 2.5f, 0.5f}, 1e-6f, "fitted to the sphere");

    block.ShowGeom(false);
    EXPECT_EQ(CubeCount(), 0);
    EXPECT_FALSE(block.GeomBoxShown);
    block.ShowGeom(true);
    block.DestroyGeom();
    EXPECT_EQ(CubeCount(), 0) << "the box goes with the geometry";
}

TEST_F(PhysicsObjectTest, DestroyingAnObjectTakesItsPhysicsAlong) {
    auto block = std::make_unique<Block>();
    ASSERT_TRUE(block->CreateGeom(GEOM_BOX, true));
    // A ball joint has no axes, so empty vectors are accepted.
    block->AddJoint(JOINT_BALL, D3DXVECTOR3(0, 0, 0), {}, {});
    block->ShowGeom(true);
    // The world is still standing here, which lets the object return its geometry and debug cube
    // itself.
    block.reset();
    EXPECT_EQ(dSpaceGetNumGeoms(engine.PhysicsSpace), 0);
    EXPECT_EQ(CubeCount(), 0);
}

// ---- triangle meshes (their meshes need a device)

// Builds its triangle mesh from a box mesh of the device.
struct MeshBlock : Block {
    // CreateGeom calls this for the triangle mesh shape. The D3DX mesh can be released right after
    // the build because the block holds its own copy of the vertices and indices. If the box
    // cannot be made, no geometry results.
    void CreateTriMeshGeom() override {
        ++builds;
        d3d::ID3DXMesh* mesh = nullptr;
        if (d3d::FAILED(d3d::D3DXCreateBox(Engine->Device, 1, 1, 1, &mesh, nullptr)))
            return;
        BuildTriMeshFromMesh(mesh);
        mesh->Release();
    }
    int builds = 0;
};

class TriMeshTest : public ::testing::Test {
protected:
    TriMeshTest() {
        // The backend must be in place before InitDevice asks for a device.
        d3d::InstallNullBackend();
        device = std::make_unique<TEngine>();
        Engine = device.get();
        device->InitDevice(nullptr);
        device->CreatePhysicsWorld();
    }
    ~TriMeshTest() override {
        // The engine goes first, as it still holds a device of the null backend that is removed on
        // the next line.
        device.reset();
        d3d::InstallDirect3DBackend({});
    }
    std::unique_ptr<TEngine> device;
};

TEST_F(TriMeshTest, ATriangleMeshIsBuiltFromTheMeshPositions) {
    ASSERT_TRUE(device->DeviceReady);
    MeshBlock block;
    block.SetPosition(D3DXVECTOR3(0, 2, 0));
    ASSERT_TRUE(block.CreateGeom(GEOM_TRIMESH, true));
    EXPECT_EQ(dGeomGetClass(block.Geom), dTriMeshClass);
    // The box has four vertices on each of 6 faces, and 12 triangles of three indices.
    EXPECT_EQ(block.TriVertexCount, 24);
    EXPECT_EQ(block.TriIndexCount, 36);
    EXPECT_NE(block.Body, nullptr);
    EXPECT_EQ(dGeomGetData(block.Geom), &block.Info);
    dReal aabb[6];
    dGeomGetAABB(block.Geom, aabb);
    // ODE orders the bounds as min and max per axis, so 2 and 3 are the y range: 2 - 0.5 and 2 +
    // 0.5.
    EXPECT_NEAR(aabb[2], 1.5, 1e-6);
    EXPECT_NEAR(aabb[3], 2.5, 1e-6);

    block.SetScale(D3DXVECTOR3(2, 2, 2));
    EXPECT_EQ(block.builds, 2) << "a new size builds the mesh again";
    EXPECT_NE(block.Body, nullptr);
    // The rebuilt geometry is a new handle, so it has to be attached to the body again.
    EXPECT_EQ(dGeomGetBody(block.Geom), block.Body);
    EXPECT_EQ(dSpaceGetNumGeoms(device->PhysicsSpace), 1);
    EXPECT_FALSE(block.BuildTriMeshFromMesh(nullptr));
}

TEST_F(TriMeshTest, ThirtyTwoBitIndicesAreKept) {
    d3d::ID3DXMesh* mesh = nullptr;
    // With 70000 vertices the indices go beyond 65535. Cut to 16 bits, 69998 would turn into 4462
    // and name the wrong vertex.
    ASSERT_EQ(d3d::D3DXCreateMeshFVF(1, 70000, d3d::D3DXMESH_32BIT | d3d::D3DXMESH_SYSTEMMEM, d3d::D3DFVF_XYZ,
                                     device->Device, &mesh),
              0);
    void* data = nullptr;
    mesh->LockVertexBuffer(0, &data);
    // The format is position only, so the vertex buffer can be treated as an array of vectors.
    auto* positions = static_cast<D3DXVECTOR3*>(data);
    positions[69999] = {1, 0, 0};
    positions[69998] = {0, 0, 1};
    mesh->UnlockVertexBuffer();
    mesh->LockIndexBuffer(0, &data);
    const uint32_t face[3] = {0, 69998, 69999};
    std::memcpy(data, face, sizeof(face));
    mesh->UnlockIndexBuffer();
    Block block;
    ASSERT_TRUE(block.BuildTriMeshFromMesh(mesh));
    EXPECT_EQ(block.TriIndices, (std::vector<uint32_t>{0, 69998, 69999}));
    // TriVertices holds four reals per vertex, so this is the x of vertex 69999.
    EXPECT_EQ(block.TriVertices[69999 * 4], 1);

    mesh->LockIndexBuffer(0, &data);
    // The last valid index is 69999, so this one is too large by one. The build must refuse it, as
    // ODE would read past the vertices.
    static_cast<uint32_t*>(data)[1] = 70000;
    mesh->UnlockIndexBuffer();
    EXPECT_FALSE(block.BuildTriMeshFromMesh(mesh)) << "an index past the vertices";
    EXPECT_EQ(block.Geom, nullptr);
    mesh->Release();
}

// ---- the world and its contacts

TEST_F(PhysicsObjectTest, TheWorldIsMadeAfreshAndDestroyedOnce) {
    EXPECT_NE(engine.PhysicsWorld, nullptr);
    EXPECT_NE(engine.PhysicsSpace, nullptr);
    // The contact group is a global that is created and destroyed together with the world.
    EXPECT_NE(ContactGroup, nullptr);
    dVector3 gravity;
    dWorldGetGravity(engine.PhysicsWorld, gravity);
    EXPECT_DOUBLE_EQ(gravity[1], -10);
    // A body that stays idle for 5 steps is put to sleep, which lets a resting object skip its
    // matrix updates.
    EXPECT_EQ(dWorldGetAutoDisableSteps(engine.PhysicsWorld), 5);

    // A listed object with a body and a joint: the world's destruction must not leave it
    // holding freed handles (its own destruction would free them again).
    engine.SimpleObjects.Put(engine.SimpleObjects.TakeSlot(), std::make_unique<Cube>(0, KIND_SIMPLEOBJECT));
    TSimpleObj& listed = *engine.SimpleObjects[0];
    listed.LocalBox = {{-1, -1, -1}, {1, 1, 1}};
    ASSERT_TRUE(listed.CreateGeom(GEOM_BOX, true));
    ASSERT_EQ(listed.AddJoint(JOINT_BALL, D3DXVECTOR3(0, 0, 0), {}, {}), 0);
    ASSERT_TRUE(engine.CreatePhysicsWorld()) << "a new world replaces the old";
    EXPECT_EQ(listed.Body, nullptr);
    EXPECT_EQ(listed.Geom, nullptr);
    EXPECT_TRUE(listed.Joints.empty());
    // The cleared object is not spoiled: it can take part in the new world at once.
    ASSERT_TRUE(listed.CreateGeom(GEOM_BOX, true));

    EXPECT_TRUE(engine.DestroyPhysicsWorld());
    // The second call finds no world and reports false instead of freeing it again.
    EXPECT_FALSE(engine.DestroyPhysicsWorld());
    EXPECT_EQ(engine.PhysicsWorld, nullptr);
    EXPECT_EQ(ContactGroup, nullptr);
    EXPECT_TRUE(engine.CreatePhysicsWorld()) << "after a destruction";
    EXPECT_EQ(engine.OnNearCallback, &DefaultNearCallback);
}

// Shut-down frees the objects while the world still stands, then the world; an engine
// destroyed without shut-down takes the world down before its lists go.
TEST(PhysicsWorldTest, ShutdownAndDestructionTakeTheWorldAlong) {
    // The object keeps a geometry, a body and a joint in both runs, so a wrong order of
    // destruction would free a handle twice or use one after the world is gone.
    for (const bool shutDown : {true, false}) {
        auto engine = std::make_unique<TEngine>();
        Engine = engine.get();
        engine->CreatePhysicsWorld();
        const int32_t slot = engine->SimpleObjects.TakeSlot();
        engine->SimpleObjects.Put(slot, std::make_unique<Cube>(slot, KIND_SIMPLEOBJECT));
        TSimpleObj& listed = *engine->SimpleObjects[slot];
        listed.LocalBox = {{-1, -1, -1}, {1, 1, 1}};
        ASSERT_TRUE(listed.CreateGeom(GEOM_BOX, true));
        listed.AddJoint(JOINT_HINGE, D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(0, 1, 0), {});
        if (shutDown) {
            engine->Shutdown();
            EXPECT_EQ(engine->PhysicsWorld, nullptr);
            EXPECT_EQ(ContactGroup, nullptr);
        }
        engine.reset();
        // The engine's destructor clears the global pointer, so it does not dangle.
        EXPECT_EQ(Engine, nullptr);
    }
}

// The whole frame on the null device: the world steps with the default near callback and
// the listed objects follow their bodies or their moves.
TEST(PhysicsFrameTest, ListedObjectsFollowTheirBodiesAndMovesFrameByFrame) {
    d3d::InstallNullBackend();
    // Declared before the engine because the clock function refers to it for as long as the engine
    // lives.
    int64_t now = 0;
    auto engine = std::make_unique<TEngine>(TTickSource{[&now] { return now; }, 1000});
    Engine = engine.get();
    engine->InitDevice(nullptr);
    ASSERT_TRUE(engine->DeviceReady);
    engine->CreatePhysicsWorld();
    GameSurface = {{10000, 0, 0, 0.6f, 0.0005f, 0}, {10000, 0, 0, 0.2f, 5e-7f, 0}};
    // The list owns the object through a unique_ptr, so the returned reference stays good while
    // others are added.
    auto add = [&](const D3DXVECTOR3& at) -> TSimpleObj& {
        const int32_t slot = engine->SimpleObjects.TakeSlot();
        engine->SimpleObjects.Put(slot, std::make_unique<Cube>(slot, KIND_SIMPLEOBJECT));
        TSimpleObj& object = *engine->SimpleObjects[slot];
        object.LocalBox = {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}};
        object.SetPosition(at);
        return object;
    };
    TSimpleObj& floor = add({0, 0, 0});
    TSimpleObj& box = add({0, 2, 0});
    TSimpleObj& mover = add({5, 0, 0});
    ASSERT_TRUE(floor.CreateGeom(GEOM_PLANE, false));
    ASSERT_TRUE(box.CreateGeom(GEOM_BOX, true));
    box.UsePhysics = true;
    int arrivals = 0;
    // Adds 1 for an arrival and 0 for other codes, then returns true through the comma operator.
    mover.OnMove = [&](uint8_t code, int32_t, void*) { return arrivals += code == MOVE_ARRIVED, true; };
    mover.SetMoveNotify(NOTIFY_ARRIVED);
    mover.StartMoveTo(D3DXVECTOR3(5, 0, 3), false, 2, 0);
    // Two hundred frames of 30 ticks, at 1000 ticks a second, cover 6 seconds: enough for the box
    // to land and the mover to arrive. Arriving once means that later frames do not report it
    // again.
    for (int frame = 0; frame < 200; ++frame) {
        now += 30;
        engine->Render();
    }
    EXPECT_NEAR(box.Position.y, 0.5f, 0.03f) << "landed on the floor";
    EXPECT_NEAR(mover.Position.z, 3, 0.051f);
    EXPECT_EQ(arrivals, 1);
    // The engine has to release its device before the backend is taken away.
    engine.reset();
    d3d::InstallDirect3DBackend({});
}

TEST_F(PhysicsObjectTest, ContactSurfacesComeFromTheGameSurface) {
    // False asks for the surface with one body involved, true for the one between two bodies.
    // Their modes differ: the first uses the friction approximation, the second allows slip in
    // both directions.
    const dSurfaceParameters one = ContactSurface(false);
    EXPECT_EQ(one.mode, dContactSoftERP | dContactSoftCFM | dContactApprox1);
    EXPECT_DOUBLE_EQ(one.mu, 10000);
    EXPECT_NEAR(one.soft_erp, 0.6, 1e-6);
    EXPECT_NEAR(one.soft_cfm, 0.0005, 1e-9);

    const dSurfaceParameters two = ContactSurface(true);
    EXPECT_EQ(two.mode, dContactSlip1 | dContactSlip2 | dContactSoftERP | dContactSoftCFM);
    EXPECT_NEAR(two.soft_erp, 0.2, 1e-6);
    EXPECT_NEAR(two.soft_cfm, 5e-7, 1e-12);

    // The values are friction 5, slip 0.1, ERP 0.5, CFM 0 and bounce 0.3, with the third left at
    // 0.
    GameSurface.OneBody = {5, 0.1f, 0, 0.5f, 0, 0.3f};
    const dSurfaceParameters zeroCfm = ContactSurface(false);
    EXPECT_DOUBLE_EQ(zeroCfm.soft_erp, 0.5) << "a CFM of 0 gives no infinities";
    EXPECT_DOUBLE_EQ(zeroCfm.soft_cfm, 0);
    EXPECT_NEAR(zeroCfm.slip1, 0.1, 1e-7);
    EXPECT_NEAR(zeroCfm.bounce, 0.3, 1e-7);
}

TEST_F(PhysicsObjectTest, ContactsJoinOnlyTouchingBodies) {
    Block floor, wall, box, other;
    ASSERT_TRUE(floor.CreateGeom(GEOM_PLANE, false));
    wall.SetPosition(D3DXVECTOR3(0, 0.2f, 0));
    ASSERT_TRUE(wall.CreateGeom(GEOM_BOX, false));
    // The box reaches down to -0.1, through the floor, and up to 0.9. The other box starts at 0.7,
    // so both pairs really overlap.
    box.SetPosition(D3DXVECTOR3(3, 0.4f, 0));
    ASSERT_TRUE(box.CreateGeom(GEOM_BOX, true));
    other.SetPosition(D3DXVECTOR3(3, 1.2f, 0));
    ASSERT_TRUE(other.CreateGeom(GEOM_BOX, true));

    // The two overlap, but neither has a body that a joint could move.
    EXPECT_EQ(AddContactJoints(floor.Geom, wall.Geom), 0) << "two static geometries";
    const int32_t onFloor = AddContactJoints(box.Geom, floor.Geom);
    EXPECT_GT(onFloor, 0);
    EXPECT_EQ(dBodyGetNumJoints(box.Body), onFloor);
    const int32_t stacked = AddContactJoints(box.Geom, other.Geom);
    EXPECT_GT(stacked, 0);
    EXPECT_EQ(dBodyGetNumJoints(other.Body), stacked);
    dJointID joint = dBodyGetJoint(other.Body, 0);
    EXPECT_EQ(dJointGetType(joint), dJointTypeContact);
    // The joint's bodies follow the order of the arguments.
    EXPECT_EQ(dJointGetBody(joint, 0), box.Body);

    // Without user data the geometry cannot be traced to an object, so the pair is skipped
    // although it still overlaps.
    dGeomSetData(other.Geom, nullptr);
    EXPECT_EQ(AddContactJoints(box.Geom, other.Geom), 0) << "a geometry without its object";
    // Contact joints live in the group, and emptying it destroys them and detaches them from the
    // bodies.
    dJointGroupEmpty(ContactGroup);
    EXPECT_EQ(dBodyGetNumJoints(box.Body), 0);
}

} // namespace
} // namespace engine
