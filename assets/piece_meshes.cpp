#include "piece_meshes.h"

#include <stdexcept>

namespace assets {

namespace {

bool Valid(int set, int type) {
    return set >= 0 && set < PieceSetCount && type >= 0 && type < PieceTypeCount;
}

void Check(int set, int type) {
    if (!Valid(set, type))
        throw std::out_of_range("no piece of set " + std::to_string(set) + " and type " +
                                std::to_string(type));
}

} // namespace

std::string PieceFileName(int set, int type) {
    Check(set, type);
    static const char* const german[] = {"bauer", "turm", "laeufer", "springer", "dame", "koenig"};
    static const char* const geometric[] = {"pawn", "rook", "bishop", "knight", "queen", "king"};
    if (set == 4)
        return std::string("vrim") + geometric[type] + ".x";
    return german[type] + std::to_string(set) + ".x";
}

float PieceLoadScale(int set, int type) {
    Check(set, type);
    static const float scales[PieceSetCount][PieceTypeCount] = {
        {0.002f, 0.002f, 0.002f, 0.0018f, 0.0018f, 0.0018f},
        {0.002f, 0.002f, 0.002f, 0.002f, 0.002f, 0.002f},
        {0.0022f, 0.0021f, 0.0021f, 0.0021f, 0.002f, 0.002f},
        {0.002f, 0.002f, 0.002f, 0.002f, 0.002f, 0.002f},
        {0.25f, 0.25f, 0.25f, 0.26f, 0.25f, 0.25f},
    };
    return scales[set][type];
}

PieceSize PieceWorldSize(int set, int type) {
    Check(set, type);
    // Pawn, rook, bishop, knight, queen, king: heights rise from pawn to king.
    static const PieceSize sizes[PieceSetCount][PieceTypeCount] = {
        {{0.30f, 0.50f}, {0.33f, 0.60f}, {0.33f, 0.78f}, {0.34f, 0.70f}, {0.37f, 0.90f}, {0.38f, 1.00f}},
        {{0.30f, 0.54f}, {0.30f, 0.63f}, {0.30f, 0.82f}, {0.31f, 0.72f}, {0.32f, 0.94f}, {0.33f, 1.04f}},
        {{0.34f, 0.48f}, {0.37f, 0.56f}, {0.37f, 0.74f}, {0.38f, 0.66f}, {0.40f, 0.86f}, {0.40f, 0.96f}},
        {{0.30f, 0.50f}, {0.32f, 0.58f}, {0.32f, 0.76f}, {0.34f, 0.68f}, {0.36f, 0.88f}, {0.36f, 0.98f}},
        {{0.32f, 0.50f}, {0.34f, 0.58f}, {0.32f, 0.78f}, {0.34f, 0.68f}, {0.36f, 0.88f}, {0.36f, 0.98f}},
    };
    return sizes[set][type];
}

MeshBuilder PieceMesh(int set, int type) {
    Check(set, type);
    const PieceSize size = PieceWorldSize(set, type);
    MeshBuilder design = set == 4 ? pieces::GeometricPiece(type, size) : pieces::TurnedPiece(set, type, size);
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
