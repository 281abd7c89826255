// The scene editor: a small tool window over the 3D view that shows one object of the engine
// (mesh objects, MD2 figures, images, image arrays, terrains, particle systems) at a time,
// changes it on the live scene, edits the effect lights, and adds and removes objects. The
// engine makes it only under its debug switch (RegisterEditorClasses puts it in the creation
// table); its pick with the middle button writes SelectedId and calls ShowPickedObject.
//
// Loading (ShowSelectedObject) fills every page from the object; Ok applies every page
// (ApplyChanges). A page is read whole first: a field that is not a number, or a count out
// of range, is named in a message and nothing is applied.
#pragma once

#include "engine/engine.h"
#include "engine/scene_classes.h"

#include "vcl/com_ctrls.h"
#include "vcl/dialogs.h"
#include "vcl/ext_ctrls.h"
#include "vcl/forms.h"
#include "vcl/list_ctrls.h"
#include "vcl/std_ctrls.h"
#include "vcl/timers.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace scene {

class TD3DObject;
class TD3DTerrain;
class TImageArray;
class TParticlesystem;
class TXFile;

class TFEdit : public vcl::TForm, public engine::TFEdit {
public:
    explicit TFEdit(vcl::TComponent* AOwner);
    ~TFEdit() override;

    // engine::TFEdit: shows the window (FormShow loads the object) or, when it is showing,
    // loads SelectedId again.
    void ShowPickedObject() override;

    // Loads SelectedId into all pages. False when it names no object (the window closes)
    // or an object of a kind the editor does not edit (the window hides).
    bool ShowSelectedObject();
    // The tree of the engine's objects by kind, one child per used slot.
    void FillObjectTree();
    // Applies all pages to the selected object and the selected effect light; false when
    // nothing was applied (no object: the window hides; a refused field: a message).
    bool ApplyChanges();

    // ---- form events
    void FormCreate(vcl::TObject* Sender);
    void FormShow(vcl::TObject* Sender);
    void FormHide(vcl::TObject* Sender);
    void FormClose(vcl::TObject* Sender, vcl::TCloseAction& Action);
    // A mouse button released over the window ends a drag begun in the 3D view.
    void FormMouseUp(vcl::TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);

    // ---- handlers that only show things
    void TreeViewChanging(vcl::TTreeNode* Node);
    void cbXAnimationsetChange(vcl::TObject* Sender);
    void cbXTracksChange(vcl::TObject* Sender);
    void lbLightsClick(vcl::TObject* Sender);

    // ---- handlers that change the scene
    void OkClick(vcl::TObject* Sender);
    void bLoadTexCClick(vcl::TObject* Sender);
    void bLoadNormalMapClick(vcl::TObject* Sender);
    void bPlaceClick(vcl::TObject* Sender);
    void cbBoundsClick(vcl::TObject* Sender);
    void cbSphereClick(vcl::TObject* Sender);
    void cbWireFrameClick(vcl::TObject* Sender);
    void cbStatistikClick(vcl::TObject* Sender);
    void cbVisibleClick(vcl::TObject* Sender);
    void cbCenterCamClick(vcl::TObject* Sender);
    void btRemoveClick(vcl::TObject* Sender);
    void btClearEffectsClick(vcl::TObject* Sender);
    void btSaveClick(vcl::TObject* Sender);
    void btSaveXSClick(vcl::TObject* Sender);
    void cbCenterClick(vcl::TObject* Sender);
    void cbTRenderFieldsClick(vcl::TObject* Sender);
    void cbShowQuadBoundsClick(vcl::TObject* Sender);
    void cbShowBlockBoundsClick(vcl::TObject* Sender);
    void btAddLayerClick(vcl::TObject* Sender);
    void btClearLayerClick(vcl::TObject* Sender);
    void cbIALightingClick(vcl::TObject* Sender);
    void cbIAShowBoundsClick(vcl::TObject* Sender);
    void btPauseClick(vcl::TObject* Sender);
    void tbAnimationChange(vcl::TObject* Sender);
    void btAddModellClick(vcl::TObject* Sender);
    void btAddSkinnedMeshClick(vcl::TObject* Sender);
    void btAddTreeClick(vcl::TObject* Sender);
    void btAddTerrainClick(vcl::TObject* Sender);
    void btAddPSysClick(vcl::TObject* Sender);
    // Every 100 ms while shown: live counts, the animation slider, placing at a new pick.
    void Timer1Timer(vcl::TObject* Sender);

    // ---- state
    engine::TObjectInfo ObjectInfo;
    engine::D3DXVECTOR3 EditPosition{0, 0, 0}, EditScale{1, 1, 1}, EditRotation{0, 0, 0};
    int32_t SelectedLight = -1;
    engine::TRenderobject* SelectedObject = nullptr;
    // The animation sets and tracks of the skinned mesh shown.
    engine::TSMAnimInfo AnimInfo;

