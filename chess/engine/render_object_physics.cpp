// The render object in the engine's physics world: its ODE geometry, body and joints, the
// pose copied back from the body every frame, and the geometry's debug box.
#include "render_object.h"

#include "d3d/d3dx_mesh.h"
#include "debug_shapes.h"
#include "engine.h"
#include "physics_rotation.h"

#include "os/log.h"

#include <ode/ode.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {
// One limit for two measures: world units for the position, and the distance between two turned
// (1, 1, 1) vectors for the rotation.
constexpr float kPoseTolerance = 0.01f;
constexpr D3DCOLOR kGeomBoxColour = 0xFF00FFFF;

// TriIndices is handed to ODE in place as uint32_t values, so an ODE built with 16-bit indices
// must fail here and not misread the triangles.
static_assert(sizeof(dTriIndex) == sizeof(uint32_t), "ODE reads the indices as 32-bit values");

// Null without an engine as well as without a world, so callers need only one test.
dWorldID World() {
    return Engine ? Engine->PhysicsWorld : nullptr;
}
dSpaceID Space() {
    return Engine ? Engine->PhysicsSpace : nullptr;
}

// dReal is float or double depending on how ODE was built; the casts serve both.
D3DXVECTOR3 ToVector(const dReal* V) {
    return {float(V[0]), float(V[1]), float(V[2])};
}

float Length(const D3DXVECTOR3& V) {
    return d3d::D3DXVec3Length(&V);
}

bool IsZero(const D3DXVECTOR3& V) {
    return V.x == 0 && V.y == 0 && V.z == 0;
}

// The (1, 1, 1) vector turned by the 3 x 3 part of M.
D3DXVECTOR3 TurnedDiagonal(const D3DXMATRIX& M) {
    const D3DXVECTOR3 one(1, 1, 1);
    D3DXVECTOR3 out;
    d3d::D3DXVec3TransformNormal(&out, &one, &M);
    return out;
}

// A vector against the direction of V with length Amount; zero for a zero V.
D3DXVECTOR3 Against(const D3DXVECTOR3& V, float Amount) {
    // The zero test avoids a division by zero for a body at rest. Example: V (3, 0, 4) with Amount
    // 10 has length 5, so the factor is -2 and the result (-6, 0, -8), of length 10.
    const float length = Length(V);
    return length > 0 ? V * (-Amount / length) : D3DXVECTOR3(0, 0, 0);
}

void AddTorque(dBodyID Body, const D3DXVECTOR3& T) {
    dBodyAddTorque(Body, T.x, T.y, T.z);
}
void AddForce(dBodyID Body, const D3DXVECTOR3& F) {
    dBodyAddForce(Body, F.x, F.y, F.z);
}

// The null group means that each joint is freed singly, which DestroyBody does. An unknown type
// gives null, which AddJoint turns into -1.
dJointID CreateJoint(dWorldID World, uint8_t JointType) {
    switch (JointType) {
    case JOINT_BALL:
        return dJointCreateBall(World, nullptr);
    case JOINT_HINGE:
        return dJointCreateHinge(World, nullptr);
    case JOINT_SLIDER:
        return dJointCreateSlider(World, nullptr);
    case JOINT_UNIVERSAL:
        return dJointCreateUniversal(World, nullptr);
    default:
        return nullptr;
    }
}

// Anchor and axes as the joint type takes them; ODE reads them against the attached body.
void PlaceJoint(dJointID Joint, uint8_t JointType, const D3DXVECTOR3& Anchor, const D3DXVECTOR3& Axis1,
                const D3DXVECTOR3& Axis2) {
    // A slider has no anchor, only a direction, so Anchor is ignored for it.
    switch (JointType) {
    case JOINT_BALL:
        dJointSetBallAnchor(Joint, Anchor.x, Anchor.y, Anchor.z);
        break;
    case JOINT_HINGE:
        dJointSetHingeAnchor(Joint, Anchor.x, Anchor.y, Anchor.z);
        dJointSetHingeAxis(Joint, Axis1.x, Axis1.y, Axis1.z);
        break;
    case JOINT_SLIDER:
        dJointSetSliderAxis(Joint, Axis1.x, Axis1.y, Axis1.z);
        break;
    case JOINT_UNIVERSAL:
        dJointSetUniversalAnchor(Joint, Anchor.x, Anchor.y, Anchor.z);
        dJointSetUniversalAxis1(Joint, Axis1.x, Axis1.y, Axis1.z);
        dJointSetUniversalAxis2(Joint, Axis2.x, Axis2.y, Axis2.z);
        break;
    default:
        break;
    }
}
} // namespace

