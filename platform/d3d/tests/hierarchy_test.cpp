/*
 * Loads .x text into a frame hierarchy, animates it, saves it and reads it back, checking frames,
 * weights, keys and skinned vertices against values worked out by hand. The fixture writes the
 * model to a temporary folder; a load then calls the test allocator for each frame and mesh
 * container and hands back the root frame and an animation controller. Advancing the controller
 * writes the frames' local matrices, which must be combined from parent to child before the quad
 * can be skinned. Root, controller and the allocator's counts are shared by the fixture's helpers,
 * so the old hierarchy is freed before another is loaded, and the counts must be back at zero when
 * a test ends.
 */
#include "d3d/d3dx_hierarchy.h"
#include "d3d/d3dx_xmesh.h"
#include "d3d/interface_ref.h"
#include "d3d_testing/null_device_fixture.h"
#include "log_capture.h"
#include "os_testing/temp_folder.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace d3d {
namespace {

// Pi in radians. The model's quarter turn is kHalfTurn / 2, so the expected angle at time t is
// kHalfTurn / 2 * t.
constexpr float kHalfTurn = 3.14159265f;

// Two frames, Root and its child Arm (two units up); a quad skinned to both: the lower
// corners follow Root, the upper left one Arm, the upper right one half each. The set
// "Wave" (100 ticks per second) moves Arm from (0, 2, 0) to (2, 2, 0) and turns it a
// quarter about z in one second; its rotation keys are stored conjugated.
const std::string kModel = R"(xof 0303txt 0032
AnimTicksPerSecond {
 100;
}
Frame Root {
 FrameTransformMatrix {
  1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;
 }
 Mesh Body {
  4;
  0.0;0.0;0.0;,
  1.0;0.0;0.0;,
  0.0;2.0;0.0;,
  1.0;2.0;0.0;;
  2;
  3;0,2,1;,
  3;1,2,3;;
  MeshNormals {
   1;
   0.0;0.0;-1.0;;
   2;
   3;0,0,0;,
   3;0,0,0;;
  }
  MeshMaterialList {
   1;
   2;
   0,
   0;;
   Material Skin {
    1.0;0.8;0.6;1.0;;
    5.0;
    0.0;0.0;0.0;;
    0.0;0.0;0.0;;
    TextureFilename { "skin.bmp"; }
   }
  }
  XSkinMeshHeader {
   2;
   2;
   2;
  }
  SkinWeights {
   "Root";
   3;
   0,
   1,
   3;
   1.0,
   1.0,
   0.5;
   1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0;;
  }
  SkinWeights {
   "Arm";
   2;
   2,
   3;
   1.0,
   0.5;
   1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,-2.0,0.0,1.0;;
  }
 }
 Frame Arm {
  FrameTransformMatrix {
   1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,2.0,0.0,1.0;;
  }
 }
}
AnimationSet Wave {
 Animation {
  { Arm }
  AnimationKey {
   0;
   2;
   0;4;1.0,0.0,0.0,0.0;;,
   100;4;0.7071068,0.0,0.0,-0.7071068;;;
  }
  AnimationKey {
   2;
   2;
   0;3;0.0,2.0,0.0;;,
   100;3;2.0,2.0,0.0;;;
  }
 }
}
)";

// A frame that owns the characters its Name points to. Combined holds the frame's matrix times
// those of its parents and is valid only after Combine has run on the current pose.
struct TTestFrame : D3DXFRAME {
    std::string NameText;
    D3DXMATRIX Combined;
};

// Owns the storage behind the pointers in the base struct: Name, pMaterials, pAdjacency and each
// material's texture name point into these members. They must not be resized or reassigned once
// the container is filled.
struct TTestContainer : D3DXMESHCONTAINER {
    std::string NameText;
    std::vector<std::string> Textures;
    std::vector<D3DXMATERIAL> Materials;
    std::vector<DWORD> Adjacency;
};

