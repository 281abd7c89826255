// Skeletons and their motions. A rig names the joints a kind of figure has (a biped, a
// four-legged beast with or without a rider's torso, a many-necked beast, a floating
// figure) and poses them for each action at a phase of 0..1.
//
// Joint names: "pelvis", "chest", "head", "arm.l", "fore.l", "hand.l" (and ".r"),
// "thigh.l", "shin.l", "foot.l" (and ".r") on bipeds; "body", "neck", "head", "tail",
// "fleg.l", "fshin.l", "hleg.l", "hshin.l" (and ".r") on beasts, a rider's "chest", "head"
// and arms instead of the neck; "neck1".."neckN", "neck1b".., "head1".. on many-necked
// beasts; "pelvis", "chest", "head", the arms, "robe" and "wing.l"/"wing.r" on floating
// figures. A weapon hangs from "hand.r" along the hand's -y, so that it follows the arm's
// line.
#pragma once

#include "figure_kit.h"

namespace assets::figures {

enum class Rig : uint8_t { Biped, Beast, Hydra, Floater };

// How the figure strikes.
enum class Strike : uint8_t {
    Swing,  // a weapon in the right hand, over the head and down in front
    Thrust, // a spear or staff driven forward
    Claws,  // both arms up, then raking forward
    Cast,   // both hands pushed forward (a spell)
    Ram,    // the whole body leans into a blow of both arms
    Bite    // the head or heads dart forward
};

// Triumph is a death that also reads as a cheer: arms and weapon raised high first, then
// down on the knees and over onto the back (a king whose cheer shares his death frames).
enum class Action : uint8_t { Neutral, Idle, Walk, Attack, Death, Victory, Triumph };

struct Motion {
    Rig rig = Rig::Biped;
    Strike strike = Strike::Swing;
    float stride = 0.45f; // legs' swing either way, radians
    float hover = 0;      // a floating figure's lowest point above the ground
    int necks = 0;        // many-necked beasts
};

// The sizes of a biped, world units.
struct BipedBuild {
    float thigh = 0.12f, shin = 0.12f, foot = 0.03f; // the hip stands at their sum
    float spine = 0.16f;                             // hip to shoulder height
    float shoulder = 0.08f;                          // half the shoulder width
    float hipWidth = 0.04f;                          // half the hip width
    float upperArm = 0.1f, foreArm = 0.09f;
    float neck = 0.05f; // shoulder height to the head's centre
};
void BipedSkeleton(Figure& figure, const BipedBuild& build);
// A floating figure: the biped's upper half over a robe, its pelvis `height` above the
// origin.
void FloaterSkeleton(Figure& figure, const BipedBuild& build, float height);

// The sizes of a four-legged beast, world units.
struct BeastBuild {
    float length = 0.3f; // shoulder to hip joint
    float width = 0.05f; // half the distance between left and right legs
    float leg = 0.1f;    // upper leg
    float shin = 0.1f;   // lower leg to the ground
    float neck = 0.12f;  // from the front of the body up to the head
    bool rider = false;  // a rider's torso, head and arms instead of the neck
    BipedBuild upper;    // the rider's sizes (spine, shoulder, arms, neck)
};
// The body's centre stands leg + shin above the origin, the legs at +-length / 2.
void BeastSkeleton(Figure& figure, const BeastBuild& build);
// `count` necks of two segments with a head each, rising from the front of the body.
void NeckSkeleton(Figure& figure, int count, float segment, float spread);

// The pose of an action at phase 0..1 (a walk's phase 0 plants the left foot), and how
// high the figure's lowest point is then.
Pose ActionPose(const Figure& figure, const Motion& motion, Action action, float phase);
float ActionGround(const Motion& motion, Action action, float phase);

} // namespace assets::figures
