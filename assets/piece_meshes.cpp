#include "piece_meshes.h"

#include "game/pieces/piece_set_tables.h"

#include <array>
#include <stdexcept>

namespace assets {

namespace {

// How the generator makes a mesh set: its design and the sizes its types stand at.
struct MeshSetDesign {
    int set;
    int turnedStyle; // the style of the turned design (piece_sets_turned.cpp); -1: the geometric one
    std::array<PieceSize, game::FigurTypeCount> sizes; // by type: heights rise from pawn to king
};

// Every mesh set of the game's rows has one (the generator's tests check).
const MeshSetDesign Designs[] = {
    {0,
     0,
     {{{0.30f, 0.50f}, {0.33f, 0.60f}, {0.33f, 0.78f}, {0.34f, 0.70f}, {0.37f, 0.90f}, {0.38f, 1.00f}}}},
    {1,
     1,
     {{{0.30f, 0.54f}, {0.30f, 0.63f}, {0.30f, 0.82f}, {0.31f, 0.72f}, {0.32f, 0.94f}, {0.33f, 1.04f}}}},
    {2,
     2,
     {{{0.34f, 0.48f}, {0.37f, 0.56f}, {0.37f, 0.74f}, {0.38f, 0.66f}, {0.40f, 0.86f}, {0.40f, 0.96f}}}},
    {3,
     3,
     {{{0.30f, 0.50f}, {0.32f, 0.58f}, {0.32f, 0.76f}, {0.34f, 0.68f}, {0.36f, 0.88f}, {0.36f, 0.98f}}}},
    {4,
     -1,
     {{{0.32f, 0.50f}, {0.34f, 0.58f}, {0.32f, 0.78f}, {0.34f, 0.68f}, {0.36f, 0.88f}, {0.36f, 0.98f}}}},
};

bool IsMeshSet(int set) {
    return set >= 0 && set < game::PieceSetCount && game::IsMeshPieceSet(static_cast<uint8_t>(set));
}

// The row of a mesh set, after checking the set and type.
const game::TPieceSetRow& Row(int set, int type) {
    if (!IsMeshSet(set) || type < 0 || type >= game::FigurTypeCount)
        throw std::out_of_range("no piece of set " + std::to_string(set) + " and type " +
                                std::to_string(type));
    return *game::PieceSetRow(static_cast<uint8_t>(set));
}

const MeshSetDesign& MeshSetDesignOf(int set, int type) {
    Row(set, type);
    for (const MeshSetDesign& design : Designs)
        if (design.set == set)
            return design;
    throw std::out_of_range("piece set " + std::to_string(set) + " has no mesh design");
}

} // namespace

std::vector<int> MeshPieceSets() {
    std::vector<int> sets;
    for (int set = 0; set < game::PieceSetCount; ++set)
        if (IsMeshSet(set))
            sets.push_back(set);
    return sets;
}

std::string PieceFileName(int set, int type) {
    return Row(set, type).ModelFiles[type];
}

float PieceLoadScale(int set, int type) {
    return Row(set, type).ModelScales[type];
}

PieceSize PieceWorldSize(int set, int type) {
    return MeshSetDesignOf(set, type).sizes[type];
}

MeshBuilder PieceMesh(int set, int type) {
    const MeshSetDesign& made = MeshSetDesignOf(set, type);
    const PieceSize size = made.sizes[type];
    MeshBuilder design = made.turnedStyle < 0 ? pieces::GeometricPiece(type, size)
                                              : pieces::TurnedPiece(made.turnedStyle, type, size);
    // The design comes close to its size; the last step makes height and base width exact
    // and turns world units into file units.
    const MeshBox box = design.Bounds();
    const float toFile = 1 / (PieceLoadScale(set, type) * DefaultPieceSize);
    const float across = size.width / (box.max.x - box.min.x) * toFile, up = size.height / box.max.y * toFile;
    MeshBuilder mesh;
    mesh.AddMaterial({{1, 1, 1, 1}, {1, 1, 1, 1}, 40, {0, 0, 0, 1}, ""});
    mesh.Append(design, Place({0, 0, 0}, {0, 0, 0}, {across, up, across}));
    return mesh;
}

} // namespace assets