    // ---- controls
    vcl::TPageControl* pEditor = nullptr;
    vcl::TButton* Ok = nullptr;
    vcl::TOpenDialog* OpenDlg = nullptr;
    vcl::TOpenDialog* OpenModell = nullptr;
    vcl::TOpenDialog* OpenMap = nullptr;
    vcl::TTimer* Timer1 = nullptr;

    // "Transform"
    vcl::TEdit *edPx = nullptr, *edPy = nullptr, *edPz = nullptr;
    vcl::TEdit *edScalex = nullptr, *edScaley = nullptr, *edScalez = nullptr;
    vcl::TEdit *edRotx = nullptr, *edRoty = nullptr, *edRotz = nullptr;
    vcl::TSpeedButton* bPlace = nullptr;
    // "Parameter"
    vcl::TPanel *PParticle = nullptr, *PTerrain = nullptr, *PImageArray = nullptr, *PXFile = nullptr;
    vcl::TEdit *edREmitter = nullptr, *edPLife = nullptr, *edPBrate = nullptr, *edPMax = nullptr;
    vcl::TEdit *edvStartMinx = nullptr, *edvStartMiny = nullptr, *edvStartMinz = nullptr;
    vcl::TEdit *edvStartMaxx = nullptr, *edvStartMaxy = nullptr, *edvStartMaxz = nullptr;
    vcl::TEdit *edax = nullptr, *eday = nullptr, *edaz = nullptr, *edvRad = nullptr;
    vcl::TEdit *edSizeStartx = nullptr, *edSizeStarty = nullptr, *edSizeEndx = nullptr, *edSizeEndy = nullptr;
    vcl::TEdit *edClrStartr = nullptr, *edClrStartg = nullptr, *edClrStartb = nullptr, *edClrStarta = nullptr;
    vcl::TEdit *edClrEndr = nullptr, *edClrEndg = nullptr, *edClrEndb = nullptr, *edClrEnda = nullptr;
    vcl::TLabel* lbAnzPartikel = nullptr;
    vcl::TEdit *edTFelderX = nullptr, *edTFelderZ = nullptr, *edTFelderW = nullptr, *edTFelderH = nullptr;
    vcl::TEdit *edTtu = nullptr, *edTtv = nullptr, *edTfHeight = nullptr, *edTQuadPattern = nullptr;
    vcl::TCheckBox *cbCenter = nullptr, *cbTRenderFields = nullptr;
    vcl::TCheckBox *cbShowQuadBounds = nullptr, *cbShowBlockBounds = nullptr;
    vcl::TListBox* lbLayer = nullptr;
    vcl::TButton *btAddLayer = nullptr, *btClearLayer = nullptr;
    vcl::TEdit *edIArrSizeX = nullptr, *edIArrSizeY = nullptr;
    vcl::TEdit *edIArrTRepeatx = nullptr, *edIArrTRepeaty = nullptr;
    vcl::TEdit *edIArrvonx = nullptr, *edIArrvonz = nullptr, *edIArrbisx = nullptr, *edIArrbisz = nullptr;
    vcl::TEdit *edIArrAnzX = nullptr, *edIArrAnzZ = nullptr;
    vcl::TEdit *edvMaxx = nullptr, *edvMaxy = nullptr, *edvMaxz = nullptr;
    vcl::TEdit *edIArrclr = nullptr, *edIArrclg = nullptr, *edIArrclb = nullptr, *edIArrcla = nullptr;
    vcl::TEdit *edIArrRange = nullptr, *edIAsMaxX = nullptr, *edIAsMaxZ = nullptr;
    vcl::TCheckBox *cbIARandom = nullptr, *cbIALighting = nullptr, *cbIABillboard = nullptr;
    vcl::TCheckBox* cbIAShowBounds = nullptr;
    vcl::TComboBox *cbXAnimationset = nullptr, *cbXAnimations = nullptr, *cbXTracks = nullptr;
    vcl::TComboBox* cbTPriority = nullptr;
    vcl::TEdit *edTWeight = nullptr, *edTSpeed = nullptr;
    vcl::TCheckBox* cbTEnabled = nullptr;
    vcl::TLabel* lbAPeriod = nullptr;
    vcl::TTrackBar* tbAnimation = nullptr;
    vcl::TSpeedButton* btPause = nullptr;
    vcl::TButton* btSaveXS = nullptr;
    // "Material"
    vcl::TEdit *edTextureC = nullptr, *edTextureN = nullptr;
    vcl::TButton *bLoadTexC = nullptr, *bLoadNormalMap = nullptr, *btSave = nullptr;
    vcl::TCheckBox* cbAllSubsets = nullptr;
    // "Lichtquelle"
    vcl::TListBox* lbLights = nullptr;
    vcl::TEdit *edLPx = nullptr, *edLPy = nullptr, *edLPz = nullptr, *edLRadius = nullptr;
    vcl::TEdit *edRMin = nullptr, *edRMax = nullptr;
    vcl::TEdit *edLDR = nullptr, *edLDG = nullptr, *edLDB = nullptr, *edLDA = nullptr;
    vcl::TEdit *edLAR = nullptr, *edLAG = nullptr, *edLAB = nullptr, *edLAA = nullptr;
    vcl::TEdit *edLSR = nullptr, *edLSG = nullptr, *edLSB = nullptr, *edLSA = nullptr;
    // "Info"
    vcl::TLabel *lbDatei = nullptr, *lbObjekt = nullptr, *lbIndex = nullptr, *lbIdentifier = nullptr;
    vcl::TLabel* lbVertices = nullptr;
    vcl::TCheckBox *cbBounds = nullptr, *cbSphere = nullptr, *cbStatistik = nullptr, *cbWireFrame = nullptr;
    vcl::TCheckBox *cbVisible = nullptr, *cbCenterCam = nullptr;
    vcl::TTreeView* TreeView = nullptr;
    vcl::TButton* btRemove = nullptr;
    // "Hinzufügen"
    vcl::TButton *btAddModell = nullptr, *btAddSkinnedMesh = nullptr, *btAddTree = nullptr;
    vcl::TButton *btAddTerrain = nullptr, *btAddPSys = nullptr;
    vcl::TCheckBox* cbLink = nullptr;
    // "Effekt"
    vcl::TButton* btClearEffects = nullptr;

private:
    // ---- layout (d3d_edit_pages.cpp)
    void CreatePages();
    void CreateTransformPage(vcl::TTabSheet* Page);
    void CreateParameterPage(vcl::TTabSheet* Page);
    void CreateParticlePanel();
    void CreateTerrainPanel();
    void CreateImageArrayPanel();
    void CreateXFilePanel();
    void CreateMaterialPage(vcl::TTabSheet* Page);
    void CreateLightPage(vcl::TTabSheet* Page);
    void CreateInfoPage(vcl::TTabSheet* Page);
    void CreateAddPage(vcl::TTabSheet* Page);
    void CreateEffectPage(vcl::TTabSheet* Page);
    void ConnectHandlers();

