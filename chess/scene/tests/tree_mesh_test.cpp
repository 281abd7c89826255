// Procedural trees on the null device: growth from a seed, rings, segments, tips and leaves,
// the node limit, wide branch meshes, the sway set, the leaf states and tree objects.
#include "mesh_positions.h"
#include "null_engine.h"

#include "scene/meshes/d3d_object.h"
#include "scene/meshes/tree_mesh.h"
#include "scene/scene_registration.h"

#include "d3d/interface_ref.h"
#include "engine/scene_factories.h"
#include "engine/scene_random.h"

#include <cstdlib>
#include <cstring>
#include <map>

namespace scene {
namespace {

using namespace d3d;

// Straight-line distance, used so that positions can be compared within a tolerance rather than
// bit by bit.
float Distance(const D3DXVECTOR3& A, const D3DXVECTOR3& B) {
    const D3DXVECTOR3 d = A - B;
    return D3DXVec3Length(&d);
}

class TreeMeshTest : public scene::testing::NullEngineTest {
protected:
    // Runs before the base fixture's destructor, so the engine shuts down while the base's members
    // still exist. The scene factories are then reset, so that classes registered by one test are
    // not still there in the next.
    ~TreeMeshTest() override {
        engine.Shutdown();
        engine::SceneFactories() = {};
    }

    // A tree grown again with the parameters set by Adjust.
    template <class Adjust> std::unique_ptr<TD3DTreeMesh> Grow(uint32_t Seed, Adjust&& Change) {
        // The constructor has already grown a default tree, so Change only sets parameters and
        // Generate has to run again for them to take effect. The sway follows the new nodes, and
        // Pose comes last so that GetMesh gives the grown shape. The checks are EXPECT because
        // ASSERT needs a function returning void.
        auto tree = std::make_unique<TD3DTreeMesh>();
        Change(*tree);
        EXPECT_EQ(tree->Generate({1, 1, 1}, {0, 1, 0}, Seed), S_OK);
        EXPECT_EQ(tree->CreateSway({1, 0, 0}, 5), S_OK);
        tree->Pose();
        return tree;
    }
    std::unique_ptr<TD3DTreeMesh> Grow(uint32_t Seed) {
        return Grow(Seed, [](TD3DTreeMesh&) {});
    }

