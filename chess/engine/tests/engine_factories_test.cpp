/*
 * Checks how the engine's create and load calls fill their object lists: which slot a new object
 * gets, when files and models are shared, and what remains after a failed load. The fixture fills
 * SceneFactories() with lambdas that build fakes, so the engine's own slot, use-count and logging
 * code runs but ends in objects that note what they were given. Those fakes work on the same
 * engine's lists, and the tests then read the lists, LastObjectIndex and LoggedObjects. The last
 * test needs no fixture and checks the sorted insertion of collision hits.
 */
#include "engine/engine.h"
#include "scene_fakes.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using testing::Journal;

// A shared .x file that loads unless its name starts with "bad"; it notes the scales and
// shadow details it is given.
struct LoadingXFile : testing::FakeXFile {
    LoadingXFile(Journal& journal, const std::string& name, const D3DXVECTOR3& scale, float detail)
        : FakeXFile(journal, name), created(scale), detail(detail) {
        // With a start position of 0, rfind can match only at the front, so this is a prefix test:
        // "bad.x" gives 0 and stays unloaded, "piece.x" gives npos and counts as loaded.
        Loaded = name.rfind("bad", 0) != 0;
    }
    // Reports the scale from construction even after SetScale, which only notes its argument. A
    // rescale factor is therefore measured against the first load's scale.
    void GetScale(uint8_t, D3DXVECTOR3& s) override { s = created; }
    void SetScale(const D3DXVECTOR3& s) override { rescaled.push_back(s); }
    void SetShadowMeshDetail(float d) override { detail = d; }
    D3DXVECTOR3 created;
    float detail;
    std::vector<D3DXVECTOR3> rescaled;
};

struct FakeModel : TQuakeModel {
    FakeModel() : TQuakeModel("") {}
    // No disk access: the one name that fails is "missing.md2", so tests can use any other name
    // without a model file.
    bool LoadFromFile(const std::string& name) override { return name != "missing.md2"; }
    void OnLostDevice() override {}
    void OnResetDevice() override {}
};

// An MD2 instance holds one use of its model, as the real ones do.
struct FakeMD2 : testing::TFakeRenderobject<TD3DMD2> {
    FakeMD2(Journal& journal, int32_t index, TObjectList<TQuakeModel>& models, int32_t model)
        : TFakeRenderobject(journal, "md2", index, KIND_MD2OBJECT), models(models), model(model) {
        // The use is taken during construction, so the model must already be in its slot when the
        // engine calls the instance factory.
        models[model]->IncUse();
    }
    // The release goes through the list, so the model must still be in its slot when an instance
    // is destroyed. A model dropped before its last instance would leave a null entry here.
    ~FakeMD2() override { models[model]->DecUse(); }
    void RefreshMatrix() override {}
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&, uint8_t,
                      bool) override {
        return false;
    }
    int32_t GetModelIndex() override { return model; }
    // A reference to the engine's own list, not a copy, so that the counts land on the models the
    // engine looks at.
    TObjectList<TQuakeModel>& models;
    int32_t model;
};

// A simple object that keeps what its constructor was given.
struct FakeCube : testing::TFakeRenderobject<TSObjCube> {
    FakeCube(Journal& journal, int32_t index, const D3DXVECTOR3& position, const D3DXVECTOR3& size)
        : TFakeRenderobject(journal, "cube", index, KIND_SIMPLEOBJECT), size(size) {
        Position = position;
    }
    bool IntersectRay(const D3DXVECTOR3&, const D3DXVECTOR3&, float&, float&, float&, D3DXVECTOR3&, uint8_t,
                      bool) override {
        return false;
    }
    D3DXVECTOR3 size;
};

