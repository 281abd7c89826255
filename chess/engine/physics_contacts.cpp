/*
 * Turns a touching pair of geometries into contact joints: dCollide fills in the contact points,
 * ContactSurface supplies one surface for the whole pair, and each point becomes a joint in
 * ContactGroup between the bodies involved.
 */
#include "physics_contacts.h"

#include "engine.h"

#include <array>

namespace engine {

dSurfaceParameters ContactSurface(bool TwoBodies) {
    const TSurfaceValues& values = TwoBodies ? GameSurface.TwoBody : GameSurface.OneBody;
    dSurfaceParameters surface{};
    surface.mode = TwoBodies ? dContactSlip1 | dContactSlip2 | dContactSoftERP | dContactSoftCFM
                             : dContactSoftERP | dContactSoftCFM | dContactApprox1;
    surface.mu = values.Mu;
    surface.slip1 = surface.slip2 = values.Slip;
    surface.bounce = values.Bounce;
    // The spring-damper form gives the values back (h kp + kd = 1 / Cfm); a CFM of 0 would
    // turn it into infinities, so then the values are taken as they are.
    surface.soft_erp = values.Erp;
    surface.soft_cfm = values.Cfm;
    // With Erp 0.2 and Cfm 0.01, h kp is 20 and kd is 80, so the results are 20 / 100 = 0.2 and 1
    // / 100 = 0.01, whatever the step length.
    if (values.Cfm > 0) {
        const double h = PhysicsStepSeconds;
        const double kp = values.Erp / h / values.Cfm;
        const double kd = (1.0 - values.Erp) / values.Cfm;
        surface.soft_erp = h * kp / (h * kp + kd);
        surface.soft_cfm = 1.0 / (h * kp + kd);
    }
    return surface;
}

int32_t AddContactJoints(dGeomID O1, dGeomID O2) {
    dWorldID world = Engine ? Engine->PhysicsWorld : nullptr;
    if (!world || !ContactGroup)
        return 0;
    std::array<dContact, MaxContactsPerPair> contacts;
    // dCollide writes only the geom part of each dContact, so the stride is the size of the whole
    // record; the surfaces are filled in below.
    const int n = dCollide(O1, O2, MaxContactsPerPair, &contacts[0].geom, sizeof(dContact));
    if (!dGeomGetData(O1) || !dGeomGetData(O2))
        return 0;
    const dBodyID b1 = dGeomGetBody(O1), b2 = dGeomGetBody(O2);
    if (!b1 && !b2)
        return 0;
    const dSurfaceParameters surface = ContactSurface(b1 && b2);
    for (int i = 0; i < n; ++i) {
        dContact& contact = contacts[size_t(i)];
        contact.surface = surface;
        dJointID joint = dJointCreateContact(world, ContactGroup, &contact);
        // A geometry without a body gives null here, which ODE takes as the static environment.
        dJointAttach(joint, dGeomGetBody(contact.geom.g1), dGeomGetBody(contact.geom.g2));
    }
    return n;
}

void DefaultNearCallback(void*, dGeomID O1, dGeomID O2) {
    AddContactJoints(O1, O2);
}

} // namespace engine