    static std::vector<D3DXVECTOR3> Positions(ID3DXMesh* Mesh) { return scene::testing::MeshPositions(Mesh); }
    static std::vector<uint32_t> Indices(ID3DXMesh* Mesh) {
        // Three indices for each triangle, widened to 32 bits whatever the mesh stores, so callers
        // compare one type. A failed lock gives an empty list.
        std::vector<uint32_t> out(size_t(Mesh->GetNumFaces()) * 3);
        void* data = nullptr;
        if (FAILED(Mesh->LockIndexBuffer(D3DLOCK_READONLY, &data)))
            return {};
        // The buffer holds 16-bit indices unless the mesh was made with the 32-bit option; reading
        // it at the wrong width would mix neighbouring indices.
        const bool wide = Mesh->GetOptions() & D3DXMESH_32BIT;
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = wide ? static_cast<const uint32_t*>(data)[i] : static_cast<const uint16_t*>(data)[i];
        Mesh->UnlockIndexBuffer();
        return out;
    }
    // A type that no node has gets no entry: at() then throws, while count() answers 0. The tests
    // use at() for types that must exist and count() for one that must not.
    static std::map<uint8_t, int> NodeTypes(const TD3DTreeMesh& Tree) {
        std::map<uint8_t, int> count;
        for (const auto& node : Tree.Nodes)
            ++count[node->NodeType];
        return count;
    }
    // The mesh containers of the hierarchy.
    static std::vector<TSkinMeshContainer*> Containers(D3DXFRAME* Frame) {
        // Siblings are walked by the loop and children by recursion, so a null frame simply gives
        // an empty list. The cast relies on the tree's containers all being TSkinMeshContainer.
        std::vector<TSkinMeshContainer*> out;
        for (; Frame; Frame = Frame->pFrameSibling) {
            for (D3DXMESHCONTAINER* c = Frame->pMeshContainer; c; c = c->pNextMeshContainer)
                out.push_back(static_cast<TSkinMeshContainer*>(c));
            for (TSkinMeshContainer* c : Containers(Frame->pFrameFirstChild))
                out.push_back(c);
        }
        return out;
    }
};

TEST_F(TreeMeshTest, TheDefaultTreeGrowsWithLeavesAndSways) {
    TD3DTreeMesh tree;
    ASSERT_EQ(tree.BuildResult, S_OK);
    EXPECT_EQ(tree.Seed, 12u);
    const auto types = NodeTypes(tree);
    EXPECT_EQ(types.at(NODE_BRANCH), types.at(NODE_TIP)); // every branch ends in a tip
    EXPECT_GT(types.at(NODE_LEAVES), 0);
    EXPECT_TRUE(tree.HasLeafMesh);
    tree.Pose();
    // A copy of the vertices, so the render below cannot change what the swayed positions are
    // compared with.
    const std::vector<D3DXVECTOR3> still = Positions(tree.GetMesh());
    ASSERT_FALSE(still.empty());
    // The frame time must be set before Render, which is expected to move the animation on by it
    // and pose the mesh again.
    engine.FrameTime = 2.5f;
    tree.Render(-1, nullptr);
    const std::vector<D3DXVECTOR3> swayed = Positions(tree.GetMesh());
    ASSERT_EQ(swayed.size(), still.size());
    // The trunk's foot stands still (no sway at depth 0); the crown moves.
    float moved = 0;
    for (size_t i = 0; i < still.size(); ++i) {
        moved = std::max(moved, Distance(swayed[i], still[i]));
        if (still[i].y < 1e-4f) {
            EXPECT_LT(Distance(swayed[i], still[i]), 1e-4f) << i;
        }
    }
    EXPECT_GT(moved, 0.01f);
}

TEST_F(TreeMeshTest, OneSeedGrowsOneTree) {
    const auto first = Grow(7), second = Grow(7), other = Grow(8);
    const std::vector<D3DXVECTOR3> a = Positions(first->GetMesh()), b = Positions(second->GetMesh());
    // Sizes are asserted first because the loop below indexes both lists by the length of the
    // first.
    ASSERT_EQ(first->Nodes.size(), second->Nodes.size());
    ASSERT_EQ(a.size(), b.size());
    // Compared byte for byte, without tolerance: the same seed must repeat the same arithmetic
    // exactly.
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_EQ(std::memcmp(&a[i], &b[i], sizeof(D3DXVECTOR3)), 0) << i;
    const std::vector<D3DXVECTOR3> c = Positions(other->GetMesh());
    // When the sizes differ the comparison stops there, so memcmp only runs when both lists hold
    // a.size() positions.
    EXPECT_TRUE(c.size() != a.size() || std::memcmp(c.data(), a.data(), a.size() * sizeof(D3DXVECTOR3)) != 0);
}

TEST_F(TreeMeshTest, OneLevelIsOneSegmentAndATipWithTheirIndexPatterns) {
    // One level without bends leaves the smallest tree, whose nodes, vertices and indices can be
    // written out by hand.
    const auto tree = Grow(3, [](TD3DTreeMesh& t) {
        t.Levels = 1;
        t.RingVertices = 4;
        t.BendChance = 0;
    });
    ASSERT_EQ(tree->Nodes.size(), 3u);
    EXPECT_EQ(tree->Nodes[0]->NodeType, NODE_BRANCH);
    EXPECT_EQ(tree->Nodes[1]->NodeType, NODE_SEGMENT);
    EXPECT_EQ(tree->Nodes[2]->NodeType, NODE_TIP);
    ID3DXMesh* mesh = tree->GetMesh();
    ASSERT_NE(mesh, nullptr);
    // Two rings of four (the last repeats the first for the seam) and the tip.
    const std::vector<D3DXVECTOR3> p = Positions(mesh);
    // 2 rings * 4 vertices + 1 tip = 9, so the tip is vertex 8. Vertices 3 and 7 repeat 0 and 4,
    // which leaves three distinct corners in a ring.
    ASSERT_EQ(p.size(), 9u);
    for (int ring : {0, 4})
        EXPECT_LT(Distance(p[size_t(ring)], p[size_t(ring) + 3]), 1e-5f) << ring;
    EXPECT_NEAR(Distance(p[0], D3DXVECTOR3(0, 0, 0)), 1.0f, 1e-5f); // the trunk's radius
    EXPECT_NEAR(p[8].y, 1.0f + 0.9f, 1e-5f);                        // two lengths up
    // Quad i of the segment is (i, i+4, i+1) and (i+4, i+5, i+1) for i = 0 to 2: six triangles.
    // The tip adds three more from the upper ring to vertex 8, 27 indices in all. The order of
    // corners counts too, as it decides which side a triangle faces.
    const std::vector<uint32_t> expected = {
        0, 4, 1, 4, 5, 1, 1, 5, 2, 5, 6, 2, 2, 6, 3, 6, 7, 3, // the segment's quads
        4, 8, 5, 5, 8, 6, 6, 8, 7,                            // the tip's fan
    };
    EXPECT_EQ(Indices(mesh), expected);
}

TEST_F(TreeMeshTest, WithoutLeavesTheMeshesHaveOneSubsetAndDrawingSetsNoAlphaStates) {
    const auto leafless = Grow(5, [](TD3DTreeMesh& t) { t.Leaves = false; });
    EXPECT_EQ(NodeTypes(*leafless).count(NODE_LEAVES), 0u);
    for (TSkinMeshContainer* c : Containers(leafless->FrameRoot)) {
        EXPECT_EQ(c->NumMaterials, 1u);
        EXPECT_EQ(c->AttributeTable.size(), 1u);
    }
    // Marker values: a reference of 1 still seen in the recorded draw shows that the leafless tree
    // did not set its own, which for a leafy tree is 160.
    device->SetRenderState(D3DRS_ALPHAREF, 1);
    device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
    device->BeginScene();
    leafless->Render(-1, nullptr);
    auto* null = static_cast<TNullDevice*>(device);
    ASSERT_FALSE(null->Draws.empty());
    EXPECT_EQ(null->Draws.back().State.RenderState(D3DRS_ALPHAREF), 1u);

    const auto leafy = Grow(5);
    // Forgets the leafless tree's draws, so that the last draw checked below belongs to the leafy
    // one.
    null->Draws.clear();
    leafy->Render(-1, nullptr);
    ASSERT_FALSE(null->Draws.empty());
    EXPECT_EQ(null->Draws.back().State.RenderState(D3DRS_ALPHAREF), 160u);
    EXPECT_EQ(null->Draws.back().State.RenderState(D3DRS_ALPHATESTENABLE), 1u);
    // Both start at 1, so the zeros expected below must come from the device: after drawing, the
    // tree has to leave alpha test and blending off.
    DWORD test = 1, blend = 1;
    device->GetRenderState(D3DRS_ALPHATESTENABLE, &test);
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    EXPECT_EQ(test, 0u);
    EXPECT_EQ(blend, 0u);
    device->EndScene();
    bool leafSubset = false;
    for (TSkinMeshContainer* c : Containers(leafy->FrameRoot)) {
        EXPECT_EQ(c->NumMaterials, 2u);
        // Subset 1 belongs to the second material, the leaves, whose faces come in groups of
        // eight. One container with such a subset is enough.
        for (const D3DXATTRIBUTERANGE& group : c->AttributeTable)
            leafSubset = leafSubset || (group.AttribId == 1 && group.FaceCount % 8 == 0);
    }
    EXPECT_TRUE(leafSubset);
}

TEST_F(TreeMeshTest, TheSwaySetHasTwentyKeysOverSixHundredTicksAndLoops) {
    const auto tree = Grow(9);
    TRef<ID3DXAnimationSet> set;
    ASSERT_EQ(tree->AnimController->GetAnimationSetByName("SwaySet", set.Out()), S_OK);
    auto* keyframed = dynamic_cast<ID3DXKeyframedAnimationSet*>(set.Get());
    ASSERT_NE(keyframed, nullptr);
    EXPECT_EQ(keyframed->GetPlaybackType(), D3DXPLAY_LOOP);
    EXPECT_DOUBLE_EQ(keyframed->GetSourceTicksPerSecond(), 60.0);
    // 600 ticks at 60 ticks a second are 10 seconds, so in a looping set the time 12 falls at 12 -
    // 10 = 2.
    EXPECT_NEAR(keyframed->GetPeriod(), 10.0, 1e-9);
    EXPECT_NEAR(keyframed->GetPeriodicPosition(12.0), 2.0, 1e-6);
    int frames = 0;
    // OwnFrame counts as 0 or 1, so the sum is the number of nodes with a frame of their own; the
    // set must hold one animation for each of them.
    for (const auto& node : tree->Nodes)
        frames += node->OwnFrame;
    ASSERT_EQ(keyframed->GetNumAnimations(), UINT(frames));
    for (UINT a = 0; a < keyframed->GetNumAnimations(); ++a) {
        // Asserted, not just expected, because GetRotationKeys fills the fixed array of 20 below.
        ASSERT_EQ(keyframed->GetNumRotationKeys(a), 20u);
        D3DXKEY_QUATERNION keys[20];
        keyframed->GetRotationKeys(a, keys);
        EXPECT_FLOAT_EQ(keys[0].Time, 0.0f);
        EXPECT_FLOAT_EQ(keys[19].Time, 600.0f);
        // The last key is the first again: the loop has no jump.
        EXPECT_NEAR(keys[19].Value.x, keys[0].Value.x, 1e-5f);
        EXPECT_NEAR(keys[19].Value.w, keys[0].Value.w, 1e-5f);
        EXPECT_EQ(keyframed->GetNumTranslationKeys(a), 2u);
    }
    TRef<ID3DXAnimationSet> playing;
    tree->AnimController->GetTrackAnimationSet(0, playing.Out());
    // The same object, not merely an equal one: the sway set found by name is the one playing on
    // track 0.
    EXPECT_EQ(playing.Get(), set.Get());
}

TEST_F(TreeMeshTest, GrowthEndsAtTheNodeLimitWithEveryOpenEndATip) {
    // Levels, branch size and branch depth are set so far out that the node limit is what stops
    // the growth. Three vertices a ring keep the mesh small in spite of the many nodes.
    const auto tree = Grow(11, [](TD3DTreeMesh& t) {
        t.Levels = 5000;
        t.MinBranchSize = 0;
        t.MaxBranchLevel = 5000;
        t.Split2Chance = 100;
        t.RingVertices = 3;
    });
    EXPECT_EQ(int32_t(tree->Nodes.size()), TD3DTreeMesh::MaxNodes);
    const auto types = NodeTypes(*tree);
    // Branches cut short by the limit must still be closed, so the two counts stay equal.
    EXPECT_EQ(types.at(NODE_BRANCH), types.at(NODE_TIP));
    ASSERT_NE(tree->GetMesh(), nullptr);
}

TEST_F(TreeMeshTest, ABranchMeshBeyond65535VerticesTakes32BitIndices) {
    // With 2300 vertices a ring, 29 rings already make 66700, more than 16-bit indices can reach.
    // Without splits the whole trunk is one branch, hence the single container expected below.
    const auto tree = Grow(13, [](TD3DTreeMesh& t) {
        t.Levels = 30;
        t.Leaves = false;
        t.Split2Chance = t.Split3Chance = t.Split4Chance = 0;
        t.RingVertices = 2300;
    });
    const std::vector<TSkinMeshContainer*> containers = Containers(tree->FrameRoot);
    ASSERT_EQ(containers.size(), 1u);
    ID3DXMesh* branch = containers[0]->MeshData.pMesh;
    EXPECT_GT(branch->GetNumVertices(), 65535u);
    EXPECT_TRUE(branch->GetOptions() & D3DXMESH_32BIT);
    const std::vector<uint32_t> indices = Indices(branch);
    // The option flag alone would not show that the large indices arrive whole; an index cut to 16
    // bits could never exceed 65535.
    EXPECT_GT(*std::max_element(indices.begin(), indices.end()), 65535u);
    ASSERT_NE(tree->GetMesh(), nullptr);
    EXPECT_EQ(tree->GetMesh()->GetNumVertices(), branch->GetNumVertices());
}

// Counts the numbers the scene asks for.
class TCountingRandom : public engine::ISceneRandom {
public:
    // Fixed answers are enough here, since the test only looks at how often either method is
    // called.
    float Uniform() override {
        ++calls;
        return 0.5f;
    }
    int32_t Whole(int32_t) override {
        ++calls;
        return 0;
    }
    int calls = 0;
};

TEST_F(TreeMeshTest, TheProgramsRandomNumbersStayAsTheyWere) {
    TCountingRandom counting;
    engine::SetSceneRandom(&counting);
    // The first number after seed 77 is the reference. The generator is seeded again before the
    // tree is built, so a single rand() call during growth would make the next number the second
    // of the sequence.
    std::srand(77);
    const int first = std::rand();
    std::srand(77);
    TD3DTreeMesh tree;
    EXPECT_EQ(std::rand(), first);
    EXPECT_EQ(counting.calls, 0);
    // The scene holds the address of a local object, so it must be taken back before the test
    // returns.
    engine::SetSceneRandom(nullptr);
}

TEST_F(TreeMeshTest, ATreeObjectStandsAtItsPositionForBoundsAndPicks) {
    // Comes before the first CreateTreeObject, so that the scene's classes are registered when the
    // engine makes the object.
    RegisterSceneClasses();
    const int32_t index = engine.CreateTreeObject("", {30, 0, 0}, {0, 0, 0}, {1, 1, 1}, "");
    ASSERT_GE(index, 0);
    auto* object = dynamic_cast<TD3DObject*>(engine.XObjects[index]);
    ASSERT_NE(object, nullptr);
    EXPECT_LT(object->WorldBox.Min.x, 30.0f);
    EXPECT_GT(object->WorldBox.Max.x, 30.0f);
    EXPECT_GT(object->WorldBox.Max.y, 10.0f);
    float u = 0, v = 0, distance = 0;
    D3DXVECTOR3 hit;
    int32_t frame = 0;
    // The ray runs along z through the trunk's axis at x = 30, half a unit above the ground. It
    // must stop at the near side, about z = -1, not at the far side near +1.
    EXPECT_TRUE(object->IntersectRay({30, 0.5f, -20}, {30, 0.5f, 20}, u, v, distance, hit, frame, 0));
    // The trunk's bark, about a unit from its axis (a ring of seven corners).
    EXPECT_LT(hit.z, -0.7f);
    EXPECT_GT(hit.z, -1.1f);
    // The same ray at x = 0 has to miss: picking must use the object's position, not the place
    // where the mesh was grown.
    EXPECT_FALSE(object->IntersectRay({0, 0.5f, -20}, {0, 0.5f, 20}, u, v, distance, hit, frame, 0));

    // The scale given at creation applies, baked into the file, and so does the object's own.
    const int32_t doubled = engine.CreateTreeObject("", {30, 0, 0}, {0, 0, 0}, {2, 2, 2}, "");
    ASSERT_GE(doubled, 0);
    // Reads the box afresh at each call, so it also sees the change made by SetScale.
    auto height = [&](int32_t Index) {
        const engine::TBoundBox& box = engine.XObjects[Index]->WorldBox;
        return box.Max.y - box.Min.y;
    };
    EXPECT_NEAR(height(doubled), 2 * height(index), 1e-3f);
    object->SetScale({3, 3, 3});
    // With h as the unscaled height, the first object is now 3h and the doubled one 2h, so the
    // ratio is 1.5.
    EXPECT_NEAR(height(index), 1.5f * height(doubled), 1e-3f);
}

} // namespace
} // namespace scene
