// The 3D game's state: unit-level variables of the game, owned here and changed on the main
// thread only. What the rules already hold is used from there, not copied:
//   the player to move        rules::PlayerIndex (0 White, 1 Black)
//   the side to move          rules::TurnSide (1 White, -1 Black), set by the turn change
//   the last move entered     rules::LastBoardMove
//   mate or stalemate found   rules::GameOver
//   search ply, en passant    rules::SearchPly, rules::EnPassantSquare (per search ply)
//   the two players           rules::Players
// Colours of texts and labels are framework colours 0x00BBGGRR.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/global_types.h"

namespace vcl {
class TBitmap;
class THeldInput;
} // namespace vcl

namespace game {

class TFigur;

// ---- lifecycle and view
extern bool GameObjectsReady; // the frame tick does nothing while false
extern bool Mode3D;           // the 3D view is shown; false: the 2D board only
extern bool PhysicsActive;    // the pieces run under physics in the current scene
extern bool UseODEStatic;     // the two physics settings
extern bool UseODEAnim;
extern bool PixelLightingSupported; // the device runs the per-pixel lighting effect

// The 32 pieces in creation order, each at a stable address (an ODE body's user data points
// into its piece); owned by the game, freed before the engine frees its scene (FreeAllFigurs).
// Defined with TFigur (pieces/figur.cpp), which alone can free a piece.
extern std::vector<std::unique_ptr<TFigur>> FigurList;

// ---- turn flow
extern bool MoveMade;             // a move was completed; the next tick changes the turn
extern bool ClocksRunning;        // set by every turn change; cleared by a new game, set-up, load, jump
extern bool GamePaused;           // a computer match is paused: no turn change
extern bool NetworkGame;          // a network game is running
extern bool BusyState;            // SetThinkingState shows the busy state
extern bool MoveAnimationWait;    // WaitForMoveAnimation waits for a piece to arrive
extern bool WaitRenderingActive;  // WaitRendering runs; walking pieces hold still
extern bool SendGameStatePending; // the next network turn change sends the whole game
extern bool RepetitionPending;    // the move made repeats its position a third time: asked at its turn change

// ---- options (settings)
extern bool TeachingMode;    // "Lernmodus": threatened pieces are marked
extern bool UseAutoSave;     // "UseAutoSave": the game is saved after every full move
extern bool AskLowFrameRate; // the low frame rate question may be asked
extern int8_t SoundVolume;   // 0..50

// ---- clocks, as fractions of a day of the game's time of day (game_services.h); a clock
// value only grows
extern double WhiteClock, BlackClock;           // elapsed thinking time of each side
extern double WhiteClockStart, BlackClockStart; // time of day of the turn's start less the elapsed time
extern double TurnStartTime;                    // time of day of the last turn change
// The mover's clock of a move that arrived from elsewhere (the network peer's), kept by the
// pending turn change instead of the time seen here; meanwhile the next side's clock counts.
// Below 0 none.
extern double MoverClockGiven;

// ---- messages (engine screen-text indices, -1 none)
extern int32_t HudMessageId;
extern int32_t MoveInfoId;
extern int32_t PauseMessageId;
// A message shown until something ends it (hud.h): its id, -1 none, its text and whether
// the 3D view showed it.
struct THeldMessage {
    int32_t Id = -1;
    std::string Text;
    bool In3D = false;
};
// The message that waits for the player's next click or key.
extern THeldMessage HeldMessage;
// What a long wait of the program waits for, shown until the wait ends.
extern THeldMessage WaitNotice;

// ---- picking and move animation
extern uint8_t PickMode;     // 0 nothing picked, 1 a piece is picked up
extern int32_t PickedFigur;  // index into FigurList, -1 none
extern uint8_t AwaitedFigur; // list index of the piece (or particle system) a wait expects; 255 none
extern uint8_t AwaitedKind;  // engine::KIND_XOBJECT, KIND_MD2OBJECT or KIND_PARTICLESYSTEM; 0 none
// Set by the environment builder: the captured rows' extra distance from the board edge and
// the height of the physics floor, which also carries a captured piece with nothing below it.
extern float CapturedRowOffset;
extern float FloorHeight;

// ---- edge scrolling: 0 none, 3 left, 4 right, 5 top, 6 bottom
extern uint8_t EdgeScrollDir;
extern double EdgeScrollTime; // seconds the cursor has stayed in an edge zone

// ---- 2D board overlay of the 3D view and the 2D layout
extern bool Overlay2DDirty;
extern int32_t Overlay2DSprite; // engine sprite index, -1 none
extern bool Layout2DDirty;
// The 510 x 510 frame with the board coordinates; nil until drawn.
extern std::unique_ptr<vcl::TBitmap> CoordinatesBitmap;

// ---- scene, pieces and lighting
extern uint8_t SceneNumber;                  // 0..SceneCount-1
extern uint8_t WhitePieceSet, BlackPieceSet; // 0..PieceSetCount-1; NoPieceSet none
extern int16_t BoardTheme;
extern int16_t PieceTexture;
extern float BrightnessFactor;                   // slider value / its maximum, at most 1
extern int32_t MaxAmbient;                       // ambient grey at full brightness
extern int32_t MinAmbient;                       // lower bound of the ambient grey
extern float LightFalloffFactor;                 // linear attenuation factor of the main light
extern std::array<int32_t, 6> SceneLightIndex;   // effect lights that flicker, -1 none
extern std::array<int32_t, 2> WhiteTorchEffects; // fire particle systems of scenes 8 and 9, -1 none
extern std::array<int32_t, 2> BlackTorchEffects;
extern int32_t BoardTerrainIndex;           // the terrain that carries the board, -1 none
extern int32_t BoardObjectIndex;            // the X board mesh, -1 none
extern engine::TObjectInfo BoardObjectInfo; // the board stand; Index -1 while there is none

// Where the board lies on the board terrain; written by the environment builder, read by the
// pieces' walking, the captured rows and picking.
struct TBoardGeometry {
    // The bounds of the origin cell (square a8): MaxX, MinX, MaxZ, MinZ. Square width is
    // CellRect[0] - CellRect[1], square depth CellRect[2] - CellRect[3].
    std::array<float, 4> CellRect{0, 0, 0, 0};
    float SceneUnit = 0.2f;
    float LabelSizeFactor = 1.0f;
    int32_t OriginX = 0, OriginZ = 0; // square (file f, row r) is terrain cell (OriginX + f, OriginZ + r)
};
extern TBoardGeometry BoardGeometry;
extern float ScenePieceScale; // the scene's factor of the piece size
// The scene's factor of the mesh pieces' ambient colour (at most 1): a scene whose only light
// on the board stands behind White's pieces seen from the player shows their sides by ambient
// light alone.
extern float ScenePieceAmbient;
extern float PieceScale; // the setting "Scale" / 100; changed by SetPieceScale

// A timed event of the hall scene: an MD2 model's animation or a sound.
struct AmbientEvent {
    uint8_t Active = 0;
    int32_t ObjectIndex = -1; // MD2 object or sound index
    uint8_t Kind = 0;         // engine::KIND_MD2OBJECT or KIND_SOUND
    double LastTime = 0;      // engine time (seconds) of the last firing
    int32_t BaseInterval = 0; // seconds
    int32_t RandomInterval = 0;
};
extern std::array<AmbientEvent, 11> HallAmbientEvents;

// ---- pictures and sounds
extern std::unique_ptr<vcl::TBitmap> CheckPictureWhite, CheckPictureBlack;

// The game's sounds, engine sound indices (-1 until loaded), in loading order.
enum TGameSound : int32_t {
    SoundMove1,
    SoundMove2,
    SoundMove3,
    SoundCheck,
    SoundCheck2,
    SoundCheck3,
    SoundCheck5,
    SoundButton,
    SoundCapture,
    SoundLazer,
    SoundImpact,
    SoundPlasma,
    SoundPromotion,
    SoundCollision,
    SoundHall1,
    SoundHall2,
    SoundHall3,
    SoundHall4,
    SoundHall5,
    SoundSpider,
    GameSoundCount
};
extern std::array<int32_t, GameSoundCount> GameSounds;
extern int32_t CheckSound; // the scene's check sound (one of the check slots' indices), -1 none

// Every variable above back to its start value, but FigurList: FreeAllFigurs frees the pieces.
void ResetGameState();

// ---- the operations through which the rest of the program changes the state above

// The options the settings file keeps, applied in one step: the physics runs when either of
// its two settings asks for it, and scene 0 (the 2D board) shows the 2D view, any other the
// 3D view.
struct TGameSettings {
    int8_t SoundVolume = 50;
    bool UseODEStatic = true;
    bool UseODEAnim = false;
    bool UseAutoSave = true;
    bool TeachingMode = false;
    bool AskLowFrameRate = true;
    int16_t BoardTheme = 0;
    uint8_t WhitePieceSet = 0, BlackPieceSet = 0;
    int16_t PieceTexture = 0;
    uint8_t SceneNumber = 0;
};
void ApplyGameSettings(const TGameSettings& Settings);

// The physics switched on or off by the player: it runs or not from now, and the setting of
// the pieces it was chosen for (the animated ones' or the others') follows.
void ChoosePhysics(bool On, bool ForAnimatedPieces);
// Whether the pieces run under physics in the current scene from now, the player's settings
// left as they are (a stage that lets pieces fall, whatever was chosen); CreateGamePhysics
// builds the physics, DestroyGamePhysics takes it down.
void SetPhysicsActive(bool On);
// Whether threatened pieces of a person here are marked.
void SetTeachingMode(bool On);
// The player's piece size (the setting "Scale" / 100) from now: lifts and pieces made later
// take it, and every piece on the board is resized to it at the scene's factor. Defined with
// the pieces' set data (pieces/figur_set_data.cpp), which alone can resize a piece.
void SetPieceScale(float Scale);

// The 3D view (true) or the 2D board (false) is shown from now.
void SetView3D(bool In3D);
// The start shows the 2D board alone (scene 0 chosen, or no 3D device): the 2D view, scene 0.
void ShowBoard2DAlone();
// The window's size or mode changed: the 3D view resets the device now; the 2D view marks
// its layout, which the next return to the 3D view applies (ApplyPendingLayout).
void WindowLayoutChanged();
// In the 3D view with a ready device: a layout change made while the 2D board showed resets
// the device now, once.
void ApplyPendingLayout();
// The 2D board's picture changed: the 3D view's overlay takes it at the next tick.
void MarkOverlay2DDirty();

// A network game starts (On) or ends: either way both players are local persons until the
// remote side is chosen.
void SetNetworkGame(bool On);
// The next network turn change sends the whole game instead of the last move (the game was
// replaced, set up or started anew).
void SendGameStateAtNextTurn();
// The peer holds the whole game already: the next turn change sends the move alone.
void DropGameStateSend();

// From a move until the next tick has passed the turn, the player's input waits
// (vcl::THeldInput): a key or click pressed meanwhile, or held through the wait of the move
// itself, acts on the turn of the player who is to move next, in the order it came.
// Holding twice holds once; the release ends the one hold and nothing when there is none.
// The turn change takes the hold and ends it once the turn has passed; a move made within
// the turn change (a book move played at once) holds anew for its own.
void HoldInputUntilTurnChange();
void ReleaseTurnChangeInput();
[[nodiscard]] std::unique_ptr<vcl::THeldInput> TakeTurnChangeHold();
// The next tick runs the turn change for the position as it stands, as after a move (the
// clocks, the peer's turn), though no move was made here.
void ChangeTurnAtNextTick();
// A turn change still waiting for the tick is dropped: the side to move begins its turn now.
// The repetition question of that move goes with it.
void DropTurnChange();
// The move being made repeats its position a third time: its turn change asks whether the
// game ends as a draw (IMainView::AskDrawByRepetition), once the move stands on the boards
// and its mover's clock has its time.
void AskRepetitionAtTurnChange();

// The game's objects are going: the frame tick does nothing from now on.
void RetireGameObjects();
// The board coordinates' frame is freed (the program ends); the next overlay draw makes it.
void FreeCoordinatesBitmap();

} // namespace game
