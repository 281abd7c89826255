// Set 10, the mad doctor's house: hellhound pawn, walking corpse rook, mummy bishop, mutant
// knight, spectre queen, the doctor king. Their rows lay their actions out over long frame
// ranges.
#include "angles.h"
#include "figure_bodies.h"
#include "figure_models.h"

#include <numbers>

namespace assets {

using namespace figures;

namespace {

// The order here holds for the other builders too: joints first, then coats, then parts, which
// name a joint to hang from and the coat index that AddCoat returned.
Figure Hellhound() {
    Figure f;
    BeastBuild b;
    // These sizes put the body's centre at 0.13 + 0.13 = 0.26 above the origin and the legs at 0.1
    // before and behind it.
    b.length = 0.2f;
    b.width = 0.05f;
    b.leg = 0.13f;
    b.shin = 0.13f;
    b.neck = 0.13f;
    BeastSkeleton(f, b);
    const int head = f.AddCoat({CoatKind::Beast, 0x3A2A2A, 0x8A1A10, 0xB8A898, 0x5A2A10});
    const int fur = f.AddCoat({CoatKind::Fur, 0x3A2A2A, 0x8A2A10, 0xB8A898, 0x6A4A30});
    const int claws = f.AddCoat({CoatKind::Bone, 0xE8E0C8, 0x9A8A6A, 0x2A2420, 0x0A0808});
    const int eyes = f.AddCoat({CoatKind::Glow, 0xFF6020, 0x801000, 0x60FF40, 0x0A4008});
    BeastBody(f, b, {fur, fur, claws, head, fur, 0.07f, 0.026f, 0.08f});
    Snout(f, "head", 0.05f, 0.025f, -0.012f, head, claws);
    Pair(f, "head", Spike(0.016f, 0.05f, 4), Vec(-0.01f, 0.03f, 0.03f), 0.35f, 0.4f, fur); // ears
    Pair(f, "head", Ellipsoid(0.008f, 0.008f, 0.01f, 6), Vec(0.04f, 0.015f, 0.025f), 0, 0, eyes);
    // The spines stand at x = 0.08, 0.03, -0.02 and -0.07, which keeps the ridge between the front
    // and hind legs at +-0.1.
    for (int spike = 0; spike < 4; ++spike) // a ridge of spines down the back
        f.AddPart("body", Spike(0.014f, 0.045f, 4), Place({0.08f - 0.05f * spike, 0.06f, 0}, {0, 0, 0.4f}),
                  claws);
    return f;
}

Figure Corpse() {
    Figure f;
    // Values follow the field order of BipedBuild; all are floats, so a swapped pair would still
    // compile. Here the hip stands at 0.12 + 0.12 + 0.028 = 0.268, the shoulders at 0.468 and the
    // head's centre at 0.513.
    const BipedBuild b{0.12f, 0.12f, 0.028f, 0.2f, 0.09f, 0.05f, 0.105f, 0.1f, 0.045f};
    BipedSkeleton(f, b);
    const int face = f.AddCoat({CoatKind::Face, 0xC8C8B0, 0x6A5A4A, 0x7A8A6A, 0x2A1A14});
    const int skin = f.AddCoat({CoatKind::Skin, 0xC8C8B0, 0x8A7A6A, 0x7A8A6A, 0x3A3A2A});
    const int shroud = f.AddCoat({CoatKind::Cloth, 0xE8E4D8, 0x8A8474, 0x3A3430, 0x1A1410});
    const int stitches = f.AddCoat({CoatKind::Leather, 0x9A8A7A, 0x2A1A10, 0x5A6A4A, 0x100A08});
    const Girth g{1.2f, 1.05f, 0.05f, 0.02f};
    // Both halves of the body get the same build, girth and coat list so that they fit where they
    // meet. The -1 stands where the mummy passes a coat index.
    UpperBody(f, b, g, {face, skin, stitches, -1, shroud, skin});
    LowerBody(f, b, g, {face, skin, stitches, -1, shroud, skin});
    Robe(f, 0.07f, 0.1f, b.thigh, shroud);
    // The quarter turn about x lays each bolt sideways along z, and the side's sign turns the two
    // opposite ways.
    for (float side : {-1.0f, 1.0f}) // bolts in the neck
        f.AddPart("head", Staff(0.02f, 0.006f), Place({-0.01f, -0.03f, side * 0.05f}, {side * Pi / 2, 0, 0}),
                  stitches, 0);
    return f;
}

Figure Mummy() {
    Figure f;
    // Hip at 0.285, shoulders at 0.475, head's centre at 0.525.
    const BipedBuild b{0.13f, 0.13f, 0.025f, 0.19f, 0.08f, 0.04f, 0.1f, 0.095f, 0.05f};
    BipedSkeleton(f, b);
    const int wraps = f.AddCoat({CoatKind::Cloth, 0xE8DCC0, 0x9A8A6A, 0x5A4A3A, 0x1E160E});
    const int face = f.AddCoat({CoatKind::Face, 0xE8DCC0, 0x6A5A40, 0x5A4A3A, 0x1E160E});
    const int gold = f.AddCoat({CoatKind::Gold, 0xF0C840, 0x2A4AA8, 0xD8A030, 0x8A1A10});
    const int eyes = f.AddCoat({CoatKind::Glow, 0x80FF60, 0x105A08, 0xFF4020, 0x400800});
    const Girth g{0.95f, 0.9f, 0.048f, 0};
    // The wrappings fill every place but the face, so the body reads as bandaged from neck to
    // foot.
    UpperBody(f, b, g, {face, wraps, wraps, wraps, wraps, wraps});
    LowerBody(f, b, g, {face, wraps, wraps, wraps, wraps, wraps});
    // The bands sit at heights 0.05, 0.1 and 0.15, below the shoulders at 0.19, each turned 0.2
    // further about x than the last so that they don't lie parallel.
    for (int band = 0; band < 3; ++band) // loose bands
        f.AddPart("chest", Ellipsoid(0.058f, 0.01f, 0.07f, 8),
                  Place({0, 0.05f + 0.05f * band, 0}, {0.2f * band, 0, 0.15f}), wraps);
    f.AddPart("chest", Ellipsoid(0.03f, 0.05f, 0.075f, 8), Place({0.02f, b.spine * 0.85f, 0}),
              gold); // collar
    // The profile lists radius and height: 0.058 wide below the head's centre, narrowing to 0.03
    // above it. Moving it back by 0.012 leaves more of the face showing.
    f.AddPart("head", Turned({{0.058f, -0.05f}, {0.05f, 0.03f}, {0.03f, 0.05f}}, 10), Place({-0.012f, 0, 0}),
              gold); // headdress
    Pair(f, "head", Ellipsoid(0.008f, 0.006f, 0.01f, 6), Vec(0.045f, 0.01f, 0.017f), 0, 0, eyes);
    return f;
}

Figure Mutant() {
    Figure f;
    // Shoulders 0.22 across and a neck of only 0.035 sink the head between them; the hip stands at
    // 0.28.
    const BipedBuild b{0.13f, 0.12f, 0.03f, 0.2f, 0.11f, 0.05f, 0.12f, 0.12f, 0.035f};
    BipedSkeleton(f, b);
    const int face = f.AddCoat({CoatKind::Face, 0x9AC860, 0x3A5A10, 0xB89AC8, 0x3A1A4A});
    const int skin = f.AddCoat({CoatKind::Skin, 0x9AC860, 0x5A7A30, 0xB89AC8, 0x5A3A6A});
    const int pants = f.AddCoat({CoatKind::Cloth, 0x4A5A8A, 0x2A2A3A, 0x3A2A1A, 0x0E0A08});
    const int growth = f.AddCoat({CoatKind::Scales, 0xC8E060, 0x5A7A10, 0xC880D8, 0x4A1A5A});
    const int claws = f.AddCoat({CoatKind::Bone, 0xE8E0C8, 0x9A8A6A, 0x2A2420, 0x0A0808});
    const Girth g{1.35f, 1.35f, 0.045f, 0.03f};
    UpperBody(f, b, g, {face, skin, skin, -1, pants, skin});
    LowerBody(f, b, g, {face, skin, skin, -1, pants, skin});
    // Shifted to +z, the left side, while the swollen arm is the right one, which makes the figure
    // lopsided on purpose of its shape.
    f.AddPart("chest", Ellipsoid(0.06f, 0.05f, 0.05f, 8), Place({-0.03f, b.spine * 0.85f, 0.04f}),
              growth);                                                                    // hump
    f.AddPart("arm.r", Ellipsoid(0.04f, 0.06f, 0.04f, 8), Place({0, -0.05f, 0}), growth); // swollen arm
    // Three claws to a hand, 0.01 apart across it. Turning them by almost Pi points them down
    // along the hand, 0.2 radians off straight.
    for (const char* hand : {"hand.l", "hand.r"})
        for (float k : {-1.0f, 0.0f, 1.0f})
            f.AddPart(hand, Spike(0.006f, 0.045f, 4), Place({0.006f, -0.025f, k * 0.01f}, {0, 0, Pi - 0.2f}),
                      claws);
    return f;
}

Figure Spectre() {
    Figure f;
    // A floating figure has no legs, so thigh, shin, foot and hip width are 0 and LowerBody isn't
    // called; the height passed to FloaterSkeleton places the pelvis instead.
    const BipedBuild b{0, 0, 0, 0.22f, 0.075f, 0, 0.12f, 0.11f, 0.05f};
    FloaterSkeleton(f, b, 0.42f);
    const int mist = f.AddCoat({CoatKind::Ghost, 0xE0F0E8, 0x6AA890, 0x3A2A4A, 0x0A0814});
    const int face = f.AddCoat({CoatKind::Face, 0xF0F4F0, 0x8AA89A, 0x5A4A6A, 0x14101E});
    const int hair = f.AddCoat({CoatKind::Hair, 0xF0F8F4, 0x9ABCAA, 0x2A1A3A, 0x6A4A8A});
    const int eyes = f.AddCoat({CoatKind::Glow, 0x80FFE0, 0x10604A, 0xFF40A0, 0x400820});
    UpperBody(f, b, {0.9f, 0.85f, 0.05f, 0}, {face, mist, mist, mist, mist, mist});
    // The robe's length of 0.4 stays just under the pelvis height of 0.42, so changing one calls
    // for a look at the other.
    Robe(f, 0.06f, 0.14f, 0.4f, mist);
    f.AddPart("head", Limb(0.14f, 0.05f, 0.025f, 7), Place({-0.03f, 0.02f, 0}, {0, 0, -0.2f}), hair);
    Pair(f, "head", Ellipsoid(0.009f, 0.008f, 0.011f, 6), Vec(0.045f, 0.01f, 0.018f), 0, 0, eyes);
    // The suffix completes the joint's name, and its second letter picks the sign of the turn
    // about y, so the shreds spread as a mirrored pair. Their outline runs to negative x, behind
    // the figure.
    for (const char* side : {".l", ".r"})
        f.AddPart(std::string("wing") + side,
                  Plate({{0, 0}, {-0.14f, -0.05f}, {-0.2f, 0.1f}, {-0.05f, 0.12f}}, 0.006f),
                  Place({0, -0.08f, 0}, {0, side[1] == 'l' ? 0.5f : -0.5f, 0}), mist, 2); // trailing shreds
    return f;
}

Figure Doctor() {
    Figure f;
    // Hip at 0.328, shoulders at 0.558, head's centre at 0.613.
    const BipedBuild b{0.15f, 0.15f, 0.028f, 0.23f, 0.085f, 0.045f, 0.115f, 0.11f, 0.055f};
    BipedSkeleton(f, b);
    const int face = f.AddCoat({CoatKind::Face, 0xE8D0B8, 0x8A6A58, 0xB8C0A0, 0x3A4A2A});
    const int skin = f.AddCoat({CoatKind::Skin, 0xE8D0B8, 0xB89A88, 0xB8C0A0, 0x5A6A4A});
    const int coat = f.AddCoat({CoatKind::Cloth, 0xF4F4F4, 0xA8B0B8, 0x2A2A30, 0x8A1A1A});
    const int trousers = f.AddCoat({CoatKind::Cloth, 0x3A3A48, 0x1A1A24, 0x5A1A1A, 0x1A0808});
    const int hair = f.AddCoat({CoatKind::Hair, 0xF0F0F0, 0x9A9AA0, 0x2A2A2A, 0x5A5A5A});
    const int glass = f.AddCoat({CoatKind::Glow, 0x80FF80, 0x106010, 0xFF60FF, 0x400840});
    const int steel = f.AddCoat({CoatKind::Metal, 0xE0E4EC, 0x8A90A0, 0x8A8A94, 0x2A2A30});
    const Girth g{1.0f, 0.95f, 0.05f, 0};
    UpperBody(f, b, g, {face, skin, coat, coat, trousers, trousers});
    LowerBody(f, b, g, {face, skin, coat, coat, trousers, trousers});
    // Tied to the thigh: 0.15 * 1.3 = 0.195, so the coat ends below the knee and still does if the
    // legs change.
    Robe(f, 0.07f, 0.11f, b.thigh * 1.3f, coat); // lab coat
    for (float side : {-1.0f, 1.0f})             // wild hair on either side
        f.AddPart("head", Ellipsoid(0.03f, 0.04f, 0.03f, 6), Place({-0.01f, 0.03f, side * 0.04f}), hair);
    Pair(f, "head", Ellipsoid(0.006f, 0.014f, 0.014f, 6), Vec(0.046f, 0.01f, 0.018f), 0, 0, glass); // goggles
    // The half turn about x points the flask's narrow end down the hand's -y, in line with the
    // arm. It shares the glowing coat with the goggles.
    f.AddPart("hand.r", Turned({{0.02f, 0}, {0.022f, 0.05f}, {0.01f, 0.07f}}, 8),
              Place({0, -0.08f, 0}, {Pi, 0, 0}),
              glass);                                      // a bubbling flask
    Hold(f, "hand.l", Sword(0.1f, 0.016f), steel, 0.015f); // scalpel
    return f;
}

} // namespace

// Each rig must be the one whose skeleton the builder makes, as the poses go by its joint names.
// Motion's values follow its field order, and those left out keep their defaults: the pawn gives
// only a stride, while the queen has a stride of 0 and hovers at 0.05.
std::vector<FigureDesign> Set10Designs() {
    return {
        Design(10, game::Pawn, {Rig::Beast, Strike::Bite, 0.5f}, Hellhound),
        Design(10, game::Rook, {Rig::Biped, Strike::Claws, 0.3f}, Corpse),
        Design(10, game::Bishop, {Rig::Biped, Strike::Claws, 0.3f}, Mummy),
        Design(10, game::Knight, {Rig::Biped, Strike::Claws, 0.45f}, Mutant),
        Design(10, game::Queen, {Rig::Floater, Strike::Cast, 0, 0.05f}, Spectre),
        Design(10, game::King, {Rig::Biped, Strike::Cast, 0.4f}, Doctor),
    };
}

} // namespace assets
