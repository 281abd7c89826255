// Checks the meshes the build has written into the program folder as the game loads them:
// sizes on the board, how the pieces face, the boards' playing areas and recesses, normals,
// faces and texture coordinates.
#include "assets/board_meshes.h"
#include "assets/manifest.h"
#include "assets/mesh_files.h"
#include "assets/mesh_kit.h"
#include "assets/scene_layouts.h"
#include "assets/scene_parts.h"
#include "assets/scene_terrain.h"

#include "d3d/d3dx_xmesh.h"
#include "d3d/mesh_data.h"
#include "d3d/null_device.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <set>

namespace assets {
namespace {

using namespace d3d;

const std::filesystem::path ProgramFolder = BRASTEL_PROGRAM_FOLDER;

// A mesh file loaded on a null device, read back into arrays.
struct Loaded {
    TMeshData data;
    std::vector<D3DXMATERIAL> materials;
    std::vector<std::string> textures;
    MeshBox box;
};

class MeshFiles : public testing::Test {
protected:
    MeshFiles() {
        direct3D = new TNullDirect3D();
        D3DPRESENT_PARAMETERS parameters{};
        parameters.Windowed = TRUE;
        EXPECT_EQ(direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &parameters, &device), S_OK);
    }
    ~MeshFiles() override {
        device->Release();
        direct3D->Release();
    }

    // Loads Data/<name>; an empty result (and a failure) when it does not load.
    Loaded Load(const std::string& name, ID3DXMesh** keep = nullptr) {
        Loaded loaded;
        ID3DXMesh* mesh = nullptr;
        ID3DXBuffer* materials = nullptr;
        DWORD count = 0;
        const std::string path = (ProgramFolder / "Data" / name).string();
        if (D3DXLoadMeshFromX(path.c_str(), D3DXMESH_MANAGED, device, nullptr, &materials, nullptr, &count,
                              &mesh) != S_OK) {
            ADD_FAILURE() << name << " does not load";
            return loaded;
        }
        EXPECT_EQ(ReadMeshData(mesh, loaded.data), S_OK);
        if (materials) {
            const auto* list = static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer());
            for (DWORD i = 0; i < count; ++i) {
                loaded.materials.push_back(list[i]);
                loaded.textures.push_back(list[i].pTextureFilename ? list[i].pTextureFilename : "");
            }
            materials->Release();
        }
        D3DXVECTOR3 low, high;
        void* bytes = nullptr;
        mesh->LockVertexBuffer(D3DLOCK_READONLY, &bytes);
        D3DXComputeBoundingBox(static_cast<const D3DXVECTOR3*>(bytes), mesh->GetNumVertices(),
                               mesh->GetNumBytesPerVertex(), &low, &high);
        mesh->UnlockVertexBuffer();
        loaded.box = {low, high};
        if (keep)
            *keep = mesh;
        else
            mesh->Release();
        return loaded;
    }

    TNullDirect3D* direct3D = nullptr;
    IDirect3DDevice9* device = nullptr;
};

D3DXVECTOR3 Scaled(const D3DXVECTOR3& v, const D3DXVECTOR3& s) {
    return {v.x * s.x, v.y * s.y, v.z * s.z};
}

// Normals of unit length agree with the faces' (b - a) x (c - a); no face is degenerate or
// repeats another; every vertex has texture coordinates.
void ExpectSoundSurface(const TMeshData& data) {
    ASSERT_GT(data.FaceCount(), 0u);
    const int normalAt = data.VectorOffset(D3DDECLUSAGE_NORMAL);
    ASSERT_GE(normalAt, 0) << "no normals";
    bool hasTexture = false;
    for (const D3DVERTEXELEMENT9& e : data.Elements)
        hasTexture |= e.Usage == D3DDECLUSAGE_TEXCOORD;
    EXPECT_TRUE(hasTexture) << "no texture coordinates";
    std::set<std::array<std::array<float, 3>, 3>> seen;
    int degenerate = 0, disagreeing = 0, duplicate = 0, notUnit = 0;
    for (UINT f = 0; f < data.FaceCount(); ++f) {
        D3DXVECTOR3 p[3];
        FaceCorners(data, f, p);
        const D3DXVECTOR3 face = Cross(p[1] - p[0], p[2] - p[0]);
        degenerate += Length(face) <= 1e-7f * Length(p[1] - p[0]) * Length(p[2] - p[0]);
        for (int k = 0; k < 3; ++k) {
            D3DXVECTOR3 n;
            std::memcpy(&n, data.Vertex(data.Indices[3 * f + k]) + normalAt, sizeof n);
            notUnit += std::fabs(Length(n) - 1) > 1e-3f;
            disagreeing += Dot(face, n) <= 0;
        }
        // The same three corners in any order, by position, are one face twice.
        std::array<std::array<float, 3>, 3> corners;
        for (int k = 0; k < 3; ++k)
            corners[k] = {p[k].x, p[k].y, p[k].z};
        std::sort(corners.begin(), corners.end());
        duplicate += !seen.insert(corners).second;
    }
    EXPECT_EQ(degenerate, 0);
    EXPECT_EQ(disagreeing, 0);
    EXPECT_EQ(notUnit, 0);
    EXPECT_EQ(duplicate, 0);
}

