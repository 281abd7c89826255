// TFigur: one chess piece of the 3D board. It draws nothing itself: it binds one scene model
// that the engine owns (an X object of a mesh piece set or an MD2 figure of an animated set)
// and keeps what the game needs around it: its squares, position and rotation, a walk to a
// square or a point with its arrival and attack-reach callbacks, the animation ranges of its
// model with footstep and attack sounds, blinking, particle effects that ride along, and an
// optional ODE body with one box geom for the physics mode.
//
// Piece types: TFigurType (figur_types.h). Colours: 1 white, -1 black. Piece sets
// 0..PieceSetCount-1 (piece_set_tables.h); NoPieceSet until a model is bound.
//
// Every operation that reaches the model tolerates a missing one (a negative index or an empty
// engine slot): it does nothing or answers the neutral value named at the operation. Main
// thread only.
#pragma once

#include "piece_set_tables.h"

#include "engine/global_types.h"
#include "engine/render_object.h"
#include "rules/board.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct dxBody;
struct dxGeom;

namespace engine {
class TEngine;
}
namespace scene {
class TD3DMD2;
class TD3DObject;
} // namespace scene

namespace game {

using engine::D3DXMATRIX;
using engine::D3DXVECTOR3;
using engine::TBoundBox;
using rules::TPos;

// Move sound modes.
enum : uint8_t { MoveSoundLooped = 0, MoveSoundOnce = 1, MoveSoundSteps = 2 };

// An engine object attached to a piece (a KIND_PARTICLESYSTEM particle system).
struct TFigurEffect {
    uint8_t Kind = 0;
    int32_t ObjectIndex = -1;
    bool Follow = false;         // moved with the piece
    D3DXVECTOR3 Offset{0, 0, 0}; // relative to the piece, in its turned frame
    std::string Name;            // at most 50 characters; compared without regard to case
};

class TFigur;
using TFigurEvent = void (*)(int32_t Index, const TPos& Square);

class TFigur {
public:
    // The caller has grown FigurList by one slot for this piece already (ListIndex is that
    // slot). Places the piece on Square when the engine holds a terrain.
    TFigur(const TPos& Square, uint8_t FigurType);
    // Empties Effects (the attached engine objects stay in the engine) and destroys the
    // body and the geom first: the body's user data points into the piece.
    virtual ~TFigur();
    TFigur(const TFigur&) = delete;
    TFigur& operator=(const TFigur&) = delete;

    // ---- virtual operations
    // Sounds, animation table and footstep window back to their defaults; effects removed;
    // the walk is not touched.
    virtual void ResetState();
    // The per-frame step: walking, the physics pose, blinking. Allocates nothing.
    virtual void Update();
    // Square; a negative coordinate, or no board terrain, only stores it.
    virtual void SetSquare(const TPos& Square);
    virtual void SetPosition(const D3DXVECTOR3& Pos);
    // Animation Anim (0..9) of an MD2 figure; nothing without one or for Anim above 9.
    virtual void PlayAnimation(uint8_t Anim, float Speed);

    // ---- reads and plain writes
    void GetSquare(TPos& Out) const { Out = Square; }
    void GetPosition(D3DXVECTOR3& Out) const { Out = Position; }
    uint8_t GetType() const { return FigurType; }
    int8_t GetColour() const { return Colour; }
    uint8_t GetPieceSet() const { return PieceSet; }
    bool IsOnBoard() const { return OnBoard; }
    bool IsWalking() const { return Walk.Active; }
    void SetColour(int8_t Value) { Colour = Value; }
    void SetOnBoard(bool Value) { OnBoard = Value; }
    void SetSpeedFactor(float Value) { SpeedFactor = Value; }
    void SetWalkAnimSpeed(float Value) { WalkAnimSpeed = Value; }

