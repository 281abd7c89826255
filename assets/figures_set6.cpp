// Set 6: hog-man pawn, berserker rook, minotaur bishop, dog-taur knight, sorceress queen,
// viking king.
#include "angles.h"
#include "figure_bodies.h"
#include "figure_models.h"

#include <numbers>

namespace assets {

using namespace figures;

namespace {

// Builds the pawn in the order shared by the builders of this set: skeleton, coats, body, then
// extra parts on named joints. The coats must precede the parts, because AddCoat returns the index
// that later calls pass to say what a part is painted with.
Figure HogMan() {
    Figure f;
    const BipedBuild b{0.1f, 0.09f, 0.025f, 0.15f, 0.075f, 0.04f, 0.08f, 0.075f, 0.035f};
    BipedSkeleton(f, b);
    const int head = f.AddCoat({CoatKind::Beast, 0xE8A8A0, 0xA86A60, 0x7A5A50, 0x2A1A18});
    const int skin = f.AddCoat({CoatKind::Skin, 0xE8A8A0, 0xB87870, 0x7A5A50, 0x3A2A24});
    const int jerkin = f.AddCoat({CoatKind::Leather, 0x8A6A3A, 0x4A3418, 0x3A4A2A, 0x121A0E});
    const int legs = f.AddCoat({CoatKind::Cloth, 0xB89A6A, 0x6A4A24, 0x2A2A26, 0x6A2A1A});
    const int hooves = f.AddCoat({CoatKind::Bone, 0x4A3A30, 0x1A1410, 0x1E1A18, 0x0A0808});
    const int blade = f.AddCoat({CoatKind::Metal, 0xD8DCE0, 0x8A9098, 0x8A7A6A, 0x2A2018});
    const int haft = f.AddCoat({CoatKind::Wood, 0x9A7A48, 0x5A4020, 0x4A3020, 0x1A1008});
    const Girth g{1.25f, 1.15f, 0.056f, 0.055f};
    // The -1 stands in the fourth coat slot, where the gowned Sorceress passes a real index.
    // UpperBody and LowerBody get the same build, girth and coat list, so change both calls
    // together or the two halves stop matching.
    UpperBody(f, b, g, {head, skin, jerkin, -1, legs, hooves});
    LowerBody(f, b, g, {head, skin, jerkin, -1, legs, hooves});
    Snout(f, "head", 0.045f, 0.026f, -0.012f, head, skin);
    Pair(f, "head", Spike(0.018f, 0.04f, 4), Vec(-0.005f, 0.035f, 0.035f), 0.7f, 0.3f, skin);   // ears
    // The tusks reuse the Bone coat made for the hooves, so recolouring one recolours the other.
    Pair(f, "head", Spike(0.005f, 0.025f, 4), Vec(0.05f, -0.03f, 0.018f), 0.2f, -0.5f, hooves); // tusks
    HoldAxe(f, "hand.r", 0.2f, 0.09f, false, haft, blade, 0.02f);
    return f;
}

Figure Berserker() {
    Figure f;
    const BipedBuild b{0.13f, 0.125f, 0.028f, 0.2f, 0.095f, 0.045f, 0.11f, 0.1f, 0.04f};
    BipedSkeleton(f, b);
    const int face = f.AddCoat({CoatKind::Face, 0xE8B890, 0x9A6A48, 0xB08868, 0x4A2A1A});
    const int skin = f.AddCoat({CoatKind::Skin, 0xE8B890, 0xB08060, 0xB08868, 0x6A4A34});
    const int hair = f.AddCoat({CoatKind::Hair, 0xE8A040, 0x9A5A18, 0x2A1A12, 0x5A3A24});
    const int fur = f.AddCoat({CoatKind::Fur, 0xD8C8A8, 0x8A7A5A, 0x3A2E26, 0x0E0A08});
    const int boots = f.AddCoat({CoatKind::Leather, 0x7A5430, 0x3A2410, 0x2A1A12, 0x0A0606});
    const int blade = f.AddCoat({CoatKind::Metal, 0xE0E4E8, 0x9098A0, 0x7A7480, 0x28242C});
    const int paint = f.AddCoat({CoatKind::Leather, 0x2A5AA8, 0xE8D8B0, 0xA81E1E, 0x2A0606});
    const Girth g{1.3f, 1.35f, 0.05f, 0};
    // Skin fills the third slot as well as the second, where HogMan gives the jerkin, so the torso
    // is left bare.
    UpperBody(f, b, g, {face, skin, skin, -1, fur, boots});
    LowerBody(f, b, g, {face, skin, skin, -1, fur, boots});
    Robe(f, 0.075f, 0.09f, 0.08f, fur);
    // A belt over the fur. Its radius of 0.079 is a little more than the 0.075 given to Robe,
    // which keeps the strap from being buried. Scaling x by 0.8 flattens the ring to about 0.063
    // front to back and leaves 0.079 to each side.
    f.AddPart("pelvis", Turned({{0.079f, 0.0f}, {0.079f, 0.02f}}, 12),
              Place({0, 0, 0}, {0, 0, 0}, {0.8f, 1, 1}), paint);
    f.AddPart("head", Ellipsoid(0.056f, 0.05f, 0.055f, 8), Place({-0.012f, 0.018f, 0}), hair); // wild hair
    // A turn of Pi about z points the spike straight down; stopping 0.35 short tips its end back
    // towards the throat instead of straight below the chin.
    f.AddPart("head", Spike(0.028f, 0.06f, 6), Place({0.03f, -0.04f, 0}, {0, 0, Pi - 0.35f}), hair); // beard
    for (const char* arm : {"arm.l", "arm.r"}) // fur over the shoulders
        f.AddPart(arm, Ellipsoid(0.04f, 0.032f, 0.04f, 8), Place({0, 0.005f, 0}), fur);
    // Both axes go through the same call, and the boots' leather coat is passed where HogMan gives
    // a wooden haft.
    for (const char* hand : {"hand.r", "hand.l"})
        HoldAxe(f, hand, 0.16f, 0.08f, true, boots, blade, 0.02f);
    return f;
}

Figure Minotaur() {
    Figure f;
    const BipedBuild b{0.14f, 0.13f, 0.03f, 0.21f, 0.1f, 0.05f, 0.115f, 0.105f, 0.04f};
    BipedSkeleton(f, b);
    const int head = f.AddCoat({CoatKind::Beast, 0x8A5A3A, 0x3A2214, 0, 0});
    const int fur = f.AddCoat({CoatKind::Fur, 0x8A5A3A, 0x4A2A18, 0, 0});
    const int horn = f.AddCoat({CoatKind::Bone, 0xE8E0C8, 0x9A8A6A, 0, 0});
    const int kilt = f.AddCoat({CoatKind::Leather, 0x6A2A1A, 0xD8B060, 0, 0});
    const int blade = f.AddCoat({CoatKind::Metal, 0xC8CCD4, 0x6A7078, 0, 0});
    const int haft = f.AddCoat({CoatKind::Wood, 0x6A4A28, 0x2A1A0A, 0, 0});
    const Girth g{1.35f, 1.4f, 0.05f, 0};
    // The horn coat also takes the last slot, which holds the hooves in HogMan, so hooves and
    // horns share one colour.
    UpperBody(f, b, g, {head, fur, fur, -1, fur, horn});
    LowerBody(f, b, g, {head, fur, fur, -1, fur, horn});
    Robe(f, 0.08f, 0.095f, 0.1f, kilt);
    Snout(f, "head", 0.04f, 0.03f, -0.018f, head, horn);
    // One placement, with z off the midline, serves both horns. The ears in the next call sit
    // lower (y 0.015 against 0.03) and slightly further out, which keeps the two pairs apart.
    Pair(f, "head", Horn(0.09f, 0.014f, 1.6f), Vec(0.0f, 0.03f, 0.04f), 1.2f, -0.3f, horn);
    Pair(f, "head", Spike(0.012f, 0.025f, 4), Vec(-0.01f, 0.015f, 0.048f), 1.5f, 0.6f, fur); // ears
    HoldAxe(f, "hand.r", 0.26f, 0.11f, true, haft, blade, 0.03f);
    return f;
}

// Joins a beast's body to a biped's torso. BeastSkeleton lays out both at once because rider is
// set, then BeastBody covers the animal and UpperBody the rider; LowerBody is not called, since
// the legs are the animal's.
Figure DogTaur() {
    Figure f;
    BeastBuild b;
    b.length = 0.22f;
    b.width = 0.045f;
    b.leg = 0.13f;
    b.shin = 0.13f;
    b.rider = true;
    // The torso's measurements live inside the beast's build. The first three and the sixth are 0,
    // as the rider has no legs of its own; the leg lengths are set above in leg and shin.
    b.upper = {0, 0, 0, 0.17f, 0.07f, 0, 0.095f, 0.088f, 0.04f};
    BeastSkeleton(f, b);
    const int head = f.AddCoat({CoatKind::Beast, 0xD8B080, 0x7A5A30, 0x3A2E26, 0x0E0A08});
    const int fur = f.AddCoat({CoatKind::Fur, 0xD8B080, 0x8A6A40, 0x3A2E26, 0x120C08});
    const int paws = f.AddCoat({CoatKind::Bone, 0x4A3A2A, 0x1E1810, 0x1E1A18, 0x0A0808});
    const int harness = f.AddCoat({CoatKind::Leather, 0x8A2A1A, 0xD8B060, 0x2A4A2A, 0xA8A8B0});
    const int blade = f.AddCoat({CoatKind::Metal, 0xE0E4E8, 0x9098A0, 0x8A8A94, 0x2A2A30});
    const int nose = f.AddCoat({CoatKind::Skin, 0x2A1E1A, 0x0A0808, 0x1A1414, 0x050404});
    BeastBody(f, b, {fur, fur, paws, head, fur, 0.065f, 0.024f, 0.07f});
    // Takes b.upper, the very build the skeleton was made from, so the torso mesh fits the rider's
    // joints. A separate copy could drift out of step.
    UpperBody(f, b.upper, {1.1f, 1.05f, 0.045f, 0}, {head, fur, harness, -1, harness, harness});
    Snout(f, "head", 0.05f, 0.022f, -0.012f, head, nose);
    Pair(f, "head", Spike(0.016f, 0.045f, 4), Vec(-0.01f, 0.03f, 0.03f), 0.35f, 0.25f, fur); // pointed ears
    Hold(f, "hand.r", Sword(0.2f, 0.028f), blade, 0.02f);
    return f;
}

Figure Sorceress() {
    Figure f;
    const BipedBuild b{0.16f, 0.16f, 0.025f, 0.22f, 0.072f, 0.035f, 0.115f, 0.105f, 0.05f};
    BipedSkeleton(f, b);
    const int face = f.AddCoat({CoatKind::Face, 0xF0C8A8, 0xB06A5A, 0xC8A088, 0x5A2A3A});
    const int skin = f.AddCoat({CoatKind::Skin, 0xF0C8A8, 0xC8988A, 0xC8A088, 0x7A5A54});
    const int gown = f.AddCoat({CoatKind::Cloth, 0x8A5AC8, 0xE8C860, 0x2A1A3A, 0xC02040});
    const int hair = f.AddCoat({CoatKind::Hair, 0xF0D890, 0xA88A40, 0x1A1018, 0x4A2A4A});
    const int staff = f.AddCoat({CoatKind::Wood, 0xE8E0D0, 0x9A8A70, 0x2A2024, 0x0A0808});
    const int orb = f.AddCoat({CoatKind::Glow, 0xA0E0FF, 0x2050A0, 0xFF60C0, 0x400830});
    const int gold = f.AddCoat({CoatKind::Gold, 0xF0D060, 0x8A6A18, 0xB8B8C8, 0x3A3A4A});
    const Girth g{0.9f, 0.85f, 0.046f, 0};
    UpperBody(f, b, g, {face, skin, gown, gown, gown, gown});
    LowerBody(f, b, g, {face, skin, gown, gown, gown, gown});
    // The gown's drop is the sum of both leg segments, so it follows the build: segments of 0.16
    // each give 0.32. A fixed length would come off the ground, or sink into it, when the legs
    // change.
    Robe(f, 0.06f, 0.13f, b.thigh + b.shin, gown);
    f.AddPart("head", Ellipsoid(0.05f, 0.05f, 0.049f, 8), Place({-0.01f, 0.012f, 0}), hair);
    f.AddPart("head", Limb(0.16f, 0.04f, 0.02f, 7), Place({-0.03f, 0.0f, 0}, {0, 0, -0.15f}),
              hair); // long hair
    f.AddPart("head", Crown(0.043f, 0.035f, 7), Place({0, 0.03f, 0}), gold);
    // The staff runs along x, and the turn of -Pi/2 swings it to point down from y 0.25. At 0.46
    // long it passes through the hand and ends near y -0.21.
    f.AddPart("hand.r", Staff(0.46f, 0.01f), Place({0, 0.25f, 0}, {0, 0, -Pi / 2}), staff, 0);
    // The orb's centre is 0.02 above the staff's top, less than its radius of 0.028, so it
    // overlaps the wood by 0.008 and no gap shows.
    f.AddPart("hand.r", Ellipsoid(0.028f, 0.028f, 0.028f, 8), Place({0, 0.27f, 0}), orb);
    return f;
}

Figure Viking() {
    Figure f;
    const BipedBuild b{0.16f, 0.155f, 0.03f, 0.24f, 0.1f, 0.05f, 0.13f, 0.12f, 0.045f};
    BipedSkeleton(f, b);
    const int face = f.AddCoat({CoatKind::Face, 0xE8B898, 0x9A6A50, 0xC09078, 0x4A2A1A});
    const int skin = f.AddCoat({CoatKind::Skin, 0xE8B898, 0xB88870, 0xC09078, 0x6A4A3A});
    const int beard = f.AddCoat({CoatKind::Hair, 0xE8C060, 0xA07020, 0x5A2A14, 0x1A0A06});
    const int mail = f.AddCoat({CoatKind::Armour, 0xC8CCD4, 0x6A7078, 0x4A4A52, 0x14141A});
    const int cloak = f.AddCoat({CoatKind::Cloth, 0x2A4AA8, 0xE8C860, 0x8A1A1A, 0x1A1A1A});
    const int boots = f.AddCoat({CoatKind::Fur, 0x8A6A48, 0x4A3420, 0x2A221E, 0x0A0808});
    const int helmet = f.AddCoat({CoatKind::Metal, 0xD8DCE0, 0x8A9098, 0x5A5A62, 0x1A1A20});
    const int horn = f.AddCoat({CoatKind::Bone, 0xF0E8D0, 0xA89878, 0xC8B898, 0x4A4030});
    const int gold = f.AddCoat({CoatKind::Gold, 0xF0D060, 0x8A6A18, 0xD8A030, 0x5A3A08});
    const int shield = f.AddCoat({CoatKind::Wood, 0xC83020, 0xF0E0C0, 0x2A2A2A, 0xC8A040});
    const Girth g{1.2f, 1.25f, 0.05f, 0.04f};
    UpperBody(f, b, g, {face, skin, mail, -1, cloak, boots});
    LowerBody(f, b, g, {face, skin, mail, -1, cloak, boots});
    Robe(f, 0.085f, 0.11f, 0.12f, mail);
    // The profile has negative heights, so the cloak hangs from its placement: a spine of 0.24
    // puts the top at about 0.163 and the hem at about -0.037. Scaling x by 0.4 makes a thin
    // shell, and the shift of -0.05 moves it behind the chest.
    f.AddPart("chest", Turned({{0.09f, -0.2f}, {0.075f, 0.0f}}, 10),
              Place({-0.05f, b.spine * 0.68f, 0}, {0, 0, 0}, {0.4f, 1, 1.2f}), cloak); // cloak down the back
    f.AddPart("head", Ellipsoid(0.054f, 0.036f, 0.053f, 8), Place({-0.004f, 0.02f, 0}), helmet);
    // The crown repeats the helmet's x offset of -0.004 to stay centred on it; move the two
    // together.
    f.AddPart("head", Crown(0.05f, 0.035f, 6), Place({-0.004f, 0.012f, 0}), gold);
    Pair(f, "head", Horn(0.075f, 0.014f, 1.3f), Vec(-0.005f, 0.03f, 0.045f), 1.3f, 0.1f, horn);
    f.AddPart("head", Spike(0.032f, 0.08f, 6), Place({0.03f, -0.035f, 0}, {0, 0, Pi - 0.3f}), beard);
    f.AddPart("fore.l", RoundShield(0.075f, 0.012f), Place({0, -0.06f, 0.02f}), shield);
    // The sword is painted with the helmet's coat, so both change colour as one.
    Hold(f, "hand.r", Sword(0.24f, 0.03f), helmet, 0.025f);
    return f;
}

} // namespace

// The Rig named here has to agree with the skeleton its builder makes: DogTaur calls BeastSkeleton
// and is listed as Beast, the others call BipedSkeleton and are listed as Biped. The builders are
// passed as functions, not called here.
std::vector<FigureDesign> Set6Designs() {
    return {
        Design(6, game::Pawn, {Rig::Biped, Strike::Swing, 0.45f}, HogMan),
        Design(6, game::Rook, {Rig::Biped, Strike::Claws, 0.5f}, Berserker),
        Design(6, game::Bishop, {Rig::Biped, Strike::Swing, 0.4f}, Minotaur),
        Design(6, game::Knight, {Rig::Beast, Strike::Swing, 0.5f}, DogTaur),
        Design(6, game::Queen, {Rig::Biped, Strike::Cast, 0.35f}, Sorceress),
        Design(6, game::King, {Rig::Biped, Strike::Swing, 0.4f}, Viking),
    };
}

} // namespace assets
