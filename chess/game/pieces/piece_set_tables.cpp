// The constant tables of the piece sets: a row per set, and the per-piece rows of the
// animated sets (skins, sounds, walk speed, footsteps, frame ranges and their effects).
#include "piece_set_tables.h"

#include <algorithm>

namespace game {

namespace {

// Frame ranges that differ from the defaults, by row.
constexpr TFigurFrames Set6Small[] = {{1, 0, 3}, {2, 4, 7}, {5, 12, 18}, {4, 19, 24}, {9, 0, 24}};
// Each entry reads animation number, first frame, last frame, then where given play mode and speed
// factor. FigurAnimations places entries by their number, so their order in a row is free and
// animations left out keep the defaults.
constexpr TFigurFrames Set6Bishop[] = {{1, 0, 3}, {2, 4, 7}, {5, 30, 33}, {4, 34, 37}, {9, 0, 37}};
constexpr TFigurFrames Set6Knight[] = {{1, 12, 15}, {2, 20, 25}, {5, 30, 34}, {4, 35, 45}, {9, 0, 45}};
constexpr TFigurFrames Set6Queen[] = {{1, 0, 9}, {2, 10, 27}, {5, 28, 45}, {4, 46, 55}, {9, 0, 45}};
constexpr TFigurFrames Set6King[] = {{1, 0, 6},   {2, 7, 10},  {5, 29, 31},
                                     {7, 23, 28}, {4, 32, 40}, {9, 0, 40}};
// Shared by the set-8 pawn, rook and queen, so a change here reaches all three. It replaces only
// animation 5: frames 16 to 23 in play mode 8.
constexpr TFigurFrames Set8Attack[] = {{5, 16, 23, 8}};
constexpr TFigurFrames Set9Pawn[] = {{2, 0, 12}, {1, 76, 90, -1, 4.0f}, {5, 13, 31}, {4, 50, 74}, {9, 0, 74}};
constexpr TFigurFrames Set9Rook[] = {{1, 50, 64}, {2, 0, 17}, {5, 41, 46}, {4, 27, 33}, {9, 0, 81}};
constexpr TFigurFrames Set9Knight[] = {{1, 0, 39}, {2, 40, 45}, {5, 46, 53}, {4, 66, 73}, {9, 0, 73}};
constexpr TFigurFrames Set9King[] = {{1, 0, 39},  {2, 40, 45}, {5, 46, 53},
                                     {7, 54, 70}, {4, 83, 90}, {9, 0, 90}};
constexpr TFigurFrames Set10Pawn[] = {{1, 0, 25}, {2, 26, 51}, {5, 52, 77}, {4, 89, 110}, {9, 0, 110}};
constexpr TFigurFrames Set10Rook[] = {{1, 0, 39}, {2, 40, 45}, {5, 46, 53}, {4, 84, 89}, {9, 0, 89}};
constexpr TFigurFrames Set10Bishop[] = {
    {1, 0, 25}, {2, 26, 42}, {5, 52, 77}, {4, 89, 139, -1, 10.0f}, {9, 0, 139}};
constexpr TFigurFrames Set10Knight[] = {{1, 0, 25}, {2, 32, 48}, {5, 52, 77}, {4, 89, 139}, {9, 0, 139}};
constexpr TFigurFrames Set10Queen[] = {
    {1, 0, 25}, {2, 26, 46}, {5, 47, 72}, {4, 84, 134, -1, 5.0f}, {9, 0, 134}};
constexpr TFigurFrames Set10King[] = {{1, 0, 39},  {2, 40, 45},   {5, 46, 53},
                                      {7, 60, 71}, {4, 106, 111}, {9, 0, 111}};
constexpr TFigurFrames Set7Queen[] = {{4, 25, 40}};
constexpr TFigurFrames Set5King[] = {{1, 0, 9}, {2, 10, 15}, {5, 16, 23}, {7, 24, 27, 2}, {4, 28, 33}};
// A first frame of -1 keeps the default range: only the play mode of animation 7 changes to 2, and
// its speed factor is written along with it.
constexpr TFigurFrames Set7King[] = {{7, -1, -1, 2}};

// Taking the frames by reference to an array lets the compiler count them, so the stored count
// cannot drift from the table.
template <size_t N>
constexpr TFigurSetRow Row(const char* Skin, const char* Move, const char* AttackName, const char* Death,
                           uint8_t Mode, float K, int32_t First, int32_t Last,
                           const TFigurFrames (&Frames)[N], TFigurSpecials Special = {}) {
    // Only the address of the frames is kept, so the table must live as long as the row, as the
    // namespace constants above do.
    return {Skin, Move, AttackName, Death, Mode, K, First, Last, Frames, int32_t(N), Special};
}
// For pieces with the default animations: a count of 0 keeps FigurAnimations from touching the
// null pointer.
constexpr TFigurSetRow Row(const char* Skin, const char* Move, const char* AttackName, const char* Death,
                           uint8_t Mode, float K, int32_t First, int32_t Last, TFigurSpecials Special = {}) {
    return {Skin, Move, AttackName, Death, Mode, K, First, Last, nullptr, 0, Special};
}

// Every set-8 machine dies in a blue beam and is beamed to its captured row.
constexpr TFigurSpecials BeamedAway(TFigurSpecials Special) {
    // These two fields overwrite whatever the caller passed, so a death effect written in a set-8
    // row would be lost; the other specials come through unchanged.
    Special.Death = TDeathEffect::BlueBeamAndSmoke;
    Special.CaptureBeam = TCaptureBeam::Blue;
    return Special;
}

// FigurSetRow indexes the rows by piece type, so each set keeps the order of ModelFiles: pawn,
// rook, bishop, knight, queen, king. The king's row names no death sound in any set.
constexpr TFigurSetRows Set5Rows = {
    Row("goblin", "goblinm.wav", "goblina.wav", "goblind.wav", 2, 4, 10, 13, {.UnweldedShadow = true}),
    Row("ogro", "ogrom.wav", "ogroa.wav", "ogrod.wav", 2, 4, 10, 13,
        {.DustPuffs = true, .Riding = TRidingEffect::Flames, .Death = TDeathEffect::DustCloud}),
    Row("moench", "moenchm.wav", "zauba.wav", "moenchd.wav", 2, 8, 10, 13,
        {.AttackReachSquares = 5, .Attack = TAttackEffect::GlowShot, .Sparks = THitSparks::Glowing}),
    Row("centaur", "centaurm.wav", "centaura.wav", "centaurd.wav", 2, 4, 10, 13),
    Row("hydra", "hydram.wav", "hydraa.wav", "hydrad.wav", 2, 4, 10, 13, {.Riding = TRidingEffect::Smoke}),
    Row("wraith", "wraithm.wav", "avatara.wav", nullptr, 1, 4, 10, 13, Set5King,
        {.Riding = TRidingEffect::GreenSmoke}),
};
// Pawn and rook share one frame table. The bishop has a single skin, so both colours load
// md2minow.jpg.
constexpr TFigurSetRows Set6Rows = {
    Row("hogm", "goblinm.wav", "hoga.wav", "hogd.wav", 2, 4, 5, 7, Set6Small, {.UnweldedShadow = true}),
    Row("berz", "ogrom.wav", "berzerka.wav", "berzerkd.wav", 2, 4, 5, 7, Set6Small,
        {.Death = TDeathEffect::DustCloud}),
    Row("mino", "minom.wav", "minoa.wav", "minod.wav", 2, 4, 5, 7, Set6Bishop, {.OneSkin = true}),
    Row("dogo", "dogom.wav", "dogoa.wav", "dogod.wav", 2, 2.3f, 20, 23, Set6Knight),
    Row("sorc", "avatarm.wav", "evilfa.wav", "evilfd.wav", 2, 20, 15, 20, Set6Queen,
        {.AttackReachSquares = 2, .Attack = TAttackEffect::QueenMagic, .Death = TDeathEffect::GreyBeam}),
    Row("viking", "avatarm.wav", "avatara.wav", nullptr, 2, 4, 8, 10, Set6King),
};
// Only the queen and the king override default animations here; the other four rows use the
// default table as it is.
constexpr TFigurSetRows Set7Rows = {
    Row("avatar", "avatarm.wav", "avatara.wav", "avatard.wav", 2, 5, 10, 13),
    Row("turm", "turmm.wav", "turma.wav", "turmd.wav", 2, 4, 10, 13,
        {.DustPuffs = true, .Death = TDeathEffect::DustCloud}),
    Row("zauberer", "moenchm.wav", "moencha.wav", "zaubd.wav", 2, 6.5f, 10, 13,
        {.AttackReachSquares = 5, .Attack = TAttackEffect::Fireball, .Sparks = THitSparks::Plain}),
    Row("khorse", "horsem.wav", "avatara.wav", "horsed.wav", 2, 4.5f, 10, 13),
    Row("angle", "avatarm.wav", "anglea.wav", "angled.wav", 2, 7, 10, 13, Set7Queen,
        {.Attack = TAttackEffect::Thunderstorm,
         .Death = TDeathEffect::DarkBeam,
         .CaptureBeam = TCaptureBeam::Dark}),
    Row("sman", "avatarm.wav", "wraitha.wav", nullptr, 2, 4, 10, 13, Set7King),
};
// The set-8 pawn wears the set-8 knight's skin.
constexpr TFigurSetRows Set8Rows = {
    Row("slings", "r5d5m.wav", "r5d5a.wav", "r5d5d.wav", 0, 4, 10, 13, Set8Attack,
        BeamedAway({.AttackSoundLoop = true, .Attack = TAttackEffect::PawnLightning})),
    Row("devest", "devestm.wav", nullptr, "turmd.wav", 2, 6, 10, 13, Set8Attack,
        BeamedAway({.AttackReachSquares = 5, .Attack = TAttackEffect::RookPlasma})),
    Row("fstorm", "fstormm.wav", nullptr, "slingshotd.wav", 2, 3, 10, 13,
        BeamedAway({.AttackReachSquares = 5, .Attack = TAttackEffect::BishopLaser})),
    Row("slings", "slingshotm.wav", "slingshota.wav", "slingshotd.wav", 0, 4, 10, 13,
        BeamedAway({.SmokeTrail = true, .Attack = TAttackEffect::HomingShot})),
    Row("spider", "spiderm.wav", "spidera.wav", "spiderd.wav", 2, 4, 10, 13, Set8Attack,
        BeamedAway({.AttackSoundLoop = true, .AttackReachSquares = 2, .Attack = TAttackEffect::QueenShot})),
    Row("ontra", "ontram.wav", "ontra.wav", nullptr, 2, 4, 10, 13,
        BeamedAway({.Attack = TAttackEffect::KingLightning})),
};
// Bishop and queen bring no frames of their own and run on the defaults, so their models must fit
// those ranges.
constexpr TFigurSetRows Set9Rows = {
    Row("pig", "goblinm.wav", "piga.wav", "pigd.wav", 2, 20, 3, 7, Set9Pawn),
    Row("zombie", "zombiem.wav", "zombiea.wav", "zombied.wav", 2, 6, 2, 6, Set9Rook,
        {.Riding = TRidingEffect::FlySwarm}),
    Row("skeleton", "skelm.wav", "avatara.wav", "skeld.wav", 2, 4, 10, 13),
    Row("suku", "sukusm.wav", "sukusa.wav", "sukusd.wav", 2, 4, 41, 43, Set9Knight,
        {.Attack = TAttackEffect::KnightCloud}),
    Row("witch", "witchm.wav", "witcha.wav", "witchd.wav", 1, 10, 10, 13,
        {.Attack = TAttackEffect::VictimFire}),
    Row("belzebub", "devilm.wav", "devila.wav", nullptr, 1, 4, 10, 13, Set9King,
        {.Riding = TRidingEffect::Fire, .Attack = TAttackEffect::KingCloud}),
};
constexpr TFigurSetRows Set10Rows = {
    Row("hhound", "goblinm.wav", "hhounda.wav", "hhoundd.wav", 2, 40, 31, 42, Set10Pawn,
        {.UnweldedShadow = true}),
    Row("corpse", "zombiem.wav", "corpsea.wav", "zombied.wav", 2, 4, 41, 44, Set10Rook,
        {.UnweldedShadow = true}),
    Row("mummy", "mummym.wav", "mummya.wav", "mummyd.wav", 2, 18, 41, 43, Set10Bishop),
    Row("mutant", "mutantm.wav", "mutanta.wav", "mutantd.wav", 2, 15, 41, 43, Set10Knight),
    Row("spectre", "spectrem.wav", "spectrea.wav", "spectred.wav", 1, 40, 41, 43, Set10Queen,
        {.Attack = TAttackEffect::PoisonCloud}),
    Row("drfreak", "freakm.wav", "freaka.wav", nullptr, 0, 4, 10, 13, Set10King),
};

// The material number that selects this set: PieceSetOfMaterial(1) finds the Agata row and returns
// 1, its place in SetRows.
constexpr int16_t AgataMaterial = 1;

// The position is the piece set's number, 0 for Robin to 10 for Horror II, so inserting or
// reordering rows renumbers the sets. Within a row, ModelFiles, ModelScales and Figures are
// indexed by piece type. A row without Figures counts as a mesh set: 0 to 4 are such sets, 5 to 10
// are animated.
constexpr std::array<TPieceSetRow, PieceSetCount> SetRows = {{
    {.Name = "Robin",
     .ModelFiles = {"bauer0.x", "turm0.x", "laeufer0.x", "springer0.x", "dame0.x", "koenig0.x"},
     .ModelScales = {0.002f, 0.002f, 0.002f, 0.0018f, 0.0018f, 0.0018f}},
    {.Name = "Agata",
     .ModelFiles = {"bauer1.x", "turm1.x", "laeufer1.x", "springer1.x", "dame1.x", "koenig1.x"},
     .ModelScales = {0.002f, 0.002f, 0.002f, 0.002f, 0.002f, 0.002f},
     .OwnMaterial = AgataMaterial},
    {.Name = "Classical",
     .ModelFiles = {"bauer2.x", "turm2.x", "laeufer2.x", "springer2.x", "dame2.x", "koenig2.x"},
     .ModelScales = {0.0022f, 0.0021f, 0.0021f, 0.0021f, 0.002f, 0.002f}},
    {.Name = "Royal",
     .ModelFiles = {"bauer3.x", "turm3.x", "laeufer3.x", "springer3.x", "dame3.x", "koenig3.x"},
     .ModelScales = {0.002f, 0.002f, 0.002f, 0.002f, 0.002f, 0.002f}},
    // The black pieces' models face the way the white ones do, only the pawns are symmetric.
    {.Name = "Egypt",
     .ModelFiles = {"vrimpawn.x", "vrimrook.x", "vrimbishop.x", "vrimknight.x", "vrimqueen.x", "vrimking.x"},
     .ModelScales = {0.25f, 0.25f, 0.25f, 0.26f, 0.25f, 0.25f},
     .BlackPiecesTurned = true},
    {.Name = "Fantasy I (animated)",
     .ModelFiles = {"goblin.md2", "ogro.md2", "moench.md2", "centaur.md2", "hydra.md2", "wraith.md2"},
     .ModelScales = {0.011f, 0.015f, 0.015f, 0.015f, 0.015f, 0.015f},
     .Figures = &Set5Rows,
     .PictureStrip = 9},
    {.Name = "Fantasy II (animated)",
     .ModelFiles = {"hogman.md2", "berzerka.md2", "minotaur.md2", "dogotaur.md2", "sorceres.md2",
                    "viking.md2"},
     .ModelScales = {0.0083f, 0.014f, 0.011f, 0.011f, 0.016f, 0.011f},
     .Figures = &Set6Rows,
     .PictureStrip = 9},
    {.Name = "Medieval (animated)",
     .ModelFiles = {"avatar.md2", "turm.md2", "zauberer.md2", "khorse.md2", "angle.md2", "sman.md2"},
     .ModelScales = {0.013f, 0.01f, 0.012f, 0.023f, 0.01f, 0.006f},
     .Figures = &Set7Rows,
     .PictureStrip = 10},
    {.Name = "Science Fiction (animated)",
     .ModelFiles = {"r5d5.md2", "devestator.md2", "fstorm.md2", "slingshot.md2", "spider.md2", "ontra.md2"},
     .ModelScales = {0.008f, 0.011f, 0.013f, 0.016f, 0.019f, 0.013f},
     .Figures = &Set8Rows,
     .PictureStrip = 11},
    {.Name = "Horror I (animated)",
     .ModelFiles = {"pig.md2", "zombie.md2", "skeleton.md2", "sukubus.md2", "witch.md2", "belzebub.md2"},
     .ModelScales = {0.015f, 0.04f, 0.017f, 0.014f, 0.014f, 0.016f},
     .Figures = &Set9Rows,
     .PictureStrip = 12},
    {.Name = "Horror II (animated)",
     .ModelFiles = {"hellhound.md2", "corpse.md2", "mummy.md2", "mutant.md2", "spectre.md2", "drfreak.md2"},
     .ModelScales = {0.015f, 0.015f, 0.014f, 0.014f, 0.015f, 0.016f},
     .Figures = &Set10Rows,
     .PictureStrip = 12},
}};

// The row of a set when the type is one too; nullptr otherwise.
const TPieceSetRow* SetOfType(uint8_t PieceSet, uint8_t FigurType) {
    // Tests both indexes, so whoever gets a row may index its ModelFiles, ModelScales and Figures
    // by the type without another check.
    return FigurType < FigurTypeCount ? PieceSetRow(PieceSet) : nullptr;
}

} // namespace

const TPieceSetRow* PieceSetRow(uint8_t PieceSet) {
    return PieceSet < PieceSetCount ? &SetRows[PieceSet] : nullptr;
}

uint8_t PieceSetOfMaterial(int16_t Material) {
    // A negative material matches no row, even one whose OwnMaterial held the same number. The
    // lowest matching set wins.
    for (uint8_t set = 0; set < PieceSetCount; ++set)
        if (Material >= 0 && SetRows[set].OwnMaterial == Material)
            return set;
    return NoPieceSet;
}

bool IsMeshPieceSet(uint8_t PieceSet) {
    const TPieceSetRow* row = PieceSetRow(PieceSet);
    // A number outside the table counts as a mesh set only when it is NoPieceSet; any other
    // unknown number does not.
    return row ? !row->Figures : PieceSet == NoPieceSet;
}

void FigurModelFile(uint8_t PieceSet, uint8_t FigurType, std::string& Name) {
    const TPieceSetRow* row = SetOfType(PieceSet, FigurType);
    Name = row ? row->ModelFiles[FigurType] : "";
}

void FigurSkinFile(uint8_t PieceSet, uint8_t FigurType, uint8_t Colour, std::string& Name) {
    // Cleared before the lookup, so mesh sets, which have no skin row, leave an empty name.
    Name.clear();
    const TFigurSetRow* row = FigurSetRow(PieceSet, FigurType);
    if (!row)
        return;
    // Colour 1 is white and every other value black. Set 5, type 0, colour 0 gives md2goblinb.jpg;
    // a OneSkin piece gets the w file for both.
    const bool white = Colour == 1 || row->Special.OneSkin;
    Name = std::string("md2") + row->Skin + (white ? "w.jpg" : "b.jpg");
}

float FigurModelScale(uint8_t PieceSet, uint8_t FigurType) {
    const TPieceSetRow* row = SetOfType(PieceSet, FigurType);
    // 0 tells the caller that there is no such piece, since no row in the table holds a scale of
    // 0.
    return row ? row->ModelScales[FigurType] : 0.0f;
}

const TFigurSetRow* FigurSetRow(uint8_t PieceSet, uint8_t FigurType) {
    const TPieceSetRow* row = SetOfType(PieceSet, FigurType);
    // Null has three causes: an unknown set, an unknown type or a mesh set. Callers rely on it to
    // tell animated pieces from the rest.
    return row && row->Figures ? &(*row->Figures)[FigurType] : nullptr;
}

TFigurAnimations FigurAnimations(uint8_t PieceSet, uint8_t FigurType) {
    // A copy, so a row's changes never reach the defaults. Without a row the loop does not start
    // and the defaults are returned.
    TFigurAnimations table = DefaultFigurAnimations;
    const TFigurSetRow* row = FigurSetRow(PieceSet, FigurType);
    for (int32_t i = 0; row && i < row->FrameCount; ++i) {
        const TFigurFrames& f = row->Frames[i];
        if (f.Anim >= AnimCount)
            continue;
        TFigurAnimation& entry = table[f.Anim];
        // A speed of 0 or below counts as none given and means factor 1.
        const float factor = f.Speed > 0 ? f.Speed : 1.0f;
        // Range and mode are independent, but either one also sets the speed factor. An entry with
        // neither changes nothing, so a speed given alone is ignored.
        if (f.First >= 0) {
            entry.FirstFrame = f.First;
            entry.LastFrame = f.Last;
            entry.SpeedFactor = factor;
        }
        if (f.Mode >= 0) {
            entry.PlayMode = uint8_t(f.Mode);
            entry.SpeedFactor = factor;
        }
    }
    return table;
}

int32_t FigurModelFrames(uint8_t PieceSet, uint8_t FigurType) {
    if (!FigurSetRow(PieceSet, FigurType))
        return 0;
    int32_t last = 0;
    // The merged table counts, so a default range that the row does not override can decide the
    // maximum as well.
    for (const TFigurAnimation& entry : FigurAnimations(PieceSet, FigurType))
        last = std::max(last, entry.LastFrame);
    // Frames count from 0: a highest frame of 110, as in the set-10 pawn's animation 9, makes 111
    // frames.
    return last + 1;
}

} // namespace game