// Copies what it is given and counts what is alive, so that leaks show.
class TTestAllocator final : public ID3DXAllocateHierarchy {
public:
    // Name has to be a real string, empty for an unnamed frame, because a std::string is assigned
    // from it.
    HRESULT CreateFrame(const char* Name, D3DXFRAME** ppNewFrame) override {
        auto* frame = new TTestFrame;
        frame->NameText = Name;
        // Points into the frame's own string, so it stays valid after the loader's text is gone
        // and dies with the frame.
        frame->Name = frame->NameText.data();
        *ppNewFrame = frame;
        // Counted only once the frame is handed over; DestroyFrame takes it off again.
        ++frames;
        return S_OK;
    }
    HRESULT CreateMeshContainer(const char* Name, const D3DXMESHDATA* pMeshData,
                                const D3DXMATERIAL* pMaterials, const D3DXEFFECTINSTANCE*, DWORD NumMaterials,
                                const DWORD* pAdjacency, ID3DXSkinInfo* pSkinInfo,
                                D3DXMESHCONTAINER** ppNewMeshContainer) override {
        // Fails before anything is allocated, referenced or counted, so a refused container leaves
        // nothing for the allocator to undo.
        if (FAILED(containerResult))
            return containerResult;
        auto* c = new TTestContainer;
        c->NameText = Name;
        c->Name = c->NameText.data();
        // The struct copy shares the mesh pointer. The AddRef that follows gives the container its
        // own reference, which DestroyMeshContainer gives back.
        c->MeshData = *pMeshData;
        c->MeshData.pMesh->AddRef();
        // The texture names are all stored before the next loop takes pointers to them. Growing
        // Textures later could move its strings and leave earlier pTextureFilename pointers
        // dangling. A null file name becomes an empty string.
        for (DWORD m = 0; m < NumMaterials; ++m)
            c->Textures.push_back(pMaterials[m].pTextureFilename ? pMaterials[m].pTextureFilename : "");
        for (DWORD m = 0; m < NumMaterials; ++m)
            c->Materials.push_back({pMaterials[m].MatD3D, c->Textures[m].data()});
        c->pMaterials = c->Materials.data();
        c->NumMaterials = NumMaterials;
        // Three neighbours for each triangle: the quad's two faces give 6 entries.
        c->Adjacency.assign(pAdjacency, pAdjacency + 3 * pMeshData->pMesh->GetNumFaces());
        c->pAdjacency = c->Adjacency.data();
        // Null for a mesh without weights, so both the AddRef here and the Release on destruction
        // are conditional.
        c->pSkinInfo = pSkinInfo;
        if (pSkinInfo)
            pSkinInfo->AddRef();
        *ppNewMeshContainer = c;
        ++containers;
        return S_OK;
    }
    HRESULT DestroyFrame(D3DXFRAME* pFrameToFree) override {
        // Deleted as the type CreateFrame made, so that NameText is destroyed too.
        delete static_cast<TTestFrame*>(pFrameToFree);
        --frames;
        return S_OK;
    }
    HRESULT DestroyMeshContainer(D3DXMESHCONTAINER* pMeshContainerToFree) override {
        // The mesh and skin references must be released before the delete, since the pointers to
        // them live in the container. The names, materials and adjacency go with it.
        auto* c = static_cast<TTestContainer*>(pMeshContainerToFree);
        c->MeshData.pMesh->Release();
        if (c->pSkinInfo)
            c->pSkinInfo->Release();
        delete c;
        --containers;
        return S_OK;
    }

    // Objects handed out and not yet destroyed; zero means that nothing leaked, a negative count
    // that something was destroyed twice.
    int frames = 0;
    int containers = 0;
    // Set to a failure code to make CreateMeshContainer refuse with exactly that code.
    HRESULT containerResult = S_OK;
};

// Compares by component with a tolerance of 1e-4; the label tells which case of a loop failed.
void ExpectLabelledNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Element i is row i / 4, column i % 4. A failure at element 13 is therefore m[3][1], the y
// translation.
void ExpectLabelledMatrixNear(const D3DXMATRIX& actual, const D3DXMATRIX& expected, const std::string& what) {
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(actual.m[i / 4][i % 4], expected.m[i / 4][i % 4], 1e-4f) << what << " element " << i;
}

// Arm's matrix at a time of "Wave": turned by a quarter × t, moved to (2t, 2, 0).
D3DXMATRIX ArmAt(double t) {
    // Row vectors are multiplied from the left, so the turn applies first and the move second;
    // swapped, the offset itself would be turned. At t = 0.5 this gives 45 degrees and the
    // translation (1, 2, 0).
    D3DXMATRIX turn, move;
    D3DXMatrixRotationZ(&turn, float(kHalfTurn / 2 * t));
    D3DXMatrixTranslation(&move, float(2 * t), 2, 0);
    return turn * move;
}

// Holds one loaded hierarchy at a time together with the allocator that made it. Tests go through
// Load and Free rather than setting root themselves, so that what is replaced is also destroyed.
class HierarchyTest : public NullDeviceTest {
protected:
    HierarchyTest() { path = temp.Add("model.x", kModel); }
    // Runs the leak check for each test of the fixture. The allocator is a member and still alive
    // here, so the hierarchy can be freed through it before the counts are read.
    ~HierarchyTest() override {
        Free();
        EXPECT_EQ(allocator.frames, 0);
        EXPECT_EQ(allocator.containers, 0);
    }

    // Frees the previous hierarchy first, because the loader overwrites root and the counts would
    // otherwise include the old frames. The result is returned unchecked, as some tests expect a
    // failure.
    HRESULT Load(const std::string& file) {
        Free();
        return D3DXLoadMeshHierarchyFromX(file.c_str(), D3DXMESH_MANAGED, device, &allocator, nullptr, &root,
                                          controller.Out());
    }
    // May be called repeatedly or after a failed load: a null root is skipped. Frames must go back
    // through the allocator that made them. The controller is dropped as well, since advancing it
    // would write into matrices of destroyed frames.
    void Free() {
        if (root) {
            EXPECT_EQ(D3DXFrameDestroy(root, &allocator), S_OK);
        }
        root = nullptr;
        controller.Reset();
    }
    // Finds the first frame of that name, or null if there is none.
    D3DXFRAME* Frame(const char* name) const { return D3DXFrameFind(root, name); }
    // The first container of Root. Root is not checked for null, so call this only on a hierarchy
    // that has such a frame; the cast holds because the test allocator made the container.
    TTestContainer* Body() const { return static_cast<TTestContainer*>(Frame("Root")->pMeshContainer); }

