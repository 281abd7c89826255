// TFigur: construction, state, the bound model and its placement.
#include "figur.h"

#include "game/active_engine.h"
#include "game/board_terrain.h"
#include "game/game_state.h"

#include "d3d/d3dx_math.h"
#include "engine/global_math.h"
#include "scene/meshes/d3d_object.h"
#include "scene/models/md2_object.h"
#include "scene/terrain/d3d_terrain.h"

#include <cmath>

namespace game {

// Each slot owns its piece through a pointer, so growing the list moves the pointers and not the
// pieces. Code elsewhere names a piece by its index here (ListIndex, PickedFigur, the captured
// places).
std::vector<std::unique_ptr<TFigur>> FigurList;

namespace {

// Indexed by piece type, so the order must follow the type numbers: 0 is Pawn, 4 is Queen. If
// FigurTypeCount grows without a name added here, the new entry is a null pointer that still
// passes the size test in SetType.
constexpr std::array<const char*, FigurTypeCount> TypeNames = {"Pawn",   "Rook",  "Bishop",
                                                               "Knight", "Queen", "King"};

// The rows name the loop by number, below the scene's models.
static_assert(FigurPlayLoop == scene::MD2_LOOP);

} // namespace

// No model is bound yet, so the calls below only fill in fields: SetRotation stores nothing, and
// SetType runs without reload. BindModel later brings a model to the state left here.
TFigur::TFigur(const TPos& Square, uint8_t Type) : FigurType(Type) {
    D3DXMatrixIdentity(&RotationMatrix);
    ResetState();
    StartSquare = Square;
    if (engine::TEngine* e = engine::Engine; e && e->Terrains.Count() > 0)
        SetSquare(Square);
    else
        this->Square = Square;
    SetRotation(D3DXVECTOR3(0, 0, 0));
    SetType(Type, 0);
    InitialType = Type;
    // The caller has already added the slot, so with five slots this piece is number 4 and its tag
    // is -4.
    ListIndex = int32_t(FigurList.size()) - 1;
    PhysicsTag = -ListIndex;
}

TFigur::~TFigur() {
    Effects.clear();
    DestroyPhysics();
    // The figure may outlive the piece; it must not call into a freed one.
    if (scene::TD3DMD2* md2 = MD2Model())
        md2->OnAnimate = nullptr;
}

void TFigur::ResetState() {
    LastCollisionSoundTime = 0;
    // The rotation held now becomes the standing one that ResetRotation and ResetToSquare return
    // to, so a piece must be turned before its state is reset, not after.
    StartRotation = Rotation;
    Scale = 1.0f;
    RemoveAllEffects();
    MoveSound = AttackSound = DeathSound = -1;
    MoveSoundMode = MoveSoundSteps;
    AttackSoundLoop = false;
    CurrentAnim = AnimStand;
    WalkAnimSpeed = 4.0f;
    LoopCount = 0;
    // The default table has to be back before the stand animation is started, or the ranges of the
    // previous set would still be in place.
    ResetAnimations();
    PlayAnimation(AnimStand, 5.0f);
    InStepWindow = false;
    FootstepFirst = 10;
    FootstepLast = 13;
}

void TFigur::ResetAnimations() {
    Animations = DefaultFigurAnimations;
}

// ---- model

scene::TD3DMD2* TFigur::MD2Model() const {
    engine::TEngine* e = engine::Engine;
    // Looked up by index at each call, so the piece holds no pointer to an object the engine may
    // drop. The cast also gives nullptr when the slot is empty or holds another class.
    return e && MD2Index >= 0 ? dynamic_cast<scene::TD3DMD2*>(e->MD2Objects[MD2Index]) : nullptr;
}

TFigurSpecials TFigur::Specials() const {
    const TFigurSetRow* row = FigurSetRow(PieceSet, FigurType);
    return row ? row->Special : TFigurSpecials{};
}

scene::TD3DObject* TFigur::XModel() const {
    engine::TEngine* e = engine::Engine;
    return e && XObjectIndex >= 0 ? dynamic_cast<scene::TD3DObject*>(e->XObjects[XObjectIndex]) : nullptr;
}

engine::TRenderobject* TFigur::Model() const {
    if (scene::TD3DMD2* md2 = MD2Model())
        return md2;
    return XModel();
}

uint8_t TFigur::GetModelKind() const {
    // BindModel sets one index and clears the other, so testing the X object first here and the
    // MD2 figure first in GetModelRef leads to the same model.
    return XModel() ? engine::KIND_XOBJECT : MD2Model() ? engine::KIND_MD2OBJECT : 0;
}

int32_t TFigur::GetModelRef(uint8_t& Kind) const {
    if (MD2Model()) {
        Kind = engine::KIND_MD2OBJECT;
        return MD2Index;
    }
    if (XModel()) {
        Kind = engine::KIND_XOBJECT;
        return XObjectIndex;
    }
    Kind = 0;
    return -1;
}

void TFigur::BindModel(uint8_t Kind, int32_t PieceSetNumber, int32_t ObjectIndex) {
    // Must come before the indices change: afterwards the old figure can no longer be reached
    // through MD2Model, and its callback would go on calling this piece.
    if (scene::TD3DMD2* old = MD2Model())
        old->OnAnimate = nullptr;
    PieceSet = uint8_t(PieceSetNumber);
    if (Kind == engine::KIND_XOBJECT) {
        MD2Index = -1;
        XObjectIndex = ObjectIndex;
    } else if (Kind == engine::KIND_MD2OBJECT) {
        XObjectIndex = -1;
        MD2Index = ObjectIndex;
        if (scene::TD3DMD2* md2 = MD2Model())
            md2->OnAnimate = [this](bool Wrapped, float Frame) { OnModelFrame(Wrapped, Frame); };
    }
    ModelId = -1;
    if (engine::TRenderobject* model = Model()) {
        engine::TObjectInfo info;
        model->GetObjectInfo(info);
        ModelId = info.Id;
    }
    // Brings the new model to the piece's pose. For a piece off the board SetSquare returns early,
    // and without physics it is the ApplyTransform inside SetRotation that hands Position to the
    // model.
    SetSquare(Square);
    SetRotation(Rotation);
}

void TFigur::ClearModelRefs() {
    XObjectIndex = MD2Index = ModelId = -1;
}

void TFigur::SetType(uint8_t Type, uint8_t Reload) {
    if (Type < TypeNames.size())
        Name = TypeNames[Type];
    FigurType = Type;
    if (!Reload)
        return;
    ReloadModel();
    // This resets the piece's state as well, so a reload removes attached effects, restores sounds
    // and animations to those of the set, and takes the current rotation as the standing one.
    SetupFigurSet(ListIndex, PieceSet, Type);
}

// The bound model takes the mesh (or the model and skin) of its set for the current type.
void TFigur::ReloadModel() {
    if (scene::TD3DObject* mesh = XModel()) {
        // The index comes from the set now chosen for the colour, not from PieceSet, so the bound
        // model must be of the kind that set uses.
        const int32_t model = FigurModelIndex(Colour, FigurType);
        if (model >= 0)
            mesh->SetXFile(model);
    } else if (scene::TD3DMD2* figure = MD2Model()) {
        const int32_t model = FigurModelIndex(Colour, FigurType), skin = FigurSkinIndex(Colour, FigurType);
        // Both must be found before either is applied, so that a figure never wears the skin of
        // another type.
        if (model >= 0 && skin >= 0) {
            figure->SetModel(model);
            figure->SetTexture(skin);
        }
    }
}

void TFigur::RestoreInitialType() {
    RemoveAllEffects();
    SetType(InitialType, 1);
}

// ---- placement

void TFigur::SetSquare(const TPos& NewSquare) {
    Square = NewSquare;
    if (NewSquare.X < 0 || NewSquare.Y < 0)
        return;
    scene::TD3DTerrain* terrain = BoardTerrain();
    if (!terrain)
        return;
    // Reached only for a real square with a terrain present. A captured piece, whose Square is
    // (-1, -1), therefore still remembers where it last stood.
    LastBoardSquare = NewSquare;
    D3DXVECTOR3 p = terrain->CellPoint(SquareToCell(NewSquare), 1);
    // Replaces the height of the cell point with the terrain's height at its x and z.
    terrain->GetHeight(p.y, p.x, p.z);
    Position = p;
    SetPosition(p);
}

void TFigur::SetPosition(const D3DXVECTOR3& Pos) {
    Position = Pos;
    // With physics on, the move goes through the geoms, since moving the model alone would leave
    // its collision box behind.
    if (PhysicsActive)
        SyncGeomPositions();
    else
        ApplyTransform();
}

bool TFigur::TurnTo(const D3DXVECTOR3& Angles) {
    if (!Model())
        return false;
    Rotation = Angles;
    d3d::D3DXQUATERNION q;
    // Angles are radians, with x as pitch, y as yaw and z as roll, while the function takes yaw
    // first. The roll acts first, then the pitch, then the yaw; (0, 3.14, 0) turns the piece to
    // face the other way.
    D3DXQuaternionRotationYawPitchRoll(&q, Angles.y, Angles.x, Angles.z);
    D3DXMatrixRotationQuaternion(&RotationMatrix, &q);
    return true;
}

void TFigur::SetRotation(const D3DXVECTOR3& Angles) {
    if (!TurnTo(Angles))
        return;
    if (PhysicsActive)
        SyncGeomRotation();
    else
        ApplyTransform();
}

void TFigur::ApplyTransform() {
    PlaceModel();
    for (int32_t i = 0; i < int32_t(Effects.size()); ++i)
        UpdateEffect(i);
}

void TFigur::PlaceModel() {
    if (scene::TD3DMD2* md2 = MD2Model()) {
        md2->SetPosition(Position);
        md2->SetOrientation(RotationMatrix);
    } else if (scene::TD3DObject* x = XModel()) {
        x->SetPosition(Position);
        x->SetRotationMatrix(RotationMatrix);
    }
}

void TFigur::SetScale(float Value) {
    // The comparison is with the last value applied, so small steps add up: from 1.0, a call with
    // 1.005 is skipped, but a following 1.012 goes through.
    if (!Model() || std::fabs(Scale - Value) <= 0.01f)
        return;
    if (scene::TD3DMD2* md2 = MD2Model())
        md2->ScaleRelativeUniform(Value);
    else if (scene::TD3DObject* x = XModel())
        x->ApplyUniformScale(true, Value);
    if (PhysicsActive)
        ResizeGeoms();
    Scale = Value;
}

// Scale is not updated here, so the threshold in SetScale knows nothing of a size set this way.
void TFigur::SetModelScale(const D3DXVECTOR3& S) {
    if (scene::TD3DMD2* md2 = MD2Model())
        md2->SetScale(S);
    else if (scene::TD3DObject* x = XModel())
        x->ApplyScale(S, false);
    else
        return;
    if (PhysicsActive)
        ResizeGeoms();
}

void TFigur::SetVisible(bool Value) {
    if (engine::TRenderobject* model = Model())
        model->Visible = Value;
}

void TFigur::SetWireframe(bool On) {
    if (scene::TD3DObject* x = XModel())
        x->SetWireframe(On);
}

void TFigur::SetHighlight(bool On) {
    if (scene::TD3DMD2* md2 = MD2Model())
        md2->SetHighlight(On);
    else if (scene::TD3DObject* x = XModel())
        x->SetHighlight(On);
}

void TFigur::SetBlinking(bool On) {
    Blinking = On;
    HighlightOn = On;
    // Restarts the blink timing from now, with the highlight already on.
    if (On && engine::Engine)
        LastBlinkToggle = engine::Engine->EngineTime;
    SetHighlight(On);
}

void TFigur::GetWorldBox(TBoundBox& Box) const {
    const engine::TRenderobject* model = Model();
    Box = model ? model->WorldBox : TBoundBox{};
}

void TFigur::GetModelBox(TBoundBox& Box) const {
    const engine::TRenderobject* model = Model();
    Box = model ? model->LocalBox : TBoundBox{};
}

void TFigur::GetSize(D3DXVECTOR3& Size) const {
    const engine::TRenderobject* model = Model();
    Size = model ? model->GetSize() : D3DXVECTOR3(0, 0, 0);
}

void TFigur::ModelToWorld(D3DXVECTOR3& P) const {
    // P is converted in place from model to world coordinates and stays unchanged without a model.
    if (const engine::TRenderobject* model = Model())
        model->TransformPoint(P);
}

// ---- animation table

void TFigur::SetAnimation(uint8_t Anim, int32_t First, int32_t Last, uint8_t Mode, float Factor) {
    if (Anim < AnimCount)
        Animations[Anim] = {First, Last, Mode, Factor};
}

void TFigur::SetAnimationRange(uint8_t Anim, int32_t First, int32_t Last, float Factor) {
    if (Anim < AnimCount)
        Animations[Anim] = {First, Last, Animations[Anim].PlayMode, Factor};
}

void TFigur::SetAnimationMode(uint8_t Anim, uint8_t Mode, float Factor) {
    if (Anim >= AnimCount)
        return;
    Animations[Anim].PlayMode = Mode;
    Animations[Anim].SpeedFactor = Factor;
}

// ---- resets

void TFigur::ResetToSquare(bool Refresh) {
    if (PhysicsActive)
        SetPhysicsBody(false);
    // CaptureFigur clears OnBoard before it calls this; otherwise SetSquare would carry the piece
    // from its captured place back to its last square.
    if (OnBoard) {
        SetSquare(LastBoardSquare);
        CollisionMuted = false;
    } else {
        CollisionMuted = true;
    }
    SetRotation(StartRotation);
    // With physics on, the setters above went through the geoms; this writes the pose to the model
    // and moves the effects in either case.
    if (Refresh)
        ApplyTransform();
    PlayAnimation(AnimStand, 5.0f);
    if (PhysicsActive)
        SetPhysicsBody(true);
}

void TFigur::ResetToStart() {
    SetSquare(StartSquare);
    SetRotation(StartRotation);
    if (PhysicsActive)
        CreatePhysics();
    // Has to follow SetRotation: the reload saves the current rotation as StartRotation, and a
    // piece still turned would keep that turn as its standing pose.
    RestoreInitialType();
    OnBoard = true;
}

namespace {

uint8_t PieceSetOf(int32_t Colour) {
    return Colour == 1 ? WhitePieceSet : BlackPieceSet;
}

} // namespace

int32_t FigurModelIndex(int32_t Colour, uint8_t FigurType) {
    engine::TEngine* e = ActiveEngine();
    if (!e)
        return -1;
    const uint8_t set = PieceSetOf(Colour);
    std::string name;
    FigurModelFile(set, FigurType, name);
    if (IsMeshPieceSet(set))
        return engine::TEngine::FindResourceByName(e->XFiles, name);
    return engine::TEngine::FindResourceByName(e->MD2Models, name);
}

int32_t FigurSkinIndex(int32_t Colour, uint8_t FigurType) {
    std::string name;
    FigurSkinFile(PieceSetOf(Colour), FigurType, uint8_t(Colour == 1 ? 1 : 0), name);
    engine::TEngine* e = ActiveEngine();
    return e ? engine::TEngine::FindResourceByName(e->Textures, name) : -1;
}

TFigur* FigurAt(int32_t Index) {
    // The result is also nullptr for a slot not yet filled, and the -1 of an empty captured place
    // can be passed without a test.
    return Index >= 0 && Index < int32_t(FigurList.size()) ? FigurList[size_t(Index)].get() : nullptr;
}

void FreeAllFigurs(engine::TEngine* /*Engine*/) {
    // Pieces are destroyed one by one while the list keeps its length, so a lookup by index during
    // this finds nullptr for those already gone.
    for (std::unique_ptr<TFigur>& figur : FigurList)
        figur.reset();
    FigurList.clear();
}

void SnapFigursToSquares(bool Force) {
    scene::TD3DTerrain* terrain = BoardTerrain();
    if (!terrain)
        return;
    for (size_t i = 0; i < FigurList.size(); ++i) {
        TFigur& figur = *FigurList[i];
        if (!figur.IsOnBoard() || int32_t(i) == PickedFigur)
            continue;
        engine::TBoundBox box = terrain->GetCellBox(SquareToCell(figur.Square));
        // Leaves the middle third of the cell: a square from 0 to 3 gives 1 to 2 in x and z. The
        // height range grows by a third of the width each way, here by 1.
        const float thirdX = (box.Max.x - box.Min.x) / 3, thirdZ = (box.Max.z - box.Min.z) / 3;
        box.Min.x += thirdX;
        box.Max.x -= thirdX;
        box.Min.z += thirdZ;
        box.Max.z -= thirdZ;
        box.Min.y -= thirdX;
        box.Max.y += thirdX;
        // A piece that has only drifted a little keeps its position and is just turned upright;
        // one outside the middle, or any with Force, is put back on its square.
        if (!Force && engine::PointInBox(figur.Position, box))
            figur.ResetRotation();
        else
            figur.ResetToSquare(true);
    }
}

} // namespace game
