#include "shadow_outline.h"

#include "global_math.h"
#include "shadow_edges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace engine {

namespace {

struct TPoint2 {
    float X, Y;
};

// A plane's own coordinates: U and V along it, U x V its normal towards its positive side.
struct TPlaneFrame {
    D3DXVECTOR3 Origin, U, V;

    TPoint2 On(const D3DXVECTOR3& P) const {
        const D3DXVECTOR3 offset = P - Origin;
        return {Vec3Dot(offset, U), Vec3Dot(offset, V)};
    }
    D3DXVECTOR3 At(const TPoint2& P) const { return Origin + U * P.X + V * P.Y; }
};

TPlaneFrame FrameOf(const D3DXPLANE& Plane) {
    const D3DXVECTOR3 normal(Plane.a, Plane.b, Plane.c);
    const D3DXVECTOR3 n = Vec3Normalize(normal);
    const D3DXVECTOR3 across = std::fabs(n.x) < 0.9f ? D3DXVECTOR3(1, 0, 0) : D3DXVECTOR3(0, 1, 0);
    const D3DXVECTOR3 u = Vec3Normalize(Vec3Cross(n, across));
    return {normal * (-Plane.d / Vec3Dot(normal, normal)), u, Vec3Cross(n, u)};
}

float HeightAbove(const D3DXPLANE& Plane, const D3DXVECTOR3& P) {
    return Plane.a * P.x + Plane.b * P.y + Plane.c * P.z + Plane.d;
}

// The cells of a grid that the shadow covers, with an empty border all round. Cell (X, Y)
// spans X..X+1 and Y..Y+1 in grid units.
class TCellMask {
public:
    TCellMask(int32_t Width, int32_t Height)
        : width_(Width), height_(Height), cells_(size_t(Width * Height)) {}

    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    bool Covered(int32_t X, int32_t Y) const {
        return X >= 0 && Y >= 0 && X < width_ && Y < height_ && cells_[size_t(Y * width_ + X)] != 0;
    }