    // Walks siblings in the loop and children by recursion. Siblings share the same parent matrix,
    // while children get this frame's combined one. It has to run again after each change of pose,
    // as AdvanceTime changes only the local matrices.
    static void Combine(D3DXFRAME* frames, const D3DXMATRIX& parent) {
        for (D3DXFRAME* frame = frames; frame; frame = frame->pFrameSibling) {
            auto* f = static_cast<TTestFrame*>(frame);
            f->Combined = f->TransformationMatrix * parent;
            Combine(f->pFrameFirstChild, f->Combined);
        }
    }
    // The quad's container as the model file describes it.
    void ExpectBodyAsWritten() const {
        TTestContainer* body = Body();
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_NE(body, nullptr);
        EXPECT_STREQ(body->Name, "Body");
        EXPECT_EQ(body->pNextMeshContainer, nullptr);
        EXPECT_EQ(body->MeshData.pMesh->GetNumVertices(), 4u);
        ASSERT_EQ(body->NumMaterials, 1u);
        EXPECT_STREQ(body->pMaterials[0].pTextureFilename, "skin.bmp");
        EXPECT_EQ(body->pMaterials[0].MatD3D.Diffuse.g, 0.8f);
        ID3DXSkinInfo* skin = body->pSkinInfo;
        ASSERT_NE(skin, nullptr);
        ASSERT_EQ(skin->GetNumBones(), 2u);
        EXPECT_STREQ(skin->GetBoneName(0), "Root");
        EXPECT_STREQ(skin->GetBoneName(1), "Arm");
        // The offset matrix takes mesh space to bone space: -2 in y undoes Arm's place two units
        // up.
        EXPECT_EQ(skin->GetBoneOffsetMatrix(1)->m[3][1], -2.0f);
        // Root weights vertices 0, 1 and 3, Arm weights 2 and 3. Vertex 3, the upper right corner,
        // counts for both.
        EXPECT_EQ(skin->GetNumBoneInfluences(0), 3u);
        EXPECT_EQ(skin->GetNumBoneInfluences(1), 2u);
    }
    // The mesh's vertex positions skinned by the frames as they stand, by their bind position.
    std::map<std::pair<float, float>, D3DXVECTOR3> Skinned() const {
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        // Must come before the bone matrices are built, which read Combined.
        Combine(root, identity);
        TTestContainer* body = Body();
        ID3DXSkinInfo* skin = body->pSkinInfo;
        // Each bone matrix takes a vertex from mesh space into the bone's space and then to where
        // the frame now stands. For the upper left corner at time 1, Arm's offset takes (0, 2, 0)
        // to the origin and the combined matrix takes that to (2, 2, 0).
        std::vector<D3DXMATRIX> bones(skin->GetNumBones());
        for (DWORD b = 0; b < bones.size(); ++b)
            bones[b] = *skin->GetBoneOffsetMatrix(b) *
                       static_cast<TTestFrame*>(Frame(skin->GetBoneName(b)))->Combined;
        ID3DXMesh* mesh = body->MeshData.pMesh;
        const DWORD stride = mesh->GetNumBytesPerVertex();
        std::vector<uint8_t> target(mesh->GetNumVertices() * stride);
        void* source = nullptr;
        // Stays locked until the loop below is done: both the skinning and the bind positions read
        // from source.
        EXPECT_EQ(mesh->LockVertexBuffer(0, &source), S_OK);
        EXPECT_EQ(skin->UpdateSkinnedMesh(bones.data(), nullptr, source, target.data()), S_OK);
        // Keyed by bind position because vertex order need not survive a save and reload. The
        // corners differ in x and y and share z = 0, so these two floats tell them apart; vertices
        // at the same spot would fall into one entry.
        std::map<std::pair<float, float>, D3DXVECTOR3> byBind;
        for (DWORD v = 0; v < mesh->GetNumVertices(); ++v) {
            D3DXVECTOR3 bind, skinned;
            // The position is the first three floats of a vertex, 12 bytes, in the source and in
            // the skinned copy alike.
            std::memcpy(&bind, static_cast<uint8_t*>(source) + v * stride, 12);
            std::memcpy(&skinned, target.data() + v * stride, 12);
            byBind[{bind.x, bind.y}] = skinned;
        }
        mesh->UnlockVertexBuffer();
        return byBind;
    }

    os::testing::TempFolder temp;
    std::string path;
    TTestAllocator allocator;
    // Null whenever nothing is loaded. The fixture owns the tree, and Free is what destroys it.
    D3DXFRAME* root = nullptr;
    TRef<ID3DXAnimationController> controller;
};

TEST_F(HierarchyTest, LoadsFramesMeshSkinAndController) {
    ASSERT_EQ(Load(path), S_OK);
    EXPECT_STREQ(root->Name, "Root");
    EXPECT_EQ(root->pFrameSibling, nullptr);
    ASSERT_NE(root->pFrameFirstChild, nullptr);
    EXPECT_STREQ(root->pFrameFirstChild->Name, "Arm");
    EXPECT_EQ(root->pFrameFirstChild->TransformationMatrix.m[3][1], 2.0f);
    EXPECT_EQ(D3DXFrameNumNamedMatrices(root), 2u);
    EXPECT_EQ(D3DXFrameFind(root, "Leg"), nullptr);

    ExpectBodyAsWritten();

    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->GetNumAnimationSets(), 1u);
    // Two tracks although the file has one set; the blending test relies on the second.
    EXPECT_EQ(controller->GetMaxNumTracks(), 2u);
    // One output for each of the frames Root and Arm.
    EXPECT_EQ(controller->GetMaxNumAnimationOutputs(), 2u);
    TRef<ID3DXAnimationSet> playing;
    // The loaded set is already on track 0, so a test can advance time without assigning it.
    ASSERT_EQ(controller->GetTrackAnimationSet(0, playing.Out()), S_OK);
    ASSERT_TRUE(playing);
    EXPECT_STREQ(playing->GetName(), "Wave");
    // The last key is at tick 100 and the rate is 100 ticks per second, which makes one second.
    EXPECT_DOUBLE_EQ(playing->GetPeriod(), 1.0);
}

