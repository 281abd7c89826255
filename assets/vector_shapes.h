// Vector drawing for the crisp pictures (chess pieces, letters, digits): filled outlines
// become signed distance fields at a master resolution, which then render antialiased at
// any size; strokes are measured against their segments directly.
#pragma once

#include <vector>

namespace assets {

struct Point {
    float x = 0, y = 0;
};

using Polygon = std::vector<Point>;
using Polyline = std::vector<Point>;

// A union of closed polygons (non-zero winding), in the coordinates of its design box.
struct Shape {
    std::vector<Polygon> polygons;
};

// A polygon from the right half of a profile that is symmetric about x = centreX: the
// points run from the bottom centre outwards and up to the top centre (x as the offset
// from the axis); the left half is the mirror image.
Polygon Lathe(float centreX, const std::vector<Point>& rightHalf);
// An ellipse approximated by a polygon of the given number of points.
Polygon Ellipse(float cx, float cy, float rx, float ry, int points = 48);
Polygon Rect(float left, float top, float right, float bottom);
// The polyline through the points, smoothed by Catmull-Rom subdivision.
Polyline Smooth(const Polyline& points, int steps = 6);

// Signed distance to a shape's outline (negative inside), sampled on a square grid over
// the design box [0, box] x [0, box].
class DistanceField {
public:
    DistanceField(const Shape& shape, float box, int resolution);
    // Distance in design units at (x, y), bilinear between grid points.
    float At(float x, float y) const;

private:
    float box_;
    int resolution_;
    std::vector<float> values_;
};

// Distance from (x, y) to the nearest segment of any of the polylines.
float DistanceToLines(const std::vector<Polyline>& lines, float x, float y);

} // namespace assets

#include "image.h"

namespace assets {

// A covered point of a drawing: its colour and how much of it is there (0..1).
struct Sample {
    Colour colour;
    float alpha = 0;
};

// Renders a size x size picture with straight alpha from shade(x, y), a function of design
// coordinates in the box x box square, sampled 4 x 4 times per pixel.
template <typename Shade> Image Supersample(int size, float box, Shade shade) {
    constexpr int sub = 4;
    Image image(size, size, Pixel{0, 0, 0, 0});
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            Colour sum;
            float alpha = 0;
            for (int sy = 0; sy < sub; ++sy)
                for (int sx = 0; sx < sub; ++sx) {
                    Sample s =
                        shade((px + (sx + 0.5f) / sub) * box / size, (py + (sy + 0.5f) / sub) * box / size);
                    sum = sum + s.colour * s.alpha;
                    alpha += s.alpha;
                }
            if (alpha > 0)
                image.Set(px, py, sum * (1.0f / alpha), alpha / (sub * sub));
        }
    return image;
}

// Draws the shape (its design box box x box) into a size x size picture with straight
// alpha: filled with fill and outlined inside its edge with line, lineWidth design units.
Image RenderShape(const Shape& shape, float box, int size, Colour fill, Colour line, float lineWidth);

// Coverage of a pixel whose centre lies distance d (in pixels) from a line of the given
// half width: 1 on the line, fading over one pixel at its edge.
inline float LineCoverage(float d, float halfWidth) {
    return Clamp01(halfWidth - d + 0.5f);
}

} // namespace assets