// Gives each test a fresh engine and a set of factories that build fakes. The lambdas capture the
// fixture, which ties their lifetime to it.
class EngineFactoriesTest : public ::testing::Test {
protected:
    EngineFactoriesTest() {
        // The factories are global. Clearing them first means a kind without a fake below has no
        // factory at all, instead of one left by another test.
        SceneFactories() = {};
        auto& f = SceneFactories();
        f.XFile = [this](const std::string& name, const D3DXVECTOR3& scale, uint8_t, uint16_t, float detail) {
            return std::make_unique<LoadingXFile>(journal, name, scale, detail);
        };
        f.D3DObject = [this](int32_t file, const D3DXVECTOR3&, const D3DXVECTOR3&, uint8_t, int32_t index) {
            // The mesh gets the engine's file list and a file index, so it refers to a shared file
            // instead of holding one of its own.
            return std::make_unique<testing::FakeMesh>(journal, "mesh", index, KIND_XOBJECT, &engine.XFiles,
                                                       file);
        };
        f.QuakeModel = [] { return std::make_unique<FakeModel>(); };
        f.D3DMD2 = [this](int32_t, int32_t model, float, uint8_t, int32_t index) {
            return std::make_unique<FakeMD2>(journal, index, engine.MD2Models, model);
        };
        f.D3DTerrain = [this](const D3DXVECTOR3&, uint8_t, int32_t index) {
            return std::make_unique<testing::FakeTerrain>(journal, "terrain", index, KIND_TERRAIN);
        };
        f.SObjCube = [this](int32_t index, const D3DXVECTOR3& p, const D3DXVECTOR3&, const D3DXVECTOR3& size,
                            D3DCOLOR) { return std::make_unique<FakeCube>(journal, index, p, size); };
        // Several tests count the entries in LoggedObjects, so logging has to be on before the
        // first object is created.
        engine.ObjectLogging = true;
    }
    // The lambdas hold a pointer to this fixture; left installed, they would reach into a
    // destroyed object when a later test creates something.
    ~EngineFactoriesTest() override { SceneFactories() = {}; }

    // The unchecked cast holds because the XFile factory above makes nothing but LoadingXFile. The
    // same goes for Cube and the SObjCube factory.
    LoadingXFile* File(int32_t index) { return static_cast<LoadingXFile*>(engine.XFiles[index]); }
    FakeCube* Cube(int32_t index) { return static_cast<FakeCube*>(engine.SimpleObjects[index]); }

    // Declared before engine, and so destroyed after it: the fakes write to the journal when they
    // are freed, and the engine's lists may free them as late as the engine's own destruction.
    Journal journal;
    TEngine engine;
    const D3DXVECTOR3 zero{0, 0, 0}, one{1, 1, 1};
};

// Cubes take slots 0, 1 and 2; once 1 is removed, the next cube gets 1 and the one after it is
// appended at 3.
TEST_F(EngineFactoriesTest, CubesReuseAFreedMiddleSlotThenAppend) {
    for (int i = 0; i < 3; ++i)
        engine.CreateCube(zero, zero, one, 0, true);
    ASSERT_TRUE(engine.RemoveObject(KIND_SIMPLEOBJECT, 1));
    // The three ways a slot can be unused: a negative index, a freed slot inside the list, and the
    // index just past the end.
    for (int32_t unused : {-1, 1, 3})
        EXPECT_FALSE(TEngine::IsSlotUsed(engine.SimpleObjects, unused)) << unused;
    // The last argument is the opposite of Wireframe: false here gives a wireframe cube.
    EXPECT_EQ(engine.CreateCube(zero, zero, one, 0, false), 1);
    EXPECT_TRUE(Cube(1)->Wireframe);
    EXPECT_EQ(engine.CreateCube(zero, zero, one, 0, true), 3);
    EXPECT_EQ(LastObjectIndex, 3);
    // Five cubes were made but slots 0 to 3 give four entries, as filling slot 1 again adds none.
    EXPECT_EQ(engine.LoggedObjects.size(), 4u) << "the reused slot is logged once";
}

TEST_F(EngineFactoriesTest, BoxBetweenCornersIsACubeAtTheMiddle) {
    // The centre is half the sum of the corners and the size is their difference: (0,0,0) and
    // (2,4,6) give (1,2,3) and (2,4,6).
    const int32_t index = engine.CreateBoxBetween(zero, D3DXVECTOR3(2, 4, 6), 0, true);
    EXPECT_EQ(Cube(index)->Position, D3DXVECTOR3(1, 2, 3));
    EXPECT_EQ(Cube(index)->size, D3DXVECTOR3(2, 4, 6));
}