TEST_F(HierarchyTest, TopLevelMeshesGoIntoAnUnnamedFirstFrame) {
    const std::string text = "xof 0303txt 0032\n"
                             "Frame Lamp { }\n"
                             "Mesh Floor { 3; 0;0;0;, 1;0;0;, 0;0;1;; 1; 3;0,2,1;; }\n"
                             "Mesh Wall { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }\n";
    ASSERT_EQ(Load(temp.Add("room.x", text)), S_OK);
    EXPECT_FALSE(controller); // no animation sets
    EXPECT_STREQ(root->Name, "");
    // Both meshes hang on the one unnamed frame as a chain in file order, and the file's own frame
    // becomes its sibling.
    ASSERT_NE(root->pMeshContainer, nullptr);
    EXPECT_STREQ(root->pMeshContainer->Name, "Floor");
    ASSERT_NE(root->pMeshContainer->pNextMeshContainer, nullptr);
    EXPECT_STREQ(root->pMeshContainer->pNextMeshContainer->Name, "Wall");
    EXPECT_EQ(root->pMeshContainer->pSkinInfo, nullptr);
    ASSERT_NE(root->pFrameSibling, nullptr);
    EXPECT_STREQ(root->pFrameSibling->Name, "Lamp");
    // Only Lamp counts, as the frame made for the loose meshes has no name.
    EXPECT_EQ(D3DXFrameNumNamedMatrices(root), 1u);
}

TEST_F(HierarchyTest, FramesAndSkinnedVerticesAtKnownTimes) {
    ASSERT_EQ(Load(path), S_OK);
    struct Case {
        double Advance, Pose; // the loaded set loops
    };
    for (const Case& c : {Case{0, 0}, Case{0.25, 0.25}, Case{0.5, 0.5}, Case{0.75, 0.75}, Case{1.25, 0.25}}) {
        // Without the reset the advances would add up, and the second case would no longer start
        // from zero.
        controller->ResetTime();
        ASSERT_EQ(controller->AdvanceTime(c.Advance, nullptr), S_OK);
        const std::string when = "at " + std::to_string(c.Advance);
        ExpectLabelledMatrixNear(Frame("Arm")->TransformationMatrix, ArmAt(c.Pose), when);
        EXPECT_TRUE(D3DXMatrixIsIdentity(&Frame("Root")->TransformationMatrix)) << when;

        const auto skinned = Skinned();
        // A smaller map would mean that two corners shared a bind position.
        ASSERT_EQ(skinned.size(), 4u);
        // In Arm's space the upper right corner is (1, 0, 0). Turned by the angle and moved by
        // (2t, 2, 0), it gives armEnd, where it would stand if it followed Arm alone.
        const float t = float(c.Pose), angle = kHalfTurn / 2 * t;
        const D3DXVECTOR3 armEnd =
            D3DXVECTOR3(std::cos(angle), std::sin(angle), 0) + D3DXVECTOR3(2 * t, 2, 0);
        ExpectLabelledNear(skinned.at({0, 0}), {0, 0, 0}, when);
        ExpectLabelledNear(skinned.at({1, 0}), {1, 0, 0}, when);
        ExpectLabelledNear(skinned.at({0, 2}), {2 * t, 2, 0}, when);
        // Root leaves the corner at (1, 2, 0), and half of that is (0.5, 1, 0). At t = 0.5 armEnd
        // is about (1.707, 2.707, 0), so the blend lies near (1.354, 2.354, 0).
        ExpectLabelledNear(skinned.at({1, 2}), D3DXVECTOR3(0.5f, 1, 0) + armEnd * 0.5f, when);
    }
}

TEST_F(HierarchyTest, MatrixKeysPlayAsScaleRotationAndTranslation) {
    std::string text = kModel;
    // The range runs from the rotation keys to just before the brace that closes the Animation, so
    // one block of matrix keys replaces both the rotation and the translation keys.
    const size_t from = text.find("  AnimationKey {\n   0;"), to = text.find(" }\n}\n", from);
    text.replace(from, to - from,
                 "  AnimationKey {\n   4;\n   2;\n"
                 "   0;16;1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,0.0,0.0,1.0,0.0,0.0,2.0,0.0,1.0;;,\n"
                 "   100;16;0.0,1.0,0.0,0.0,-1.0,0.0,0.0,0.0,0.0,0.0,1.0,0.0,2.0,2.0,0.0,1.0;;;\n  }\n");
    ASSERT_EQ(Load(temp.Add("matrices.x", text)), S_OK);
    // Halfway is the telling case: averaging the two matrices would give a first row of (0.5, 0.5,
    // 0), while a true 45 degree turn has (0.707, 0.707, 0). The times stay below 1, where the
    // looping set starts over.
    for (double t : {0.0, 0.5, 0.75}) {
        controller->ResetTime();
        controller->AdvanceTime(t, nullptr);
        ExpectLabelledMatrixNear(Frame("Arm")->TransformationMatrix, ArmAt(t), "at " + std::to_string(t));
    }
}

