#include "game_physics.h"

#include "game/active_engine.h"
#include "game/game_state.h"
#include "game/main_view.h"
#include "game/pieces/figur.h"

#include "engine/engine.h"
#include "engine/frame_loop.h"
#include "engine/physics_contacts.h"

#include <array>

namespace game {

namespace {

// Its address marks the game's static geometries; the pieces' geometries carry none.
int32_t staticTag = 0;

dGeomID floorPlane = nullptr;
dGeomID boardBoxGeom = nullptr;

// The piece whose body carries the address of its PhysicsTag; nil for a body that is not a
// piece's. Other bodies carry their object's info, so the address is compared instead of
// reading a tag behind a pointer of another type (and the first piece, tag 0, counts too).
TFigur* FigurOfBody(dBodyID Body) {
    const void* data = Body ? dBodyGetData(Body) : nullptr;
    if (!data)
        return nullptr;
    for (const auto& figur : FigurList)
        if (figur && &figur->PhysicsTag == data)
            return figur.get();
    return nullptr;
}

// Outside the set-up: an awake piece that is not muted asks for its sound. A sleeping body
// touched by an awake one wakes; an awake body is left as it is, since waking resets its
// count of quiet steps and a piece resting on the board (always in contact) would never
// fall asleep.
void Touch(dBodyID Body, TFigur* Figur, dBodyID Other) {
    if (!Body)
        return;
    if (Figur && dBodyIsEnabled(Body) && !Figur->CollisionMuted)
        PlayCollisionSound(*Figur);
    if (!dBodyIsEnabled(Body) && Other && dBodyIsEnabled(Other))
        dBodyEnable(Body);
}

// A geometry whose user data is set and is not a piece's tag: the board, the floor and
// every other static or scene object. A piece's box may carry its tag.
bool IsGroundGeom(dGeomID Geom) {
    const void* data = dGeomGetData(Geom);
    if (!data)
        return false;
    for (const auto& figur : FigurList)
        if (figur && &figur->PhysicsTag == data)
            return false;
    return true;
}

dBodyID BodyOf(dGeomID Geom) {
    return dGeomGetClass(Geom) == dPlaneClass ? nullptr : dGeomGetBody(Geom);
}

// The triangle-mesh geometry of a render object, marked static; nothing for a free slot.
void AddStaticMesh(engine::TRenderobject* Object) {
    if (Object && Object->CreateTriMeshBody(false) && Object->Geom)
        dGeomSetData(Object->Geom, StaticGeomTag());
}

// The object the board stand's info names (an X object or a terrain); nil when it is gone.
engine::TRenderobject* BoardStandObject(engine::TEngine& E) {
    if (BoardObjectInfo.Id <= 0)
        return nullptr;
    if (BoardObjectInfo.Kind == engine::KIND_XOBJECT && E.XObjects.IsUsed(BoardObjectInfo.Index))
        return E.XObjects[BoardObjectInfo.Index];
    if (BoardObjectInfo.Kind == engine::KIND_TERRAIN && E.Terrains.IsUsed(BoardObjectInfo.Index))
        return E.Terrains[BoardObjectInfo.Index];
    return nullptr;
}

engine::TRenderobject* BoardTerrainObject(engine::TEngine& E) {
    return E.Terrains.IsUsed(BoardTerrainIndex) ? E.Terrains[BoardTerrainIndex] : nullptr;
}

engine::TRenderobject* BoardMesh(engine::TEngine& E) {
    return E.XObjects.IsUsed(BoardObjectIndex) ? E.XObjects[BoardObjectIndex] : nullptr;
}

void CreateBoardSlab(dSpaceID Space) {
    const D3DXVECTOR3 size = BoardSlab.Max - BoardSlab.Min;
    if (size.x <= 0 || size.y <= 0 || size.z <= 0)
        return;
    boardBoxGeom = dCreateBox(Space, size.x, size.y, size.z);
    const D3DXVECTOR3 centre = BoardSlab.Max - size * 0.5f;
    dGeomSetPosition(boardBoxGeom, centre.x, centre.y, centre.z);
    dGeomSetData(boardBoxGeom, StaticGeomTag());
}

void DestroyStaticMesh(engine::TRenderobject* Object) {
    if (Object && Object->Geom)
        Object->DestroyGeom();
}

} // namespace

engine::TBoundBox BoardSlab;

void PlayCollisionSound(TFigur&) {}

void* StaticGeomTag() {
    return &staticTag;
}

dSurfaceParameters GameContactSurface(bool Ground) {
    const engine::TSurfaceValues& v = Ground ? engine::GameSurface.OneBody : engine::GameSurface.TwoBody;
    dSurfaceParameters surface{};
    surface.mode = dContactSoftERP | dContactSoftCFM | dContactSlip1 | dContactSlip2;
    surface.mu = v.Mu;
    surface.slip1 = v.Slip;
    // The piece values keep a second slip in the third place; the ground has one slip.
    surface.slip2 = Ground ? v.Slip : v.Third;
    surface.soft_erp = v.Erp;
    surface.soft_cfm = v.Cfm;
    surface.bounce = v.Bounce;
    return surface;
}

void GameNearCallback(void*, dGeomID Geom1, dGeomID Geom2) {
    engine::TEngine* e = engine::Engine;
    if (!e || !e->PhysicsWorld || !engine::ContactGroup)
        return;
    const dBodyID body1 = BodyOf(Geom1), body2 = BodyOf(Geom2);
    if (!body1 && !body2)
        return;
    if (body1 && body2 && dAreConnectedExcluding(body1, body2, dJointTypeContact))
        return;
    std::array<dContact, engine::MaxContactsPerPair> contacts;
    const int n = dCollide(Geom1, Geom2, engine::MaxContactsPerPair, &contacts[0].geom, sizeof(dContact));
    if (n <= 0)
        return;
    const bool ground = IsGroundGeom(Geom1) || IsGroundGeom(Geom2);
    const dSurfaceParameters surface = GameContactSurface(ground);
    const bool setup = MainView().IsButtonDown(TMainButton::SetPos);
    TFigur* figur1 = setup ? nullptr : FigurOfBody(body1);
    TFigur* figur2 = setup ? nullptr : FigurOfBody(body2);
    for (int i = 0; i < n; ++i) {
        dContact& contact = contacts[size_t(i)];
        contact.surface = surface;
        if (!setup) {
            Touch(body1, figur1, body2);
            Touch(body2, figur2, body1);
        }
        dJointID joint = dJointCreateContact(e->PhysicsWorld, engine::ContactGroup, &contact);
        dJointAttach(joint, dGeomGetBody(contact.geom.g1), dGeomGetBody(contact.geom.g2));
    }
}

void CreateGamePhysics() {
    engine::TEngine* e = ActiveEngine();
    if (!e)
        return;
    DestroyGamePhysics();
    if (PhysicsActive && e->PhysicsWorld && e->PhysicsSpace) {
        floorPlane = dCreatePlane(e->PhysicsSpace, 0, 1, 0, FloorHeight);
        dGeomSetData(floorPlane, StaticGeomTag());
        AddStaticMesh(BoardMesh(*e));
        AddStaticMesh(BoardTerrainObject(*e));
        if (engine::TRenderobject* stand = BoardStandObject(*e))
            AddStaticMesh(stand);
        else if (BoardObjectInfo.Id <= 0)
            CreateBoardSlab(e->PhysicsSpace);
        for (const auto& figur : FigurList)
            figur->CreatePhysics();
        if (PickedFigur >= 0 && PickedFigur < int32_t(FigurList.size()))
            FigurList[size_t(PickedFigur)]->SetPhysicsBody(false);
    }
    SnapFigursToSquares(true);
}

void DestroyGamePhysics() {
    for (const auto& figur : FigurList)
        figur->DestroyPhysics();
    engine::TEngine* e = engine::Engine;
    if (e && e->PhysicsWorld) {
        DestroyStaticMesh(BoardTerrainObject(*e));
        DestroyStaticMesh(BoardMesh(*e));
        DestroyStaticMesh(BoardStandObject(*e));
    }
    // The plane and the slab belong to no object: a world destroyed before them left them
    // outside any space, where they are still destroyed, never lost.
    for (dGeomID* geom : {&floorPlane, &boardBoxGeom}) {
        if (*geom)
            dGeomDestroy(*geom);
        *geom = nullptr;
    }
}

void RestGamePhysics() {
    if (!PhysicsActive)
        return;
    PhysicsActive = false;
    DestroyGamePhysics();
    SnapFigursToSquares(false);
}

bool GamePhysicsBuilt() {
    return floorPlane != nullptr || boardBoxGeom != nullptr;
}

void EmptyContactGroup() {
    if (engine::Engine && engine::Engine->PhysicsWorld && engine::ContactGroup)
        dJointGroupEmpty(engine::ContactGroup);
}

} // namespace game
