/*
 * Turns filled polygon outlines into a grid of signed distances and paints pictures from it. The
 * DistanceField constructor tests each cell centre with Inside, runs DistanceTo once towards the
 * inside cells and once towards the outside ones, and merges both into one signed value per cell.
 * RenderShape builds such a field and lets Supersample read it through At. Lathe, Ellipse, Rect
 * and Smooth just produce point lists, and DistanceToLines measures strokes straight from their
 * segments without a grid.
 */
#include "vector_shapes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace assets {

namespace {

// Marks a cell without a seed. It is finite because Transform1D subtracts samples from each other,
// and infinity minus infinity would give NaN.
constexpr double Far = 1e20;

// Non-zero winding number test of (x, y) against every polygon of the shape.
bool Inside(const Shape& shape, float x, float y) {
    for (const Polygon& polygon : shape.polygons) {
        int winding = 0;
        for (size_t i = 0, n = polygon.size(); i < n; ++i) {
            const Point& a = polygon[i];
            // The modulo joins the last point to the first, so polygons need not repeat their
            // starting point.
            const Point& b = polygon[(i + 1) % n];
            // Counts edges crossing the ray from (x, y) towards larger x. One end is tested with
            // <= and the other with >, so a vertex exactly at height y is not counted twice. For
            // Rect(0, 0, 2, 2) and (1, 1) the right edge gives 0 * 1 - (-1) * 2 = 2 > 0, so
            // winding becomes 1.
            if (a.y <= y) {
                if (b.y > y && (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y) > 0)
                    ++winding;
            } else if (b.y <= y && (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y) < 0) {
                --winding;
            }
        }
        // Each polygon is judged by itself, so overlapping polygons of opposite direction do not
        // cancel out, and a second polygon cannot cut a hole into the first.
        if (winding != 0)
            return true;
    }
    return false;
}

// One-dimensional squared distance transform: the lower envelope of the parabolas rooted
// at each sample (Felzenszwalb and Huttenlocher).
void Transform1D(const std::vector<double>& f, std::vector<double>& d) {
    // Needs at least one sample, since v[0] and z[1] are written unconditionally. d must be as
    // long as f and a different vector, because f is still read while d is filled.
    const int n = static_cast<int>(f.size());
    std::vector<int> v(n);
    std::vector<double> z(n + 1);
    int k = 0;
    v[0] = 0;
    z[0] = -Far;
    z[1] = Far;
    // The position where the parabolas rooted at q and p cross; q > p keeps the divisor positive.
    // Equal samples at 0 and 4 meet at 16 / 8 = 2, halfway.
    auto meet = [&](int q, int p) {
        return ((f[q] + 1.0 * q * q) - (f[p] + 1.0 * p * p)) / (2.0 * q - 2.0 * p);
    };
    for (int q = 1; q < n; ++q) {
        double s = meet(q, v[k]);
        // A crossing at or before the start of the last parabola's stretch means that parabola is
        // hidden, so it is dropped. The loop ends at k = 0 at the latest: the lowest crossing is
        // about -Far / 2, which is above z[0].
        while (s <= z[k]) {
            --k;
            s = meet(q, v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = Far;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        // q only grows, so k moves forwards and the whole pass stays linear. The Far after the
        // last stretch stops the search.
        while (z[k + 1] < q)
            ++k;
        double dq = q - v[k];
        d[q] = dq * dq + f[v[k]];
    }
}

// Euclidean distance (in grid steps) from each cell to the nearest cell where seed is set.
std::vector<float> DistanceTo(const std::vector<bool>& seed, int n) {
    std::vector<double> grid(static_cast<size_t>(n) * n);
    for (size_t i = 0; i < grid.size(); ++i)
        grid[i] = seed[i] ? 0.0 : Far;
    std::vector<double> f(n), d(n);
    // Squared distances add up per axis, so a pass over the columns followed by one over the rows
    // is enough. A lone seed 4 rows and 3 columns away gives 16 after the first pass and 16 + 9 =
    // 25 after the second, hence distance 5. Without any seed the result is about 1e10 everywhere.
    for (int x = 0; x < n; ++x) {
        for (int y = 0; y < n; ++y)
            f[y] = grid[static_cast<size_t>(y) * n + x];
        Transform1D(f, d);
        for (int y = 0; y < n; ++y)
            grid[static_cast<size_t>(y) * n + x] = d[y];
    }
    for (int y = 0; y < n; ++y) {
        std::copy_n(grid.begin() + static_cast<std::ptrdiff_t>(y) * n, n, f.begin());
        Transform1D(f, d);
        for (int x = 0; x < n; ++x)
            grid[static_cast<size_t>(y) * n + x] = d[x];
    }
    std::vector<float> distances(grid.size());
    for (size_t i = 0; i < grid.size(); ++i)
        distances[i] = static_cast<float>(std::sqrt(grid[i]));
    return distances;
}

} // namespace

Polygon Lathe(float centreX, const std::vector<Point>& rightHalf) {
    Polygon polygon;
    for (const Point& p : rightHalf)
        polygon.push_back({centreX + p.x, p.y});
    // Walks back down the mirrored side. Points on the axis are skipped because they would repeat:
    // with centreX 10, (0,0), (3,0), (0,5) become (10,0), (13,0), (10,5), (7,0).
    for (auto it = rightHalf.rbegin(); it != rightHalf.rend(); ++it)
        if (it->x != 0)
            polygon.push_back({centreX - it->x, it->y});
    return polygon;
}

Polygon Ellipse(float cx, float cy, float rx, float ry, int points) {
    Polygon polygon;
    for (int i = 0; i < points; ++i) {
        // The float factor comes first, so i / points is not an integer division. The angle stops
        // one step short of the full turn, as Inside closes the polygon.
        float a = 2 * 3.14159265f * i / points;
        polygon.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
    }
    return polygon;
}

Polygon Rect(float left, float top, float right, float bottom) {
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

Polyline Smooth(const Polyline& points, int steps) {
    if (points.size() < 3)
        return points;
    Polyline out;
    const size_t n = points.size();
    for (size_t i = 0; i + 1 < n; ++i) {
        // The first and last segments lack an outer neighbour and use their own end point in its
        // place.
        const Point& p0 = points[i == 0 ? 0 : i - 1];
        const Point& p1 = points[i];
        const Point& p2 = points[i + 1];
        const Point& p3 = points[std::min(i + 2, n - 1)];
        // t = 0 yields p1 exactly, so the curve passes through the given points. t = 1 is left to
        // the next segment, and the last point is added after the loop: 3 points with 6 steps give
        // 2 * 6 + 1 = 13.
        for (int s = 0; s < steps; ++s) {
            float t = static_cast<float>(s) / steps, t2 = t * t, t3 = t2 * t;
            auto blend = [&](float a, float b, float c, float d) {
                return 0.5f * (2 * b + (c - a) * t + (2 * a - 5 * b + 4 * c - d) * t2 +
                               (3 * b - a - 3 * c + d) * t3);
            };
            out.push_back({blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y)});
        }
    }
    out.push_back(points.back());
    return out;
}

DistanceField::DistanceField(const Shape& shape, float box, int resolution)
    : box_(box), resolution_(resolution), values_(static_cast<size_t>(resolution) * resolution) {
    // resolution must be at least 2, because At reads two neighbouring cells in each direction.
    const float step = box / resolution;
    std::vector<bool> inside(values_.size()), outside(values_.size());
    for (int y = 0; y < resolution; ++y)
        for (int x = 0; x < resolution; ++x) {
            // Samples lie at cell centres; At subtracts the same half cell when it converts back.
            bool in = Inside(shape, (x + 0.5f) * step, (y + 0.5f) * step);
            inside[static_cast<size_t>(y) * resolution + x] = in;
            outside[static_cast<size_t>(y) * resolution + x] = !in;
        }
    std::vector<float> toInside = DistanceTo(inside, resolution);
    std::vector<float> toOutside = DistanceTo(outside, resolution);
    // Cells on either side of an edge are one step apart, so they get -0.5 and +0.5 steps and
    // interpolation crosses zero midway.
    for (size_t i = 0; i < values_.size(); ++i)
        // Half a step moves the zero crossing onto the boundary between cells.
        values_[i] = (inside[i] ? -(toOutside[i] - 0.5f) : (toInside[i] - 0.5f)) * step;
}

float DistanceField::At(float x, float y) const {
    // The upper limit keeps ix + 1 on the grid: with resolution 128, gx ends at 126.999, so ix is
    // 126 and its neighbour 127. Points outside the box get the value at its border.
    float gx = std::clamp(x / box_ * resolution_ - 0.5f, 0.0f, resolution_ - 1.001f);
    float gy = std::clamp(y / box_ * resolution_ - 0.5f, 0.0f, resolution_ - 1.001f);
    int ix = static_cast<int>(gx), iy = static_cast<int>(gy);
    float tx = gx - ix, ty = gy - iy;
    auto v = [&](int px, int py) { return values_[static_cast<size_t>(py) * resolution_ + px]; };
    float top = v(ix, iy) + (v(ix + 1, iy) - v(ix, iy)) * tx;
    float bottom = v(ix, iy + 1) + (v(ix + 1, iy + 1) - v(ix, iy + 1)) * tx;
    return top + (bottom - top) * ty;
}

float DistanceToLines(const std::vector<Polyline>& lines, float x, float y) {
    // Stays the result when there is no point at all.
    float best = std::numeric_limits<float>::max();
    for (const Polyline& line : lines) {
        // A single point has no segment for the loop below, so it is measured as a dot.
        if (line.size() == 1)
            best = std::min(best, std::hypot(x - line[0].x, y - line[0].y));
        for (size_t i = 0; i + 1 < line.size(); ++i) {
            const Point& a = line[i];
            const Point& b = line[i + 1];
            float dx = b.x - a.x, dy = b.y - a.y;
            float len2 = dx * dx + dy * dy;
            // Projects the point onto the segment and clamps to its ends. A segment of zero length
            // uses t = 0, which avoids dividing by zero.
            float t = len2 > 0 ? std::clamp(((x - a.x) * dx + (y - a.y) * dy) / len2, 0.0f, 1.0f) : 0.0f;
            best = std::min(best, std::hypot(x - (a.x + t * dx), y - (a.y + t * dy)));
        }
    }
    return best;
}

} // namespace assets

namespace assets {

Image RenderShape(const Shape& shape, float box, int size, Colour fill, Colour line, float lineWidth) {
    // Eight grid cells per picture pixel are two per sample of Supersample, with a floor of 128
    // for small pictures: size 10 uses 128, size 64 uses 512.
    DistanceField field(shape, box, std::max(128, size * 8));
    return Supersample(size, box, [&](float x, float y) {
        float d = field.At(x, y);
        // With lineWidth 2, distances above -2 up to 0 take the line colour, -2 and deeper the
        // fill, and positive ones stay transparent.
        return d > 0 ? Sample{} : Sample{d > -lineWidth ? line : fill, 1};
    });
}

} // namespace assets
