// The look on the options panel: board design, piece sets and material, the scene (entry 0
// is the 2D board alone), the piece size, and the controls that follow the look.
#include "main_views.h"
#include "settings.h"
#include "umain.h"

#include "game/game_objects.h"
#include "game/game_state.h"
#include "game/pieces/captured_rows.h"
#include "game/pieces/game_physics.h"
#include "game/pieces/piece_sets.h"
#include "game/play/threat_marks.h"
#include "game/play/turn_flow.h"
#include "game/scenes/board_look.h"
#include "game/scenes/camera_room.h"
#include "game/scenes/environment.h"
#include "game/scenes/look_tables.h"

#include "engine/engine.h"
#include "rules/game_state.h"
#include "rules/neighbours.h"

namespace shell {

namespace {

// The material taken when the current one belongs to a set that the two sides do not both play.
constexpr int16_t OldWoodMaterial = 3;

bool AnyMeshSet(uint8_t White, uint8_t Black) {
    return game::IsMeshPieceSet(White) || game::IsMeshPieceSet(Black);
}

// A material with a reflective picture or a cube map.
bool HasReflectiveSlot(int16_t Material) {
    // Keeps the number a valid index into PieceTextures; -1, for instance, counts as not
    // reflective.
    if (Material < 0 || Material >= game::PieceTextureCount)
        return false;
    const game::TPieceTexture& texture = game::PieceTextures[static_cast<size_t>(Material)];
    return !texture[game::WhiteReflectivePicture].empty() || !texture[game::BlackReflectivePicture].empty() ||
           !texture[game::BlackCubeMap].empty();
}

// A list with nothing selected reports a negative index, which becomes set 0 instead of wrapping
// to a large uint8_t.
uint8_t SetOf(vcl::TComboBox* List) {
    return static_cast<uint8_t>(std::max(0, List->ItemIndex()));
}

} // namespace

// Changes the board alone: the piece sets and the material now in use are passed through
// unchanged. The mirror button then takes the default of the new theme, replacing what the player
// had set.
void TFMain::cbDarstellungBrettChange(vcl::TObject*) {
    rules::Neighbours().GameView->ApplyBoardAndPieceLook(
        static_cast<int16_t>(cbDarstellungBrett->ItemIndex()), game::PieceTexture, game::WhitePieceSet, false,
        game::BlackPieceSet);
    game::RepositionCapturedFigurs();
    if (game::BoardTheme >= 0 && game::BoardTheme < game::BoardThemeCount)
        btMirrorBrett->SetPressed(game::BoardThemes[static_cast<size_t>(game::BoardTheme)].ReflectiveDefault);
    game::ApplyBoardMirror();
}

// Serves both set lists and the material list; Sender tells which one the player changed, and the
// others give way to it. The choices are first reconciled in local variables, then written back to
// the lists and applied together.
void TFMain::cbFigurenSatzChange(vcl::TObject* Sender) {
    uint8_t white = SetOf(cbFigurenSatzW);
    uint8_t black = SetOf(cbFigurenSatzS);
    auto material = static_cast<int16_t>(std::max(0, cbDarstellungFigurenTex->ItemIndex()));
    const bool setChanged = Sender == cbFigurenSatzW || Sender == cbFigurenSatzS;
    // Mesh sets are always shared; two animated sets may differ.
    if (Sender == cbFigurenSatzW && AnyMeshSet(white, black))
        black = white;
    else if (Sender == cbFigurenSatzS && AnyMeshSet(white, black))
        white = black;
    // A material made for one set alone brings that set; the set, its material.
    if (Sender == cbDarstellungFigurenTex)
        if (const uint8_t owner = game::PieceSetOfMaterial(material); owner != game::NoPieceSet)
            white = black = owner;
    // Choosing a reflective material switches the reflections on; choosing a set that brings such
    // a material does not.
    if (Sender == cbDarstellungFigurenTex && HasReflectiveSlot(material))
        game::SetPieceReflections(true);
    if (setChanged) {
        // Only White's set is asked for its own material. The sets can differ here only if both
        // are animated, and then White's decides.
        if (const game::TPieceSetRow* row = game::PieceSetRow(white); row && row->OwnMaterial >= 0)
            material = row->OwnMaterial;
        const uint8_t owner = game::PieceSetOfMaterial(material);
        // A material owned by one set is kept only if both sides play that set. With White on set
        // 1 and Black on set 2, a material owned by set 1 is replaced by OldWoodMaterial.
        if (owner != game::NoPieceSet && !(white == owner && black == owner))
            material = OldWoodMaterial;
    }
    // The rules above may have changed a list the player did not touch, so all three are set
    // again.
    cbFigurenSatzW->SetItemIndex(white);
    cbFigurenSatzS->SetItemIndex(black);
    cbDarstellungFigurenTex->SetItemIndex(material);
    rules::Neighbours().GameView->ApplyBoardAndPieceLook(
        static_cast<int16_t>(cbDarstellungBrett->ItemIndex()), material, white, false, black);
    SyncLookControls();
    // UseODEStatic counts when a mesh set is in play or btAnimMD2 is up; UseODEAnim presses the
    // button in every case. This reads the sets of the game state, so it follows the call that
    // applies the look.
    btUseODE->SetPressed(((AnyMeshSet(game::WhitePieceSet, game::BlackPieceSet) || !btAnimMD2->Pressed()) &&
                          game::UseODEStatic) ||
                         game::UseODEAnim);
}

void TFMain::cbBackClick(vcl::TObject*) {
    const int32_t scene = cbBack->ItemIndex();
    // Nothing selected, or the scene already shown: a rebuild would also reset the camera.
    if (scene < 0 || scene == game::SceneNumber)
        return;
    game::BuildEnvironment(static_cast<uint8_t>(scene), false);
    ApplySceneViewMode();
    game::ApplyBoardMirror();
    // The scene opens with Home's view, framed for the view as it now stands: leaving the 2D
    // board may have reset the device to the panel's present size after the build framed it.
    game::ResetCameraView();
    btUseODE->SetPressed((AnyMeshSet(game::WhitePieceSet, game::BlackPieceSet) || !btAnimMD2->Pressed()) &&
                         game::UseODEStatic);
}

void TFMain::cbEnvMapChange(vcl::TObject*) {
    engine::TEngine* engine = engine::Engine;
    if (engine == nullptr)
        return;
    // The first entry and an empty selection both pass an empty name; only later entries pass
    // their text.
    const std::string name = cbEnvMap->ItemIndex() > 0 ? cbEnvMap->GetText() : "";
    for (int32_t i = 0; i < engine->CubeMaps.Count(); ++i)
        if (engine->CubeMaps.IsUsed(i))
            engine->ReplaceCubicEnv(name, static_cast<int16_t>(i), false);
}

// Takes the view from the selected entry of cbBack, so the list must already stand on the wanted
// scene when this is called.
void TFMain::ApplySceneViewMode() {
    game::SetView3D(cbBack->ItemIndex() > 0);
    // Asks for the mode that SetView3D has left, not for the list entry again.
    if (game::Mode3D) {
        if (game::PhysicsActive)
            game::CreateGamePhysics();
        Brett2D->Hide();
        pOut->Show();
        p2D->Hide();
        // In setup mode the position is taken from the 2D board before the views are synchronised.
        if (SetupMode)
            TakeSetupFromBoard2D();
        SyncBoardViews(false, true);
        game::ApplyPendingLayout();
    } else {
        pOut->Hide();
        SyncBoardViews(true, false);
        Brett2D->Show();
        p2D->Show();
        // Leaves a note that the layout is still to be done; the branch for 3D calls
        // ApplyPendingLayout once the views are synchronised.
        BoardLayoutPending = true;
    }
    SyncLookControls();
    game::MarkThreatenedFigurs(static_cast<int8_t>(rules::SideToMove));
}

// Sets the controls from the state of the game and the engine, so it has to run after a change has
// been applied. Before the engine exists the shadow button keeps its position.
void TFMain::SyncLookControls() {
    if (engine::Engine != nullptr)
        btSchatten->SetPressed(engine::Engine->ShadowsOn);
    cbDarstellungBrett->SetItemIndex(game::BoardTheme);
    cbFigurenSatzW->SetItemIndex(game::WhitePieceSet);
    cbFigurenSatzS->SetItemIndex(game::BlackPieceSet);
    cbDarstellungFigurenTex->SetItemIndex(game::PieceTexture);
    // cbBack is not among the controls disabled in 2D, because choosing a scene there is the way
    // back to 3D.
    for (vcl::TControl* control :
         std::initializer_list<vcl::TControl*>{btMirrorBrett, btSchatten, btReflexion, btAnimMD2, bt2DView,
                                               pgAnimSpeed, pgBrightness, btUseODE})
        control->SetEnabled(game::Mode3D);
}

void TFMain::ApplyPieceScale() {
    // The control counts in tenths: 12 gives a scale of 1.2. The cast comes before the division to
    // keep the fraction.
    game::SetPieceScale(static_cast<float>(pgFigureSize->UserValue()) / 10.0F);
}

} // namespace shell