struct PieceCase {
    const char* file;
    float loadScale;
    float width;  // of the base on the board
    float height; // on the board
};

// Load scale of the set times the piece size 1.4; sizes of the designs, rising from pawn
// to king.
const PieceCase Pieces[] = {
    {"bauer0.x", 0.002f, 0.30f, 0.50f},    {"turm0.x", 0.002f, 0.33f, 0.60f},
    {"laeufer0.x", 0.002f, 0.33f, 0.78f},  {"springer0.x", 0.0018f, 0.34f, 0.70f},
    {"dame0.x", 0.0018f, 0.37f, 0.90f},    {"koenig0.x", 0.0018f, 0.38f, 1.00f},
    {"bauer1.x", 0.002f, 0.30f, 0.54f},    {"turm1.x", 0.002f, 0.30f, 0.63f},
    {"laeufer1.x", 0.002f, 0.30f, 0.82f},  {"springer1.x", 0.002f, 0.31f, 0.72f},
    {"dame1.x", 0.002f, 0.32f, 0.94f},     {"koenig1.x", 0.002f, 0.33f, 1.04f},
    {"bauer2.x", 0.0022f, 0.34f, 0.48f},   {"turm2.x", 0.0021f, 0.37f, 0.56f},
    {"laeufer2.x", 0.0021f, 0.37f, 0.74f}, {"springer2.x", 0.0021f, 0.38f, 0.66f},
    {"dame2.x", 0.002f, 0.40f, 0.86f},     {"koenig2.x", 0.002f, 0.40f, 0.96f},
    {"bauer3.x", 0.002f, 0.30f, 0.50f},    {"turm3.x", 0.002f, 0.32f, 0.58f},
    {"laeufer3.x", 0.002f, 0.32f, 0.76f},  {"springer3.x", 0.002f, 0.34f, 0.68f},
    {"dame3.x", 0.002f, 0.36f, 0.88f},     {"koenig3.x", 0.002f, 0.36f, 0.98f},
    {"vrimpawn.x", 0.25f, 0.32f, 0.50f},   {"vrimrook.x", 0.25f, 0.34f, 0.58f},
    {"vrimbishop.x", 0.25f, 0.32f, 0.78f}, {"vrimknight.x", 0.26f, 0.34f, 0.68f},
    {"vrimqueen.x", 0.25f, 0.36f, 0.88f},  {"vrimking.x", 0.25f, 0.36f, 0.98f},
};

TEST_F(MeshFiles, PiecesStandOnTheirBaseAtTheirSize) {
    for (const PieceCase& c : Pieces) {
        SCOPED_TRACE(c.file);
        const Loaded piece = Load(c.file);
        const float s = c.loadScale * 1.4f;
        const D3DXVECTOR3 low = piece.box.min * s, high = piece.box.max * s;
        EXPECT_NEAR(low.y, 0, 1e-4f);
        EXPECT_NEAR(high.y, c.height, 0.005f);
        // The base is the widest part, centred on the origin; a knight's head may reach
        // forward but stays over its square.
        EXPECT_NEAR(high.x - low.x, c.width, 0.012f);
        EXPECT_NEAR(high.x + low.x, 0, 0.01f);
        EXPECT_GE(low.z, -0.27f);
        EXPECT_LE(high.z, 0.27f);
        EXPECT_GE(c.width, 0.30f);
        EXPECT_LE(c.width, 0.40f);
        // One subset of a white material, no texture.
        ASSERT_EQ(piece.materials.size(), 1u);
        EXPECT_EQ(piece.textures[0], "");
        EXPECT_EQ(D3DXCOLOR(piece.materials[0].MatD3D.Diffuse), D3DXCOLOR(1, 1, 1, 1));
        ExpectSoundSurface(piece.data);
    }
}

