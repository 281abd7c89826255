// TFigur: the piece's ODE body and its one box geom, and the pose read back from them.
#include "figur.h"

#include "game/game_state.h"

#include "d3d/d3dx_math.h"
#include "engine/engine.h"
#include "engine/physics_rotation.h"

#include <ode/ode.h>

#include <algorithm>

namespace game {

namespace {

constexpr dReal BodyMass = 0.1;
constexpr float GeomSizeCap = 100.0f;
// Differences up to this size between body and piece are ignored when the pose is read back.
constexpr float PoseThreshold = 0.01f;
// Box masses and geoms need extents above 0; a piece without a model gets this small box.
constexpr float MinBodyExtent = 0.01f;

dxWorld* World() {
    return engine::Engine ? engine::Engine->PhysicsWorld : nullptr;
}

// Transforming as a normal leaves out any translation, so the result is a pure offset along the
// piece's own up axis.
D3DXVECTOR3 Up(float Height, const D3DXMATRIX& M) {
    const D3DXVECTOR3 v(0, Height, 0);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &v, &M);
    return out;
}

void StopBody(dBodyID Body) {
    dBodySetLinearVel(Body, 0, 0, 0);
    dBodySetAngularVel(Body, 0, 0, 0);
    dBodySetForce(Body, 0, 0, 0);
    dBodySetTorque(Body, 0, 0, 0);
}

float Length(const D3DXVECTOR3& V) {
    return D3DXVec3Length(&V);
}

} // namespace

void TFigur::CreatePhysics() {
    if (!World() || !engine::Engine->PhysicsSpace)
        return;
    if (!BoxGeom) {
        BoxGeom = dCreateBox(engine::Engine->PhysicsSpace, 1, 1, 1);
        // ODE keeps only the address, so the piece must not move in memory while the geom lives.
        // FigurList holds its pieces by pointer, so growing the list does not move them.
        dGeomSetData(BoxGeom, &PhysicsTag);
    }
    if (Body)
        StopBody(Body);
    // Returns early when a body already exists, which is why the attaching, sizing and placing are
    // repeated below.
    SetPhysicsBody(true);
    // A body made before the geom takes the new geom along too.
    if (dGeomGetBody(BoxGeom) != Body)
        dGeomSetBody(BoxGeom, Body);
    ResizeGeoms();
    SyncGeomRotation();
    SyncGeomPositions();
}

void TFigur::DestroyPhysics() {
    if (BoxGeom)
        dGeomDestroy(BoxGeom);
    if (Body)
        dBodyDestroy(Body);
    // Clearing both pointers makes a second call harmless and lets CreatePhysics start afresh.
    BoxGeom = nullptr;
    Body = nullptr;
}

void TFigur::SetPhysicsBody(bool Enable) {
    if (!World())
        return;
    if (Enable && !Body) {
        Body = dBodyCreate(World());
        D3DXVECTOR3 size;
        GetSize(size);
        dMass mass;
        dMassSetBox(&mass, BodyMass, std::max(size.x, MinBodyExtent), std::max(size.y, MinBodyExtent),
                    std::max(size.z, MinBodyExtent));
        // dMassSetBox takes its number as a density, so a 1 x 2 x 1 box would weigh 0.2. The
        // adjustment brings the total to 0.1 for every size and keeps the distribution of the box.
        dMassAdjust(&mass, BodyMass);
        dBodySetMass(Body, &mass);
        dBodySetData(Body, &PhysicsTag);
        // ODE puts the body to sleep after 50 steps in a row below both speed thresholds.
        dBodySetAutoDisableFlag(Body, 1);
        dBodySetAutoDisableLinearThreshold(Body, 0.5);
        dBodySetAutoDisableAngularThreshold(Body, 1.0);
        dBodySetAutoDisableSteps(Body, 50);
    } else if (!Enable && Body) {
        dBodyDestroy(Body);
        Body = nullptr;
    } else {
        return;
    }
    if (BoxGeom)
        dGeomSetBody(BoxGeom, Body);
    // The order matters: the position is worked out from the geom's height and from the matrix
    // that SyncGeomRotation renews.
    ResizeGeoms();
    SyncGeomRotation();
    SyncGeomPositions();
}