    // ---- type and model
    // Name and FigurType; with Reload the model's mesh (or model and skin) follows the type
    // and the piece set's data is applied again.
    void SetType(uint8_t Type, uint8_t Reload);
    // RemoveAllEffects, then SetType(InitialType, reload).
    void RestoreInitialType();
    // KIND_XOBJECT, KIND_MD2OBJECT, 0 none.
    uint8_t GetModelKind() const;
    // The model's list index and kind (KIND_MD2OBJECT first, then KIND_XOBJECT); -1 and 0
    // without one.
    int32_t GetModelRef(uint8_t& Kind) const;
    // Binds engine object ObjectIndex of Kind (KIND_XOBJECT, KIND_MD2OBJECT) and places it where
    // the piece stands.
    void BindModel(uint8_t Kind, int32_t PieceSetNumber, int32_t ObjectIndex);
    void ClearModelRefs();
    // The bound model as its scene class; nullptr without one.
    scene::TD3DMD2* MD2Model() const;
    // What its set's row gives its type beyond the common fields (the row's Special); all
    // off for the mesh sets and without a set.
    TFigurSpecials Specials() const;
    scene::TD3DObject* XModel() const;
    engine::TRenderobject* Model() const;

    // ---- placement
    // Nothing without a model (the angles are not stored then).
    void SetRotation(const D3DXVECTOR3& Angles);
    void ResetRotation() { SetRotation(StartRotation); }
    // Nothing without a model or within 0.01 of Scale.
    void SetScale(float Value);
    void SetModelScale(const D3DXVECTOR3& S);
    void SetVisible(bool Value);
    // X objects only.
    void SetWireframe(bool On);
    void SetHighlight(bool On);
    void SetBlinking(bool On);
    // The model's position and rotation from the piece; following effects moved along.
    void ApplyTransform();
    // The model's position and rotation from the piece, the effects left where they are.
    void PlaceModel();
    // Zero boxes and vectors without a model.
    void GetWorldBox(TBoundBox& Box) const;
    void GetModelBox(TBoundBox& Box) const;
    void GetCollisionBox(TBoundBox& Box) const;
    void GetSize(D3DXVECTOR3& Size) const;
    void ModelToWorld(D3DXVECTOR3& P) const;

    // ---- animations (Anim 0..9; other values are ignored)
    void SetAnimation(uint8_t Anim, int32_t First, int32_t Last, uint8_t Mode, float Factor);
    void SetAnimationRange(uint8_t Anim, int32_t First, int32_t Last, float Factor);
    void SetAnimationMode(uint8_t Anim, uint8_t Mode, float Factor);
    // The MD2 figure's frame callback: pass count and footsteps.
    void OnModelFrame(bool Wrapped, float Frame);

    // ---- walking (needs the board terrain)
    // Speed -1 (or less): the piece's own speed.
    void MoveToSquare(const engine::TPos& Cell, bool FollowTerrain, float Speed);
    void MoveToPoint(const D3DXVECTOR3& Target, float Speed);
    void SetPaused(bool On);
    // Ends a walk at once: the piece stands on its target and its arrival (a capture, the
    // next leg of a lift or jump) happens now. Nothing while it does not walk.
    void FinishWalk();
    // The arrival test of the walk, with the one attack-reach call per walk.
    bool CheckArrival(const D3DXVECTOR3& Pos, const D3DXVECTOR3& Target);
    // Back onto LastBoardSquare (a captured piece keeps its place, muted).
    void ResetToSquare(bool Refresh);
    // Back to the start square of a new game with the initial type.
    void ResetToStart();

    // ---- attached effects
    void AttachEffect(uint8_t Kind, int32_t ObjectIndex, const D3DXVECTOR3& Offset,
                      const std::string& EffectName, bool FollowPiece);
    void UpdateEffect(int32_t Index);
    // True when a particle-system entry was let run out and removed.
    bool RemoveEffect(int32_t Index);
    void RemoveEffectByName(const std::string& EffectName);
    // Every entry, and every object attached to the model.
    void RemoveAllEffects();

    // ---- physics (nothing without the engine's world)
    void CreatePhysics();
    void DestroyPhysics();
    void SetPhysicsBody(bool Enable);
    void SyncGeomPositions();
    void SyncGeomRotation();
    void ResizeGeoms();

