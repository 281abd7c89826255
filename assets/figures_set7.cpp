// Set 7: avatar pawn, walking tower rook, wizard bishop, armoured horse knight, angel queen,
// knight-king.
#include "angles.h"
#include "figure_bodies.h"
#include "figure_models.h"
#include "piece_parts.h"

#include <cmath>
#include <numbers>

namespace assets {

using namespace figures;

namespace {

// Assembles a clothed biped. The tunic coat is used for two slots of the body and again for the
// Robe, so the garment reads as one piece, while the short skirt leaves the separately coloured
// legs in view.
Figure Avatar() {
    Figure f;
    const BipedBuild b{0.1f, 0.1f, 0.025f, 0.15f, 0.07f, 0.035f, 0.085f, 0.08f, 0.04f};
    BipedSkeleton(f, b);
    const int face = f.AddCoat({CoatKind::Face, 0xF0C8A0, 0xA87858, 0xC89878, 0x5A3424});
    const int skin = f.AddCoat({CoatKind::Skin, 0xF0C8A0, 0xC89878, 0xC89878, 0x7A5444});
    const int tunic = f.AddCoat({CoatKind::Cloth, 0xF0ECE0, 0xC8A040, 0x3A3454, 0xB8B8C8});
    const int legs = f.AddCoat({CoatKind::Cloth, 0x8A6A48, 0x4A3420, 0x1E1C28, 0x0A0A10});
    const int boots = f.AddCoat({CoatKind::Leather, 0x7A5430, 0x3A2410, 0x2A1E1A, 0x0A0808});
    const int hair = f.AddCoat({CoatKind::Hair, 0xC89040, 0x7A5018, 0x1A1210, 0x4A3A30});
    const int blade = f.AddCoat({CoatKind::Metal, 0xE8ECF0, 0x9098A0, 0x8A8A94, 0x2A2A30});
    const int ankh = f.AddCoat({CoatKind::Gold, 0xF0D060, 0x8A6A18, 0xB8B8C8, 0x3A3A4A});
    const Girth g{1.0f, 0.95f, 0.047f, 0};
    UpperBody(f, b, g, {face, skin, tunic, tunic, legs, boots});
    LowerBody(f, b, g, {face, skin, tunic, tunic, legs, boots});
    Robe(f, 0.055f, 0.075f, 0.085f, tunic);
    f.AddPart("head", Ellipsoid(0.048f, 0.04f, 0.047f, 8), Place({-0.01f, 0.018f, 0}), hair);
    // The height is a share of the spine, so the ankh keeps its place on the chest if the build
    // changes; a spine of 0.15 puts it at 0.0525.
    f.AddPart("chest", pieces::Cross(0, 0.04f, 0.028f, 0.007f),
              Place({0.05f, b.spine * 0.35f, 0}, {0, 0, -Pi / 2 + 0.1f}), ankh, 2);
    Hold(f, "hand.r", Sword(0.17f, 0.025f), blade, 0.02f);
    return f;
}

// Only the legs come from the shared body code. UpperBody is not called: the tower takes the place
// of the torso, and the arms are added piece by piece in the loop at the end.
Figure WalkingTower() {
    Figure f;
    const BipedBuild b{0.09f, 0.08f, 0.03f, 0.3f, 0.105f, 0.055f, 0.08f, 0.07f, 0.0f};
    BipedSkeleton(f, b);
    const int stone = f.AddCoat({CoatKind::Stone, 0xD8D0C0, 0x8A8274, 0x5A524A, 0x221E1A});
    const int door = f.AddCoat({CoatKind::Wood, 0x8A5A30, 0x3A2410, 0x3A2A20, 0x0E0A08});
    const int light = f.AddCoat({CoatKind::Glow, 0xFFE080, 0x8A5010, 0xFF4020, 0x400800});
    const int flag = f.AddCoat({CoatKind::Cloth, 0x2A5AC8, 0xF0D060, 0x8A1A1A, 0x1A1A1A});
    const int legs = f.AddCoat({CoatKind::Stone, 0xB8B0A0, 0x6A6458, 0x4A443E, 0x1A1816});
    LowerBody(f, b, {1.5f, 1.5f, 0.05f, 0}, {stone, stone, stone, -1, legs, legs});
    // Profile pairs are radius and height. The wall widens slowly from 0.08 to 0.085, then steps
    // out to 0.1 for the parapet, whose top is at 0.31.
    f.AddPart("chest", Turned({{0.08f, -0.06f}, {0.085f, 0.26f}, {0.1f, 0.28f}, {0.1f, 0.31f}}, 10),
              Place({0, 0, 0}), stone);
    // The numbers continue the wall's profile: outer radius 0.1 and base height 0.31 match its
    // last point. Change either there and the battlements need the same change, or they float or
    // sink.
    f.AddPart("chest", pieces::Battlements(6, 0.072f, 0.1f, 0.31f, 0.35f, 0.025f), Place({0, 0, 0}), stone);
    // The door spans x 0.068 to 0.088 while the wall's radius here is about 0.081, so it is set
    // into the stone and stands out by some 0.007.
    f.AddPart("chest", Block(0.02f, 0.08f, 0.05f), Place({0.078f, 0.02f, 0}), door, 0);
    for (float y : {0.14f, 0.21f})
        f.AddPart("chest", Block(0.02f, 0.035f, 0.018f), Place({0.08f, y, 0}), light, 0);
    f.AddPart("head", Staff(0.12f, 0.005f), Place({0, 0.0f, 0}, {0, 0, Pi / 2}), door, 0);
    // The turn of Pi about y reverses the plate's x, so the point at 0.06 ends up at -0.065,
    // streaming behind the pole. The cloth covers heights 0.075 to 0.115, just under the top of
    // the 0.12 pole.
    f.AddPart("head", Plate({{0, 0}, {0.06f, 0.015f}, {0, 0.04f}}, 0.004f),
              Place({-0.005f, 0.075f, 0}, {0, Pi, 0}), flag, 2);
    for (const char* side : {".l", ".r"}) {
        const std::string s = side;
        // Limb lengths are read from the same build the skeleton used, so each piece reaches the
        // next joint. Widths also meet: the upper arm ends at 0.026, where the forearm starts.
        f.AddPart("arm" + s, Limb(b.upperArm, 0.03f, 0.026f), Place({0, 0, 0}), legs);
        f.AddPart("fore" + s, Limb(b.foreArm, 0.026f, 0.024f), Place({0, 0, 0}), legs);
        f.AddPart("hand" + s, Block(0.045f, 0.045f, 0.045f, 0.008f), Place({0, -0.015f, 0}), stone, 0);
    }
    return f;
}

Figure Wizard() {
    Figure f;
    const BipedBuild b{0.13f, 0.13f, 0.025f, 0.2f, 0.072f, 0.035f, 0.105f, 0.1f, 0.045f};
    BipedSkeleton(f, b);
    const int face = f.AddCoat({CoatKind::Face, 0xF0C8A8, 0xA87060, 0xC09880, 0x4A2A22});
    const int skin = f.AddCoat({CoatKind::Skin, 0xF0C8A8, 0xC09080, 0xC09880, 0x6A4A3A});
    const int robe = f.AddCoat({CoatKind::Cloth, 0x3A5AD8, 0xF0D060, 0x2A1A3A, 0xA08A3A});
    const int beard = f.AddCoat({CoatKind::Hair, 0xF0F0F0, 0xB8B8C0, 0x6A6A70, 0x2A2A30});
    const int staff = f.AddCoat({CoatKind::Wood, 0x8A6A40, 0x4A3418, 0x2A1E16, 0x0A0806});
    const int orb = f.AddCoat({CoatKind::Glow, 0xA0FFE0, 0x10604A, 0xC060FF, 0x300840});
    const Girth g{1.0f, 0.95f, 0.047f, 0};
    UpperBody(f, b, g, {face, skin, robe, robe, robe, robe});
    LowerBody(f, b, g, {face, skin, robe, robe, robe, robe});
    Robe(f, 0.065f, 0.115f, b.thigh + b.shin, robe);
    // The hat brim: flat at radius 0.075, then drawn in to 0.05. Placed at 0.028, its upper edge
    // lies at 0.04, above the cone's base at 0.035, so the two overlap without a seam.
    f.AddPart("head", Turned({{0.075f, 0}, {0.075f, 0.006f}, {0.05f, 0.012f}}, 12),
              Place({-0.004f, 0.028f, 0}), robe);
    // The turn of 0.25 about z leans the cone backwards, carrying its tip to roughly x -0.049 and
    // y 0.18.
    f.AddPart("head", Spike(0.048f, 0.15f, 8), Place({-0.012f, 0.035f, 0}, {0, 0, 0.25f}), robe);
    f.AddPart("head", Spike(0.032f, 0.11f, 6), Place({0.03f, -0.02f, 0}, {0, 0, Pi - 0.2f}), beard);
    // Placed by its top end and turned to run downwards, from 0.28 to about -0.22. The orb sits
    // 0.02 higher with a radius of 0.025, so it overlaps the tip by 0.005.
    f.AddPart("hand.r", Staff(0.5f, 0.01f), Place({0, 0.28f, 0}, {0, 0, -Pi / 2}), staff, 0);
    f.AddPart("hand.r", Ellipsoid(0.025f, 0.025f, 0.025f, 8), Place({0, 0.3f, 0}), orb);
    return f;
}

Figure ArmouredHorse() {
    Figure f;
    BeastBuild b;
    b.length = 0.17f;
    b.width = 0.045f;
    b.leg = 0.16f;
    b.shin = 0.16f;
    b.neck = 0.17f;
    BeastSkeleton(f, b);
    const int hide = f.AddCoat({CoatKind::Fur, 0xE8E0D0, 0xA89880, 0x2A2420, 0x0A0808});
    const int barding = f.AddCoat({CoatKind::Armour, 0xD8DCE4, 0x8A90A0, 0x3A3C44, 0x14161A});
    const int head = f.AddCoat({CoatKind::Beast, 0xE8E0D0, 0x8A8070, 0x2A2420, 0x0A0808});
    const int mane = f.AddCoat({CoatKind::Hair, 0xF0E8C0, 0xA89860, 0x1A1412, 0x5A1A1A});
    const int hooves = f.AddCoat({CoatKind::Bone, 0x4A4038, 0x1A1410, 0x1A1816, 0x0A0808});
    const int cloth = f.AddCoat({CoatKind::Cloth, 0x2A4AA8, 0xF0D060, 0x8A1A1A, 0xC8C8D0});
    const int steel = f.AddCoat({CoatKind::Metal, 0xE0E4EC, 0x8A90A0, 0x4A4C54, 0x1A1A20});
    BeastBody(f, b, {hide, hide, hooves, head, mane, 0.075f, 0.026f, 0.066f});
    // The armour is a shell round the trunk, so its 0.082 has to stay larger than the 0.075 passed
    // to BeastBody or the hide will show through.
    f.AddPart("body", Ellipsoid(0.15f, 0.082f, 0.082f, 12), Place({0, 0.012f, 0}), barding, 0);
    // Stretching x by 1.6 turns the round cone into a long oval. At its top it reaches 0.0935 to
    // the side, outside the barding's 0.082, but only 0.136 along the body, so the barding's 0.15
    // still shows at chest and rump.
    f.AddPart("body", Turned({{0.09f, -0.11f}, {0.085f, 0.0f}}, 12),
              Place({0, 0.0f, 0}, {0, 0, 0}, {1.6f, 1, 1.1f}),
              cloth); // caparison hanging over the flanks
    f.AddPart("head", Ellipsoid(0.042f, 0.026f, 0.03f, 8), Place({0.02f, 0.004f, 0}, {0, 0, -0.35f}),
              steel); // chanfron
    // A Limb hangs down from its origin when not turned; 2.3 radians about z swings it up and
    // forward.
    f.AddPart("head", Limb(0.05f, 0.006f, 0.014f, 6), Place({-0.015f, 0.03f, 0}, {0, 0, 2.3f}),
              cloth); // plume
    // These heights are fixed numbers and do not follow b.neck. The top point lands at 0.175,
    // about level with the neck of 0.17, so reshape the plate if the neck changes.
    f.AddPart("neck", Plate({{0, 0}, {0.06f, 0.145f}, {0.025f, 0.155f}, {-0.03f, 0.02f}}, 0.014f),
              Place({-0.015f, 0.02f, 0}), mane, 2);
    return f;
}

Figure Angel() {
    Figure f;
    // The first three values and the sixth are 0 because this figure has no legs: FloaterSkeleton
    // replaces the biped's, LowerBody is not called, and the robe fills the space. The 0.4 given
    // to the skeleton is repeated as the robe's length.
    const BipedBuild b{0, 0, 0, 0.22f, 0.072f, 0, 0.12f, 0.11f, 0.05f};
    FloaterSkeleton(f, b, 0.4f);
    const int face = f.AddCoat({CoatKind::Face, 0xF8D8C0, 0xC08878, 0xB8A0A8, 0x3A2A3A});
    const int skin = f.AddCoat({CoatKind::Skin, 0xF8D8C0, 0xD0A898, 0xB8A0A8, 0x6A5A64});
    const int robe = f.AddCoat({CoatKind::Cloth, 0xF8F4EC, 0xE0C070, 0x3A3448, 0x8A7AA8});
    const int hair = f.AddCoat({CoatKind::Hair, 0xF8D870, 0xB08A30, 0x1A1420, 0x5A4A6A});
    const int wings = f.AddCoat({CoatKind::Fur, 0xFFFFFF, 0xC8C8D8, 0x2A2A34, 0x0A0A10});
    const int halo = f.AddCoat({CoatKind::Glow, 0xFFF0A0, 0xC89020, 0xB060FF, 0x200840});
    const int blade = f.AddCoat({CoatKind::Metal, 0xF0F4FF, 0xA0A8C0, 0x8A8A9A, 0x2A2A34});
    UpperBody(f, b, {0.9f, 0.85f, 0.047f, 0}, {face, skin, robe, robe, robe, robe});
    Robe(f, 0.06f, 0.13f, 0.4f, robe);
    f.AddPart("head", Ellipsoid(0.05f, 0.05f, 0.05f, 8), Place({-0.01f, 0.012f, 0}), hair);
    f.AddPart("head", Limb(0.1f, 0.04f, 0.03f, 7), Place({-0.03f, 0.0f, 0}), hair);
    Profile ring;
    // An arc from -Pi to Pi closes into a full circle of radius 0.006, centred 0.045 from the
    // axis. Lathe sweeps it into a ring with an outer radius of 0.051.
    AddArc(ring, 0.045f, 0, 0.006f, -Pi, Pi, 8);
    // The tilt of -0.25 dips the front of the halo by about 0.011. Its lowest edge is then near
    // 0.068, still clear of the hair, which tops out at 0.062.
    f.AddPart("head", Lathe(ring, {12, false, 1, 0.1f, 0}), Place({-0.01f, 0.085f, 0}, {0, 0, -0.25f}), halo);
    for (const char* side : {".l", ".r"}) {
        // The character at index 0 is the dot, so index 1 tells left from right. Both wings use
        // the same mesh; only the sign of the turn about y differs, which spreads them
        // symmetrically.
        const float turn = side[1] == 'l' ? 0.55f : -0.55f;
        f.AddPart(std::string("wing") + side, Wing(0.22f, 0.24f, 0.01f), Place({0, -0.06f, 0}, {0, turn, 0}),
                  wings, 2);
    }
    Hold(f, "hand.r", Sword(0.22f, 0.026f), blade, 0.02f);
    return f;
}

Figure KnightKing() {
    Figure f;
    const BipedBuild b{0.18f, 0.175f, 0.03f, 0.27f, 0.105f, 0.05f, 0.135f, 0.125f, 0.045f};
    BipedSkeleton(f, b);
    const int plate = f.AddCoat({CoatKind::Armour, 0xE8E8F0, 0x9098A8, 0x4A4A52, 0x18181E});
    const int helmet = f.AddCoat({CoatKind::Metal, 0xF0F0F8, 0x8A90A0, 0x5A5A64, 0x1A1A20});
    const int gold = f.AddCoat({CoatKind::Gold, 0xF8D860, 0x9A7A18, 0xD8B040, 0x5A3A08});
    const int cape = f.AddCoat({CoatKind::Cloth, 0x2A4AC8, 0xF0D060, 0x8A1A1A, 0xC8C8D0});
    const int shield = f.AddCoat({CoatKind::Leather, 0x2A4AC8, 0xF0D060, 0x8A1A1A, 0x1A1A1A});
    const int visor = f.AddCoat({CoatKind::Glow, 0x2A3040, 0x0A0C10, 0xFF5020, 0x200400});
    const Girth g{1.15f, 1.2f, 0.05f, 0};
    // The helmet coat goes in the first slot, where the other figures give a face, and plate fills
    // the other five, so no skin shows.
    UpperBody(f, b, g, {helmet, plate, plate, plate, plate, plate});
    LowerBody(f, b, g, {helmet, plate, plate, plate, plate, plate});
    Robe(f, 0.08f, 0.1f, 0.1f, plate);
    f.AddPart("chest", Turned({{0.1f, -0.28f}, {0.08f, 0.0f}}, 10),
              Place({-0.05f, b.spine * 0.68f, 0}, {0, 0, 0}, {0.4f, 1, 1.2f}), cape); // cape down the back
    // The visor spans x 0.041 to 0.053, a thin glowing bar let into the front of the helmet.
    f.AddPart("head", Block(0.012f, 0.01f, 0.06f, 0.002f), Place({0.047f, 0.005f, 0}), visor, 0);
    f.AddPart("head", Crown(0.048f, 0.05f, 6), Place({0, 0.035f, 0}), gold);
    for (const char* arm : {"arm.l", "arm.r"}) // pauldrons
        f.AddPart(arm, Ellipsoid(0.045f, 0.03f, 0.045f, 8), Place({0, 0.008f, 0}), plate);
    f.AddPart("fore.l", RoundShield(0.08f, 0.012f), Place({0, -0.06f, 0.022f}), shield);
    Hold(f, "hand.r", Sword(0.26f, 0.032f), helmet, 0.025f);
    return f;
}

} // namespace

// Each entry's Rig must match the skeleton its builder calls, and this set uses three kinds: Beast
// for the horse, Floater for the angel and Biped for the others. Change the two together.
std::vector<FigureDesign> Set7Designs() {
    return {
        Design(7, game::Pawn, {Rig::Biped, Strike::Swing, 0.5f}, Avatar),
        Design(7, game::Rook, {Rig::Biped, Strike::Ram, 0.3f}, WalkingTower),
        Design(7, game::Bishop, {Rig::Biped, Strike::Cast, 0.35f}, Wizard),
        Design(7, game::Knight, {Rig::Beast, Strike::Bite, 0.45f}, ArmouredHorse),
        Design(7, game::Queen, {Rig::Floater, Strike::Swing, 0, 0.05f}, Angel),
        Design(7, game::King, {Rig::Biped, Strike::Swing, 0.4f}, KnightKing),
    };
}

} // namespace assets
