/*
 * Builds bodies by hanging simple meshes (limbs, ellipsoids, turned profiles) on a figure's named
 * joints, each part with the coat index it wears. UpperBody and LowerBody dress the same biped
 * from one set of build, girth and dress values, while BeastBody does the same for four legs. The
 * weapon and head helpers add to whatever joint the caller names. Nothing is kept between calls:
 * the Figure passed in collects all results.
 */
#include "figure_bodies.h"
#include "angles.h"

#include <cmath>
#include <numbers>

namespace assets::figures {

namespace {

const char* const Sides[] = {".l", ".r"};

// A limb from the joint towards a point of its frame.
void LimbTowards(Figure& f, const std::string& joint, const d3d::D3DXVECTOR3& to, float r0, float r1,
                 int coat) {
    // The length counts z but the angle below ignores it, so the target should lie in the plane z
    // = 0. A target of (1, 0, 0) gives atan2(1, 0), a quarter turn, and the limb points along +x.
    const float length = Length(to);
    // Limb() hangs along -y; turned about z it points along (sin a, -cos a).
    const float angle = std::atan2(to.x, -to.y);
    f.AddPart(joint, Limb(length, r0, r1), Place({0, 0, 0}, {0, 0, angle}), coat);
}

} // namespace

void UpperBody(Figure& f, const BipedBuild& b, const Girth& g, const Dress& d) {
    const float s = b.spine, w = b.shoulder * 0.95f * g.body;
    MeshBuilder trunk =
        Turned({{w * 0.7f, -s * 0.3f}, {w * 0.8f, s * 0.15f}, {w, s * 0.55f}, {w * 0.55f, s * 0.8f}}, 10);
    // Flattens the round trunk from front to back, since x is forward; the shoulder width along z
    // stays w.
    trunk.Transform(Place({0, 0, 0}, {0, 0, 0}, {0.6f, 1, 1}));
    f.AddPart("chest", trunk, Place({0, 0, 0}), d.top);
    if (g.belly > 0)
        f.AddPart("chest", Ellipsoid(g.belly, g.belly * 1.1f, w * 0.8f), Place({w * 0.2f, s * 0.12f, 0}),
                  d.top);
    // The neck starts inside the head and hangs down into the trunk: with a head of 0.05 it runs
    // from 0.02 to neck + 0.035 below the joint.
    f.AddPart("head", Limb(b.neck + g.head * 0.3f, 0.018f * g.limbs, 0.022f * g.limbs, 6),
              Place({0, -g.head * 0.4f, 0}), d.skin);
    f.AddPart("head", Ellipsoid(g.head * 0.95f, g.head * 1.05f, g.head * 0.88f), Place({0, 0, 0}), d.face);
    for (const char* side : Sides) {
        const std::string sd = side;
        f.AddPart("arm" + sd, Limb(b.upperArm, 0.024f * g.limbs, 0.019f * g.limbs), Place({0, 0, 0}), d.top);
        // Starts with the 0.019 radius the upper arm ends with, so the elbow shows no step. Coat 0
        // is valid, hence the test for a negative index.
        f.AddPart("fore" + sd, Limb(b.foreArm, 0.019f * g.limbs, 0.015f * g.limbs), Place({0, 0, 0}),
                  d.sleeves >= 0 ? d.sleeves : d.skin);
        f.AddPart("hand" + sd, Ellipsoid(0.016f * g.limbs, 0.021f * g.limbs, 0.012f * g.limbs, 8),
                  Place({0, -0.012f, 0}), d.skin);
    }
}

void LowerBody(Figure& f, const BipedBuild& b, const Girth& g, const Dress& d) {
    f.AddPart("pelvis", Ellipsoid(0.045f * g.body, 0.045f, b.hipWidth + 0.026f * g.limbs),
              Place({0, 0.005f, 0}), d.legs);
    for (const char* side : Sides) {
        const std::string sd = side;
        f.AddPart("thigh" + sd, Limb(b.thigh, 0.027f * g.limbs, 0.021f * g.limbs), Place({0, 0, 0}), d.legs);
        f.AddPart("shin" + sd, Limb(b.shin, 0.021f * g.limbs, 0.016f * g.limbs), Place({0, 0, 0}), d.legs);
        // Centred 0.45 foot heights down and 1.1 high, the block puts its sole exactly b.foot
        // below the ankle.
        f.AddPart("foot" + sd, Block(0.07f * g.limbs, b.foot * 1.1f, 0.038f * g.limbs, 0.008f),
                  Place({0.016f, -b.foot * 0.45f, 0}), d.feet, 0);
    }
}

void Robe(Figure& f, float waist, float hem, float length, int coat, const std::string& joint) {
    f.AddPart(joint, Turned({{hem, -length}, {(hem + waist) * 0.55f, -length * 0.45f}, {waist, 0.03f}}, 12),
              Place({0, 0, 0}), coat);
}

void BeastBody(Figure& f, const BeastBuild& b, const BeastLook& k) {
    f.AddPart("body", Ellipsoid(b.length / 2 + 0.05f, k.barrel, b.width + 0.028f, 12), Place({0, 0.01f, 0}),
              k.hide, 0);
    for (const char* side : Sides) {
        const std::string sd = side;
        for (const char* end : {"f", "h"}) {
            const std::string e = end;
            f.AddPart(e + "leg" + sd, Limb(b.leg, k.leg, k.leg * 0.7f), Place({0, 0, 0}), k.legs);
            // Stops 0.02 short to leave room for the hoof, which is 0.025 high and so overlaps the
            // shin by 0.005.
            f.AddPart(e + "shin" + sd, Limb(b.shin - 0.02f, k.leg * 0.7f, k.leg * 0.55f), Place({0, 0, 0}),
                      k.legs);
            f.AddPart(e + "shin" + sd,
                      Turned({{k.leg * 0.8f, -b.shin}, {k.leg * 0.65f, -b.shin + 0.025f}}, 8),
                      Place({0.004f, 0, 0}), k.hooves);
        }
    }
    f.AddPart("tail", Limb(0.13f, 0.014f, 0.02f, 6), Place({0, 0, 0}, {0, 0, -0.6f}), k.tail);
    // A beast with a rider gets no neck or head here.
    if (!b.rider && b.neck > 0) {
        LimbTowards(f, "neck", Vec(b.neck * 0.45f, b.neck * 0.9f, 0), k.leg * 1.4f, k.leg * 1.1f, k.hide);
        f.AddPart("head", Ellipsoid(k.snout * 0.55f, 0.032f, 0.028f),
                  Place({k.snout * 0.3f, -0.005f, 0}, {0, 0, -0.35f}), k.head);
        for (float z : {-0.018f, 0.018f})
            f.AddPart("head", Spike(0.01f, 0.035f, 5), Place({-0.01f, 0.025f, z}, {0, 0, 0.2f}), k.hide);
    }
}

void Hold(Figure& f, const std::string& hand, const MeshBuilder& weapon, int coat, float back) {
    // The quarter turn takes the weapon's +x to -y, down the arm's line; -0.012 is the hand's
    // centre in UpperBody. A positive back slides the weapon up towards the elbow.
    f.AddPart(hand, weapon, Place({0, -0.012f + back, 0}, {0, 0, -Pi / 2}), coat, 0);
}

void HoldAxe(Figure& f, const std::string& hand, float length, float size, bool doubleBlade, int haft,
             int blade, float back) {
    Hold(f, hand, Staff(length, size * 0.1f), haft, back);
    // Lowering back moves the blade along the haft: a length of 0.4 puts it 0.34 beyond the grip.
    Hold(f, hand, AxeHead(size, doubleBlade), blade, back - length * 0.85f);
}

// An animal's snout on a head, pointing forward, with its nose at the tip.
void Snout(Figure& f, const std::string& head, float length, float radius, float y, int coat, int noseCoat) {
    MeshBuilder snout = Turned({{radius * 1.1f, 0}, {radius, length}}, 8);
    f.AddPart(head, snout, Place({0.015f, y, 0}, {0, 0, -Pi / 2}), coat, 0);
    f.AddPart(head, Ellipsoid(0.008f, radius * 0.75f, radius * 0.85f, 8), Place({0.015f + length, y, 0}),
              noseCoat);
}

// A pair of ears or horns on a head, mirrored left and right.
void Pair(Figure& f, const std::string& head, const MeshBuilder& part, const d3d::D3DXVECTOR3& at,
          float outward, float back, int coat) {
    // Only position and tilt are mirrored, not the mesh, so a part should be symmetric in z
    // itself.
    for (float side : {-1.0f, 1.0f})
        f.AddPart(head, part, Place({at.x, at.y, side * at.z}, {-side * outward, 0, back}), coat);
}

} // namespace assets::figures
