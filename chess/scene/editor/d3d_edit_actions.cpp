// The editor's handlers that act on the scene at once, adding objects and the timer.
#include "d3d_edit.h"
#include "edit_numbers.h"

#include "scene/images/image_array.h"
#include "scene/meshes/d3d_object.h"
#include "scene/particles/particle_system.h"
#include "scene/terrain/d3d_terrain.h"

#include "engine/scene_random.h"

#include <cmath>

namespace scene {

using engine::Engine;

namespace {

constexpr float kPlaceTolerance = 1e-5f;

// True as soon as one axis differs by 1e-5 or more. A point going from x = 2.0 to 2.00002 has
// moved, one going to 2.000001 has not.
bool Moved(const D3DXVECTOR3& A, const D3DXVECTOR3& B) {
    return std::fabs(A.x - B.x) >= kPlaceTolerance || std::fabs(A.y - B.y) >= kPlaceTolerance ||
           std::fabs(A.z - B.z) >= kPlaceTolerance;
}

} // namespace

// ApplyChanges returns false when the selection is gone or a field did not read. The page is then
// not shown again, so the user's text stays in the fields to be corrected.
void TFEdit::OkClick(vcl::TObject*) {
    if (ApplyChanges())
        ShowSelectedObject();
}

void TFEdit::bLoadTexCClick(vcl::TObject*) {
    if (!OpenDlg->Execute())
        return;
    // The name goes through the text field, so ApplyChanges loads it the same way as a typed one.
    // Pending text in the other fields is applied along with it.
    edTextureC->SetText(OpenDlg->FileName);
    ApplyChanges();
}

void TFEdit::bLoadNormalMapClick(vcl::TObject*) {
    if (!OpenDlg->Execute())
        return;
    edTextureN->SetText(OpenDlg->FileName);
    ApplyChanges();
}

// Records the pick that is current when the button is pressed. Timer1Timer compares later picks
// with it, so the object is not moved to a spot that was picked before the press.
void TFEdit::bPlaceClick(vcl::TObject*) {
    PlacePoint = Engine->LastPick.HitPoint;
}

void TFEdit::cbBoundsClick(vcl::TObject*) {
    // A null from ActOn means there is nothing to act on, and the click then changes nothing. The
    // other handlers that use ActOn rely on the same rule.
    if (engine::TRenderobject* object = ActOn())
        object->ShowBoundingBox(cbBounds->Checked());
}

void TFEdit::cbSphereClick(vcl::TObject*) {
    if (engine::TRenderobject* object = ActOn())
        object->ShowBoundingSphere(cbSphere->Checked());
}

void TFEdit::cbWireFrameClick(vcl::TObject*) {
    if (engine::TRenderobject* object = ActOn())
        object->SetWireframe(cbWireFrame->Checked());
}

void TFEdit::cbStatistikClick(vcl::TObject*) {
    if (engine::TRenderobject* object = ActOn())
        object->ShowDebugInfo(cbStatistik->Checked());
}

void TFEdit::cbVisibleClick(vcl::TObject*) {
    if (engine::TRenderobject* object = ActOn())
        object->Visible = cbVisible->Checked();
}

// Checked, the camera follows the selected object by its id. Unchecked, it gets a fixed point, the
// centre of the world bounds, and the id -1 in place of an object.
void TFEdit::cbCenterCamClick(vcl::TObject*) {
    engine::TRenderobject* object = ActOn();
    if (!object)
        return;
    engine::TBoundBox& world = engine::WorldBounds;
    if (cbCenterCam->Checked()) {
        Engine->FollowObject(1, nullptr, 0.1f, 100.0f, SelectedId);
        const D3DXVECTOR3 grow{10, 10, 10};
        const D3DXVECTOR3 min = object->WorldBox.Min - grow, max = object->WorldBox.Max + grow;
        // The world box is only widened here, to hold the object's box plus 10 units on each side.
        // A world minimum x of -50 and an object minimum of -45 give min(-50, -55) = -55; an
        // object minimum of 0 leaves -50.
        world.Min = {std::min(world.Min.x, min.x), std::min(world.Min.y, min.y),
                     std::min(world.Min.z, min.z)};
        world.Max = {std::max(world.Max.x, max.x), std::max(world.Max.y, max.y),
                     std::max(world.Max.z, max.z)};
    } else {
        const D3DXVECTOR3 centre = (world.Min + world.Max) * 0.5f;
        Engine->FollowObject(1, &centre, 0.1f, 1000.0f, -1);
    }
}

void TFEdit::btRemoveClick(vcl::TObject*) {
    // A selection that is gone may have left its slot to another object: remove nothing then.
    if (ActOn())
        Engine->RemoveObject(ObjectInfo.Kind, ObjectInfo.Index);
    // The selection is cleared whether or not an object was removed, and before the tree is
    // filled, so neither the id nor the pointer outlives the object.
    SelectedId = -1;
    SelectedObject = nullptr;
    FillObjectTree();
}

void TFEdit::btClearEffectsClick(vcl::TObject*) {
    if (engine::TRenderobject* object = ActOn())
        object->ClearEffects();
}

void TFEdit::btSaveClick(vcl::TObject*) {
    // Each step passes null on: no selection, a selection that is not an X object and an object
    // without a file all end without a message. Only a failed write is reported.
    TD3DObject* object = ActOn() ? SelectedXObject() : nullptr;
    TXFile* file = object ? object->GetXFile() : nullptr;
    if (file && !file->SaveToDataFolder())
        vcl::ShowMessage("The X file \"" + file->Name + "\" could not be saved.");
}

void TFEdit::btSaveXSClick(vcl::TObject*) {
    TD3DObject* object = ActOn() ? SelectedXObject() : nullptr;
    TXFile* file = object ? object->GetXFile() : nullptr;
    // The file is tested before the dialog runs, so the user is not asked for a name when there is
    // nothing to save.
    if (!file || !OpenModell->Execute())
        return;
    if (!file->SaveToFile(OpenModell->FileName))
        vcl::ShowMessage("The X file could not be saved as \"" + OpenModell->FileName + "\".");
}

void TFEdit::cbCenterClick(vcl::TObject*) {
    if (TD3DTerrain* terrain = ActOn() ? SelectedTerrain() : nullptr)
        terrain->SetCentered(cbCenter->Checked());
}

void TFEdit::cbTRenderFieldsClick(vcl::TObject*) {
    if (TD3DTerrain* terrain = ActOn() ? SelectedTerrain() : nullptr)
        terrain->RenderCells = cbTRenderFields->Checked();
}

void TFEdit::cbShowQuadBoundsClick(vcl::TObject*) {
    if (TD3DTerrain* terrain = ActOn() ? SelectedTerrain() : nullptr)
        terrain->ShowQuadTree(cbShowQuadBounds->Checked());
}

void TFEdit::cbShowBlockBoundsClick(vcl::TObject*) {
    if (TD3DTerrain* terrain = ActOn() ? SelectedTerrain() : nullptr)
        terrain->ShowBlockBounds(cbShowBlockBounds->Checked());
}

void TFEdit::btAddLayerClick(vcl::TObject*) {
    TD3DTerrain* terrain = ActOn() ? SelectedTerrain() : nullptr;
    // The map is asked for first and the texture second. The tests stop at the first that fails,
    // so cancelling the first dialog also skips the second.
    if (!terrain || !OpenMap->Execute() || !OpenDlg->Execute())
        return;
    if (!terrain->AddLayer(OpenDlg->FileName, OpenMap->FileName))
        vcl::ShowMessage("The layer could not be added: \"" + OpenDlg->FileName + "\" or \"" +
                         OpenMap->FileName + "\" did not load.");
    terrain->GenerateBlocks();
    ShowSelectedObject();
}

void TFEdit::btClearLayerClick(vcl::TObject*) {
    if (TD3DTerrain* terrain = ActOn() ? SelectedTerrain() : nullptr) {
        terrain->ClearLayers();
        ShowSelectedObject();
    }
}

void TFEdit::cbIALightingClick(vcl::TObject*) {
    if (TImageArray* array = ActOn() ? SelectedImageArray() : nullptr)
        array->SetArrayLighting(cbIALighting->Checked());
}

void TFEdit::cbIAShowBoundsClick(vcl::TObject*) {
    if (TImageArray* array = ActOn() ? SelectedImageArray() : nullptr)
        array->ShowInstanceBounds(cbIAShowBounds->Checked());
}

// The button's down state is passed on directly, so releasing it resumes the animation.
void TFEdit::btPauseClick(vcl::TObject*) {
    if (TXFile* file = LiveSelection() ? SelectedSkinnedFile() : nullptr)
        file->SetAnimationPaused(btPause->Down());
}

// Seeks only for moves the timer did not make: Timer1Timer sets Tag to -1 around its own
// SetPosition. Without that guard each tick would seek the animation it is merely showing.
void TFEdit::tbAnimationChange(vcl::TObject*) {
    if (tbAnimation->Tag == 0) {
        TXFile* file = LiveSelection() ? SelectedSkinnedFile() : nullptr;
        // The index is -1 when no set is chosen, so both ends are checked before it is used on
        // AnimInfo.Sets. The slider runs to 10000: position 2500 in a set with period 4 seeks to 4
        // * 2500 / 10000 = 1.
        const int32_t set = cbXAnimationset->ItemIndex();
        if (file && set >= 0 && size_t(set) < AnimInfo.Sets.size())
            file->SetTrackPosition(0, AnimInfo.Sets[size_t(set)].Period * tbAnimation->Position() / 10000.0);
    }
    tbAnimation->Tag = 0;
}

// ObjectInfo has to describe the new object before the page is shown, since LiveSelection compares
// its serial, kind and index with what the engine reports.
void TFEdit::SelectNewObject(int32_t Id) {
    SelectedId = Id;
    Engine->GetObjectInfo(Id, ObjectInfo);
    ShowSelectedObject();
    FillObjectTree();
}

// Shared by the model button, which passes 0, and the skinned mesh button, which passes 2. The
// object starts at the origin, unrotated and at scale 1.
void TFEdit::AddXObject(uint8_t FileKind) {
    if (!OpenModell->Execute())
        return;
    const int32_t index =
        Engine->CreateXObject(OpenModell->FileName, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 5, FileKind, 0, -1, "");
    // A negative index means creation failed, and it must be caught before it is used to index
    // XObjects.
    if (index < 0) {
        vcl::ShowMessage("The X file \"" + OpenModell->FileName + "\" did not load.");
        return;
    }
    Engine->XObjects[index]->AddEffect(2, "PerPixelPointLighting");
    SelectNewObject(engine::ObjectId(engine::KIND_XOBJECT, index));
}

void TFEdit::btAddModellClick(vcl::TObject*) {
    AddXObject(0);
}

void TFEdit::btAddSkinnedMeshClick(vcl::TObject*) {
    AddXObject(2);
}

// Needs no file dialog. The tree is stored among the X objects, so its id is built with
// KIND_XOBJECT.
void TFEdit::btAddTreeClick(vcl::TObject*) {
    const int32_t index = Engine->CreateTreeObject("", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, "");
    if (index < 0) {
        vcl::ShowMessage("The tree could not be made.");
        return;
    }
    Engine->XObjects[index]->AddEffect(2, "PerPixelPointLighting");
    SelectNewObject(engine::ObjectId(engine::KIND_XOBJECT, index));
}

void TFEdit::btAddTerrainClick(vcl::TObject*) {
    int32_t index = -1;
    if (OpenMap->Execute())
        index = Engine->CreateTerrainFromHeightMap(OpenMap->FileName, "", {0, 0, 0}, 0.01f, 1, 1, 4, 4, 1, 1,
                                                   1, 0, 5);
    // Reached with -1 both when the dialog was cancelled and when the height map gave no terrain.
    // Either way a terrain with fixed values is made instead.
    if (index < 0)
        index = Engine->CreateTerrain("", {0, 0, 0}, 10, 10, 2, 2, 1, 1, 0, 5);
    if (index >= 0)
        SelectNewObject(engine::ObjectId(engine::KIND_TERRAIN, index));
}

void TFEdit::btAddPSysClick(vcl::TObject*) {
    engine::TParticleParams p;
    // A linked system starts at zero because it is attached to the selected object below; an
    // unlinked one starts at the last place point.
    p.Position = cbLink->Checked() ? D3DXVECTOR3(0, 0, 0) : PlacePoint;
    p.MinVelocity = {-0.1f, 0.1f, -0.1f};
    p.MaxVelocity = {0.1f, 0.2f, 0.1f};
    p.Rate = 3;
    p.Life = 5;
    p.MaxParticles = 25;
    p.StartWidth = p.StartHeight = p.EndWidth = p.EndHeight = 1;
    p.StartColor = {1, 1, 1, 1};
    p.EndColor = {0.5f, 0.5f, 0.5f, 0.3f};
    const int32_t index = Engine->CreateParticleStd(p, 3, "smoke.tga", 1);
    if (index < 0)
        return;
    const int32_t id = engine::ObjectId(engine::KIND_PARTICLESYSTEM, index);
    // Must run while SelectedId still names the old selection, which becomes the parent. After the
    // next assignment the system would be attached to itself.
    if (cbLink->Checked())
        Engine->AttachObject(SelectedId, id);
    SelectedId = id;
    ShowSelectedObject();
    FillObjectTree();
}

// Refreshes the live figures of the selection and completes a pending placement. LiveSelection is
// asked on each tick because the object can disappear between ticks.
void TFEdit::Timer1Timer(vcl::TObject*) {
    engine::TRenderobject* object = LiveSelection();
    if (!object)
        return;
    lbVertices->SetCaption(std::to_string(object->PrimitiveCount));
    if (TParticlesystem* system = SelectedParticles()) {
        lbAnzPartikel->SetCaption(std::to_string(system->GetParticleCount()));
        lbAnzPartikel->Repaint();
    } else if (TXFile* file = SelectedSkinnedFile()) {
        // Progress is a fraction of the animation, scaled to the slider's 0 to 10000: 0.25 puts
        // the slider at 2500.
        const double progress = file->GetAnimationProgress(0);
        lbAPeriod->SetCaption("Period: " + FloatText(float(progress)));
        // The slider follows the animation without seeking it; the guard is cleared even
        // when the position did not move and so no change came.
        tbAnimation->Tag = -1;
        tbAnimation->SetPosition(int(engine::RoundHalfEven(10000 * progress)));
        tbAnimation->Tag = 0;
    }
    // Waits for a pick that differs from the one stored when the button was pressed.
    if (bPlace->Down() && Moved(Engine->LastPick.HitPoint, PlacePoint)) {
        PlacePoint = Engine->LastPick.HitPoint;
        edPx->SetText(FloatText(PlacePoint.x));
        edPy->SetText(FloatText(PlacePoint.y));
        edPz->SetText(FloatText(PlacePoint.z));
        // The button is raised before applying, so one press places the object once. The new
        // position travels through the text fields, which is where ApplyChanges reads it.
        bPlace->SetDown(false);
        ApplyChanges();
    }
}

} // namespace scene
