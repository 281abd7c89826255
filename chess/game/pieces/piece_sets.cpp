// The piece-set operations: a piece's scene model, its per-set data and riding effects, and
// the board coordinate texts.
#include "piece_sets.h"

#include "figur.h"
#include "game/active_engine.h"
#include "game/game_state.h"
#include "piece_options.h"

#include "os/log.h"
#include "scene/images/d2d_text.h"
#include "scene/models/md2_object.h"
#include "scene/models/quake_model.h"

#include <cmath>
#include <numbers>

namespace game {

namespace {

constexpr float Pi = std::numbers::pi_v<float>;
constexpr uint8_t PixelLightingEffect = 2;
constexpr uint32_t LabelGroundMask = 514; // terrains and X objects
constexpr float LabelLift = 0.01f;

// The shared model of an MD2 figure; nullptr when there is none.
scene::TQuakeModel* SharedModel(engine::TEngine& E, int32_t MD2Index) {
    auto* md2 = dynamic_cast<scene::TD3DMD2*>(E.MD2Objects[MD2Index]);
    return md2 ? dynamic_cast<scene::TQuakeModel*>(E.MD2Models[md2->GetModelIndex()]) : nullptr;
}

// The figure of a model file that did not load draws nothing: it is taken away again.
int32_t CreateMD2Figur(engine::TEngine& E, const std::string& Model, const std::string& Skin,
                       const D3DXVECTOR3& Position, const D3DXVECTOR3& Facing, uint8_t Group) {
    const int32_t index = E.CreateMD2Object(Model, Skin, Position, Facing, 1.0f, Group);
    if (index < 0)
        return -1;
    if (const scene::TQuakeModel* model = SharedModel(E, index); model && model->Loaded)
        return index;
    E.RemoveObject(engine::KIND_MD2OBJECT, index);
    return -1;
}

// A standard emitter of the riding effects; the fields the caller does not set stay zero.
int32_t RidingEmitter(engine::TEngine& E, engine::TParticleParams P, const char* Texture, uint8_t Value) {
    P.MaxParticles = 25;
    return E.CreateParticleStd(P, 3, Texture, Value);
}

// The riding effect of an animated piece, made at the origin and attached to the model.
void AddRidingEffect(engine::TEngine& E, TFigur& Figur, TRidingEffect Kind) {
    const float s = PieceScale * ScenePieceScale, q = ScenePieceScale;
    const float rs = std::sqrt(std::max(s, 0.0f)), rq = std::sqrt(std::max(q, 0.0f));
    engine::TParticleParams p;
    engine::TParticlePreset preset;
    int32_t index = -1;
    switch (Kind) {
    case TRidingEffect::Flames:
        p.Spread = 0.2f * s;
        p.MinVelocity = D3DXVECTOR3(-0.05f, 0, -0.05f);
        p.MaxVelocity = D3DXVECTOR3(0.05f, 0, 0.05f);
        p.Acceleration = D3DXVECTOR3(0, 0.05f * s, 0);
        p.Rate = 5.0f;
        p.Life = 2 * rs;
        p.StartWidth = p.StartHeight = 1.5f * rs;
        p.EndWidth = p.EndHeight = 3 * rs;
        p.StartColor = {1, 1, 1, 0.5f};
        p.EndColor = {0.5f, 0.5f, 0.1f, 0.1f};
        index = RidingEmitter(E, p, "burning4.tga", 12);
        break;
    case TRidingEffect::Smoke:
        p.MinVelocity = D3DXVECTOR3(-0.3f, 0.5f, -0.3f);
        p.MaxVelocity = D3DXVECTOR3(0.3f, 0.5f, 0.3f);
        p.Acceleration = D3DXVECTOR3(0, -0.8f, 0);
        p.Rate = 5.0f;
        p.Life = 2 * rq;
        p.StartWidth = p.StartHeight = 0.5f * s;
        p.EndWidth = p.EndHeight = 2 * s;
        p.StartColor = {0.5f, 0.5f, 1.0f, 0.6f};
        p.EndColor = {1, 1, 1, 0.1f};
        index = RidingEmitter(E, p, "smoke.tga", 12);
        break;
    case TRidingEffect::GreenSmoke:
        p.MinVelocity = D3DXVECTOR3(-0.1f, 0.1f, -0.1f);
        p.MaxVelocity = D3DXVECTOR3(0.1f, 0.2f, 0.1f);
        p.Rate = 3.0f;
        p.Life = 5 * rs;
        p.StartWidth = p.StartHeight = s;
        p.EndWidth = p.EndHeight = 0.6f * s;
        p.StartColor = {0, 1, 0, 0.8f};
        p.EndColor = {0.5f, 1, 0.5f, 0.3f};
        index = RidingEmitter(E, p, "smoke.tga", 1);
        break;
    case TRidingEffect::FlySwarm:
        preset.ValueA = 1.5f * s;
        preset.ValueB = 0.5f * s;
        preset.Extent = engine::D3DXVECTOR2(s, 0);
        index = E.CreateParticleEffect(D3DXVECTOR3(0, 0, 0), 24, 0, &preset, -1);
        break;
    case TRidingEffect::Fire:
        preset.Colour = 0xA0FFFF00;
        preset.ValueA = 0.6f * rs;
        preset.ValueB = 0.1f * s;
        preset.Extent = engine::D3DXVECTOR2(0.6f * rs, 0.6f * rs);
        index = E.CreateParticleEffect(D3DXVECTOR3(0, 0, 0), 13, 0, &preset, -1);
        break;
    case TRidingEffect::None:
        return;
    }
    if (index >= 0)
        E.AttachObject(Figur.ModelId, engine::ObjectId(engine::KIND_PARTICLESYSTEM, index));
}

void ApplyFrames(TFigur& Figur, const TFigurSetRow& Row) {
    for (int32_t i = 0; i < Row.FrameCount; ++i) {
        const TFigurFrames& f = Row.Frames[i];
        const float factor = f.Speed > 0 ? f.Speed : 1.0f;
        if (f.First >= 0)
            Figur.SetAnimationRange(f.Anim, f.First, f.Last, factor);
        if (f.Mode >= 0)
            Figur.SetAnimationMode(f.Anim, uint8_t(f.Mode), factor);
    }
}

int32_t LoadPieceSound(engine::TEngine& E, const char* Name) {
    return Name ? E.LoadSound(Name, 0) : -1;
}

} // namespace

bool CreateFigurModel(int32_t Index, uint8_t PieceSet, uint8_t FigurType, int32_t Colour) {
    TFigur* figur = FigurAt(Index);
    engine::TEngine* e = engine::Engine;
    if (!figur || !e)
        return false;
    const bool white = Colour == 1;
    const bool mesh = IsMeshPieceSet(PieceSet);
    D3DXVECTOR3 facing =
        mesh ? D3DXVECTOR3(0, white ? Pi : 0, 0) : D3DXVECTOR3(0, white ? -Pi / 2 : Pi / 2, 0);
    const uint8_t group = white ? WhiteFigurGroup : BlackFigurGroup;
    std::string model, skin;
    FigurModelFile(PieceSet, FigurType, model);
    FigurSkinFile(PieceSet, FigurType, uint8_t(Colour), skin);
    int32_t index = -1;
    if (mesh) {
        const TPieceSetRow* set = PieceSetRow(PieceSet);
        if (set && set->BlackPiecesTurned && !white && FigurType != Pawn)
            facing.y += Pi;
        const float s = FigurModelScale(PieceSet, FigurType);
        index =
            e->CreateXObject(model, figur->Position, facing, D3DXVECTOR3(s, s, s), group, 0, 0, 0.75f, "");
    } else {
        index = CreateMD2Figur(*e, model, skin, figur->Position, facing, group);
    }
    if (index < 0) {
        os::Log("The model \"" + model + "\" of piece " + std::to_string(Index) +
                " could not be made; the piece stays without a model");
        return false;
    }
    figur->BindModel(mesh ? 1 : 2, PieceSet, index);
    if (engine::TRenderobject* model = figur->Model()) {
        model->ShadowFromBase = true;
        model->CoarseReflection = true;
    }
    const TFigurSetRow* row = FigurSetRow(PieceSet, FigurType);
    if (row && row->Special.UnweldedShadow)
        if (scene::TQuakeModel* shared = SharedModel(*e, index))
            shared->WeldShadowMesh = false;
    figur->SetColour(int8_t(white ? 1 : -1));
    figur->SetType(FigurType, 0);
    figur->SetRotation(facing);
    if (!mesh)
        if (engine::TRenderobject* md2 = figur->Model())
            md2->AddEffect(PixelLightingEffect, "PerPixelPointLighting");
    SetupFigurSet(Index, PieceSet, FigurType);
    return true;
}

void SetupFigurSet(int32_t Index, uint8_t PieceSet, uint8_t FigurType) {
    engine::TEngine* e = ActiveEngine();
    TFigur* figur = FigurAt(Index);
    if (!e || !figur)
        return;
    float modelScale = 1.0f;
    int32_t moveSound = -1, attackSound = -1, deathSound = -1;
    uint8_t moveSoundMode = MoveSoundSteps;
    bool attackLoop = false;
    figur->ResetState();
    if (const TFigurSetRow* row = FigurSetRow(PieceSet, FigurType)) {
        moveSound = LoadPieceSound(*e, row->MoveSound);
        attackSound = LoadPieceSound(*e, row->AttackSound);
        deathSound = LoadPieceSound(*e, row->DeathSound);
        moveSoundMode = row->MoveSoundMode;
        attackLoop = row->Special.AttackSoundLoop;
        figur->WalkAnimSpeed = row->K / std::sqrt(ScenePieceScale > 0 ? ScenePieceScale : 1.0f);
        ApplyFrames(*figur, *row);
        figur->FootstepFirst = row->FootstepFirst;
        figur->FootstepLast = row->FootstepLast;
        modelScale = FigurModelScale(PieceSet, FigurType);
        AddRidingEffect(*e, *figur, row->Special.Riding);
    }
    figur->MoveSound = moveSound;
    figur->AttackSound = attackSound;
    figur->DeathSound = deathSound;
    figur->MoveSoundMode = moveSoundMode;
    figur->AttackSoundLoop = attackLoop;
    const float slider = float(AnimSpeed());
    figur->SetSpeedFactor(IsMeshPieceSet(PieceSet) ? slider : slider / 4);
    figur->SetModelScale(D3DXVECTOR3(modelScale, modelScale, modelScale));
    figur->SetScale(PieceScale * ScenePieceScale);
    figur->SetWireframe(false);
}

void UpdateBoardLabels() {
    engine::TEngine* e = ActiveEngine();
    if (!e)
        return;
    const bool show = ShowKO();
    for (int32_t i = 0; i < e->D2DTexts.Count(); ++i) {
        auto* text = dynamic_cast<scene::TD2DText*>(e->D2DTexts[i]);
        if (!text)
            continue;
        if (show) {
            D3DXVECTOR3 base = text->GetBasePoint();
            float height = 0;
            e->GetHeightBelow(height, LabelGroundMask, base.x, base.z, 0, 0);
            base.y = height + LabelLift;
            text->SetPosition(base);
        }
        text->Visible = show;
    }
}

} // namespace game