TEST_F(MeshFiles, ClassicKnightsLookTowardsMinusZ) {
    for (const char* file : {"springer0.x", "springer1.x", "springer2.x", "springer3.x"}) {
        SCOPED_TRACE(file);
        const Loaded knight = Load(file);
        // The upper half, with the head, reaches further forward (-z) than back.
        float front = 0, back = 0;
        const float headFrom = knight.box.max.y * 0.5f;
        for (UINT v = 0; v < knight.data.VertexCount(); ++v) {
            const D3DXVECTOR3 p = knight.data.Position(v);
            if (p.y > headFrom) {
                front = std::min(front, p.z);
                back = std::max(back, p.z);
            }
        }
        EXPECT_GT(-front, back);
    }
}

struct BoardCase {
    const char* file;
    float recess;        // playing area below the frame's top, file units
    const char* picture; // material texture, empty: the look is in the materials
};

const BoardCase Boards[] = {
    {"brett0.x", 2.67f, ""},
    {"brettag.x", 1.0f, "BrettAgR_D.jpg"},
    {"brett12.x", 0, "wood39.jpg"},
    {"brett9a.x", 0.67f, "ewalnut.jpg"},
    {"brett10.x", 0, "metalbr.jpg"},
    {"brett4a.x", 1.67f, "marblewhite.jpg"},
    {"brett4b.x", 1.67f, "marble26.jpg"},
    {"brett0b.x", 2.67f, ""},
    {"brett7.x", 0, "border8.jpg"},
    {"brett3.x", 0, "watermarble.jpg"},
    {"brett2.x", 0, "bmedieval.jpg"},
    {"bretth.x", 0, ""},
};

// Height where a ray straight down at (x, z) meets the mesh, or -1.
float HeightAt(ID3DXMesh* mesh, float x, float z) {
    const D3DXVECTOR3 from(x, 1000, z), down(0, -1, 0);
    BOOL hit = FALSE;
    DWORD face = 0;
    float u = 0, v = 0, distance = 0;
    D3DXIntersect(mesh, &from, &down, &hit, &face, &u, &v, &distance, nullptr, nullptr);
    return hit ? 1000 - distance : -1;
}

TEST_F(MeshFiles, BoardsFrameASunkenPlayingArea) {
    const D3DXVECTOR3 scale(0.0522f, 0.0522f, 0.0522f);
    const float half = 82.7f / 2;
    for (const BoardCase& c : Boards) {
        SCOPED_TRACE(c.file);
        ID3DXMesh* mesh = nullptr;
        const Loaded board = Load(c.file, &mesh);
        ASSERT_NE(mesh, nullptr);
        // Centred, bottom at 0, and around the eight squares of 0.54 on the board.
        const D3DXVECTOR3 low = Scaled(board.box.min, scale), high = Scaled(board.box.max, scale);
        EXPECT_NEAR(low.y, 0, 1e-4f);
        EXPECT_NEAR(low.x + high.x, 0, 1e-3f);
        EXPECT_NEAR(low.z + high.z, 0, 1e-3f);
        EXPECT_GT(high.x - low.x, 8 * 0.54f);
        EXPECT_LT(high.x - low.x, 8 * 0.54f * 1.4f);
        // The playing area lies flat at the frame's top less the recess, just under where
        // the game lays the squares; the frame beside it stands at the top.
        const float top = board.box.max.y, playing = top - c.recess;
        for (const auto& [x, z] : {std::pair{0.0f, 0.0f}, {half - 1, half - 1}, {-half + 1, 3.0f}}) {
            const float floor = HeightAt(mesh, x, z);
            EXPECT_LE(floor, playing) << x << ", " << z;
            EXPECT_GE(floor, playing - 0.15f) << x << ", " << z;
        }
        EXPECT_NEAR(HeightAt(mesh, half + 0.3f, 0), c.recess > 0 ? top : playing, 0.6f);
        EXPECT_GT(HeightAt(mesh, 0, half + 0.8f), playing - 0.2f);
        // The look: the design's picture, or colours of its own.
        if (*c.picture) {
            ASSERT_EQ(board.textures.size(), 1u);
            EXPECT_EQ(board.textures[0], c.picture);
        } else {
            EXPECT_GE(board.materials.size(), 2u);
            for (const std::string& texture : board.textures)
                EXPECT_EQ(texture, "");
        }
        ExpectSoundSurface(board.data);
        mesh->Release();
    }
}

