/*
 * Exercises the removal of scene objects and resources by kind and index, by packed id, through
 * the object log and by dropping uses. The fakes write each free into a journal and the engine's
 * callback records the removed kind, so a test can tell one free from two and see the order. A
 * removed object leaves a null slot in its list, which keeps the indexes of the others valid. No
 * device is created, and the tests fill the lists by hand.
 */
#include "engine/engine.h"
#include "scene_fakes.h"

#include <gtest/gtest.h>

#include <memory>

namespace engine {
namespace {

using testing::FakeMesh;
using testing::FakeTerrain;
using testing::FakeXFile;
using testing::Journal;

// The callback captures nothing, so its record lives at namespace scope. It outlasts a test and
// has to be cleared by the fixture's constructor.
std::vector<uint8_t> removedKinds;

// An engine without a device: removal works on the lists alone.
class EngineRemovalTest : public ::testing::Test {
protected:
    EngineRemovalTest() {
        removedKinds.clear();
        engine.OnObjectRemoved = [](uint8_t kind) { removedKinds.push_back(kind); };
    }

    // The index is read before the append because the object is given its own index at
    // construction. This holds only while Append adds at the end.
    int32_t AddTerrain(const std::string& name) {
        const int32_t index = engine.Terrains.Count();
        engine.Terrains.Append(std::make_unique<FakeTerrain>(journal, name, index, KIND_TERRAIN));
        return index;
    }
    // A mesh built this way adds one use to the file at index file, so two meshes on one file
    // bring its UseCount to 2.
    int32_t AddMeshOn(int32_t file, const std::string& name) {
        const int32_t index = engine.XObjects.Count();
        engine.XObjects.Append(
            std::make_unique<FakeMesh>(journal, name, index, KIND_XOBJECT, &engine.XFiles, file));
        return index;
    }
    // Sets the count by hand, as no loader runs here to raise it. The entry has a name but no
    // device texture.
    int32_t AddTexture(const std::string& name, int32_t uses) {
        auto texture = std::make_unique<TTexture>(name);
        texture->UseCount = uses;
        return engine.Textures.Append(std::move(texture));
    }