TEST_F(EngineFactoriesTest, SingleMeshFilesAreSharedAndRescaledSkinnedOnesNot) {
    const int32_t first = engine.LoadXFile("piece.x", D3DXVECTOR3(2, 2, 2), 0, 0, 0);
    EXPECT_FLOAT_EQ(File(first)->detail, 1.0f) << "no detail above 0 means the highest";
    // The name matches regardless of case, so the loaded file is returned and rescaled by new over
    // old scale: 4/2, 1/2 and 2/2 give (2, 0.5, 1). The new shadow detail replaces the old one
    // too.
    EXPECT_EQ(engine.LoadXFile("PIECE.X", D3DXVECTOR3(4, 1, 2), 0, 0, 0.5f), first);
    ASSERT_EQ(File(first)->rescaled.size(), 1u);
    EXPECT_EQ(File(first)->rescaled[0], D3DXVECTOR3(2, 0.5f, 1));
    EXPECT_FLOAT_EQ(File(first)->detail, 0.5f);

    // With 2 in place of 0 as the third argument the file is treated as skinned, and a second load
    // of the same name gets its own slot. The count of 3 is one piece and two knights.
    const int32_t skinned = engine.LoadXFile("knight.x", one, 2, 0, 1);
    EXPECT_NE(engine.LoadXFile("knight.x", one, 2, 0, 1), skinned);
    EXPECT_EQ(engine.XFiles.Count(), 3);

    // A detail of 0 or less is taken from DetailLevel, so the same kind of call that gave 1.0
    // above gives 0.5 at level 0.
    engine.DetailLevel = 0;
    EXPECT_FLOAT_EQ(File(engine.LoadXFile("rook.x", one, 0, 0, -1))->detail, 0.5f) << "the lowest level's";
}

TEST_F(EngineFactoriesTest, UnloadableMeshTakesNoSlot) {
    engine.CreateCube(zero, zero, one, 0, true);
    EXPECT_EQ(engine.CreateXObject("bad.x", zero, zero, one, 0, 0, 0, 1, ""), -1);
    // The cube before it had set this to 0, so -1 shows that a failed creation overwrites the last
    // index instead of leaving it.
    EXPECT_EQ(LastObjectIndex, -1);
    EXPECT_EQ(engine.XObjects.Count(), 0);
    EXPECT_EQ(engine.XFiles.FindFreeSlot(), 0) << "the file's own slot is left free";
    EXPECT_EQ(engine.LoggedObjects.size(), 1u);
}

TEST_F(EngineFactoriesTest, MeshObjectsOnOneFileCountItsUses) {
    const int32_t a = engine.CreateXObject("piece.x", zero, zero, one, 0, 0, 0, 1, "");
    const int32_t b = engine.CreateXObject("piece.x", zero, zero, one, 0, 0, 0, 1, "");
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(engine.XFiles.Count(), 1);
    EXPECT_EQ(engine.XFiles[0]->UseCount, 2);
}

TEST_F(EngineFactoriesTest, AModelThatDoesNotLoadIsKeptAndItsInstanceMade) {
    const int32_t missing = engine.CreateMD2Object("missing.md2", "", zero, zero, 1, 0);
    // The failed model keeps slot 0, which is why the knight's model below lands in slot 1.
    ASSERT_EQ(missing, 0);
    ASSERT_EQ(engine.MD2Models.Count(), 1);
    EXPECT_FALSE(engine.MD2Models[0]->Loaded) << "its instances draw nothing";
    EXPECT_EQ(engine.LoadMD2Model("missing.md2"), 0) << "found by name, not read again";
    const int32_t md2 = engine.CreateMD2Object("knight.md2", "", D3DXVECTOR3(1, 2, 3), zero, 1, 0);
    ASSERT_EQ(md2, 1);
    EXPECT_EQ(engine.MD2Objects[md2]->Position, D3DXVECTOR3(1, 2, 3));
    EXPECT_TRUE(engine.MD2Models[1]->Loaded);
    EXPECT_EQ(engine.LoadMD2Model("KNIGHT.md2"), 1) << "a loaded model is found by name";
}

