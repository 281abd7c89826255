/*
 * Mesh files are written into a temporary folder, loaded by an engine on the null device, and
 * checked through the loaded data and through the draws that device records. The fixture holds the
 * folder, the engine and the captured log. A test writes its files first, then calls Start, then
 * creates objects and reaches from an object to its shared file and on to the root frame's mesh.
 * Tests of drawing empty the record just before they draw, so that what they read comes from that
 * draw. The cases run from loading through drawing, scaling, ray hits, shadows and device loss to
 * the coarse copy used in reflections.
 */
#include "scene/meshes/d3d_object.h"
#include "scene/meshes/mesh_preload.h"
#include "scene/scene_registration.h"
#include "scene_testing/x_mesh_text.h"

#include "d3d/direct3d_create.h"
#include "d3d/null_device.h"
#include "engine/engine.h"
#include "engine/scene_factories.h"
#include "engine/shadow_volume.h"
#include "engine_testing/pak_entry.h"
#include "os/log.h"
#include "os/paths.h"
#include "os_testing/temp_folder.h"

#include <gtest/gtest.h>
#include <ode/ode.h>

#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>
#include <sstream>

namespace scene {
namespace {

using namespace d3d;
using namespace scene::testing;

// Forwards to a real mesh but refuses every copy to another vertex layout.
class TCloneRefusingMesh : public TRefCounted<ID3DXMesh> {
public:
    // The wrapper takes its own reference to the real mesh, so that mesh outlives being replaced
    // by the wrapper in the holder it came from. The destructor gives the reference back.
    explicit TCloneRefusingMesh(ID3DXMesh* inner) : inner_(inner) { inner_->AddRef(); }
    ~TCloneRefusingMesh() override { inner_->Release(); }
    HRESULT DrawSubset(DWORD AttribId) override { return inner_->DrawSubset(AttribId); }
    DWORD GetNumFaces() override { return inner_->GetNumFaces(); }
    DWORD GetNumVertices() override { return inner_->GetNumVertices(); }
    DWORD GetFVF() override { return inner_->GetFVF(); }
    HRESULT GetDeclaration(D3DVERTEXELEMENT9 Declaration[MAX_FVF_DECL_SIZE]) override {
        return inner_->GetDeclaration(Declaration);
    }
    DWORD GetNumBytesPerVertex() override { return inner_->GetNumBytesPerVertex(); }
    DWORD GetOptions() override { return inner_->GetOptions(); }
    HRESULT GetDevice(IDirect3DDevice9** ppDevice) override { return inner_->GetDevice(ppDevice); }
    // Both ways of copying to another layout fail, and the output pointer is left untouched.
    // Everything else reaches the real mesh, so drawing and locking still work.
    HRESULT CloneMeshFVF(DWORD, DWORD, IDirect3DDevice9*, ID3DXMesh**) override { return E_OUTOFMEMORY; }
    HRESULT CloneMesh(DWORD, const D3DVERTEXELEMENT9*, IDirect3DDevice9*, ID3DXMesh**) override {
        return E_OUTOFMEMORY;
    }
    HRESULT GetVertexBuffer(IDirect3DVertexBuffer9** ppVB) override { return inner_->GetVertexBuffer(ppVB); }
    HRESULT GetIndexBuffer(IDirect3DIndexBuffer9** ppIB) override { return inner_->GetIndexBuffer(ppIB); }
    HRESULT LockVertexBuffer(DWORD Flags, void** ppData) override {
        return inner_->LockVertexBuffer(Flags, ppData);
    }
    HRESULT UnlockVertexBuffer() override { return inner_->UnlockVertexBuffer(); }
    HRESULT LockIndexBuffer(DWORD Flags, void** ppData) override {
        return inner_->LockIndexBuffer(Flags, ppData);
    }
    HRESULT UnlockIndexBuffer() override { return inner_->UnlockIndexBuffer(); }
    HRESULT GetAttributeTable(D3DXATTRIBUTERANGE* pAttribTable, DWORD* pAttribTableSize) override {
        return inner_->GetAttributeTable(pAttribTable, pAttribTableSize);
    }
    HRESULT GenerateAdjacency(float Epsilon, DWORD* pAdjacency) override {
        return inner_->GenerateAdjacency(Epsilon, pAdjacency);
    }
    HRESULT UpdateSemantics(const D3DVERTEXELEMENT9* Declaration) override {
        return inner_->UpdateSemantics(Declaration);
    }
    HRESULT LockAttributeBuffer(DWORD Flags, DWORD** ppData) override {
        return inner_->LockAttributeBuffer(Flags, ppData);
    }
    HRESULT UnlockAttributeBuffer() override { return inner_->UnlockAttributeBuffer(); }
    HRESULT Optimize(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut, DWORD* pFaceRemap,
                     ID3DXBuffer** ppVertexRemap, ID3DXMesh** ppOptMesh) override {
        return inner_->Optimize(Flags, pAdjacencyIn, pAdjacencyOut, pFaceRemap, ppVertexRemap, ppOptMesh);
    }
    HRESULT OptimizeInplace(DWORD Flags, const DWORD* pAdjacencyIn, DWORD* pAdjacencyOut, DWORD* pFaceRemap,
                            ID3DXBuffer** ppVertexRemap) override {
        return inner_->OptimizeInplace(Flags, pAdjacencyIn, pAdjacencyOut, pFaceRemap, ppVertexRemap);
    }
    HRESULT SetAttributeTable(const D3DXATTRIBUTERANGE* pAttribTable, DWORD cAttribTableSize) override {
        return inner_->SetAttributeTable(pAttribTable, cAttribTableSize);
    }

private:
    ID3DXMesh* inner_;
};

// Owns the surroundings of one test. The accessors below Start dereference the engine and cast
// without a check, so they need a completed Start and an index from a creation that succeeded.
class SceneMeshesTest : public ::testing::Test {
protected:
    SceneMeshesTest() {
        os::SetProgramFolder(folder.Path());
        // The sink captures this object, so it must be removed before the log and its lock are
        // destroyed.
        os::SetLogSink([this](std::string_view line) {
            std::lock_guard lock(logLock);
            log += std::string(line) + "\n";
        });
    }
    // The engine goes first, while the backend it drew through is still installed. The sink stays
    // until after that, so lines written during the teardown still find the log alive; the members
    // themselves are destroyed after this body.
    ~SceneMeshesTest() override {
        engine.reset();
        engine::SceneFactories() = {};
        InstallDirect3DBackend({});
        os::SetLogSink({});
        os::SetProgramFolder({});
    }
    // The engine on the null device with the mesh classes registered; files written before.
    void Start() {
        TAdapterConfig config;
        config.Caps.TextureOpCaps |= D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_MODULATE2X;
        InstallNullBackend(config);
        // The clock reads 0 at every call, so results cannot depend on how long a test takes.
        engine = std::make_unique<engine::TEngine>(engine::TTickSource{[] { return int64_t(0); }, 1000});
        engine::Engine = engine.get();
        engine->InitDevice(nullptr);
        // A failed assertion here leaves Start but not the test that called it.
        ASSERT_TRUE(engine->DeviceReady);
        RegisterSceneClasses();
        // Opens the scene once, because most tests call Render on a file or an object directly and
        // not through the engine's own frame.
        engine->Device->BeginScene();
    }
    // The cast holds because Start installed the null backend before the device was made.
    TNullDevice& Device() { return *static_cast<TNullDevice*>(engine->Device); }
    // Places the object at the origin without rotation and returns its index, or -1 when the file
    // does not load. The shadow detail is 1.0, which the preload requests have to match.
    int32_t Create(const std::string& name, uint8_t kind = 0, D3DXVECTOR3 scale = {1, 1, 1}) {
        return engine->CreateXObject(name, {0, 0, 0}, {0, 0, 0}, scale, 5, kind, 0, 1.0f, "");
    }
    TD3DObject& Object(int32_t index) { return *static_cast<TD3DObject*>(engine->XObjects[index]); }
    TXFile& File(int32_t object) { return *Object(object).GetXFile(); }
    // Follows object, file, root frame and mesh. It suits files loaded as a single mesh, where the
    // root frame carries that mesh.
    TD3DMesh& RootMesh(int32_t object) { return *File(object).GetRootFrame()->Mesh; }
    // The diffuse red of the material each recorded draw ran with.
    std::vector<float> DrawnReds() {
        // Test meshes give each subset its own red, so the list of reds reads as the order in
        // which subsets were drawn: {0.2, 0.1} means the second subset came first.
        std::vector<float> reds;
        for (const auto& draw : Device().Draws)
            reds.push_back(draw.State.Material.Diffuse.r);
        return reds;
    }
    // Steps by the mesh's own vertex size and reads the position at the start of each vertex, so
    // it works for layouts of different length. The lock is read-only and released before
    // returning.
    std::vector<D3DXVECTOR3> Positions(ID3DXMesh* mesh) {
        std::vector<D3DXVECTOR3> out;
        void* data = nullptr;
        EXPECT_EQ(mesh->LockVertexBuffer(D3DLOCK_READONLY, &data), S_OK);
        for (DWORD i = 0; i < mesh->GetNumVertices(); ++i)
            out.push_back(*reinterpret_cast<const D3DXVECTOR3*>(static_cast<const char*>(data) +
                                                                i * mesh->GetNumBytesPerVertex()));
        mesh->UnlockVertexBuffer();
        return out;
    }
    // The unscaled quad reaches x = 1, so the result reads directly as the scale baked into the
    // vertices. A mesh without vertices gives the starting value -1e9.
    float MaxX(ID3DXMesh* mesh) {
        float x = -1e9f;
        for (const auto& p : Positions(mesh))
            x = std::max(x, p.x);
        return x;
    }

