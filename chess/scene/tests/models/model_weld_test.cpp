/*
 * Checks how WeldFrames joins the loose triangle corners of an animated mesh into shared vertices.
 * It takes one corner list per frame and returns one vertex list per frame with a single index
 * list for them all, so two corners may be joined only if they agree in every frame. Each case
 * spoils a plain quad in one respect and counts the vertices that remain.
 */
#include "scene/models/model_weld.h"

#include <gtest/gtest.h>

#include <functional>

namespace scene {
namespace {

using d3d::D3DXVECTOR3;

// The normal is deliberately not of unit length, as welding must compare directions. The fourth
// tangent component is the sign that tells a mirrored corner from a plain one.
TTangentVertex Corner(float x, float y, float u, float v) {
    TTangentVertex c;
    c.Position = D3DXVECTOR3(x, y, 0);
    c.Normal = D3DXVECTOR3(0, 0, 4);
    c.U = u;
    c.V = v;
    c.Color = 0xFFFFFFFF;
    c.Tangent[0] = 1;
    c.Tangent[3] = 1;
    return c;
}

// A quad as two triangles whose diagonal corners (1 with 3, 2 with 4) weld, in two frames.
std::vector<std::vector<TTangentVertex>> Quad() {
    const std::vector<TTangentVertex> frame = {Corner(0, 0, 0, 0), Corner(1, 0, 1, 0), Corner(0, 1, 0, 1),
                                               Corner(1, 0, 1, 0), Corner(0, 1, 0, 1), Corner(1, 1, 1, 1)};
    std::vector<TTangentVertex> moved = frame;
    // The whole frame shifts by the same amount, so the matching corners still match in it.
    for (TTangentVertex& c : moved)
        c.Position.z += 2;
    return {frame, moved};
}

TEST(ModelWeldTest, CornersWeldOnlyWhereEveryFrameAgrees) {
    // Six corners less two welded pairs leave four vertices, and a change that parts one pair
    // leaves five. The changes touch corner 3, which pairs with 1, or corner 4, which pairs with
    // 2.
    const struct {
        const char* Name;
        std::function<void(std::vector<std::vector<TTangentVertex>>&)> Change;
        size_t Vertices;
    } cases[] = {
        {"a flat quad shares its diagonal", [](auto&) {}, 4},
        {"normals of other lengths point alike", [](auto& s) { s[1][3].Normal.z = 0.5f; }, 4},
        {"a seam in the texture", [](auto& s) { s[0][3].U = 0.5f, s[1][3].U = 0.5f; }, 5},
        {"a crease in the second frame only", [](auto& s) { s[1][4].Normal = D3DXVECTOR3(0, 1, 1); }, 5},
        {"apart in the second frame only", [](auto& s) { s[1][3].Position.x += 0.01f; }, 5},
        {"a mirrored tangent", [](auto& s) { s[0][4].Tangent[3] = -1, s[1][4].Tangent[3] = -1; }, 5},
        {"a degenerate normal welds with nothing", [](auto& s) { s[0][1].Normal = s[0][3].Normal = {}; }, 5},
    };
    for (const auto& c : cases) {
        auto soup = Quad();
        c.Change(soup);
        const TWeldedFrames welded = WeldFrames(soup);
        ASSERT_EQ(welded.Frames.size(), 2u) << c.Name;
        EXPECT_EQ(welded.Frames[0].size(), c.Vertices) << c.Name;
        ASSERT_EQ(welded.Indices.size(), 6u) << c.Name;
        // Every corner reads back what the soup had there, in each frame.
        for (size_t f = 0; f < 2; ++f)
            for (size_t i = 0; i < 6; ++i) {
                const TTangentVertex& v = welded.Frames[f][welded.Indices[i]];
                EXPECT_EQ(v.Position, soup[f][i].Position) << c.Name << " frame " << f << " corner " << i;
                EXPECT_EQ(v.U, soup[f][i].U) << c.Name;
            }
    }
}

TEST(ModelWeldTest, VerticesKeepTheOrderOfFirstUse) {
    const TWeldedFrames welded = WeldFrames(Quad());
    // Corners 0, 1 and 2 are new; 3 and 4 reuse vertices 1 and 2, and 5 becomes vertex 3.
    EXPECT_EQ(welded.Indices, (std::vector<uint16_t>{0, 1, 2, 1, 2, 3}));
}

TEST(ModelWeldTest, FramesOfDifferentSizesAreRefused) {
    auto soup = Quad();
    // One index list cannot serve frames with different corner counts, so the result is empty, as
    // it is for no frames at all.
    soup[1].resize(3);
    EXPECT_TRUE(WeldFrames(soup).Frames.empty());
    EXPECT_TRUE(WeldFrames({}).Frames.empty());
}

} // namespace
} // namespace scene