// Every picture a material names is one the manifest lists.
void ExpectKnownPictures(const Loaded& mesh) {
    for (const std::string& texture : mesh.textures)
        if (!texture.empty()) {
            EXPECT_NE(FindAsset(texture), nullptr) << texture;
        }
}

// The mesh's box in the world when placed by the row (no rotation).
WorldBox Placed(const Loaded& mesh, const Placement& row) {
    return {Scaled(mesh.box.min, row.scale) + row.position, Scaled(mesh.box.max, row.scale) + row.position};
}

TEST_F(MeshFiles, StandsCarryTheBoardAboveTheFloor) {
    for (const SceneLayout& scene : SceneLayouts()) {
        if (scene.stand.file.empty())
            continue;
        SCOPED_TRACE(scene.stand.file);
        const Loaded stand = Load(scene.stand.file);
        const WorldBox box = Placed(stand, scene.stand), board = BoardFootprint(scene);
        EXPECT_LE(box.max.y, scene.boardPosition.y);
        EXPECT_GE(box.max.y, scene.boardPosition.y - 0.05f);
        EXPECT_NEAR(box.min.y, scene.floor, 0.05f);
        // Centred under the board and wider than it (the wooden room's table is a long one).
        EXPECT_NEAR((box.min.x + box.max.x) / 2, scene.boardPosition.x, 0.05f);
        EXPECT_NEAR((box.min.z + box.max.z) / 2, scene.boardPosition.z, 0.05f);
        EXPECT_GT(box.max.x - box.min.x, (board.max.x - board.min.x) * 0.95f);
        EXPECT_LT(box.max.x - box.min.x, (board.max.x - board.min.x) * 4);
        ExpectKnownPictures(stand);
        ExpectSoundSurface(stand.data);
    }
}

