/*
 * Draws six piece designs as vector shapes in a box of 100 x 100 units, y growing downwards, and
 * lays them out in strips. Each design is built once and its silhouette turned into a distance
 * field once; both live in function statics that all sizes and styles share. DrawPiece chooses the
 * line width for the pixel size and hands Supersample a function that calls ShadePoint, which
 * tells from the distance to the edge whether a point is empty, outline, inner line or fill. The
 * strip functions flatten the finished pictures onto the key colour, cell by cell.
 */
#include "chess_pieces.h"

#include "vector_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace assets {

namespace {

constexpr float Box = 100.0f; // design units across a piece
// Not tied to the drawn size: the fields are made once at this resolution and pieces of any size
// sample them.
constexpr int MasterResolution = 400;

// All coordinates are design units. Only the silhouette goes into a distance field; lines and dots
// are measured afresh for each shaded point, so they can't alter the outer edge.
struct PieceDesign {
    Shape silhouette;
    std::vector<Polyline> details; // inner lines
    std::vector<Point> dots;       // eyes and nostrils, drawn as filled dots
};

// A base shared by the round pieces: a plinth with a rounded upper edge.
std::vector<Point> BaseProfile(float halfWidth) {
    // Half a cross-section, as distances from the axis and heights, starting on the axis at the
    // bottom. It ends at halfWidth - 7 and y = 83.5, where each round piece draws its lowest
    // Across line: 30 gives the pawn's 23. A changed base width needs that line changed too.
    return {{0, 93}, {halfWidth, 93}, {halfWidth, 88}, {halfWidth - 2, 85.5f}, {halfWidth - 7, 83.5f}};
}

// The two lists become one path, so b has to carry on upwards from the last point of a and finish
// at distance 0, where the two halves meet on the axis.
std::vector<Point> Join(std::vector<Point> a, const std::vector<Point>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Polyline Across(float y, float halfWidth) {
    return {{50 - halfWidth, y}, {50 + halfWidth, y}};
}

PieceDesign Pawn() {
    PieceDesign d;
    d.silhouette.polygons.push_back(Lathe(
        50, Join(BaseProfile(30),
                 {{17, 80}, {13, 73}, {10.5f, 64}, {9.5f, 58}, {16, 56}, {16, 52.5f}, {9, 51}, {0, 51}})));
    // The head reaches down to 38.5 + 13 = 51.5, just past the neck's end at 51, so the two join
    // without a gap.
    d.silhouette.polygons.push_back(Ellipse(50, 38.5f, 13, 13));
    d.details = {Across(83.5f, 23), Across(54.5f, 14.5f)};
    return d;
}

PieceDesign Rook() {
    PieceDesign d;
    // From y = 15 the path dips to 22 and rises again before it reaches the axis. Mirrored, that
    // leaves two notches and three battlements, the middle one 2 * 7.5 = 15 wide.
    d.silhouette.polygons.push_back(Lathe(50, Join(BaseProfile(32), {{21, 80},
                                                                     {19, 74},
                                                                     {18.5f, 42},
                                                                     {23, 39},
                                                                     {24.5f, 33},
                                                                     {24.5f, 15},
                                                                     {17, 15},
                                                                     {17, 22},
                                                                     {7.5f, 22},
                                                                     {7.5f, 15},
                                                                     {0, 15}})));
    d.details = {Across(83.5f, 25), Across(74, 19), Across(40.5f, 19), Across(33, 24)};
    return d;
}

PieceDesign Bishop() {
    PieceDesign d;
    d.silhouette.polygons.push_back(Lathe(50, Join(BaseProfile(29), {{15, 80},
                                                                     {12, 74},
                                                                     {11, 71},
                                                                     {17, 69},
                                                                     {17, 64.5f},
                                                                     {11, 62.5f},
                                                                     {14, 58},
                                                                     {18.5f, 49},
                                                                     {18.5f, 41},
                                                                     {15, 32},
                                                                     {9, 24},
                                                                     {3, 19.5f},
                                                                     {0, 19}})));
    d.silhouette.polygons.push_back(Ellipse(50, 14.5f, 5.5f, 5.5f));
    // The last line is the slanting cut in the mitre; unlike the Across lines it isn't centred on
    // the axis.
    d.details = {Across(83.5f, 22), Across(66.5f, 16), {{56.5f, 30}, {46, 42}}};
    return d;
}

PieceDesign Queen() {
    PieceDesign d;
    d.silhouette.polygons.push_back(Lathe(50, Join(BaseProfile(31), {{17, 80},
                                                                     {13.5f, 72},
                                                                     {12, 62},
                                                                     {13.5f, 52},
                                                                     {19, 42},
                                                                     {30, 22},
                                                                     {21, 34},
                                                                     {15, 18},
                                                                     {7.5f, 33},
                                                                     {0, 16}})));
    // The balls sit on the crown's points, centred 2 units above them: the profile's point at
    // distance 30 and y = 22 gets balls at x = 50 - 30 and 50 + 30, y = 20. Moving a point of the
    // profile means moving its balls.
    for (Point tip : {Point{20, 20}, Point{35, 16}, Point{50, 14}, Point{65, 16}, Point{80, 20}})
        d.silhouette.polygons.push_back(Ellipse(tip.x, tip.y, 4, 4));
    d.details = {Across(83.5f, 24), Smooth({{31, 44}, {50, 47}, {69, 44}}),
                 Smooth({{34, 38}, {50, 41}, {66, 38}})};
    return d;
}

PieceDesign King() {
    PieceDesign d;
    d.silhouette.polygons.push_back(Lathe(50, Join(BaseProfile(31), {{17, 80},
                                                                     {13.5f, 72},
                                                                     {12.5f, 62},
                                                                     {15, 52},
                                                                     {22, 42},
                                                                     {25, 36},
                                                                     {23, 31},
                                                                     {14, 28},
                                                                     {5, 27},
                                                                     {0, 27}})));
    // The upright runs down to 29, past the body's top at 27, so the cross is joined to the crown.
    // It is 7 units wide, so an outline of more than 3.5 (sizes up to 34) fills it completely.
    d.silhouette.polygons.push_back(Rect(46.5f, 5, 53.5f, 29));
    d.silhouette.polygons.push_back(Rect(41, 10.5f, 59, 16.5f));
    d.details = {Across(83.5f, 24), Smooth({{29, 42}, {50, 45}, {71, 42}}),
                 Smooth({{27, 34}, {50, 37.5f}, {73, 34}})};
    return d;
}

PieceDesign Knight() {
    PieceDesign d;
    // Not symmetrical, so the whole outline is listed instead of half a profile: along the bottom,
    // up the back on the right, over the ear at y = 9 and down the face to the muzzle on the left.
    Polyline outline = {{19, 93},    {81, 93}, {81, 88},    {78, 85},    {74, 83.5f}, {76, 74},
                        {78.5f, 61}, {77, 47}, {71, 33},    {63, 23},    {56, 17.5f}, {54, 9},
                        {48.5f, 15}, {43, 17}, {36, 22},    {29, 30},    {22, 39},    {16, 47},
                        {11.5f, 53}, {12, 59}, {17, 62.5f}, {24, 61.5f}, {31, 58},    {38, 55.5f},
                        {43, 57},    {40, 66}, {33, 75},    {27, 83.5f}, {22, 85},    {19, 88}};
    d.silhouette.polygons.push_back(outline);
    d.details = {Across(88, 28),
                 Smooth({{72, 36}, {66, 27}, {58, 21}}),
                 Smooth({{75, 50}, {73, 41}, {68, 33}}),
                 {{13.5f, 57}, {21, 58.5f}}};
    d.dots = {{38, 31}, {18.5f, 52}};
    return d;
}

const PieceDesign& DesignOf(PieceType type) {
    // The order must be that of the PieceType enumerators, because the type's value is the index.
    static const std::array<PieceDesign, 6> designs = {Pawn(), Rook(), Bishop(), Knight(), Queen(), King()};
    return designs[static_cast<size_t>(type)];
}

const DistanceField& FieldOf(PieceType type) {
    // The first call builds all six fields, whichever piece is asked for; later calls only look
    // one up. The order must follow PieceType here as well.
    static const std::array<DistanceField, 6> fields = {
        DistanceField(DesignOf(PieceType::Pawn).silhouette, Box, MasterResolution),
        DistanceField(DesignOf(PieceType::Rook).silhouette, Box, MasterResolution),
        DistanceField(DesignOf(PieceType::Bishop).silhouette, Box, MasterResolution),
        DistanceField(DesignOf(PieceType::Knight).silhouette, Box, MasterResolution),
        DistanceField(DesignOf(PieceType::Queen).silhouette, Box, MasterResolution),
        DistanceField(DesignOf(PieceType::King).silhouette, Box, MasterResolution)};
    return fields[static_cast<size_t>(type)];
}

// Shades one point of a piece in design units.
Sample ShadePoint(const PieceDesign& design, const DistanceField& field, bool white, const PieceStyle& style,
                  float outline, bool details, float x, float y) {
    // Negative inside the silhouette, positive outside.
    float sd = field.At(x, y);
    if (sd > 0)
        return {};
    Colour line = Hex(white ? style.whiteLine : style.blackLine);
    // The outline grows inwards from the edge, so a wider line never makes the piece larger. It is
    // tested before the inner lines, which therefore end where it begins.
    if (sd > -outline)
        return {line, 1};
    // A soft light from the upper left rounds the body a little.
    Colour fill = Hex(white ? style.whiteFill : style.blackFill);
    float light = std::clamp((60 - x) / 80.0f + (60 - y) / 200.0f, -0.3f, 0.4f);
    // With light between -0.3 and 0.4, white is scaled by 0.894 to 0.978 and black by 0.73 to
    // 1.36. A dark colour needs the wider range for the rounding to show.
    fill = white ? fill * (0.93f + 0.12f * light) : fill * (1.0f + 0.9f * light);
    if (!details)
        return {fill, 1};
    float detailWidth = outline * 0.75f;
    float toDetail = DistanceToLines(design.details, x, y);
    // A dot counts as distance 0 within 0.6 of the outline width, and the test below adds 0.375
    // more. At an outline of 3.2 its radius is thus 3.12 units.
    for (const Point& dot : design.dots)
        toDetail = std::min(toDetail, std::max(0.0f, std::hypot(x - dot.x, y - dot.y) - outline * 0.6f));
    // Black pieces take their own light detail colour, as their dark line colour would hardly show
    // on the dark fill.
    if (toDetail < detailWidth / 2)
        return {Hex(white ? style.whiteLine : style.blackDetail), 1};
    return {fill, 1};
}

// Outline width in design units: thick enough to read at small sizes, finer when large.
float OutlineFor(int size) {
    // 120 / size units are always 1.2 pixels: at size 20 that is 6 units. From size 38 on the
    // minimum of 3.2 units takes over and the line grows with the piece, to 3.2 pixels at size
    // 100.
    return std::max(3.2f, 120.0f / size);
}

} // namespace

PieceStyle StripStyle(int variant) {
    // The black fills stay dark in every style: a black piece must not pass for a white one.
    struct Row {
        uint32_t whiteFill, whiteLine, blackFill, blackLine, blackDetail;
    };
    static const Row rows[] = {
        {0xF4F0E6, 0x141414, 0x2A2624, 0x000000, 0xE8E4DC}, // classical
        {0xEBCB94, 0x3A2410, 0x5E3618, 0x1A0C04, 0xEBCB94}, // wood
        {0xC8CCD2, 0x202428, 0x3A3E44, 0x0A0C0E, 0xC8CCD2}, // iron
        {0xF2F4F6, 0x4A525A, 0x40464E, 0x1E2226, 0xF2F4F6}, // silver
        {0xF4D470, 0x5A3A08, 0x5A3A0C, 0x2A1804, 0xF4D470}, // gold
        {0xF6F2EC, 0x3A3640, 0x4E4A54, 0x141218, 0xE6E2DC}, // marble
        {0xDAD2C6, 0x2E2A26, 0x403C38, 0x181614, 0xDAD2C6}, // stone
        {0xDCEEF6, 0x2E4E5E, 0x34404E, 0x101A22, 0xDCEEF6}, // tinted glass
        {0xF4C464, 0x5A3A08, 0x24388C, 0x0A1440, 0xD8E0FF}, // coloured glass
        {0xCCE4A4, 0x24380E, 0x8A2424, 0x2A0606, 0xF0C8A0}, // fantasy
        {0xECDCB4, 0x3A2A14, 0x54382A, 0x180C06, 0xECDCB4}, // medieval
        {0xC4EAFF, 0x14364A, 0x32445C, 0x060C16, 0x70E0FF}, // science fiction
        {0xE4E4D4, 0x2A2A22, 0x441A1A, 0x140404, 0xD8C8A8}, // horror
    };
    // The upper bound is the last index of the table, so an added row needs it raised.
    const Row& r = rows[std::clamp(variant, 0, 12)];
    return {r.whiteFill, r.whiteLine, r.blackFill, r.blackLine, r.blackDetail};
}

Image DrawPiece(PieceType type, bool white, int size, const PieceStyle& style) {
    const PieceDesign& design = DesignOf(type);
    const DistanceField& field = FieldOf(type);
    const float outline = OutlineFor(size);
    // Small pieces keep only their silhouettes: inner lines would fill them up.
    const bool details = size >= 28;
    // At size 28 the inner lines are about 0.9 pixels wide.
    return Supersample(size, Box, [&](float x, float y) {
        return ShadePoint(design, field, white, style, outline, details, x, y);
    });
}

namespace {

void PasteKeyed(Image& strip, const Image& piece, int left, int top) {
    strip.Paste(FlattenOnKey(piece), left, top);
}

// The order of the cells in a strip, kept apart from the enum's values because the board cuts its
// pieces by position.
constexpr std::array<PieceType, 6> StripOrder = {PieceType::Pawn,   PieceType::Rook,  PieceType::Bishop,
                                                 PieceType::Knight, PieceType::Queen, PieceType::King};

} // namespace

Image FlattenOnKey(const Image& picture) {
    // A mid grey sits well on light and dark squares and on white and black pieces.
    const Colour edge = Hex(0x9A9A9A);
    Image out(picture.Width(), picture.Height(), StripKey);
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x) {
            float a = picture.At(x, y).a / 255.0f;
            // Alpha 64 is the lowest that is kept; 63 stays key. The factor 1.15 gives the full
            // colour from about 0.87 coverage on, while half coverage takes 0.575 of it and the
            // rest grey.
            if (a >= 0.25f)
                out.Set(x, y, Mix(edge, picture.Get(x, y), std::min(1.0f, a * 1.15f)));
        }
    return out;
}