TEST_F(HierarchyTest, PreparedPlayOnceSetHoldsItsEndAndCallsBackOnce) {
    ASSERT_EQ(Load(path), S_OK);
    // What the skinned mesh does with each loaded set: compress it, play it once, with a
    // callback key at its end.
    TRef<ID3DXAnimationSet> loaded;
    ASSERT_EQ(controller->GetAnimationSet(0, loaded.Out()), S_OK);
    // The controller hands out the base interface; Compress and the tick rate need the keyframed
    // one.
    auto* keyframed = dynamic_cast<ID3DXKeyframedAnimationSet*>(loaded.Get());
    ASSERT_NE(keyframed, nullptr);
    TRef<ID3DXBuffer> packed;
    ASSERT_EQ(keyframed->Compress(D3DXCOMPRESS_DEFAULT, 0.5f, nullptr, packed.Out()), S_OK);
    // Only its address matters: it gives the callback key a data pointer that is not null.
    int marker = 0;
    // Callback times are in ticks, not seconds: a period of 1 second times 100 ticks puts the key
    // at 100.
    const D3DXKEY_CALLBACK end[] = {
        {float(keyframed->GetPeriod() * keyframed->GetSourceTicksPerSecond()), &marker}};
    TRef<ID3DXCompressedAnimationSet> once;
    ASSERT_EQ(D3DXCreateCompressedAnimationSet(keyframed->GetName(), keyframed->GetSourceTicksPerSecond(),
                                               D3DXPLAY_ONCE, packed.Get(), 1, end, once.Out()),
              S_OK);
    // The old set leaves first, because the controller has room for just one.
    ASSERT_EQ(controller->UnregisterAnimationSet(loaded.Get()), S_OK);
    ASSERT_EQ(controller->RegisterAnimationSet(once.Get()), S_OK);
    ASSERT_EQ(controller->SetTrackAnimationSet(0, once.Get()), S_OK);
    controller->ResetTime();

    // Counts only the calls that carry data, which here means the marker's key.
    struct TCounter : ID3DXAnimationCallbackHandler {
        HRESULT HandleCallback(UINT, void* data) override {
            calls += data != nullptr;
            return S_OK;
        }
        int calls = 0;
    } counter;
    // Ten steps of 0.25 reach 2.5 seconds, well past the set's single second. A looping set would
    // have passed its end twice.
    for (int frame = 0; frame < 10; ++frame)
        controller->AdvanceTime(0.25, &counter);
    EXPECT_EQ(counter.calls, 1);
    ExpectLabelledMatrixNear(Frame("Arm")->TransformationMatrix, ArmAt(1), "after the end");
}

TEST_F(HierarchyTest, TwoTracksAtHalfWeightBlend) {
    ASSERT_EQ(Load(path), S_OK);
    TRef<ID3DXKeyframedAnimationSet> still;
    ASSERT_EQ(D3DXCreateKeyframedAnimationSet("Still", 100, D3DXPLAY_LOOP, 1, 0, nullptr, still.Out()), S_OK);
    // One translation key and no rotation: Arm rests at (0, 2, 0), its place at the start of
    // "Wave".
    const D3DXKEY_VECTOR3 rest[] = {{0, {0, 2, 0}}};
    ASSERT_EQ(still->RegisterAnimationSRTKeys("Arm", 0, 0, 1, nullptr, nullptr, rest, nullptr), S_OK);
    ASSERT_EQ(controller->SetTrackAnimationSet(1, still.Get()), S_OK);
    controller->SetTrackWeight(0, 0.5f);
    controller->SetTrackWeight(1, 0.5f);
    // Just short of one second, so that the looping set has not gone back to its start.
    controller->AdvanceTime(0.999, nullptr);
    D3DXMATRIX turn, move;
    // Half of each track: "Wave" alone would have turned by 0.999 of a quarter and moved 1.998 in
    // x. Blended with the resting pose, that leaves 0.999 of an eighth turn and 0.999 in x.
    D3DXMatrixRotationZ(&turn, kHalfTurn / 4 * 0.999f);
    D3DXMatrixTranslation(&move, 0.999f, 2, 0);
    ExpectLabelledMatrixNear(Frame("Arm")->TransformationMatrix, turn * move, "half of each");
}

TEST_F(HierarchyTest, FramesSharingANameLoadAndTheFirstIsAnimated) {
    std::string text = kModel;
    // Replacing zero characters inserts an empty frame of the same name ahead of the real Arm, as
    // a sibling under Root.
    text.replace(text.find(" Frame Arm {"), 0, " Frame Arm { }\n");
    ASSERT_EQ(Load(temp.Add("twins.x", text)), S_OK);
    EXPECT_EQ(D3DXFrameNumNamedMatrices(root), 3u);
    D3DXFRAME* first = root->pFrameFirstChild;
    ASSERT_NE(first->pFrameSibling, nullptr);
    // The search stops at the first match, and the animation is expected to bind to the same
    // frame.
    EXPECT_EQ(Frame("Arm"), first);
    controller->AdvanceTime(0.5, nullptr);
    ExpectLabelledMatrixNear(first->TransformationMatrix, ArmAt(0.5), "the first Arm");
    EXPECT_EQ(first->pFrameSibling->TransformationMatrix, ArmAt(0)); // the second keeps its own
}

