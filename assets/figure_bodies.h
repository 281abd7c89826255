// Bodies the figures of the piece sets share: a biped's trunk, limbs and head, a robed
// upper body, a four-legged body, each dressed in the coats given; the sets add their
// heads, horns, hair, armour and weapons.
#pragma once

#include "figure_parts.h"
#include "figure_rigs.h"

namespace assets::figures {

// Which coat dresses which part of a body (indices of Figure::AddCoat).
struct Dress {
    int face = 0, skin = 0; // head and bare limbs
    int top = 0;            // torso and upper arms
    int sleeves = -1;       // forearms; -1: bare skin
    int legs = 0, feet = 0;
};

// Sizes beyond the skeleton's.
struct Girth {
    float body = 1;     // trunk thickness factor
    float limbs = 1;    // limb thickness factor
    float head = 0.05f; // head radius
    float belly = 0;    // a round belly in front, 0 none
};

// Trunk, head and arms on a biped's or a rider's skeleton.
void UpperBody(Figure& figure, const BipedBuild& build, const Girth& girth, const Dress& dress);
// Pelvis, legs and feet on a biped's skeleton.
void LowerBody(Figure& figure, const BipedBuild& build, const Girth& girth, const Dress& dress);
// A long robe hanging from the pelvis to `length` below it, flaring to `hem`.
void Robe(Figure& figure, float waist, float hem, float length, int coat,
          const std::string& joint = "pelvis");
// A four-legged body: barrel, legs with hooves or paws, tail; a head on the neck unless
// the beast carries a rider.
struct BeastLook {
    int hide = 0, legs = 0, hooves = 0, head = 0, tail = 0;
    float barrel = 0.07f; // the body's half height
    float leg = 0.025f;   // leg radius at the top
    float snout = 0.08f;  // head length
};
void BeastBody(Figure& figure, const BeastBuild& build, const BeastLook& look);

// A weapon (made along +x) held in the joint's hand, following the arm's line.
void Hold(Figure& figure, const std::string& hand, const MeshBuilder& weapon, int coat, float back = 0);
// An axe of the haft's length held the same way, its head near the end.
void HoldAxe(Figure& figure, const std::string& hand, float length, float size, bool doubleBlade, int haft,
             int blade, float back = 0);

// An animal's snout on a head, pointing forward, with its nose at the tip.
void Snout(Figure& f, const std::string& head, float length, float radius, float y, int coat, int noseCoat);
// A pair of ears or horns on a head, mirrored left and right.
void Pair(Figure& f, const std::string& head, const MeshBuilder& part, const d3d::D3DXVECTOR3& at,
          float outward, float back, int coat);

} // namespace assets::figures
