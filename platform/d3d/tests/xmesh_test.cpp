/*
 * Tests loading meshes from .x data and saving them back, from a file, from memory, from a single
 * file object and from a range of a package. The fixture supplies a temporary folder and
 * FromMemory, which gathers the outputs of one load in a Loaded value; the tests then compare
 * counts, materials, adjacency and vertex data. Several expected numbers follow from the input
 * text, such as quads split into triangles and frame matrices applied to positions. Bad input must
 * give its error code and leave the checked outputs empty.
 */
#include "d3d/d3dx_xmesh.h"
#include "mesh_fixture.h"
#include "os_testing/temp_folder.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace d3d {
namespace {

// A cube of eight corners and six quads, a normal per side, two materials (the second
// textured), written the way exporters write it.
const char kCube[] = R"(xof 0303txt 0032
Mesh Cube {
 8;
 -1.0;-1.0;-1.0;, -1.0;1.0;-1.0;, 1.0;1.0;-1.0;, 1.0;-1.0;-1.0;,
 -1.0;-1.0;1.0;, -1.0;1.0;1.0;, 1.0;1.0;1.0;, 1.0;-1.0;1.0;;
 6;
 4;0,1,2,3;, 4;7,6,5,4;, 4;4,5,1,0;, 4;3,2,6,7;, 4;1,5,6,2;, 4;4,0,3,7;;
 MeshNormals {
  6;
  0.0;0.0;-1.0;, 0.0;0.0;1.0;, -1.0;0.0;0.0;, 1.0;0.0;0.0;, 0.0;1.0;0.0;, 0.0;-1.0;0.0;;
  6;
  4;0,0,0,0;, 4;1,1,1,1;, 4;2,2,2,2;, 4;3,3,3,3;, 4;4,4,4,4;, 4;5,5,5,5;;
 }
 MeshTextureCoords {
  8;
  0.0;1.0;, 0.0;0.0;, 1.0;0.0;, 1.0;1.0;, 0.0;1.0;, 0.0;0.0;, 1.0;0.0;, 1.0;1.0;;
 }
 MeshMaterialList {
  2;
  6;
  0, 1, 0, 1, 0, 1;
  Material Red {
   1.0;0.0;0.0;1.0;;
   10.0;
   1.0;1.0;1.0;;
   0.0;0.0;0.0;;
  }
  Material Wood {
   1.0;1.0;1.0;0.5;;
   20.0;
   0.5;0.5;0.5;;
   0.0;0.0;0.0;;
   TextureFilename { "Holz.jpg"; }
  }
 }
}
)";

// Adds file and memory loading to the mesh fixture, whose device is used for each load. Files
// written by a test go into its own temporary folder.
class XMeshTest : public MeshTest {
protected:
    void WriteFile(const std::string& relative, const std::string& bytes) { temp.Add(relative, bytes); }

    // The outputs of one load. The starting values E_FAIL and 77 are ones no test expects, so an
    // output that was never written shows up in the comparison.
    struct Loaded {
        HRESULT Result = E_FAIL;
        TRef<ID3DXMesh> Mesh;
        TRef<ID3DXBuffer> Adjacency, Materials, EffectInstances;
        DWORD MaterialCount = 77;
    };
    // Asks for all the optional outputs at once. The length is that of the string, so the
    // terminating null is not handed over as part of the file.
    Loaded FromMemory(const std::string& bytes) {
        Loaded loaded;
        loaded.Result = D3DXLoadMeshFromXInMemory(
            bytes.data(), DWORD(bytes.size()), D3DXMESH_SYSTEMMEM, device, loaded.Adjacency.Out(),
            loaded.Materials.Out(), loaded.EffectInstances.Out(), &loaded.MaterialCount, loaded.Mesh.Out());
        return loaded;
    }

    // Must stay ahead of folder, which is initialised from its path: members are set up in the
    // order of their declaration.
    os::testing::TempFolder temp;
    std::filesystem::path folder{temp.Path()};
};