TEST_F(EngineFactoriesTest, OneModelServesEveryInstanceOfItsFileUntilTheLastGoes) {
    const int32_t first = engine.CreateMD2Object("knight.md2", "", zero, zero, 1, 0);
    // The different spelling of the name still finds the first model, so two instances share one
    // entry and its count is 2.
    const int32_t second = engine.CreateMD2Object("Knight.MD2", "", zero, zero, 1, 0);
    ASSERT_EQ(engine.MD2Models.Count(), 1);
    EXPECT_EQ(engine.MD2Models[0]->UseCount, 2);
    ASSERT_TRUE(engine.RemoveObject(KIND_MD2OBJECT, first));
    ASSERT_NE(engine.MD2Models[0], nullptr) << "the other instance still uses the model";
    EXPECT_EQ(engine.MD2Models[0]->UseCount, 1);
    ASSERT_TRUE(engine.RemoveObject(KIND_MD2OBJECT, second));
    // Destroying the second instance brings the count to 0 and the engine empties the slot. The
    // list is not shortened, so index 0 can still be read.
    EXPECT_EQ(engine.MD2Models[0], nullptr);
}

TEST_F(EngineFactoriesTest, TerrainThatDoesNotGenerateIsFreed) {
    EXPECT_EQ(engine.CreateTerrain("", zero, 1, 1, 1, 1, 1, 1, 1, 0), -1);
    EXPECT_EQ(LastObjectIndex, -1);
    // The terrain object was built before its generation failed, so exactly one release must show
    // up in the journal.
    EXPECT_EQ(journal, Journal{"free terrain"});
    EXPECT_EQ(engine.Terrains.FindFreeSlot(), 0);
    EXPECT_TRUE(engine.LoggedObjects.empty());
}

TEST_F(EngineFactoriesTest, HeightMapFoundNowhereTakesNoSlot) {
    EXPECT_EQ(engine.CreateTerrainFromHeightMap("Maps\\nowhere.bmp", "", zero, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0),
              -1);
    // Unlike the terrain that fails to generate, a height map that is not found stops the call
    // before the list grows.
    EXPECT_EQ(engine.Terrains.Count(), 0);
}

TEST_F(EngineFactoriesTest, MissingSceneClassCreatesNothing) {
    SceneFactories().SObjSphere = nullptr;
    EXPECT_EQ(engine.CreateSphere(zero, 0, 1, true, 8, 8), -1);
    EXPECT_EQ(engine.SimpleObjects.Count(), 0);
}

TEST(AddCollisionHit, KeepsHitsSortedWithEqualDistancesInDiscoveryOrder) {
    struct Case {
        std::vector<float> before;
        float distance;
        int32_t position;
    };
    // A new hit goes behind those at an equal distance: 2 into {1, 2, 2, 5} lands at 3, after both
    // twos. The others cover the front, an empty list and the end.
    const Case cases[] = {{{1, 2, 2, 5}, 2, 3}, {{1, 2, 2, 5}, 0.5f, 0}, {{}, 3, 0}, {{1, 2}, 9, 2}};
    for (const Case& c : cases) {
        TArrCollisionInfo hits;
        for (float d : c.before)
            hits.emplace_back().Distance = d;
        TCollisionInfo hit;
        hit.Distance = c.distance;
        // Marks the inserted hit, since its distance alone cannot tell it from the equal ones
        // already there.
        hit.Flag = 7;
        EXPECT_EQ(TEngine::AddCollisionHit(hits, hit), c.position);
        EXPECT_EQ(hits[size_t(c.position)].Flag, 7);
        EXPECT_TRUE(std::is_sorted(hits.begin(), hits.end(),
                                   [](const auto& a, const auto& b) { return a.Distance < b.Distance; }));
    }
}

} // namespace
} // namespace engine
