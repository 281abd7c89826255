// The engine's physics world: one ODE world, its collision space and the joint group that
// takes each step's contacts.
#include "engine.h"

#include <ode/ode.h>

namespace engine {

namespace {
constexpr dReal kGravity = -10;
constexpr dReal kWorldErp = 0.6;
constexpr dReal kWorldCfm = 0.00001;
constexpr dReal kRestingAngularThreshold = 10.0;
constexpr int kRestingSteps = 5;
} // namespace

bool TEngine::CreatePhysicsWorld() {
    DestroyPhysicsWorld();
    dInitODE2(0);
    PhysicsWorld = dWorldCreate();
    dWorldSetAutoDisableFlag(PhysicsWorld, 1);
    dWorldSetAutoDisableAngularThreshold(PhysicsWorld, kRestingAngularThreshold);
    dWorldSetAutoDisableSteps(PhysicsWorld, kRestingSteps);
    // The render objects own their geometries; the space must not destroy them.
    PhysicsSpace = dHashSpaceCreate(nullptr);
    dSpaceSetCleanup(PhysicsSpace, 0);
    ContactGroup = dJointGroupCreate(0);
    dWorldSetGravity(PhysicsWorld, 0, kGravity, 0);
    dWorldSetERP(PhysicsWorld, kWorldErp);
    dWorldSetCFM(PhysicsWorld, kWorldCfm);
    return true;
}

bool TEngine::DestroyPhysicsWorld() {
    if (!PhysicsWorld)
        return false;
    // Destroying the world frees its bodies and joints behind the objects' backs; they
    // let go of theirs first.
    for (const uint8_t kind : {KIND_XOBJECT, KIND_MD2OBJECT, KIND_IMAGE, KIND_IMAGEARRAY, KIND_D3DTEXT,
                               KIND_TERRAIN, KIND_SIMPLEOBJECT, KIND_PARTICLESYSTEM}) {
        const TRenderList* list = GetObjectList(kind);
        for (int32_t i = 0; i < list->Count(); ++i)
            if (TRenderobject* object = list->Object(i))
                object->DestroyBody();
    }
    for (TRenderobject* single :
         {BackgroundA.get(), BackgroundB.get(), static_cast<TRenderobject*>(SkyDome.get()),
          static_cast<TRenderobject*>(MeshPool.get())})
        if (single)
            single->DestroyBody();
    if (ContactGroup)
        dJointGroupDestroy(ContactGroup);
    ContactGroup = nullptr;
    if (PhysicsSpace)
        dSpaceDestroy(PhysicsSpace);
    dWorldDestroy(PhysicsWorld);
    PhysicsSpace = nullptr;
    PhysicsWorld = nullptr;
    dCloseODE();
    return true;
}

} // namespace engine