// ---- geometry

bool TRenderobject::CreateGeom(uint8_t Shape, bool WithBody) {
    dSpaceID space = Space();
    if (!space)
        return false;
    // Read before DestroyGeom, which resets GeomDebugIndex and would make the answer false.
    const bool boxShown = GeomBoxVisible();
    DestroyGeom();
    dGeomID geom = nullptr;
    switch (Shape) {
    case GEOM_PLANE:
        // The plane y = Position.y with its normal pointing up.
        geom = dCreatePlane(space, 0, 1, 0, Position.y);
        break;
    case GEOM_BOX:
        // The unit sizes here and below are provisional; SyncGeom sets the real ones from GetSize.
        geom = dCreateBox(space, 1, 1, 1);
        break;
    case GEOM_SPHERE:
        geom = dCreateSphere(space, 1);
        break;
    case GEOM_CYLINDER:
        geom = dCreateCylinder(space, 1, 1);
        break;
    case GEOM_TRIMESH:
        return CreateTriMeshBody(WithBody);
    default:
        return false;
    }
    if (!geom)
        return false;
    Geom = geom;
    // An ODE plane is not placeable and cannot be bound to a body.
    if (WithBody && Shape != GEOM_PLANE)
        CreateBody();
    // ODE keeps the address of Info, not a copy. It stays valid because the object can be neither
    // copied nor moved, but the geometry must be destroyed before the object is.
    dGeomSetData(Geom, &Info);
    GeomDebugIndex = -1;
    // This comes after CreateBody on purpose: a bound geometry shares its pose with the body, so
    // placing the geometry puts a new body, which starts at the origin, where the object is.
    SyncGeom(true, true, true);
    if (boxShown)
        ShowGeom(true);
    UpdateGeomDebugBox();
    return true;
}

bool TRenderobject::CreateTriMeshBody(bool WithBody) {
    // The world is required even when no body is asked for.
    if (!World() || !Space())
        return false;
    const bool boxShown = GeomBoxVisible();
    DestroyGeom();
    CreateTriMeshGeom();
    // By now the former geometry is gone, so a descendant that builds none leaves the object
    // without any.
    if (!Geom)
        return false;
    if (WithBody)
        CreateBody();
    if (boxShown)
        ShowGeom(true);
    // Resize must stay false: for a triangle mesh UpdateGeomSize calls this method again, and the
    // two would recurse without end.
    SyncGeom(true, true, false);
    UpdateGeomDebugBox();
    return true;
}

