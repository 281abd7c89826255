// The piece-set operations: a piece's scene model, a side's set, and the board coordinate
// texts.
#include "piece_sets.h"

#include "figur.h"
#include "game/active_engine.h"
#include "game/game_state.h"
#include "game/main_view.h"
#include "game_physics.h"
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
    // An MD2 object carries only the index of its model, so the lookup takes two steps. Either
    // cast gives nullptr when the entry is of another type. MD2Index itself is not checked here,
    // so it has to be one that CreateMD2Object returned.
    auto* md2 = dynamic_cast<scene::TD3DMD2*>(E.MD2Objects[MD2Index]);
    return md2 ? dynamic_cast<scene::TQuakeModel*>(E.MD2Models[md2->GetModelIndex()]) : nullptr;
}

// The figure of a model file that did not load draws nothing: it is taken away again.
int32_t CreateMD2Figur(engine::TEngine& E, const std::string& Model, const std::string& Skin,
                       const D3DXVECTOR3& Position, const D3DXVECTOR3& Facing, uint8_t Group) {
    const int32_t index = E.CreateMD2Object(Model, Skin, Position, Facing, 1.0f, Group);
    if (index < 0)
        return -1;
    // A valid object index does not prove that the file was read: that is recorded in the shared
    // model's Loaded. Removing the object and returning -1 lets the caller treat both failures
    // alike.
    if (const scene::TQuakeModel* model = SharedModel(E, index); model && model->Loaded)
        return index;
    E.RemoveObject(engine::KIND_MD2OBJECT, index);
    return -1;
}

} // namespace

// The scene model is made first and the figure is changed only once that has worked, so each
// failure returns with the figure untouched. SetFigurenSatz relies on this: it clears the old
// references beforehand, and a failed piece simply stays without a model.
bool CreateFigurModel(int32_t Index, uint8_t PieceSet, uint8_t FigurType, int32_t Colour) {
    TFigur* figur = FigurAt(Index);
    engine::TEngine* e = engine::Engine;
    if (!figur || !e)
        return false;
    const bool white = Colour == 1;
    const bool mesh = IsMeshPieceSet(PieceSet);
    // The two kinds of model need different yaws: X objects stand at Pi for White and 0 for Black,
    // MD2 figures at -Pi/2 and Pi/2. Within each kind the sides face half a turn apart.
    D3DXVECTOR3 facing =
        mesh ? D3DXVECTOR3(0, white ? Pi : 0, 0) : D3DXVECTOR3(0, white ? -Pi / 2 : Pi / 2, 0);
    const uint8_t group = white ? WhiteFigurGroup : BlackFigurGroup;
    std::string model, skin;
    FigurModelFile(PieceSet, FigurType, model);
    FigurSkinFile(PieceSet, FigurType, uint8_t(Colour), skin);
    int32_t index = -1;
    if (mesh) {
        const TPieceSetRow* set = PieceSetRow(PieceSet);
        // NoPieceSet counts as a mesh set but has no row, hence the test of set. In a turned set a
        // black rook goes from 0 to Pi, the yaw of the white one, while a black pawn keeps 0.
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
    // Mesh sets have no figure row, so SharedModel gets only MD2 indices here. The flag sits on
    // the shared model and therefore applies to every piece that uses it.
    if (row && row->Special.UnweldedShadow)
        if (scene::TQuakeModel* shared = SharedModel(*e, index))
            shared->WeldShadowMesh = false;
    // Any colour other than 1 is stored as -1, the value SetFigurenSatz compares with Side.
    figur->SetColour(int8_t(white ? 1 : -1));
    figur->SetType(FigurType, 0);
    figur->SetRotation(facing);
    if (!mesh)
        if (engine::TRenderobject* md2 = figur->Model())
            md2->AddEffect(PixelLightingEffect, "PerPixelPointLighting");
    SetupFigurSet(Index, PieceSet, FigurType);
    return true;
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
            // Only the height changes; x and z stay those of the base point. The small lift keeps
            // the text from lying in the same plane as the surface, where the two would flicker: a
            // surface at 0.5 puts it at 0.51.
            base.y = height + LabelLift;
            text->SetPosition(base);
        }
        text->Visible = show;
    }
}

bool SetFigurenSatz(uint8_t PieceSet, int32_t Side, bool Force) {
    uint8_t& sideSet = Side == 1 ? WhitePieceSet : BlackPieceSet;
    if (sideSet == PieceSet && !Force)
        return false;
    // The models of the new set are looked up by the side's set.
    sideSet = PieceSet;
    // While the engine is not active the choice is still stored and reported as a change, but no
    // model is touched. A later call with the same set then needs Force to build the models.
    engine::TEngine* e = ActiveEngine();
    if (!e)
        return true;
    // Physics goes down before the models are replaced and comes back only when the new ones are
    // bound.
    DestroyGamePhysics();
    for (const auto& figur : FigurList) {
        if (figur->GetColour() != Side)
            continue;
        uint8_t kind = 0;
        const int32_t model = figur->GetModelRef(kind);
        // A negative reference means there is no model to remove; the references are cleared
        // either way.
        if (model >= 0)
            e->RemoveObject(kind, model);
        figur->ClearModelRefs();
    }
    // CreateFigurModel finds its piece by position in FigurList, hence the index loop. Its result
    // is not used: one missing model does not stop the others.
    for (size_t i = 0; i < FigurList.size(); ++i)
        if (FigurList[i]->GetColour() == Side)
            CreateFigurModel(int32_t(i), PieceSet, FigurList[i]->GetType(), Side);
    // An animated set keeps physics only with the AnimMD2 button down or UseODEAnim on. Otherwise
    // PhysicsActive goes off, the block below is skipped, and a later change to a mesh set does
    // not switch it on again.
    if (!IsMeshPieceSet(PieceSet) && !MainView().IsButtonDown(TMainButton::AnimMD2) && !UseODEAnim)
        PhysicsActive = false;
    if (PhysicsActive)
        CreateGamePhysics();
    return true;
}

} // namespace game