TEST_F(XMeshTest, CubeWithTwoMaterialsLoads) {
    Loaded cube = FromMemory(kCube);
    ASSERT_EQ(cube.Result, S_OK);
    EXPECT_EQ(cube.Mesh->GetFVF(), DWORD(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
    // Six quads, each split into two triangles.
    EXPECT_EQ(cube.Mesh->GetNumFaces(), 12u);
    EXPECT_EQ(cube.Mesh->GetNumVertices(), 24u); // each corner meets three normals
    EXPECT_FALSE(cube.EffectInstances);
    const TMeshData data = Read(cube.Mesh.Get());
    ExpectOutwardWinding(data);

    ASSERT_EQ(cube.MaterialCount, 2u);
    const auto* materials = static_cast<const D3DXMATERIAL*>(cube.Materials->GetBufferPointer());
    EXPECT_EQ(materials[0].MatD3D.Diffuse.r, 1.0f);
    EXPECT_EQ(materials[0].MatD3D.Diffuse.g, 0.0f);
    EXPECT_EQ(materials[0].MatD3D.Power, 10.0f);
    // Red names no texture, which reads back as a null pointer and not as an empty string.
    EXPECT_EQ(materials[0].pTextureFilename, nullptr);
    EXPECT_EQ(materials[1].MatD3D.Diffuse.a, 0.5f);
    EXPECT_EQ(materials[1].MatD3D.Specular.r, 0.5f);
    ASSERT_NE(materials[1].pTextureFilename, nullptr);
    EXPECT_STREQ(materials[1].pTextureFilename, "Holz.jpg");

    // Sorted by material: two subsets of three quads each.
    D3DXATTRIBUTERANGE table[2];
    // Goes in as the room in the table and comes back as the number of ranges.
    DWORD count = 2;
    cube.Mesh->GetAttributeTable(table, &count);
    ASSERT_EQ(count, 2u);
    // The file gives the quads materials 0, 1, 0, 1, 0, 1. Sorting brings the three quads of
    // material 0 to the front as faces 0 to 5, so material 1 begins at face 6.
    EXPECT_EQ(table[0].FaceCount, 6u);
    EXPECT_EQ(table[1].AttribId, 1u);
    EXPECT_EQ(table[1].FaceStart, 6u);

    // A closed cube: every face edge has a neighbour.
    ASSERT_EQ(cube.Adjacency->GetBufferSize(), 12u * 3 * 4);
    const auto* adjacency = static_cast<const DWORD*>(cube.Adjacency->GetBufferPointer());
    // Staying below the face count also rules out 0xFFFFFFFF, the mark for an edge without a
    // neighbour.
    for (int i = 0; i < 36; ++i)
        EXPECT_LT(adjacency[i], 12u) << i;
}

// Tri passes through two frames, the inner one first: corner (1,0,0) is doubled to (2,0,0) and
// then moved to (12,0,0). The opposite order would give 22. Loose stands outside any frame and
// keeps its coordinates.
TEST_F(XMeshTest, FileMeshesAreJoinedInTheirFramePositions) {
    WriteFile("Data/Frames.X", R"(xof 0302txt 0064
Frame Base {
 FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 10,0,0,1;; }
 Frame Inner {
  FrameTransformMatrix { 2,0,0,0, 0,2,0,0, 0,0,2,0, 0,0,0,1;; }
  Mesh Tri { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }
 }
}
Mesh Loose { 3; 0;0;5;, 0;1;5;, 1;0;5;; 1; 3;0,1,2;; }
)");
    TRef<ID3DXMesh> mesh;
    TRef<ID3DXBuffer> materials;
    DWORD count = 9;
    // The file was written as Data/Frames.X, so opening it takes a lookup that accepts backslashes
    // and ignores case, also where the file system does neither.
    const std::string path = folder.string() + "\\data\\frames.x"; // as the game writes it
    ASSERT_EQ(D3DXLoadMeshFromX(path.c_str(), D3DXMESH_MANAGED, device, nullptr, materials.Out(), nullptr,
                                &count, mesh.Out()),
              S_OK);
    // The count is written even when there are no materials: the 9 it started with becomes 0, and
    // no buffer is made.
    EXPECT_EQ(count, 0u);
    EXPECT_FALSE(materials);
    EXPECT_EQ(mesh->GetFVF(), DWORD(D3DFVF_XYZ));
    const TMeshData data = Read(mesh.Get());
    ASSERT_EQ(data.VertexCount(), 6u);
    // Positions are looked up through the index list, since the loader may number vertices as it
    // likes. Indices 0 to 2 belong to Tri and 3 to 5 to Loose.
    ExpectNear(data.Position(data.Indices[2]), {12, 0, 0});
    ExpectNear(data.Position(data.Indices[1]), {10, 2, 0});
    ExpectNear(data.Position(data.Indices[5]), {1, 0, 5});
}

TEST_F(XMeshTest, JoinedMeshesNumberTheirMaterialsInTurn) {
    // The first mesh has no material list: it gets a white one so that the second mesh's
    // materials keep their own numbers.
    Loaded joined = FromMemory(R"(xof 0303txt 0032
Mesh Plain { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; }
Mesh Painted { 3; 0;0;1;, 0;1;1;, 1;0;1;; 1; 3;0,1,2;;
 MeshMaterialList { 1; 1; 0; Material { 0.0;0.0;1.0;1.0;; 5.0; 0.0;0.0;0.0;; 0.0;0.0;0.0;; } }
}
)");
    ASSERT_EQ(joined.Result, S_OK);
    // One white material for Plain and the blue one of Painted.
    ASSERT_EQ(joined.MaterialCount, 2u);
    const auto* materials = static_cast<const D3DXMATERIAL*>(joined.Materials->GetBufferPointer());
    EXPECT_EQ(materials[0].MatD3D.Diffuse.r, 1.0f);
    EXPECT_EQ(materials[1].MatD3D.Diffuse.b, 1.0f);
    EXPECT_EQ(materials[1].MatD3D.Diffuse.r, 0.0f);
    const TMeshData data = Read(joined.Mesh.Get());
    // Painted's own material 0 has moved up to 1, behind the one given to Plain.
    EXPECT_EQ(data.Attributes, (std::vector<DWORD>{0, 1}));
    // Index 3 is the first corner of the second triangle, which comes from Painted.
    ExpectNear(data.Position(data.Indices[3]), {0, 0, 1});
}

TEST_F(XMeshTest, ReferencesDoNotMultiplyTheMesh) {
    // Twenty frames, each naming the one before twice: followed blindly, a million copies.
    std::string text = "xof 0303txt 0032\nFrame F0 { Mesh { 3; 0;0;0;, 0;1;0;, 1;0;0;; 1; 3;0,1,2;; } }\n";
    for (int i = 1; i <= 20; ++i)
        text += "Frame F" + std::to_string(i) + " { { F" + std::to_string(i - 1) + " } { F" +
                std::to_string(i - 1) + " } }\n";
    Loaded loaded = FromMemory(text);
    ASSERT_EQ(loaded.Result, S_OK);
    // The one triangle in F0 is taken a single time, although each later frame leads back to it.
    EXPECT_EQ(loaded.Mesh->GetNumFaces(), 1u);
}

TEST_F(XMeshTest, MeshOfAFrameLoadsThroughTheFileInterface) {
    // Puts the cube inside a frame. Adding 17 skips the cube text's own header, 16 characters and
    // a line break, because a file may carry only the one at its start; the last brace closes the
    // frame.
    const std::string text =
        std::string("xof 0303txt 0032\nFrame F {\n FrameTransformMatrix { 1,0,0,0, 0,1,0,0, "
                    "0,0,1,0, 10,0,0,1;; }\n") +
        (kCube + 17) + "}\n";
    TRef<ID3DXFile> file;
    D3DXFileCreate(file.Out());
    file->RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES);
    D3DXF_FILELOADMEMORY memory;
    memory.lpMemory = text.data();
    memory.dSize = text.size();
    TRef<ID3DXFileEnumObject> enumeration;
    ASSERT_EQ(file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, enumeration.Out()), S_OK);
    TRef<ID3DXFileData> frame, meshData;
    enumeration->GetChild(0, frame.Out());
    // Child 0 is the frame's matrix, so the mesh is child 1.
    frame->GetChild(1, meshData.Out());
    TRef<ID3DXMesh> mesh;
    DWORD count = 0;
    ASSERT_EQ(D3DXLoadMeshFromXof(meshData.Get(), D3DXMESH_SYSTEMMEM, device, nullptr, nullptr, nullptr,
                                  &count, mesh.Out()),
              S_OK);
    EXPECT_EQ(count, 2u);
    const TMeshData data = Read(mesh.Get());
    // The cube reaches from -1 to 1; with the frame's move of 10 applied, x would lie between 9
    // and 11.
    for (UINT v = 0; v < data.VertexCount(); ++v)
        EXPECT_LE(std::fabs(data.Position(v).x), 1.0f); // the frame's move is not applied
    // A frame is refused even though it contains a mesh: the object handed over has to be the mesh
    // itself.
    EXPECT_EQ(D3DXLoadMeshFromXof(frame.Get(), 0, device, nullptr, nullptr, nullptr, nullptr, mesh.Out()),
              D3DERR_INVALIDCALL);
}

