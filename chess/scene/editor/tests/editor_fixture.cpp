/*
 * Sets up and tears down the world each editor test runs in. The constructor puts files, hooks,
 * the null backend and the class registrations in place before it makes the engine, then borrows
 * the editor from the engine and fills the scene. The hooks write into the fixture's own lists,
 * which a test reads afterwards, and the queue of file answers feeds the dialogs. Hooks,
 * factories, the engine pointer and the mouse state are process-wide, so the destructor resets
 * them for the next test.
 */
#include "editor_fixture.h"

#include "scene/meshes/water.h"
#include "scene/scene_registration.h"

#include "../../tests/skinned_model_text.h"
#include "scene_testing/md2_writer.h"
#include "scene_testing/x_mesh_text.h"

#include "d3d/direct3d_create.h"
#include "d3d/null_device.h"
#include "engine/frame_loop.h"
#include "engine/scene_factories.h"
#include "os/paths.h"
#include "vcl/dialogs.h"

namespace scene::testing {

EditorTest::EditorTest() {
    os::SetProgramFolder(folder.Path());
    for (const char* name : {"grass.bmp", "bark.bmp", "stone.bmp", "smoke.tga"})
        folder.Add(std::string("Textures/") + name, SolidBmp(0x808080));
    // Answering at once keeps a test from waiting on a box nobody can close; the text is kept for
    // the test to check.
    vcl::SetMessageBoxHook([this](const vcl::TMessageRequest& Request) {
        messages.push_back(Request.Text);
        return vcl::mrOk;
    });
    vcl::SetFileDialogHook([this](vcl::TFileRequest& Request) {
        dialogFilters.push_back(Request.Filter);
        // An empty queue and a queued nullopt both cancel, but only the nullopt is used up. With
        // {nullopt, "a.x"} the first dialog is cancelled, the second returns a.x and a third is
        // cancelled again.
        if (files.empty() || !files.front()) {
            if (!files.empty())
                files.pop_front();
            return false;
        }
        Request.FileName = *files.front();
        files.pop_front();
        return true;
    });
    d3d::InstallNullBackend({});
    engine::SceneFactories() = {};
    RegisterSceneClasses();
    RegisterEditorClasses();
    engine::DebugMode = true;
    engine = std::make_unique<engine::TEngine>();
    // Scene code reaches the engine through this global, as TAnimation::Update does for its frame
    // time, so it is set before the device and the scene are made.
    engine::Engine = engine.get();
    engine->InitDevice(nullptr);
    // The engine keeps ownership; the pointer is null if its scene editor is missing or of another
    // class.
    editor = dynamic_cast<TFEdit*>(engine->SceneEditor.get());
    BuildScene();
    messages.clear(); // the engine's own, shown under the debug switch
}

EditorTest::~EditorTest() {
    // The global still points at the engine during shutdown and destruction, and is cleared only
    // once the object is gone.
    engine->Shutdown();
    engine.reset();
    engine::Engine = nullptr;
    engine::DebugMode = false;
    engine::SceneFactories() = {};
    engine::MouseState = {};
    // Both hooks capture this fixture, so they must not outlive it.
    vcl::SetFileDialogHook({});
    vcl::SetMessageBoxHook({});
    os::SetProgramFolder({});
}

void EditorTest::BuildScene() {
    folder.Add("Data/box.x", XText(QuadMesh("Box", {{1, 1, 1, 1, ""}, {1, 0, 0, 1, ""}})));
    folder.Add("Data/figure.x", SkinnedModel(1));
    Md2Spec spec;
    for (int frame = 0; frame < 2; ++frame)
        spec.Frames.push_back(
            Md2Frame{{1, 1, 1}, {float(frame), 0, 0}, {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}}});
    spec.Lists.push_back(Strip({0, 1, 2, 3}));
    folder.Add("Data/knight.md2", WriteMd2(spec));

    using engine::ObjectId;
    xObject = ObjectId(engine::KIND_XOBJECT, engine->CreateXObject("box.x", {1, 0, 1}, {0, 0, 0}, {1, 1, 1},
                                                                   5, 0, 0, 1, "stone.bmp"));
    skinned = ObjectId(engine::KIND_XOBJECT,
                       engine->CreateXObject("figure.x", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 5, 2, 0, 1, ""));
    md2 = ObjectId(engine::KIND_MD2OBJECT,
                   engine->CreateMD2Object("knight.md2", "", {2, 0, 0}, {0, 0, 0}, 1, 5));
    engine::TAnimInfo picture;
    picture.TextureName = "grass.bmp";
    picture.FrameCount = picture.Columns = picture.Rows = 1;
    image = ObjectId(engine::KIND_IMAGE, engine->CreateImage({0, 1, 0}, {0, 0, 0}, {picture}, 1, 1, 0, 0, 0,
                                                             0, true, 0, 0, 1, 1, 0));
    imageArray = ObjectId(engine::KIND_IMAGEARRAY,
                          engine->CreateImageArray({0, 0, 0}, {4, 0, 4}, {0.1f, 0, 0.1f}, 2, 2, {1, 1}, 0,
                                                   "grass.bmp", int32_t(0xFFFFFFFF), 0.15f, 0.15f, 0));
    terrain = ObjectId(engine::KIND_TERRAIN, engine->CreateTerrain("", {0, 0, 0}, 8, 8, 1, 1, 1, 1, 0, 5));
    engine::TParticleParams params;
    params.Rate = 3;
    params.Life = 5;
    params.MaxParticles = 25;
    params.StartColor = {1, 1, 1, 1};
    particles = ObjectId(engine::KIND_PARTICLESYSTEM, engine->CreateParticleStd(params, 3, "smoke.tga", 1));
    cube = ObjectId(engine::KIND_SIMPLEOBJECT, engine->CreateCube({5, 0, 5}, {0, 0, 0}, {1, 1, 1}, 0, true));
    waterIndex = TD3DWater::AddToEngine(*engine, {0, -1, 0}, 20, 20, "");
    // The tenth-unit radius here and the 12 of the next light are the values the light page is
    // later expected to show.
    engine->AddEffectLight({0, 5, 0}, {0.1f, 0.1f, 0.1f, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, 20, 5, 10, 1);
    engine->AddEffectLight({3, 5, 0}, {0.2f, 0.2f, 0.2f, 1}, {1, 0, 0, 1}, {0, 0, 0, 1}, 30, 6, 12, 1);
    // ASSERT_TRUE returns from the function, which a constructor does not permit, so the checks
    // sit in this void method. A failure here also keeps gtest from running the test body.
    for (int32_t id : {xObject, skinned, md2, image, imageArray, terrain, particles, cube})
        ASSERT_TRUE(engine->IsObjectValid(id)) << id;
    ASSERT_GE(waterIndex, 0);
}

// The id goes both into the engine's pick record and into the editor before the editor is told to
// show it.
void EditorTest::Pick(int32_t Id, const engine::D3DXVECTOR3& HitPoint) {
    engine->LastPick.HitPoint = HitPoint;
    engine->LastPick.Info.Id = Id;
    editor->SelectedId = Id;
    editor->ShowPickedObject();
}

// A texture that is not in the list counts as 0 uses, the same as a listed one nobody holds.
int32_t EditorTest::UsesOf(const std::string& TextureName) {
    const int32_t index = engine::TEngine::FindResourceByName(engine->Textures, TextureName);
    return index >= 0 ? engine->Textures[index]->UseCount : 0;
}

} // namespace scene::testing
