// The constant tables of the piece sets: model files, skins, scales, and the per-piece rows
// of the animated sets (sounds, walk speed, footsteps, frame ranges).
#include "piece_sets.h"

#include <array>

namespace game {

namespace {

// Also the offset into SkinNames and SetRows, which have no rows for the mesh sets: set 8 is row 3
// there.
constexpr uint8_t FirstAnimatedSet = 5;
// Raising this enlarges all four tables. A row not filled in still compiles, but holds null names
// and zero scales. The value has to stay below NoPieceSet, which must fail the range check.
constexpr uint8_t LastSet = 10;
constexpr uint8_t TypeCount = 6;

using TNames = std::array<const char*, TypeCount>;

// Indexed [set][type], with mesh sets included, so no offset is subtracted. Each row needs all six
// names: a missing one would be a null pointer, which FigurModelFile cannot assign to a string.
constexpr std::array<TNames, LastSet + 1> ModelFiles = {{
    {"bauer0.x", "turm0.x", "laeufer0.x", "springer0.x", "dame0.x", "koenig0.x"},
    {"bauer1.x", "turm1.x", "laeufer1.x", "springer1.x", "dame1.x", "koenig1.x"},
    {"bauer2.x", "turm2.x", "laeufer2.x", "springer2.x", "dame2.x", "koenig2.x"},
    {"bauer3.x", "turm3.x", "laeufer3.x", "springer3.x", "dame3.x", "koenig3.x"},
    {"vrimpawn.x", "vrimrook.x", "vrimbishop.x", "vrimknight.x", "vrimqueen.x", "vrimking.x"},
    {"goblin.md2", "ogro.md2", "moench.md2", "centaur.md2", "hydra.md2", "wraith.md2"},
    {"hogman.md2", "berzerka.md2", "minotaur.md2", "dogotaur.md2", "sorceres.md2", "viking.md2"},
    {"avatar.md2", "turm.md2", "zauberer.md2", "khorse.md2", "angle.md2", "sman.md2"},
    {"r5d5.md2", "devestator.md2", "fstorm.md2", "slingshot.md2", "spider.md2", "ontra.md2"},
    {"pig.md2", "zombie.md2", "skeleton.md2", "sukubus.md2", "witch.md2", "belzebub.md2"},
    {"hellhound.md2", "corpse.md2", "mummy.md2", "mutant.md2", "spectre.md2", "drfreak.md2"},
}};

// Short skin names of the animated sets; the set-8 pawn wears the set-8 knight's skin.
constexpr std::array<TNames, LastSet - FirstAnimatedSet + 1> SkinNames = {{
    {"goblin", "ogro", "moench", "centaur", "hydra", "wraith"},
    {"hogm", "berz", "mino", "dogo", "sorc", "viking"},
    {"avatar", "turm", "zauberer", "khorse", "angle", "sman"},
    {"slings", "devest", "fstorm", "slings", "spider", "ontra"},
    {"pig", "zombie", "skeleton", "suku", "witch", "belzebub"},
    {"hhound", "corpse", "mummy", "mutant", "spectre", "drfreak"},
}};

// Indexed like ModelFiles, so a model swapped there usually needs its scale changed in the same
// place here. The two kinds of set use the number differently, so values do not compare across row
// 4 and row 5.
constexpr std::array<std::array<float, TypeCount>, LastSet + 1> ModelScales = {{
    {0.002f, 0.002f, 0.002f, 0.0018f, 0.0018f, 0.0018f},
    {0.002f, 0.002f, 0.002f, 0.002f, 0.002f, 0.002f},
    {0.0022f, 0.0021f, 0.0021f, 0.0021f, 0.002f, 0.002f},
    {0.002f, 0.002f, 0.002f, 0.002f, 0.002f, 0.002f},
    {0.25f, 0.25f, 0.25f, 0.26f, 0.25f, 0.25f},
    {0.011f, 0.015f, 0.015f, 0.015f, 0.015f, 0.015f},
    {0.0083f, 0.014f, 0.011f, 0.011f, 0.016f, 0.011f},
    {0.013f, 0.01f, 0.012f, 0.023f, 0.01f, 0.006f},
    {0.008f, 0.011f, 0.013f, 0.016f, 0.019f, 0.013f},
    {0.015f, 0.04f, 0.017f, 0.014f, 0.014f, 0.016f},
    {0.015f, 0.015f, 0.014f, 0.014f, 0.015f, 0.016f},
}};

// Frame ranges that differ from the defaults, by row.
constexpr TFigurFrames Set6Small[] = {{1, 0, 3}, {2, 4, 7}, {5, 12, 18}, {4, 19, 24}, {9, 0, 24}};
constexpr TFigurFrames Set6Bishop[] = {{1, 0, 3}, {2, 4, 7}, {5, 30, 33}, {4, 34, 37}, {9, 0, 37}};
// The footstep frames in this piece's row, 20 to 23, lie inside the range of index 2, 20 to 25.
// Nothing in the code ties the two together, so shifting one means checking the other.
constexpr TFigurFrames Set6Knight[] = {{1, 12, 15}, {2, 20, 25}, {5, 30, 34}, {4, 35, 45}, {9, 0, 45}};
constexpr TFigurFrames Set6Queen[] = {{1, 0, 9}, {2, 10, 27}, {5, 28, 45}, {4, 46, 55}, {9, 0, 45}};
constexpr TFigurFrames Set6King[] = {{1, 0, 6},   {2, 7, 10},  {5, 29, 31},
                                     {7, 23, 28}, {4, 32, 40}, {9, 0, 40}};
// Shared by the pawn, rook and queen rows of set 8, so an edit here changes all three. The fourth
// value, 8, is the play mode; the speed is left out and stays at the default.
constexpr TFigurFrames Set8Attack[] = {{5, 16, 23, 8}};
// In the entry for index 1, the -1 only holds the place of the play mode, so that 4.0 lands in the
// speed factor. Entries need not be sorted by frame or index, since each carries its own index.
constexpr TFigurFrames Set9Pawn[] = {{2, 0, 12}, {1, 76, 90, -1, 4.0f}, {5, 13, 31}, {4, 50, 74}, {9, 0, 74}};
constexpr TFigurFrames Set9Rook[] = {{1, 50, 64}, {2, 0, 17}, {5, 41, 46}, {4, 27, 33}, {9, 0, 81}};
constexpr TFigurFrames Set9Knight[] = {{1, 0, 39}, {2, 40, 45}, {5, 46, 53}, {4, 66, 73}, {9, 0, 73}};
constexpr TFigurFrames Set9King[] = {{1, 0, 39},  {2, 40, 45}, {5, 46, 53},
                                     {7, 54, 70}, {4, 83, 90}, {9, 0, 90}};
// In the six set-10 arrays, index 9 runs from frame 0 to the last frame of index 4, here 110. A
// changed end of index 4 has to be repeated there.
constexpr TFigurFrames Set10Pawn[] = {{1, 0, 25}, {2, 26, 51}, {5, 52, 77}, {4, 89, 110}, {9, 0, 110}};
constexpr TFigurFrames Set10Rook[] = {{1, 0, 39}, {2, 40, 45}, {5, 46, 53}, {4, 84, 89}, {9, 0, 89}};
// Only index 4 gets its own speed factor, 10; the other entries leave mode and speed at -1.
constexpr TFigurFrames Set10Bishop[] = {
    {1, 0, 25}, {2, 26, 42}, {5, 52, 77}, {4, 89, 139, -1, 10.0f}, {9, 0, 139}};
constexpr TFigurFrames Set10Knight[] = {{1, 0, 25}, {2, 32, 48}, {5, 52, 77}, {4, 89, 139}, {9, 0, 139}};
constexpr TFigurFrames Set10Queen[] = {
    {1, 0, 25}, {2, 26, 46}, {5, 47, 72}, {4, 84, 134, -1, 5.0f}, {9, 0, 134}};
constexpr TFigurFrames Set10King[] = {{1, 0, 39},  {2, 40, 45},   {5, 46, 53},
                                      {7, 60, 71}, {4, 106, 111}, {9, 0, 111}};
// One entry is enough: an index that is not listed keeps its default frames.
constexpr TFigurFrames Set7Queen[] = {{4, 25, 40}};
// Index 7 sets a play mode of 2 along with its frames 24 to 27. The other entries change frames
// only.
constexpr TFigurFrames Set5King[] = {{1, 0, 9}, {2, 10, 15}, {5, 16, 23}, {7, 24, 27, 2}, {4, 28, 33}};
// Both frame numbers are -1, so the default frames of index 7 stay and only its play mode becomes
// 2.
constexpr TFigurFrames Set7King[] = {{7, -1, -1, 2}};

// Taking the array by reference lets the compiler deduce N, so FrameCount cannot drift from the
// array: Set6King gives 6, Set7Queen gives 1. The row stores only a pointer, so the array must
// have static storage, as the constants above do.
template <size_t N>
constexpr TFigurSetRow Row(const char* Move, const char* AttackName, const char* Death, uint8_t Mode, float K,
                           int32_t First, int32_t Last, const TFigurFrames (&Frames)[N], bool Loop = false) {
    // The values fill TFigurSetRow by position. Loop comes last in the parameters but sits before
    // K in the struct, so a field added or moved there has to be matched in both Row overloads.
    return {Move, AttackName, Death, Mode, Loop, K, First, Last, Frames, int32_t(N)};
}
// Chosen when no frame array follows Last. The null pointer and count 0 go together, so a loop
// over FrameCount entries does not touch Frames.
constexpr TFigurSetRow Row(const char* Move, const char* AttackName, const char* Death, uint8_t Mode, float K,
                           int32_t First, int32_t Last, bool Loop = false) {
    return {Move, AttackName, Death, Mode, Loop, K, First, Last, nullptr, 0};
}

// [set - 5][type]
const std::array<std::array<TFigurSetRow, TypeCount>, LastSet - FirstAnimatedSet + 1> SetRows = {{
    {{
        Row("goblinm.wav", "goblina.wav", "goblind.wav", 2, 4, 10, 13),
        Row("ogrom.wav", "ogroa.wav", "ogrod.wav", 2, 4, 10, 13),
        Row("moenchm.wav", "zauba.wav", "moenchd.wav", 2, 8, 10, 13),
        Row("centaurm.wav", "centaura.wav", "centaurd.wav", 2, 4, 10, 13),
        Row("hydram.wav", "hydraa.wav", "hydrad.wav", 2, 4, 10, 13),
        Row("wraithm.wav", "avatara.wav", nullptr, 1, 4, 10, 13, Set5King),
    }},
    {{
        Row("goblinm.wav", "hoga.wav", "hogd.wav", 2, 4, 5, 7, Set6Small),
        Row("ogrom.wav", "berzerka.wav", "berzerkd.wav", 2, 4, 5, 7, Set6Small),
        Row("minom.wav", "minoa.wav", "minod.wav", 2, 4, 5, 7, Set6Bishop),
        Row("dogom.wav", "dogoa.wav", "dogod.wav", 2, 2.3f, 20, 23, Set6Knight),
        Row("avatarm.wav", "evilfa.wav", "evilfd.wav", 2, 20, 15, 20, Set6Queen),
        Row("avatarm.wav", "avatara.wav", nullptr, 2, 4, 8, 10, Set6King),
    }},
    {{
        Row("avatarm.wav", "avatara.wav", "avatard.wav", 2, 5, 10, 13),
        Row("turmm.wav", "turma.wav", "turmd.wav", 2, 4, 10, 13),
        Row("moenchm.wav", "moencha.wav", "zaubd.wav", 2, 6.5f, 10, 13),
        Row("horsem.wav", "avatara.wav", "horsed.wav", 2, 4.5f, 10, 13),
        Row("avatarm.wav", "anglea.wav", "angled.wav", 2, 7, 10, 13, Set7Queen),
        Row("avatarm.wav", "wraitha.wav", nullptr, 2, 4, 10, 13, Set7King),
    }},
    {{
        Row("r5d5m.wav", "r5d5a.wav", "r5d5d.wav", 0, 4, 10, 13, Set8Attack, true),
        Row("devestm.wav", nullptr, "turmd.wav", 2, 6, 10, 13, Set8Attack),
        Row("fstormm.wav", nullptr, "slingshotd.wav", 2, 3, 10, 13),
        Row("slingshotm.wav", "slingshota.wav", "slingshotd.wav", 0, 4, 10, 13),
        Row("spiderm.wav", "spidera.wav", "spiderd.wav", 2, 4, 10, 13, Set8Attack, true),
        Row("ontram.wav", "ontra.wav", nullptr, 2, 4, 10, 13),
    }},
    {{
        Row("goblinm.wav", "piga.wav", "pigd.wav", 2, 20, 3, 7, Set9Pawn),
        Row("zombiem.wav", "zombiea.wav", "zombied.wav", 2, 6, 2, 6, Set9Rook),
        Row("skelm.wav", "avatara.wav", "skeld.wav", 2, 4, 10, 13),
        Row("sukusm.wav", "sukusa.wav", "sukusd.wav", 2, 4, 41, 43, Set9Knight),
        Row("witchm.wav", "witcha.wav", "witchd.wav", 1, 10, 10, 13),
        Row("devilm.wav", "devila.wav", nullptr, 1, 4, 10, 13, Set9King),
    }},
    {{
        Row("goblinm.wav", "hhounda.wav", "hhoundd.wav", 2, 40, 31, 42, Set10Pawn),
        Row("zombiem.wav", "corpsea.wav", "zombied.wav", 2, 4, 41, 44, Set10Rook),
        Row("mummym.wav", "mummya.wav", "mummyd.wav", 2, 18, 41, 43, Set10Bishop),
        Row("mutantm.wav", "mutanta.wav", "mutantd.wav", 2, 15, 41, 43, Set10Knight),
        Row("spectrem.wav", "spectrea.wav", "spectred.wav", 1, 40, 41, 43, Set10Queen),
        Row("freakm.wav", "freaka.wav", nullptr, 0, 4, 41, 43, Set10King),
    }},
}};

// The parameters are unsigned, so upper bounds suffice. Set 10 with type 5 passes; set 11, which
// means no set, and type 6 both fail. It lets mesh sets through, so users of the animated tables
// must also test for those.
bool InTable(uint8_t PieceSet, uint8_t FigurType) {
    return PieceSet <= LastSet && FigurType < TypeCount;
}

} // namespace

bool IsMeshPieceSet(uint8_t PieceSet) {
    // NoPieceSet needs its own test because 11 is not below 5. So 4 and 11 give true, while 5 and
    // 12 give false.
    return PieceSet < FirstAnimatedSet || PieceSet == NoPieceSet;
}

void FigurModelFile(uint8_t PieceSet, uint8_t FigurType, std::string& Name) {
    // The range check comes first in the conditional, so the table is not indexed for a bad set or
    // type. Set 7 with type 1 gives "turm.md2"; set 11 gives an empty name.
    Name = InTable(PieceSet, FigurType) ? ModelFiles[PieceSet][FigurType] : "";
}

void FigurSkinFile(uint8_t PieceSet, uint8_t FigurType, uint8_t Colour, std::string& Name) {
    // Cleared before the checks, so the early return leaves an empty name and not the caller's old
    // text.
    Name.clear();
    // Both tests are needed before the subtraction below: set 3 is in the table range, but 3 - 5
    // would index outside SkinNames.
    if (!InTable(PieceSet, FigurType) || PieceSet < FirstAnimatedSet)
        return;
    // The set-6 minotaur has one skin for both colours.
    const bool white = Colour == 1 || (PieceSet == 6 && FigurType == 2);
    // The prefix, the short name and a colour suffix are joined. Set 8, type 0, colour 1 gives
    // "md2slingsw.jpg"; set 5, type 0 with any other colour gives "md2goblinb.jpg"; set 6, type 2
    // gives "md2minow.jpg" for both colours.
    Name =
        std::string("md2") + SkinNames[PieceSet - FirstAnimatedSet][FigurType] + (white ? "w.jpg" : "b.jpg");
}

float FigurModelScale(uint8_t PieceSet, uint8_t FigurType) {
    // No entry in the table is 0, so a result of 0 tells the caller that set or type was out of
    // range.
    return InTable(PieceSet, FigurType) ? ModelScales[PieceSet][FigurType] : 0.0f;
}

const TFigurSetRow* FigurSetRow(uint8_t PieceSet, uint8_t FigurType) {
    // Callers have to expect nullptr, since mesh sets pass InTable but have no row.
    if (!InTable(PieceSet, FigurType) || PieceSet < FirstAnimatedSet)
        return nullptr;
    // The pointer leads into a constant table that lives as long as the program, so callers may
    // keep it and must not free it. Set 9, type 1 gives row 4, entry 1, the zombie sounds.
    return &SetRows[PieceSet - FirstAnimatedSet][FigurType];
}

uint8_t FigurEffectKind(uint8_t PieceSet, uint8_t FigurType) {
    // The number identifies an effect, not a type: type 1 gives 1 here but 4 in set 9. No range
    // check is needed, because unmatched sets and types end at 0.
    if (PieceSet == 5)
        return FigurType == 1 ? 1 : FigurType == 4 ? 2 : FigurType == 5 ? 3 : 0;
    if (PieceSet == 9)
        return FigurType == 1 ? 4 : FigurType == 5 ? 5 : 0;
    return 0;
}

} // namespace game