// Gives each vertex its own colour and texture coordinates, saves the mesh in both formats and
// compares each loaded corner byte for byte with the original.
TEST_F(XMeshTest, SavedMeshesReadBackEqual) {
    auto box = Box(1, 2, 3);
    TRef<ID3DXMesh> mesh;
    // 0x152 joins position 0x002, normal 0x010, diffuse colour 0x040 and one texture coordinate
    // set 0x100. A vertex thus takes 12 + 12 + 4 + 8 = 36 bytes, with the colour at offset 24 and
    // the coordinates at 28.
    ASSERT_EQ(box->CloneMeshFVF(D3DXMESH_SYSTEMMEM, 0x152, device, mesh.Out()), S_OK);
    void* bytes = nullptr;
    mesh->LockVertexBuffer(0, &bytes);
    // The values stay exact: v * 10 reaches at most 230 and fits a colour byte, and steps of 0.25
    // and 0.125 have exact floats. Vertex 3 gets red 30, green 252 and the coordinates 0.75,
    // 0.625.
    for (UINT v = 0; v < 24; ++v) {
        uint8_t* vertex = static_cast<uint8_t*>(bytes) + v * 36;
        const D3DCOLOR color = D3DCOLOR_ARGB(255, v * 10, 255 - v, 7);
        const float uv[2] = {v * 0.25f, 1.0f - v * 0.125f};
        std::memcpy(vertex + 24, &color, 4);
        std::memcpy(vertex + 28, uv, 8);
    }
    mesh->UnlockVertexBuffer();
    DWORD* attributes = nullptr;
    mesh->LockAttributeBuffer(0, &attributes);
    // The second half of the twelve faces uses material 1, so both materials are in use when the
    // mesh is saved.
    for (int f = 6; f < 12; ++f)
        attributes[f] = 1;
    mesh->UnlockAttributeBuffer();
    D3DXMATERIAL materials[2];
    materials[0].MatD3D.Diffuse = {0.25f, 0.5f, 0.75f, 1};
    materials[0].MatD3D.Power = 20;
    materials[1].MatD3D.Emissive = {0.5f, 0, 0, 1};
    char texture[] = "Textures\\Marmor.jpg";
    materials[1].pTextureFilename = texture;
    const TMeshData original = Read(mesh.Get());

    // Both passes write to the same path, so the second save also has to replace an existing file.
    for (const DWORD format : {D3DXF_FILEFORMAT_BINARY, D3DXF_FILEFORMAT_TEXT}) {
        SCOPED_TRACE(format);
        const std::string path = (folder / "saved.x").string();
        ASSERT_EQ(D3DXSaveMeshToX(path.c_str(), mesh.Get(), nullptr, materials, nullptr, 2, format), S_OK);
        std::ifstream file(path, std::ios::binary);
        std::string header(16, '\0');
        file.read(header.data(), 16);
        EXPECT_EQ(header, format == D3DXF_FILEFORMAT_TEXT ? "xof 0303txt 0032" : "xof 0303bin 0032");

        TRef<ID3DXMesh> loaded;
        TRef<ID3DXBuffer> loadedMaterials;
        DWORD count = 0;
        ASSERT_EQ(D3DXLoadMeshFromX(path.c_str(), D3DXMESH_SYSTEMMEM, device, nullptr, loadedMaterials.Out(),
                                    nullptr, &count, loaded.Out()),
                  S_OK);
        ASSERT_EQ(count, 2u);
        const auto* read = static_cast<const D3DXMATERIAL*>(loadedMaterials->GetBufferPointer());
        EXPECT_EQ(read[0].MatD3D.Diffuse.g, 0.5f);
        EXPECT_EQ(read[0].pTextureFilename, nullptr);
        EXPECT_EQ(read[1].MatD3D.Emissive.r, 0.5f);
        EXPECT_STREQ(read[1].pTextureFilename, texture);

        EXPECT_EQ(loaded->GetFVF(), 0x152u);
        const TMeshData copy = Read(loaded.Get());
        ASSERT_EQ(copy.VertexCount(), 24u);
        ASSERT_EQ(copy.FaceCount(), 12u);
        // Equal attributes in the same order mean that the faces kept their places, which the
        // comparison by corner below relies on.
        EXPECT_EQ(copy.Attributes, original.Attributes);
        // Goes through the index lists of both meshes, so a different numbering of the vertices
        // would still pass.
        for (UINT i = 0; i < 36; ++i) // every corner as it was: position, normal, colour, uv
            EXPECT_EQ(std::memcmp(copy.Vertex(copy.Indices[i]), original.Vertex(original.Indices[i]), 36), 0)
                << i;
    }
}