bool TRenderobject::BuildTriMeshFromMesh(d3d::ID3DXMesh* Mesh) {
    if (!Mesh || !Space())
        return false;
    // The old geometry goes before anything can fail, so a false answer from here on means that
    // the object has no geometry.
    DestroyGeom();
    // A mesh with 32-bit indices keeps them in its clone: 16 bits hold only 65,536 vertices.
    const d3d::DWORD wide = Mesh->GetOptions() & d3d::D3DXMESH_32BIT;
    // The clone has a known layout, the position first in each vertex, and lies in system memory
    // for reading on the CPU.
    d3d::ID3DXMesh* clone = nullptr;
    if (d3d::FAILED(Mesh->CloneMeshFVF(d3d::D3DXMESH_SYSTEMMEM | wide, d3d::D3DFVF_XYZ | d3d::D3DFVF_NORMAL,
                                       Engine->Device, &clone)) ||
        !clone)
        return false;
    const bool wideIndices = (clone->GetOptions() & d3d::D3DXMESH_32BIT) != 0;
    const int32_t vertexCount = int32_t(clone->GetNumVertices());
    const int32_t indexCount = int32_t(clone->GetNumFaces()) * 3;
    const uint32_t stride = clone->GetNumBytesPerVertex();
    GeomDebugIndex = -1;
    // Filled locally and moved into the members only after all checks. Four floats per vertex:
    // vertex 2 starts at float 8, and the fourth value stays 0.
    std::vector<float> vertices(size_t(vertexCount) * 4, 0.0f);
    std::vector<uint32_t> indices(static_cast<size_t>(indexCount));
    bool copied = false;
    void* data = nullptr;
    if (d3d::SUCCEEDED(clone->LockVertexBuffer(0, &data))) {
        for (int32_t i = 0; i < vertexCount; ++i)
            std::memcpy(&vertices[size_t(i) * 4], static_cast<const uint8_t*>(data) + size_t(i) * stride,
                        3 * sizeof(float));
        clone->UnlockVertexBuffer();
        if (d3d::SUCCEEDED(clone->LockIndexBuffer(0, &data))) {
            // ODE reads 32-bit indices; 16-bit ones are widened.
            for (int32_t i = 0; i < indexCount; ++i)
                indices[size_t(i)] = wideIndices ? static_cast<const uint32_t*>(data)[i]
                                                 : static_cast<const uint16_t*>(data)[i];
            clone->UnlockIndexBuffer();
            copied = true;
        }
    }
    // Released before the checks below, so none of their early returns can leak it.
    clone->Release();
    if (!copied || vertexCount == 0 || indexCount == 0)
        return false;
    // ODE reads the vertices an index names without asking.
    if (std::any_of(indices.begin(), indices.end(), [&](uint32_t i) { return i >= uint32_t(vertexCount); })) {
        os::Log("3D engine: triangle mesh of object " + std::to_string(Info.Id) +
                " refused: an index lies outside its vertices");
        return false;
    }

    dTriMeshDataID meshData = dGeomTriMeshDataCreate();
    if (!meshData)
        return false;
    // Moved before the build call, because ODE keeps pointers into these two vectors; they must
    // not be resized or reassigned while TriMeshData exists.
    TriVertices = std::move(vertices);
    TriIndices = std::move(indices);
    TriVertexCount = vertexCount;
    TriIndexCount = indexCount;
    TriMeshData = meshData;
    // The strides are 16 bytes per vertex and 12 per triangle; the second count is of indices, not
    // triangles, so 12 triangles pass 36.
    dGeomTriMeshDataBuildSingle(TriMeshData, TriVertices.data(), 4 * sizeof(float), TriVertexCount,
                                TriIndices.data(), TriIndexCount, 3 * sizeof(uint32_t));
    Geom = dCreateTriMesh(Space(), TriMeshData, nullptr, nullptr, nullptr);
    if (!Geom) {
        // Also frees the mesh data and empties the arrays.
        DestroyGeom();
        return false;
    }
    dGeomSetData(Geom, &Info);
    return true;
}

void TRenderobject::DestroyGeom() {
    // Mesh data can be left without a geometry by a failed triangle-mesh build.
    if (Geom)
        dGeomDestroy(Geom);
    // The order follows who reads whom: the geometry uses the mesh data, and the mesh data points
    // into the arrays. Nulling the pointers makes a second call harmless. The body is left alone.
    Geom = nullptr;
    if (TriMeshData)
        dGeomTriMeshDataDestroy(TriMeshData);
    TriMeshData = nullptr;
    TriVertices.clear();
    TriIndices.clear();
    TriVertexCount = TriIndexCount = 0;
    if (GeomDebugIndex >= 0 && Engine)
        Engine->RemoveObject(KIND_SIMPLEOBJECT, GeomDebugIndex);
    GeomDebugIndex = -1;
    GeomBoxShown = false;
}

// ---- body and joints

void TRenderobject::CreateBody() {
    if (World() && !Body) {
        Body = dBodyCreate(World());
        // Uses the stored Mass, which may have been set before there was a body. If it is refused,
        // the body keeps the mass ODE gave it on creation.
        SetMass(Mass);
        dBodySetData(Body, &Info);
        // ODE could otherwise put a resting body to sleep, and the forces added by UpdatePhysics
        // would not wake it.
        dBodySetAutoDisableFlag(Body, 0);
    }
    // Runs for an existing body too, which is how a rebuilt geometry gets back to its body.
    if (Geom && Body)
        dGeomSetBody(Geom, Body);
}

