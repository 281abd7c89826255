/*
 * Builds the joint trees of walking, floating and four-legged figures and works out the pose of an
 * action at a phase from 0 to 1. The skeleton functions name and place the joints; ActionPose
 * picks the pose function for the motion's rig, which adds turns by those names through a Poser,
 * blending key poses with Keys or following sine waves for a walk. The names are the only link
 * between skeletons and poses, so a joint renamed in one alone silently stops moving. ActionGround
 * gives the height to go with a pose. Figures face +x, their left at +z.
 */
#include "figure_rigs.h"
#include "angles.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

namespace assets::figures {

using d3d::D3DXVECTOR3;

namespace {

// Adds turns to a pose by joint name; joints the figure lacks are passed over, so one
// motion serves figures with and without tails, wings or riders.
class Poser {
public:
    // Starts from the rest pose and keeps a reference to the figure, which must outlive the Poser.
    explicit Poser(const Figure& figure) : figure_(figure), pose_(figure.Rest()) {}

    // Turns add up: a later call adjusts what an earlier one set and does not replace it. About z,
    // a positive angle swings a hanging limb forward but tips an upright part such as chest,
    // pelvis or neck backward, so a chest turn of -0.35 is a forward lean.
    Poser& Turn(const std::string& joint, float x, float y, float z) {
        if (figure_.HasJoint(joint))
            pose_.turn[static_cast<size_t>(figure_.JointIndex(joint))] += D3DXVECTOR3(x, y, z);
        return *this;
    }
    // Both sides: `out` spreads the limb away from the body (left towards +z), y and z as
    // given (a forward swing is +z on hanging limbs).
    Poser& Sides(const std::string& joint, float out, float y, float z) {
        // Mirroring across the x-y plane flips the turns about x and y and keeps those about z, so
        // both limbs swing forward together.
        Turn(joint + ".l", -out, -y, z);
        return Turn(joint + ".r", out, y, z);
    }
    Poser& Move(float x, float y, float z) {
        pose_.move += D3DXVECTOR3(x, y, z);
        return *this;
    }
    // The reference lives only as long as the Poser; the pose functions copy it by returning a
    // Pose by value.
    const Pose& Get() const { return pose_; }

private:
    const Figure& figure_;
    Pose pose_;
};

using PoseFn = std::function<void(Poser&)>;

// Smoothstep, level at both ends so that a motion slows into each key: 0.25 gives 0.0625 * 2.5 =
// 0.156, and 0.5 stays 0.5. The clamp also makes Keys hold its first or last pose for a phase
// outside the keys.
float Ease(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// The pose at phase between key poses at the given phases (eased from key to key).
Pose Keys(const Figure& figure, float phase, std::initializer_list<std::pair<float, PoseFn>> keys) {
    // Each key starts afresh from the rest pose, so a key that wants the ready stance must call it
    // itself. The deduced return type is a plain Pose, copied out before p is gone; returning a
    // reference here would leave it dangling.
    auto at = [&](const PoseFn& fn) {
        Poser p(figure);
        fn(p);
        return p.Get();
    };
    // Keys must be in rising order with no two at the same phase, since their difference is the
    // divisor, and there must be at least one. With keys at 0.3 and 0.65, phase 0.475 is halfway
    // and blends them evenly. The last key also takes any phase beyond it.
    auto previous = keys.begin();
    for (auto key = keys.begin() + 1; key != keys.end(); previous = key, ++key)
        if (phase <= key->first || key + 1 == keys.end())
            return Blend(at(previous->second), at(key->second),
                         Ease((phase - previous->first) / (key->first - previous->first)));
    // Reached only with a single key, whose pose then holds throughout.
    return at(keys.begin()->second);
}

// ---- Bipeds and floaters share their upper bodies.

// How far the hand turns a weapon up from the forearm's line when ready: a spear or staff
// stands upright, a blade leans a little forward.
float Grip(const Motion& m) {
    // The z turns add up along the arm, and a hanging line turned by Pi points straight up.
    // ArmsReady gives 0.08 + 0.12 + 0.3 + 0.75 = 1.25 up to the forearm, so 2.0 more makes 3.25,
    // about upright, and 1.75 makes 3.0, just short of it.
    return m.strike == Strike::Thrust ? 2.0f : 1.75f;
}

// Both arms hang slightly out and bent; for Swing and Thrust the right arm is raised further to
// hold the weapon.
void ArmsReady(Poser& p, const Motion& m) {
    p.Sides("arm", 0.14f, 0, 0.08f).Sides("fore", 0, 0, 0.3f);
    if (m.strike == Strike::Swing || m.strike == Strike::Thrust)
        p.Turn("arm.r", 0.2f, 0, 0.12f).Turn("fore.r", 0, 0, 0.75f).Turn("hand.r", 0, 0, Grip(m));
}

// Takes back the ready pose's grip of a weapon arm: strikes set the arm's line themselves.
void ReleaseGrip(Poser& p, const Motion& m) {
    // These must stay the exact negatives of the weapon turns in ArmsReady, under the same
    // condition, or a remainder shifts the wind-up and the blow. The slight spread and bend given
    // to both arms stay in place.
    if (m.strike == Strike::Swing || m.strike == Strike::Thrust)
        p.Turn("arm.r", -0.2f, 0, -0.12f).Turn("fore.r", 0, 0, -0.75f).Turn("hand.r", 0, 0, -Grip(m));
}

// Expects the ready pose to be in p already, since it first takes the grip back out; on a bare
// rest pose the weapon arm would end up turned the wrong way by that amount.
void ArmsWindUp(Poser& p, const Motion& m) {
    ReleaseGrip(p, m);
    switch (m.strike) {
    case Strike::Swing:
        // With the 0.08 left from ArmsReady the upper arm stands at 2.78, nearly overhead, while
        // the chest twists and leans back.
        p.Turn("arm.r", 0.2f, 0, 2.7f)
            .Turn("fore.r", 0, 0, 0.6f)
            .Turn("hand.r", 0, 0, 0.4f)
            .Turn("chest", 0, 0.3f, 0.15f);
        break;
    case Strike::Thrust:
        // The elbow is drawn behind the body while the forearm points ahead: 0.08 - 0.35 + 0.3 +
        // 1.6 = 1.63, close to the level Pi / 2.
        p.Turn("arm.r", 0.15f, 0, -0.35f).Turn("fore.r", 0, 0, 1.6f).Turn("chest", 0, 0.35f, 0.1f);
        break;
    case Strike::Cast:
        p.Sides("arm", 0.3f, 0, -0.3f).Sides("fore", 0, 0, 1.3f).Turn("chest", 0, 0, 0.15f);
        break;
    default: // claws, ram, bite: both arms high
        p.Sides("arm", 0.35f, 0, 2.5f).Sides("fore", 0, 0, 0.6f).Turn("chest", 0, 0, 0.2f);
    }
}

// Like ArmsWindUp it needs the ready pose first. Its turns are counted from there and not from the
// wind-up, because each key is built on its own.
void ArmsStrike(Poser& p, const Motion& m) {
    ReleaseGrip(p, m);
    switch (m.strike) {
    case Strike::Swing:
        p.Turn("arm.r", 0.05f, 0, 1.2f).Turn("fore.r", 0, 0, 0.1f).Turn("chest", 0, -0.25f, -0.35f);
        break;
    case Strike::Thrust:
        // The forearm's -0.3 cancels the bend from ArmsReady, so the arm is straight, and 0.08 +
        // 1.5 = 1.58 brings it level, pointing ahead.
        p.Turn("arm.r", 0.05f, 0, 1.5f).Turn("fore.r", 0, 0, -0.3f).Turn("chest", 0, -0.2f, -0.3f);
        break;
    case Strike::Cast:
        p.Sides("arm", 0.08f, 0, 1.5f).Turn("chest", 0, 0, -0.2f);
        break;
    case Strike::Ram:
        p.Sides("arm", 0.05f, 0, 1.45f).Turn("chest", 0, 0, -0.55f);
        break;
    default:
        p.Sides("arm", 0.1f, 0, 1.2f).Sides("fore", 0, 0, 0.25f).Turn("chest", 0, 0, -0.45f);
    }
}

// Positive thigh angles swing forward and positive knee angles fold the shin back. Thigh, shin and
// foot turns sum to zero, for example 0.6 - 0.45 - 0.15, which keeps the sole parallel to its rest
// position under an unturned pelvis. As the sum is zero in every call, calling it again on top of
// the ready stance keeps the feet level too.
void Legs(Poser& p, float left, float right, float kneeLeft, float kneeRight) {
    p.Turn("thigh.l", 0, 0, left).Turn("thigh.r", 0, 0, right);
    p.Turn("shin.l", 0, 0, -kneeLeft).Turn("shin.r", 0, 0, -kneeRight);
    // Feet stay level with the ground.
    p.Turn("foot.l", 0, 0, kneeLeft - left).Turn("foot.r", 0, 0, kneeRight - right);
}

// An attack from the ready pose through the wind-up (at 0.35) and the blow (at 0.6) back to
// ready; windUp and blow add the rig's own turns to the arms'.
Pose AttackKeys(const Figure& f, const Motion& m, float t, const PoseFn& ready, const PoseFn& windUp,
                const PoseFn& blow) {
    // The callables are only used before Keys returns, so capturing by reference is enough. The
    // preview sheets show the frame three fifths into the attack as the blow, which matches the
    // key at 0.6.
    return Keys(f, t,
                {{0, ready},
                 {0.35f,
                  [&](Poser& p) {
                      ready(p);
                      ArmsWindUp(p, m);
                      windUp(p);
                  }},
                 {0.6f,
                  [&](Poser& p) {
                      ready(p);
                      ArmsStrike(p, m);
                      blow(p);
                  }},
                 {1, ready}});
}

// Both arms and the weapon raised high, the head up.
void Cheer(Poser& p) {
    p.Sides("arm", 0.45f, 0, 2.9f).Sides("fore", 0, 0, 0.2f).Turn("head", 0, 0, 0.3f);
    Legs(p, 0.1f, -0.1f, 0.1f, 0.1f);
}

// Lying on the back, arms spread, legs straight and a little apart.
void OnTheBack(Poser& p) {
    // Turning the pelvis by +Pi / 2 tips the upright body backward, and the legs go with it as its
    // children.
    p.Sides("arm", 1.2f, 0, 0.15f).Turn("pelvis", 0, 0, Pi / 2).Turn("tail", 0, 0, 0.5f);
    Legs(p, 0.05f, 0.0f, 0.05f, 0.05f);
    p.Sides("thigh", 0.15f, 0, 0);
}

// Poses of two-legged figures. Keys that call ready build on the stance with the weapon held;
// those that don't, such as Cheer and OnTheBack, start from rest, so there is no grip to release
// in them.
Pose BipedPose(const Figure& f, const Motion& m, Action action, float t) {
    const float w = 2 * Pi * t;
    auto ready = [&](Poser& p) {
        ArmsReady(p, m);
        Legs(p, 0.04f, -0.04f, 0.08f, 0.08f);
    };
    switch (action) {
    case Action::Idle:
        // The two end poses mirror each other: the head sweeps from one side to the other once
        // over the action and does not come back.
        return Keys(
            f, t,
            {{0,
              [&](Poser& p) {
                  ready(p);
                  p.Turn("head", 0, -0.45f, 0).Turn("chest", 0, -0.06f, 0);
              }},
             {0.5f,
              [&](Poser& p) {
                  ready(p);
                  p.Turn("chest", 0, 0, -0.05f).Sides("arm", 0.05f, 0, 0.06f).Turn("head", 0, 0, 0.1f);
              }},
             {1, [&](Poser& p) {
                  ready(p);
                  p.Turn("head", 0, 0.45f, 0).Turn("chest", 0, 0.06f, 0);
              }}});
    case Action::Walk: {
        Poser p(f);
        ready(p);
        // The left thigh follows the cosine, the right its opposite. The left leg swings forward
        // in the second half, where the sine is negative, and only then does its knee bend to
        // clear the ground. A stride of 0.5 bends it by 2.2 * 0.5 + 0.05 = 1.15 at t = 0.75, on
        // top of the ready stance.
        const float a = m.stride * std::cos(w), s = std::sin(w);
        Legs(p, a, -a, 2.2f * m.stride * std::max(0.0f, -s) + 0.05f,
             2.2f * m.stride * std::max(0.0f, s) + 0.05f);
        // Each arm swings against the leg on its own side; an arm with a swung weapon moves less.
        p.Turn("arm.l", 0, 0, -0.8f * a).Turn("arm.r", 0, 0, m.strike == Strike::Swing ? 0.3f * a : 0.8f * a);
        p.Turn("chest", 0, 0.12f * s, -0.06f).Turn("pelvis", 0, -0.1f * s, 0).Turn("head", 0, -0.05f * s, 0);
        p.Turn("tail", 0, 0.3f * s, 0);
        return p.Get();
    }
    case Action::Attack:
        return AttackKeys(
            f, m, t, ready, [&](Poser& p) { Legs(p, 0.2f, -0.15f, 0.1f, 0.1f); },
            [&](Poser& p) {
                Legs(p, 0.6f, -0.35f, 0.45f, 0.1f);
                p.Move(0.05f, 0, 0);
            });
    case Action::Triumph:
        // A cheer that gives way to a collapse, ending in the same pose as Death.
        return Keys(f, t,
                    {{0, ready},
                     {0.25f, Cheer},
                     {0.45f,
                      [&](Poser& p) {
                          p.Sides("arm", 0.6f, 0, 2.6f).Sides("fore", 0, 0, 0.4f).Turn("head", 0, 0, 0.35f);
                          Legs(p, 0.1f, -0.1f, 0.15f, 0.15f);
                      }},
                     {0.7f,
                      [&](Poser& p) {
                          // A deep crouch: thighs about level at 0.3 + 1.4 = 1.7, shins folded
                          // back beneath them.
                          p.Sides("arm", 0.7f, 0, 1.6f).Turn("chest", 0, 0, 0.2f).Turn("pelvis", 0, 0, 0.3f);
                          Legs(p, 1.4f, 1.4f, 2.4f, 2.4f);
                      }},
                     {1, OnTheBack}});
    case Action::Death:
        return Keys(f, t,
                    {{0, ready},
                     {0.3f,
                      [&](Poser& p) {
                          p.Sides("arm", 0.4f, 0, 2.7f).Sides("fore", 0, 0, 0.3f);
                          p.Turn("chest", 0, 0, 0.25f).Turn("head", 0, 0, 0.4f);
                          Legs(p, 0.15f, -0.05f, 0.1f, 0.05f);
                      }},
                     {0.65f,
                      [&](Poser& p) {
                          p.Sides("arm", 0.8f, 0, 2.0f).Turn("pelvis", 0, 0, 0.9f);
                          Legs(p, 0.6f, 0.4f, 0.9f, 0.7f);
                      }},
                     {1, OnTheBack}});
    case Action::Victory:
        return Keys(f, t,
                    {{0, ready},
                     {0.4f, Cheer},
                     {0.7f,
                      [&](Poser& p) {
                          p.Sides("arm", 0.6f, 0, 2.4f).Sides("fore", 0, 0, 0.5f).Turn("head", 0, 0, 0.2f);
                          Legs(p, 0.05f, -0.05f, 0.2f, 0.2f);
                      }},
                     {1, Cheer}});
    default: {
        Poser p(f);
        ready(p);
        return p.Get();
    }
    }
}

// Poses of figures with a robe in place of legs. Actions without a case here, such as Triumph,
// hold the ready pose.
Pose FloaterPose(const Figure& f, const Motion& m, Action action, float t) {
    const float w = 2 * Pi * t;
    auto ready = [&](Poser& p) {
        ArmsReady(p, m);
        // Added to ArmsReady, so the arms of a floater reach further forward than those of a
        // biped.
        p.Sides("arm", 0, 0, 0.25f).Sides("wing", 0.1f, 0.2f, 0);
    };
    switch (action) {
    case Action::Idle:
        return Keys(f, t,
                    {{0,
                      [&](Poser& p) {
                          ready(p);
                          p.Turn("head", 0, -0.4f, 0).Turn("robe", 0.05f, 0, 0.03f);
                      }},
                     {0.5f,
                      [&](Poser& p) {
                          ready(p);
                          p.Sides("arm", 0.1f, 0, 0.2f).Sides("wing", 0.3f, 0.1f, 0);
                      }},
                     {1, [&](Poser& p) {
                          ready(p);
                          p.Turn("head", 0, 0.4f, 0).Turn("robe", -0.05f, 0, -0.03f);
                      }}});
    case Action::Walk: {
        Poser p(f);
        ready(p);
        // The body leans into the movement and the hanging robe, a child of the pelvis, trails
        // behind at -0.22 - 0.3 = -0.52.
        p.Turn("pelvis", 0, 0, -0.22f).Turn("robe", 0.06f * std::sin(w), 0, -0.3f);
        p.Sides("arm", 0.1f, 0, -0.1f + 0.15f * std::sin(w)).Sides("wing", 0.1f + 0.45f * std::sin(w), 0, 0);
        p.Turn("head", 0, 0, 0.15f);
        return p.Get();
    }
    case Action::Attack:
        return AttackKeys(
            f, m, t, ready, [&](Poser& p) { p.Turn("pelvis", 0, 0, 0.15f).Sides("wing", 0.6f, 0, 0); },
            [&](Poser& p) { p.Turn("pelvis", 0, 0, -0.35f).Turn("robe", 0, 0, -0.3f).Move(0.06f, 0, 0); });
    case Action::Death:
        return Keys(
            f, t,
            {{0, ready},
             {0.3f,
              [&](Poser& p) {
                  p.Sides("arm", 0.5f, 0, 2.6f).Turn("head", 0, 0, 0.45f).Sides("wing", 0.7f, 0, 0);
              }},
             {1, [&](Poser& p) {
                  // The opposite sign to OnTheBack: a floater falls on its face.
                  p.Sides("arm", 1.2f, 0, 0.3f).Turn("pelvis", 0, 0, -Pi / 2).Turn("head", 0, 0, 0.3f);
                  p.Sides("wing", 0, -1.0f, 0).Turn("robe", 0, 0, 0.15f); // wings spread flat
              }}});
    case Action::Victory:
        return Keys(f, t,
                    {{0, ready},
                     {0.5f,
                      [&](Poser& p) {
                          p.Sides("arm", 0.5f, 0, 2.8f).Turn("head", 0, 0, 0.3f).Sides("wing", 0.7f, 0, 0);
                      }},
                     {1, [&](Poser& p) { p.Sides("arm", 0.4f, 0, 2.9f).Sides("wing", 0.5f, 0, 0); }}});
    default: {
        Poser p(f);
        ready(p);
        return p.Get();
    }
    }
}

// ---- Beasts: four legs in a diagonal gait, a neck or a rider's torso.

void BeastLegs(Poser& p, float phase, float stride) {
    // Front left and hind right move together, against the other two. As in the biped's walk, a
    // shin folds only while its leg swings forward: liftA in the second half of the cycle, liftB
    // in the first.
    const float w = 2 * Pi * phase, a = stride * std::cos(w), s = std::sin(w);
    const float liftA = 2.0f * stride * std::max(0.0f, -s), liftB = 2.0f * stride * std::max(0.0f, s);
    p.Turn("fleg.l", 0, 0, a).Turn("hleg.r", 0, 0, a).Turn("fleg.r", 0, 0, -a).Turn("hleg.l", 0, 0, -a);
    p.Turn("fshin.l", 0, 0, -liftA).Turn("hshin.r", 0, 0, -liftA).Turn("fshin.r", 0, 0, -liftB);
    p.Turn("hshin.l", 0, 0, -liftB);
}

// Calls each with the number, as text and as an integer, of necks 1 to necks; with none it does
// nothing. The text must match the joint names NeckSkeleton makes.
void NeckTurns(Poser& p, int necks, const std::function<void(Poser&, const std::string&, int)>& each) {
    for (int i = 1; i <= necks; ++i)
        each(p, std::to_string(i), i);
}

// One set of poses for a beast with a single neck, a rider's torso or several numbered necks;
// turns for joints the figure lacks drop out. "head" is the rider's head where there is one, so it
// turns with the same calls.
Pose BeastPose(const Figure& f, const Motion& m, Action action, float t) {
    const float w = 2 * Pi * t;
    auto ready = [&](Poser& p) {
        ArmsReady(p, m);
        NeckTurns(p, m.necks, [&](Poser& q, const std::string& n, int i) {
            // The neck's place counted from the middle: -1, 0, 1 for three necks, -0.5 and 0.5 for
            // two. Outer necks lean opposite ways and a middle one stays straight.
            const float side = static_cast<float>(i) - (static_cast<float>(m.necks) + 1) / 2;
            q.Turn("neck" + n, -0.55f * side, 0, -0.3f).Turn("neck" + n + "b", 0.2f * side, 0, 0.45f);
            q.Turn("head" + n, 0, 0, -0.15f);
        });
        p.Turn("tail", 0, 0, 0.3f);
    };
    switch (action) {
    case Action::Idle:
        return Keys(f, t,
                    {{0,
                      [&](Poser& p) {
                          ready(p);
                          p.Turn("neck", 0, 0.3f, 0).Turn("head", 0, -0.4f, 0).Turn("tail", 0, 0.4f, 0);
                          NeckTurns(p, m.necks, [](Poser& q, const std::string& n, int i) {
                              // Odd and even necks turn opposite ways, and the last key reverses
                              // them.
                              q.Turn("neck" + n, 0, 0.25f * static_cast<float>(i % 2 ? 1 : -1), 0.1f);
                          });
                      }},
                     {0.5f,
                      [&](Poser& p) {
                          ready(p);
                          p.Turn("neck", 0, 0, -0.1f).Turn("chest", 0, 0, -0.05f);
                          NeckTurns(p, m.necks, [](Poser& q, const std::string& n, int) {
                              q.Turn("neck" + n + "b", 0, 0, -0.2f);
                          });
                      }},
                     {1, [&](Poser& p) {
                          ready(p);
                          p.Turn("neck", 0, -0.3f, 0).Turn("head", 0, 0.4f, 0).Turn("tail", 0, -0.4f, 0);
                          NeckTurns(p, m.necks, [](Poser& q, const std::string& n, int i) {
                              q.Turn("neck" + n, 0, -0.25f * static_cast<float>(i % 2 ? 1 : -1), -0.1f);
                          });
                      }}});
    case Action::Walk: {
        Poser p(f);
        ready(p);
        BeastLegs(p, t, m.stride);
        // Twice the frequency of the legs gives one bob for each diagonal pair's step.
        p.Turn("body", 0, 0, 0.03f * std::sin(2 * w)).Turn("neck", 0, 0, 0.08f * std::sin(2 * w));
        p.Turn("tail", 0, 0.35f * std::sin(w), 0).Turn("arm.l", 0, 0, -0.3f * std::cos(w));
        NeckTurns(p, m.necks, [&](Poser& q, const std::string& n, int i) {
            // The neck number shifts the wave by one radian per neck, so they don't sway in step.
            q.Turn("neck" + n, 0, 0, 0.12f * std::sin(w + static_cast<float>(i)));
        });
        return p.Get();
    }
    case Action::Attack:
        return AttackKeys(
            f, m, t, ready,
            [&](Poser& p) {
                // Figures with numbered necks barely rear up and strike with the necks instead.
                const float rear = m.necks > 0 ? 0.1f : 0.4f;
                p.Turn("body", 0, 0, rear).Sides("fleg", 0, 0, 0.9f).Sides("fshin", 0, 0, -1.2f);
                p.Turn("neck", 0, 0, 0.3f);
                NeckTurns(p, m.necks, [](Poser& q, const std::string& n, int) {
                    q.Turn("neck" + n, 0, 0, 0.4f).Turn("neck" + n + "b", 0, 0, 0.3f);
                });
            },
            [&](Poser& p) {
                p.Turn("body", 0, 0, -0.06f).Sides("fleg", 0, 0, 0.35f).Turn("neck", 0, 0, -0.5f);
                p.Turn("head", 0, 0, -0.3f).Move(0.06f, 0, 0);
                NeckTurns(p, m.necks, [](Poser& q, const std::string& n, int) {
                    // With the ready turns the lower neck comes to -0.3 - 0.95 = -1.25, close to
                    // level ahead, and the upper part to 0.45 - 0.45 = 0, in line with it.
                    q.Turn("neck" + n, 0, 0, -0.95f).Turn("neck" + n + "b", 0, 0, -0.45f);
                    q.Turn("head" + n, 0, 0, 0.5f);
                });
            });
    case Action::Death:
        return Keys(f, t,
                    {{0, ready},
                     {0.3f,
                      [&](Poser& p) {
                          ready(p);
                          p.Turn("body", 0, 0, 0.2f).Turn("neck", 0, 0, 0.4f).Sides("arm", 0.4f, 0, 2.4f);
                          NeckTurns(p, m.necks, [](Poser& q, const std::string& n, int) {
                              q.Turn("neck" + n, 0, 0, 0.45f);
                          });
                      }},
                     {1, [&](Poser& p) {
                          // A rider's arms and weapon stretch out along the body, flat
                          // once the beast lies on its side.
                          p.Sides("fleg", 0, 0, 0.35f).Sides("hleg", 0, 0, -0.35f).Turn("neck", 0, 0, -0.3f);
                          // This key skips ready, so the weapon arm has no grip turn to undo.
                          p.Sides("arm", 0, 0, 2.6f).Turn("chest", 0, 0, 0.3f);
                          if (m.necks > 0) {
                              // The body drops on its belly, legs splayed, necks flat.
                              p.Sides("fleg", 1.3f, 0, 0).Sides("hleg", 1.3f, 0, 0);
                              NeckTurns(p, m.necks, [&](Poser& q, const std::string& n, int i) {
                                  const float side =
                                      static_cast<float>(i) - (static_cast<float>(m.necks) + 1) / 2;
                                  // Just past Pi / 2, which lays an upright neck forward and
                                  // slightly downward.
                                  q.Turn("neck" + n, -0.35f * side, 0, -1.65f).Turn("head" + n, 0, 0, 0.1f);
                              });
                          } else {
                              p.Turn("body", -Pi / 2, 0, 0); // over on its right side
                          }
                      }}});
    case Action::Victory:
        return Keys(f, t,
                    {{0, ready},
                     {0.5f,
                      [&](Poser& p) {
                          ready(p);
                          p.Turn("body", 0, 0, 0.35f).Sides("fleg", 0, 0, 0.8f).Sides("arm", 0.4f, 0, 2.8f);
                      }},
                     {1, ready}});
    default: {
        Poser p(f);
        ready(p);
        return p.Get();
    }
    }
}

} // namespace

// Adds the legs and trunk, then has FloaterSkeleton hang the head and arms on the chest. A parent
// must be added before its children, as they look it up by name.
void BipedSkeleton(Figure& f, const BipedBuild& b) {
    // The leg lengths add up to the pelvis height, which puts the soles at height 0 in the rest
    // pose.
    f.AddJoint("pelvis", -1, Vec(0, b.thigh + b.shin + b.foot, 0));
    f.AddJoint("chest", f.JointIndex("pelvis"), Vec(0, b.spine * 0.3f, 0));
    for (const char* side : {".l", ".r"}) {
        const float z = side[1] == 'l' ? 1.0f : -1.0f;
        f.AddJoint(std::string("thigh") + side, f.JointIndex("pelvis"), Vec(0, 0, z * b.hipWidth));
        f.AddJoint(std::string("shin") + side, f.JointIndex(std::string("thigh") + side),
                   Vec(0, -b.thigh, 0));
        f.AddJoint(std::string("foot") + side, f.JointIndex(std::string("shin") + side), Vec(0, -b.shin, 0));
    }
    // A negative height means that the chest is already there and only the head and arms are
    // wanted.
    FloaterSkeleton(f, b, -1);
}

// With a height of 0 or more it builds a whole floater; with a negative one just the head and
// arms, for which the figure must already have a "chest" joint.
void FloaterSkeleton(Figure& f, const BipedBuild& b, float height) {
    if (height >= 0) {
        f.AddJoint("pelvis", -1, Vec(0, height, 0));
        f.AddJoint("chest", f.JointIndex("pelvis"), Vec(0, b.spine * 0.3f, 0));
        f.AddJoint("robe", f.JointIndex("pelvis"), Vec(0, 0, 0));
        f.AddJoint("wing.l", f.JointIndex("chest"),
                   Vec(-b.shoulder * 0.5f, b.spine * 0.55f, b.shoulder * 0.4f));
        f.AddJoint("wing.r", f.JointIndex("chest"),
                   Vec(-b.shoulder * 0.5f, b.spine * 0.55f, -b.shoulder * 0.4f));
    }
    const int chest = f.JointIndex("chest");
    // The chest sits at 0.3 of the spine above the pelvis, so another 0.7 puts the shoulders at
    // its full length and the head a neck higher.
    f.AddJoint("head", chest, Vec(0, b.spine * 0.7f + b.neck, 0));
    for (const char* side : {".l", ".r"}) {
        const float z = side[1] == 'l' ? 1.0f : -1.0f;
        f.AddJoint(std::string("arm") + side, chest, Vec(0, b.spine * 0.7f, z * b.shoulder));
        f.AddJoint(std::string("fore") + side, f.JointIndex(std::string("arm") + side),
                   Vec(0, -b.upperArm, 0));
        f.AddJoint(std::string("hand") + side, f.JointIndex(std::string("fore") + side),
                   Vec(0, -b.foreArm, 0));
    }
}

// Leg joints sit half the length before and behind the body joint and width to each side, so width
// is half the distance between left and right.
void BeastSkeleton(Figure& f, const BeastBuild& b) {
    const int body = f.AddJoint("body", -1, Vec(0, b.leg + b.shin, 0));
    for (const char* side : {".l", ".r"}) {
        const float z = side[1] == 'l' ? b.width : -b.width;
        const std::string s = side;
        f.AddJoint("fleg" + s, body, Vec(b.length / 2, 0, z));
        f.AddJoint("fshin" + s, f.JointIndex("fleg" + s), Vec(0, -b.leg, 0));
        f.AddJoint("hleg" + s, body, Vec(-b.length / 2, 0, z));
        f.AddJoint("hshin" + s, f.JointIndex("hleg" + s), Vec(0, -b.leg, 0));
    }
    f.AddJoint("tail", body, Vec(-b.length / 2 - 0.03f, 0.03f, 0));
    // A rider takes the place of the neck and has no pelvis, so pelvis turns do nothing to it.
    // With neither rider nor neck there is no head yet, which leaves room for NeckSkeleton.
    if (b.rider) {
        f.AddJoint("chest", body, Vec(b.length / 2, 0.03f, 0));
        FloaterSkeleton(f, b.upper, -1);
    } else if (b.neck > 0) {
        const int neck = f.AddJoint("neck", body, Vec(b.length / 2 + 0.02f, 0.03f, 0));
        // The offset slopes up and forward and is about one neck long: the root of 0.45² + 0.9² is
        // 1.006.
        f.AddJoint("head", neck, Vec(b.neck * 0.45f, b.neck * 0.9f, 0));
    }
}

// Call it after BeastSkeleton, whose body and front leg joints it looks up. The count should equal
// the motion's necks: surplus necks stay at rest, and turns for absent ones are passed over.
void NeckSkeleton(Figure& f, int count, float segment, float spread) {
    const int body = f.JointIndex("body");
    // The necks rise from the shoulders, a little behind the front legs.
    const float front = f.JointPosition(f.Rest(), "fleg.l").x * 0.5f;
    for (int i = 1; i <= count; ++i) {
        const std::string n = std::to_string(i);
        // Centres the row on the body, the same reckoning as in BeastPose, so place and lean of a
        // neck go together.
        const float side = static_cast<float>(i) - (static_cast<float>(count) + 1) / 2;
        const int neck = f.AddJoint("neck" + n, body, Vec(front, 0.04f, spread * side));
        const int upper = f.AddJoint("neck" + n + "b", neck, Vec(0, segment, 0));
        f.AddJoint("head" + n, upper, Vec(0, segment, 0));
    }
}

Pose ActionPose(const Figure& figure, const Motion& motion, Action action, float phase) {
    switch (motion.rig) {
    case Rig::Beast:
    // Beast and Hydra share their poses; the motion's neck count makes the difference.
    case Rig::Hydra:
        return BeastPose(figure, motion, action, phase);
    case Rig::Floater:
        return FloaterPose(figure, motion, action, phase);
    default:
        return BipedPose(figure, motion, action, phase);
    }
}

// Height above the ground for the phase. Most terms scale with hover, so a figure that doesn't
// hover stays at 0 except in Victory.
float ActionGround(const Motion& motion, Action action, float phase) {
    const float w = 2 * Pi * phase;
    switch (action) {
    case Action::Death:
    case Action::Triumph:
        // Sinks from hover to 0 by phase 0.9, passing half at 0.45. The sine term, gone by 0.3,
        // first lifts the figure a little: at 0.05 it is at about 1.01 of its hover height.
        return motion.hover * (1 - Ease(phase / 0.9f)) +
               0.04f * motion.hover * std::sin(Pi * std::min(phase / 0.3f, 1.0f));
    case Action::Victory:
        // A fixed rise of 0.03 at mid-phase, so figures on the ground make a small hop as well.
        return motion.hover + 0.03f * std::sin(Pi * phase);
    case Action::Idle:
        return motion.hover * (1 + 0.25f * std::sin(Pi * phase));
    case Action::Walk:
        // Two bobs per walk cycle, between 0.8 and 1.2 of the hover height.
        return motion.hover * (1 + 0.2f * std::sin(2 * w));
    default:
        return motion.hover;
    }
}

} // namespace assets::figures