// One material allows only attribute 0, so the 5 on face 3 has nothing to point to. The refusal
// must also leave no file behind.
TEST_F(XMeshTest, SavingRefusesAttributesWithoutMaterial) {
    auto box = Box();
    DWORD* attributes = nullptr;
    box->LockAttributeBuffer(0, &attributes);
    attributes[3] = 5;
    box->UnlockAttributeBuffer();
    D3DXMATERIAL material;
    const std::string path = (folder / "never.x").string();
    EXPECT_EQ(
        D3DXSaveMeshToX(path.c_str(), box.Get(), nullptr, &material, nullptr, 1, D3DXF_FILEFORMAT_BINARY),
        D3DERR_INVALIDCALL);
    EXPECT_FALSE(std::filesystem::exists(path));
}

// One mesh that must not load: Body is the text after the file header, Result the exact error
// expected, and Name becomes part of the test's name.
struct BadMesh {
    const char* Name;
    std::string Body;
    HRESULT Result;
};

// Takes its parameter from WithParamInterface, not TestWithParam, because XMeshTest already brings
// the gtest base class and a second one would clash.
class BadMeshTest : public XMeshTest, public testing::WithParamInterface<BadMesh> {};

TEST_P(BadMeshTest, IsRefusedWithoutOutputs) {
    Loaded loaded = FromMemory("xof 0303txt 0032\n" + GetParam().Body);
    EXPECT_EQ(loaded.Result, GetParam().Result);
    EXPECT_FALSE(loaded.Mesh);
    EXPECT_FALSE(loaded.Materials);
    EXPECT_FALSE(loaded.Adjacency);
}

