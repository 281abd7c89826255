// The scenes' animated models as the game will read them: the hall's spider with its two
// leg movements, played back and forth from its resting pose, and the space ships spinning
// in place at the space scene's scale; each in a skin painted for its coats.
#include "assets/generator.h"
#include "assets/manifest.h"
#include "assets/scene_layouts.h"
#include "assets/scene_models.h"
#include "md2_checks.h"

#include <gtest/gtest.h>

#include <cmath>

namespace assets {
namespace {

using d3d::D3DXMATRIX;
using d3d::D3DXVECTOR3;

struct ModelRead {
    const SceneModelDesign* design;
    Figure figure;
    std::vector<FigureFrame> frames;
    Md2Model model;
    Md2Read file;
    std::vector<std::vector<D3DXVECTOR3>> world; // each frame at the scene's scale
};

const ModelRead& Model(const std::string& file) {
    static const std::vector<ModelRead> models = [] {
        std::vector<ModelRead> all;
        for (const SceneModelDesign& d : SceneModelDesigns()) {
            ModelRead r{&d, d.build(), {}, SceneModel(d), {}, {}};
            r.frames = d.frames(r.figure);
            r.file = ReadMd2(Md2FileBytes(r.model));
            for (const Md2Frame& f : r.file.frames)
                r.world.push_back(Scaled(f, d.scale));
            all.push_back(std::move(r));
        }
        return all;
    }();
    for (const ModelRead& r : models)
        if (r.design->file == file)
            return r;
    throw std::out_of_range("no scene model " + file);
}

// How the scenes place each model: the file, its skin and scale, the ranges they play.
const struct Row {
    const char* file;
    const char* skin;
    float scale;
    std::vector<FrameRange> movements;
} Rows[] = {
    {"spinne.md2", "jade.jpg", 0.14f, {{0, 3}, {7, 10}}},
    {"ssail.md2", "ssail.jpg", 0.01f, {}},
    {"stbase.md2", "stbase.jpg", 0.01f, {}},
};

TEST(SceneModels, EachReadsBackAsTheSceneNamesIt) {
    ASSERT_EQ(SceneModelDesigns().size(), std::size(Rows));
    for (const Row& row : Rows) {
        SCOPED_TRACE(row.file);
        const ModelRead& r = Model(row.file);
        ExpectReadsBackAsListed(row.file, r.file);
        EXPECT_EQ(r.design->skin, row.skin);
        EXPECT_EQ(r.model.skin, row.skin);
        EXPECT_FLOAT_EQ(r.design->scale, row.scale);
        ASSERT_EQ(r.design->movements.size(), row.movements.size());
        for (size_t m = 0; m < row.movements.size(); ++m)
            EXPECT_TRUE(r.design->movements[m].first == row.movements[m].first &&
                        r.design->movements[m].last == row.movements[m].last);

        std::vector<int> every(r.frames.size());
        for (size_t f = 0; f < every.size(); ++f)
            every[f] = static_cast<int>(f);
        ExpectFacesTurnedOutward(r.figure, r.frames, r.model, r.file, every);
    }
}

// The skins are the models' own: the manifest's entry is painted for the model's coats,
// every coat's cell in colour rather than the atlas's neutral grey.
TEST(SceneModels, EachSkinIsPaintedForItsCoats) {
    for (const Row& row : Rows) {
        SCOPED_TRACE(row.skin);
        const Asset* entry = FindAsset(row.skin);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(FindSceneModelSkin(row.skin), FindSceneModel(row.file));
        const Image skin = AssetPicture(*entry);
        ASSERT_EQ(skin.Width(), SkinSize);
        EXPECT_EQ(entry->picture.width, SkinSize);
        const std::vector<Coat>& coats = Model(row.file).figure.Coats();
        const int cell = SkinSize / SkinCells;
        for (size_t c = 0; c < coats.size(); ++c) {
            const Pixel p = skin.At(static_cast<int>(c % SkinCells) * cell + cell / 2,
                                    static_cast<int>(c / SkinCells) * cell + cell / 2 + 3);
            EXPECT_FALSE(p.r == 128 && p.g == 128 && p.b == 128) << "coat " << c;
        }
    }
}

// The hall plays a movement forth and back and leaves the spider on the movement's first
// frame; both must start from the pose the spider rests in (frame 0, shown between the
// movements), move on every frame and differ from each other. Frames no movement uses rest.
TEST(SceneModels, TheSpidersMovementsStartFromItsRestAndDiffer) {
    const ModelRead& spider = Model("spinne.md2");
    const auto& rest = spider.world[0];
    const FrameRange rear = spider.design->movements[0], step = spider.design->movements[1];
    for (const FrameRange& movement : {rear, step}) {
        SCOPED_TRACE("frames " + std::to_string(movement.first) + "-" + std::to_string(movement.last));
        EXPECT_LT(Step(spider.world[static_cast<size_t>(movement.first)], rest), 0.01f);
        for (int f = movement.first; f < movement.last; ++f)
            EXPECT_GT(Step(spider.world[static_cast<size_t>(f)], spider.world[static_cast<size_t>(f + 1)]),
                      0.05f)
                << "frames " << f << " and " << f + 1 << " are alike";
        EXPECT_GT(Step(spider.world[static_cast<size_t>(movement.last)], rest), 0.3f);
    }
    for (int i = 1; i < rear.Count(); ++i)
        EXPECT_GT(Step(spider.world[static_cast<size_t>(rear.first + i)],
                       spider.world[static_cast<size_t>(step.first + i)]),
                  0.1f)
            << "step " << i << " of the two movements is alike";
    for (size_t f = 0; f < spider.world.size(); ++f) {
        if (!rear.Contains(static_cast<int>(f)) && !step.Contains(static_cast<int>(f))) {
            EXPECT_LT(Step(spider.world[f], rest), 0.01f) << "frame " << f;
        }
    }
}

// The hall tips the spider back on its row; resting or moving, it must stand with its
// lowest point on the hall's floor, not below it, and be large enough to be seen there.
TEST(SceneModels, TheSpiderStandsOnTheHallsFloor) {
    const SceneLayout* hall = FindSceneLayout(10);
    ASSERT_NE(hall, nullptr);
    ASSERT_EQ(hall->models.size(), 1u);
    const Placement& row = hall->models[0];
    EXPECT_EQ(row.file, "spinne.md2");
    EXPECT_EQ(row.scale.x, Model("spinne.md2").design->scale);
    const ModelRead& spider = Model("spinne.md2");
    const D3DXMATRIX place = PlacementMatrix(row);
    for (size_t f = 0; f < spider.file.frames.size(); ++f) {
        float lowest = 1e9f;
        for (const D3DXVECTOR3& p : spider.file.frames[f].positions) {
            D3DXVECTOR3 world;
            d3d::D3DXVec3TransformCoord(&world, &p, &place);
            lowest = std::min(lowest, world.y);
        }
        EXPECT_GE(lowest, hall->floor - 0.05f) << "frame " << f << " sinks into the floor";
        if (f == 0) {
            EXPECT_LE(lowest, hall->floor + 0.15f) << "the resting spider floats";
        }
    }
    const MeshBox box = Box(spider.world[0]);
    EXPECT_GT(box.max.z - box.min.z, 2.5f);
}

// The scene spins each ship about the upright axis through its origin, the sail ship at
// (-8, 6, 40) and the base at (5, 3, 40): each must turn in place, and the two must not
// sweep into each other.
TEST(SceneModels, TheShipsSpinInPlaceClearOfEachOther) {
    const struct {
        const char* file;
        D3DXVECTOR3 at;
    } ships[] = {{"ssail.md2", {-8, 6, 40}}, {"stbase.md2", {5, 3, 40}}};
    float reach[2] = {};
    for (size_t s = 0; s < 2; ++s) {
        SCOPED_TRACE(ships[s].file);
        const ModelRead& r = Model(ships[s].file);
        EXPECT_EQ(r.world.size(), 1u);
        const MeshBox box = Box(r.world[0]);
        for (const D3DXVECTOR3& p : r.world[0])
            reach[s] = std::max(reach[s], std::hypot(p.x, p.z));
        EXPECT_GT(reach[s], 2.5f) << "too small to see beyond the station";
        EXPECT_LT(std::fabs(box.min.x + box.max.x) / 2, 0.2f * reach[s]) << "wobbles as it spins";
        EXPECT_LT(std::fabs(box.min.z + box.max.z) / 2, 0.2f * reach[s]) << "wobbles as it spins";
        EXPECT_LT(box.min.y, 0) << "not centred on its origin";
        EXPECT_GT(box.max.y, 0) << "not centred on its origin";
    }
    EXPECT_LT(reach[0] + reach[1], std::hypot(ships[0].at.x - ships[1].at.x, ships[0].at.z - ships[1].at.z));
}

} // namespace
} // namespace assets
