/*
 * Defines characters as polylines and measures how far a point lies from them. GlyphStrokes
 * returns the strokes in font units; DistanceToGlyph keeps those of the character codes 0 to 127
 * in a table, moves the sample point into font units and scales the distance back to the caller's.
 * Comparing that distance with half a line width is enough to ink a character.
 */
#include "stroke_font.h"

#include <array>

namespace assets {

namespace {

// The round letter open to the right that "C" is and "G" starts with.
Polyline OpenRing() {
    return Smooth({{9.2f, 2.6f},
                   {7.2f, 0.6f},
                   {4.6f, 0.4f},
                   {2.2f, 1.8f},
                   {1, 5},
                   {1, 9.5f},
                   {2.2f, 12.6f},
                   {4.6f, 14},
                   {7.2f, 13.8f},
                   {9.2f, 12}});
}

} // namespace

// Strokes that should join repeat the shared point, as '2' does with (5.5, 9.2), because each
// polyline stands alone. Sharp corners come from plain point lists and curves from Smooth, which
// is why a letter such as 'B' is split into several strokes.
std::vector<Polyline> GlyphStrokes(char c) {
    switch (c) {
    case '1':
        return {{{2.5f, 3.5f}, {6, 0.5f}, {6, 14}}, {{2.5f, 14}, {9, 14}}};
    case '2':
        return {Smooth({{1, 3.5f}, {2.5f, 1}, {5, 0.3f}, {7.8f, 1}, {9, 3.5f}, {8.2f, 6.5f}, {5.5f, 9.2f}}),
                {{5.5f, 9.2f}, {1, 14}, {9.5f, 14}}};
    case '3':
        return {Smooth({{1, 2}, {4, 0.3f}, {7.5f, 0.8f}, {9, 3.5f}, {7.5f, 6.3f}, {4.5f, 7}}),
                Smooth({{4.5f, 7}, {8, 7.8f}, {9.3f, 10.5f}, {8, 13.2f}, {5, 14}, {1, 12.5f}})};
    case '4':
        return {{{7, 14}, {7, 0.5f}, {0.5f, 10}, {9.8f, 10}}};
    case '5':
        return {
            {{9, 0.5f}, {2, 0.5f}, {1.3f, 6.3f}},
            Smooth(
                {{1.3f, 6.3f}, {4.5f, 5.3f}, {7.8f, 6.2f}, {9.3f, 9.5f}, {8, 13}, {4.5f, 14}, {1, 12.8f}})};
    case '6':
        // A single stroke: its last point (1, 9.5) lies on the left side already drawn between (1,
        // 5) and (1, 10), which closes the bowl.
        return {Smooth({{8.5f, 1.5f},
                        {5.5f, 0.3f},
                        {2.5f, 1.5f},
                        {1, 5},
                        {1, 10},
                        {2.5f, 13.3f},
                        {5.2f, 14},
                        {8, 13},
                        {9.2f, 10.2f},
                        {8, 7.4f},
                        {5.2f, 6.6f},
                        {2.4f, 7.6f},
                        {1, 9.5f}})};
    case '7':
        return {{{0.8f, 0.5f}, {9.5f, 0.5f}, {4, 14}}};
    case '8':
        // The curve visits (5, 6.8) three times, at its start, middle and end, so that both loops
        // close at the waist.
        return {Smooth({{5, 6.8f},
                        {2.2f, 5.8f},
                        {1.3f, 3.4f},
                        {2.5f, 1},
                        {5, 0.3f},
                        {7.5f, 1},
                        {8.7f, 3.4f},
                        {7.8f, 5.8f},
                        {5, 6.8f},
                        {1.8f, 8.2f},
                        {1, 11},
                        {2.4f, 13.3f},
                        {5, 14},
                        {7.6f, 13.3f},
                        {9, 11},
                        {8.2f, 8.2f},
                        {5, 6.8f}})};
    case 'A':
        return {{{0.5f, 14}, {5, 0.5f}, {9.5f, 14}}, {{2.2f, 9.3f}, {7.8f, 9.3f}}};
    case 'B':
        return {{{1.2f, 0.5f}, {1.2f, 14}},
                Smooth({{1.2f, 0.5f},
                        {5.8f, 0.5f},
                        {8.2f, 1.6f},
                        {8.6f, 3.8f},
                        {7.6f, 6},
                        {5.6f, 6.9f},
                        {1.2f, 6.9f}}),
                Smooth({{5.6f, 6.9f}, {8.3f, 7.8f}, {9.2f, 10.4f}, {8.2f, 13}, {5.8f, 14}, {1.2f, 14}})};
    case 'C':
        return {OpenRing()};
    case 'D':
        return {{{1.2f, 0.5f}, {1.2f, 14}},
                Smooth({{1.2f, 0.5f},
                        {4.8f, 0.5f},
                        {7.8f, 2},
                        {9.3f, 5.2f},
                        {9.3f, 9.3f},
                        {7.8f, 12.5f},
                        {4.8f, 14},
                        {1.2f, 14}})};
    case 'E':
        return {{{9, 0.5f}, {1.2f, 0.5f}, {1.2f, 14}, {9, 14}}, {{1.2f, 7}, {7.2f, 7}}};
    case 'F':
        return {{{9, 0.5f}, {1.2f, 0.5f}, {1.2f, 14}}, {{1.2f, 7}, {7.2f, 7}}};
    case 'G':
        // The bar starts at (9.2, 12), where OpenRing ends, so the two points must be changed
        // together.
        return {OpenRing(), {{9.2f, 12}, {9.2f, 8.2f}, {5.5f, 8.2f}}};
    case 'L':
        return {{{1.5f, 0.5f}, {1.5f, 14}, {9, 14}}};
    case 'R':
        return {
            {{1.2f, 14}, {1.2f, 0.5f}},
            Smooth({{1.2f, 0.5f}, {5.8f, 0.5f}, {8.3f, 1.7f}, {8.8f, 3.8f}, {8, 6}, {5.8f, 7}, {1.2f, 7}}),
            {{5, 7}, {9, 14}}};
    case 'S':
        return {Smooth({{8.8f, 2.2f},
                        {6.8f, 0.5f},
                        {4, 0.4f},
                        {1.8f, 1.6f},
                        {1.2f, 3.8f},
                        {2.6f, 5.9f},
                        {5, 7},
                        {7.6f, 8.2f},
                        {9, 10.4f},
                        {8.2f, 12.9f},
                        {5.6f, 14},
                        {2.8f, 13.7f},
                        {1, 12}})};
    case 'T':
        return {{{0.5f, 0.5f}, {9.5f, 0.5f}}, {{5, 0.5f}, {5, 14}}};
    case 'H':
        return {{{1.2f, 0.5f}, {1.2f, 14}}, {{8.8f, 0.5f}, {8.8f, 14}}, {{1.2f, 7}, {8.8f, 7}}};
    // Lower-case letters land here too, as the labels are capitals only.
    default:
        return {};
    }
}

float DistanceToGlyph(char c, float left, float top, float height, float x, float y) {
    // With a height of 29 one font unit is 2 of the caller's, so a point 10 to the right of left
    // is tested at x = 5, and a distance of 1.5 font units is returned as 3. The height must not
    // be 0, because the coordinates are divided by the scale.
    const float scale = height / 14.5f;
    // Built once: the smoothing is too slow to repeat for every sample.
    static const std::array<std::vector<Polyline>, 128> table = [] {
        std::array<std::vector<Polyline>, 128> all;
        for (int i = 0; i < 128; ++i)
            all[i] = GlyphStrokes(static_cast<char>(i));
        return all;
    }();
    // The cast and the mask keep the index inside the table: a signed char cannot turn it
    // negative, and a code above 127 takes the strokes of the code 128 below it, so 193 gets those
    // of 65, 'A'.
    const std::vector<Polyline>& strokes = table[static_cast<unsigned char>(c) & 127];
    return DistanceToLines(strokes, (x - left) / scale, (y - top) / scale) * scale;
}

} // namespace assets
