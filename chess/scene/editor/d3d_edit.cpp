/*
 * Sets up the editor window and routes its events to member functions. The constructor builds the
 * controls, dialogs and timer and then connects them; creation through the engine's factory
 * afterwards runs FormCreate. Showing the window loads the selected object and starts the timer,
 * and hiding or closing it stops the timer again. Loading and applying the pages are left to other
 * members.
 */
#include "d3d_edit.h"

#include "engine/frame_loop.h"
#include "engine/mouse_buttons.h"
#include "engine/scene_factories.h"

namespace scene {

TFEdit::TFEdit(vcl::TComponent* AOwner) : vcl::TForm(AOwner) {
    SetName("FEdit");
    SetCaption("Scene Editor");
    SetBorderStyle(vcl::TFormBorderStyle::bsToolWindow);
    SetFormStyle(vcl::TFormStyle::fsStayOnTop);
    SetAlphaBlend(true);
    SetAlphaBlendValue(200);
    Font()->SetName("Tahoma");
    SetClientWidth(434);
    SetClientHeight(350);
    // The controls must exist before ConnectHandlers runs, since it dereferences them, and so must
    // Timer1, which is made further down.
    CreatePages();

    const char* textures = "Texture (*.jpg;*.bmp;*.tga;*.dds)|*.jpg;*.bmp;*.tga;*.dds|Texture (*.jpg)|*.jpg|"
                           "Texture (*.tga)|*.tga|Texture (*.dds)|*.dds";
    OpenDlg = new vcl::TOpenDialog(this);
    OpenDlg->SetName("OpenDlg");
    OpenDlg->Filter = textures;
    OpenModell = new vcl::TOpenDialog(this);
    OpenModell->SetName("OpenModell");
    OpenModell->Filter = "X-File (*.x)|*.x";
    OpenMap = new vcl::TOpenDialog(this);
    OpenMap->SetName("OpenMap");
    OpenMap->Filter = "Heightmap (*.bmp)|*.bmp";
    Timer1 = new vcl::TTimer(this);
    Timer1->SetName("Timer1");
    // The timer stays off until FormShow, so nothing ticks while the window has no object loaded.
    Timer1->SetEnabled(false);
    Timer1->SetInterval(100);
    ConnectHandlers();
}

TFEdit::~TFEdit() {
    // Called here because the controls' pointers and the other members of this class are gone once
    // the base destructors run.
    DoDestroy();
}

void TFEdit::ConnectHandlers() {
    using vcl::TObject;
    // Turns a member function into an event closure. The inner lambda copies the member pointer,
    // because the parameter Handler ends with this call while the closure lives on in the control.
    const auto on = [this](void (TFEdit::*Handler)(TObject*)) {
        return [this, Handler](TObject* Sender) { (this->*Handler)(Sender); };
    };
    OnCreate = on(&TFEdit::FormCreate);
    OnShow = on(&TFEdit::FormShow);
    OnHide = on(&TFEdit::FormHide);
    OnClose = [this](TObject* Sender, vcl::TCloseAction& Action) { FormClose(Sender, Action); };
    const auto mouseUp = [this](TObject* Sender, vcl::TMouseButton B, vcl::TShiftState S, int X, int Y) {
        FormMouseUp(Sender, B, S, X, Y);
    };
    // A release is delivered to the control under the mouse, not to the form behind it, so the
    // large background areas need the same handler.
    for (vcl::TControl* control :
         {static_cast<vcl::TControl*>(this), static_cast<vcl::TControl*>(pEditor),
          static_cast<vcl::TControl*>(pEditor->Pages(4)), static_cast<vcl::TControl*>(PParticle)})
        control->OnMouseUp = mouseUp;
    Timer1->SetOnTimer(on(&TFEdit::Timer1Timer));
    TreeView->OnChange = [this](TObject*, vcl::TTreeNode* Node) { TreeViewChanging(Node); };
    cbXAnimationset->OnChange = on(&TFEdit::cbXAnimationsetChange);
    cbXTracks->OnChange = on(&TFEdit::cbXTracksChange);
    lbLights->OnClick = on(&TFEdit::lbLightsClick);
    tbAnimation->OnChange = on(&TFEdit::tbAnimationChange);

    // The base class pointer lets buttons, check boxes and speed buttons share one table; a new
    // clickable control needs only a row here.
    const std::pair<vcl::TControl*, void (TFEdit::*)(TObject*)> clicks[] = {
        {Ok, &TFEdit::OkClick},
        {bLoadTexC, &TFEdit::bLoadTexCClick},
        {bLoadNormalMap, &TFEdit::bLoadNormalMapClick},
        {bPlace, &TFEdit::bPlaceClick},
        {cbBounds, &TFEdit::cbBoundsClick},
        {cbSphere, &TFEdit::cbSphereClick},
        {cbWireFrame, &TFEdit::cbWireFrameClick},
        {cbStatistik, &TFEdit::cbStatistikClick},
        {cbVisible, &TFEdit::cbVisibleClick},
        {cbCenterCam, &TFEdit::cbCenterCamClick},
        {btRemove, &TFEdit::btRemoveClick},
        {btClearEffects, &TFEdit::btClearEffectsClick},
        {btSave, &TFEdit::btSaveClick},
        {btSaveXS, &TFEdit::btSaveXSClick},
        {cbCenter, &TFEdit::cbCenterClick},
        {cbTRenderFields, &TFEdit::cbTRenderFieldsClick},
        {cbShowQuadBounds, &TFEdit::cbShowQuadBoundsClick},
        {cbShowBlockBounds, &TFEdit::cbShowBlockBoundsClick},
        {btAddLayer, &TFEdit::btAddLayerClick},
        {btClearLayer, &TFEdit::btClearLayerClick},
        {cbIALighting, &TFEdit::cbIALightingClick},
        {cbIAShowBounds, &TFEdit::cbIAShowBoundsClick},
        {btPause, &TFEdit::btPauseClick},
        {btAddModell, &TFEdit::btAddModellClick},
        {btAddSkinnedMesh, &TFEdit::btAddSkinnedMeshClick},
        {btAddTree, &TFEdit::btAddTreeClick},
        {btAddTerrain, &TFEdit::btAddTerrainClick},
        {btAddPSys, &TFEdit::btAddPSysClick},
    };
    for (const auto& [control, handler] : clicks)
        control->OnClick = on(handler);
}

void TFEdit::ShowPickedObject() {
    // Show on a form that is already visible would not raise OnShow, so the load is called
    // directly.
    if (Visible())
        ShowSelectedObject();
    else
        Show();
}

void TFEdit::FormCreate(vcl::TObject*) {
    SelectedObject = nullptr;
    cbTPriority->Items()->Clear();
    // The order fixes the item indices: 0 is Low and 1 is High.
    cbTPriority->Items()->Add("Low");
    cbTPriority->Items()->Add("High");
}

void TFEdit::FormShow(vcl::TObject*) {
    // A button pressed in the 3D view may be released over this window, so the shared state starts
    // with no button held.
    engine::MouseState.Left = engine::MouseState.Right = engine::MouseState.Middle = false;
    ShowSelectedObject();
    FillObjectTree();
    Timer1->SetEnabled(true);
    // The load above still showed the light chosen before.
    SelectedLight = 0;
}

void TFEdit::FormHide(vcl::TObject*) {
    Timer1->SetEnabled(false);
}

// Action stays as it came in, so the form's default close behaviour applies. The animation data is
// dropped here and not in FormHide, so merely hiding the window keeps it.
void TFEdit::FormClose(vcl::TObject*, vcl::TCloseAction&) {
    Timer1->SetEnabled(false);
    for (engine::TSMAnimSet& set : AnimInfo.Sets)
        set.Animations.clear();
    AnimInfo = {};
}

void TFEdit::FormMouseUp(vcl::TObject*, vcl::TMouseButton Button, vcl::TShiftState, int, int) {
    engine::SetMouseButton(Button, false);
}

void RegisterEditorClasses() {
    // DoCreate runs after the constructor has connected OnCreate; without it FormCreate would not
    // fill the priority list. The form gets no owner, so the returned unique_ptr alone owns it.
    engine::SceneFactories().FEdit = []() -> std::unique_ptr<engine::TFEdit> {
        auto editor = std::make_unique<TFEdit>(nullptr);
        editor->DoCreate();
        return editor;
    };
}

} // namespace scene
