// Loading the selected object into the editor's pages, the object tree and the handlers that
// only show things.
#include "d3d_edit.h"
#include "edit_numbers.h"

#include "scene/images/image_array.h"
#include "scene/meshes/d3d_object.h"
#include "scene/models/md2_object.h"
#include "scene/particles/particle_system.h"
#include "scene/terrain/d3d_terrain.h"

#include <algorithm>

namespace scene {

using engine::Engine;

namespace {

// Every float on the pages passes through here or SetTexts, so all fields show the one format that
// ParseFloat reads back.
void SetText(vcl::TEdit* Edit, float Value) {
    Edit->SetText(FloatText(Value));
}

// The two lists are matched by position and only the end of Edits is checked. Values must be at
// least as long, or the read runs past its end; add a new field and its value at the same place in
// both lists.
void SetTexts(std::initializer_list<vcl::TEdit*> Edits, std::initializer_list<float> Values) {
    auto value = Values.begin();
    for (vcl::TEdit* edit : Edits)
        SetText(edit, *value++);
}

void SetColour(vcl::TEdit* R, vcl::TEdit* G, vcl::TEdit* B, vcl::TEdit* A, const engine::D3DCOLORVALUE& C) {
    SetTexts({R, G, B, A}, {C.r, C.g, C.b, C.a});
}

// The name of a used texture slot; empty otherwise.
std::string TextureName(int32_t Index) {
    // The index is used as it comes, so each caller tests it for at least 0 first.
    const engine::TTexture* texture = Engine->Textures[Index];
    return texture ? texture->Name : std::string();
}

// The slot is tested before the list is indexed. Info.Kind is not looked at: the caller has to
// pass the list that belongs to the kind, because the same index can be in use in several lists.
template <class T> T* InSlot(const engine::TRenderObjectList<T>& List, const engine::TObjectInfo& Info) {
    return engine::TEngine::IsSlotUsed(List, Info.Index) ? List[Info.Index] : nullptr;
}

} // namespace

// Goes back to the engine's list by kind and index instead of casting SelectedObject, so the
// result is null once the slot is no longer in use. dynamic_cast passes that null through. The
// other Selected methods for terrain, image array and particles work the same way.
TD3DObject* TFEdit::SelectedXObject() const {
    if (!SelectedObject || ObjectInfo.Kind != engine::KIND_XOBJECT)
        return nullptr;
    return dynamic_cast<TD3DObject*>(InSlot(Engine->XObjects, ObjectInfo));
}

TXFile* TFEdit::SelectedSkinnedFile() const {
    TD3DObject* object = SelectedXObject();
    TXFile* file = object ? object->GetXFile() : nullptr;
    // Kind 2 is the same test that ShowXObject uses before it opens the animation page, so this
    // gives a file exactly when that page applies. Change both together.
    return file && file->Kind == 2 ? file : nullptr;
}

TD3DTerrain* TFEdit::SelectedTerrain() const {
    if (!SelectedObject || ObjectInfo.Kind != engine::KIND_TERRAIN)
        return nullptr;
    return dynamic_cast<TD3DTerrain*>(InSlot(Engine->Terrains, ObjectInfo));
}

TImageArray* TFEdit::SelectedImageArray() const {
    if (!SelectedObject || ObjectInfo.Kind != engine::KIND_IMAGEARRAY)
        return nullptr;
    return dynamic_cast<TImageArray*>(InSlot(Engine->ImageArrays, ObjectInfo));
}

TParticlesystem* TFEdit::SelectedParticles() const {
    if (!SelectedObject || ObjectInfo.Kind != engine::KIND_PARTICLESYSTEM)
        return nullptr;
    return dynamic_cast<TParticlesystem*>(InSlot(Engine->ParticleSystems, ObjectInfo));
}

// ShowParticles hides these rows and ResetPages brings them back at the start of the next load.
void TFEdit::SetTransformRowsVisible(bool Visible) {
    for (const auto* row : {&scaleRow_, &rotationRow_, &normalMapRow_})
        for (vcl::TControl* control : *row)
            control->SetVisible(Visible);
}

void TFEdit::FillPanel(vcl::TPanel* Panel) {
    Panel->SetAlign(vcl::TAlign::alClient);
}

// Puts the form into a neutral state before anything of the new object is shown. The Show methods
// for the kinds set just what their kind has, so whatever is not reset here would stay visible
// from the object selected before.
void TFEdit::ResetPages() {
    btSave->SetEnabled(ObjectInfo.Kind == engine::KIND_XOBJECT);
    lbIdentifier->SetCaption(std::to_string(SelectedId));
    cbLink->SetChecked(false);
    for (vcl::TLabel* label : {lbObjekt, lbIndex, lbDatei})
        label->SetCaption("");
    shownTexture_.clear();
    shownNormalMap_.clear();
    SetTransformRowsVisible(true);
    cbAllSubsets->SetVisible(false);
    for (vcl::TPanel* panel : {PParticle, PTerrain, PImageArray, PXFile}) {
        // The alignment comes off before the height is set, since a client-aligned panel takes its
        // size from its parent and would not stay at 0. FillPanel later aligns the one panel the
        // kind needs.
        panel->SetAlign(vcl::TAlign::alNone);
        panel->SetHeight(0);
    }
}

// Finds the object again by SelectedId on every call, so it serves both for a new selection and
// for refreshing the fields after a change. False means that nothing is shown: the form is closed
// when the object is gone and hidden when LoadPages does not know its kind.
bool TFEdit::ShowSelectedObject() {
    SelectedObject = Engine ? Engine->GetRenderobject(SelectedId) : nullptr;
    engine::TObjectInfo info;
    if (!SelectedObject || !Engine->GetObjectInfo(SelectedId, info)) {
        // With this cleared, SelectedXObject and its sister methods return null from now on.
        // SelectedId keeps the id that was not found.
        SelectedObject = nullptr;
        Close();
        return false;
    }
    SelectedObject->GetObjectInfo(ObjectInfo);
    // loading_ is true while the fields are being filled by code. The earlier value is put back
    // rather than false, so a load that runs inside another one does not end the outer one's mark
    // too early.
    const bool outerLoad = loading_;
    loading_ = true;
    const bool shown = LoadPages();
    loading_ = outerLoad;
    if (!shown)
        Hide();
    return shown;
}

// Fills the form in a fixed order: reset, the switches and labels common to all kinds, the page of
// the kind, the lights, and last the transform and texture fields. ObjectInfo must already
// describe SelectedObject, because the switch and the slot lookups depend on it.
bool TFEdit::LoadPages() {
    ResetPages();

    const engine::TKamera* camera = Engine->Cameras[Engine->CurrentCamera];
    // A FollowKind of 0 is ruled out before the comparison, so it does not count as following.
    // Kind and index must both match, as objects of different kinds can share an index.
    cbCenterCam->SetChecked(camera && camera->FollowKind != 0 && camera->FollowKind == ObjectInfo.Kind &&
                            camera->FollowIndex == ObjectInfo.Index);
    cbBounds->SetChecked(SelectedObject->BoxShown);
    cbSphere->SetChecked(SelectedObject->SphereShown);
    cbStatistik->SetChecked(SelectedObject->DebugInfoShown);
    cbWireFrame->SetChecked(SelectedObject->Wireframe);
    cbVisible->SetChecked(SelectedObject->Visible);

    SelectedObject->GetPosition(EditPosition);
    EditScale = SelectedObject->GetScale();
    SelectedObject->GetRotation(EditRotation);
    lbIndex->SetCaption(std::to_string(ObjectInfo.Index));
    lbVertices->SetCaption(std::to_string(SelectedObject->PrimitiveCount));
    // Only the name is kept here. The kind's page may still add a normal map name, and both go
    // into their fields after the switch.
    if (SelectedObject->TextureIndex >= 0)
        shownTexture_ = TextureName(SelectedObject->TextureIndex);

    // A known kind whose slot lookup fails still counts as shown, with the object caption left
    // empty by ResetPages. Only an unknown kind returns false, before the lights and the transform
    // and texture fields are written.
    switch (ObjectInfo.Kind) {
    case engine::KIND_XOBJECT:
        if (TD3DObject* object = SelectedXObject())
            ShowXObject(*object);
        break;
    case engine::KIND_MD2OBJECT:
        if (auto* figure = dynamic_cast<TD3DMD2*>(InSlot(Engine->MD2Objects, ObjectInfo))) {
            lbObjekt->SetCaption("D3DMD2");
            // Without a model the file caption stays empty from ResetPages.
            if (const engine::TQuakeModel* model = Engine->MD2Models[figure->GetModelIndex()])
                lbDatei->SetCaption(model->Name);
            if (figure->NormalMapIndex >= 0)
                shownNormalMap_ = TextureName(figure->NormalMapIndex);
        }
        break;
    case engine::KIND_IMAGE:
        if (InSlot(Engine->Images, ObjectInfo))
            lbObjekt->SetCaption("D3DImage");
        break;
    case engine::KIND_IMAGEARRAY:
        if (TImageArray* array = SelectedImageArray())
            ShowImageArray(*array);
        break;
    case engine::KIND_TERRAIN:
        if (TD3DTerrain* terrain = SelectedTerrain())
            ShowTerrain(*terrain);
        break;
    case engine::KIND_PARTICLESYSTEM:
        if (TParticlesystem* system = SelectedParticles())
            ShowParticles(*system);
        break;
    default:
        return false;
    }

    ShowLights();
    SetTexts({edPx, edPy, edPz, edRotx, edRoty, edRotz, edScalex, edScaley, edScalez},
             {EditPosition.x, EditPosition.y, EditPosition.z, EditRotation.x, EditRotation.y, EditRotation.z,
              EditScale.x, EditScale.y, EditScale.z});
    edTextureC->SetText(shownTexture_);
    edTextureN->SetText(shownNormalMap_);
    return true;
}

// An object without a file still gets its caption and the subset switch; the file name and the
// animation page need the file.
void TFEdit::ShowXObject(TD3DObject& Object) {
    lbObjekt->SetCaption("D3DObject");
    cbAllSubsets->SetVisible(true);
    TXFile* file = Object.GetXFile();
    if (!file)
        return;
    lbDatei->SetCaption(file->Name);
    if (file->Kind == 2)
        ShowSkinnedMesh(*file);
}

void TFEdit::ShowSkinnedMesh(TXFile& File) {
    FillPanel(PXFile);
    // The chosen track is read before the boxes are cleared, because clearing loses it. No choice
    // (-1) becomes track 0.
    const int32_t track = std::max(cbXTracks->ItemIndex(), 0);
    for (vcl::TComboBox* box : {cbXAnimationset, cbXAnimations, cbXTracks})
        box->Items()->Clear();
    // AnimInfo has to be filled before the handlers run below, since they take their sets, tracks
    // and bounds from it and not from the file.
    File.GetAnimationInfo(AnimInfo);
    for (const engine::TSMAnimSet& set : AnimInfo.Sets)
        cbXAnimationset->Items()->Add(set.Name);
    for (size_t i = 0; i < AnimInfo.Tracks.size(); ++i)
        cbXTracks->Items()->Add(std::to_string(i));
    // Keeps the track over a reload if it still exists. With track 2 chosen before and only tracks
    // 0 and 1 now, 2 < 2 fails and track 0 is taken.
    cbXTracks->SetItemIndex(track < cbXTracks->Items()->Count() ? track : 0);
    // Running the handler directly carries the track's set, animations, weight, speed and priority
    // into the other controls. Without tracks it stops after disabling the box.
    cbXTracksChange(cbXTracks);
    // The button is released before its handler runs, so the handler finds it up each time a
    // skinned mesh is loaded.
    btPause->SetDown(false);
    btPauseClick(btPause);
}

void TFEdit::ShowImageArray(TImageArray& Array) {
    lbObjekt->SetCaption("D3DImageArray");
    FillPanel(PImageArray);
    // The parameters come as one struct, but FadeRange and ShowBounds are read from the array
    // itself.
    const TImageArray::TParameters p = Array.GetParameters();
    SetTexts({edIArrSizeX, edIArrSizeY, edIArrTRepeatx, edIArrTRepeaty, edIArrvonx, edIArrvonz, edIArrbisx,
              edIArrbisz, edvMaxx, edvMaxy, edvMaxz, edIAsMaxX, edIAsMaxZ, edIArrRange},
             {p.Size.x, p.Size.y, p.TextureRepeatU, p.TextureRepeatV, p.AreaMin.x, p.AreaMin.z, p.AreaMax.x,
              p.AreaMax.z, p.SwayVelocity.x, p.SwayVelocity.y, p.SwayVelocity.z, p.SwayLimitX, p.SwayLimitZ,
              Array.FadeRange});
    edIArrAnzX->SetText(std::to_string(p.CountX));
    edIArrAnzZ->SetText(std::to_string(p.CountZ));
    SetColour(edIArrclr, edIArrclg, edIArrclb, edIArrcla, p.Color);
    cbIARandom->SetChecked((p.Flags & ARRAY_RANDOM) != 0);
    // The box means lit while the flag means unlit, so this test is the reverse of its neighbours:
    // flags without ARRAY_UNLIT tick the box.
    cbIALighting->SetChecked((p.Flags & ARRAY_UNLIT) == 0);
    cbIABillboard->SetChecked((p.Flags & ARRAY_FACE_CAMERA) != 0);
    cbIAShowBounds->SetChecked(Array.ShowBounds);
}

void TFEdit::ShowTerrain(TD3DTerrain& Terrain) {
    lbObjekt->SetCaption("D3DTerrain");
    FillPanel(PTerrain);
    cbCenter->SetChecked(Terrain.Centred);
    edTFelderX->SetText(std::to_string(Terrain.CellsX));
    edTFelderZ->SetText(std::to_string(Terrain.CellsZ));
    SetTexts({edTFelderW, edTFelderH, edTtu, edTtv, edTfHeight},
             {Terrain.CellSizeX, Terrain.CellSizeZ, Terrain.RepeatU, Terrain.RepeatV, Terrain.HeightFactor});
    edTQuadPattern->SetText(std::to_string(Terrain.QuadTreeDepth));
    cbTRenderFields->SetChecked(Terrain.RenderCells);
    cbShowQuadBounds->SetChecked(Terrain.QuadTreeBoundsShown);
    cbShowBlockBounds->SetChecked(Terrain.BlockBoundsShown);
    // Runs within LoadPages' switch, so the name still reaches the field written after it.
    if (Terrain.NormalMapIndex >= 0)
        shownNormalMap_ = TextureName(Terrain.NormalMapIndex);
    lbLayer->Items()->Clear();
    // The row number equals the layer's index: three layers give Baselayer, Layer 1 and Layer 2.
    for (int32_t i = 0; i < Terrain.LayerCount(); ++i)
        lbLayer->Items()->Add(i == 0 ? std::string("Baselayer") : "Layer " + std::to_string(i));
}

void TFEdit::ShowParticles(TParticlesystem& System) {
    FillPanel(PParticle);
    lbObjekt->SetCaption("D3DParticles");
    const engine::TParticleParams& p = System.Params;
    SetTexts({edREmitter, edPLife, edPBrate}, {p.Spread, p.Life, p.Rate});
    edPMax->SetText(std::to_string(p.MaxParticles));
    SetTexts({edvStartMinx, edvStartMiny, edvStartMinz, edvStartMaxx, edvStartMaxy, edvStartMaxz, edax, eday,
              edaz, edvRad, edSizeStartx, edSizeStarty, edSizeEndx, edSizeEndy},
             {p.MinVelocity.x, p.MinVelocity.y, p.MinVelocity.z, p.MaxVelocity.x, p.MaxVelocity.y,
              p.MaxVelocity.z, p.Acceleration.x, p.Acceleration.y, p.Acceleration.z, p.Spin, p.StartWidth,
              p.StartHeight, p.EndWidth, p.EndHeight});
    SetColour(edClrStartr, edClrStartg, edClrStartb, edClrStarta, p.StartColor);
    SetColour(edClrEndr, edClrEndg, edClrEndb, edClrEnda, p.EndColor);
    // The rows are hidden but their fields are still filled by LoadPages afterwards, so they hold
    // the system's real scale and rotation.
    SetTransformRowsVisible(false);
}

// Lists the lights and loads the selected one. shownLight_ records which light the fields were
// filled from, which can differ from SelectedLight once the selection moves on.
void TFEdit::ShowLights() {
    lbLights->Items()->Clear();
    for (size_t i = 0; i < Engine->EffectLights.size(); ++i)
        lbLights->Items()->Add("Light" + std::to_string(i));
    lbLights->SetItemIndex(SelectedLight);
    // Cleared before the range check. On the early return the fields keep their old text, and -1
    // says that it belongs to no light. With two lights, a SelectedLight of 2 ends this way.
    shownLight_ = -1;
    if (SelectedLight < 0 || size_t(SelectedLight) >= Engine->EffectLights.size())
        return;
    shownLight_ = SelectedLight;
    const engine::TEffectLight& light = Engine->EffectLights[size_t(SelectedLight)];
    SetTexts({edLPx, edLPy, edLPz, edLRadius, edRMin, edRMax},
             {light.Position.x, light.Position.y, light.Position.z, light.Radius, light.MinRadius,
              light.MaxRadius});
    SetColour(edLDR, edLDG, edLDB, edLDA, light.Diffuse);
    SetColour(edLAR, edLAG, edLAB, edLAA, light.Ambient);
    SetColour(edLSR, edLSG, edLSB, edLSA, light.Specular);
}

// Rebuilds the tree from nothing, with a heading for each kind and its objects one level below.
// TreeViewChanging reads the id back out of the node text, so the id has to stay first and be
// followed by nothing except a bracketed name.
void TFEdit::FillObjectTree() {
    vcl::TTreeNodes* nodes = TreeView->Items();
    nodes->Clear();
    if (!Engine)
        return;
    // The order fixes the position of the headings, which the tests address by number: 0 is
    // D3DObject and 1 is D3DMD2.
    const std::pair<const char*, uint8_t> kinds[] = {{"D3DObject", engine::KIND_XOBJECT},
                                                     {"D3DMD2", engine::KIND_MD2OBJECT},
                                                     {"D3DParticles", engine::KIND_PARTICLESYSTEM},
                                                     {"D3DTerrain", engine::KIND_TERRAIN},
                                                     {"D3DImage", engine::KIND_IMAGE},
                                                     {"D3DImageArray", engine::KIND_IMAGEARRAY}};
    for (const auto& [caption, kind] : kinds) {
        vcl::TTreeNode* top = nodes->Add(nullptr, caption);
        const engine::TRenderList* list = Engine->GetObjectList(kind);
        // A kind without a list keeps its empty heading. The loop runs over slots, and those that
        // hold no object are skipped.
        for (int32_t i = 0; list && i < list->Count(); ++i) {
            engine::TRenderobject* object = list->Object(i);
            if (!object)
                continue;
            engine::TObjectInfo info;
            object->GetObjectInfo(info);
            std::string text = std::to_string(info.Id);
            if (auto* mesh = dynamic_cast<TD3DObject*>(object))
                text += " (" + mesh->XFileName + ")";
            else if (auto* figure = dynamic_cast<TD3DMD2*>(object)) {
                const engine::TQuakeModel* model = Engine->MD2Models[figure->GetModelIndex()];
                text += " (" + (model ? model->Name : std::string()) + ")";
            }
            nodes->AddChild(top, text);
        }
        top->SetExpanded(true);
    }
}

// Headings are on level 0 and are ignored; only object nodes carry an id.
void TFEdit::TreeViewChanging(vcl::TTreeNode* Node) {
    if (!Node || Node->Level() != 1)
        return;
    std::string text = Node->Text();
    // Cutting at the first bracket turns "12 (box.x)" into "12 ", and ParseInt drops the blank
    // that is left. Later brackets in a file name do no harm.
    if (const size_t bracket = text.find('('); bracket != std::string::npos)
        text.erase(bracket);
    int32_t id = 0;
    if (!ParseInt(text, id))
        return;
    SelectedId = id;
    ShowSelectedObject();
}

// Fills the list of animations from AnimInfo for the set now chosen. cbXTracksChange also calls it
// after choosing a set, so it must cope with an index of -1 or beyond the sets.
void TFEdit::cbXAnimationsetChange(vcl::TObject*) {
    cbXAnimations->Items()->Clear();
    lbAPeriod->SetCaption("Period: ");
    cbXAnimationset->SetEnabled(!AnimInfo.Sets.empty());
    const int32_t set = cbXAnimationset->ItemIndex();
    if (AnimInfo.Sets.empty() || set < 0 || size_t(set) >= AnimInfo.Sets.size())
        return;
    for (const engine::TSMAnimation& animation : AnimInfo.Sets[size_t(set)].Animations)
        cbXAnimations->Items()->Add(animation.Name);
    cbXAnimations->SetItemIndex(cbXAnimations->Items()->Count() > 0 ? 0 : -1);
}

void TFEdit::cbXTracksChange(vcl::TObject*) {
    cbXTracks->SetEnabled(!AnimInfo.Tracks.empty());
    const int32_t track = cbXTracks->ItemIndex();
    if (AnimInfo.Tracks.empty() || track < 0 || size_t(track) >= AnimInfo.Tracks.size())
        return;
    const engine::TSMTrackInfo& info = AnimInfo.Tracks[size_t(track)];
    // The set is chosen before the handler is called, because the handler reads the index back
    // from the box.
    cbXAnimationset->SetItemIndex(info.SetIndex);
    cbXAnimationsetChange(cbXAnimationset);
    SetTexts({edTWeight, edTSpeed}, {info.Desc.Weight, info.Desc.Speed});
    // Entry 1 is high priority, and every other value shows as entry 0.
    cbTPriority->SetItemIndex(info.Desc.Priority == d3d::D3DXPRIORITY_HIGH ? 1 : 0);
    cbTEnabled->SetChecked(info.Desc.Enable != 0);
}

void TFEdit::lbLightsClick(vcl::TObject*) {
    // Stored first because ShowLights reads it during the reload. The reload fills all fields from
    // the live scene, so typed values that were not applied are replaced.
    SelectedLight = lbLights->ItemIndex();
    ShowSelectedObject();
}

} // namespace scene
