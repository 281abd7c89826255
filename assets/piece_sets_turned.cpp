// The turned piece sets 0 to 3. They share one build of each piece (foot, stem, collar,
// head) and differ in their style: the classic tournament set has beaded feet and collars,
// a carved knight, a slit mitre and a crowned queen; the slender set stands tall on narrow
// stems; the heavy set sits on broad stepped feet with double collars and pommelled crosses;
// the modern set is plain cylinders and cones with flat discs for collars.
#include "angles.h"
#include "piece_meshes.h"
#include "piece_parts.h"

#include <cmath>
#include <numbers>

namespace assets::pieces {

namespace {

enum class Foot { Classic, Slender, Stepped, Disc };

struct Style {
    Foot foot;
    int segments;     // around the body; the classic bishops take a sixth more for their slit
    float stem;       // radius of the stem's top, as part of the base radius
    float footHeight; // world units
    bool doubleCollar;
    float collarDepth; // how far the collar stands out from the stem, world units
    bool modern;       // straight lines instead of curves
    float knightThickness;
    float knightBevel;
    int merlons;
    int crownPoints;
    bool pommels;
};

const Style Styles[4] = {
    {Foot::Classic, 24, 0.34f, 0.15f, false, 0.030f, false, 0.17f, 0.028f, 6, 8, false},
    {Foot::Slender, 24, 0.26f, 0.12f, false, 0.022f, false, 0.13f, 0.022f, 5, 6, false},
    {Foot::Stepped, 24, 0.42f, 0.16f, true, 0.036f, false, 0.2f, 0.034f, 6, 10, true},
    {Foot::Disc, 24, 0.34f, 0.08f, false, 0.028f, true, 0.16f, 0.014f, 4, 0, false},
};

// Steps of the mouldings. A piece stands 40 to 120 pixels tall in the game's views and every
// vertex is transformed for the main pass, the mirror and the shadow each frame: these keep
// the silhouettes round at that size, and the steps of the arcs about as fine as the
// segments around.
constexpr int RoundSteps = 2; // the small shoulders of feet and plinths
constexpr int BeadSteps = 4;  // beads of feet and collars; at 3 the 60 degree turns would fold
constexpr int CoveSteps = 4;  // the coves rising from the feet
constexpr int CurveSteps = 3; // per point of a curve
constexpr int BallSteps = 8;  // over the top of a head
constexpr int KnobSteps = 5;  // over the top of a small ball (finials, knobs)

// The foot, ending at the stem's bottom radius at the foot's height.
void WriteFoot(ProfilePen& pen, const Style& s, float R, float stemBottom) {
    const float h = s.footHeight;
    switch (s.foot) {
    case Foot::Classic:
        pen.Line(R, h * 0.18f).Round(R - 0.012f, h * 0.3f, RoundSteps).Fold();
        pen.Line(R * 0.86f, h * 0.32f, true).Bead(h * 0.2f, 0.012f, BeadSteps);
        pen.Line(R * 0.8f, h * 0.54f, true).Cove(stemBottom, h, CoveSteps);
        break;
    case Foot::Slender:
        pen.Line(R, h * 0.15f).Round(R - 0.01f, h * 0.25f, RoundSteps).Fold();
        pen.Cove(stemBottom, h, CoveSteps + 1);
        break;
    case Foot::Stepped:
        pen.Line(R, h * 0.16f).Round(R - 0.01f, h * 0.24f, RoundSteps).Fold();
        pen.Line(R * 0.9f, h * 0.25f, true).Bead(h * 0.14f, 0.014f, BeadSteps);
        pen.Line(R * 0.84f, h * 0.4f, true)
            .Line(R * 0.84f, h * 0.46f)
            .Round(R * 0.78f, h * 0.52f, RoundSteps)
            .Fold();
        pen.Line(R * 0.72f, h * 0.53f, true).Bead(h * 0.12f, 0.012f, BeadSteps);
        pen.Line(R * 0.68f, h * 0.66f, true).Cove(stemBottom, h, CoveSteps);
        break;
    case Foot::Disc:
        pen.Line(R, h * 0.75f).Line(R - h * 0.25f, h, true).Line(stemBottom, h, true);
        break;
    }
}

// A collar at the current height: a ring standing out from the neck.
void WriteCollar(ProfilePen& pen, const Style& s, float neck) {
    const float r = pen.R() + s.collarDepth;
    if (s.modern) {
        pen.Fold().Line(r, pen.Y(), true).Line(r, pen.Y() + 0.02f, true).Line(neck, pen.Y(), true);
        return;
    }
    pen.Fold().Line(r - 0.006f, pen.Y() + 0.004f, true).Bead(0.024f, 0.006f, BeadSteps);
    if (s.doubleCollar)
        pen.Line(r - 0.012f, pen.Y() + 0.004f, true).Bead(0.016f, 0.005f, BeadSteps);
    pen.Line(neck, pen.Y() + 0.006f, true);
}

// Foot and stem up to the collar at collarY, stem narrowing to the style's radius.
ProfilePen FootAndStem(const Style& s, float R, float collarY, float stemScale = 1) {
    ProfilePen pen(R);
    const float bottom = R * (s.stem + 0.22f) * stemScale, top = R * s.stem * stemScale;
    WriteFoot(pen, s, R, bottom);
    if (s.modern)
        pen.Line(top, collarY, true);
    else
        pen.Curve({{(bottom + top) / 2 - 0.004f, (pen.Y() + collarY) / 2}, {top, collarY}}, CurveSteps);
    return pen;
}

MeshBuilder Pawn(const Style& s, PieceSize size) {
    const float R = size.width / 2, H = size.height;
    const float ball = H * (s.modern ? 0.19f : 0.18f);
    ProfilePen pen = FootAndStem(s, R, H - 2 * ball - 0.03f);
    WriteCollar(pen, s, R * s.stem * 0.8f);
    if (s.foot == Foot::Slender) {
        // An egg for a head.
        const float y = pen.Y();
        pen.Curve({{ball * 0.8f, y + ball * 0.5f},
                   {ball * 0.82f, y + ball * 1.2f},
                   {ball * 0.45f, H - ball * 0.25f},
                   {0, H}},
                  CurveSteps);
    } else {
        pen.Line(pen.R(), H - 2 * ball + 0.01f).BallTop(H - ball, ball, BallSteps);
    }
    return Turn(pen.Get(), s.segments);
}

MeshBuilder Rook(const Style& s, PieceSize size) {
    const float R = size.width / 2, H = size.height;
    const float head = R * (s.modern ? 0.8f : 0.78f), bowl = H * 0.82f;
    ProfilePen pen = FootAndStem(s, R, H * 0.6f, 1.55f);
    WriteCollar(pen, s, pen.R() * 0.94f);
    if (s.modern)
        pen.Line(head, pen.Y(), true);
    else
        pen.Cove(head, H * 0.74f, CoveSteps).Fold();
    pen.Line(head, bowl, true)
        .Line(head * 0.68f, bowl, true)
        .Line(head * 0.68f, bowl - 0.04f, true)
        .FlatTop();
    MeshBuilder rook = Turn(pen.Get(), s.segments);
    rook.Append(Battlements(s.merlons, head * 0.7f, head, bowl - 0.002f, H, 0.035f, Pi / 2),
                Place({0, 0, 0}));
    return rook;
}

MeshBuilder Bishop(const Style& s, PieceSize size) {
    const float R = size.width / 2, H = size.height;
    const float collarY = H * 0.52f, mitre = R * (s.modern ? 0.5f : 0.56f), top = H * 0.93f;
    ProfilePen pen = FootAndStem(s, R, collarY);
    WriteCollar(pen, s, R * s.stem * 0.85f);
    const float start = pen.Y();
    if (s.modern) {
        pen.Line(mitre, start + 0.03f, true).Line(0.02f, top - 0.005f, true);
    } else {
        pen.Curve({{mitre * 0.85f, start + (top - start) * 0.25f},
                   {mitre, start + (top - start) * 0.5f},
                   {mitre * 0.62f, start + (top - start) * 0.8f},
                   {0.018f, top}},
                  CurveSteps + 1);
        pen.Fold();
    }
    const float knob = (H - top) * 0.55f;
    pen.Line(knob * 0.5f, top + 0.004f, true).BallTop(H - knob, knob, KnobSteps);
    // The slit needs a few more segments around the mitre than the rest of the set.
    MeshBuilder bishop = Turn(pen.Get(), s.modern ? s.segments : s.segments * 7 / 6, false, Pi / 2);
    // The mitre's slit, leaning across the front.
    CarveSlit(bishop, start + (top - start) * 0.56f, 0.5f, 0.06f, mitre * 0.45f, start + 0.02f);
    return bishop;
}

Outline KnightSide(const Style& s, float H, float base) {
    // Drawn for a knight 0.7 high standing on a plinth 0.2 high, then stretched to fit.
    Outline side;
    if (s.modern)
        // The same head in a few straight cuts.
        side = {{-0.11f, 0.2f}, {-0.12f, 0.38f}, {-0.07f, 0.55f}, {-0.03f, 0.64f}, {-0.035f, 0.7f},
                {0.0f, 0.66f},  {0.04f, 0.65f},  {0.15f, 0.5f},   {0.155f, 0.44f}, {0.12f, 0.415f},
                {0.06f, 0.43f}, {0.03f, 0.4f},   {0.05f, 0.3f},   {0.08f, 0.2f}};
    else
        side = {{-0.12f, 0.2f},   {-0.13f, 0.3f},   {-0.115f, 0.4f},  {-0.085f, 0.5f}, {-0.05f, 0.575f},
                {-0.025f, 0.63f}, {-0.035f, 0.7f},  {0.005f, 0.66f},  {0.035f, 0.65f}, {0.08f, 0.605f},
                {0.12f, 0.535f},  {0.148f, 0.475f}, {0.155f, 0.435f}, {0.14f, 0.41f},  {0.1f, 0.405f},
                {0.065f, 0.425f}, {0.03f, 0.405f},  {0.04f, 0.34f},   {0.07f, 0.27f},  {0.085f, 0.2f}};
    const float sy = (H - base) / 0.5f, slender = s.foot == Foot::Slender ? 0.85f : 1.0f;
    for (Point2& p : side)
        p = {p.x * slender * (s.foot == Foot::Stepped ? 1.08f : 1.0f), base + (p.y - 0.2f) * sy};
    return side;
}

MeshBuilder Knight(const Style& s, PieceSize size) {
    const float R = size.width / 2, H = size.height;
    const float plinth = s.footHeight + (s.modern ? 0.03f : 0.06f);
    ProfilePen pen(R);
    WriteFoot(pen, s, R, R * 0.78f);
    if (s.modern)
        pen.Line(R * 0.78f, plinth, true).FlatTop();
    else
        pen.Line(R * 0.76f, plinth - 0.025f).Round(R * 0.5f, plinth, RoundSteps + 1).FlatTop();
    MeshBuilder knight = Turn(pen.Get(), s.segments);
    HorseHead head;
    head.side = KnightSide(s, H, plinth - 0.01f);
    head.thickness = s.knightThickness;
    head.bevel = s.knightBevel;
    head.mane = !s.modern;
    head.eyes = !s.modern;
    head.eye = {0.062f, plinth + (H - plinth) * 0.74f};
    knight.Append(CarveHorseHead(head), Place({0, 0, 0}));
    return knight;
}

// Queen and king share the tall body; they differ in what crowns it.
ProfilePen RoyalBody(const Style& s, PieceSize size, float cupTop) {
    const float R = size.width / 2, H = size.height;
    ProfilePen pen = FootAndStem(s, R, H * 0.6f);
    WriteCollar(pen, s, R * s.stem * 0.85f);
    const float cup = R * 0.6f;
    if (s.modern)
        pen.Line(cup, cupTop, true);
    else
        pen.Curve({{R * s.stem * 0.8f, pen.Y() + 0.03f}, {cup * 0.8f, cupTop - 0.05f}, {cup, cupTop}},
                  CurveSteps)
            .Fold();
    return pen;
}

MeshBuilder Queen(const Style& s, PieceSize size) {
    const float R = size.width / 2, H = size.height;
    const float cupTop = H * 0.84f, cup = R * 0.6f;
    ProfilePen pen = RoyalBody(s, size, cupTop);
    const float finial = H * 0.035f;
    pen.Line(cup * 0.72f, cupTop, true);
    if (s.modern)
        pen.Line(cup * 0.72f, H - 2 * finial, true);
    else
        pen.Round(finial, H - 2 * finial, RoundSteps + 1);
    pen.Line(finial * 0.6f, H - 2 * finial + 0.004f, true).BallTop(H - finial, finial, KnobSteps);
    MeshBuilder queen = Turn(pen.Get(), s.segments);
    const float point = (cup * 0.28f) * 0.55f;
    if (s.foot == Foot::Slender) {
        // A coronet of slim points.
        queen.Append(Ring(Cone(point, point * 4, SmallBallSegments, false), s.crownPoints, cup * 0.86f,
                          cupTop - point),
                     Place({0, 0, 0}));
    } else if (s.crownPoints > 0) {
        queen.Append(Ring(Ball(point, SmallBallSegments, TextureUnit), s.crownPoints, cup * 0.86f,
                          cupTop + point * 0.7f),
                     Place({0, 0, 0}));
    } else {
        queen.Append(Battlements(8, cup * 0.72f, cup, cupTop - 0.002f, cupTop + 0.03f, 0.02f),
                     Place({0, 0, 0}));
    }
    return queen;
}

MeshBuilder King(const Style& s, PieceSize size) {
    const float R = size.width / 2, H = size.height;
    const float cupTop = H * 0.8f, cup = R * 0.62f;
    ProfilePen pen = RoyalBody(s, size, cupTop);
    const float crossBase = cupTop + H * 0.05f;
    if (s.modern)
        pen.Line(cup, cupTop + 0.015f, true).Line(R * 0.16f, crossBase, true);
    else
        pen.Line(cup * 1.04f, cupTop + 0.012f, true).Round(R * 0.18f, crossBase, RoundSteps + 1);
    pen.FlatTop();
    MeshBuilder king = Turn(pen.Get(), s.segments);
    const float thickness = s.foot == Foot::Slender ? 0.026f : 0.034f;
    king.Append(
        Cross(crossBase - 0.004f, H - crossBase + 0.004f, (H - crossBase) * 0.8f, thickness, s.pommels),
        Place({0, 0, 0}));
    return king;
}

} // namespace

MeshBuilder TurnedPiece(int style, int type, PieceSize size) {
    const Style& s = Styles[style];
    switch (type) {
    case 0:
        return Pawn(s, size);
    case 1:
        return Rook(s, size);
    case 2:
        return Bishop(s, size);
    case 3:
        return Knight(s, size);
    case 4:
        return Queen(s, size);
    default:
        return King(s, size);
    }
}

} // namespace assets::pieces