    // The fight of an attacking piece; written by the fights.
    void Attack();

    // ---- fields
    TPos StartSquare;
    D3DXVECTOR3 StartRotation{0, 0, 0};
    D3DXVECTOR3 Position{0, 0, 0};
    D3DXVECTOR3 Rotation{0, 0, 0};
    D3DXMATRIX RotationMatrix; // identity
    D3DXVECTOR3 WalkDirection{0, 0, 0};
    TPos Square;
    TPos LastBoardSquare;
    // The walk: Active, Speed, Start, Target, TargetCell ((-1,-1) for a walk to a point),
    // NearCount (attack-reach calls), ArriveDistance, NearDistance (the attack radius) and
    // FollowTerrain.
    engine::TMove Walk;
    bool WalkPaused = false;
    double AnimStartTime = 0;
    bool OnBoard = true;
    uint8_t CurrentAnim = 0;
    uint8_t CurrentPlayMode = 0;
    TFigurAnimations Animations{};
    float WalkAnimSpeed = 4.0f;
    float SpeedFactor = 0;
    float Scale = 1.0f;
    int32_t MD2Index = -1;
    int32_t XObjectIndex = -1;
    int32_t ModelId = -1;
    uint8_t FigurType = Pawn;
    uint8_t PieceSet = NoPieceSet;
    int8_t Colour = 1;
    uint8_t InitialType = Pawn;
    bool InStepWindow = false;
    std::vector<TFigurEffect> Effects;
    dxGeom* BoxGeom = nullptr;
    dxBody* Body = nullptr;
    double LastCollisionSoundTime = 0;
    bool Blinking = false;
    bool HighlightOn = false;
    double LastBlinkToggle = 0;
    std::string Name;
    int32_t MoveSound = -1, DeathSound = -1, AttackSound = -1;
    uint8_t MoveSoundMode = MoveSoundSteps;
    bool AttackSoundLoop = false;
    bool Displaced = false;
    bool CollisionMuted = false;
    int32_t LoopCount = 0;
    int32_t ListIndex = 0;
    int32_t PhysicsTag = 0; // -ListIndex; the ODE body's user data points here
    int32_t FootstepFirst = 10, FootstepLast = 13;
    TFigurEvent OnArrived = nullptr;
    TFigurEvent OnAttackReach = nullptr;

private:
    void ReloadModel();
    void ResetAnimations();
    // Rotation and RotationMatrix from Angles; false (nothing stored) without a model.
    bool TurnTo(const D3DXVECTOR3& Angles);
    void StepWalk();
    void ArriveWalk();
    void ReadPhysicsPose();
    void UpdateBlinking();
    void StartWalk(const D3DXVECTOR3& Target, float Speed);
    float SquareWidth() const;
    void AttachSmokeTrail();
    void RaiseDustPuff(bool FirstFoot);
    void PlayFootstep(bool FirstFoot);
};

// FigurList[Index]; nullptr for an index outside the list.
TFigur* FigurAt(int32_t Index);

// Resets piece Index (ResetState) and gives it the set's data; nothing while the engine is
// not active or for an Index outside FigurList.
void SetupFigurSet(int32_t Index, uint8_t PieceSet, uint8_t FigurType);
// The engine model of the set of that colour (WhitePieceSet for 1, else BlackPieceSet) for
// the type: its X file index for a mesh set, its MD2 model index else; -1 without an active
// engine or when the model is not loaded.
int32_t FigurModelIndex(int32_t Colour, uint8_t FigurType);
// The engine texture index of that set's skin for the type and colour; -1 none.
int32_t FigurSkinIndex(int32_t Colour, uint8_t FigurType);

// The 32 pieces live in FigurList (game_state.h), at stable addresses. Destroys every piece
// in list order and empties the list (the engine's before-release callback).
void FreeAllFigurs(engine::TEngine* Engine);

// Every piece on the board but the held one back onto its square; unless Force, a piece
// still inside the middle of its square only gets its standing rotation back.
void SnapFigursToSquares(bool Force);

} // namespace game
