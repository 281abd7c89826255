// The piece sets: 0..4 static mesh sets (X objects from .x files), 5..10 animated sets (MD2
// figures with a skin per colour, sounds, their own frame ranges and a few riding effects),
// 11 none. The tables by set and type, and the operations that apply them to a piece of
// FigurList. Types: 0 pawn, 1 rook, 2 bishop, 3 knight, 4 queen, 5 king; colour 1 is white
// and any other value black.
#pragma once

#include <cstdint>
#include <string>

namespace game {

constexpr uint8_t NoPieceSet = 11;

// True for the mesh sets 0..4 and for 11 (no set), false for the animated sets 5..10
// (and for numbers outside 0..11).
bool IsMeshPieceSet(uint8_t PieceSet);

// The model file of a set and type; empty for any other set or type.
void FigurModelFile(uint8_t PieceSet, uint8_t FigurType, std::string& Name);
// The skin of an animated piece; empty for mesh sets and for any other set or type.
void FigurSkinFile(uint8_t PieceSet, uint8_t FigurType, uint8_t Colour, std::string& Name);

// One row of the load and model scales: the load scale of an X object (mesh sets) or the
// uniform model scale of an MD2 figure (animated sets); 0 outside the table.
float FigurModelScale(uint8_t PieceSet, uint8_t FigurType);

// A frame range that an animated piece's row changes: animation index, frames, and a play
// mode and speed factor where the row gives them (-1: the default stays).
struct TFigurFrames {
    uint8_t Anim = 0;
    int32_t First = -1, Last = -1; // -1: the default frames stay
    int8_t Mode = -1;
    float Speed = -1.0f;
};

// The per-piece row of an animated set.
struct TFigurSetRow {
    const char* MoveSound = nullptr; // nullptr: none
    const char* AttackSound = nullptr;
    const char* DeathSound = nullptr;
    uint8_t MoveSoundMode = 2;
    bool AttackSoundLoop = false;
    float K = 4.0f; // WalkAnimSpeed = K / sqrt(ScenePieceScale)
    int32_t FootstepFirst = 10, FootstepLast = 13;
    const TFigurFrames* Frames = nullptr;
    int32_t FrameCount = 0;
};

// The row of an animated set (5..10) and type; nullptr for mesh sets and anything else.
const TFigurSetRow* FigurSetRow(uint8_t PieceSet, uint8_t FigurType);

// The riding effect of an animated piece: 0 none, 1 the set-5 rook's flames, 2 the set-5
// queen's smoke, 3 the set-5 king's green smoke, 4 the set-9 rook's fly swarm, 5 the set-9
// king's fire.
uint8_t FigurEffectKind(uint8_t PieceSet, uint8_t FigurType);

// Creates the scene model of FigurList[Index] for the set, binds it and sets the piece up.
// False for an Index outside FigurList, and when the model could not be made (the missing
// file is logged by name; the piece then stays without a model).
bool CreateFigurModel(int32_t Index, uint8_t PieceSet, uint8_t FigurType, int32_t Colour);
// Resets piece Index (ResetState) and gives it the set's data; nothing while the engine is
// not active or for an Index outside FigurList.
void SetupFigurSet(int32_t Index, uint8_t PieceSet, uint8_t FigurType);
// Lays the board coordinate texts onto the board surface and shows them, or hides them
// without moving them, as the setting "ShowKO" says. Nothing while the engine is not active.
void UpdateBoardLabels();

} // namespace game
