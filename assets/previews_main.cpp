// brastel_previews: contact sheets of the generated meshes, rendered headless. For each
// piece set, the pieces in both standard materials on their start squares, seen from a
// player's height and from above, and lined up close by; the knights from four sides; one
// sheet of every board body with its picture and squares.
#include "angles.h"
#include "board_meshes.h"
#include "files.h"
#include "mesh_files.h"
#include "mesh_preview.h"
#include "picture_files.h"
#include "piece_meshes.h"
#include "scene_layouts.h"
#include "scene_terrain.h"

#include "d3d/d3dx_math.h"
#include "game/pieces/piece_set_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <numbers>
#include <set>

using namespace assets;
using namespace d3d;

namespace {

// Width of one square for the pieces in DrawStartPosition: file 0 stands at (0 - 3.5) * 0.54 =
// -1.89 and file 7 at 1.89. DrawBoard derives its squares from BoardPlayingArea and the scale
// instead, so a change to either must keep the two in step, or the pieces drift off their squares.
constexpr float Square = 0.54f;
const D3DXVECTOR3 BoardScale(0.05222f, 0.0523f, 0.05222f);
constexpr int FrameWidth = 480, FrameHeight = 360;

// The game's standard piece materials.
D3DMATERIAL9 Standard(float grey, float power) {
    // The empty braces zero the whole structure, so the emissive colour stays black and the piece
    // shows lit colour only. A higher power makes a smaller, sharper highlight.
    D3DMATERIAL9 m{};
    m.Diffuse = m.Ambient = {grey, grey, grey, 1};
    m.Specular = {1, 1, 1, 1};
    m.Power = power;
    return m;
}

// The body's file name is also the key by which DesignOf and FindBoardBody look a board up.
struct Design {
    const char* body;
    const char* white;
    const char* black;
};
// The first entry is the board under every piece set's start position, and the boards sheet
// follows this order. Each body has to be known to FindBoardBody, whose recess DrawBoard reads.
const Design Designs[] = {
    {"brett0.x", "white.jpg", "black.jpg"},      {"brettag.x", "whiteAg.jpg", "blackAg.jpg"},
    {"brett12.x", "test2.jpg", "wood38.jpg"},    {"brett9a.x", "white2a.jpg", "black2a.jpg"},
    {"brett10.x", "white3.jpg", "black3.jpg"},   {"brett4a.x", "white4.jpg", "black4.jpg"},
    {"brett4b.x", "white12.jpg", "black12.jpg"}, {"brett0b.x", "white1.jpg", "black1.jpg"},
    {"brett7.x", "white9.jpg", "black9.jpg"},    {"brett3.x", "white6.jpg", "black6.jpg"},
    {"brett2.x", "white5.jpg", "black5.jpg"},    {"bretth.x", "white8.jpg", "black8.jpg"},
};

// The mesh of that file, or an exception that says why it cannot be had.
const StageModel& Need(PreviewStage& stage, const std::string& name) {
    // Turning null into an exception lets callers hold a plain reference. The exception reaches
    // the handler in main and ends the run.
    const StageModel* model = stage.Model(name);
    if (!model)
        throw std::runtime_error(stage.Error());
    return *model;
}

// The box is in the mesh's own units, before any placement. D3DX reads three floats at the start
// of each vertex and steps by the vertex size, so the position has to come first in the vertex
// format. The pointer holds only between lock and unlock.
std::pair<D3DXVECTOR3, D3DXVECTOR3> MeshBox(const StageModel& model) {
    void* bytes = nullptr;
    D3DXVECTOR3 low, high;
    model.mesh->LockVertexBuffer(D3DLOCK_READONLY, &bytes);
    D3DXComputeBoundingBox(static_cast<const D3DXVECTOR3*>(bytes), model.mesh->GetNumVertices(),
                           model.mesh->GetNumBytesPerVertex(), &low, &high);
    model.mesh->UnlockVertexBuffer();
    return {low, high};
}

float MeshTop(const StageModel& model) {
    return MeshBox(model).second.y;
}

// The mesh on its own, seen from the front left and a little above, filling the frame.
Image Alone(PreviewStage& stage, const std::string& file) {
    const StageModel& model = Need(stage, file);
    const auto [low, high] = MeshBox(model);
    // The longest side decides the fit below: a mesh of 200 by 50 by 100 gets 4 / 200 = 0.02 and
    // is drawn as 4 by 1 by 2.
    const D3DXVECTOR3 centre = (low + high) * 0.5f, size = high - low;
    // Scaled to a size of 4 around the origin: files differ in their units by a thousandfold.
    const float fit = 4 / std::max({size.x, size.y, size.z});
    D3DXMATRIX toOrigin;
    D3DXMatrixTranslation(&toOrigin, -centre.x, -centre.y, -centre.z);
    stage.Begin(Vec(-2.8f, 2.6f, -5.2f), Vec(0, 0, 0), 0.75f);
    // D3DX matrices apply from left to right: first the centre moves to the origin, then the mesh
    // is scaled about it. The other way round, the shift would be in unscaled units and push the
    // mesh out of the frame.
    stage.Draw(model, toOrigin * Place({0, 0, 0}, {0, 0, 0}, {fit, fit, fit}));
    return stage.End();
}

// The board body (unless withBody is false) with its squares at the position and scale; the
// height of the playing surface.
float DrawBoard(PreviewStage& stage, const Design& design, const D3DXVECTOR3& position = {0, 0, 0},
                const D3DXVECTOR3& scale = BoardScale, bool withBody = true) {
    // Without a body the squares lie at the height of the position itself.
    float surface = position.y;
    if (withBody) {
        const StageModel& body = Need(stage, design.body);
        stage.Draw(body, Place(position, {0, 0, 0}, scale));
        // The playing surface lies the recess below the highest vertex. Both are in mesh units, so
        // they are scaled together: a top of 5 and a recess of 1 at scale 0.0523 add 4 * 0.0523 =
        // 0.209.
        surface += (MeshTop(body) - FindBoardBody(design.body)->recess) * scale.y;
    }
    IDirect3DTexture9* white = stage.Picture(design.white);
    IDirect3DTexture9* black = stage.Picture(design.black);
    // The squares scale with the body, separately in x and z, so they still cover its playing area
    // when the two scales differ.
    const float squareX = BoardPlayingArea / 8 * scale.x, squareZ = BoardPlayingArea / 8 * scale.z;
    for (int file = 0; file < 8; ++file)
        for (int rank = 0; rank < 8; ++rank) {
            // This is the square's low corner, not its centre, hence 4 and not 3.5: file 0 starts
            // four squares left of the position and file 7 ends four squares right of it.
            const float x = position.x + (static_cast<float>(file) - 4) * squareX,
                        z = position.z + (static_cast<float>(rank) - 4) * squareZ;
            // The lift of 0.01 keeps the squares from flickering against the body's surface at the
            // same depth. It is in world units and not part of the returned height. File 0, rank 0
            // has an even sum and gets the black picture.
            stage.DrawQuad(x, z, x + squareX, z + squareZ, surface + 0.01f,
                           (file + rank) % 2 ? white : black);
        }
    return surface;
}

// The reference points into the constant table, so it stays valid for the whole run. An unknown
// name throws.
const Design& DesignOf(const std::string& body) {
    for (const Design& design : Designs)
        if (body == design.body)
            return design;
    throw std::runtime_error("no board design has the body " + body);
}

// The scene's stand, board and meshes as its rows place them.
void DrawScene(PreviewStage& stage, const SceneLayout& scene) {
    // Only scenes with a height map have land. It is drawn at the origin, without a placement row,
    // so its vertices must already be in the scene's coordinates.
    if (!scene.terrain.heightMap.empty()) {
        const StageModel* land = stage.Adopt("terrain of " + scene.terrain.heightMap,
                                             TerrainMesh(scene.terrain, TerrainHeights(scene.terrain)));
        if (!land)
            throw std::runtime_error(stage.Error());
        stage.Draw(*land, Place({0, 0, 0}));
    }
    if (!scene.stand.file.empty())
        stage.Draw(Need(stage, scene.stand.file), PlacementMatrix(scene.stand));
    // Rows whose mesh is not generated are passed over. An empty texture name hands Draw a null
    // picture instead of looking one up.
    for (const Placement& row : scene.objects)
        if (IsGeneratedMesh(row.file))
            stage.Draw(Need(stage, row.file), PlacementMatrix(row), nullptr,
                       row.texture.empty() ? nullptr : stage.Picture(row.texture));
    const D3DMATERIAL9 unlit = UnlitMaterial();
    for (const Placement& row : scene.models) {
        // Animated models come from a lookup of their own, so the null check of Need is repeated
        // here.
        const StageModel* model = stage.AnimatedModel(row.file);
        if (!model)
            throw std::runtime_error(stage.Error());
        stage.Draw(*model, PlacementMatrix(row), row.unlit ? &unlit : nullptr, stage.Picture(row.texture));
    }
    // The design is needed even when the scene draws no board mesh, because the pictures of the
    // squares come from it.
    DrawBoard(stage, DesignOf(scene.board), scene.boardPosition, scene.boardScale, scene.boardMesh);
}

// The scene seen from where the game's camera starts and from a second eye.
std::vector<Image> SceneViews(PreviewStage& stage, const SceneLayout& scene, const D3DXVECTOR3& eye,
                              const D3DXVECTOR3& target, float fieldOfView) {
    // The start camera's view comes first in the result, the second eye's after it. Both use the
    // scene's far plane, and the scene is drawn anew between each Begin and End.
    std::vector<Image> views;
    stage.Begin(scene.camera, scene.boardPosition, scene.fieldOfView, scene.farPlane);
    DrawScene(stage, scene);
    views.push_back(stage.End());
    stage.Begin(eye, target, fieldOfView, scene.farPlane);
    DrawScene(stage, scene);
    views.push_back(stage.End());
    return views;
}

// The set's pieces on their start squares; white on ranks 1 and 2 (small z).
void DrawStartPosition(PreviewStage& stage, int set, float surface) {
    // Piece types by file, numbered as in GeometricPiece: 1 rook, 2 bishop, 3 knight, 4 queen, 5
    // king. Type 0, the pawn, fills the other row.
    const int back[8] = {1, 3, 2, 4, 5, 2, 3, 1};
    const D3DMATERIAL9 white = Standard(0.4f, 250), black = Standard(0.14f, 40);
    for (int colour = 0; colour < 2; ++colour)
        for (int file = 0; file < 8; ++file)
            for (int row = 0; row < 2; ++row) {
                const int type = row == 0 ? back[file] : 0;
                const StageModel& piece = Need(stage, PieceFileName(set, type));
                // Black's rows are mirrored: its back row 0 lands on rank 7 and its pawns on rank
                // 6.
                const int rank = colour == 0 ? row : 7 - row;
                // White pieces turn to face black; a set's black pieces but pawns turn too
                // where its row says so.
                float turn = colour == 0 ? Pi : 0;
                // The carved knights look towards -z, so black, standing at large z, already faces
                // white with no turn. White gets half a turn in every set.
                if (game::PieceSetRow(static_cast<uint8_t>(set))->BlackPiecesTurned && colour == 1 &&
                    type != game::Pawn)
                    turn += Pi;
                const float scale = PieceLoadScale(set, type) * DefaultPieceSize;
                stage.Draw(piece,
                           Place({(static_cast<float>(file) - 3.5f) * Square, surface,
                                  (static_cast<float>(rank) - 3.5f) * Square},
                                 {0, turn, 0}, {scale, scale, scale}),
                           colour == 0 ? &white : &black);
            }
}

// The six types lined up close by, white in front, black behind, seen from the side.
void DrawLineUp(PreviewStage& stage, int set) {
    const D3DMATERIAL9 white = Standard(0.4f, 250), black = Standard(0.14f, 40);
    for (int colour = 0; colour < 2; ++colour)
        for (int type = 0; type < game::FigurTypeCount; ++type) {
            const StageModel& piece = Need(stage, PieceFileName(set, type));
            const float scale = PieceLoadScale(set, type) * DefaultPieceSize;
            // With six types the row runs from x = -1.25 to 1.25 in steps of 0.5, centred on the
            // origin and standing at height 0 without a board.
            stage.Draw(piece,
                       Place({(static_cast<float>(type) - 2.5f) * 0.5f, 0, colour * 0.6f},
                             {0, colour ? -0.9f : 2.3f, 0}, {scale, scale, scale}),
                       colour == 0 ? &white : &black);
        }
}

} // namespace

