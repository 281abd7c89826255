// Set 8, machines: droid pawn, devastator rook, storm bishop, slingshot knight, spider
// queen, robot king. The droid and the slingshot share one skin, so both are painted with
// the same machine coats in the same cells.
#include "angles.h"
#include "figure_bodies.h"
#include "figure_models.h"
#include "piece_parts.h"

#include <numbers>

namespace assets {

using namespace figures;

namespace {

// The coats of the droid and the slingshot, added in this order to both.
struct MachineCoats {
    // Each field holds an index returned by AddCoat, valid for the figure it was added to.
    int hull, plate, joint, lens, trim;
};

// Both callers use this as their only source of coats, straight after the skeleton, so the indices
// come out equal in the two figures. A coat added before this call, or a new order here, would
// shift them and break the shared skin.
MachineCoats AddMachineCoats(Figure& f) {
    MachineCoats c{};
    c.hull = f.AddCoat({CoatKind::Metal, 0xE8ECF4, 0x8890A8, 0x3A3E48, 0x121418});
    c.plate = f.AddCoat({CoatKind::Armour, 0xF0F0F4, 0x3A6AD8, 0x4A4C54, 0xC82A1A});
    c.joint = f.AddCoat({CoatKind::Metal, 0x9098A8, 0x4A5060, 0x1E2026, 0x08080A});
    c.lens = f.AddCoat({CoatKind::Glow, 0x60C0FF, 0x0A3A80, 0xFF3A20, 0x400800});
    c.trim = f.AddCoat({CoatKind::Gold, 0x3A6AD8, 0x1A2A70, 0xC82A1A, 0x4A0A08});
    return c;
}

// Robot arms and a head of plain shapes on a biped's skeleton.
void RobotLimbs(Figure& f, const BipedBuild& b, float thick, int hull, int joint) {
    // Adds arms and legs on both sides; pelvis, chest and head are left to the caller. The four
    // robots that use it call neither UpperBody nor LowerBody. Lengths come from the build, so
    // pieces reach from joint to joint, while widths are multiples of thick, so one number makes a
    // robot slim or heavy.
    for (const char* side : {".l", ".r"}) {
        const std::string s = side;
        f.AddPart("arm" + s, Limb(b.upperArm, thick, thick * 0.85f), Place({0, 0, 0}), joint);
        f.AddPart("arm" + s, Ellipsoid(thick * 1.5f, thick * 1.2f, thick * 1.5f, 8), Place({0, 0, 0}), hull);
        f.AddPart("fore" + s, Limb(b.foreArm, thick * 0.9f, thick * 0.8f), Place({0, 0, 0}), hull);
        f.AddPart("hand" + s, Block(thick * 1.6f, thick * 1.6f, thick * 1.4f, 0.004f), Place({0, -0.01f, 0}),
                  joint, 0);
        f.AddPart("thigh" + s, Limb(b.thigh, thick * 1.1f, thick), Place({0, 0, 0}), joint);
        f.AddPart("shin" + s, Limb(b.shin, thick * 1.2f, thick * 1.3f), Place({0, 0, 0}), hull);
        // Blocks are centred on their placement, so half the foot's height downwards puts its top
        // at the joint. The shift in x makes toes longer than heels: with thick at 0.018 the foot
        // runs from about -0.016 to 0.041.
        f.AddPart("foot" + s, Block(thick * 3.2f, b.foot, thick * 2.2f, 0.004f),
                  Place({thick * 0.7f, -b.foot * 0.5f, 0}), joint, 0);
    }
}

// Built from plain shapes over RobotLimbs, with every coat taken from AddMachineCoats. A colour of
// its own would have no place in the skin it shares.
Figure Droid() {
    Figure f;
    const BipedBuild b{0.07f, 0.07f, 0.025f, 0.14f, 0.075f, 0.04f, 0.065f, 0.06f, 0.07f};
    BipedSkeleton(f, b);
    const MachineCoats c = AddMachineCoats(f);
    RobotLimbs(f, b, 0.018f, c.hull, c.joint);
    f.AddPart("pelvis", Block(0.07f, 0.04f, 0.1f), Place({0, 0, 0}), c.joint, 0);
    f.AddPart("chest", Turned({{0.05f, 0.0f}, {0.055f, 0.04f}, {0.055f, 0.12f}, {0.045f, 0.14f}}, 12),
              Place({0, 0, 0}), c.plate);
    // The panel spans x 0.046 to 0.058 against a barrel of radius 0.055, so it is sunk into the
    // chest and stands out by 0.003.
    f.AddPart("chest", Block(0.012f, 0.04f, 0.05f), Place({0.052f, 0.08f, 0}), c.trim, 0);
    f.AddPart("head", Ellipsoid(0.052f, 0.042f, 0.052f, 10), Place({0, 0.005f, 0}), c.hull);
    f.AddPart("head", Ellipsoid(0.014f, 0.014f, 0.014f, 6), Place({0.045f, 0.012f, 0}), c.lens);
    f.AddPart("head", Staff(0.03f, 0.003f), Place({-0.01f, 0.05f, 0.02f}, {0, 0, Pi / 2}), c.joint, 0);
    // Left unturned, a Staff runs along x, so the blaster points forward from the hand.
    f.AddPart("hand.r", Staff(0.07f, 0.01f), Place({0.02f, -0.02f, 0}), c.joint, 0); // blaster
    return f;
}

Figure Devastator() {
    Figure f;
    const BipedBuild b{0.1f, 0.1f, 0.03f, 0.2f, 0.11f, 0.055f, 0.085f, 0.08f, 0.055f};
    BipedSkeleton(f, b);
    const int hull = f.AddCoat({CoatKind::Armour, 0xD8D4C8, 0x8A846A, 0x3A3A34, 0x14140E});
    const int joint = f.AddCoat({CoatKind::Metal, 0x9A9A90, 0x4A4A44, 0x24241E, 0x0A0A08});
    const int lens = f.AddCoat({CoatKind::Glow, 0xFFE060, 0x8A5010, 0xFF2A10, 0x400400});
    const int barrel = f.AddCoat({CoatKind::Metal, 0xC8CCD4, 0x5A5E68, 0x2A2C30, 0x0A0A0C});
    RobotLimbs(f, b, 0.028f, hull, joint);
    f.AddPart("pelvis", Block(0.09f, 0.05f, 0.13f), Place({0, 0, 0}), joint, 0);
    f.AddPart("chest", Block(0.13f, 0.19f, 0.2f, 0.012f), Place({0, 0.11f, 0}), hull, 0);
    // The battlements start at height 0.2, just below the top of the chest block at 0.205 (centre
    // 0.11 plus half of 0.19), so their feet are buried and no gap appears.
    f.AddPart("chest", pieces::Battlements(6, 0.06f, 0.09f, 0.2f, 0.23f, 0.02f), Place({0, 0, 0}), hull);
    f.AddPart("head", Block(0.07f, 0.045f, 0.08f, 0.008f), Place({0, 0.0f, 0}), hull, 0);
    // The head's front face is at x 0.035 and this slit reaches 0.042. Made shallower or moved
    // back by 0.007, it would vanish into the head.
    f.AddPart("head", Block(0.012f, 0.014f, 0.06f, 0.002f), Place({0.036f, 0.005f, 0}), lens, 0);
    for (const char* side : {".l", ".r"}) // a cannon on each forearm
        f.AddPart(std::string("fore") + side, Staff(0.13f, 0.016f), Place({0.0f, -0.06f, 0}, {0, 0, -Pi / 2}),
                  barrel, 0);
    return f;
}

Figure StormBot() {
    Figure f;
    const BipedBuild b{0.1f, 0.1f, 0.025f, 0.17f, 0.08f, 0.04f, 0.1f, 0.09f, 0.06f};
    BipedSkeleton(f, b);
    const int hull = f.AddCoat({CoatKind::Metal, 0xE0E8F0, 0x6A8AB0, 0x4A3A5A, 0x14101A});
    const int joint = f.AddCoat({CoatKind::Metal, 0x8A94A4, 0x3A4050, 0x22202A, 0x08080C});
    const int coil = f.AddCoat({CoatKind::Glow, 0x80E0FF, 0x1050A0, 0xE060FF, 0x300840});
    const int cape = f.AddCoat({CoatKind::Cloth, 0x2A5AC8, 0xF0F0F8, 0x5A1A6A, 0x101010});
    RobotLimbs(f, b, 0.02f, hull, joint);
    f.AddPart("pelvis", Block(0.07f, 0.04f, 0.1f), Place({0, 0, 0}), joint, 0);
    f.AddPart("chest", Turned({{0.05f, 0.0f}, {0.075f, 0.12f}, {0.065f, 0.18f}}, 10), Place({0, 0, 0}), hull);
    // Taking only 0.7 of the shin leaves its lower part and the feet visible below the cloth.
    Robe(f, 0.055f, 0.1f, b.thigh + b.shin * 0.7f, cape);
    f.AddPart("head", Spike(0.045f, 0.1f, 8), Place({0, -0.02f, 0}), hull); // mitre-shaped dome
    f.AddPart("head", Ellipsoid(0.012f, 0.012f, 0.03f, 6), Place({0.035f, 0.02f, 0}), coil);
    // Staff and spike are both placed at y 0.16 but go opposite ways: the staff is turned to run
    // down through the hand, the spike rises 0.05 above it.
    f.AddPart("hand.r", Staff(0.3f, 0.008f), Place({0, 0.16f, 0}, {0, 0, -Pi / 2}), joint, 0);
    f.AddPart("hand.r", Spike(0.025f, 0.05f, 6), Place({0, 0.16f, 0}), coil); // lightning rod
    return f;
}

// Builds the four-legged machine that supplies the droid's skin. Its coats come from
// AddMachineCoats alone, and must go on doing so.
Figure Slingshot() {
    Figure f;
    BeastBuild b;
    b.length = 0.16f;
    b.width = 0.05f;
    b.leg = 0.15f;
    b.shin = 0.15f;
    b.neck = 0.16f;
    BeastSkeleton(f, b);
    const MachineCoats c = AddMachineCoats(f);
    BeastBody(f, b, {c.plate, c.hull, c.joint, c.hull, c.joint, 0.06f, 0.024f, 0.075f});
    f.AddPart("body", Block(0.16f, 0.03f, 0.1f, 0.008f), Place({0, 0.06f, 0}), c.trim, 0); // saddle plate
    // Two rails at equal distances either side of the midline. They start at y 0.09, behind the
    // middle of the body, and slope forward and down into the saddle plate, whose top is at 0.075.
    f.AddPart("body", Staff(0.1f, 0.012f), Place({-0.06f, 0.09f, 0.035f}, {0, 0, -0.6f}), c.joint, 0);
    f.AddPart("body", Staff(0.1f, 0.012f), Place({-0.06f, 0.09f, -0.035f}, {0, 0, -0.6f}), c.joint, 0);
    f.AddPart("head", Block(0.03f, 0.012f, 0.05f, 0.002f), Place({0.03f, 0.012f, 0}), c.lens, 0);
    // The top of the crest reaches 0.02 + 0.14 = 0.16, the same as b.neck. The points are fixed
    // numbers, so a longer neck needs a new outline.
    f.AddPart("neck", Plate({{0, 0}, {0.05f, 0.13f}, {0.02f, 0.14f}, {-0.03f, 0.02f}}, 0.012f),
              Place({-0.012f, 0.02f, 0}), c.trim, 2); // crest
    return f;
}

// Works as DogTaur does, with a rider's torso on a beast's skeleton, and adds an abdomen and extra
// legs as plain parts on the body.
Figure SpiderQueen() {
    Figure f;
    BeastBuild b;
    b.length = 0.2f;
    b.width = 0.08f;
    b.leg = 0.14f;
    b.shin = 0.17f;
    b.rider = true;
    b.upper = {0, 0, 0, 0.25f, 0.07f, 0, 0.1f, 0.1f, 0.06f};
    BeastSkeleton(f, b);
    const int shell = f.AddCoat({CoatKind::Armour, 0xE0E4EC, 0x8A3AD8, 0x2A2A34, 0xD82A2A});
    const int joint = f.AddCoat({CoatKind::Metal, 0xA0A8B8, 0x4A5060, 0x1A1A20, 0x060608});
    const int eyes = f.AddCoat({CoatKind::Glow, 0xC080FF, 0x400880, 0xFF2020, 0x400000});
    const int face = f.AddCoat({CoatKind::Metal, 0xF0F0F8, 0x9098A8, 0x40404A, 0x101014});
    const int gun = f.AddCoat({CoatKind::Metal, 0xC8CCD4, 0x5A5E68, 0x2A2C30, 0x0A0A0C});
    BeastBody(f, b, {shell, joint, joint, shell, shell, 0.06f, 0.018f, 0.06f});
    // Centred at x -0.09 with a half-length of 0.13, the abdomen runs from -0.22 to 0.04, so it
    // trails behind yet overlaps the trunk.
    f.AddPart("body", Ellipsoid(0.13f, 0.065f, 0.1f, 10), Place({-0.09f, 0.03f, 0}), shell); // abdomen
    // Two sides times two x positions give four more legs. The side sign flips both the z offset
    // and the tilt, which mirrors the pairs. They belong to "body", not to joints of their own, so
    // they cannot step separately.
    for (float side : {-1.0f, 1.0f})                                                         // middle legs
        for (float x : {-0.03f, 0.04f})
            f.AddPart("body", Limb(0.16f, 0.014f, 0.008f, 6),
                      Place({x, 0.0f, side * 0.06f}, {side * 1.0f, 0, 0}), joint);
    // The build must be b.upper, the same one BeastSkeleton received, for the torso to fit its
    // joints.
    UpperBody(f, b.upper, {0.9f, 0.9f, 0.045f, 0}, {face, joint, shell, joint, shell, joint});
    f.AddPart("head", Ellipsoid(0.012f, 0.01f, 0.04f, 6), Place({0.035f, 0.01f, 0}), eyes);
    f.AddPart("head", Crown(0.043f, 0.04f, 5), Place({0, 0.03f, 0}), eyes);
    Hold(f, "hand.r", Staff(0.14f, 0.014f), gun, 0.02f);
    return f;
}

Figure RobotKing() {
    Figure f;
    const BipedBuild b{0.15f, 0.15f, 0.03f, 0.24f, 0.1f, 0.05f, 0.12f, 0.11f, 0.065f};
    BipedSkeleton(f, b);
    const int hull = f.AddCoat({CoatKind::Armour, 0xF0F0F8, 0xD8B040, 0x34343C, 0xC83A1A});
    const int joint = f.AddCoat({CoatKind::Metal, 0xA0A8B8, 0x4A5060, 0x1E1E24, 0x08080A});
    const int gold = f.AddCoat({CoatKind::Gold, 0xF8D860, 0x9A7A18, 0xC83A1A, 0x4A0A08});
    const int visor = f.AddCoat({CoatKind::Glow, 0x60E0FF, 0x0A3A80, 0xFF5020, 0x400800});
    const int cape = f.AddCoat({CoatKind::Cloth, 0x3A5AD8, 0xF0D060, 0x6A1010, 0x1A1A1A});
    RobotLimbs(f, b, 0.026f, hull, joint);
    f.AddPart("pelvis", Block(0.09f, 0.05f, 0.13f), Place({0, 0, 0}), joint, 0);
    f.AddPart("chest", Turned({{0.06f, 0.0f}, {0.1f, 0.15f}, {0.1f, 0.22f}, {0.07f, 0.25f}}, 10),
              Place({0, 0, 0}, {0, 0, 0}, {0.8f, 1, 1.1f}), hull);
    // With a spine of 0.24 the cape's top is at 0.216, where its back lies at x -0.082 and the
    // chest's at -0.08. That leaves 0.002, so a deeper chest would push through unless the cape
    // moves back too.
    f.AddPart("chest", Turned({{0.1f, -0.3f}, {0.08f, 0.0f}}, 10),
              Place({-0.05f, b.spine * 0.9f, 0}, {0, 0, 0}, {0.4f, 1, 1.2f}), cape);
    f.AddPart("head", Block(0.075f, 0.075f, 0.08f, 0.012f), Place({0, 0.0f, 0}), hull, 0);
    // The head's front is at x 0.0375 and the visor's at 0.043, so the glowing strip stands just
    // proud of the face.
    f.AddPart("head", Block(0.01f, 0.016f, 0.066f, 0.002f), Place({0.038f, 0.008f, 0}), visor, 0);
    f.AddPart("head", Crown(0.05f, 0.05f, 6), Place({0, 0.035f, 0}), gold);
    for (const char* arm : {"arm.l", "arm.r"})
        f.AddPart(arm, Ellipsoid(0.05f, 0.035f, 0.05f, 8), Place({0, 0.008f, 0}), gold);
    // The sword takes the visor's Glow coat, so the blade and the eyes share one colour.
    Hold(f, "hand.r", Sword(0.24f, 0.03f), visor, 0.025f); // energy blade
    return f;
}

} // namespace

// Builds the list in a local variable, unlike the other two sets, because one entry is altered
// before it is returned.
std::vector<FigureDesign> Set8Designs() {
    // The droid has to stay first, since the flag below is set by position. Reordering the entries
    // without changing that index would mark another figure as the borrower.
    std::vector<FigureDesign> set = {
        Design(8, game::Pawn, {Rig::Biped, Strike::Thrust, 0.4f}, Droid),
        Design(8, game::Rook, {Rig::Biped, Strike::Cast, 0.3f}, Devastator),
        Design(8, game::Bishop, {Rig::Biped, Strike::Cast, 0.35f}, StormBot),
        Design(8, game::Knight, {Rig::Beast, Strike::Bite, 0.45f}, Slingshot),
        Design(8, game::Queen, {Rig::Beast, Strike::Thrust, 0.4f}, SpiderQueen),
        Design(8, game::King, {Rig::Biped, Strike::Swing, 0.4f}, RobotKing),
    };
    // The droid wears the slingshot's skin.
    set[0].borrowsSkin = true;
    return set;
}

} // namespace assets