    // Declared before the engine so that it is destroyed after it: the fakes still write their
    // frees here while the engine's lists go down.
    Journal journal;
    TEngine engine;
};

TEST_F(EngineRemovalTest, RemovingTwiceFreesOnceAndCallsBackOnce) {
    const int32_t index = AddTerrain("terrain");
    EXPECT_TRUE(engine.RemoveObject(KIND_TERRAIN, index));
    // The slot still exists but is empty, so the second call answers false and neither the journal
    // nor the callback gets another entry.
    EXPECT_FALSE(engine.RemoveObject(KIND_TERRAIN, index));
    EXPECT_EQ(journal, Journal{"free terrain"});
    EXPECT_EQ(removedKinds, std::vector<uint8_t>{KIND_TERRAIN});
    EXPECT_EQ(engine.Terrains.Count(), 1) << "lists never shrink";
}

TEST_F(EngineRemovalTest, BadIndexesAndKindsWithoutRemovalAnswerFalse) {
    AddTerrain("terrain");
    engine.MeshPool = std::make_unique<testing::FakeMeshPool>(journal);
    struct Case {
        uint8_t kind;
        int32_t index;
    };
    // With one terrain in the list, -1 and 1 are the indexes just outside it, and the mesh list is
    // empty. The mesh pool does exist, so its refusal comes from the kind and not from a missing
    // object.
    for (const Case& c :
         {Case{KIND_TERRAIN, -1}, Case{KIND_TERRAIN, 1}, Case{KIND_XOBJECT, 0}, Case{0, 0}, Case{14, 0},
          Case{17, 0}, Case{KIND_MESHPOOL, 0}, Case{KIND_SKYDOME, 0}, Case{99, 0}})
        EXPECT_FALSE(engine.RemoveObject(c.kind, c.index)) << int(c.kind) << " " << c.index;
    EXPECT_NE(engine.MeshPool, nullptr);
    EXPECT_TRUE(removedKinds.empty());
    EXPECT_TRUE(journal.empty());
}

TEST_F(EngineRemovalTest, SharedMeshDataStaysUntilItsLastUserGoes) {
    const int32_t file = engine.XFiles.Append(std::make_unique<FakeXFile>(journal, "board.x"));
    const int32_t first = AddMeshOn(file, "first");
    const int32_t second = AddMeshOn(file, "second");
    ASSERT_EQ(engine.XFiles[file]->UseCount, 2);

    // The id packs kind and index into one number, and removing by it drops one of the two uses.
    // The file therefore stays until the second mesh is removed by kind and index.
    EXPECT_TRUE(engine.RemoveObjectById(ObjectId(KIND_XOBJECT, first)));
    EXPECT_TRUE(engine.XFiles.IsUsed(file));
    EXPECT_TRUE(engine.RemoveObject(KIND_XOBJECT, second));
    EXPECT_FALSE(engine.XFiles.IsUsed(file));
    // The file is freed after its last mesh, so a mesh never outlives the data it refers to.
    EXPECT_EQ(journal, (Journal{"free first", "free second", "free board.x"}));
}

TEST_F(EngineRemovalTest, RemovingATextureFreesItWhateverItsUsesButReleasingDropsOneUse) {
    const int32_t shared = AddTexture("wood.jpg", 2);
    // ReleaseResource answers whether the texture was freed, not whether a use was dropped: 2 to 1
    // gives false, 1 to 0 gives true, and the empty slot gives false again.
    EXPECT_FALSE(engine.ReleaseResource(KIND_TEXTURE, shared));
    EXPECT_EQ(engine.Textures[shared]->UseCount, 1);
    EXPECT_TRUE(engine.ReleaseResource(KIND_TEXTURE, shared));
    EXPECT_FALSE(engine.Textures.IsUsed(shared));
    EXPECT_FALSE(engine.ReleaseResource(KIND_TEXTURE, shared));

    const int32_t used = AddTexture("stone.jpg", 3);
    // RemoveObject does not look at the three uses and empties the slot at once, so whoever still
    // holds this index now finds a null entry.
    EXPECT_TRUE(engine.RemoveObject(KIND_TEXTURE, used));
    EXPECT_FALSE(engine.Textures.IsUsed(used));
    EXPECT_FALSE(engine.ReleaseResource(KIND_SKYDOME, 0));
}

TEST_F(EngineRemovalTest, MeshDataIsReleasedWithoutAskingItsUses) {
    const int32_t file = engine.XFiles.Append(std::make_unique<FakeXFile>(journal, "a.x"));
    engine.XFiles[file]->IncUse();
    EXPECT_TRUE(engine.ReleaseResource(KIND_XFILE, file));
    // The first release emptied the slot, so there is nothing left to free and the answer is
    // false.
    EXPECT_FALSE(engine.ReleaseResource(KIND_XFILE, file));
    EXPECT_FALSE(engine.ReleaseResource(KIND_MD2MODEL, 0));
}

TEST_F(EngineRemovalTest, LoggedObjectsAreRemovedFirstLoggedFirstAndLoggingEnds) {
    engine.ObjectLogging = true;
    const int32_t a = AddTerrain("a");
    const int32_t b = AddTerrain("b");
    engine.LogObject(KIND_TERRAIN, b);
    engine.LogObject(KIND_TERRAIN, a);
    engine.LogObject(KIND_TERRAIN, b);
    ASSERT_EQ(engine.LoggedObjects.size(), 2u) << "each object is logged once";
    // Frees a logged object ahead of time. The journal is cleared next, so that what it holds
    // later comes from RemoveLoggedObjects alone, which has to pass over the empty slot.
    engine.RemoveObject(KIND_TERRAIN, a);
    journal.clear();

    engine.RemoveLoggedObjects();
    EXPECT_EQ(journal, Journal{"free b"}) << "one removed before leaves an empty slot";
    EXPECT_FALSE(engine.ObjectLogging);
    EXPECT_TRUE(engine.LoggedObjects.empty());
    engine.LogObject(KIND_TERRAIN, 0);
    EXPECT_TRUE(engine.LoggedObjects.empty()) << "nothing is logged while logging is off";
}

TEST_F(EngineRemovalTest, SingleObjectsAreFreedOnce) {
    engine.BackgroundA = std::make_unique<FakeTerrain>(journal, "background", 0, KIND_BACKGROUNDA);
    // The engine holds a single background, so the index is not used: 7 removes it although no
    // list is involved.
    EXPECT_TRUE(engine.RemoveObject(KIND_BACKGROUNDA, 7));
    EXPECT_FALSE(engine.RemoveObject(KIND_BACKGROUNDA, 7));
    EXPECT_EQ(engine.BackgroundA, nullptr);
    EXPECT_EQ(removedKinds, std::vector<uint8_t>{KIND_BACKGROUNDA});
}

// Empty render and device methods are enough to give the engine an object it can own and free
// without a device.
struct FakeScreenBackground : TScreenBackground {
    void Render() override {}
    void OnLostDevice() override {}
    void OnResetDevice() override {}
};

TEST_F(EngineRemovalTest, ScreenBackgroundIsRemovable) {
    engine.ScreenBackground = std::make_unique<FakeScreenBackground>();
    EXPECT_TRUE(engine.RemoveObject(KIND_SCREENBACKGROUND, 0));
    EXPECT_EQ(engine.ScreenBackground, nullptr);
    EXPECT_FALSE(engine.RemoveObject(KIND_SCREENBACKGROUND, 0));
}

TEST_F(EngineRemovalTest, ListLookups) {
    for (const char* name : {"Wood.JPG", "stone.jpg", "wood.jpg"})
        AddTexture(name, 0);
    // Empties the slot of "Wood.JPG", so the lookup that ignores case has to pass over it and
    // answer 2, the next entry of that name.
    engine.Textures.Put(0, nullptr);
    EXPECT_EQ(TEngine::FindResourceByName(engine.Textures, "WOOD.jpg"), 2) << "free slots are skipped";
    EXPECT_EQ(TEngine::FindResourceByName(engine.Textures, "stone.JPG"), 1);
    EXPECT_EQ(TEngine::FindResourceByName(engine.Textures, "stone"), -1) << "whole names only";

    TObjectList<TKamera> list;
    for (int i = 0; i < 9; ++i)
        list.Append(std::make_unique<TKamera>());
    list.Put(7, nullptr);
    list.Put(3, nullptr);
    // Slots 3 and 7 are both free and the lower one is answered. A list without a free slot, such
    // as an empty one, gives -1.
    EXPECT_EQ(list.FindFreeSlot(), 3);
    EXPECT_FALSE(list.IsUsed(-1));
    EXPECT_FALSE(list.IsUsed(list.Count()));
    EXPECT_EQ(TObjectList<TKamera>().FindFreeSlot(), -1);

    const int32_t terrain = AddTerrain("t");
    EXPECT_TRUE(engine.IsObjectValid(ObjectId(KIND_TERRAIN, terrain)));
    engine.RemoveObject(KIND_TERRAIN, terrain);
    EXPECT_FALSE(engine.IsObjectValid(ObjectId(KIND_TERRAIN, terrain)));
    EXPECT_FALSE(engine.IsObjectValid(0));
}

} // namespace
} // namespace engine

namespace engine {
namespace {

// Removing a projector sets ProjectorIndex to -1 in the objects that used it, so none keeps the
// index of an empty slot. The other terrain points at index 1, where no projector exists, and
// keeps that value: only exact matches are changed.
TEST_F(EngineRemovalTest, RemovingAProjectorLeavesItsUsersWithout) {
    const int32_t projector = engine.Projectors.Append(std::make_unique<TProjector>());
    const int32_t user = AddTerrain("user"), other = AddTerrain("other");
    engine.Terrains[user]->SetProjector(projector);
    engine.Terrains[other]->SetProjector(projector + 1);
    EXPECT_TRUE(engine.RemoveObject(KIND_PROJECTOR, projector));
    EXPECT_EQ(engine.Projectors[projector], nullptr);
    EXPECT_EQ(engine.Terrains[user]->ProjectorIndex, -1);
    EXPECT_EQ(engine.Terrains[other]->ProjectorIndex, projector + 1);
    EXPECT_FALSE(engine.RemoveObject(KIND_PROJECTOR, projector));
}

} // namespace
} // namespace engine
