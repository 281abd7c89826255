// The editor window's pages and controls.
#include "d3d_edit.h"

namespace scene {

namespace {

// Rows are 24 pixels apart and fields 21 high, which leaves a gap of 3.
constexpr int kRowHeight = 24;
constexpr int kEditHeight = 21;

// Creates a control, names it, and puts it on its parent. As usual in the VCL, Owner is
// responsible for freeing it, so the pointers kept in the form's members are not deleted by hand.
// Parent only decides where it is shown.
template <class T>
T* PlaceControl(vcl::TComponent* Owner, vcl::TWinControl* Parent, const std::string& Name, int X, int Y,
                int W, int H) {
    auto* control = new T(Owner);
    control->SetName(Name);
    control->SetParent(Parent);
    control->SetBounds(X, Y, W, H);
    return control;
}

vcl::TLabel* AddCaption(vcl::TComponent* Owner, vcl::TWinControl* Parent, const std::string& Text, int X,
                        int Y) {
    auto* label = new vcl::TLabel(Owner);
    label->SetParent(Parent);
    label->SetCaption(Text);
    label->SetLeft(X);
    // Lowered by 3 pixels to line up with the text of a field placed at the same Y. Callers pass
    // the row's Y unchanged.
    label->SetTop(Y + 3);
    return label;
}

// Check boxes are 19 pixels high, slightly less than a field, so they fit into a row of fields at
// the same Y.
vcl::TCheckBox* AddCheck(vcl::TComponent* Owner, vcl::TWinControl* Parent, const std::string& Name,
                         const std::string& Text, int X, int Y, int W = 120) {
    auto* box = PlaceControl<vcl::TCheckBox>(Owner, Parent, Name, X, Y, W, 19);
    box->SetCaption(Text);
    return box;
}

vcl::TButton* AddButton(vcl::TComponent* Owner, vcl::TWinControl* Parent, const std::string& Name,
                        const std::string& Text, int X, int Y, int W, int H = 23) {
    auto* button = PlaceControl<vcl::TButton>(Owner, Parent, Name, X, Y, W, H);
    button->SetCaption(Text);
    return button;
}

// One labelled row of number fields: the caption at X, the fields from X + LabelWidth.
struct TRowSpec {
    // Owner is the form, while Parent is the page or panel that the row appears on.
    vcl::TComponent* Owner;
    vcl::TWinControl* Parent;
    // With these values the first field starts at 8 + 86 = 94 and the next at 94 + 56 + 4 = 154.
    int X = 8, LabelWidth = 86, EditWidth = 56;
};
// Creates the row's fields and stores each one through the given address, so the form's member is
// set as a side effect. The returned list holds the caption first, if there is one, and then the
// fields, which lets a caller keep a row together as a unit.
std::vector<vcl::TControl*> AddRow(const TRowSpec& Spec, int Y, const std::string& Text,
                                   std::initializer_list<std::pair<vcl::TEdit**, const char*>> Fields) {
    std::vector<vcl::TControl*> row;
    if (!Text.empty())
        row.push_back(AddCaption(Spec.Owner, Spec.Parent, Text, Spec.X, Y));
    // The fields start after the label column even when the text is empty, so rows without a
    // caption stay aligned with the others.
    int x = Spec.X + Spec.LabelWidth;
    for (const auto& [field, name] : Fields) {
        *field = PlaceControl<vcl::TEdit>(Spec.Owner, Spec.Parent, name, x, Y, Spec.EditWidth, kEditHeight);
        row.push_back(*field);
        x += Spec.EditWidth + 4;
    }
    return row;
}

// A panel as wide as the page, starting with height 0.
vcl::TPanel* ParameterPanel(vcl::TComponent* Owner, vcl::TWinControl* Page, const std::string& Name) {
    auto* panel = PlaceControl<vcl::TPanel>(Owner, Page, Name, 0, 0, Page->ClientWidth(), 0);
    // In the VCL a newly named control can take its name as its caption; this keeps that text off
    // the panel.
    panel->SetCaption("");
    return panel;
}

} // namespace

// Builds all the controls, and must run before the fields are read or filled, since those methods
// use the member pointers directly.
void TFEdit::CreatePages() {
    pEditor = PlaceControl<vcl::TPageControl>(this, this, "pEditor", 0, 0, 434, 318);
    // The order here is the tab order and must match the indices used below. The last page, index
    // 7, gets no controls in this method.
    const char* captions[] = {"Transform", "Parameter",  "Material", "Lichtquelle",
                              "Info",      "Hinzufügen", "Effekt",   "ODE"};
    std::vector<vcl::TTabSheet*> pages;
    for (const char* caption : captions) {
        auto* page = new vcl::TTabSheet(this);
        page->SetCaption(caption);
        // Attaches the sheet to the page control, so the order of this loop fixes the order of the
        // tabs.
        page->SetPageControl(pEditor);
        pages.push_back(page);
    }
    CreateTransformPage(pages[0]);
    CreateParameterPage(pages[1]);
    CreateMaterialPage(pages[2]);
    CreateLightPage(pages[3]);
    CreateInfoPage(pages[4]);
    CreateAddPage(pages[5]);
    CreateEffectPage(pages[6]);
    pEditor->SetActivePageIndex(0);
    // Placed on the form and not on a page, 4 pixels below the page control's bottom edge at 318,
    // so it can be reached from each tab.
    Ok = AddButton(this, this, "Ok", "Ok", 177, 322, 80, 25);
}

// Fields are 70 wide here, which puts them at 94, 168 and 242.
void TFEdit::CreateTransformPage(vcl::TTabSheet* Page) {
    const TRowSpec spec{this, Page, 8, 86, 70};
    AddRow(spec, 12, "Position:", {{&edPx, "edPx"}, {&edPy, "edPy"}, {&edPz, "edPz"}});
    // The scale and rotation rows are kept as lists, so that each can be handled as a whole,
    // caption included.
    scaleRow_ =
        AddRow(spec, 12 + kRowHeight,
               "Skalierung:", {{&edScalex, "edScalex"}, {&edScaley, "edScaley"}, {&edScalez, "edScalez"}});
    rotationRow_ = AddRow(spec, 12 + 2 * kRowHeight,
                          "Rotation:", {{&edRotx, "edRotx"}, {&edRoty, "edRoty"}, {&edRotz, "edRotz"}});
    // The x works out as 8 + 86 + 3 * 74 = 316, just after the third field, where 74 is a field's
    // width plus the gap of 4.
    bPlace = PlaceControl<vcl::TSpeedButton>(this, Page, "bPlace", 8 + 86 + 3 * 74, 12, 23, 21);
    bPlace->SetCaption("P");
    // A group index other than 0 makes a speed button stay down, and AllowAllUp lets a second
    // click raise it again. Timer1Timer depends on the down state while it waits for a pick.
    bPlace->GroupIndex = 1;
    bPlace->AllowAllUp = true;
}

// The four panels share the same position at the page's top left. They are created first because
// the methods below use them as parents.
void TFEdit::CreateParameterPage(vcl::TTabSheet* Page) {
    PParticle = ParameterPanel(this, Page, "PParticle");
    PTerrain = ParameterPanel(this, Page, "PTerrain");
    PImageArray = ParameterPanel(this, Page, "PImageArray");
    PXFile = ParameterPanel(this, Page, "PXFile");
    CreateParticlePanel();
    CreateTerrainPanel();
    CreateImageArrayPanel();
    CreateXFilePanel();
}

// Two columns, with fields from 100 on the left and from 308 on the right. A left row of three
// fields ends at 276, beyond the start of the right column at 216, so such rows have no partner.
void TFEdit::CreateParticlePanel() {
    const TRowSpec left{this, PParticle, 8, 92, 56};
    const TRowSpec right{this, PParticle, 216, 92, 56};
    int y = 6;
    AddRow(left, y, "Radius Emitter:", {{&edREmitter, "edREmitter"}});
    AddRow(right, y, "Partikel Life:", {{&edPLife, "edPLife"}});
    y += kRowHeight;
    AddRow(left, y, "Burstrate:", {{&edPBrate, "edPBrate"}});
    AddRow(right, y, "MaxParticle:", {{&edPMax, "edPMax"}});
    y += kRowHeight;
    AddRow(
        left, y, "vStartMin:",
        {{&edvStartMinx, "edvStartMinx"}, {&edvStartMiny, "edvStartMiny"}, {&edvStartMinz, "edvStartMinz"}});
    y += kRowHeight;
    AddRow(
        left, y, "vStartMax:",
        {{&edvStartMaxx, "edvStartMaxx"}, {&edvStartMaxy, "edvStartMaxy"}, {&edvStartMaxz, "edvStartMaxz"}});
    y += kRowHeight;
    AddRow(left, y, "a:", {{&edax, "edax"}, {&eday, "eday"}, {&edaz, "edaz"}});
    y += kRowHeight;
    AddRow(left, y, "vRot:", {{&edvRad, "edvRad"}});
    AddCaption(this, PParticle, "Anzahl Partikel:", 216, y);
    // Stands where the right column's fields begin, and 3 pixels lower to match its caption.
    // Timer1Timer keeps the number current.
    lbAnzPartikel = PlaceControl<vcl::TLabel>(this, PParticle, "lbAnzPartikel", 308, y + 3, 60, 15);
    lbAnzPartikel->SetCaption("0");
    y += kRowHeight;
    AddRow(left, y, "SizeStart:", {{&edSizeStartx, "edSizeStartx"}, {&edSizeStarty, "edSizeStarty"}});
    y += kRowHeight;
    AddRow(left, y, "SizeEnd:", {{&edSizeEndx, "edSizeEndx"}, {&edSizeEndy, "edSizeEndy"}});
    y += kRowHeight;
    AddRow(left, y, "ColorStart:",
           {{&edClrStartr, "edClrStartr"},
            {&edClrStartg, "edClrStartg"},
            {&edClrStartb, "edClrStartb"},
            {&edClrStarta, "edClrStarta"}});
    y += kRowHeight;
    AddRow(left, y, "ColorEnd:",
           {{&edClrEndr, "edClrEndr"},
            {&edClrEndg, "edClrEndg"},
            {&edClrEndb, "edClrEndb"},
            {&edClrEnda, "edClrEnda"}});
}

// The number fields take effect when the changes are applied, whereas the check boxes and layer
// buttons have click handlers that act on the terrain directly.
void TFEdit::CreateTerrainPanel() {
    const TRowSpec spec{this, PTerrain, 8, 86, 56};
    int y = 6;
    AddRow(spec, y, "Feldanzahl:", {{&edTFelderX, "edTFelderX"}, {&edTFelderZ, "edTFelderZ"}});
    cbCenter = AddCheck(this, PTerrain, "cbCenter", "Zentrieren", 220, y);
    y += kRowHeight;
    // Both values are the size of one cell: the first along x and the second along z. The
    // terrain's elevation is scaled by the factor two rows down.
    AddRow(spec, y, "Breite/Höhe:", {{&edTFelderW, "edTFelderW"}, {&edTFelderH, "edTFelderH"}});
    cbTRenderFields = AddCheck(this, PTerrain, "cbTRenderFields", "Felder rendern", 220, y);
    y += kRowHeight;
    AddRow(spec, y, "tu/tv:", {{&edTtu, "edTtu"}, {&edTtv, "edTtv"}});
    y += kRowHeight;
    AddRow(spec, y, "Höhenfaktor:", {{&edTfHeight, "edTfHeight"}});
    y += kRowHeight;
    // Takes the depth of the quadtree, which ReadValues limits to 0 to 8.
    AddRow(spec, y, "Quadtree:", {{&edTQuadPattern, "edTQuadPattern"}});
    // Shows the quadtree's boxes. The second check box with the same caption, beside the layer
    // list, shows those of the blocks.
    cbShowQuadBounds = AddCheck(this, PTerrain, "cbShowQuadBounds", "Boundingbox", 160, y);
    // The extra 6 pixels set the layer group apart from the number fields.
    y += kRowHeight + 6;
    AddCaption(this, PTerrain, "Layer:", 8, y);
    lbLayer = PlaceControl<vcl::TListBox>(this, PTerrain, "lbLayer", 94, y, 116, 96);
    btAddLayer = AddButton(this, PTerrain, "btAddLayer", "New", 220, y, 70);
    btClearLayer = AddButton(this, PTerrain, "btClearLayer", "Clear", 220, y + 28, 70);
    cbShowBlockBounds = AddCheck(this, PTerrain, "cbShowBlockBounds", "Boundingbox", 220, y + 58);
}

// The narrower fields let both columns fit. The left one ends at 184, and four fields on the right
// start at 250, 296, 342 and 388, ending at 430 within the page control's 434.
void TFEdit::CreateImageArrayPanel() {
    const TRowSpec left{this, PImageArray, 6, 74, 50};
    const TRowSpec right{this, PImageArray, 196, 54, 42};
    int y = 6;
    AddRow(left, y, "Größe:", {{&edIArrSizeX, "edIArrSizeX"}, {&edIArrSizeY, "edIArrSizeY"}});
    AddRow(right, y, "vMax:", {{&edvMaxx, "edvMaxx"}, {&edvMaxy, "edvMaxy"}, {&edvMaxz, "edvMaxz"}});
    y += kRowHeight;
    AddRow(left, y,
           "Texturwdh.:", {{&edIArrTRepeatx, "edIArrTRepeatx"}, {&edIArrTRepeaty, "edIArrTRepeaty"}});
    AddRow(right, y, "Farbe:",
           {{&edIArrclr, "edIArrclr"},
            {&edIArrclg, "edIArrclg"},
            {&edIArrclb, "edIArrclb"},
            {&edIArrcla, "edIArrcla"}});
    y += kRowHeight;
    // This row and the next give two opposite corners of the area as x and z.
    AddRow(left, y, "Fläche von:", {{&edIArrvonx, "edIArrvonx"}, {&edIArrvonz, "edIArrvonz"}});
    AddRow(right, y, "Bereich:", {{&edIArrRange, "edIArrRange"}});
    y += kRowHeight;
    AddRow(left, y, "bis:", {{&edIArrbisx, "edIArrbisx"}, {&edIArrbisz, "edIArrbisz"}});
    AddRow(right, y, "sMax:", {{&edIAsMaxX, "edIAsMaxX"}, {&edIAsMaxZ, "edIAsMaxZ"}});
    y += kRowHeight;
    AddRow(left, y, "Anzahl:", {{&edIArrAnzX, "edIArrAnzX"}, {&edIArrAnzZ, "edIArrAnzZ"}});
    y += kRowHeight + 8;
    cbIARandom = AddCheck(this, PImageArray, "cbIARandom", "Zufallsverteilung", 8, y, 140);
    cbIALighting = AddCheck(this, PImageArray, "cbIALighting", "Beleuchtet", 200, y);
    y += kRowHeight;
    // ApplyImageArray compares this box with the array's flag, and a difference makes it build the
    // array anew.
    cbIABillboard = AddCheck(this, PImageArray, "cbIABillboard", "Billbboard", 8, y, 140);
    cbIAShowBounds = AddCheck(this, PImageArray, "cbIAShowBounds", "Imagebounds", 200, y);
}

void TFEdit::CreateXFilePanel() {
    int y = 6;
    AddCaption(this, PXFile, "Animationset:", 8, y);
    // The chosen index serves twice: it selects the set whose period scales the slider, and the
    // set that ApplyXObject assigns to the track.
    cbXAnimationset = PlaceControl<vcl::TComboBox>(this, PXFile, "cbXAnimationset", 94, y, 150, kEditHeight);
    cbXAnimations = PlaceControl<vcl::TComboBox>(this, PXFile, "cbXAnimations", 252, y, 150, kEditHeight);
    y += kRowHeight + 4;
    AddCaption(this, PXFile, "Track:", 8, y);
    cbXTracks = PlaceControl<vcl::TComboBox>(this, PXFile, "cbXTracks", 94, y, 60, kEditHeight);
    AddCaption(this, PXFile, "Priorität:", 170, y);
    // Item 1 has to be the high priority, because ApplyXObject tests for that index.
    cbTPriority = PlaceControl<vcl::TComboBox>(this, PXFile, "cbTPriority", 230, y, 70, kEditHeight);
    cbTEnabled = AddCheck(this, PXFile, "cbTEnabled", "Aktiv", 314, y, 80);
    y += kRowHeight;
    const TRowSpec spec{this, PXFile, 8, 86, 60};
    AddRow(spec, y, "Weight:", {{&edTWeight, "edTWeight"}});
    // Uses its own row description to put the field at 170 + 60 = 230, directly under the priority
    // box.
    AddRow({this, PXFile, 170, 60, 60}, y, "Speed:", {{&edTSpeed, "edTSpeed"}});
    y += kRowHeight + 8;
    lbAPeriod = PlaceControl<vcl::TLabel>(this, PXFile, "lbAPeriod", 8, y + 3, 200, 15);
    lbAPeriod->SetCaption("Period: ");
    y += kRowHeight;
    tbAnimation = PlaceControl<vcl::TTrackBar>(this, PXFile, "tbAnimation", 4, y, 360, 30);
    // The upper end must agree with the factor 10000 in tbAnimationChange and Timer1Timer;
    // changing one alone would make the slider show and seek wrong positions.
    tbAnimation->SetRange(0, 10000);
    tbAnimation->Frequency = 1000;
    btPause = PlaceControl<vcl::TSpeedButton>(this, PXFile, "btPause", 370, y + 3, 40, 23);
    btPause->SetCaption("||");
    // Group 2 makes this button latch as well, and btPauseClick reads its down state.
    btPause->GroupIndex = 2;
    btPause->AllowAllUp = true;
    // More than a normal row, because the slider is 30 pixels high.
    y += 40;
    // Asks for a file name, unlike the Save button on the material page, which writes to the data
    // folder.
    btSaveXS = AddButton(this, PXFile, "btSaveXS", "Save", 8, y, 75);
}

void TFEdit::CreateMaterialPage(vcl::TTabSheet* Page) {
    AddCaption(this, Page, "Textur:", 8, 12);
    edTextureC = PlaceControl<vcl::TEdit>(this, Page, "edTextureC", 94, 12, 270, kEditHeight);
    // One pixel higher than the field and 23 tall against 21, so the button is centred on it.
    bLoadTexC = AddButton(this, Page, "bLoadTexC", "...", 370, 11, 28);
    // The caption, field and button are collected in normalMapRow_ so that they can be treated as
    // one row.
    normalMapRow_.push_back(AddCaption(this, Page, "Normalmap:", 8, 12 + kRowHeight));
    edTextureN = PlaceControl<vcl::TEdit>(this, Page, "edTextureN", 94, 12 + kRowHeight, 270, kEditHeight);
    bLoadNormalMap = AddButton(this, Page, "bLoadNormalMap", "...", 370, 11 + kRowHeight, 28);
    normalMapRow_.push_back(edTextureN);
    normalMapRow_.push_back(bLoadNormalMap);
    // When checked, a new texture goes to all subsets of an X object instead of the selected one.
    cbAllSubsets = AddCheck(this, Page, "cbAllSubsets", "alle Subsets", 94, 12 + 2 * kRowHeight);
    btSave = AddButton(this, Page, "btSave", "Save", 94, 12 + 3 * kRowHeight + 8, 75);
}

// The list takes the left side, and the fields start at 106 + 62 = 168. They are read only while
// shownLight_ refers to an existing light.
void TFEdit::CreateLightPage(vcl::TTabSheet* Page) {
    lbLights = PlaceControl<vcl::TListBox>(this, Page, "lbLights", 6, 8, 90, 250);
    const TRowSpec spec{this, Page, 106, 62, 50};
    int y = 8;
    AddRow(spec, y, "Position:", {{&edLPx, "edLPx"}, {&edLPy, "edLPy"}, {&edLPz, "edLPz"}});
    y += kRowHeight;
    AddRow(spec, y, "Radius:", {{&edLRadius, "edLRadius"}});
    y += kRowHeight;
    // These two end up in the light's MinRadius and MaxRadius, separate from the Radius above.
    AddRow(spec, y, "min/max:", {{&edRMin, "edRMin"}, {&edRMax, "edRMax"}});
    y += kRowHeight;
    AddRow(spec, y, "Diffuse:", {{&edLDR, "edLDR"}, {&edLDG, "edLDG"}, {&edLDB, "edLDB"}, {&edLDA, "edLDA"}});
    y += kRowHeight;
    AddRow(spec, y, "Ambient:", {{&edLAR, "edLAR"}, {&edLAG, "edLAG"}, {&edLAB, "edLAB"}, {&edLAA, "edLAA"}});
    y += kRowHeight;
    AddRow(spec, y,
           "Specular:", {{&edLSR, "edLSR"}, {&edLSG, "edLSG"}, {&edLSB, "edLSB"}, {&edLSA, "edLSA"}});
}

void TFEdit::CreateInfoPage(vcl::TTabSheet* Page) {
    const std::pair<const char*, vcl::TLabel**> values[] = {{"Datei:", &lbDatei},
                                                            {"Objekt:", &lbObjekt},
                                                            {"Index:", &lbIndex},
                                                            {"Id:", &lbIdentifier},
                                                            {"Vertices:", &lbVertices}};
    // Parallel to the table above: entry i names the label that is stored through values[i], so
    // both lists must keep the same order and length.
    const char* names[] = {"lbDatei", "lbObjekt", "lbIndex", "lbIdentifier", "lbVertices"};
    int y = 6;
    for (size_t i = 0; i < std::size(values); ++i, y += 19) {
        // The 3 pixels taken off cancel those AddCaption adds, so the caption and its value start
        // at the same height. The value labels have a fixed width of 140, so changing their text
        // does not resize them.
        AddCaption(this, Page, values[i].first, 8, y - 3);
        *values[i].second = PlaceControl<vcl::TLabel>(this, Page, names[i], 64, y, 140, 15);
        (*values[i].second)->SetAutoSize(false);
        (*values[i].second)->SetCaption("");
    }
    y += 4;
    cbBounds = AddCheck(this, Page, "cbBounds", "Boundingbox", 8, y);
    // From here y is advanced inside the call, before it is used. The boxes stand at 105, 126,
    // 147, 168, 189 and 210, and the button after them at 238.
    cbSphere = AddCheck(this, Page, "cbSphere", "Boundingsphere", 8, y += 21);
    cbStatistik = AddCheck(this, Page, "cbStatistik", "Statistik", 8, y += 21);
    cbWireFrame = AddCheck(this, Page, "cbWireFrame", "Wireframe", 8, y += 21);
    cbVisible = AddCheck(this, Page, "cbVisible", "Visible", 8, y += 21);
    cbCenterCam = AddCheck(this, Page, "cbCenterCam", "Center Camera", 8, y += 21);
    btRemove = AddButton(this, Page, "btRemove", "Remove", 8, y + 28, 80);
    // Starts at 210, to the right of the value labels, which end at 204.
    TreeView = PlaceControl<vcl::TTreeView>(this, Page, "TreeView", 210, 6, 214, 260);
}

void TFEdit::CreateAddPage(vcl::TTabSheet* Page) {
    btAddModell = AddButton(this, Page, "btAddModell", "Modell", 8, 10, 110);
    btAddSkinnedMesh = AddButton(this, Page, "btAddSkinnedMesh", "Skinned Mesh", 8, 40, 110);
    btAddTree = AddButton(this, Page, "btAddTree", "Tree", 8, 70, 110);
    btAddTerrain = AddButton(this, Page, "btAddTerrain", "Terrain", 8, 100, 110);
    btAddPSys = AddButton(this, Page, "btAddPSys", "Partikelsystem", 8, 130, 110);
    // Sits beside the particle system button and is read by btAddPSysClick, where it decides
    // whether the new system is attached to the selected object.
    cbLink = AddCheck(this, Page, "cbLink", "Link to object", 128, 132);
}

void TFEdit::CreateEffectPage(vcl::TTabSheet* Page) {
    // Clears the effects of the selected object through btClearEffectsClick.
    btClearEffects = AddButton(this, Page, "btClearEffects", "Clear", 8, 10, 80);
}

} // namespace scene