// Runs the round trip once for each file format given as the parameter.
class HierarchySaveTest : public HierarchyTest, public testing::WithParamInterface<DWORD> {};

TEST_P(HierarchySaveTest, SaveAndReloadGiveTheSameHierarchyWeightsAndKeys) {
    ASSERT_EQ(Load(path), S_OK);
    const std::string saved = temp.Path() + "/saved.x";
    ASSERT_EQ(D3DXSaveMeshHierarchyToFile(saved.c_str(), GetParam(), root, controller.Get(), nullptr), S_OK);
    controller->AdvanceTime(0.5, nullptr); // the reload must be compared with what was saved
    // Resetting the time is followed by a step of 0 because it is AdvanceTime that writes the pose
    // into the frames.
    controller->ResetTime();
    controller->AdvanceTime(0, nullptr);
    // Taken by value before the reload, which destroys the hierarchy it was computed from.
    const auto before = Skinned();
    ASSERT_EQ(Load(saved), S_OK);

    ASSERT_NE(Frame("Arm"), nullptr);
    EXPECT_EQ(Frame("Root")->pFrameFirstChild, Frame("Arm"));
    EXPECT_EQ(Frame("Arm")->TransformationMatrix, ArmAt(0));
    ExpectBodyAsWritten();
    const auto after = Skinned();
    // A bind position missing after the reload makes at() throw, which fails the test. The exact
    // lookup works because the coordinates 0, 1 and 2 are exact as floats.
    for (const auto& [bind, position] : before)
        ExpectLabelledNear(after.at(bind), position, "vertex at bind position");

    ASSERT_TRUE(controller);
    TRef<ID3DXAnimationSet> set;
    ASSERT_EQ(controller->GetAnimationSetByName("Wave", set.Out()), S_OK);
    auto* keys = dynamic_cast<ID3DXKeyframedAnimationSet*>(set.Get());
    ASSERT_NE(keys, nullptr);
    EXPECT_DOUBLE_EQ(keys->GetSourceTicksPerSecond(), 100.0);
    ASSERT_EQ(keys->GetNumRotationKeys(0), 2u);
    ASSERT_EQ(keys->GetNumTranslationKeys(0), 2u);
    // The source had no scale keys, and saving must not invent any.
    EXPECT_EQ(keys->GetNumScaleKeys(0), 0u);
    D3DXKEY_QUATERNION rotations[2];
    D3DXKEY_VECTOR3 moves[2];
    keys->GetRotationKeys(0, rotations);
    keys->GetTranslationKeys(0, moves);
    EXPECT_EQ(rotations[1].Time, 100.0f);
    EXPECT_NEAR(rotations[1].Value.z, -0.7071068f, 1e-6f); // still stored conjugated
    EXPECT_EQ(moves[1].Value, D3DXVECTOR3(2, 2, 0));
    controller->AdvanceTime(0.5, nullptr);
    ExpectLabelledMatrixNear(Frame("Arm")->TransformationMatrix, ArmAt(0.5), "reloaded at 0.5");
}

INSTANTIATE_TEST_SUITE_P(Formats, HierarchySaveTest,
                         testing::Values(D3DXF_FILEFORMAT_TEXT, D3DXF_FILEFORMAT_BINARY),
                         [](const auto& info) {
                             // Gives the instances readable names, such as Formats/...Text,
                             // instead of index numbers.
                             return info.param == D3DXF_FILEFORMAT_TEXT ? "Text" : "Binary";
                         });

