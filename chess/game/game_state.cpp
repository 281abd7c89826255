/*
 * Holds the game's shared variables with their start values, and ResetGameState, which puts start
 * values back for a fresh game state. The values are written out twice, so a changed start value
 * must be changed in the definition and in the reset. The bitmap header is needed here because
 * freeing a picture takes the complete type.
 */
#include "game_state.h"

#include "vcl/bitmap.h"

namespace game {

bool GameObjectsReady = false;
bool Mode3D = false;
bool PhysicsActive = false;
// Both physics settings start off here, although TGameSettings has UseODEStatic on by default;
// that default counts only once settings are applied.
bool UseODEStatic = false;
bool UseODEAnim = false;
bool PixelLightingSupported = false;

bool MoveMade = false;
bool RepetitionPending = false;
bool ClocksRunning = false;
bool GamePaused = false;
bool NetworkGame = false;
bool BusyState = false;
bool MoveAnimationWait = false;
bool WaitRenderingActive = false;
bool SendGameStatePending = false;

bool TeachingMode = false;
bool UseAutoSave = false;
bool AskLowFrameRate = true;
// The top of the range, which SoundVolumeHundredths turns into 50 * 100 - 5000 = 0.
int8_t SoundVolume = 50;

double WhiteClock = 0, BlackClock = 0;
double WhiteClockStart = 0, BlackClockStart = 0;
double TurnStartTime = 0;
// 0 is a valid clock value, so "none given" has to be negative.
double MoverClockGiven = -1;

int32_t HudMessageId = -1;
int32_t MoveInfoId = -1;
int32_t PauseMessageId = -1;
THeldMessage HeldMessage;
THeldMessage WaitNotice;

uint8_t PickMode = 0;
int32_t PickedFigur = -1;
// An unsigned byte cannot hold -1, and 0 is a piece's index, so 255 stands for none.
uint8_t AwaitedFigur = 255;
uint8_t AwaitedKind = 0;
float CapturedRowOffset = 0;
float FloorHeight = -6.4f;

uint8_t EdgeScrollDir = 0;
double EdgeScrollTime = 0;

bool Overlay2DDirty = false;
int32_t Overlay2DSprite = -1;
bool Layout2DDirty = false;
std::unique_ptr<vcl::TBitmap> CoordinatesBitmap;

uint8_t SceneNumber = 0;
uint8_t WhitePieceSet = 0, BlackPieceSet = 0;
int16_t BoardTheme = 0;
int16_t PieceTexture = 0;
float BrightnessFactor = 1.0f;
int32_t MaxAmbient = 100;
int32_t MinAmbient = 50;
float LightFalloffFactor = 0.5f;
// Each -1 is spelled out, because elements left out would become 0, which is an index and not
// "none".
std::array<int32_t, 6> SceneLightIndex = {-1, -1, -1, -1, -1, -1};
std::array<int32_t, 2> WhiteTorchEffects = {-1, -1};
std::array<int32_t, 2> BlackTorchEffects = {-1, -1};
int32_t BoardTerrainIndex = -1;
int32_t BoardObjectIndex = -1;
// The lambda changes Index alone and leaves the other fields at the type's own start values.
engine::TObjectInfo BoardObjectInfo = [] {
    engine::TObjectInfo info;
    info.Index = -1;
    return info;
}();
TBoardGeometry BoardGeometry;
float ScenePieceScale = 1.0f;
float ScenePieceAmbient = 1.0f;
float PieceScale = 1.4f;
std::array<AmbientEvent, 11> HallAmbientEvents{};

std::unique_ptr<vcl::TBitmap> CheckPictureWhite, CheckPictureBlack;
// Filled with -1 before any sound is loaded; a plain {} would make every slot point to sound 0.
std::array<int32_t, GameSoundCount> GameSounds = [] {
    std::array<int32_t, GameSoundCount> sounds;
    sounds.fill(-1);
    return sounds;
}();
int32_t CheckSound = -1;

void ResetGameState() {
    GameObjectsReady = false;
    Mode3D = false;
    PhysicsActive = false;
    UseODEStatic = UseODEAnim = false;
    PixelLightingSupported = false;
    MoveMade = ClocksRunning = GamePaused = NetworkGame = BusyState = false;
    // Ends a hold left by a move whose turn change will not come, so that input does not keep
    // waiting.
    ReleaseTurnChangeInput();
    MoveAnimationWait = WaitRenderingActive = SendGameStatePending = false;
    TeachingMode = UseAutoSave = false;
    AskLowFrameRate = true;
    SoundVolume = 50;
    WhiteClock = BlackClock = WhiteClockStart = BlackClockStart = TurnStartTime = 0;
    MoverClockGiven = -1;
    HudMessageId = MoveInfoId = PauseMessageId = -1;
    HeldMessage = {};
    WaitNotice = {};
    PickMode = 0;
    PickedFigur = -1;
    AwaitedFigur = 255;
    AwaitedKind = 0;
    CapturedRowOffset = 0;
    FloorHeight = -6.4f;
    EdgeScrollDir = 0;
    EdgeScrollTime = 0;
    Overlay2DDirty = Layout2DDirty = false;
    Overlay2DSprite = -1;
    // Frees the bitmap; the pointer is empty until the frame is drawn again.
    CoordinatesBitmap.reset();
    SceneNumber = 0;
    WhitePieceSet = BlackPieceSet = 0;
    BoardTheme = PieceTexture = 0;
    BrightnessFactor = 1.0f;
    MaxAmbient = 100;
    MinAmbient = 50;
    LightFalloffFactor = 0.5f;
    SceneLightIndex.fill(-1);
    WhiteTorchEffects.fill(-1);
    BlackTorchEffects.fill(-1);
    BoardTerrainIndex = BoardObjectIndex = -1;
    BoardObjectInfo = engine::TObjectInfo{};
    BoardObjectInfo.Index = -1;
    BoardGeometry = TBoardGeometry{};
    ScenePieceScale = 1.0f;
    ScenePieceAmbient = 1.0f;
    PieceScale = 1.4f;
    // Each event returns to its own defaults: inactive, with ObjectIndex -1.
    HallAmbientEvents = {};
    CheckPictureWhite.reset();
    CheckPictureBlack.reset();
    GameSounds.fill(-1);
    CheckSound = -1;
}

} // namespace game