void TRenderobject::SetMass(float M) {
    // Stored even when the body is missing or the value is refused below.
    Mass = M;
    if (!Body)
        return;
    const D3DXVECTOR3 size = GetSize();
    // ODE takes a body without mass or extent as a broken one and its simulation fails.
    if (!(M > 0) || !(size.x > 0) || !(size.y > 0) || !(size.z > 0)) {
        os::Log("3D engine: mass " + std::to_string(M) + " of object " + std::to_string(Info.Id) +
                " refused: the mass and the object's size must be above 0");
        return;
    }
    dMass mass;
    // dMassSetBox takes a density, so M is only provisional here and dMassAdjust scales mass and
    // inertia to the total. Example: M 5 and size 2 x 1 x 3 give 30 first, then everything is
    // scaled by 1/6 to reach 5.
    dMassSetBox(&mass, M, size.x, size.y, size.z);
    dMassAdjust(&mass, M);
    dBodySetMass(Body, &mass);
}

void TRenderobject::AddForceAtPos(const D3DXVECTOR3& F, const D3DXVECTOR3& Pos) {
    // Goes straight to the body at a point in world coordinates, without passing through Force.
    if (Body)
        dBodyAddForceAtPos(Body, F.x, F.y, F.z, Pos.x, Pos.y, Pos.z);
}

int32_t TRenderobject::AddJoint(uint8_t JointType, const D3DXVECTOR3& Anchor, const D3DXVECTOR3& Axis1,
                                const D3DXVECTOR3& Axis2) {
    if (!Body || !World())
        return -1;
    // Relies on the order of the JOINT_ values: hinge, slider and universal are consecutive, and
    // ball lies below them.
    const bool needsAxis1 = JointType >= JOINT_HINGE && JointType <= JOINT_UNIVERSAL;
    const bool needsAxis2 = JointType == JOINT_UNIVERSAL;
    // ODE cannot normalise a zero axis and stops the program.
    if ((needsAxis1 && IsZero(Axis1)) || (needsAxis2 && IsZero(Axis2))) {
        os::Log("3D engine: joint of object " + std::to_string(Info.Id) + " refused: an axis is zero");
        return -1;
    }
    dJointID joint = CreateJoint(World(), JointType);
    if (!joint)
        return -1;
    // The null second body stands for the static world. Attaching must come before PlaceJoint,
    // since ODE converts anchor and axes to the coordinates of the attached body.
    dJointAttach(joint, Body, nullptr);
    PlaceJoint(joint, JointType, Anchor, Axis1, Axis2);
    Joints.push_back({joint, JointType});
    return int32_t(Joints.size()) - 1;
}

void TRenderobject::DestroyBody() {
    for (const TJointEntry& entry : Joints)
        dJointDestroy(entry.Joint);
    // Indices handed out by AddJoint name nothing after this.
    Joints.clear();
    DestroyGeom();
    if (Body)
        dBodyDestroy(Body);
    Body = nullptr;
}

// ---- placement of the geometry

void TRenderobject::SyncGeom(bool MovePos, bool Turn, bool Resize) {
    if (!Geom)
        return;
    if (MovePos)
        UpdateGeomPosition();
    if (Turn)
        UpdateGeomRotation();
    if (Resize)
        UpdateGeomSize();
    // A resize can replace a triangle mesh or lose it altogether; the call checks Geom again.
    UpdateGeomDebugBox();
}

void TRenderobject::UpdateGeomPosition() {
    if (!Geom)
        return;
    // ODE does not allow a position on a plane, so its height goes into the plane equation.
    if (dGeomGetClass(Geom) == dPlaneClass)
        dGeomPlaneSetParams(Geom, 0, 1, 0, Position.y);
    else
        dGeomSetPosition(Geom, Position.x, Position.y, Position.z);
}

void TRenderobject::UpdateGeomRotation() {
    if (!Geom || dGeomGetClass(Geom) == dPlaneClass)
        return;
    dMatrix3 r;
    ToOdeRotation(RotationMatrix, r);
    dGeomSetRotation(Geom, r);
}