// Keys between whole ticks (twenty keys over 600 ticks at 60 per second) keep their timing
// through a save: the file's rate becomes finer.
TEST_F(HierarchyTest, KeysBetweenTicksKeepTheirTimingThroughASave) {
    ASSERT_EQ(Load(path), S_OK);
    TRef<ID3DXKeyframedAnimationSet> sway;
    ASSERT_EQ(D3DXCreateKeyframedAnimationSet("Sway", 60, D3DXPLAY_LOOP, 1, 0, nullptr, sway.Out()), S_OK);
    std::vector<D3DXKEY_QUATERNION> keys(20);
    for (int k = 0; k < 20; ++k) {
        // The spacing is 600 / 19, about 31.58 ticks, so only the first and last keys fall on
        // whole ticks. Rounding the others to the old rate would shift them.
        keys[k].Time = k * 600.0f / 19;
        const D3DXVECTOR3 z(0, 0, 1);
        // The angle climbs from 0 to 0.4 and drops back every five keys. The rate of turning thus
        // changes along the way, and a shifted key shows up in the sampled rotations.
        D3DXQuaternionRotationAxis(&keys[k].Value, &z, 0.1f * float(k % 5));
    }
    ASSERT_EQ(sway->RegisterAnimationSRTKeys("Arm", 0, 20, 0, nullptr, keys.data(), nullptr, nullptr), S_OK);
    TRef<ID3DXAnimationSet> wave;
    controller->GetAnimationSet(0, wave.Out());
    // Makes room for "Sway", so that the save holds only this set.
    controller->UnregisterAnimationSet(wave.Get());
    controller->RegisterAnimationSet(sway.Get());
    const std::string saved = temp.Path() + "/sway.x";
    ASSERT_EQ(
        D3DXSaveMeshHierarchyToFile(saved.c_str(), D3DXF_FILEFORMAT_BINARY, root, controller.Get(), nullptr),
        S_OK);
    ASSERT_EQ(Load(saved), S_OK);
    TRef<ID3DXAnimationSet> reloaded;
    ASSERT_EQ(controller->GetAnimationSetByName("Sway", reloaded.Out()), S_OK);
    // 600 ticks at 60 per second.
    EXPECT_NEAR(reloaded->GetPeriod(), 10.0, 1e-6);
    // Times that fall between keys: 0.5 seconds is tick 30, ahead of the second key at 31.58. The
    // original set can still be sampled here, because the test holds its own reference after the
    // first controller is gone.
    for (double t : {0.5, 3.3, 7.9}) {
        D3DXQUATERNION before, after;
        sway->GetSRT(t, 0, nullptr, &before, nullptr);
        reloaded->GetSRT(t, 0, nullptr, &after, nullptr);
        EXPECT_NEAR(after.z, before.z, 1e-5f) << t;
        EXPECT_NEAR(after.w, before.w, 1e-5f) << t;
    }
}

TEST_F(HierarchyTest, SavingRefusesWhatAFileCannotHold) {
    ASSERT_EQ(Load(path), S_OK);
    const std::string saved = temp.Path() + "/refused.x";
    TLogCapture log;
    // A set that animates a frame the hierarchy does not have.
    TRef<ID3DXKeyframedAnimationSet> stray;
    ASSERT_EQ(D3DXCreateKeyframedAnimationSet("Stray", 100, D3DXPLAY_LOOP, 1, 0, nullptr, stray.Out()), S_OK);
    const D3DXKEY_VECTOR3 key[] = {{0, {}}};
    // A single key is enough; what matters is the name "Leg", which no frame of the model has.
    stray->RegisterAnimationSRTKeys("Leg", 0, 0, 1, nullptr, nullptr, key, nullptr);
    TRef<ID3DXAnimationSet> wave;
    controller->GetAnimationSet(0, wave.Out());
    controller->UnregisterAnimationSet(wave.Get()); // the controller has room for the file's one set
    ASSERT_EQ(controller->RegisterAnimationSet(stray.Get()), S_OK);
    EXPECT_EQ(
        D3DXSaveMeshHierarchyToFile(saved.c_str(), D3DXF_FILEFORMAT_TEXT, root, controller.Get(), nullptr),
        E_FAIL);
    EXPECT_NE(log.Text().find("'Leg', which is not saved"), std::string::npos) << log.Text();

    // Skin information for another vertex count than its mesh.
    TTestContainer* body = Body();
    // Keeps the container's own skin, and its reference, while a replacement for 3 vertices stands
    // in.
    ID3DXSkinInfo* skin = body->pSkinInfo;
    ASSERT_EQ(D3DXCreateSkinInfoFVF(3, D3DFVF_XYZ, 1, &body->pSkinInfo), S_OK);
    // No controller from here on, so the stray set cannot be the reason for the refusal.
    EXPECT_EQ(D3DXSaveMeshHierarchyToFile(saved.c_str(), D3DXF_FILEFORMAT_TEXT, root, nullptr, nullptr),
              E_FAIL);
    EXPECT_NE(log.Text().find("is for 3 vertices, the mesh has 4"), std::string::npos) << log.Text();
    // Only the replacement is released. Putting the original pointer back lets
    // DestroyMeshContainer release the reference the container holds.
    body->pSkinInfo->Release();
    body->pSkinInfo = skin;

    // A bone that follows a frame the file would not hold.
    skin->SetBoneName(1, "Leg");
    EXPECT_EQ(D3DXSaveMeshHierarchyToFile(saved.c_str(), D3DXF_FILEFORMAT_TEXT, root, nullptr, nullptr),
              E_FAIL);
    EXPECT_NE(log.Text().find("follows frame 'Leg', which is not saved"), std::string::npos) << log.Text();
    // All three attempts used the same path, so none of them may have left a file behind.
    EXPECT_FALSE(std::filesystem::exists(saved));
}

// One damaged model. The first occurrence of From in kModel becomes To; with an empty From, To is
// the whole file. Reason is text that the log must contain, so a load refused for some other cause
// does not pass.
struct MalformedCase {
    const char* Name;
    std::string From, To;
    const char* Reason;
};

