/*
 * Checks software skinning: bone influences are stored in a skin info object, and vertices are
 * then moved by the weighted bone matrices. The fixture builds a small skin of four vertices and
 * two bones that the tests share in shape, with vertices chosen so that one bone, two bones and no
 * bone are all covered. The tests follow the data from stored influences through skinning to the
 * output, then check that refused calls leave the earlier state in place.
 */
#include "d3d/d3dx_skin.h"
#include "d3d/interface_ref.h"
#include "log_capture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace d3d {
namespace {

// The member order and the 32 bytes (12 + 12 + 8) must match kFormat, because skinning receives
// the vertices as untyped memory and finds its way by the format code.
struct TVertex {
    D3DXVECTOR3 Position;
    D3DXVECTOR3 Normal;
    float U, V;
};
constexpr DWORD kFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

void ExpectNear(const D3DXVECTOR3& actual, const D3DXVECTOR3& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

// Bone 0 moves vertices 0 and 2, bone 1 moves vertices 1 and 2 (half each on vertex 2);
// vertex 3 belongs to no bone.
class SkinInfoTest : public testing::Test {
protected:
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow.
    SkinInfoTest() {
        EXPECT_EQ(D3DXCreateSkinInfoFVF(4, kFormat, 2, skin.Out()), S_OK);
        const DWORD first[] = {0, 2}, second[] = {1, 2};
        // Both arrays hold the same numbers: weight 1 for the bone's own vertex and 0.5 for vertex
        // 2, whose two shares add up to 1.
        const float full[] = {1, 0.5f}, half[] = {1, 0.5f};
        EXPECT_EQ(skin->SetBoneInfluence(0, 2, first, full), S_OK);
        EXPECT_EQ(skin->SetBoneInfluence(1, 2, second, half), S_OK);
    }
    TRef<ID3DXSkinInfo> skin;
    // The texture coordinates differ from vertex to vertex, so a copy from the wrong place would
    // show.
    std::vector<TVertex> source = {{{1, 0, 0}, {1, 0, 0}, 0.25f, 0.5f},
                                   {{0, 1, 0}, {0, 1, 0}, 0.5f, 0.75f},
                                   {{1, 1, 0}, {1, 0, 0}, 1, 1},
                                   {{3, 3, 3}, {0, 0, 1}, 0.125f, 0}};
};

TEST_F(SkinInfoTest, BonesKeepTheirInfluencesNamesAndOffsets) {
    EXPECT_EQ(skin->GetNumBones(), 2u);
    EXPECT_EQ(skin->GetNumVertices(), 4u);
    EXPECT_EQ(skin->GetFVF(), kFormat);
    ASSERT_EQ(skin->GetNumBoneInfluences(1), 2u);
    DWORD vertices[2];
    float weights[2];
    ASSERT_EQ(skin->GetBoneInfluence(1, vertices, weights), S_OK);
    EXPECT_EQ(vertices[1], 2u);
    EXPECT_EQ(weights[1], 0.5f);
    DWORD most = 0;
    skin->GetMaxVertexInfluences(&most);
    EXPECT_EQ(most, 2u); // vertex 2

    // A bone has no name until one is set, whereas its offset matrix starts as the identity.
    EXPECT_EQ(skin->GetBoneName(0), nullptr);
    ASSERT_EQ(skin->SetBoneName(0, "Upper"), S_OK);
    EXPECT_STREQ(skin->GetBoneName(0), "Upper");
    EXPECT_TRUE(D3DXMatrixIsIdentity(skin->GetBoneOffsetMatrix(1)));
    D3DXMATRIX offset;
    D3DXMatrixTranslation(&offset, 0, -2, 0);
    ASSERT_EQ(skin->SetBoneOffsetMatrix(1, &offset), S_OK);
    EXPECT_EQ(*skin->GetBoneOffsetMatrix(1), offset);
    // Bones are numbered 0 and 1, so 2 is out of range and both getters answer null.
    EXPECT_EQ(skin->GetBoneOffsetMatrix(2), nullptr);
    EXPECT_EQ(skin->GetBoneName(2), nullptr);
}

TEST_F(SkinInfoTest, SkinningWeighsPositionsAndNormalsAndCopiesTheRest) {
    D3DXMATRIX bones[2];
    D3DXMatrixTranslation(&bones[0], 0, 0, 5);
    D3DXMatrixRotationZ(&bones[1], 3.14159265f / 2); // x becomes y, y becomes -x
    std::vector<TVertex> target(4);
    ASSERT_EQ(skin->UpdateSkinnedMesh(bones, nullptr, source.data(), target.data()), S_OK);
    ExpectNear(target[0].Position, {1, 0, 5});
    ExpectNear(target[0].Normal, {1, 0, 0}); // a translation does not turn normals
    ExpectNear(target[1].Position, {-1, 0, 0});
    ExpectNear(target[1].Normal, {-1, 0, 0});
    ExpectNear(target[2].Position, {0, 1, 2.5f}); // half (1, 1, 5), half (-1, 1, 0)
    // The normal (1, 0, 0) stays put under bone 0 and turns to (0, 1, 0) under bone 1. Half of
    // each is (0.5, 0.5, 0), which must be brought back to length 1.
    ExpectNear(target[2].Normal, D3DXVECTOR3(1, 1, 0) / std::sqrt(2.0f));
    ExpectNear(target[3].Position, {3, 3, 3}); // no bone: unchanged
    EXPECT_EQ(target[1].U, 0.5f);
    EXPECT_EQ(target[1].V, 0.75f);

    // In place, with inverse transposes for the normals.
    D3DXMATRIX normals[2];
    // Identity matrices differ from the rotation in bones, so the result tells which set turned
    // the normals: vertex 1 moves to (-1, 0, 0) but its normal stays (0, 1, 0).
    D3DXMatrixIdentity(&normals[0]);
    D3DXMatrixIdentity(&normals[1]);
    ASSERT_EQ(skin->UpdateSkinnedMesh(bones, normals, source.data(), source.data()), S_OK);
    ExpectNear(source[1].Position, {-1, 0, 0});
    ExpectNear(source[1].Normal, {0, 1, 0});
}

TEST_F(SkinInfoTest, AnotherVertexFormatChangesTheLayoutSkinned) {
    // The influences survive the change of format; what changes is the vertex layout, now 12 bytes
    // of position with no normal to turn.
    ASSERT_EQ(skin->SetFVF(D3DFVF_XYZ), S_OK);
    EXPECT_EQ(skin->GetFVF(), DWORD(D3DFVF_XYZ));
    D3DXMATRIX bones[2];
    D3DXMatrixTranslation(&bones[0], 0, 0, 5);
    D3DXMatrixTranslation(&bones[1], 1, 0, 0);
    std::vector<D3DXVECTOR3> positions = {{1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {3, 3, 3}};
    ASSERT_EQ(skin->UpdateSkinnedMesh(bones, nullptr, positions.data(), positions.data()), S_OK);
    ExpectNear(positions[1], {1, 1, 0});
    // Half of (1, 1, 5) from bone 0 and half of (2, 1, 0) from bone 1 make (1.5, 1, 2.5).
    ExpectNear(positions[2], {1.5f, 1, 2.5f});
    ExpectNear(positions[3], {3, 3, 3});
    TLogCapture log;
    // A refused format must leave the previous one in force.
    EXPECT_EQ(skin->SetFVF(D3DFVF_XYZRHW), D3DERR_INVALIDCALL);
    EXPECT_EQ(skin->GetFVF(), DWORD(D3DFVF_XYZ));
}

TEST_F(SkinInfoTest, BadInfluencesAreRefusedAndKeepTheOldOnes) {
    // With four vertices the highest index is 3, so 4 is the first one out of range.
    const DWORD beyond[] = {0, 4};
    const DWORD inside[] = {0, 1};
    const float weights[] = {1, 1};
    const float notANumber[] = {1, std::numeric_limits<float>::quiet_NaN()};
    struct Case {
        DWORD Bone;
        const DWORD* Vertices;
        const float* Weights;
        const char* Reason;
    };
    for (const Case& c :
         {Case{2, inside, weights, "there are 2 bones"}, Case{0, nullptr, weights, "missing"},
          Case{0, beyond, weights, "vertex 4 of 4"}, Case{0, inside, notANumber, "not a number"}}) {
        TLogCapture log;
        EXPECT_EQ(skin->SetBoneInfluence(c.Bone, 2, c.Vertices, c.Weights), D3DERR_INVALIDCALL) << c.Reason;
        // The result code is the same for all four cases, so the logged text is what tells the
        // reasons apart.
        EXPECT_NE(log.Text().find(c.Reason), std::string::npos) << log.Text();
    }
    DWORD vertices[2];
    float kept[2];
    // Bone 0 still lists vertices 0 and 2. Had a refused call stored its array, the second entry
    // would be 1 or 4.
    skin->GetBoneInfluence(0, vertices, kept);
    EXPECT_EQ(vertices[1], 2u);

    TRef<ID3DXSkinInfo> none;
    TLogCapture log;
    // Creation is refused for a transformed position and for too many bones, and neither call may
    // leave an object behind.
    EXPECT_EQ(D3DXCreateSkinInfoFVF(4, D3DFVF_XYZRHW, 1, none.Out()), D3DERR_INVALIDCALL);
    EXPECT_EQ(D3DXCreateSkinInfoFVF(4, D3DFVF_XYZ, 70000, none.Out()), D3DERR_INVALIDCALL);
    EXPECT_FALSE(none);
    EXPECT_NE(log.Text().find("no XYZ position"), std::string::npos);
    EXPECT_EQ(skin->UpdateSkinnedMesh(nullptr, nullptr, source.data(), source.data()), D3DERR_INVALIDCALL);
}

} // namespace
} // namespace d3d