void TRenderobject::UpdateGeomSize() {
    if (!Geom)
        return;
    const D3DXVECTOR3 size = GetSize();
    switch (dGeomGetClass(Geom)) {
    case dBoxClass:
        dGeomBoxSetLengths(Geom, size.x, size.y, size.z);
        break;
    case dSphereClass:
        // The sphere encloses the longest axis: size (2, 4, 3) gives radius 2. The 0 keeps a
        // negative extent from ODE.
        dGeomSphereSetRadius(Geom, std::max({size.x / 2, size.y / 2, size.z / 2, 0.0f}));
        break;
    case dCylinderClass:
        // Radius, then length; the z extent is not used.
        dGeomCylinderSetParams(Geom, size.x / 2, size.y);
        break;
    case dTriMeshClass:
        // A mesh has no size to set, so it is rebuilt, and an existing body is bound to the new
        // geometry.
        CreateTriMeshBody(Body != nullptr);
        break;
    default:
        break;
    }
}

// ---- debug box

void TRenderobject::ShowGeom(bool Show) {
    // Also returns when the box is already in the wanted state, so repeated calls make no second
    // cube.
    if (!Geom || (GeomDebugIndex >= 0) == Show)
        return;
    if (GeomDebugIndex >= 0 && Engine)
        Engine->RemoveObject(KIND_SIMPLEOBJECT, GeomDebugIndex);
    GeomDebugIndex = -1;
    if (Show && Engine) {
        const D3DXVECTOR3 origin(0, 0, 0);
        GeomDebugIndex = MadeDebugShape(Engine->CreateCube(origin, origin, origin, kGeomBoxColour, false));
        UpdateGeomDebugBox();
    }
    // Records what was made, not what was asked for: it stays false when no cube came about.
    GeomBoxShown = GeomDebugIndex >= 0;
}

void TRenderobject::UpdateGeomDebugBox() {
    if (!Geom || GeomDebugIndex < 0)
        return;
    dReal aabb[6];
    dGeomGetAABB(Geom, aabb);
    // ODE orders the bounds as min x, max x, min y, max y, min z, max z; the even entries form the
    // low corner and the odd ones the high corner.
    FitDebugBox(GeomDebugIndex, {{float(aabb[0]), float(aabb[2]), float(aabb[4])},
                                 {float(aabb[1]), float(aabb[3]), float(aabb[5])}});
}

// ---- the frame's update

void TRenderobject::UpdatePhysics() {
    if (!Body || !Geom)
        return;
    AddForce(Body, Force);
    AddTorque(Body, Torque);
    // Cleared after the handover, or the same push would be added again every frame.
    Force = Torque = D3DXVECTOR3(0, 0, 0);

    const D3DXVECTOR3 bodyPosition = ToVector(dBodyGetPosition(Body));
    D3DXMATRIX turned = RotationMatrix;
    FromOdeRotation(dBodyGetRotation(Body), turned);
    // Compared with the stored position, not with the last frame's, so slow motion is not lost: a
    // body creeping 0.004 a frame is copied on the third, at 0.012.
    bool changed = Length(Position - bodyPosition) > kPoseTolerance;
    if (!changed)
        changed = Length(TurnedDiagonal(RotationMatrix) - TurnedDiagonal(turned)) > kPoseTolerance;
    if (changed) {
        Position = bodyPosition;
        RotationMatrix = turned;
        UpdateMatrix();
        UpdateGeomDebugBox();
    }

    // These act in the next world step.
    if (dGeomGetClass(Geom) == dSphereClass) {
        const D3DXVECTOR3 spin = ToVector(dBodyGetAngularVel(Body));
        // The braking torque grows with spin and radius: radius 0.5, RollingResistance 1 and a
        // spin of 4 radians per second give a torque of 2 against the spin.
        const float resistance = float(dGeomSphereGetRadius(Geom)) * RollingResistance;
        if (d3d::D3DXVec3LengthSq(&spin) > 0)
            AddTorque(Body, spin * -resistance);
    }
    // LinearDrag is the size of the force itself, whatever the speed; a body at rest gets none.
    if (LinearDrag > 0)
        AddForce(Body, Against(ToVector(dBodyGetLinearVel(Body)), LinearDrag));
    if (AngularDrag > 0)
        AddTorque(Body, Against(ToVector(dBodyGetAngularVel(Body)), AngularDrag));
}

} // namespace engine
