// Set 9, the undead and the damned: pig pawn, zombie rook, skeleton bishop, succubus knight,
// witch queen, demon king. Their rows lay their actions out over long frame ranges.
#include "angles.h"
#include "figure_bodies.h"
#include "figure_models.h"

#include <numbers>

namespace assets {

using namespace figures;

namespace {

// Each builder in this set keeps one order: BipedSkeleton lays the bones out from the build,
// AddCoat registers the colours, UpperBody and LowerBody cover the bones, and the remaining calls
// hang extra parts on bones named by string. AddCoat hands back an int that later calls take as
// their coat, so pass the variable on rather than a written-out number. The figures face +x, with
// eyes at positive x and hair, wings and tail at negative x, while z runs across the body.
Figure PigMan() {
    Figure f;
    const BipedBuild b{0.09f, 0.085f, 0.025f, 0.16f, 0.08f, 0.045f, 0.075f, 0.07f, 0.04f};
    BipedSkeleton(f, b);
    // The head coat and the skin coat share their first and third colours, here 0xF0B0A8 and
    // 0x6A4A46, so that the head matches the body. The same holds in the other five builders;
    // recolour the two coats together.
    const int head = f.AddCoat({CoatKind::Beast, 0xF0B0A8, 0x9A5A58, 0x6A4A46, 0x2A1614});
    const int skin = f.AddCoat({CoatKind::Skin, 0xF0B0A8, 0xB87870, 0x6A4A46, 0x3A2624});
    const int apron = f.AddCoat({CoatKind::Leather, 0xD8C8A0, 0x8A2A1A, 0x4A3A2A, 0x8A1A10});
    const int hooves = f.AddCoat({CoatKind::Bone, 0x4A3A30, 0x1A1410, 0x1A1412, 0x0A0808});
    const int blade = f.AddCoat({CoatKind::Metal, 0xD8DCE0, 0x8A9098, 0x7A7A84, 0x2A2A30});
    const Girth g{1.3f, 1.1f, 0.055f, 0.04f};
    // Both halves take the same build, girth and coat list, so a change to one call belongs in the
    // other too. The fourth entry is -1, meaning no coat from this figure; only Witch fills it.
    UpperBody(f, b, g, {head, skin, skin, -1, apron, hooves});
    LowerBody(f, b, g, {head, skin, skin, -1, apron, hooves});
    Snout(f, "head", 0.03f, 0.028f, -0.01f, head, skin);
    Pair(f, "head", Spike(0.02f, 0.035f, 4), Vec(-0.005f, 0.035f, 0.035f), 0.9f, 0.6f, skin); // ears
    Robe(f, 0.06f, 0.075f, 0.07f, apron);
    // The cleaver is the Sword shape made short and wide: 0.12 by 0.04, where the Skeleton's blade
    // is 0.2 by 0.024.
    Hold(f, "hand.r", Sword(0.12f, 0.04f), blade, 0.02f); // cleaver
    return f;
}

// Carries no weapon, which goes with its Claws strike in Set9Designs.
Figure Zombie() {
    Figure f;
    const BipedBuild b{0.12f, 0.12f, 0.028f, 0.19f, 0.085f, 0.045f, 0.105f, 0.1f, 0.045f};
    BipedSkeleton(f, b);
    const int face = f.AddCoat({CoatKind::Face, 0x9AB08A, 0x4A5A3A, 0x6A5A4A, 0x2A1A14});
    const int skin = f.AddCoat({CoatKind::Skin, 0x9AB08A, 0x5A6A4A, 0x6A5A4A, 0x3A2A20});
    const int shirt = f.AddCoat({CoatKind::Cloth, 0xB8B0A0, 0x6A3A2A, 0x3A3430, 0x5A1A10});
    const int trousers = f.AddCoat({CoatKind::Cloth, 0x5A6A8A, 0x3A3A4A, 0x2A2624, 0x100E0C});
    const int bone = f.AddCoat({CoatKind::Bone, 0xE8E0C8, 0x9A8A6A, 0xB8A888, 0x4A3A2A});
    const Girth g{1.05f, 0.85f, 0.05f, 0};
    UpperBody(f, b, g, {face, skin, shirt, -1, trousers, skin});
    LowerBody(f, b, g, {face, skin, shirt, -1, trousers, skin});
    Robe(f, 0.06f, 0.08f, 0.08f, shirt); // torn shirt tails
    // The height is half the spine length, so the ribs follow a change of the build, while the
    // offsets in x and z are fixed and need a look when the girth changes.
    f.AddPart("chest", Ellipsoid(0.02f, 0.05f, 0.035f, 6), Place({0.045f, b.spine * 0.5f, 0.02f}),
              bone); // ribs through the shirt
    return f;
}

// The small girth values, 0.7 and 0.5 in the first two places, keep the limbs thin, and the same
// bone coat covers nearly the whole body. Ribs, eyes, hood and rags are then added on top.
Figure Skeleton() {
    Figure f;
    const BipedBuild b{0.12f, 0.12f, 0.025f, 0.2f, 0.08f, 0.035f, 0.1f, 0.095f, 0.05f};
    BipedSkeleton(f, b);
    const int skull = f.AddCoat({CoatKind::Face, 0xF0E8D0, 0x6A5A40, 0x8A7A60, 0x1A1208});
    const int bone = f.AddCoat({CoatKind::Bone, 0xF0E8D0, 0xA89878, 0x8A7A60, 0x3A2E20});
    const int rags = f.AddCoat({CoatKind::Cloth, 0x5A3AA8, 0x2A1A4A, 0x3A2A20, 0x0E0A08});
    const int blade = f.AddCoat({CoatKind::Metal, 0xC8CCD4, 0x6A7078, 0x6A6A74, 0x1A1A20});
    const int eyes = f.AddCoat({CoatKind::Glow, 0x60FF80, 0x0A5A20, 0xFF3A20, 0x400800});
    const Girth g{0.7f, 0.5f, 0.045f, 0};
    UpperBody(f, b, g, {skull, bone, bone, -1, bone, bone});
    LowerBody(f, b, g, {skull, bone, bone, -1, bone, bone});
    // Four flattened rings at heights 0.06, 0.09, 0.12 and 0.15. Each is only 0.008 in y against a
    // step of 0.03, so gaps stay open between them. The heights do not depend on b.spine and must
    // be checked by hand if the build changes.
    for (int rib = 0; rib < 4; ++rib)
        f.AddPart("chest", Ellipsoid(0.045f, 0.008f, 0.055f, 8), Place({0.005f, 0.06f + 0.03f * rib, 0}),
                  bone);
    Pair(f, "head", Ellipsoid(0.01f, 0.01f, 0.01f, 6), Vec(0.04f, 0.008f, 0.017f), 0, 0, eyes);
    // The profile pairs are radius and height: the hood narrows from 0.055 to 0.02 over a height
    // of 0.07. It sits slightly back in x, leaving the eyes at x = 0.04 in front.
    f.AddPart("head", Turned({{0.055f, 0}, {0.05f, 0.03f}, {0.02f, 0.07f}}, 8), Place({-0.005f, 0.02f, 0}),
              rags); // hood
    Robe(f, 0.045f, 0.07f, 0.09f, rags);
    Hold(f, "hand.r", Sword(0.2f, 0.024f), blade, 0.02f);
    return f;
}

Figure Succubus() {
    Figure f;
    const BipedBuild b{0.13f, 0.13f, 0.025f, 0.18f, 0.075f, 0.04f, 0.1f, 0.095f, 0.05f};
    BipedSkeleton(f, b);
    const int face = f.AddCoat({CoatKind::Face, 0xF0A8A0, 0xA85850, 0x8A4A6A, 0x2A0A1A});
    const int skin = f.AddCoat({CoatKind::Skin, 0xF0A8A0, 0xC07870, 0x8A4A6A, 0x4A1A3A});
    const int leather = f.AddCoat({CoatKind::Leather, 0x3A3A3A, 0xC82A2A, 0x8A1A4A, 0x1A0A10});
    // The wings have a leather coat of their own, so their colours can change without touching the
    // clothes.
    const int wings = f.AddCoat({CoatKind::Leather, 0xC83A3A, 0x5A1010, 0x4A1A5A, 0x14081A});
    const int horn = f.AddCoat({CoatKind::Bone, 0x2A2020, 0x0A0808, 0xE8D0B0, 0x7A6A50});
    const int hair = f.AddCoat({CoatKind::Hair, 0x2A1A1A, 0x8A1A1A, 0xF0E0F0, 0x8A6AA8});
    const Girth g{0.9f, 0.85f, 0.046f, 0};
    UpperBody(f, b, g, {face, skin, leather, -1, leather, leather});
    LowerBody(f, b, g, {face, skin, leather, -1, leather, leather});
    // Set back to x = -0.025 so that the hair falls behind the head and leaves the face clear.
    f.AddPart("head", Limb(0.09f, 0.045f, 0.03f, 7), Place({-0.025f, 0.02f, 0}), hair);
    Pair(f, "head", Horn(0.06f, 0.01f, 1.4f), Vec(0.0f, 0.035f, 0.03f), 0.4f, -0.5f, horn);
    // Wings spread out to the sides: folded back, they left an empty V behind her shoulders
    // at the middle of her box, where a click on her went through to the square.
    for (float side : {-1.0f, 1.0f})
        f.AddPart("chest", Wing(0.2f, 0.2f, 0.008f),
                  Place({-0.04f, b.spine * 0.8f, side * 0.03f}, {0, side * 1.2f, 0}), wings, 2);
    // A thin horn serves as the tail. The turn of 0.8 Pi, or 144 degrees, takes it well past
    // horizontal, so it hangs behind the pelvis instead of standing up.
    f.AddPart("pelvis", Horn(0.16f, 0.008f, -1.2f, 5), Place({-0.04f, 0, 0}, {0, 0, Pi * 0.8f}),
              skin); // tail
    return f;
}

// The only figure here with a full-length robe and with a coat in the fourth slot of the body
// lists. Hat, broom and hair are built from the general shapes and share coats where they can.
Figure Witch() {
    Figure f;
    const BipedBuild b{0.14f, 0.14f, 0.025f, 0.2f, 0.07f, 0.035f, 0.1f, 0.1f, 0.05f};
    BipedSkeleton(f, b);
    const int face = f.AddCoat({CoatKind::Face, 0xB8D0A0, 0x5A6A4A, 0xD8C0B0, 0x5A3A30});
    const int skin = f.AddCoat({CoatKind::Skin, 0xB8D0A0, 0x7A8A6A, 0xD8C0B0, 0x7A5A50});
    const int dress = f.AddCoat({CoatKind::Cloth, 0x6A3AC8, 0x2A1A5A, 0x1A1A1E, 0x6A1A8A});
    const int hair = f.AddCoat({CoatKind::Hair, 0xE8E8E8, 0x9A9A9A, 0xC83A1A, 0x4A0A08});
    const int broom = f.AddCoat({CoatKind::Wood, 0x9A7040, 0x4A3418, 0x5A3A20, 0x1A1008});
    const Girth g{0.95f, 0.9f, 0.046f, 0};
    UpperBody(f, b, g, {face, skin, dress, dress, dress, dress});
    LowerBody(f, b, g, {face, skin, dress, dress, dress, dress});
    // The length is thigh plus shin, so the dress covers the whole leg whatever the build; the
    // other figures pass short fixed lengths.
    Robe(f, 0.06f, 0.12f, b.thigh + b.shin, dress);
    f.AddPart("head", Limb(0.1f, 0.05f, 0.035f, 7), Place({-0.02f, 0.02f, 0}), hair);
    // The brim is flat at radius 0.085, then slopes in to 0.045, which is also the radius of the
    // cone that stands on it. Change both radii together.
    f.AddPart("head", Turned({{0.085f, 0}, {0.085f, 0.006f}, {0.045f, 0.012f}}, 12), Place({0, 0.03f, 0}),
              dress);
    // The cone starts at 0.035, below the brim's top at 0.03 + 0.012 = 0.042, so the two overlap.
    // The tilt of 0.35 radians is about 20 degrees.
    f.AddPart("head", Spike(0.045f, 0.13f, 8), Place({-0.005f, 0.035f, 0}, {0, 0, 0.35f}),
              dress);                                   // pointed hat
    Snout(f, "head", 0.025f, 0.008f, 0.0f, face, face); // long nose
    // Placed at y = 0.17, half the length of 0.34, and turned a quarter turn to stand upright, so
    // the hand grips the middle of the broom. A new length needs a new offset here and for the
    // bristles.
    f.AddPart("hand.r", Staff(0.34f, 0.008f), Place({0, 0.17f, 0}, {0, 0, -Pi / 2}), broom, 0);
    // At y = -0.16 the bristles overlap the lower end of the staff, and the half turn about x
    // points them down. They borrow the hair coat, so recolouring the hair recolours them.
    f.AddPart("hand.r", Spike(0.035f, 0.08f, 8), Place({0, -0.16f, 0}, {Pi, 0, 0}), hair); // bristles
    return f;
}

Figure DemonKing() {
    Figure f;
    const BipedBuild b{0.14f, 0.14f, 0.03f, 0.24f, 0.11f, 0.055f, 0.13f, 0.12f, 0.05f};
    BipedSkeleton(f, b);
    const int face = f.AddCoat({CoatKind::Face, 0xD84A2A, 0x6A1008, 0x4A3A5A, 0x10081A});
    const int skin = f.AddCoat({CoatKind::Skin, 0xD84A2A, 0x8A2010, 0x4A3A5A, 0x1A102A});
    const int loin = f.AddCoat({CoatKind::Leather, 0x2A1A14, 0xD8A040, 0x6A6A74, 0xD8D8E0});
    const int horn = f.AddCoat({CoatKind::Bone, 0xF0E0C0, 0x8A7A5A, 0xC8C8D0, 0x4A4A54});
    const int hooves = f.AddCoat({CoatKind::Fur, 0x3A2418, 0x1A0E08, 0x1A1A20, 0x08080A});
    const int fork = f.AddCoat({CoatKind::Gold, 0xF8D860, 0x9A7A18, 0xC8C8D0, 0x4A4A54});
    const int eyes = f.AddCoat({CoatKind::Glow, 0xFFE040, 0x8A3A08, 0x60FF40, 0x0A4008});
    const Girth g{1.3f, 1.3f, 0.052f, 0};
    UpperBody(f, b, g, {face, skin, skin, -1, hooves, hooves});
    LowerBody(f, b, g, {face, skin, skin, -1, hooves, hooves});
    Robe(f, 0.085f, 0.1f, 0.1f, loin);
    Pair(f, "head", Horn(0.1f, 0.016f, 1.5f), Vec(0.0f, 0.035f, 0.04f), 0.5f, -0.4f, horn);
    Pair(f, "head", Ellipsoid(0.008f, 0.008f, 0.012f, 6), Vec(0.048f, 0.01f, 0.018f), 0, 0, eyes);
    // The wings use the loin coat, so both change colour together. Their yaw of 0.6 radians, about
    // 34 degrees, is half that of the Succubus, and side mirrors both the offset and the turn.
    for (float side : {-1.0f, 1.0f})
        f.AddPart("chest", Wing(0.16f, 0.17f, 0.01f),
                  Place({-0.05f, b.spine * 0.8f, side * 0.04f}, {0, side * 0.6f, 0}), loin, 2);
    Hold(f, "hand.r", Spear(0.36f, 0.01f), fork, 0.12f); // trident
    return f;
}

} // namespace

// Gives each of the six piece kinds one row: rig and strike settings plus the builder, passed as a
// function and not called in this list. The strikes suit what the builders put in the hands, such
// as Swing with a Sword, Thrust with the Spear and Claws with empty hands, so changing a weapon
// means checking its row.
std::vector<FigureDesign> Set9Designs() {
    return {
        Design(9, game::Pawn, {Rig::Biped, Strike::Swing, 0.45f}, PigMan),
        Design(9, game::Rook, {Rig::Biped, Strike::Claws, 0.3f}, Zombie),
        Design(9, game::Bishop, {Rig::Biped, Strike::Swing, 0.45f}, Skeleton),
        Design(9, game::Knight, {Rig::Biped, Strike::Claws, 0.4f}, Succubus),
        Design(9, game::Queen, {Rig::Biped, Strike::Cast, 0.35f}, Witch),
        Design(9, game::King, {Rig::Biped, Strike::Thrust, 0.4f}, DemonKing),
    };
}

} // namespace assets