// Runs once for each entry of the table below, on the fixture's allocator and its counts.
class MalformedHierarchyTest : public HierarchyTest, public testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedHierarchyTest, IsRefusedWithItsReasonAndNothingLeft) {
    const MalformedCase& c = GetParam();
    std::string text = c.To; // a whole file when nothing is replaced
    if (!c.From.empty()) {
        text = kModel;
        const size_t at = text.find(c.From);
        // If kModel changes and the text is no longer found, the case fails here instead of
        // loading an undamaged model.
        ASSERT_NE(at, std::string::npos) << c.From;
        text.replace(at, c.From.size(), c.To);
    }
    TLogCapture log;
    EXPECT_TRUE(FAILED(Load(temp.Add("bad.x", text))));
    EXPECT_EQ(root, nullptr);
    EXPECT_FALSE(controller);
    // Checked before Free has run on the failed load, so the loader itself must have destroyed
    // what it had already made.
    EXPECT_EQ(allocator.frames, 0);
    EXPECT_EQ(allocator.containers, 0);
    EXPECT_NE(log.Text().find(c.Reason), std::string::npos) << log.Text();
}

// Indentation and neighbouring lines in each From pick out one place in the model. "AnimationKey
// {" followed by a 2, for instance, matches the translation keys and not the rotation keys ahead
// of them. In WeightsCutShort the count says 30 while the lists still hold 3 entries.
INSTANTIATE_TEST_SUITE_P(
    Files, MalformedHierarchyTest,
    testing::Values(MalformedCase{"BoneBeyondVertices", "   2,\n   3;\n   1.0,\n   0.5;",
                                  "   2,\n   9;\n   1.0,\n   0.5;", "weights vertex 9 of 4"},
                    MalformedCase{"WeightsNameMissingFrame", "\"Arm\";", "\"Leg\";",
                                  "follows frame 'Leg', which the file lacks"},
                    MalformedCase{"KeysOutOfOrder", "0;3;0.0,2.0,0.0;;,", "200;3;0.0,2.0,0.0;;,",
                                  "comes before the key ahead"},
                    MalformedCase{"ZeroTicksPerSecond", " 100;\n}", " 0;\n}", "0 ticks per second"},
                    MalformedCase{"SetOnAMesh", "{ Arm }", "{ Body }", "names no frame of the hierarchy"},
                    MalformedCase{"SetOnAnUnknownObject", "{ Arm }", "{ Leg }", "unknown object 'Leg'"},
                    MalformedCase{"KeyOfWrongSize", "100;3;2.0,2.0,0.0;;;", "100;2;2.0,2.0;;;",
                                  "has 2 values where its type needs 3"},
                    MalformedCase{"UnknownKeyType", "AnimationKey {\n   2;", "AnimationKey {\n   7;",
                                  "key type 7 is unknown"},
                    MalformedCase{"WeightsCutShort", "   3;\n   0,\n   1,\n   3;",
                                  "   30;\n   0,\n   1,\n   3;", "vertexIndices"},
                    MalformedCase{"NoFrames", "", "xof 0303txt 0032\nAnimTicksPerSecond { 100; }\n",
                                  "holds no frame and no mesh"}),
    [](const auto& info) { return info.param.Name; });

// Every cut and a spread of flipped bytes of a binary save: each load either succeeds or is
// refused, never reads outside the data (the sanitizer build watches) and leaves nothing.
TEST_F(HierarchyTest, DamagedBinaryFilesNeverCrash) {
    ASSERT_EQ(Load(path), S_OK);
    const std::string saved = temp.Path() + "/whole.x";
    ASSERT_EQ(
        D3DXSaveMeshHierarchyToFile(saved.c_str(), D3DXF_FILEFORMAT_BINARY, root, controller.Get(), nullptr),
        S_OK);
    // Drops the good hierarchy, so that only what the damaged files produce is alive during the
    // loops.
    Free();
    std::ifstream file(saved, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string whole((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    TLogCapture quiet;
    int refused = 0;
    // Starts after the 16-byte header, so the damage reaches the parser of the body. The cuts fall
    // at 16, 39, 62 and so on.
    for (size_t cut = 16; cut < whole.size(); cut += 23) {
        if (FAILED(Load(temp.Add("cut.x", whole.substr(0, cut)))))
            ++refused;
        Free();
    }
    for (size_t at = 16; at < whole.size(); at += 17) {
        std::string flipped = whole;
        // XOR with a value other than zero changes the byte in every case.
        flipped[at] = char(flipped[at] ^ 0xA5);
        // The result is ignored: a flipped byte may land in a number and still give a file that
        // loads. What counts is that nothing crashes and that Free finds a hierarchy it can
        // destroy.
        Load(temp.Add("flipped.x", flipped));
        Free();
    }
    // Guards the test itself: if no cut were refused, the loop would not be reaching the loader's
    // checks.
    EXPECT_GT(refused, 0);
}

TEST_F(HierarchyTest, AllocatorFailureIsHandedBackWithNothingLeft) {
    // The loader must pass on this very code, not a general failure of its own.
    allocator.containerResult = E_OUTOFMEMORY;
    TLogCapture log;
    EXPECT_EQ(Load(path), E_OUTOFMEMORY);
    EXPECT_EQ(root, nullptr);
    EXPECT_NE(log.Text().find("the allocator made no mesh container"), std::string::npos) << log.Text();
    // Any frame made before the container failed has to be destroyed again by the loader.
    EXPECT_EQ(allocator.frames, 0);
    // The file is good, but with no place to put the root frame or the controller the call is
    // refused as invalid.
    EXPECT_EQ(D3DXLoadMeshHierarchyFromX(path.c_str(), 0, device, &allocator, nullptr, nullptr, nullptr),
              D3DERR_INVALIDCALL);
}

} // namespace
} // namespace d3d
