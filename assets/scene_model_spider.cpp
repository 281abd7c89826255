// The hall's spider: a jade spider of eight jointed legs, a banded body and a marked
// abdomen. The hall plays frames 0-3 (it rears up and raises its front legs) or 7-10 (it
// steps and turns a little) back and forth, so both start from the pose it rests in, which
// also fills every frame they leave unused.
#include "angles.h"
#include "figure_parts.h"
#include "scene_models.h"

#include <array>
#include <cmath>
#include <numbers>

namespace assets {

using d3d::D3DXVECTOR3;
using namespace figures;

namespace {

// The size the hall shows it at: world units per model unit.
constexpr float HallScale = 0.14f;

// The spider's lengths below are for a spider of size 1; the hall's is this large in world
// units, so that, tipped back on its row, it stands with its hind feet on the floor.
constexpr float Size = 1.5f;

// The body's height, how steeply the thighs rise from the hips.
constexpr float BodyHeight = 0.42f, ThighRise = 0.8f;

struct LegBuild {
    float heading; // radians from straight ahead, out to the side
    float hipX;    // where along the body it sits
    float thigh, shin;
};
constexpr std::array<LegBuild, 4> SpiderLegs = {{
    {0.6f, 0.12f, 0.55f, 1.0f},
    {1.2f, 0.05f, 0.5f, 0.9f},
    {1.95f, -0.03f, 0.48f, 0.86f},
    {2.55f, -0.1f, 0.55f, 1.0f},
}};

// How steeply the shin falls from the knee for its foot to reach the ground.
float ShinFall(const LegBuild& leg) {
    return std::asin(std::min(1.0f, (BodyHeight + leg.thigh * std::sin(ThighRise)) / leg.shin));
}

// A part's or a joint's place at the spider's size.
d3d::D3DXMATRIX At(const D3DXVECTOR3& position, const D3DXVECTOR3& rotation = {0, 0, 0}) {
    return Place(position * Size, rotation, {Size, Size, Size});
}

std::string LegJoint(const char* part, int leg, float side) {
    return std::string(part) + std::to_string(leg) + (side > 0 ? ".l" : ".r");
}

Figure Spider() {
    Figure f;
    const int shell = f.AddCoat({CoatKind::Chitin, 0x3A9A6A, 0xC0F4D8, 0x3A9A6A, 0xC0F4D8});
    const int back = f.AddCoat({CoatKind::Marked, 0x2E8E5E, 0x184A30, 0x2E8E5E, 0x184A30});
    const int legs = f.AddCoat({CoatKind::Chitin, 0x2A7A52, 0xA8E8C4, 0x2A7A52, 0xA8E8C4});
    const int eyes = f.AddCoat({CoatKind::Glow, 0xFF5030, 0x700808, 0xFF5030, 0x700808});
    const int fangs = f.AddCoat({CoatKind::Bone, 0x20302A, 0x0A1410, 0x20302A, 0x0A1410});

    f.AddJoint("body", -1, D3DXVECTOR3(0, BodyHeight, 0) * Size);
    f.AddPart("body", Ellipsoid(0.3f, 0.17f, 0.24f, 12), At({0, 0.02f, 0}), shell, WrapX);
    f.AddPart("body", Ellipsoid(0.15f, 0.12f, 0.16f, 10), At({0.2f, 0.07f, 0}), shell, WrapX);
    const D3DXVECTOR3 eyeAt[] = {{0.33f, 0.1f, 0.045f}, {0.3f, 0.15f, 0.085f}, {0.25f, 0.19f, 0.05f}};
    for (float side : {-1.0f, 1.0f})
        for (int k = 0; k < 3; ++k) {
            const float size = k == 0 ? 0.035f : 0.024f;
            f.AddPart("body", Ellipsoid(size, size, size, 6), At({eyeAt[k].x, eyeAt[k].y, side * eyeAt[k].z}),
                      eyes);
        }

    f.AddJoint("abdomen", f.JointIndex("body"), D3DXVECTOR3(-0.22f, 0.06f, 0) * Size);
    f.AddPart("abdomen", Ellipsoid(0.48f, 0.36f, 0.4f, 12), At({-0.42f, 0.12f, 0}), back, WrapX);
    f.AddPart("abdomen", Spike(0.05f, 0.12f, 6), At({-0.88f, 0.08f, 0}, {0, 0, Pi / 2 + 0.3f}), fangs);

    for (float side : {-1.0f, 1.0f}) {
        const std::string s = side > 0 ? ".l" : ".r";
        f.AddJoint("fang" + s, f.JointIndex("body"), D3DXVECTOR3(0.3f, -0.04f, side * 0.07f) * Size);
        f.AddPart("fang" + s, Limb(0.16f, 0.04f, 0.012f, 6), At({0, 0, 0}, {0, 0, 0.35f}), fangs);
        f.AddJoint("palp" + s, f.JointIndex("body"), D3DXVECTOR3(0.26f, -0.02f, side * 0.13f) * Size);
        f.AddPart("palp" + s, Limb(0.22f, 0.028f, 0.022f, 6), At({0, 0, 0}, {0, 0, Pi / 2 - 0.6f}), legs);
    }

    for (int i = 0; i < 4; ++i)
        for (float side : {-1.0f, 1.0f}) {
            const LegBuild& leg = SpiderLegs[static_cast<size_t>(i)];
            // The leg is built along +x; its heading comes from the pose of its hip.
            const int hip = f.AddJoint(LegJoint("hip", i, side), f.JointIndex("body"),
                                       D3DXVECTOR3(leg.hipX, -0.02f, side * 0.15f) * Size);
            const int lift = f.AddJoint(LegJoint("lift", i, side), hip, {0, 0, 0});
            f.AddPart(LegJoint("lift", i, side), Limb(leg.thigh, 0.05f, 0.038f, 7),
                      At({0, 0, 0}, {0, 0, Pi / 2 + ThighRise}), legs);
            const D3DXVECTOR3 knee(leg.thigh * std::cos(ThighRise), leg.thigh * std::sin(ThighRise), 0);
            f.AddJoint(LegJoint("knee", i, side), lift, knee * Size);
            f.AddPart(LegJoint("knee", i, side), Ellipsoid(0.05f, 0.05f, 0.05f, 6), At({0, 0, 0}), shell);
            f.AddPart(LegJoint("knee", i, side), Limb(leg.shin, 0.04f, 0.014f, 7),
                      At({0, 0, 0}, {0, 0, Pi / 2 - ShinFall(leg)}), legs);
        }
    return f;
}

// How the spider holds itself: the body's pitch (nose up) and turn, the fangs'
// spread, and each leg's forward swing, lift and knee stretch (legs 0-3 on the left, 4-7 on
// the right).
struct Stance {
    float pitch = 0, turn = 0, fangs = 0;
    std::array<float, 8> swing{}, lift{}, knee{};
};

Pose StancePose(const Figure& f, const Stance& s) {
    Pose pose = f.Rest();
    auto turn = [&](const std::string& joint) -> D3DXVECTOR3& {
        return pose.turn[static_cast<size_t>(f.JointIndex(joint))];
    };
    turn("body") = {0, s.turn, s.pitch};
    turn("fang.l") = {-s.fangs, 0, 0};
    turn("fang.r") = {s.fangs, 0, 0};
    for (int i = 0; i < 4; ++i)
        for (float side : {-1.0f, 1.0f}) {
            const size_t k = static_cast<size_t>(side > 0 ? i : i + 4);
            const float heading = SpiderLegs[static_cast<size_t>(i)].heading - s.swing[k];
            turn(LegJoint("hip", i, side)) = {0, -side * heading, 0};
            turn(LegJoint("lift", i, side)) = {0, 0, s.lift[k]};
            turn(LegJoint("knee", i, side)) = {0, 0, s.knee[k]};
        }
    return pose;
}

// Rearing up at t = 1: the body tips back, the front legs rise high and reach forward, the
// second pair half as far, the fangs open.
Stance Rear(float t) {
    Stance s;
    s.pitch = 0.35f * t;
    s.fangs = 0.5f * t;
    for (size_t side : {0u, 4u}) {
        s.lift[side] = 1.1f * t;
        s.knee[side] = 0.7f * t;
        s.swing[side] = 0.25f * t;
        s.lift[side + 1] = 0.45f * t;
        s.knee[side + 1] = 0.3f * t;
        s.swing[side + 2] = -0.1f * t;
        s.lift[side + 3] = -0.25f * t; // the hind legs brace
    }
    return s;
}

// A step at t = 1: one set of four legs (left 0 and 2, right 1 and 3) lifted on its way
// forward and set down again, the other set pushed back, the body turned a little.
Stance Step(float t) {
    Stance s;
    s.turn = 0.3f * t;
    const float up = std::sin(Pi * t);
    for (size_t k = 0; k < 8; ++k) {
        const bool stepping = (k < 4) == (k % 2 == 0);
        s.swing[k] = stepping ? 0.35f * t : -0.25f * t;
        s.lift[k] = stepping ? 0.5f * up : 0;
        s.knee[k] = stepping ? 0.25f * up : 0;
    }
    return s;
}

constexpr FrameRange Rearing{0, 3}, Stepping{7, 10};
constexpr int FrameCount = 16;

std::vector<FigureFrame> SpiderFrames(const Figure& f) {
    std::vector<FigureFrame> frames;
    for (int n = 0; n < FrameCount; ++n) {
        // Each movement runs from the resting pose (t = 0) to its far end (t = 1).
        const auto t = [n](FrameRange range) {
            return static_cast<float>(n - range.first) / static_cast<float>(range.Count() - 1);
        };
        if (Rearing.Contains(n)) {
            frames.push_back({FrameName("rear", n - Rearing.first + 1), StancePose(f, Rear(t(Rearing))), 0});
        } else if (Stepping.Contains(n)) {
            frames.push_back(
                {FrameName("step", n - Stepping.first + 1), StancePose(f, Step(t(Stepping))), 0});
        } else {
            frames.push_back({FrameName("stand", n), StancePose(f, {}), 0});
        }
    }
    return frames;
}

} // namespace

SceneModelDesign HallSpider() {
    return {"spinne.md2", "jade.jpg", HallScale, {Rearing, Stepping}, Spider, SpiderFrames};
}

} // namespace assets