    // What the log sink was given; the mesh preloader's workers write to it as well.
    std::string Log() {
        std::lock_guard lock(logLock);
        return log;
    }
    void ClearLog() {
        std::lock_guard lock(logLock);
        log.clear();
    }

    // Declared before the engine and therefore destroyed after it.
    os::testing::TempFolder folder;
    std::unique_ptr<engine::TEngine> engine;

private:
    std::mutex logLock;
    std::string log;
};

// ---- loading

TEST_F(SceneMeshesTest, ASingleMeshComesFromTheFolderBeforeThePackageAndThePackagesLastEntry) {
    // Each source holds a different number of subsets, so the count tells which one was loaded.
    // The name folder.x exists in the folder with 1 subset and in the package with 3; packed.x is
    // in the package twice, with 1 and then 2.
    folder.Add("Data/folder.x", XText(QuadMesh("A", {{}})));
    folder.Add("Data/data.pak",
               engine::testing::PakEntry("packed.x", XText(QuadMesh("A", {{}}))) +
                   engine::testing::PakEntry("packed.x", XText(QuadMesh("B", {{}, {}}))) +
                   engine::testing::PakEntry("folder.x", XText(QuadMesh("C", {{}, {}, {}}))));
    const std::string outside = folder.Add("elsewhere/path.x", XText(QuadMesh("D", {{}, {}, {}, {}})));
    std::string backslashed = outside;
    // The path outside the data folder is given with backslashes, which the loader has to accept
    // on any platform.
    std::replace(backslashed.begin(), backslashed.end(), '/', '\\');
    Start();
    struct Case {
        std::string name;
        uint32_t subsets;
    };
    // The expected 1 means that the folder won over the package, the 2 that the later entry won
    // over the earlier, and the 4 that a full path was opened as given.
    for (const Case& c : {Case{"folder.x", 1}, Case{"packed.x", 2}, Case{backslashed, 4}}) {
        SCOPED_TRACE(c.name);
        const int32_t object = Create(c.name);
        ASSERT_GE(object, 0);
        EXPECT_EQ(RootMesh(object).NumMaterials, c.subsets);
        EXPECT_TRUE(RootMesh(object).DrawMesh);
    }
}

// One text is loaded along three routes: ahead of time, from the folder during creation, and from
// the package. The results are then compared field by field.
TEST_F(SceneMeshesTest, APreloadedMeshIsTheSameAsOneLoadedOnTheMainThreadAndOnTheDrawDevice) {
    const std::string text = XText(QuadMesh("A", {{0.25f, 0.5f, 0.75f, 1, ""}, {1, 0, 0, 1, ""}}));
    folder.Add("Data/ahead.x", text);
    // The same text needs a second name, since two objects created from one name share a single
    // loaded file and there would be nothing to compare.
    folder.Add("Data/inline.x", text);
    folder.Add("Data/broken.x", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;");
    folder.Add("Data/data.pak", engine::testing::PakEntry("packed.x", text));
    Start();
    // The package and a request with another shadow detail stay the main thread's.
    PreloadMeshes(
        {{"ahead.x", 0, 1.0f}, {"broken.x", 0, 1.0f}, {"packed.x", 0, 1.0f}, {"inline.x", 0, 0.5f}});
    // Creation asks for shadow detail 1.0. The request for inline.x was made with 0.5 and does not
    // match, so that file is loaded here.
    const int32_t ahead = Create("ahead.x"), plain = Create("inline.x"), packed = Create("packed.x");
    ASSERT_GE(ahead, 0);
    ASSERT_GE(plain, 0);
    ASSERT_GE(packed, 0);
    // Emptied first, so that the line looked for below was written from here on and not by an
    // earlier load.
    ClearLog();
    EXPECT_EQ(Create("broken.x"), -1);
    EXPECT_NE(Log().find("3D scene: the mesh \"broken.x\""), std::string::npos) << Log();
    DropPreloadedMeshes();
    const TD3DMesh& a = RootMesh(ahead);
    // Materials, adjacency, draw order and shadow edges are all derived while loading, so a step
    // left out on one route would show up as a difference here.
    for (const TD3DMesh* other : {&RootMesh(plain), &RootMesh(packed)}) {
        EXPECT_EQ(a.NumMaterials, other->NumMaterials);
        EXPECT_FLOAT_EQ(a.Materials[0].Ambient.g, other->Materials[0].Ambient.g);
        EXPECT_EQ(a.Adjacency, other->Adjacency);
        EXPECT_EQ(a.DrawOrder, other->DrawOrder);
        EXPECT_EQ(a.SysMesh->GetNumFaces(), other->SysMesh->GetNumFaces());
        ASSERT_TRUE(a.ShadowMesh && other->ShadowMesh);
        EXPECT_EQ(a.ShadowMesh->GetNumVertices(), other->ShadowMesh->GetNumVertices());
        EXPECT_EQ(a.ShadowEdges.FaceCount(), other->ShadowEdges.FaceCount());
    }
    // Every mesh the object keeps lives on the engine's device, not on a worker's.
    for (ID3DXMesh* mesh : {a.SysMesh.Get(), a.ShadowMesh.Get(), a.DrawMesh.Get()}) {
        // GetDevice hands out a reference, which the holder releases at the end of each round.
        TRef<IDirect3DDevice9> device;
        ASSERT_EQ(mesh->GetDevice(device.Out()), S_OK);
        EXPECT_EQ(device.Get(), engine->Device);
    }
    EXPECT_FALSE(TakePreloadedMesh("ahead.x", 0, 1.0f).has_value()) << "handed over once";
}

TEST_F(SceneMeshesTest, FilesThatDoNotLoadGiveNoObjectAndALogLine) {
    folder.Add("Data/broken.x", "xof 0303txt 0032\nMesh { 3; 0;0;0;, 1;0;0;");
    // A well-formed file whose one frame holds no mesh: it parses, but there is nothing to draw.
    folder.Add("Data/frameless.x", XText("Frame Empty { }\n"));
    Start();
    struct Case {
        std::string name;
        uint8_t kind;
    };
    // Kind 0 loads a single mesh and kind 1 a hierarchy of frames. Missing and damaged files go
    // through both, since each kind has to report failure by itself.
    for (const Case& c : {Case{"missing.x", 0}, Case{"broken.x", 0}, Case{"missing.x", 1},
                          Case{"broken.x", 1}, Case{"frameless.x", 1}, Case{"skinned.x", 2}}) {
        SCOPED_TRACE(c.name + " kind " + std::to_string(c.kind));
        ClearLog();
        EXPECT_EQ(Create(c.name, c.kind), -1);
        EXPECT_NE(Log().find("3D scene:"), std::string::npos) << Log();
    }
    // A failed load must not leave a file behind: either the list is empty or its first slot is
    // null. The count is checked first because indexing an empty list would be out of range.
    EXPECT_EQ(engine->XFiles.Count() > 0 ? engine->XFiles[0] : nullptr, nullptr);
}

// The green and blue of the ambient colour come out as the 0.5 and 0.75 written as diffuse. An
// empty texture name gives the index -1, meaning no texture.
TEST_F(SceneMeshesTest, MaterialsTakeTheirDiffuseAsAmbient) {
    folder.Add("Data/one.x", XText(QuadMesh("A", {{0.25f, 0.5f, 0.75f, 1, ""}})));
    Start();
    const TD3DMesh& mesh = RootMesh(Create("one.x"));
    ASSERT_EQ(mesh.Materials.size(), 1u);
    EXPECT_FLOAT_EQ(mesh.Materials[0].Ambient.g, 0.5f);
    EXPECT_FLOAT_EQ(mesh.Materials[0].Ambient.b, 0.75f);
    EXPECT_EQ(mesh.TextureIndices[0], -1);
}

// Board holds two meshes and a nested frame with a third. The mesh counts differ, 1 material
// against 2, so the kept mesh is recognised by its count as well as its name.
TEST_F(SceneMeshesTest, AFrameFileKeepsItsFramesTransformsAndTheFirstMeshOfAFrame) {
    folder.Add("Data/frames.x",
               XText("Frame Board {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 5,0,0,1;; }\n" +
                     QuadMesh("First", {{}}) + QuadMesh("Second", {{}, {}}) + " Frame Inner { " +
                     QuadMesh("Deep", {{}}) + " }\n}\n"));
    Start();
    const int32_t object = Create("frames.x", 1);
    ASSERT_GE(object, 0);
    TD3DFrame* board = Object(object).FindFrame("Board");
    ASSERT_NE(board, nullptr);
    // Vectors are rows here, so the translation sits in the fourth row and the 5 written in the
    // file arrives in _41.
    EXPECT_EQ(board->Matrix._41, 5.0f);
    EXPECT_EQ(board->Mesh->Name, "First");
    EXPECT_EQ(board->Mesh->NumMaterials, 1u);
    // Sorting by texture is left out for the meshes of a frame file, so there is no order to look
    // up.
    EXPECT_TRUE(board->Mesh->DrawOrder.empty());
    EXPECT_NE(Object(object).FindFrame("Inner"), nullptr);
    // Frame names are compared with case, so "inner" does not find "Inner".
    EXPECT_EQ(Object(object).FindFrame("inner"), nullptr);
    // The box spans both frames' meshes, the board's moved by its transform.
    EXPECT_FLOAT_EQ(Object(object).LocalBox.Min.x, 0.0f);
    // Board's quad runs from 0 to 1 and is shifted by 5, which gives 6.
    EXPECT_FLOAT_EQ(Object(object).LocalBox.Max.x, 6.0f);
}

// ---- drawing

TEST_F(SceneMeshesTest, SubsetsSharingATextureAreDrawnTogether) {
    // The file order is b, a, b and none. Sorting puts the untextured subset first and then a
    // before b, while the two subsets of b keep their order, 0.1 before 0.3.
    folder.Add("Data/order.x", XText(QuadMesh("A", {{0.1f, 0, 0, 1, "b.bmp"},
                                                    {0.2f, 0, 0, 1, "a.bmp"},
                                                    {0.3f, 0, 0, 1, "b.bmp"},
                                                    {0.4f, 0, 0, 1, ""}})));
    Start();
    const int32_t object = Create("order.x");
    // Drops what creation may have recorded, so the draws counted below belong to this Render.
    Device().ClearRecords();
    // Each quad subset adds 4 to the returned count, so four subsets give 16.
    EXPECT_EQ(File(object).Render({}), 16);
    const std::vector<float> reds = DrawnReds();
    ASSERT_EQ(reds.size(), 4u);
    EXPECT_FLOAT_EQ(reds[0], 0.4f); // no texture sorts first
    EXPECT_FLOAT_EQ(reds[1], 0.2f);
    EXPECT_FLOAT_EQ(reds[2], 0.1f);
    EXPECT_FLOAT_EQ(reds[3], 0.3f);
}

// A file is drawn in two passes: the first takes the opaque subsets, the second the blended ones.
// The table pairs each draw's red with its blend state, so both the choice of pass and the order
// are checked.
TEST_F(SceneMeshesTest, OpaqueSubsetsDrawInTheFirstPassAndTranslucentOnesInTheSecond) {
    folder.Add("Data/opaque.x", XText(QuadMesh("A", {{0.1f, 0, 0, 1, ""}, {0.2f, 0, 0, 1, ""}})));
    folder.Add("Data/half.x", XText(QuadMesh("A", {{0.1f, 0, 0, 1, ""}, {0.2f, 0, 0, 0.5f, ""}})));
    Start();
    struct Case {
        const char* name;
        const char* file;
        bool forceBlend;
        uint8_t renderFlags;
        std::vector<float> reds;
        std::vector<DWORD> blending;
        std::vector<DWORD> destBlend;
    };
    // In half.x the subset with alpha 0.5 waits for the second pass, hence blending {0, 1}. Forced
    // blending runs both subsets through both passes, which makes 2 * 2 = 4 draws. Render flag 4
    // wins over forced blending and over the material's alpha: two plain draws remain.
    const std::vector<Case> cases = {
        {"all opaque: one pass", "opaque.x", false, 0, {0.1f, 0.2f}, {0, 0}, {}},
        {"alpha 0.5 only in pass 1", "half.x", false, 0, {0.1f, 0.2f}, {0, 1}, {}},
        {"forced blend: pass 1 draws every subset additively",
         "opaque.x",
         true,
         0,
         {0.1f, 0.2f, 0.1f, 0.2f},
         {1, 1, 1, 1},
         {D3DBLEND_ONE, D3DBLEND_ONE, D3DBLEND_ONE, D3DBLEND_ONE}},
        {"no transparency: everything once, unblended", "half.x", true, 4, {0.1f, 0.2f}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t object = Create(c.file);
        // Set after creation and before drawing, because the passes consult the engine's flags
        // while rendering.
        engine->RenderFlags = c.renderFlags;
        Device().ClearRecords();
        TMeshDrawArgs args;
        args.ForceBlend = c.forceBlend;
        File(object).Render(args);
        EXPECT_EQ(DrawnReds(), c.reds);
        std::vector<DWORD> blending, destBlend;
        for (const auto& draw : Device().Draws) {
            blending.push_back(draw.State.RenderState(D3DRS_ALPHABLENDENABLE));
            destBlend.push_back(draw.State.RenderState(D3DRS_DESTBLEND));
        }
        EXPECT_EQ(blending, c.blending);
        // The destination factor matters when blending is forced; the other cases leave the list
        // empty and skip the comparison.
        if (!c.destBlend.empty()) {
            EXPECT_EQ(destBlend, c.destBlend);
        }
        // Blended subsets come last, so the last draw's state tells whether the file had any. The
        // answer is updated by Render and is asked for after it.
        EXPECT_EQ(File(object).HasTransparentSubsets(), c.blending.back() == 1);
        // The states the draw changed are back as they were.
        DWORD blend = 9, zwrite = 9;
        // Both variables start at 9, a value neither state can have here, so a query that wrote
        // nothing would not pass as restored.
        engine->Device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
        engine->Device->GetRenderState(D3DRS_ZWRITEENABLE, &zwrite);
        EXPECT_EQ(blend, 0u);
        EXPECT_EQ(zwrite, 1u);
        engine->RemoveObject(1, object);
    }
}

// Both subsets are opaque in the file, but the object's material has alpha 0.5. It replaces the
// colour of each and moves each to the blended pass, so there are two draws with red 0.7 and not
// the file's 0.1 and 0.2.
TEST_F(SceneMeshesTest, AnObjectMaterialDecidesTheTransparencyOfEverySubset) {
    folder.Add("Data/opaque.x", XText(QuadMesh("A", {{0.1f, 0, 0, 1, ""}, {0.2f, 0, 0, 1, ""}})));
    Start();
    const int32_t object = Create("opaque.x");
    D3DMATERIAL9 glass{};
    glass.Diffuse = {0.7f, 0, 0, 0.5f};
    Object(object).SetMaterial(glass);
    engine->RenderFlags = 2; // no frustum culling
    Device().ClearRecords();
    Object(object).Render();
    EXPECT_EQ(DrawnReds(), (std::vector<float>{0.7f, 0.7f}));
    for (const auto& draw : Device().Draws)
        EXPECT_EQ(draw.State.RenderState(D3DRS_ALPHABLENDENABLE), 1u);
}

// The expected lists start with the subset without a texture although it comes second in the file,
// because untextured subsets are sorted to the front.
TEST_F(SceneMeshesTest, SubsetTexturesOverridesAndDetailTexturesGoToTheirStages) {
    folder.Add("Textures/wood.bmp", SolidBmp(0x806040));
    folder.Add("Textures/detail.bmp", SolidBmp(0x808080));
    folder.Add("Data/pair.x", XText(QuadMesh("A", {{0.1f, 0, 0, 1, "wood.bmp"}, {0.2f, 0, 0, 1, ""}})));
    Start();
    const int32_t object = Create("pair.x");
    const int32_t wood = RootMesh(object).TextureIndices[0];
    const int32_t detail = engine->GetTexture("detail.bmp", false, 0);
    ASSERT_GE(wood, 0);
    ASSERT_GE(detail, 0);
    // Textures are compared by pointer, so a stage has to hold the very object the engine keeps
    // under that index.
    auto texture = [&](int32_t index) -> IDirect3DBaseTexture9* { return engine->Textures[index]->Texture; };
    struct Case {
        const char* name;
        int32_t override, detail;
        std::vector<std::array<IDirect3DBaseTexture9*, 2>> stages; // per draw: stages 0 and 1
    };
    // An index of -1 means none. The override replaces stage 0 even for the subset that has no
    // texture of its own, while the detail texture goes to stage 1 and leaves stage 0 alone.
    const std::vector<Case> cases = {
        {"own textures; none for the untextured subset",
         -1,
         -1,
         {{nullptr, nullptr}, {texture(wood), nullptr}}},
        {"the override on every subset",
         detail,
         -1,
         {{texture(detail), nullptr}, {texture(detail), nullptr}}},
        {"the detail texture on stage 1",
         -1,
         detail,
         {{nullptr, texture(detail)}, {texture(wood), texture(detail)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Device().ClearRecords();
        TMeshDrawArgs args;
        args.TextureOverride = c.override;
        args.DetailTexture = c.detail;
        File(object).Render(args);
        std::vector<std::array<IDirect3DBaseTexture9*, 2>> stages;
        for (const auto& draw : Device().Draws)
            stages.push_back({draw.State.Textures[0], draw.State.Textures[1]});
        EXPECT_EQ(stages, c.stages);
    }
}

// An effect file of techniques that draw white.
std::string Techniques(const std::vector<std::string>& names) {
    // Each name becomes a technique of one pass. The null device records the technique's name with
    // the draw, so the shaders can stay minimal.
    std::string text;
    for (const std::string& name : names)
        text += "technique " + name +
                " { pass P0 { vertex { void main() { gl_Position = POSITION; } }\n"
                "fragment { void main() { fragColor = vec4(1.0); } } } }\n";
    return text;
}

// A blended subset looks for the technique's name with "Trans" added. Glow has GlowTrans in the
// file and switches to it; Plain has no such partner and keeps its own technique for both subsets.
TEST_F(SceneMeshesTest, TheEffectPathTakesTheTransTechniqueForBlendedSubsetsWhenThereIsOne) {
    folder.Add("Data/half.x", XText(QuadMesh("A", {{0.1f, 0, 0, 1, ""}, {0.2f, 0, 0, 0.5f, ""}})));
    folder.Add("Shader/wave.fx", Techniques({"Glow", "GlowTrans", "Plain"}));
    Start();
    struct Case {
        const char* effect;
        std::vector<std::string> techniques;
    };
    for (const Case& c : {Case{"Glow", {"Glow", "GlowTrans"}}, Case{"Plain", {"Plain", "Plain"}}}) {
        SCOPED_TRACE(c.effect);
        const int32_t object =
            engine->CreateXObject("half.x", {0, 0, 5}, {0, 0, 0}, {1, 1, 1}, 5, 0, 0, 1.0f, "");
        // The effect is asked for by technique name; wave.fx, the file that holds it, is not
        // named.
        ASSERT_TRUE(Object(object).AddEffect(0, c.effect));
        engine->RenderFlags = 2;
        Device().ClearRecords();
        // Two quad subsets at 4 each.
        EXPECT_EQ(Object(object).Render(), 8);
        std::vector<std::string> techniques;
        for (const auto& draw : Device().Draws)
            techniques.push_back(draw.Effect ? draw.Effect->Technique : "fixed");
        // A draw made without an effect would appear as "fixed" and fail the comparison.
        EXPECT_EQ(techniques, c.techniques);
        engine->RemoveObject(1, object);
    }
}

// ---- scale, shadow detail, saving

TEST_F(SceneMeshesTest, ScalingTheFileRescalesByTheRatioToItsCurrentScale) {
    // The file remembers its current scale and multiplies the vertices by new / current. Going 1,
    // 2, 4 applies the factors 1, 2 and 2, so x reaches 4; multiplying by the requested values
    // would have reached 8.
    folder.Add("Data/quad.x", XText(QuadMesh("A", {{}})));
    Start();
    const int32_t object = Create("quad.x");
    TXFile& file = File(object);
    TD3DMesh& mesh = RootMesh(object);
    file.SetUniformScale(1);
    EXPECT_FLOAT_EQ(MaxX(mesh.SysMesh.Get()), 1.0f);
    file.SetUniformScale(2);
    EXPECT_FLOAT_EQ(MaxX(mesh.SysMesh.Get()), 2.0f);
    EXPECT_FLOAT_EQ(MaxX(mesh.DrawMesh.Get()), 2.0f);
    file.SetUniformScale(4);
    EXPECT_FLOAT_EQ(MaxX(mesh.SysMesh.Get()), 4.0f);
    EXPECT_FLOAT_EQ(mesh.Scale.x, 2.0f); // the last step's factor
    // The system, draw and shadow meshes each hold their own vertices and have to be scaled
    // together, or the shadow would no longer fit the mesh.
    EXPECT_FLOAT_EQ(MaxX(mesh.ShadowMesh.Get()), 4.0f);
    D3DXVECTOR3 current, initial;
    // Selector 0 reads the scale now in force and 1 the one given at loading, which later scaling
    // leaves alone.
    file.GetScale(0, current);
    file.GetScale(1, initial);
    EXPECT_EQ(current, D3DXVECTOR3(4, 4, 4));
    EXPECT_EQ(initial, D3DXVECTOR3(1, 1, 1));
}

TEST_F(SceneMeshesTest, ShadowDetailChangesOnlyForANewPositiveValueAndIsClampedWhenRebuilt) {
    folder.Add("Data/quad.x", XText(QuadMesh("A", {{}})));
    Start();
    TXFile& file = File(Create("quad.x"));
    // The file was created with detail 1.0. Zero is ignored, and so is 1.0 because nothing would
    // change; neither may cause a rebuild.
    file.SetShadowMeshDetail(0);
    EXPECT_FALSE(file.ShadowDirty);
    file.SetShadowMeshDetail(1.0f);
    EXPECT_FALSE(file.ShadowDirty);
    // Setting a new value just marks the shadow mesh as outdated. The rebuild waits for the next
    // Render, which clears the mark, and even a detail as low as 0.05 leaves a mesh behind.
    file.SetShadowMeshDetail(0.05f);
    EXPECT_TRUE(file.ShadowDirty);
    file.Render({});
    EXPECT_FALSE(file.ShadowDirty);
    EXPECT_TRUE(file.GetRootFrame()->Mesh->ShadowMesh);
}

TEST_F(SceneMeshesTest, SavingDividesByTheScaleSoThatTheReloadedFileScalesAgain) {
    folder.Add("Data/quad.x", XText(QuadMesh("A", {{0.5f, 0.25f, 1, 1, "wood.jpg"}})));
    Start();
    // Scale 3 is baked into the vertices on loading, so x reaches 3 in memory.
    const int32_t object = Create("quad.x", 0, {3, 3, 3});
    EXPECT_FLOAT_EQ(MaxX(RootMesh(object).SysMesh.Get()), 3.0f);
    // Saving divides by that scale and writes x = 1. The second load uses scale 1 and must find 1;
    // without the division it would find 3, and loading with scale 3 again would give 9.
    ASSERT_TRUE(File(object).SaveToFile("saved.x"));
    const int32_t again = Create(folder.Path() + "\\saved.x");
    ASSERT_GE(again, 0);
    EXPECT_FLOAT_EQ(MaxX(RootMesh(again).SysMesh.Get()), 1.0f);
    // The texture is kept by name, so it survives the round trip although no such picture is in
    // the folder.
    EXPECT_EQ(RootMesh(again).TextureNames[0], "wood.jpg");
    EXPECT_FLOAT_EQ(RootMesh(again).Materials[0].Diffuse.g, 0.25f);
}

// ---- the mesh object

TEST_F(SceneMeshesTest, TwoObjectsShareBakedScaleButNotTheTransformScale) {
    folder.Add("Data/quad.x", XText(QuadMesh("A", {{}})));
    Start();
    // The second creation finds the file already loaded and adds a user to it.
    const int32_t a = Create("quad.x"), b = Create("quad.x");
    ASSERT_EQ(Object(a).GetXFileIndex(), Object(b).GetXFileIndex());
    EXPECT_EQ(File(a).UseCount, 2);
    // With false the scale goes into this object's transform alone, so the world box of the other
    // object stays at 1.
    Object(a).ApplyScale({2, 2, 2}, false);
    EXPECT_FLOAT_EQ(Object(b).WorldBox.Max.x, 1.0f);
    EXPECT_FLOAT_EQ(Object(a).WorldBox.Max.x, 2.0f);
    // With true the scale is baked into the shared file, so the other object changes as well.
    Object(a).ApplyScale({3, 3, 3}, true);
    EXPECT_FLOAT_EQ(Object(a).LocalBox.Max.x, 3.0f);
    // The quad has no depth, yet z reads 3 too: the result follows the file's scale, the current
    // one with true and the one from loading with false.
    EXPECT_EQ(Object(b).GetBoundingBox(true), D3DXVECTOR3(3, 3, 3));
    EXPECT_EQ(Object(b).GetBoundingBox(false), D3DXVECTOR3(1, 1, 1));
    // Removing one object must leave the file alive for the other; the count falls from 2 to 1.
    engine->RemoveObject(1, a);
    EXPECT_EQ(File(b).UseCount, 1);
}

TEST_F(SceneMeshesTest, RaysFindTheMeshThroughTheBoxOrFromInsideIt) {
    // The last argument places the quad at z = 0.5, so a ray that starts at z = -2 meets it after
    // 2.5.
    folder.Add("Data/quad.x", XText(QuadMesh("A", {{}}, 0.5f)));
    folder.Add("Data/cube.x", XText(R"(Mesh Cube {
 8;
 0;0;0;, 0;1;0;, 1;1;0;, 1;0;0;, 0;0;1;, 0;1;1;, 1;1;1;, 1;0;1;;
 6;
 4;0,1,2,3;, 4;7,6,5,4;, 4;4,5,1,0;, 4;3,2,6,7;, 4;1,5,6,2;, 4;4,0,3,7;;
}
)"));
    Start();
    const int32_t quad = Create("quad.x");
    float u, v, distance;
    D3DXVECTOR3 hit;
    // Starts at a value no result has, so that both the 0 of a hit and the -1 of a miss must have
    // been written by the call.
    int32_t frame = 5;
    // Through the flat box onto the quad; the file reports the hit as 0.
    ASSERT_TRUE(Object(quad).IntersectRay({0.5f, 0.5f, -2}, {0.5f, 0.5f, 2}, u, v, distance, hit, frame, 0));
    EXPECT_EQ(frame, 0);
    EXPECT_NEAR(distance, 2.5f, 1e-5f);
    EXPECT_NEAR(hit.z, 0.5f, 1e-5f);
    // The last argument 1 skips the box test, so this miss is decided by the triangles themselves.
    EXPECT_FALSE(Object(quad).IntersectRay({3, 3, -2}, {3, 3, 2}, u, v, distance, hit, frame, 1));
    EXPECT_EQ(frame, -1);

    const int32_t cube = Create("cube.x");
    // From inside, the ray meets the far side.
    ASSERT_TRUE(
        Object(cube).IntersectRay({0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 3}, u, v, distance, hit, frame, 0));
    // The ray starts at z = 0.5 inside the cube and leaves through the face at z = 1.
    EXPECT_NEAR(distance, 0.5f, 1e-5f);
    // A ray past the box is refused by the box test and still hits nothing with it skipped.
    EXPECT_FALSE(Object(cube).IntersectRay({5, 5, -2}, {5, 5, 2}, u, v, distance, hit, frame, 0));
    Object(cube).Visible = false;
    // A hidden object cannot be hit. The same ray would otherwise meet the face at z = 0, so the
    // refusal comes from Visible and not from the geometry.
    EXPECT_FALSE(Object(cube).IntersectRay({0.5f, 0.5f, -2}, {0.5f, 0.5f, 2}, u, v, distance, hit, frame, 1));
}

// The ray is tested against unscaled, unrotated vertices and the result has to be brought back. In
// the mesh's own units the distance would be half, 10 / 2 = 5.
TEST_F(SceneMeshesTest, AHitOnARotatedScaledObjectIsInWorldUnits) {
    folder.Add("Data/quad.x", XText(QuadMesh("A", {{}})));
    Start();
    const int32_t object = engine->CreateXObject("quad.x", {10, 0, 0}, {0, std::numbers::pi_v<float> / 2, 0},
                                                 {1, 1, 1}, 5, 0, 0, 1.0f, "");
    Object(object).ApplyScale({2, 2, 2}, false);
    // Turned a quarter about y, the quad lies in the plane x = 10 from z = 0 to z = -2.
    float u, v, distance;
    D3DXVECTOR3 hit;
    int32_t frame;
    ASSERT_TRUE(Object(object).IntersectRay({0, 1, -1}, {20, 1, -1}, u, v, distance, hit, frame, 0));
    // World z = -1 and y = 1 are the middle of the doubled quad, which is (0.5, 0.5) in the file.
    EXPECT_NEAR(hit.x, 10.0f, 1e-4f);
    EXPECT_NEAR(hit.y, 1.0f, 1e-4f);
    EXPECT_NEAR(hit.z, -1.0f, 1e-4f);
    EXPECT_NEAR(distance, 10.0f, 1e-4f);
}

TEST_F(SceneMeshesTest, AFrameFileReportsItsNearestHitMeasuredInTheObjectsUnits) {
    // Far: a quad at z = 4. Near: a quad at z = 1 in a frame scaled by 4 (its own z 0.25).
    folder.Add("Data/frames.x",
               XText("Frame Far { " + QuadMesh("F", {{}}, 4) + " }\n" +
                     "Frame Near {\n FrameTransformMatrix { 4,0,0,0, 0,4,0,0, 0,0,4,0, 0,0,0,1;; }\n" +
                     QuadMesh("N", {{}}, 0.25f) + "}\n"));
    Start();
    // The nearer quad is second in the file, so taking the first hit would give the far one.
    const int32_t object = Create("frames.x", 1);
    ASSERT_GE(object, 0);
    float u, v, distance;
    D3DXVECTOR3 hit;
    int32_t frame;
    ASSERT_TRUE(
        Object(object).IntersectRay({0.5f, 0.5f, -1}, {0.5f, 0.5f, 10}, u, v, distance, hit, frame, 0));
    // A hit in a frame file leaves the frame number at -1; the single hits are kept in FrameHits,
    // one for each of the two quads here.
    EXPECT_EQ(frame, -1);
    // From z = -1 to z = 1 is 2. Inside the scaled frame the same stretch measures 2 / 4 = 0.5,
    // which must not be compared with the far quad's 5 before it is converted.
    EXPECT_NEAR(distance, 2.0f, 1e-4f);
    EXPECT_NEAR(hit.z, 1.0f, 1e-4f);
    ASSERT_EQ(Object(object).FrameHits.size(), 2u);
}

TEST_F(SceneMeshesTest, HighlightingOffRestoresTheBaseMaterialExactly) {
    folder.Add("Data/quad.x", XText(QuadMesh("A", {{}})));
    Start();
    TD3DObject& object = Object(Create("quad.x"));
    // The base has an emissive part of its own, so switching the highlight off has to bring back
    // 0.1 and not merely clear it to 0.
    D3DMATERIAL9 base{};
    base.Diffuse = {0.3f, 0.4f, 0.5f, 1};
    base.Emissive = {0.1f, 0, 0, 1};
    object.SetMaterial(base);
    object.SetHighlight(true);
    EXPECT_EQ(object.Material.Emissive.r, 1.0f);
    EXPECT_EQ(object.Material.Diffuse.r, 0.3f); // untextured: diffuse kept
    object.SetHighlight(false);
    // The structure is made of floats without padding, so comparing bytes is valid and catches
    // even a rounding difference. The base copy must not have taken on the highlight either.
    EXPECT_EQ(std::memcmp(&object.Material, &base, sizeof base), 0);
    EXPECT_EQ(std::memcmp(&object.BaseMaterial, &base, sizeof base), 0);
}

TEST_F(SceneMeshesTest, AnObjectWithoutShadowDrawsWithoutStencilAndLeavesItAsFound) {
    folder.Add("Data/quad.x", XText(QuadMesh("A", {{}})));
    Start();
    TD3DObject& object = Object(Create("quad.x"));
    engine->ShadowsOn = true;
    engine->RenderFlags = 2; // no frustum culling
    object.CastShadow = false;
    // Turned on beforehand so that two things can be told apart: the draw itself runs with stencil
    // off, and the device has it on again afterwards.
    engine->Device->SetRenderState(D3DRS_STENCILENABLE, 1);
    Device().ClearRecords();
    EXPECT_EQ(object.Render(), 4);
    ASSERT_FALSE(Device().Draws.empty());
    EXPECT_EQ(Device().Draws[0].State.RenderState(D3DRS_STENCILENABLE), 0u);
    DWORD stencil = 0;
    engine->Device->GetRenderState(D3DRS_STENCILENABLE, &stencil);
    EXPECT_EQ(stencil, 1u);
}

TEST_F(SceneMeshesTest, ASingleMeshCastsAVolumeAndAFrameFileNone) {
    folder.Add("Data/quad.x", XText(QuadMesh("A", {{}})));
    folder.Add("Data/frames.x", XText("Frame Only { " + QuadMesh("F", {{}}) + " }\n"));
    Start();
    engine::TEffectLight light;
    light.Position = {0, 10, 0};
    light.Radius = 100;
    // Added before the objects are created; a volume is built per light, so one light in reach
    // gives one volume.
    engine->EffectLights.push_back(light);
    const int32_t quad = Create("quad.x"), frames = Create("frames.x", 1);
    // The engine's switch overrides the object: with shadows off it does not cast, whatever lights
    // there are.
    EXPECT_FALSE(Object(quad).CastsShadow()); // shadows off
    engine->ShadowsOn = true;
    EXPECT_TRUE(Object(quad).CastsShadow());
    ASSERT_EQ(Object(quad).ShadowVolumes.size(), 1u);
    EXPECT_GT(Object(quad).ShadowVolumes[0]->VertexCount, 0);
    // Same quad, same light, but loaded as frames, and that kind casts no volume.
    EXPECT_FALSE(Object(frames).CastsShadow());
}

TEST_F(SceneMeshesTest, LossAndResetRebuildTheDrawAndTangentMeshes) {
    folder.Add("Data/quad.x", XText(QuadMesh("A", {{}})));
    Start();
    const int32_t object = Create("quad.x");
    TD3DMesh& mesh = RootMesh(object);
    // Tangent mode replaces the draw mesh by a copy with a longer vertex and makes the declaration
    // that describes it.
    ASSERT_TRUE(File(object).SetTangentMode(true));
    EXPECT_EQ(mesh.DrawMesh->GetNumBytesPerVertex(), 52u);
    EXPECT_TRUE(mesh.VertexDecl);
    // Losing the device drops the draw mesh and the recorded states but remembers the mode. The
    // refused switch below must not change it, since the reset relies on it to rebuild the 52-byte
    // layout.
    File(object).OnLostDevice();
    EXPECT_FALSE(mesh.DrawMesh);
    EXPECT_FALSE(mesh.StateRestore);
    EXPECT_FALSE(File(object).SetTangentMode(false)); // nothing to switch without a draw mesh
    File(object).OnResetDevice();
    ASSERT_TRUE(mesh.DrawMesh);
    EXPECT_TRUE(mesh.TangentMode);
    EXPECT_EQ(mesh.DrawMesh->GetNumBytesPerVertex(), 52u);
    ASSERT_TRUE(File(object).SetTangentMode(false));
    // Leaving the mode brings back the vertex size of the system mesh, which outlives the loss and
    // is the source for rebuilding.
    EXPECT_EQ(mesh.DrawMesh->GetNumBytesPerVertex(), mesh.SysMesh->GetNumBytesPerVertex());
    EXPECT_FALSE(mesh.VertexDecl);
}

TEST_F(SceneMeshesTest, AFailedTangentCopyKeepsThePlainDrawMeshAndTangentModeOff) {
    folder.Add("Data/quad.x", XText(QuadMesh("A", {{}})));
    Start();
    const int32_t object = Create("quad.x");
    TD3DMesh& mesh = RootMesh(object);
    // The wrapper takes the place of the draw mesh, so the copy to the tangent layout fails as it
    // would when memory runs out.
    auto* refusing = new TCloneRefusingMesh(mesh.DrawMesh.Get());
    *mesh.DrawMesh.Out() = refusing;
    ClearLog();
    EXPECT_FALSE(File(object).SetTangentMode(true));
    // The new mesh may replace the old one only after it has been made. Mode, declaration and
    // tangents must also stay as they were, or the next draw would read plain vertices with the
    // wrong layout.
    EXPECT_EQ(mesh.DrawMesh.Get(), refusing);
    EXPECT_FALSE(mesh.TangentMode);
    EXPECT_FALSE(mesh.VertexDecl);
    EXPECT_TRUE(mesh.Tangents.empty());
    EXPECT_NE(Log().find("3D scene:"), std::string::npos) << Log();
    // The plain mesh still draws, with its own vertices.
    Device().ClearRecords();
    File(object).Render({});
    ASSERT_EQ(Device().Draws.size(), 1u);
    // The stride that reached the device is the plain one, so mesh and declaration still agree.
    EXPECT_EQ(Device().Draws[0].State.Streams[0].Stride, mesh.SysMesh->GetNumBytesPerVertex());
}

TEST_F(SceneMeshesTest, AnExtraTextureThatDoesNotLoadLeavesNone) {
    folder.Add("Textures/detail.bmp", SolidBmp(0x808080));
    folder.Add("Data/quad.x", XText(QuadMesh("A", {{}})));
    Start();
    TD3DObject& object = Object(Create("quad.x"));
    const int32_t detail = engine->GetTexture("detail.bmp", false, 0);
    ASSERT_GE(detail, 0);
    struct Case {
        const char* name;
        int32_t index;
        std::string texture;
        int32_t expected;
    };
    // Each case starts from a working detail texture.
    for (const Case& c :
         {Case{"a loading name", -1, "detail.bmp", detail}, Case{"a missing name", detail, "missing.bmp", -1},
          Case{"an index without a texture", 57, "", -1}, Case{"a negative index", -1, "", -1}}) {
        SCOPED_TRACE(c.name);
        // Without a working texture set first, an unchanged -1 could not be told from a cleared
        // one.
        object.SetExtraTexture(detail, "");
        ASSERT_EQ(object.DetailTexture, detail);
        object.SetExtraTexture(c.index, c.texture);
        EXPECT_EQ(object.DetailTexture, c.expected);
    }
}

TEST_F(SceneMeshesTest, TheTriangleMeshGeometryIsPlacedWithTheRootFramesTransform) {
    folder.Add("Data/quad.x", XText(QuadMesh("A", {{}})));
    Start();
    // The geometry is created in the physics world, so the world has to exist first.
    ASSERT_TRUE(engine->CreatePhysicsWorld());
    const int32_t index = Create("quad.x");
    TD3DObject& object = Object(index);
    object.SetPosition({1, 2, 3});
    // The root turned a quarter about y and moved 5 along x.
    D3DXMATRIX turn, shift;
    D3DXMatrixRotationY(&turn, std::numbers::pi_v<float> / 2);
    D3DXMatrixTranslation(&shift, 5, 0, 0);
    // Rows as vectors: the left matrix acts first, so the turn does not touch the shift. In the
    // other order the shift would turn to -5 along z and the geometry would end at (1, 2, -2).
    File(index).GetRootFrame()->Matrix = turn * shift;
    ASSERT_TRUE(object.CreateTriMeshBody(false));
    ASSERT_NE(object.Geom, nullptr);
    const dReal* position = dGeomGetPosition(object.Geom);
    // The frame's shift of 5 and the object's position of 1 add up to 6; y and z come from the
    // object alone.
    EXPECT_NEAR(position[0], 6.0, 1e-5);
    EXPECT_NEAR(position[1], 2.0, 1e-5);
    EXPECT_NEAR(position[2], 3.0, 1e-5);
    // The geometry's own x axis points along world -z, as the frame turns it.
    const dReal* rotation = dGeomGetRotation(object.Geom);
    // ODE stores the rotation as rows of four, so the elements 0, 4 and 8 form the first column,
    // the direction of the turned x axis: (0, 0, -1).
    EXPECT_NEAR(rotation[0], 0.0, 1e-5);
    EXPECT_NEAR(rotation[4], 0.0, 1e-5);
    EXPECT_NEAR(rotation[8], -1.0, 1e-5);
}

// ---- the coarse copy

// A sphere of 48 x 48 quads as the mesh's draw mesh: the faces whose first corner lies above
// the middle in subset 1, the others in subset 0 (or all in subset 0). Its face counts by subset.
std::vector<DWORD> PutSphere(TD3DMesh& Mesh, IDirect3DDevice9* Device, DWORD Subsets) {
    // The sphere goes straight into the draw mesh, so the mesh needs no file, no materials and no
    // system copy.
    EXPECT_EQ(D3DXCreateSphere(Device, 1, 48, 48, Mesh.DrawMesh.Out(), nullptr), S_OK);
    ID3DXMesh& sphere = *Mesh.DrawMesh.Get();
    void* vertices = nullptr;
    uint16_t* indices = nullptr;
    DWORD* attributes = nullptr;
    EXPECT_EQ(sphere.LockVertexBuffer(D3DLOCK_READONLY, &vertices), S_OK);
    // The indices are read as 16 bits wide, which holds for this sphere as long as it is created
    // without the 32-bit option.
    EXPECT_EQ(sphere.LockIndexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&indices)), S_OK);
    EXPECT_EQ(sphere.LockAttributeBuffer(0, &attributes), S_OK);
    std::vector<DWORD> counts(Subsets);
    for (DWORD face = 0; face < sphere.GetNumFaces(); ++face) {
        const auto* corner = reinterpret_cast<const D3DXVECTOR3*>(
            static_cast<const char*>(vertices) + indices[3 * face] * sphere.GetNumBytesPerVertex());
        // With one subset each face gets 0, which keeps the index into the counts in range.
        attributes[face] = Subsets > 1 && corner->y > 0 ? 1 : 0;
        ++counts[attributes[face]];
    }
    sphere.UnlockAttributeBuffer();
    sphere.UnlockIndexBuffer();
    sphere.UnlockVertexBuffer();
    // The number of materials has to match the attribute values written above, since subsets are
    // drawn by that number.
    Mesh.NumMaterials = Subsets;
    return counts;
}

TEST_F(SceneMeshesTest, TheCoarseCopyDrawsEachSubsetWithFewerFacesOverTheSameVertices) {
    Start();
    TD3DMesh mesh;
    const std::vector<DWORD> fine = PutSphere(mesh, engine->Device, 2);
    // The copy is made at the first request and kept, so the second call returns the same pointer.
    ID3DXMesh* coarse = mesh.CoarseMesh();
    ASSERT_NE(coarse, nullptr);
    EXPECT_EQ(mesh.CoarseMesh(), coarse) << "made once";
    // Vertices are taken over in number and order; thinning changes the indices alone.
    EXPECT_EQ(Positions(coarse), Positions(mesh.DrawMesh.Get()));
    D3DXATTRIBUTERANGE ranges[4];
    // Goes in as the room in the array and comes back as the number of ranges.
    DWORD count = 4;
    ASSERT_EQ(coarse->GetAttributeTable(ranges, &count), S_OK);
    ASSERT_EQ(count, 2u);
    uint16_t* indices = nullptr;
    ASSERT_EQ(coarse->LockIndexBuffer(D3DLOCK_READONLY, reinterpret_cast<void**>(&indices)), S_OK);
    for (DWORD subset = 0; subset < 2; ++subset) {
        const D3DXATTRIBUTERANGE& range = ranges[subset];
        EXPECT_EQ(range.AttribId, subset);
        EXPECT_GT(range.FaceCount, 0u);
        // Each subset is measured against its own face count, so one that stayed at full detail
        // cannot hide behind the other.
        EXPECT_LT(range.FaceCount, fine[subset] * 3 / 4) << "subset " << subset;
        // The ranges name the whole vertex buffer, because the remaining faces may use vertices
        // from anywhere in it.
        EXPECT_EQ(range.VertexCount, coarse->GetNumVertices());
        for (DWORD i = 3 * range.FaceStart; i < 3 * (range.FaceStart + range.FaceCount); ++i)
            ASSERT_LT(indices[i], coarse->GetNumVertices());
    }
    coarse->UnlockIndexBuffer();
    mesh.OnLostDevice();
    EXPECT_EQ(mesh.CoarseMesh(), nullptr) << "no draw mesh, no copy";
}

TEST_F(SceneMeshesTest, AMeshOf32BitIndicesHasNoCoarseCopy) {
    Start();
    TD3DMesh mesh;
    PutSphere(mesh, engine->Device, 1);
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    ASSERT_EQ(mesh.DrawMesh->GetDeclaration(declaration), S_OK);
    TRef<ID3DXMesh> wide;
    // The clone keeps the layout and differs in the width of its indices, so the refusal below can
    // come from nothing else.
    ASSERT_EQ(mesh.DrawMesh->CloneMesh(D3DXMESH_32BIT, declaration, engine->Device, wide.Out()), S_OK);
    *mesh.DrawMesh.Out() = wide.Detach();
    EXPECT_EQ(mesh.CoarseMesh(), nullptr);
}

TEST_F(SceneMeshesTest, APieceDrawsItsCoarseCopyInTheMirrorsPassOnly) {
    folder.Add("Data/quad.x", XText(QuadMesh("A", {{}})));
    Start();
    const int32_t object = Create("quad.x");
    // The quad supplies the object and its file; the sphere replaces its draw mesh because it has
    // enough faces to thin out.
    const DWORD faces = PutSphere(RootMesh(object), engine->Device, 1)[0];
    // Adds up the triangles of the recorded draws, so the result does not depend on how many calls
    // they were split into.
    const auto drawn = [&](bool Coarse, uint8_t Flags) {
        Object(object).CoarseReflection = Coarse;
        engine->RenderFlags = Flags;
        Device().ClearRecords();
        Object(object).Render();
        UINT primitives = 0;
        for (const auto& draw : Device().Draws)
            primitives += draw.Call.PrimitiveCount;
        return primitives;
    };
    const uint8_t everywhere = 2; // no frustum culling
    const uint8_t mirror = everywhere | engine::RENDER_REFLECTION | engine::RENDER_EFFECTS_OFF;
    // The coarse copy needs both the object's consent and the mirror's flags; with either one
    // missing the full face count is drawn.
    EXPECT_EQ(drawn(true, everywhere), faces);
    EXPECT_EQ(drawn(false, mirror), faces);
    const UINT coarse = drawn(true, mirror);
    EXPECT_GT(coarse, 0u);
    EXPECT_LT(coarse, faces * 3 / 4);
    engine->RenderFlags = 0;
}

} // namespace
} // namespace scene
