// Piece set 4, abstract geometric: octagonal feet, faceted columns, pyramids and blocks
// with sharp edges. Its knight is built of blocks (neck, head, ears, mane) so that it reads
// as a horse from the front and the back as well as from the sides.
#include "angles.h"
#include "piece_meshes.h"
#include "piece_parts.h"

#include <cmath>
#include <numbers>

namespace assets::pieces {

namespace {

constexpr int Facets = 8;
constexpr float Turned = Pi / Facets; // a flat side, not a corner, faces the players

// The octagonal foot every piece stands on, ending at the column's radius.
ProfilePen Foot(float R, float column, float height) {
    ProfilePen pen(R);
    pen.Line(R, height * 0.55f, true).Line(R * 0.86f, height, true).Line(column, height, true);
    return pen;
}

MeshBuilder Faceted(const ProfilePen& pen, int facets = Facets, float start = Turned) {
    return Turn(pen.Get(), facets, true, start);
}

// A pyramid of the given facets from y0 up to y1.
MeshBuilder Spike(float radius, float y0, float y1, int facets) {
    MeshBuilder spike = Cone(radius, y1 - y0, facets, true);
    spike.Transform(Place({0, y0, 0}));
    return spike;
}

MeshBuilder GeometricPawn(float R, float H) {
    const float head = H * 0.2f;
    ProfilePen pen = Foot(R, R * 0.62f, 0.07f);
    pen.Line(R * 0.3f, H - 2 * head + 0.01f, true).Line(R * 0.52f, H - 2 * head + 0.03f, true);
    pen.Line(R * 0.2f, H - 2 * head + 0.045f, true).FlatTop();
    MeshBuilder pawn = Faceted(pen);
    // An octahedron for a head.
    ProfilePen ball(0.0001f);
    ball.Line(head, head, true).Line(0, 2 * head, true);
    MeshBuilder top = Faceted(ball, 4, Pi / 4);
    pawn.Append(top, Place({0, H - 2 * head, 0}));
    return pawn;
}

MeshBuilder GeometricRook(float R, float H) {
    const float tower = R * 0.78f;
    ProfilePen pen = Foot(R, tower, 0.07f);
    pen.Line(tower * 0.92f, H * 0.78f, true).Line(tower, H * 0.8f, true).FlatTop();
    MeshBuilder rook = Faceted(pen, 4, Pi / 4);
    const float side = tower * 0.7071f, block = side * 0.62f;
    for (float x : {-1.0f, 1.0f})
        for (float z : {-1.0f, 1.0f})
            rook.Append(BevelledBox({block, H * 0.2f, block}, 0.002f, TextureUnit),
                        Place({x * (side - block / 2), H * 0.9f, z * (side - block / 2)}));
    return rook;
}

MeshBuilder GeometricBishop(float R, float H) {
    ProfilePen pen = Foot(R, R * 0.5f, 0.07f);
    pen.Line(R * 0.34f, H * 0.5f, true).Line(R * 0.62f, H * 0.56f, true).Line(R * 0.62f, H * 0.7f, true);
    pen.Line(0, H * 0.94f, true);
    MeshBuilder bishop = Faceted(pen, 6, Pi / 6);
    // A thin tilted plate through the point, a little wider than it: the mitre's cut,
    // read from any side.
    ProfilePen plate(R * 0.7f);
    plate.Line(R * 0.7f, 0.014f, true).FlatTop();
    bishop.Append(Faceted(plate, 6, Pi / 6), Place({0, H * 0.77f, 0}, {0, 0, 0.45f}));
    bishop.Append(Spike(0.02f, H * 0.94f - 0.01f, H, 4), Place({0, 0, 0}));
    return bishop;
}

MeshBuilder GeometricKnight(float R, float H) {
    ProfilePen pen = Foot(R, R * 0.8f, 0.09f);
    pen.Line(R * 0.8f, 0.11f, true).FlatTop();
    MeshBuilder knight = Faceted(pen);
    // A neck leaning back a little, a long head reaching forward (-z) with its muzzle
    // dipped, a mane fin down the back and two ears.
    const float top = H - 0.045f, neck = top - 0.16f;
    knight.Append(BevelledBox({0.13f, neck, 0.17f}, 0.004f, TextureUnit),
                  Place({0, 0.1f + neck / 2, 0.04f}, {0.12f, 0, 0}));
    knight.Append(BevelledBox({0.035f, neck, 0.05f}, 0.003f, TextureUnit),
                  Place({0, 0.12f + neck / 2, 0.14f}, {0.12f, 0, 0}));
    knight.Append(BevelledBox({0.11f, 0.12f, 0.27f}, 0.004f, TextureUnit),
                  Place({0, top - 0.085f, -0.07f}, {-0.6f, 0, 0}));
    for (float x : {-0.035f, 0.035f})
        knight.Append(Spike(0.024f, top - 0.03f, H, 4), Place({x, 0, 0.07f}));
    return knight;
}

MeshBuilder GeometricQueen(float R, float H) {
    const float crown = H * 0.8f;
    ProfilePen pen = Foot(R, R * 0.46f, 0.07f);
    pen.Line(R * 0.3f, H * 0.55f, true)
        .Line(R * 0.66f, crown, true)
        .Line(R * 0.4f, crown + 0.01f, true)
        .FlatTop();
    MeshBuilder queen = Faceted(pen);
    queen.Append(Ring(Spike(0.022f, crown - 0.005f, H * 0.9f, 4), Facets, R * 0.55f, 0, Turned),
                 Place({0, 0, 0}));
    queen.Append(Spike(0.035f, crown, H, 4), Place({0, 0, 0}));
    return queen;
}

MeshBuilder GeometricKing(float R, float H) {
    const float cap = H * 0.78f;
    ProfilePen pen = Foot(R, R * 0.5f, 0.07f);
    pen.Line(R * 0.34f, H * 0.55f, true)
        .Line(R * 0.62f, cap, true)
        .Line(R * 0.62f, cap + 0.02f, true)
        .FlatTop();
    MeshBuilder king = Faceted(pen, 4, Pi / 4);
    const float t = 0.04f, height = H - cap - 0.02f;
    king.Append(BevelledBox({t, height, t}, 0.001f, TextureUnit), Place({0, cap + 0.02f + height / 2, 0}));
    king.Append(BevelledBox({height * 0.75f, t, t}, 0.001f, TextureUnit),
                Place({0, cap + 0.02f + height * 0.62f, 0}));
    return king;
}

} // namespace

MeshBuilder GeometricPiece(int type, PieceSize size) {
    const float R = size.width / 2, H = size.height;
    switch (type) {
    case 0:
        return GeometricPawn(R, H);
    case 1:
        return GeometricRook(R, H);
    case 2:
        return GeometricBishop(R, H);
    case 3:
        return GeometricKnight(R, H);
    case 4:
        return GeometricQueen(R, H);
    default:
        return GeometricKing(R, H);
    }
}

} // namespace assets::pieces