// Only the vertex part of a mesh: three corners, numbers 0 to 2. Each case adds its own faces and
// whatever else it breaks.
const std::string kTriangleText = "3; 0;0;0;, 0;1;0;, 1;0;0;;";

// All but the last input parse as .x files and fail on their meaning: corner 5 or colour index 8
// with three vertices, material 3 in a list of one, or two materials promised and none given.
// TextureNameNotAString defines TextureFilename with a number in it, so the parser accepts what
// the mesh loader must refuse. Unreadable stops in the parser and therefore has the other error
// code.
INSTANTIATE_TEST_SUITE_P(
    Files, BadMeshTest,
    testing::Values(
        BadMesh{"NoMesh", "Header { 1; 0; 1; }", D3DXERR_INVALIDDATA},
        BadMesh{"IndexBeyondVertices", "Mesh { " + kTriangleText + " 1; 3;0,1,5;; }", D3DXERR_INVALIDDATA},
        BadMesh{"TwoCornerFace", "Mesh { " + kTriangleText + " 1; 2;0,1;; }", D3DXERR_INVALIDDATA},
        BadMesh{"NoFaces", "Mesh { " + kTriangleText + " 0;; }", D3DXERR_INVALIDDATA},
        BadMesh{"NormalFacesDiffer",
                "Mesh { " + kTriangleText +
                    " 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 2; 3;0,0,0;, 3;0,0,0;; } }",
                D3DXERR_INVALIDDATA},
        BadMesh{"NormalIndexBeyond",
                "Mesh { " + kTriangleText + " 1; 3;0,1,2;; MeshNormals { 1; 0;0;1;; 1; 3;0,0,4;; } }",
                D3DXERR_INVALIDDATA},
        BadMesh{"MaterialBeyondList",
                "Mesh { " + kTriangleText +
                    " 1; 3;0,1,2;; MeshMaterialList { 1; 1; 3; Material { 1;1;1;1;; 1; 0;0;0;; "
                    "0;0;0;; } } }",
                D3DXERR_INVALIDDATA},
        BadMesh{"MissingMaterials",
                "Mesh { " + kTriangleText + " 1; 3;0,1,2;; MeshMaterialList { 2; 1; 0; } }",
                D3DXERR_INVALIDDATA},
        BadMesh{"TooFewTextureCoords",
                "Mesh { " + kTriangleText + " 1; 3;0,1,2;; MeshTextureCoords { 2; 0;0;, 1;1;; } }",
                D3DXERR_INVALIDDATA},
        BadMesh{"ColourOfNoVertex",
                "Mesh { " + kTriangleText + " 1; 3;0,1,2;; MeshVertexColors { 1; 8; 1;1;1;1;;; } }",
                D3DXERR_INVALIDDATA},
        BadMesh{"TextureNameNotAString",
                "template TextureFilename { <A42790E1-7810-11CF-8F52-0040333594A3> DWORD filename; }\n"
                "Mesh { " +
                    kTriangleText +
                    " 1; 3;0,1,2;; MeshMaterialList { 1; 1; 0; Material { 1;1;1;1;; 1; 0;0;0;; "
                    "0;0;0;; TextureFilename { 1234; } } } }",
                D3DXERR_INVALIDDATA},
        BadMesh{"Unreadable", "Mesh { 3; 0;0;0; }", D3DXFERR_PARSEERROR}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(XMeshTest, MissingFileIsReported) {
    TRef<ID3DXMesh> mesh;
    const std::string path = (folder / "nowhere.x").string();
    EXPECT_EQ(D3DXLoadMeshFromX(path.c_str(), 0, device, nullptr, nullptr, nullptr, nullptr, mesh.Out()),
              D3DXFERR_FILENOTFOUND);
    EXPECT_FALSE(mesh);
}

// A package: entries of a 32-bit size, one extra byte, a 100-byte name field and the data.
std::string PackageEntry(const std::string& name, const std::string& data) {
    std::string entry(105, '\0');
    const int32_t size = int32_t(data.size());
    std::memcpy(entry.data(), &size, 4);
    entry[5] = char(name.size());
    std::memcpy(entry.data() + 6, name.data(), name.size());
    return entry + data;
}

TEST_F(XMeshTest, MeshLoadsFromAPackageEntry) {
    const std::string cube = kCube;
    WriteFile("Data/data.pak", PackageEntry("other.bin", "hello") + PackageEntry("cube.x", cube));
    const std::string package = folder.string() + "\\Data\\data.pak";
    std::string bytes;
    // The cube's data starts behind the first entry, 105 bytes and the 5 of "hello", and its own
    // 105-byte head: offset 215.
    ASSERT_EQ(ReadFileRange(package, 105 + 5 + 105, int64_t(cube.size()), bytes), S_OK);
    Loaded loaded = FromMemory(bytes);
    ASSERT_EQ(loaded.Result, S_OK);
    EXPECT_EQ(loaded.Mesh->GetNumFaces(), 12u);

    // An entry cut short by the end of the package is refused, not read past the end.
    EXPECT_EQ(ReadFileRange(package, 215, int64_t(cube.size()) + 1, bytes), D3DXFERR_BADFILE);
    // A negative offset counts as a bad range, while a package that does not exist has its own
    // error code.
    EXPECT_EQ(ReadFileRange(package, -1, 4, bytes), D3DXFERR_BADFILE);
    EXPECT_EQ(ReadFileRange(folder.string() + "/none.pak", 0, 1, bytes), D3DXFERR_FILENOTFOUND);
}

} // namespace
} // namespace d3d
