// The editor's changes to the live scene: Ok on each kind, the refusals, placing at a pick,
// adding and removing objects and the animation slider.
#include "editor_fixture.h"

#include "scene/images/image_array.h"
#include "scene/meshes/d3d_object.h"
#include "scene/particles/particle_system.h"
#include "scene/terrain/d3d_terrain.h"

#include <cmath>

namespace scene::testing {
namespace {

using engine::D3DXVECTOR3;

// Compares each axis on its own, so a failure tells which one is off.
void ExpectAt(const engine::TRenderobject& Object, const D3DXVECTOR3& P) {
    EXPECT_FLOAT_EQ(Object.Position.x, P.x);
    EXPECT_FLOAT_EQ(Object.Position.y, P.y);
    EXPECT_FLOAT_EQ(Object.Position.z, P.z);
}

// Adds typed access to the fixture's objects and a shortcut for pressing Ok. The helpers
// dereference the cast directly, so the id passed must exist and be of the right kind.
class EditorApplyTest : public EditorTest {
protected:
    // Looks the terrain up on each call instead of keeping a pointer, so it still finds the right
    // object after Ok has rebuilt it.
    TD3DTerrain& Ground() { return *dynamic_cast<TD3DTerrain*>(engine->GetRenderobject(terrain)); }
    TParticlesystem& System(int32_t Id) {
        return *dynamic_cast<TParticlesystem*>(engine->GetRenderobject(Id));
    }
    void Ok() { editor->OkClick(editor->Ok); }
};

TEST_F(EditorApplyTest, OkMovesScalesAndTurnsTheObjectReadingEitherSeparator) {
    Pick(md2);
    Type(editor->edPx, "1,5");
    Type(editor->edScaley, "2");
    Type(editor->edRotz, "0.25");
    Ok();
    engine::TRenderobject& figure = *engine->GetRenderobject(md2);
    // The y and z of 0 also check that fields nobody typed into leave their values as they were.
    ExpectAt(figure, {1.5f, 0, 0});
    EXPECT_FLOAT_EQ(figure.Scale.y, 2);
    EXPECT_FLOAT_EQ(figure.Rotation.z, 0.25f);
    EXPECT_EQ(editor->edPx->GetText(), "1.5") << "Ok loads the object again";
}

TEST_F(EditorApplyTest, ABadFieldIsNamedAndNothingOfThePageIsApplied) {
    Pick(particles);
    // Position and life are valid and typed along with the bad rate; the checks below show that
    // neither slips through.
    Type(editor->edPx, "4");
    Type(editor->edPLife, "9");
    Type(editor->edPBrate, "drei");
    Ok();
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_NE(messages[0].find("Burstrate"), std::string::npos) << messages[0];
    EXPECT_FLOAT_EQ(System(particles).Params.Life, 5);
    EXPECT_FLOAT_EQ(System(particles).Params.Rate, 3);
    ExpectAt(System(particles), {0, 0, 0});

    // Only the bad field is corrected. The 9 typed for the life is still in its field after the
    // refusal, so this Ok applies both.
    Type(editor->edPBrate, "7");
    Ok();
    EXPECT_FLOAT_EQ(System(particles).Params.Rate, 7);
    EXPECT_FLOAT_EQ(System(particles).Params.Life, 9);
}

TEST_F(EditorApplyTest, TerrainRepeatChangesInPlaceAndANewCountRebuildsWithoutTheQuadTree) {
    // Built before Pick, so the page is loaded with a depth of 2. The depth then serves as the
    // sign of a rebuild: it stays 2 when the terrain is changed in place and drops to 0 when it is
    // made anew.
    Ground().BuildQuadTree(2, false);
    Pick(terrain);
    const int32_t vertices = Ground().VertexCount;
    Type(editor->edTtu, "3");
    Ok();
    EXPECT_FLOAT_EQ(Ground().RepeatU, 3);
    EXPECT_EQ(Ground().QuadTreeDepth, 2) << "no rebuild for the repeat alone";
    EXPECT_EQ(Ground().VertexCount, vertices);

    Type(editor->edTFelderX, "10");
    Ok();
    EXPECT_EQ(Ground().CellsX, 10);
    EXPECT_EQ(Ground().QuadTreeDepth, 0);
    // The repeat set by the first Ok has to survive the rebuild.
    EXPECT_FLOAT_EQ(Ground().RepeatU, 3);
}

TEST_F(EditorApplyTest, ATerrainCountAbove255IsRefused) {
    Pick(terrain);
    Type(editor->edTFelderZ, "300");
    // A valid change next to the refused one, to show that the position is held back as well.
    Type(editor->edPy, "5");
    Ok();
    ASSERT_EQ(messages.size(), 1u) << ::testing::PrintToString(messages);
    EXPECT_NE(messages[0].find("300"), std::string::npos);
    EXPECT_EQ(Ground().CellsZ, 8);
    EXPECT_FLOAT_EQ(Ground().Position.y, 0);
}

TEST_F(EditorApplyTest, AnImageArraysColourChangesInPlaceAndItsCountRebuildsIt) {
    Pick(imageArray);
    auto* array = dynamic_cast<TImageArray*>(engine->GetRenderobject(imageArray));
    // A copy, taken before Ok, to compare with afterwards. Together with the pointer check it
    // shows that the array was recoloured and not built again.
    const D3DXVECTOR3 first = array->Instance(0).Position;
    Type(editor->edIArrclg, "0.5");
    Ok();
    EXPECT_EQ(engine->GetRenderobject(imageArray), array);
    EXPECT_FLOAT_EQ(array->Color.g, 0.5f);
    EXPECT_FLOAT_EQ(array->Instance(0).Position.x, first.x);
    EXPECT_FLOAT_EQ(array->Instance(0).Position.z, first.z);

    Type(editor->edIArrAnzX, "3");
    Ok();
    // The count change replaces the array, so it is looked up through the editor's current
    // selection and the old pointer is not used again.
    auto* rebuilt = dynamic_cast<TImageArray*>(engine->GetRenderobject(editor->SelectedId));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_EQ(rebuilt->CountX, 3);
    EXPECT_EQ(rebuilt->InstanceCount, 6);
    EXPECT_TRUE(editor->Visible());
    EXPECT_EQ(editor->lbObjekt->Caption(), "D3DImageArray");
    EXPECT_EQ(editor->edIArrAnzX->GetText(), "3");
}

TEST_F(EditorApplyTest, AnEmptyTextureRemovesAnXObjectsOverride) {
    Pick(xObject);
    // Without an override to begin with, the -1 below would prove nothing.
    ASSERT_GE(engine->GetRenderobject(xObject)->TextureIndex, 0);
    Type(editor->edTextureC, "");
    Ok();
    EXPECT_EQ(engine->GetRenderobject(xObject)->TextureIndex, -1);
}

TEST_F(EditorApplyTest, OnlyAChangedTextureNameTakesAUseAndTheEditorsOldUseGoesBack) {
    Pick(xObject);
    // Counted at the start because the object already holds a use of its own. The checks compare
    // with this number instead of a fixed one.
    const int32_t stone = UsesOf("stone.bmp");
    // Two presses with the name unchanged: if Ok took a use each time, the count would have risen
    // by two.
    Ok();
    Ok();
    EXPECT_EQ(UsesOf("stone.bmp"), stone);
    Type(editor->edTextureC, "bark.bmp");
    Ok();
    EXPECT_EQ(UsesOf("bark.bmp"), 1);
    EXPECT_EQ(UsesOf("stone.bmp"), stone) << "the use the object was made with is not the editor's";
    Type(editor->edTextureC, "grass.bmp");
    Ok();
    // Moving on to grass.bmp gives back the use the editor took for bark.bmp. That was its last,
    // so the texture also leaves the list.
    EXPECT_EQ(UsesOf("bark.bmp"), 0);
    EXPECT_EQ(engine::TEngine::FindResourceByName(engine->Textures, "bark.bmp"), -1);
}

TEST_F(EditorApplyTest, TheLightFieldsGoBackToTheLightTheyWereLoadedFrom) {
    Pick(xObject); // the first load shows no light, so Ok leaves the lights alone
    Ok();
    // Ok has loaded the page again, and this time light 0 is in the fields.
    EXPECT_EQ(editor->edLRadius->GetText(), "10");
    Type(editor->edLRadius, "15");
    Type(editor->edLDR, "0.5");
    Ok();
    EXPECT_FLOAT_EQ(engine->EffectLights[0].Radius, 15);
    EXPECT_FLOAT_EQ(engine->EffectLights[0].Diffuse.r, 0.5f);
    // Light 1 keeps its radius, so the values went to the one light shown.
    EXPECT_FLOAT_EQ(engine->EffectLights[1].Radius, 12);

    // Showing loads light 1 and then selects light 0: the fields still belong to light 1.
    editor->Hide();
    editor->SelectedLight = 1;
    Pick(xObject);
    Type(editor->edLRadius, "20");
    EXPECT_TRUE(editor->ApplyChanges());
    EXPECT_FLOAT_EQ(engine->EffectLights[1].Radius, 20);
    // Still the 15 from the first half, so the 20 did not end up in the light selected later.
    EXPECT_FLOAT_EQ(engine->EffectLights[0].Radius, 15);
}

TEST_F(EditorApplyTest, PlacingMovesTheObjectToTheNextPickOnly) {
    Pick(md2, {1, 1, 1});
    editor->bPlace->SetDown(true);
    editor->bPlaceClick(editor->bPlace);
    // The pick that selected the figure is still the last one when the button goes down. A tick
    // must not take it for a new pick, so the figure stays at its starting place and the button
    // stays down.
    editor->Timer1Timer(nullptr);
    ExpectAt(*engine->GetRenderobject(md2), {2, 0, 0});
    EXPECT_TRUE(editor->bPlace->Down()) << "the same pick does nothing";

    // A changed hit point is what counts as the next pick. The button comes up after it, so one
    // press places the object once.
    engine->LastPick.HitPoint = {3, 0.5f, 4};
    editor->Timer1Timer(nullptr);
    ExpectAt(*engine->GetRenderobject(md2), {3, 0.5f, 4});
    EXPECT_FALSE(editor->bPlace->Down());
}

TEST_F(EditorApplyTest, AParticleSystemIsAddedLinkedToTheSelectionOrAtThePlacePoint) {
    Pick(md2);
    editor->cbLink->SetChecked(true);
    editor->btAddPSysClick(nullptr);
    // Kept because the second add below selects another system.
    const int32_t linked = editor->SelectedId;
    ASSERT_NE(linked, md2);
    EXPECT_EQ(editor->lbObjekt->Caption(), "D3DParticles");
    engine::TRenderobject& figure = *engine->GetRenderobject(md2);
    // Moving the figure and updating what is attached to it carries the linked system to the same
    // point, which shows that the link exists and not merely that the two started together.
    figure.SetPosition({6, 1, 2});
    figure.UpdateAttached();
    ExpectAt(System(linked), {6, 1, 2});

    // With the link off, the new system has to appear at the place point and not at the selected
    // object.
    editor->PlacePoint = {7, 0, 7};
    editor->cbLink->SetChecked(false);
    editor->btAddPSysClick(nullptr);
    ExpectAt(System(editor->SelectedId), {7, 0, 7});
    EXPECT_EQ(System(editor->SelectedId).Params.MaxParticles, 25);
}

TEST_F(EditorApplyTest, TheSliderSeeksTrackZeroButTheTimersUpdatesDoNot) {
    Pick(skinned);
    auto* file = dynamic_cast<TD3DObject*>(engine->GetRenderobject(skinned))->GetXFile();
    const auto& sets = editor->AnimInfo.Sets;
    ASSERT_EQ(sets.size(), 2u);
    // The slider counts in the period of the set chosen, the progress in that of set 0.
    const int other = sets[0].Period != sets[1].Period ? 1 : 0;
    ASSERT_EQ(other, 1);
    editor->cbXAnimationset->SetItemIndex(other);

    file->SetTrackPosition(0, 0.25 * sets[0].Period);
    // The timer moves the slider to show the progress, and 0.25 becomes 2500 of 10000. If that
    // move also counted as a seek, it would be taken in the period of set 1 and shift the track,
    // so the progress is checked again.
    editor->Timer1Timer(nullptr);
    EXPECT_EQ(editor->tbAnimation->Position(), 2500);
    EXPECT_NEAR(file->GetAnimationProgress(0), 0.25, 1e-6);

    // A move from outside the timer does seek. 2000 is 0.2 of set 1's period, which is then
    // wrapped into set 0's. With periods of 2 and 15 that would be 3, wrapped to 1, a progress of
    // 0.5.
    editor->tbAnimation->SetPosition(2000);
    EXPECT_NEAR(file->GetAnimationProgress(0),
                std::fmod(sets[1].Period * 0.2, sets[0].Period) / sets[0].Period, 1e-6);
}

TEST_F(EditorApplyTest, ACancelledHeightMapStillAddsTheGeneratedTerrain) {
    Pick(xObject);
    // An empty answer stands for a cancelled dialog.
    Answer(std::nullopt);
    editor->btAddTerrainClick(nullptr);
    ASSERT_NE(editor->SelectedId, terrain);
    auto* added = dynamic_cast<TD3DTerrain*>(engine->GetRenderobject(editor->SelectedId));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->CellsX, 10);
    EXPECT_EQ(added->CellsZ, 10);
    EXPECT_FLOAT_EQ(added->CellSizeX, 2);
    // Shows that the height map was really asked for before the terrain was added.
    EXPECT_EQ(dialogFilters.at(0), "Heightmap (*.bmp)|*.bmp");
}

TEST_F(EditorApplyTest, AModelIsAddedFromTheDialogAndAFileThatDoesNotLoadAddsNothing) {
    Pick(terrain);
    Answer("box.x");
    editor->btAddModellClick(nullptr);
    ASSERT_NE(editor->SelectedId, terrain);
    // An id holds the kind times ObjectIdBase plus the index, so the division gives the kind back.
    EXPECT_EQ(editor->SelectedId / engine::ObjectIdBase, engine::KIND_XOBJECT);
    EXPECT_EQ(editor->lbDatei->Caption(), "box.x");
    // Root 0 is the D3DObject heading; the tree must list the new model without being refreshed by
    // the test.
    EXPECT_EQ(editor->TreeView->Items()->Root(0)->Count(), 3);

    const int32_t before = editor->SelectedId;
    Answer("nothing.x");
    editor->btAddModellClick(nullptr);
    // After a failed load the selection stays on the model added before, and the message names the
    // file.
    EXPECT_EQ(editor->SelectedId, before);
    ASSERT_FALSE(messages.empty());
    EXPECT_NE(messages.back().find("nothing.x"), std::string::npos) << messages.back();
}

TEST_F(EditorApplyTest, RemoveTakesTheObjectOutOfTheSceneAndTheTree) {
    Pick(md2);
    editor->btRemoveClick(nullptr);
    EXPECT_FALSE(engine->IsObjectValid(md2));
    EXPECT_EQ(editor->SelectedId, -1);
    EXPECT_EQ(editor->SelectedObject, nullptr);
    // Root 1 is the D3DMD2 heading, which stays in the tree when its last figure goes.
    EXPECT_EQ(editor->TreeView->Items()->Root(1)->Count(), 0);
}

TEST_F(EditorApplyTest, AnObjectGoneBehindTheEditorsBackIsNeitherChangedNorRemoved) {
    Pick(md2);
    // Removed through the engine, so the editor is not told and still holds the old selection.
    engine->RemoveObjectById(md2);
    const int32_t other = engine::ObjectId(
        engine::KIND_MD2OBJECT, engine->CreateMD2Object("knight.md2", "", {9, 0, 9}, {0, 0, 0}, 1, 5));
    // The case is only a real one if the ids are equal. An id lookup alone then finds a valid
    // object, and the editor has to notice that it is not the one it loaded.
    ASSERT_EQ(other, md2) << "the new figure takes the freed slot";
    Type(editor->edPx, "1");
    EXPECT_FALSE(editor->ApplyChanges());
    editor->btRemoveClick(nullptr);
    ASSERT_TRUE(engine->IsObjectValid(other));
    ExpectAt(*engine->GetRenderobject(other), {9, 0, 9});
}

TEST_F(EditorApplyTest, TheTerrainsSwitchesActAtOnce) {
    Pick(terrain);
    // In each of the three cases the box is set and its click handler called by hand. Ok is not
    // pressed, so the change has to come from the handler itself.
    editor->cbCenter->SetChecked(true);
    editor->cbCenterClick(nullptr);
    EXPECT_TRUE(Ground().Centred);
    editor->cbTRenderFields->SetChecked(false);
    editor->cbTRenderFieldsClick(nullptr);
    EXPECT_FALSE(Ground().RenderCells);
    editor->cbVisible->SetChecked(false);
    editor->cbVisibleClick(nullptr);
    EXPECT_FALSE(Ground().Visible);
}

} // namespace
} // namespace scene::testing
