// The rows of the piece sets: one row per set (its name, model files and scales, how its
// pieces look and face) and, for an animated set, one row per piece type with its skin,
// sounds, frames and the effects of its walk, attack and death. Everything a set does
// differently from another is a field here; the code reads the rows and never compares set
// numbers. Colour 1 is white and any other value black.
#pragma once

#include "figur_types.h"

#include <array>
#include <cstdint>
#include <string>

namespace game {

// Sets 0..PieceSetCount-1; NoPieceSet (the number after the last set) stands for a piece without a set.
constexpr uint8_t PieceSetCount = 11;
constexpr uint8_t NoPieceSet = PieceSetCount;

// Animation indices of a piece.
enum : uint8_t {
    AnimStand = 0, // stops the model
    AnimIdle = 1,  // a picked-up piece
    AnimWalk = 2,
    AnimDie = 4,
    AnimAttack = 5,
    AnimVictory = 7, // a king's, at a mate
    AnimAll = 9,
    AnimCount = 10
};

// The MD2 figure's play mode that runs forward across the seam from the last frame to the
// first; the scene's model keeps the other modes.
constexpr uint8_t FigurPlayLoop = 8;

// One animation of the model: a frame range, the play mode handed to the MD2 figure and a
// factor of the speed the caller asks for.
struct TFigurAnimation {
    int32_t FirstFrame = 0;
    int32_t LastFrame = 0;
    uint8_t PlayMode = 0;
    float SpeedFactor = 1.0f;
};

using TFigurAnimations = std::array<TFigurAnimation, AnimCount>;

// The animation table of every piece before its set's row changes it.
constexpr TFigurAnimations DefaultFigurAnimations = {{
    {0, 0, 0, 1.0f},
    {0, 9, 9, 1.0f},
    {10, 15, FigurPlayLoop, 1.0f},
    {0, 0, 0, 1.0f},
    {24, 33, 1, 1.0f},
    {16, 23, 2, 1.0f},
    {24, 33, 2, 1.0f},
    {24, 33, FigurPlayLoop, 1.0f},
    {0, 0, 0, 1.0f},
    {0, 33, 2, 1.0f},
}};

// A frame range that an animated piece's row changes: animation index, frames, and a play
// mode and speed factor where the row gives them (-1: the default stays).
struct TFigurFrames {
    uint8_t Anim = 0;
    int32_t First = -1, Last = -1; // -1: the default frames stay
    int8_t Mode = -1;
    float Speed = -1.0f;
};

// The particle effect that rides on a piece for as long as it has its set.
enum class TRidingEffect : uint8_t { None, Flames, Smoke, GreenSmoke, FlySwarm, Fire };

// What a piece's attack makes, when it reaches its victim (fights.cpp); None only turns and
// strikes.
enum class TAttackEffect : uint8_t {
    None,
    PawnLightning,
    RookPlasma,
    GlowShot,
    Fireball,
    BishopLaser,
    HomingShot,
    KnightCloud,
    QueenMagic,
    Thunderstorm,
    QueenShot,
    VictimFire,
    PoisonCloud,
    KingLightning,
    KingCloud,
};

// What a piece's death makes besides its animation and sound.
enum class TDeathEffect : uint8_t { None, BlueBeamAndSmoke, DustCloud, DarkBeam, GreyBeam };

// The beam at the captured row's place a captured piece is taken to; None: no beam.
enum class TCaptureBeam : uint8_t { None, Blue, Dark };

// The sparks where the piece's shot hits; Glowing is the brighter kind while Black moves.
enum class THitSparks : uint8_t { None, Plain, Glowing };

// What one type of an animated set does beyond the common row fields; all off by default.
struct TFigurSpecials {
    bool AttackSoundLoop = false;
    bool SmokeTrail = false;      // the trail "p0" behind it while it walks
    bool DustPuffs = false;       // a puff of dust at each footstep
    bool UnweldedShadow = false;  // its shared model keeps the shadow copy unwelded
    bool OneSkin = false;         // the white skin for both colours
    float AttackReachSquares = 0; // the attack starts this many squares before the target;
                                  // 0: at 2.5 scene units
    TRidingEffect Riding = TRidingEffect::None;
    TAttackEffect Attack = TAttackEffect::None;
    TDeathEffect Death = TDeathEffect::None;
    TCaptureBeam CaptureBeam = TCaptureBeam::None;
    THitSparks Sparks = THitSparks::None;
};

// The per-piece row of an animated set.
struct TFigurSetRow {
    const char* Skin = "";           // short name: "md2<Skin>w.jpg" and "md2<Skin>b.jpg"
    const char* MoveSound = nullptr; // nullptr: none
    const char* AttackSound = nullptr;
    const char* DeathSound = nullptr;
    uint8_t MoveSoundMode = 2;
    float K = 4.0f; // WalkAnimSpeed = K / sqrt(ScenePieceScale)
    int32_t FootstepFirst = 10, FootstepLast = 13;
    const TFigurFrames* Frames = nullptr;
    int32_t FrameCount = 0;
    TFigurSpecials Special;
};

using TFigurSetRows = std::array<TFigurSetRow, FigurTypeCount>;

// One piece set. A set with Figures is animated (MD2 figures with skins); one without is made
// of X objects loaded at their model scale.
struct TPieceSetRow {
    const char* Name = "";                                   // as the set lists show it
    std::array<const char*, FigurTypeCount> ModelFiles = {}; // by type
    std::array<float, FigurTypeCount> ModelScales = {};      // load scale (X) or model scale (MD2)
    const TFigurSetRows* Figures = nullptr;                  // the animated set's rows by type
    int32_t PictureStrip = -1;      // the 2D strips "fig2d<N>w.bmp"/"s.bmp"; -1: the material's
    int16_t OwnMaterial = -1;       // the piece material made for this set alone; -1: none
    bool BlackPiecesTurned = false; // black pieces other than pawns face the other way
};

// The row of a set; nullptr for NoPieceSet and anything beyond it.
const TPieceSetRow* PieceSetRow(uint8_t PieceSet);
// The set whose own material Material is; NoPieceSet when no set has it.
uint8_t PieceSetOfMaterial(int16_t Material);

// True for the X-object sets and for NoPieceSet, false for the animated sets (and for numbers
// beyond NoPieceSet).
bool IsMeshPieceSet(uint8_t PieceSet);

// The model file of a set and type; empty for any other set or type.
void FigurModelFile(uint8_t PieceSet, uint8_t FigurType, std::string& Name);
// The skin of an animated piece; empty for mesh sets and for any other set or type.
void FigurSkinFile(uint8_t PieceSet, uint8_t FigurType, uint8_t Colour, std::string& Name);
// The load scale of an X object (mesh sets) or the uniform model scale of an MD2 figure
// (animated sets); 0 outside the table.
float FigurModelScale(uint8_t PieceSet, uint8_t FigurType);
// The row of an animated set and type; nullptr for mesh sets and anything else.
const TFigurSetRow* FigurSetRow(uint8_t PieceSet, uint8_t FigurType);
// The animation table a piece of that set and type plays: the defaults with its row's frame
// ranges, modes and speeds in row order; the defaults for mesh sets and anything else.
TFigurAnimations FigurAnimations(uint8_t PieceSet, uint8_t FigurType);
// The frames the MD2 model of an animated piece holds: the highest frame its table plays + 1;
// 0 for mesh sets and anything else.
int32_t FigurModelFrames(uint8_t PieceSet, uint8_t FigurType);

} // namespace game