    // Covers every cell inside the border that the triangle reaches into, row by row between
    // the leftmost and the rightmost of its points within the row: a part thinner than a cell
    // still leaves a line of cells.
    void Fill(const TPoint2& A, const TPoint2& B, const TPoint2& C) {
        const float low = std::min({A.Y, B.Y, C.Y}), high = std::max({A.Y, B.Y, C.Y});
        const int32_t y0 = std::max(int32_t(std::floor(low)), 1),
                      y1 = std::min(int32_t(std::floor(high)), height_ - 2);
        for (int32_t y = y0; y <= y1; ++y) {
            const float bottom = float(y), top = bottom + 1;
            float left = std::numeric_limits<float>::max(), right = std::numeric_limits<float>::lowest();
            const auto take = [&](float X) {
                left = std::min(left, X);
                right = std::max(right, X);
            };
            for (const auto& [from, to] : {std::pair{A, B}, std::pair{B, C}, std::pair{C, A}}) {
                if (from.Y >= bottom && from.Y <= top)
                    take(from.X);
                // Where the edge crosses the row's lower and upper lines.
                for (const float line : {bottom, top})
                    if ((from.Y < line) != (to.Y < line))
                        take(from.X + (to.X - from.X) * (line - from.Y) / (to.Y - from.Y));
            }
            const int32_t x0 = std::max(int32_t(std::floor(left)), 1),
                          x1 = std::min(int32_t(std::floor(right)), width_ - 2);
            for (int32_t x = x0; x <= x1; ++x)
                cells_[size_t(y * width_ + x)] = 1;
        }
    }

private:
    int32_t width_, height_;
    std::vector<uint8_t> cells_;
};

// Steps along the grid's lines: +x, +y, -x, -y (each a quarter turn left of the one before).
constexpr std::array<std::array<int32_t, 2>, 4> kSteps{{{1, 0}, {0, 1}, {-1, 0}, {0, -1}}};

// The borders between covered and open cells as closed loops of grid corners, each corner a
// turn, running with the covered cells on their left: counter-clockwise round a covered
// region, clockwise round a hole. Regions that touch only at a corner get loops of their own.
std::vector<std::vector<TPoint2>> BorderLoops(const TCellMask& Mask) {
    const int32_t columns = Mask.Width() + 1;
    const auto corner = [columns](int32_t X, int32_t Y) { return size_t(Y * columns + X); };
    // Per corner, a bit for each step that leaves it along a border not yet walked.
    std::vector<uint8_t> leaving(size_t(columns * (Mask.Height() + 1)));
    for (int32_t y = 0; y < Mask.Height(); ++y)
        for (int32_t x = 0; x < Mask.Width(); ++x) {
            if (!Mask.Covered(x, y))
                continue;
            // The cell's sides that border open cells, walked round it counter-clockwise.
            if (!Mask.Covered(x, y - 1))
                leaving[corner(x, y)] |= 1 << 0;
            if (!Mask.Covered(x + 1, y))
                leaving[corner(x + 1, y)] |= 1 << 1;
            if (!Mask.Covered(x, y + 1))
                leaving[corner(x + 1, y + 1)] |= 1 << 2;
            if (!Mask.Covered(x - 1, y))
                leaving[corner(x, y + 1)] |= 1 << 3;
        }
    std::vector<std::vector<TPoint2>> loops;
    for (int32_t y = 0; y <= Mask.Height(); ++y)
        for (int32_t x = 0; x <= Mask.Width(); ++x) {
            if (leaving[corner(x, y)] == 0)
                continue;
            std::vector<TPoint2> loop;
            int32_t cx = x, cy = y, step = -1;
            while (uint8_t& ways = leaving[corner(cx, cy)]) {
                // Left first, then straight on, then right: a loop keeps to its own region
                // where two regions meet at a corner.
                int32_t next = -1;
                for (const int32_t turn : {1, 0, 3, 2})
                    if (const int32_t s = step < 0 ? turn : (step + turn) % 4; ways & (1 << s)) {
                        next = s;
                        break;
                    }
                ways &= uint8_t(~(1 << next));
                if (next != step)
                    loop.push_back({float(cx), float(cy)});
                step = next;
                cx += kSteps[size_t(step)][0];
                cy += kSteps[size_t(step)][1];
            }
            loops.push_back(std::move(loop));
        }
    return loops;
}

float DistanceToSegment(const TPoint2& P, const TPoint2& A, const TPoint2& B) {
    const float dx = B.X - A.X, dy = B.Y - A.Y, length2 = dx * dx + dy * dy;
    const float t = length2 > 0 ? std::clamp(((P.X - A.X) * dx + (P.Y - A.Y) * dy) / length2, 0.0f, 1.0f) : 0;
    return std::hypot(P.X - (A.X + dx * t), P.Y - (A.Y + dy * t));
}

// Keeps the points between First and Last (indices taken round the loop) that lie farther
// than Tolerance from the line the kept ones make; each stretch split at its farthest point.
void KeepFarPoints(const std::vector<TPoint2>& Loop, size_t First, size_t Last, float Tolerance,
                   std::vector<uint8_t>& Keep) {
    const size_t n = Loop.size();
    std::vector<std::pair<size_t, size_t>> stretches{{First, Last}};
    while (!stretches.empty()) {
        const auto [from, to] = stretches.back();
        stretches.pop_back();
        float farthest = Tolerance;
        size_t at = from;
        for (size_t i = from + 1; i < to; ++i)
            if (const float d = DistanceToSegment(Loop[i % n], Loop[from % n], Loop[to % n]); d > farthest) {
                farthest = d;
                at = i;
            }
        if (at == from)
            continue;
        Keep[at % n] = 1;
        stretches.push_back({from, at});
        stretches.push_back({at, to});
    }
}

// The loop through fewer of its points, none of the others farther than Tolerance from it.
std::vector<TPoint2> Simplified(const std::vector<TPoint2>& Loop, float Tolerance) {
    const size_t n = Loop.size();
    if (n <= 3)
        return Loop;
    size_t opposite = 0;
    float farthest = -1;
    for (size_t i = 1; i < n; ++i)
        if (const float d = std::hypot(Loop[i].X - Loop[0].X, Loop[i].Y - Loop[0].Y); d > farthest) {
            farthest = d;
            opposite = i;
        }
    std::vector<uint8_t> keep(n);
    keep[0] = keep[opposite] = 1;
    KeepFarPoints(Loop, 0, opposite, Tolerance, keep);
    KeepFarPoints(Loop, opposite, n, Tolerance, keep);
    std::vector<TPoint2> out;
    for (size_t i = 0; i < n; ++i)
        if (keep[i])
            out.push_back(Loop[i]);
    return out;
}

} // namespace