void TFigur::ResizeGeoms() {
    if (!BoxGeom)
        return;
    D3DXVECTOR3 s;
    GetSize(s);
    // A flat or missing model would give a box without extent, which the space never collides.
    auto length = [](float L) { return std::max(L, MinBodyExtent); };
    // The footprint is 80 % of the model, with the model's extent capped at 100 first, while the
    // height is kept whole. A width of 2 gives 1.6, 200 gives 80, and 0 gives 0.01.
    dGeomBoxSetLengths(BoxGeom, length(0.8f * std::min(s.x, GeomSizeCap)), length(s.y),
                       length(0.8f * std::min(s.z, GeomSizeCap)));
}

void TFigur::SyncGeomRotation() {
    // The angles are the source here: the matrix is rebuilt from them, and a pose that
    // ReadPhysicsPose stored in it is lost.
    D3DXMatrixRotationYawPitchRoll(&RotationMatrix, Rotation.y, Rotation.x, Rotation.z);
    dMatrix3 r;
    engine::ToOdeRotation(RotationMatrix, r);
    if (Body)
        dBodySetRotation(Body, r);
    if (BoxGeom)
        dGeomSetRotation(BoxGeom, r);
}

void TFigur::SyncGeomPositions() {
    float height = 0;
    if (BoxGeom) {
        dVector3 lengths;
        dGeomBoxGetLengths(BoxGeom, lengths);
        height = float(lengths[1]);
    } else {
        D3DXVECTOR3 size;
        GetSize(size);
        height = size.y;
    }
    // Position is the foot of the piece, while ODE places boxes by their centre. An upright piece
    // of height 2 has its centre 1 above Position.
    const D3DXVECTOR3 centre = Position + Up(height / 2, RotationMatrix);
    // Moving an attached geom moves its body as well, so the body is set directly only when there
    // is no geom.
    if (BoxGeom)
        dGeomSetPosition(BoxGeom, centre.x, centre.y, centre.z);
    else if (Body)
        dBodySetPosition(Body, centre.x, centre.y, centre.z);
    if (Body)
        StopBody(Body);
}

// Reverses SyncGeomPositions, going half the height down from the centre to the foot. Only
// Position and RotationMatrix follow the body; the Rotation angles keep their old values. Without
// both geom and body the present pose is simply applied.
void TFigur::ReadPhysicsPose() {
    if (BoxGeom && Body) {
        const dReal* p = dGeomGetPosition(BoxGeom);
        D3DXMATRIX m = RotationMatrix;
        engine::FromOdeRotation(dGeomGetRotation(BoxGeom), m);
        D3DXVECTOR3 size;
        GetSize(size);
        const D3DXVECTOR3 foot = D3DXVECTOR3(float(p[0]), float(p[1]), float(p[2])) - Up(size.y / 2, m);
        if (Length(Position - foot) > PoseThreshold)
            Position = foot;
        // The two rotations are compared by what they do to one test vector, and the new matrix is
        // taken only when the results lie more than 0.01 apart.
        const D3DXVECTOR3 ones(1, 1, 1);
        D3DXVECTOR3 turned, current;
        D3DXVec3TransformNormal(&turned, &ones, &m);
        D3DXVec3TransformNormal(&current, &ones, &RotationMatrix);
        if (Length(turned - current) > PoseThreshold)
            RotationMatrix = m;
    }
    ApplyTransform();
}

void TFigur::GetCollisionBox(TBoundBox& Box) const {
    if (!BoxGeom) {
        GetWorldBox(Box);
        return;
    }
    dReal aabb[6];
    dGeomGetAABB(BoxGeom, aabb);
    // ODE orders the six values as minimum and maximum of x, then y, then z, so the minima are at
    // the even indexes.
    Box.Min = D3DXVECTOR3(float(aabb[0]), float(aabb[2]), float(aabb[4]));
    Box.Max = D3DXVECTOR3(float(aabb[1]), float(aabb[3]), float(aabb[5]));
}

} // namespace game