Image HalfPieceStrip(int cell, bool white, const PieceStyle& style) {
    Image strip(6 * cell, cell, StripKey);
    for (int i = 0; i < 6; ++i)
        PasteKeyed(strip, DrawPiece(StripOrder[i], white, cell, style), i * cell, 0);
    return strip;
}

Image PieceStrip(int cell, const PieceStyle& style) {
    Image strip(12 * cell, cell, StripKey);
    // i % 6 picks the type and i < 6 the side: cell 9 is the black knight.
    for (int i = 0; i < 12; ++i)
        PasteKeyed(strip, DrawPiece(StripOrder[i % 6], i < 6, cell, style), i * cell, 0);
    return strip;
}

Image PieceStripWithMask(int cell, const PieceStyle& style) {
    Image strip(12 * cell, 2 * cell, StripKey);
    for (int i = 0; i < 12; ++i) {
        // Kept unflattened, since the mask below needs the alpha that flattening gives up.
        Image piece = DrawPiece(StripOrder[i % 6], i < 6, cell, style);
        PasteKeyed(strip, piece, i * cell, 0);
        for (int y = 0; y < cell; ++y)
            for (int x = 0; x < cell; ++x) {
                uint8_t a = piece.At(x, y).a;
                // The mask is opaque grey, with the coverage in all three colour channels.
                strip.At(i * cell + x, cell + y) = {a, a, a, 255};
            }
    }
    return strip;
}

} // namespace assets