bool ShadowOutlineOnPlane(const void* Vertices, uint32_t Stride, uint32_t VertexCount,
                          const std::vector<uint32_t>& Faces, const D3DXVECTOR3& Light,
                          const D3DXPLANE& Plane, uint32_t Cells, TShadowOutline& Outline) {
    Outline = {};
    const float lightHeight = HeightAbove(Plane, Light);
    if (!Vertices || Faces.size() < 3 || Cells == 0 || !(lightHeight > 0))
        return false;
    // Each corner where the ray from the light through it meets the plane.
    const TPlaneFrame frame = FrameOf(Plane);
    std::vector<TPoint2> shadow(VertexCount);
    std::vector<uint8_t> done(VertexCount);
    TPoint2 low{0, 0}, high{0, 0};
    bool first = true;
    for (const uint32_t index : Faces) {
        if (index >= VertexCount)
            return false;
        if (done[index])
            continue;
        const D3DXVECTOR3 p = PositionAt(Vertices, Stride, index);
        const float height = HeightAbove(Plane, p);
        if (!(height < lightHeight))
            return false;
        const TPoint2 q = frame.On(Light + (p - Light) * (lightHeight / (lightHeight - height)));
        shadow[index] = q;
        done[index] = 1;
        low = first ? q : TPoint2{std::min(low.X, q.X), std::min(low.Y, q.Y)};
        high = first ? q : TPoint2{std::max(high.X, q.X), std::max(high.Y, q.Y)};
        first = false;
    }
    const float extent = std::max(high.X - low.X, high.Y - low.Y);
    if (!(extent > 0) || !std::isfinite(extent))
        return false;
    // In grid units from a corner one cell beyond the shadow.
    const float cell = extent / float(Cells);
    const TPoint2 origin{low.X - cell, low.Y - cell};
    const auto onGrid = [&](const TPoint2& P) {
        return TPoint2{(P.X - origin.X) / cell, (P.Y - origin.Y) / cell};
    };
    TCellMask mask(int32_t(std::ceil((high.X - low.X) / cell)) + 3,
                   int32_t(std::ceil((high.Y - low.Y) / cell)) + 3);
    for (size_t f = 0; f + 2 < Faces.size(); f += 3)
        mask.Fill(onGrid(shadow[Faces[f]]), onGrid(shadow[Faces[f + 1]]), onGrid(shadow[Faces[f + 2]]));
    for (const std::vector<TPoint2>& border : BorderLoops(mask)) {
        // The border's steps smoothed away: a cell's width or less on the screen.
        const std::vector<TPoint2> loop = Simplified(border, 1.0f);
        if (loop.size() < 3)
            continue;
        const uint32_t start = uint32_t(Outline.Points.size());
        for (size_t i = 0; i < loop.size(); ++i) {
            Outline.Points.push_back(frame.At({origin.X + loop[i].X * cell, origin.Y + loop[i].Y * cell}));
            Outline.Edges.push_back(start + uint32_t(i));
            Outline.Edges.push_back(start + uint32_t((i + 1) % loop.size()));
        }
    }
    return !Outline.Edges.empty();
}

} // namespace engine
