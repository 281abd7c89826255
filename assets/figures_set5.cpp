// Set 5: goblin pawn, ogre rook, monk bishop, centaur knight, hydra queen, wraith king.
#include "angles.h"
#include "figure_bodies.h"
#include "figure_models.h"

#include <numbers>

namespace assets {

using namespace figures;

namespace {

// Coats are added before the parts because each part takes the index that AddCoat returned.
Figure Goblin() {
    Figure f;
    // In BipedBuild's field order: the hip stands at 0.095 + 0.09 + 0.025 = 0.21, the shoulders at
    // 0.35 and the head's centre at 0.39.
    const BipedBuild b{0.095f, 0.09f, 0.025f, 0.14f, 0.066f, 0.035f, 0.08f, 0.075f, 0.04f};
    BipedSkeleton(f, b);
    const int face = f.AddCoat({CoatKind::Face, 0x8AB85A, 0x4A6A20, 0x5E7A3E, 0x1E2A12});
    const int skin = f.AddCoat({CoatKind::Skin, 0x8AB85A, 0x5A7A30, 0x5E7A3E, 0x2A3A1A});
    const int tunic = f.AddCoat({CoatKind::Leather, 0xC8A06A, 0x7A5A30, 0x7A1E1E, 0x2A0808});
    const int legs = f.AddCoat({CoatKind::Cloth, 0x7A8AA8, 0xC8A06A, 0x2E2A2E, 0x7A1E1E});
    const int boots = f.AddCoat({CoatKind::Leather, 0x6A4A2A, 0x3A2410, 0x1E1A1A, 0x0A0808});
    const int blade = f.AddCoat({CoatKind::Metal, 0xD8DCE0, 0x8A9098, 0x7A7A84, 0x2A2A30});
    const Girth g{1.0f, 0.9f, 0.064f, 0.03f};
    // The same build, girth and coat list go to both halves; a change to one call alone would
    // leave the torso and legs mismatched.
    UpperBody(f, b, g, {face, skin, tunic, -1, legs, boots});
    LowerBody(f, b, g, {face, skin, tunic, -1, legs, boots});
    // The sign sets both the offset along z and the tilt about x, so one line of numbers makes a
    // mirrored pair.
    for (float side : {-1.0f, 1.0f}) // long pointed ears
        f.AddPart("head", Spike(0.02f, 0.075f, 5),
                  Place({-0.006f, 0.012f, side * 0.05f}, {side * -1.25f, 0, 0.25f}), skin);
    // A turn of -1.7 is a little more than a quarter turn, so the spike points forward and
    // slightly down.
    f.AddPart("head", Spike(0.012f, 0.035f, 5), Place({0.058f, -0.005f, 0}, {0, 0, -1.7f}),
              face); // hooked nose
    // At 0.06 the skirt is shorter than the thigh's 0.095 and leaves the knees free.
    Robe(f, 0.05f, 0.065f, 0.06f, tunic);
    Hold(f, "hand.r", Sword(0.17f, 0.026f), blade, 0.02f);
    return f;
}

Figure Ogre() {
    Figure f;
    // A neck of 0.025 puts the head's centre at 0.51, barely above the shoulders at 0.485, for a
    // hunched look; the hip stands at 0.255.
    const BipedBuild b{0.115f, 0.11f, 0.03f, 0.23f, 0.11f, 0.055f, 0.12f, 0.11f, 0.025f};
    BipedSkeleton(f, b);
    const int face = f.AddCoat({CoatKind::Face, 0xC09A6A, 0x7A5A3A, 0x7A6A7E, 0x2A1E2A});
    const int skin = f.AddCoat({CoatKind::Skin, 0xC09A6A, 0x8A6A42, 0x7A6A7E, 0x3A2E3A});
    const int hide = f.AddCoat({CoatKind::Fur, 0x9A7A50, 0x5A4024, 0x3A3026, 0x141010});
    const int club = f.AddCoat({CoatKind::Wood, 0x8A6A40, 0x4A3418, 0x4A3A2A, 0x1E140A});
    const int bone = f.AddCoat({CoatKind::Bone, 0xF0E8D0, 0xB8A888, 0xC8B890, 0x5A5040});
    const int belt = f.AddCoat({CoatKind::Leather, 0x6A4424, 0xD8B060, 0x2A1E1A, 0x8A2A1A});
    const Girth g{1.45f, 1.6f, 0.052f, 0.075f};
    UpperBody(f, b, g, {face, skin, skin, -1, hide, skin});
    LowerBody(f, b, g, {face, skin, skin, -1, hide, skin});
    Robe(f, 0.075f, 0.095f, 0.085f, hide);
    // A ring of radius 0.083, squeezed along x to about 0.071, as a waist is wider than it is
    // deep.
    f.AddPart("pelvis", Turned({{0.083f, -0.01f}, {0.083f, 0.025f}}, 12),
              Place({0, 0, 0}, {0, 0, 0}, {0.85f, 1, 1}), belt);
    // +z is the figure's left, so a positive side goes with the joint ending in ".l"; the tusks
    // need only the offset, since both hang from the head.
    for (float side : {-1.0f, 1.0f}) {
        f.AddPart("head", Spike(0.009f, 0.03f, 5), Place({0.04f, -0.025f, side * 0.02f}, {0, 0, -0.2f}),
                  bone); // tusks
        // One operand must be a std::string for + to join the joint's name.
        f.AddPart("arm" + std::string(side > 0 ? ".l" : ".r"), Ellipsoid(0.04f, 0.03f, 0.04f, 8),
                  Place({0, 0.005f, 0}),
                  hide); // shoulder pads of hide
    }
    f.AddPart("head", Ellipsoid(0.035f, 0.012f, 0.045f, 8), Place({0.02f, 0.025f, 0}), face); // heavy brow
    Hold(f, "hand.r", Club(0.2f, 0.035f), club, 0.02f);
    return f;
}

Figure Monk() {
    Figure f;
    // Hip at 0.3, shoulders at 0.51, head's centre at 0.555.
    const BipedBuild b{0.14f, 0.135f, 0.025f, 0.21f, 0.075f, 0.035f, 0.105f, 0.1f, 0.045f};
    BipedSkeleton(f, b);
    const int face = f.AddCoat({CoatKind::Face, 0xE0B090, 0xA0705A, 0xA87860, 0x5A3A2A});
    const int skin = f.AddCoat({CoatKind::Skin, 0xE0B090, 0xB08060, 0xA87860, 0x6A4A3A});
    const int robe = f.AddCoat({CoatKind::Cloth, 0xC8B48A, 0x8A6A3A, 0x3A2A24, 0x8A2A1A});
    const int cord = f.AddCoat({CoatKind::Hair, 0xE8D8A0, 0xA08A50, 0x8A2A1A, 0x3A0A08});
    const int staff = f.AddCoat({CoatKind::Wood, 0x8A6A40, 0x5A4020, 0x3A2A1A, 0x140C06});
    const int feet = f.AddCoat({CoatKind::Leather, 0x8A6A40, 0x4A3418, 0x2A1E14, 0x0A0806});
    const Girth g{1.05f, 1.0f, 0.05f, 0};
    UpperBody(f, b, g, {face, skin, robe, robe, robe, feet});
    LowerBody(f, b, g, {face, skin, robe, robe, robe, feet});
    // The legs' length less 0.005, here 0.27, so the robe hides the legs but leaves the feet below
    // its hem.
    Robe(f, 0.07f, 0.12f, b.thigh + b.shin - 0.005f, robe);
    // The hair coat's strands serve as the twist of the cord. The ring is squeezed to three
    // quarters along x to follow the waist.
    f.AddPart("pelvis", Turned({{0.078f, 0.0f}, {0.078f, 0.018f}}, 12),
              Place({0, 0, 0}, {0, 0, 0}, {0.75f, 1, 1}), cord);
    // A cowl lying around the shoulders, the hood down behind the head.
    f.AddPart("chest", Turned({{0.07f, 0}, {0.085f, 0.025f}, {0.045f, 0.05f}}, 12),
              Place({-0.005f, b.spine * 0.62f, 0}, {0, 0, 0}, {0.8f, 1, 1.05f}), robe);
    // Set back by 0.035 so that the hood lies behind the head and leaves the face open.
    f.AddPart("head", Ellipsoid(0.03f, 0.045f, 0.05f, 8), Place({-0.035f, -0.02f, 0}), robe);
    Hold(f, "hand.r", Staff(0.48f, 0.011f), staff, 0.22f);
    return f;
}

Figure Centaur() {
    Figure f;
    // Body's centre at 0.14 + 0.14 = 0.28, legs at 0.125 before and behind it.
    BeastBuild b;
    b.length = 0.25f;
    b.width = 0.045f;
    b.leg = 0.14f;
    b.shin = 0.14f;
    // Has to be set before BeastSkeleton, which makes the torso, head and arms that UpperBody and
    // the spear hang from only for a rider.
    b.rider = true;
    // The leg sizes and hip width are 0 because the horse's body carries the torso; spine,
    // shoulder, arms and neck follow in BipedBuild's order.
    b.upper = {0, 0, 0, 0.17f, 0.068f, 0, 0.095f, 0.088f, 0.042f};
    BeastSkeleton(f, b);
    const int face = f.AddCoat({CoatKind::Face, 0xE0B088, 0x9A6A48, 0x9A6A50, 0x3A2418});
    const int skin = f.AddCoat({CoatKind::Skin, 0xE0B088, 0xA87A58, 0x9A6A50, 0x4A3020});
    const int hide = f.AddCoat({CoatKind::Fur, 0xC08A50, 0x7A5226, 0x3A2618, 0x120A06});
    const int hair = f.AddCoat({CoatKind::Hair, 0xE8D8B0, 0x9A8A60, 0x1A1412, 0x4A3A30});
    const int hooves = f.AddCoat({CoatKind::Bone, 0x5A4A3A, 0x2A2018, 0x2A2420, 0x0A0808});
    const int vest = f.AddCoat({CoatKind::Leather, 0x2A6A3A, 0xD8B060, 0x5A1A3A, 0xA08A3A});
    const int spear = f.AddCoat({CoatKind::Wood, 0xB08A50, 0x6A4A20, 0x4A3420, 0x1A1008});
    const int tip = f.AddCoat({CoatKind::Metal, 0xE0E4E8, 0x9098A0, 0x8A8A94, 0x2A2A30});
    BeastBody(f, b, {hide, hide, hooves, hide, hair, 0.075f, 0.026f, 0.08f});
    // Takes b.upper, the sizes the skeleton was built with, so that the torso's parts match its
    // joints.
    UpperBody(f, b.upper, {1.0f, 1.0f, 0.047f, 0}, {face, skin, vest, -1, vest, vest});
    f.AddPart("head", Ellipsoid(0.05f, 0.03f, 0.046f, 8), Place({-0.012f, 0.028f, 0}), hair); // hair
    f.AddPart("head", Limb(0.07f, 0.03f, 0.012f, 6), Place({-0.035f, 0.01f, 0}), hair); // long hair behind
    Hold(f, "hand.r", Staff(0.46f, 0.009f), spear, 0.2f);
    // The tip belongs at the staff's lower end: of its 0.46, the 0.2 passed to Hold lies behind
    // the hand and 0.26 beyond it. Changing either number means moving the tip too.
    f.AddPart("hand.r", Spike(0.022f, 0.07f, 4), Place({0, -0.012f - 0.26f, 0}, {0, 0, Pi}), tip);
    return f;
}

Figure Hydra() {
    Figure f;
    BeastBuild b;
    b.length = 0.2f;
    b.width = 0.075f;
    b.leg = 0.075f;
    b.shin = 0.07f;
    // The single neck gets no length, as NeckSkeleton adds the three that are used.
    b.neck = 0;
    BeastSkeleton(f, b);
    // The count must agree with the loop below and with the necks given in Set5Designs, and the
    // segment of 0.25 with the offsets of the neck parts.
    NeckSkeleton(f, 3, 0.25f, 0.06f);
    const int scales = f.AddCoat({CoatKind::Scales, 0x7AB87A, 0x3A6A3A, 0x4A3A6A, 0x140A22});
    const int belly = f.AddCoat({CoatKind::Skin, 0xE0D890, 0xA8A060, 0x8A6A8A, 0x3A2A3A});
    const int head = f.AddCoat({CoatKind::Beast, 0x8AC88A, 0x2A5A2A, 0x5A4A7A, 0x1A0A2A});
    const int claws = f.AddCoat({CoatKind::Bone, 0xF0E8D0, 0xB0A080, 0xC8B8A0, 0x4A4038});
    const int crown = f.AddCoat({CoatKind::Gold, 0xF0C850, 0x8A6A18, 0xB8B8C8, 0x4A4A5A});
    BeastBody(f, b, {scales, scales, claws, head, scales, 0.09f, 0.035f, 0.09f});
    f.AddPart("body", Ellipsoid(0.13f, 0.05f, 0.075f, 10), Place({0, -0.035f, 0}), belly, 0);
    // The number completes the joint names: neck 2 is made of "neck2", "neck2b" and "head2".
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        // The limb starts at the segment's top, 0.25 up, and hangs 0.27 down, so it reaches 0.02
        // past the joint and covers the gap when the neck bends. The upper one overlaps by 0.01,
        // and their widths nearly match where they meet, 0.032 against 0.034.
        f.AddPart("neck" + n, Limb(0.27f, 0.032f, 0.05f, 7), Place({0, 0.25f, 0}), scales);
        f.AddPart("neck" + n + "b", Limb(0.26f, 0.028f, 0.034f, 7), Place({0, 0.25f, 0}), scales);
        f.AddPart("head" + n, Ellipsoid(0.07f, 0.036f, 0.038f, 8), Place({0.03f, 0.01f, 0}), head);
        f.AddPart("head" + n, Ellipsoid(0.05f, 0.014f, 0.028f, 8), Place({0.045f, -0.022f, 0}), belly); // jaw
        for (float side : {-1.0f, 1.0f})
            f.AddPart("head" + n, Spike(0.008f, 0.04f, 4),
                      Place({-0.02f, 0.025f, side * 0.015f}, {0, 0, 1.2f}), claws);
    }
    // Only the second head wears a crown, which marks the queen.
    f.AddPart("head2", Crown(0.022f, 0.025f, 5), Place({0.0f, 0.03f, 0}), crown);
    return f;
}

Figure Wraith() {
    Figure f;
    // No legs, hence the zeros; with the pelvis at 0.4 the shoulders come to 0.6 and the head's
    // centre to 0.65.
    const BipedBuild b{0, 0, 0, 0.2f, 0.075f, 0, 0.12f, 0.11f, 0.05f};
    FloaterSkeleton(f, b, 0.4f);
    const int mist = f.AddCoat({CoatKind::Ghost, 0xD8E0E8, 0x7A8898, 0x3A3A4A, 0x0A0A12});
    const int hood = f.AddCoat({CoatKind::Cloth, 0xB8C4D0, 0x5A6A7A, 0x24242E, 0x0A0A10});
    const int eyes = f.AddCoat({CoatKind::Glow, 0x60D0FF, 0x104060, 0xFF5020, 0x400800});
    const int bone = f.AddCoat({CoatKind::Bone, 0xE8E0D0, 0xA09880, 0x8A8278, 0x2A2620});
    const int crown = f.AddCoat({CoatKind::Gold, 0xF0D060, 0x8A6A18, 0xA8A8B8, 0x3A3A4A});
    // The hood's cloth takes the place where other builders pass a face, so no features are
    // painted on the head, and the bone coat stands in for skin.
    UpperBody(f, b, {1.1f, 0.9f, 0.05f, 0}, {hood, bone, hood, hood, mist, mist});
    Robe(f, 0.075f, 0.13f, 0.36f, mist);
    // The hood: a dark cavity with two glowing eyes.
    f.AddPart("head", Ellipsoid(0.062f, 0.07f, 0.06f, 10), Place({-0.012f, 0.012f, 0}), hood);
    // The hood's front reaches x = -0.012 + 0.062 = 0.05, so eyes centred there stand half out of
    // the cloth. If the hood is moved or resized, they have to follow.
    for (float side : {-1.0f, 1.0f})
        f.AddPart("head", Ellipsoid(0.009f, 0.007f, 0.009f, 6), Place({0.05f, 0.005f, side * 0.02f}), eyes);
    f.AddPart("head", Crown(0.045f, 0.05f, 5), Place({-0.01f, 0.052f, 0}, {0, 0, -0.15f}), crown);
    // Three claws on each hand, 0.008 apart, turned by almost Pi so that they point down along the
    // fingers' line.
    for (float side : {-1.0f, 1.0f}) // long claws
        for (float k : {-1.0f, 0.0f, 1.0f})
            f.AddPart(side > 0 ? "hand.l" : "hand.r", Spike(0.005f, 0.04f, 4),
                      Place({0.006f, -0.025f, k * 0.008f}, {0, 0, Pi - 0.2f}), bone);
    return f;
}

} // namespace

// Rig and builder must agree, since poses address joints by the rig's names. Motion is filled in
// field order, so the queen has to state a hover of 0 to reach her three necks, and the king's 0
// and 0.04 are no stride and a low hover.
std::vector<FigureDesign> Set5Designs() {
    return {
        Design(5, game::Pawn, {Rig::Biped, Strike::Swing, 0.5f}, Goblin),
        Design(5, game::Rook, {Rig::Biped, Strike::Swing, 0.35f}, Ogre),
        Design(5, game::Bishop, {Rig::Biped, Strike::Thrust, 0.4f}, Monk),
        Design(5, game::Knight, {Rig::Beast, Strike::Thrust, 0.45f}, Centaur),
        Design(5, game::Queen, {Rig::Hydra, Strike::Bite, 0.5f, 0, 3}, Hydra),
        Design(5, game::King, {Rig::Floater, Strike::Claws, 0, 0.04f}, Wraith),
    };
}

} // namespace assets
