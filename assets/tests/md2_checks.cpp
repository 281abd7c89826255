/*
 * Holds the checks that tests of animated models share. Two of them raise test failures
 * themselves: one compares a file read back with its manifest entry, the other follows the faces
 * from the figure through the model to the loader's triangles. The rest are plain measures on
 * lists of positions, which leave the judgement to the caller.
 */
#include "md2_checks.h"

#include "assets/manifest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace assets {

using d3d::D3DXVECTOR3;

void ExpectReadsBackAsListed(const std::string& file, const Md2Read& read) {
    ASSERT_TRUE(read.Ok()) << read.error;
    const Asset* entry = FindAsset(file);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->status, Status::Generated);
    EXPECT_EQ(read.header.numFrames, entry->md2Frames);
    EXPECT_LE(3 * read.header.numTris, Md2MaxTriangleCorners);
    size_t drawn = 0;
    // A strip or fan of n corners draws n - 2 triangles, so 5 corners draw 3.
    for (const Md2GLList& list : read.lists)
        drawn += list.corners.size() - 2;
    EXPECT_EQ(drawn, static_cast<size_t>(read.header.numTris));
}

void ExpectFacesTurnedOutward(const Figure& figure, const std::vector<FigureFrame>& frames,
                              const Md2Model& model, const Md2Read& read, const std::vector<int>& checked) {
    using Corners = std::array<int32_t, 3>;
    // Turns the corners round until the smallest comes first, which keeps the winding: {5, 2, 7}
    // becomes {2, 7, 5}, while the mirrored {2, 5, 7} stays different.
    auto canonical = [](Corners t) {
        while (t[0] > t[1] || t[0] > t[2])
            t = {t[1], t[2], t[0]};
        return t;
    };
    std::vector<Corners> loaded, made;
    for (const LoadedTriangle& t : LoaderTriangles(read, 0))
        loaded.push_back(canonical(t.vertex));
    for (const Md2Triangle& t : model.triangles)
        made.push_back(canonical({t.vertex[0], t.vertex[1], t.vertex[2]}));
    std::sort(loaded.begin(), loaded.end());
    std::sort(made.begin(), made.end());
    // Sorted lists make the order of drawing irrelevant, but a face that is missing, doubled or
    // mirrored still shows.
    EXPECT_EQ(loaded, made);

    const MeshBuilder& mesh = figure.Mesh();
    for (int f : checked) {
        const std::vector<D3DXVECTOR3> normals = figure.PosedNormals(frames[static_cast<size_t>(f)].pose);
        const auto& positions = model.frames[static_cast<size_t>(f)].positions;
        int wrong = 0;
        for (size_t t = 0; t < model.triangles.size(); ++t) {
            const auto& v = model.triangles[t].vertex;
            const D3DXVECTOR3 face =
                Cross(positions[v[1]] - positions[v[0]], positions[v[2]] - positions[v[0]]);
            D3DXVECTOR3 surface(0, 0, 0);
            // Positions go by the model's vertex numbers, normals by the mesh's. The two are
            // matched by triangle number, so the model must keep its triangles in the order of the
            // mesh's faces.
            for (int k = 0; k < 3; ++k)
                surface += normals[mesh.Indices()[3 * t + static_cast<size_t>(k)]];
            wrong += Dot(face, surface) < 0;
        }
        EXPECT_EQ(wrong, 0) << "frame " << f;
    }
}

// Pairs the points by index, so b needs at least as many as a. An empty a gives 0.
float Step(const std::vector<D3DXVECTOR3>& a, const std::vector<D3DXVECTOR3>& b) {
    float most = 0;
    for (size_t i = 0; i < a.size(); ++i)
        most = std::max(most, Length(b[i] - a[i]));
    return most;
}

std::vector<D3DXVECTOR3> Scaled(const Md2Frame& frame, float scale) {
    std::vector<D3DXVECTOR3> out;
    for (const D3DXVECTOR3& p : frame.positions)
        out.push_back(p * scale);
    return out;
}

MeshBox Box(const std::vector<D3DXVECTOR3>& points) {
    // Starts from the first point, so the list must not be empty. Starting from zero would pull
    // the origin into the box.
    MeshBox box{points[0], points[0]};
    for (const D3DXVECTOR3& p : points) {
        box.min = {std::min(box.min.x, p.x), std::min(box.min.y, p.y), std::min(box.min.z, p.z)};
        box.max = {std::max(box.max.x, p.x), std::max(box.max.y, p.y), std::max(box.max.z, p.z)};
    }
    return box;
}

} // namespace assets