// Returns 2 for a wrong argument count, 1 when anything throws and 0 otherwise. Sheets are written
// one after another, so a failure leaves the earlier ones in place.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <program folder> <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1], output = argv[2];
    try {
        PreviewStage stage(folder, FrameWidth, FrameHeight);
        if (!stage.Ready())
            throw std::runtime_error(stage.Error());
        for (const int set : MeshPieceSets()) {
            std::vector<Image> frames;
            // Only the first element names its type; the bare braces of the second are then
            // converted to the same pair.
            for (const auto& [eye, target] : {std::pair{Vec(1.7f, 1.9f, -6.0f), Vec(0, 0.1f, 0.1f)},
                                              {Vec(0, 6.8f, -4.2f), Vec(0, 0, 0.2f)}}) {
                stage.Begin(eye, target);
                // DrawBoard runs as an argument, so the board is drawn before the pieces and its
                // returned height is what they stand on.
                DrawStartPosition(stage, set, DrawBoard(stage, Designs[0]));
                frames.push_back(stage.End());
            }
            // The first eye looks from white's side, the second from beyond the black row at z =
            // 0.6.
            for (const auto& eye : {Vec(0.4f, 0.9f, -3.6f), Vec(-1.4f, 1.2f, 3.4f)}) {
                stage.Begin(eye, Vec(0, 0.35f, 0.3f));
                DrawLineUp(stage, set);
                frames.push_back(stage.End());
            }
            const auto path = output / ("pieces-set" + std::to_string(set) + ".png");
            WriteFile(path, EncodePng(ContactSheet(frames, 2)));
            std::printf("%s\n", path.c_str());
        }
        // Every set's knight from the front, the side, behind and three quarters.
        std::vector<Image> knights;
        const D3DMATERIAL9 white = Standard(0.4f, 250);
        for (const int set : MeshPieceSets())
            for (const float angle : {0.0f, Pi / 2, Pi, -Pi / 4}) {
                const StageModel& knight = Need(stage, PieceFileName(set, game::Knight));
                const float scale = PieceLoadScale(set, game::Knight) * DefaultPieceSize;
                // The eye circles the unturned knight at radius 1.4: angle 0 puts it at z = -1.4,
                // in front of the face, Pi behind, and -Pi / 4 at about (0.99, 0.7, -0.99).
                stage.Begin(Vec(-1.4f * std::sin(angle), 0.7f, -1.4f * std::cos(angle)), Vec(0, 0.34f, 0));
                stage.Draw(knight, Place({0, 0, 0}, {0, 0, 0}, {scale, scale, scale}), &white);
                knights.push_back(stage.End());
            }
        WriteFile(output / "knights.png", EncodePng(ContactSheet(knights, 4)));
        std::printf("%s\n", (output / "knights.png").c_str());

        std::vector<Image> boards;
        for (const Design& design : Designs) {
            stage.Begin(Vec(3.6f, 4.0f, -5.2f), Vec(0, -0.1f, 0), 0.75f);
            DrawBoard(stage, design);
            boards.push_back(stage.End());
        }
        WriteFile(output / "boards.png", EncodePng(ContactSheet(boards, 4)));
        std::printf("%s\n", (output / "boards.png").c_str());

        std::vector<Image> stands;
        // Each scene with a stand adds two frames. The second view aims halfway between board and
        // floor, so with the board at 10 and the floor at 0 it looks at height 5 and takes in the
        // stand.
        for (const SceneLayout& scene : SceneLayouts())
            if (!scene.stand.file.empty())
                for (const Image& view :
                     SceneViews(stage, scene, scene.boardPosition + Vec(9, 3, -16),
                                Vec(scene.boardPosition.x, (scene.boardPosition.y + scene.floor) / 2,
                                    scene.boardPosition.z),
                                0.5f))
                    stands.push_back(view);
        WriteFile(output / "stands.png", EncodePng(ContactSheet(stands, 4)));
        std::printf("%s\n", (output / "stands.png").c_str());

        // Each scene assembled from its rows, and each of its meshes on its own.
        for (const SceneLayout& scene : SceneLayouts()) {
            // The first object row alone decides whether a scene gets its sheets, so the order of
            // the rows matters. The test for empty must come before front().
            if (scene.objects.empty() || !IsGeneratedMesh(scene.objects.front().file))
                continue;
            const std::string name = "scene" + std::to_string(scene.scene);
            std::vector<Image> views = SceneViews(stage, scene, scene.overview, scene.boardPosition, 1.1f);
            for (const Placement& model : scene.models) {
                // The game's camera turned towards each animated model.
                stage.Begin(scene.camera, model.position, scene.fieldOfView * 1.5f, scene.farPlane);
                DrawScene(stage, scene);
                views.push_back(stage.End());
            }
            WriteFile(output / (name + ".png"), EncodePng(ContactSheet(views, 2)));
            std::vector<Image> alone;
            std::set<std::string> seen;
            // A mesh used by several rows is shown once, at its first place in the row order,
            // because insert reports true only for a new name.
            for (const Placement& row : scene.objects)
                if (seen.insert(row.file).second)
                    alone.push_back(Alone(stage, row.file));
            WriteFile(output / (name + "-meshes.png"), EncodePng(ContactSheet(alone, 6)));
            std::printf("%s\n", (output / (name + ".png")).c_str());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brastel_previews: %s\n", e.what());
        return 1;
    }
    return 0;
}
