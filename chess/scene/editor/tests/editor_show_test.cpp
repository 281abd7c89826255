// The editor window: how it is made, shown, hidden and closed, and what it loads into its
// pages for each kind of object.
#include "editor_fixture.h"

#include "scene/images/image_array.h"
#include "scene/terrain/d3d_terrain.h"

#include "scene_testing/x_mesh_text.h"

#include "engine/frame_loop.h"

#include <QImage>

#include <cstdlib>

namespace scene::testing {
namespace {

// Copies the items in order, so one comparison checks the number of lines, their text and their
// order.
std::vector<std::string> Lines(vcl::TStrings* Items) {
    std::vector<std::string> out;
    for (int i = 0; i < Items->Count(); ++i)
        out.push_back(Items->Strings(i));
    return out;
}

// No pick is made here, so these are the values the window has straight after the engine created
// it, hidden state included.
TEST_F(EditorTest, TheEngineMakesTheWindowUnderItsDebugSwitch) {
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->ClientWidth(), 434);
    EXPECT_EQ(editor->ClientHeight(), 350);
    EXPECT_EQ(editor->BorderStyle(), vcl::TFormBorderStyle::bsToolWindow);
    EXPECT_EQ(editor->FormStyle(), vcl::TFormStyle::fsStayOnTop);
    EXPECT_EQ(editor->AlphaBlendValue(), 200);
    EXPECT_EQ(editor->Font()->Name(), "Tahoma");
    std::vector<std::string> pages;
    for (int i = 0; i < editor->pEditor->PageCount(); ++i)
        pages.push_back(editor->pEditor->Pages(i)->Caption());
    // The order matters beyond this check: the drawing test at the end chooses pages by index,
    // where 0 is Transform and 5 is Hinzufügen.
    EXPECT_EQ(pages, (std::vector<std::string>{"Transform", "Parameter", "Material", "Lichtquelle", "Info",
                                               "Hinzufügen", "Effekt", "ODE"}));
    EXPECT_EQ(Lines(editor->cbTPriority->Items()), (std::vector<std::string>{"Low", "High"}));
    EXPECT_EQ(editor->Timer1->Interval(), 100u);
    EXPECT_EQ(editor->OpenModell->Filter, "X-File (*.x)|*.x");
    EXPECT_EQ(editor->OpenMap->Filter, "Heightmap (*.bmp)|*.bmp");
    EXPECT_FALSE(editor->Visible());
}

TEST_F(EditorTest, APickShowsTheWindowWithTheObjectAndClearsTheHeldButtons) {
    // Both buttons are set as held first; otherwise the check that showing clears them would pass
    // without proving anything.
    engine::MouseState.Left = engine::MouseState.Middle = true;
    Pick(xObject);
    EXPECT_TRUE(editor->Visible());
    EXPECT_TRUE(editor->Timer1->Enabled());
    EXPECT_FALSE(engine::MouseState.Left || engine::MouseState.Middle);
    EXPECT_EQ(editor->lbObjekt->Caption(), "D3DObject");
    EXPECT_EQ(editor->lbDatei->Caption(), "box.x");
    EXPECT_EQ(editor->lbIdentifier->Caption(), std::to_string(xObject));
    EXPECT_EQ(editor->edPx->GetText(), "1");
    EXPECT_EQ(editor->edTextureC->GetText(), "stone.bmp");
    EXPECT_TRUE(editor->cbAllSubsets->Visible());
    // Saving is offered for the mesh from box.x and withdrawn below for the MD2 model, so the
    // second pick also proves that the button is updated both ways.
    EXPECT_TRUE(editor->btSave->Enabled());

    // Picked again while showing: loaded again in place.
    Pick(md2);
    EXPECT_EQ(editor->lbObjekt->Caption(), "D3DMD2");
    EXPECT_EQ(editor->lbDatei->Caption(), "knight.md2");
    EXPECT_FALSE(editor->btSave->Enabled());
}

// Goes through the engine's own PickAt instead of the fixture's Pick helper, and so covers the
// path from the mouse position to the editor.
TEST_F(EditorTest, TheEnginesMiddleButtonPickSelectsTheObjectAndShowsTheWindow) {
    engine->SetCameraPose({4, 3, -4}, {0.6f, 0, 0}, true); // looking down at the figure
    engine::MouseState.X = 400;
    engine::MouseState.Y = 300;
    engine::MouseState.Middle = true;
    ASSERT_TRUE(engine->PickAt(true));
    // The first check ties the editor to whatever the engine hit, the second names the object
    // expected. If only the second fails, the camera pose or the scene has moved, not the
    // hand-over.
    EXPECT_EQ(editor->SelectedId, engine->LastPick.Info.Id);
    EXPECT_EQ(editor->SelectedId, md2);
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->lbObjekt->Caption(), "D3DMD2");
    EXPECT_FALSE(engine::MouseState.Middle) << "showing ends the view's drag";
}