// The box around the mesh's corners placed by the row, rotation included.
WorldBox Turned(const Loaded& mesh, const Placement& row) {
    const D3DXMATRIX world = PlacementMatrix(row);
    WorldBox box{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
    for (int corner = 0; corner < 8; ++corner) {
        const D3DXVECTOR3 p(corner & 1 ? mesh.box.max.x : mesh.box.min.x,
                            corner & 2 ? mesh.box.max.y : mesh.box.min.y,
                            corner & 4 ? mesh.box.max.z : mesh.box.min.z);
        D3DXVECTOR3 w;
        D3DXVec3TransformCoord(&w, &p, &world);
        box.min = {std::min(box.min.x, w.x), std::min(box.min.y, w.y), std::min(box.min.z, w.z)};
        box.max = {std::max(box.max.x, w.x), std::max(box.max.y, w.y), std::max(box.max.z, w.z)};
    }
    return box;
}

bool Holds(const WorldBox& box, const D3DXVECTOR3& p) {
    return p.x > box.min.x && p.x < box.max.x && p.y > box.min.y && p.y < box.max.y && p.z > box.min.z &&
           p.z < box.max.z;
}

TEST_F(MeshFiles, ScenesStandOnTheirFloorInsideTheirRoom) {
    for (const SceneLayout& scene : SceneLayouts()) {
        if (scene.objects.empty())
            continue;
        SCOPED_TRACE(scene.title);
        WorldBox room{{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
        for (const Placement& row : scene.objects) {
            SCOPED_TRACE(row.file);
            const Loaded mesh = Load(row.file);
            ExpectKnownPictures(mesh);
            ExpectSoundSurface(mesh.data);
            if (!row.room)
                continue;
            const WorldBox part = Turned(mesh, row);
            room.min = {std::min(room.min.x, part.min.x), std::min(room.min.y, part.min.y),
                        std::min(room.min.z, part.min.z)};
            room.max = {std::max(room.max.x, part.max.x), std::max(room.max.y, part.max.y),
                        std::max(room.max.z, part.max.z)};
        }
        if (!scene.enclosed)
            continue;
        // The floor in front of the board (off its stand, rug or dais), found by a ray straight
        // down in the file's frame.
        const D3DXMATRIX world = PlacementMatrix(RowOf(scene, scene.floorMesh));
        D3DXMATRIX toFile;
        D3DXMatrixInverse(&toFile, nullptr, &world);
        ID3DXMesh* floorMesh = nullptr;
        Load(scene.floorMesh, &floorMesh);
        ASSERT_NE(floorMesh, nullptr);
        D3DXVECTOR3 at;
        const WorldBox board = BoardFootprint(scene);
        const D3DXVECTOR3 front(scene.boardPosition.x, 0, 2 * board.min.z - board.max.z - 1);
        D3DXVec3TransformCoord(&at, &front, &toFile);
        at.y = HeightAt(floorMesh, at.x, at.z);
        floorMesh->Release();
        D3DXVECTOR3 floor;
        D3DXVec3TransformCoord(&floor, &at, &world);
        EXPECT_NEAR(floor.y, scene.floor, 0.05f);
        EXPECT_TRUE(Holds(room, board.min));
        EXPECT_TRUE(Holds(room, board.max));
        for (const D3DXVECTOR3& light : scene.lights)
            EXPECT_TRUE(Holds(room, light)) << light.x << ", " << light.y << ", " << light.z;
    }
}

// The board's squares are cells of the landscape: they and the ring of cells around them lie
// flat at the board's height, and the land beyond is not flat.
TEST(Landscapes, CarryTheBoardOnFlatCells) {
    for (const SceneLayout& scene : SceneLayouts()) {
        const SceneTerrain& land = scene.terrain;
        if (land.heightMap.empty())
            continue;
        SCOPED_TRACE(scene.title);
        const Image heights = TerrainHeights(land);
        float lowest = 1e9f, highest = -1e9f;
        for (int x = land.originX - 1; x <= land.originX + 9; ++x)
            for (int z = land.originZ - 1; z <= land.originZ + 9; ++z) {
                const D3DXVECTOR3 corner = TerrainCellCorner(land, x, z);
                const float h = TerrainHeightAt(land, heights, corner.x, corner.z);
                lowest = std::min(lowest, h);
                highest = std::max(highest, h);
            }
        EXPECT_NEAR(lowest, scene.boardPosition.y, 0.05f);
        EXPECT_NEAR(highest, scene.boardPosition.y, 0.05f);
        const WorldBox board = BoardFootprint(scene);
        const D3DXVECTOR3 a8 = TerrainCellCorner(land, land.originX, land.originZ);
        EXPECT_NEAR(board.min.x, a8.x, 1e-3f);
        EXPECT_NEAR(board.min.z, a8.z, 1e-3f);
        const int cells = TerrainCells(land);
        float spread = 0;
        for (int x = 0; x < cells; x += 4)
            for (int z = 0; z < cells; z += 4) {
                const D3DXVECTOR3 corner = TerrainCellCorner(land, x, z);
                spread = std::max(spread, std::fabs(TerrainHeightAt(land, heights, corner.x, corner.z) -
                                                    scene.boardPosition.y));
            }
        EXPECT_GT(spread, 2);
    }
}

TEST_F(MeshFiles, EveryGeneratedMeshIsOneThisTestKnows) {
    std::set<std::string> known;
    for (const SceneLayout& scene : SceneLayouts()) {
        if (!scene.stand.file.empty())
            known.insert(scene.stand.file);
        for (const Placement& row : scene.objects)
            known.insert(row.file);
    }
    for (const PieceCase& c : Pieces)
        known.insert(c.file);
    for (const BoardCase& c : Boards)
        known.insert(c.file);
    for (const Asset& a : Manifest())
        if (a.kind == Kind::Mesh && a.status == Status::Generated) {
            EXPECT_TRUE(known.count(a.name)) << a.name;
        }
    EXPECT_EQ(known.size(), 155u);
}

} // namespace
} // namespace assets