    // ---- loading (d3d_edit_show.cpp)
    // Fills the pages from SelectedObject; false for a kind the editor does not edit.
    bool LoadPages();
    void ResetPages();
    void FillPanel(vcl::TPanel* Panel);
    void ShowXObject(TD3DObject& Object);
    void ShowSkinnedMesh(TXFile& File);
    void ShowImageArray(TImageArray& Array);
    void ShowTerrain(TD3DTerrain& Terrain);
    void ShowParticles(TParticlesystem& System);
    void ShowLights();
    // The rows that only a transformable object has.
    void SetTransformRowsVisible(bool Visible);

    // ---- changes (d3d_edit_apply.cpp, d3d_edit_actions.cpp)
    struct TEditValues;
    // Reads every field that applies to the selected object; false, with a message naming
    // the field, when one is refused.
    bool ReadValues(TEditValues& Values);
    void ApplyXObject(TD3DObject& Object, const TEditValues& Values);
    void ApplyTerrain(TD3DTerrain& Terrain, const TEditValues& Values);
    void ApplyImageArray(TImageArray& Array, const TEditValues& Values);
    void ApplyParticles(TParticlesystem& System, const TEditValues& Values);
    void ApplyLight(const TEditValues& Values);
    // The texture a name field asks for: the name loaded with the object keeps its index
    // and takes no new use; an empty one is -1; any other is looked up (one use) or loaded.
    int32_t TextureFor(const std::string& Name, const std::string& Shown, int32_t Current, int Slot);
    // After an apply: a texture slot that no longer holds the use this editor took for it
    // gives that use back.
    void SettleTextureUse(int Slot, int32_t Now);
    // The selected object while its id still names it (same serial); else nil, and
    // SelectedObject is cleared.
    engine::TRenderobject* LiveSelection();
    // The object a control's handler acts on: none while a load sets the controls (their
    // clicks are not the user's).
    engine::TRenderobject* ActOn() { return loading_ ? nullptr : LiveSelection(); }
    // Ends an add: the new object selected, loaded and listed.
    void SelectNewObject(int32_t Id);
    void AddXObject(uint8_t FileKind);
    // The selected object as its scene class, when it is of that kind and its slot used.
    TD3DObject* SelectedXObject() const;
    TXFile* SelectedSkinnedFile() const;
    TD3DTerrain* SelectedTerrain() const;
    TImageArray* SelectedImageArray() const;
    TParticlesystem* SelectedParticles() const;
    // Names shown in the texture fields at the last load.
    std::string shownTexture_, shownNormalMap_;
    // The texture uses this editor took, by object serial and slot (0 texture, 1 normal map).
    std::map<std::pair<int32_t, int>, int32_t> takenTextures_;
    std::vector<vcl::TControl*> scaleRow_, rotationRow_, normalMapRow_;
    bool loading_ = false;
    // The effect light whose values the light fields hold; -1 none. Ok writes them back
    // there, even when SelectedLight has moved on since.
    int32_t shownLight_ = -1;
};

// Puts the editor into the engine's creation table, so that an engine made under the debug
// switch makes its editor window.
void RegisterEditorClasses();

} // namespace scene