TEST_F(EditorTest, KindsTheEditorDoesNotEditHideItAndAVanishedIdClosesIt) {
    Pick(xObject);
    Pick(cube);
    EXPECT_FALSE(editor->Visible());
    // Shows the window again, since the cube has just hidden it and the next check needs a visible
    // window to start from.
    Pick(xObject);
    Pick(0); // the water's hit carries no handle
    EXPECT_FALSE(editor->Visible());

    Pick(particles);
    // The object goes while the window still shows it, so SelectedId is now a stale handle.
    // ShowSelectedObject must notice that, return false, hide the window and stop its timer.
    engine->RemoveObjectById(particles);
    EXPECT_FALSE(editor->ShowSelectedObject());
    EXPECT_FALSE(editor->Visible());
    EXPECT_FALSE(editor->Timer1->Enabled());
}

// The order of the picks is the point: the particle system hides rows that the terrain needs, so
// the terrain pick proves they come back.
TEST_F(EditorTest, AParticleSystemHidesTheTransformRowsAndAnotherKindShowsThemAgain) {
    Pick(particles);
    EXPECT_EQ(editor->lbObjekt->Caption(), "D3DParticles");
    // The panel for the picked kind fills the page while the other is folded to height 0; the
    // terrain pick below swaps the two.
    EXPECT_EQ(editor->PParticle->Align(), vcl::TAlign::alClient);
    EXPECT_EQ(editor->PTerrain->Height(), 0);
    EXPECT_EQ(editor->edPBrate->GetText(), "3");
    EXPECT_EQ(editor->edPMax->GetText(), "25");
    for (vcl::TControl* c : {editor->edScalex, editor->edRotz, editor->edTextureN})
        EXPECT_FALSE(c->Visible());
    Pick(terrain);
    for (vcl::TControl* c : {editor->edScalex, editor->edRotz, editor->edTextureN})
        EXPECT_TRUE(c->Visible());
    EXPECT_EQ(editor->PParticle->Height(), 0);
    EXPECT_EQ(editor->PTerrain->Align(), vcl::TAlign::alClient);
}

TEST_F(EditorTest, ImageArraysShowTheirParametersAndTheLitFlag) {
    auto* array = dynamic_cast<TImageArray*>(engine->GetRenderobject(imageArray));
    // The lighting box is the inverse of its flag: flags 0 means lit and ticked, ARRAY_UNLIT
    // clears the tick. The last row sets two other flags together and must leave lighting ticked.
    for (const auto& [flags, lit, billboard] :
         {std::tuple{uint8_t(0), true, false}, std::tuple{uint8_t(ARRAY_UNLIT), false, false},
          std::tuple{uint8_t(ARRAY_FACE_CAMERA | ARRAY_RANDOM), true, true}}) {
        // The flags are written straight into the object, so the editor learns of them only
        // through the pick that follows.
        array->Flags = flags;
        Pick(imageArray);
        EXPECT_EQ(editor->cbIALighting->Checked(), lit) << int(flags);
        EXPECT_EQ(editor->cbIABillboard->Checked(), billboard) << int(flags);
        EXPECT_EQ(editor->cbIARandom->Checked(), (flags & ARRAY_RANDOM) != 0) << int(flags);
    }
    EXPECT_EQ(editor->lbObjekt->Caption(), "D3DImageArray");
    EXPECT_EQ(editor->edIArrAnzX->GetText(), "2");
    EXPECT_EQ(editor->edIArrbisx->GetText(), "4");
    // The array was created with colour 0xFFFFFFFF, and the field shows that full channel as 1,
    // not as 255.
    EXPECT_EQ(editor->edIArrclr->GetText(), "1");
}

TEST_F(EditorTest, TheTreeListsObjectsByKindAndSelectsThem) {
    Pick(terrain);
    vcl::TTreeNodes* nodes = editor->TreeView->Items();
    std::vector<std::string> roots;
    for (int i = 0; i < nodes->RootCount(); ++i)
        roots.push_back(nodes->Root(i)->Text());
    // The checks below address the kinds by their position in this list, so a change of order
    // shifts Root(0), Root(1) and Root(3) as well. The cube and the water have no node of their
    // own.
    EXPECT_EQ(roots, (std::vector<std::string>{"D3DObject", "D3DMD2", "D3DParticles", "D3DTerrain",
                                               "D3DImage", "D3DImageArray"}));
    vcl::TTreeNode* meshes = nodes->Root(0);
    // The two entries are the plain mesh and the skinned figure, which share one object kind.
    ASSERT_EQ(meshes->Count(), 2);
    EXPECT_EQ(meshes->Item(0)->Text(), std::to_string(xObject) + " (box.x)");
    EXPECT_EQ(nodes->Root(1)->Item(0)->Text(), std::to_string(md2) + " (knight.md2)");
    // The terrain was created with an empty name, so its line is the bare handle without brackets.
    EXPECT_EQ(nodes->Root(3)->Item(0)->Text(), std::to_string(terrain));

    editor->TreeView->SetSelected(meshes->Item(0));
    EXPECT_EQ(editor->SelectedId, xObject);
    EXPECT_EQ(editor->lbObjekt->Caption(), "D3DObject");
    editor->TreeView->SetSelected(meshes); // a kind's node selects nothing
    EXPECT_EQ(editor->SelectedId, xObject);
}

TEST_F(EditorTest, LightsAndLayersAreListedByNumber) {
    auto* ground = dynamic_cast<TD3DTerrain*>(engine->GetRenderobject(terrain));
    // The mask has to be in the folder before AddLayer asks for it, and the layer has to exist
    // before the pick, which fills the lists.
    folder.Add("Textures/mask.bmp", SolidBmp(0xFFFFFF));
    ASSERT_TRUE(ground->AddLayer("grass.bmp", "mask.bmp"));
    Pick(terrain);
    EXPECT_EQ(Lines(editor->lbLights->Items()), (std::vector<std::string>{"Light0", "Light1"}));
    // The base counts as an entry of its own, so one added layer gives two lines.
    EXPECT_EQ(Lines(editor->lbLayer->Items()), (std::vector<std::string>{"Baselayer", "Layer 1"}));
    EXPECT_EQ(editor->edTFelderX->GetText(), "8");
}

TEST_F(EditorTest, ShowingLoadsTheLightChosenBeforeAndThenStartsAtLightZero) {
    // Light 1 has radius 12 and light 0 has radius 10, so the radius field tells which of them was
    // loaded.
    editor->SelectedLight = 1;
    Pick(xObject);
    EXPECT_EQ(editor->lbLights->ItemIndex(), 1);
    EXPECT_EQ(editor->edLRadius->GetText(), "12");
    // The list still marks light 1 and its values stay on the page; only the editor's stored
    // choice has gone back to 0 for the next showing.
    EXPECT_EQ(editor->SelectedLight, 0);
    editor->lbLights->SetItemIndex(0);
    // The handler is called directly in place of a user's click, after the list index has been set
    // for it to read.
    editor->lbLightsClick(nullptr);
    EXPECT_EQ(editor->edLRadius->GetText(), "10");
    EXPECT_EQ(editor->edLDG->GetText(), "1");
}

TEST_F(EditorTest, ASkinnedMeshShowsItsSetsAndTracks) {
    Pick(skinned);
    EXPECT_EQ(editor->PXFile->Align(), vcl::TAlign::alClient);
    // Both names come from the figure.x file that the fixture writes.
    EXPECT_EQ(Lines(editor->cbXAnimationset->Items()), (std::vector<std::string>{"Wave", "Lift"}));
    ASSERT_GT(editor->cbXTracks->Items()->Count(), 0);
    EXPECT_EQ(editor->cbXTracks->ItemIndex(), 0);
    EXPECT_TRUE(editor->cbTEnabled->Checked());
    EXPECT_EQ(editor->edTSpeed->GetText(), "1");
    EXPECT_FALSE(editor->btPause->Down());
}

TEST_F(EditorTest, ClosingStopsTheTimerAndEmptiesTheAnimations) {
    Pick(skinned);
    // Makes sure there was something to empty, so the last check cannot pass on a list that was
    // never filled.
    EXPECT_FALSE(editor->AnimInfo.Sets.empty());
    editor->Close();
    EXPECT_FALSE(editor->Visible());
    EXPECT_FALSE(editor->Timer1->Enabled());
    EXPECT_TRUE(editor->AnimInfo.Sets.empty());
}

TEST_F(EditorTest, AMouseButtonReleasedOverTheWindowEndsTheViewsDrag) {
    engine::MouseState.Right = engine::MouseState.Left = true;
    // Only the button named in the event is released: right goes up, left stays held.
    editor->FormMouseUp(editor->pEditor, vcl::TMouseButton::mbRight, {}, 0, 0);
    EXPECT_FALSE(engine::MouseState.Right);
    EXPECT_TRUE(engine::MouseState.Left);
}

// Each page drawn as the user sees it; EDITOR_SCREENSHOT_DIR keeps the pictures.
TEST_F(EditorTest, EveryPageDrawsAtTheWindowsSize) {
    // Without the variable the pages are still drawn and measured, only nothing is written. The
    // folder must already exist, because QImage does not create it.
    const char* folderName = std::getenv("EDITOR_SCREENSHOT_DIR");
    // Pairs of object and page index. Page 1 appears four times because its content depends on the
    // kind of object; the other pages are drawn for the mesh.
    const std::pair<int32_t, int> shots[] = {{xObject, 0},    {particles, 1}, {terrain, 1},
                                             {imageArray, 1}, {skinned, 1},   {xObject, 2},
                                             {xObject, 3},    {xObject, 4},   {xObject, 5}};
    for (const auto& [id, page] : shots) {
        Pick(id);
        // Set after the pick, so the result does not depend on which page the pick leaves open.
        editor->pEditor->SetActivePageIndex(page);
        const QImage picture = editor->Grab();
        ASSERT_GE(picture.width(), editor->ClientWidth());
        ASSERT_GE(picture.height(), editor->ClientHeight());
        // The name carries page and handle, which keeps the four pictures of page 1 from
        // overwriting one another.
        if (folderName)
            picture.save(QString::fromStdString(std::string(folderName) + "/editor_" + std::to_string(page) +
                                                "_" + std::to_string(id) + ".png"));
    }
}

} // namespace
} // namespace scene::testing
