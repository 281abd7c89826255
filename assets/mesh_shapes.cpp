#include "mesh_shapes.h"
#include "angles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace assets {

using d3d::D3DXVECTOR3;

namespace {

Point2 Sub(Point2 a, Point2 b) {
    return {a.x - b.x, a.y - b.y};
}
float Cross2(Point2 a, Point2 b) {
    return a.x * b.y - a.y * b.x;
}
float Length2(Point2 a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}
Point2 Unit2(Point2 a) {
    const float length = Length2(a);
    return length > 0 ? Point2{a.x / length, a.y / length} : Point2{1, 0};
}

// One place along the path a profile is swept on: where the profile's r = 0 lies, the
// direction (and length) a unit of r moves it, the horizontal part of the normal there and
// the texture's u.
struct PathPoint {
    Point2 p;
    Point2 mitre;
    Point2 normal;
    float u = 0;
};
// Path points joined by faces; a fold starts a new strip.
using PathStrip = std::vector<PathPoint>;

// One face band of the profile: its two edges with their normals (in r, y) and texture v.
struct ProfileEdge {
    float r, y, nr, ny, v;
};
struct ProfileBand {
    ProfileEdge from, to;
};

std::vector<ProfileBand> ProfileBands(const Profile& input, float vUnit) {
    Profile profile;
    for (const ProfilePoint& p : input)
        if (profile.empty() || std::fabs(p.r - profile.back().r) + std::fabs(p.y - profile.back().y) > 1e-6f)
            profile.push_back(p);
        else
            profile.back().hard |= p.hard;
    std::vector<Point2> normals;
    for (size_t i = 0; i + 1 < profile.size(); ++i)
        // The body lies on the left of the walk, so the normal is the walk turned right.
        normals.push_back(Unit2({profile[i + 1].y - profile[i].y, profile[i].r - profile[i + 1].r}));
    std::vector<ProfileBand> bands;
    float length = 0;
    for (size_t k = 0; k < normals.size(); ++k) {
        const ProfilePoint& a = profile[k];
        const ProfilePoint& b = profile[k + 1];
        // A point is smooth unless marked hard or the profile turns sharply there, where
        // one normal could not agree with the faces on both sides.
        auto smooth = [&](size_t j) {
            return !profile[j + 1].hard &&
                   normals[j].x * normals[j + 1].x + normals[j].y * normals[j + 1].y > 0.5f;
        };
        Point2 na = normals[k], nb = normals[k];
        if (k > 0 && smooth(k - 1))
            na = Unit2({normals[k - 1].x + normals[k].x, normals[k - 1].y + normals[k].y});
        if (k + 1 < normals.size() && smooth(k))
            nb = Unit2({normals[k].x + normals[k + 1].x, normals[k].y + normals[k + 1].y});
        const float step = Length2(Sub({b.r, b.y}, {a.r, a.y}));
        bands.push_back(
            {{a.r, a.y, na.x, na.y, length / vUnit}, {b.r, b.y, nb.x, nb.y, (length + step) / vUnit}});
        length += step;
    }
    return bands;
}

MeshVertex RingVertex(const PathPoint& at, const ProfileEdge& edge) {
    MeshVertex v;
    v.position = Vec(at.p.x + at.mitre.x * edge.r, edge.y, at.p.y + at.mitre.y * edge.r);
    v.normal = Normalized(Vec(at.normal.x * edge.nr, edge.ny, at.normal.y * edge.nr));
    v.u = at.u;
    v.v = edge.v;
    return v;
}

bool SameEdge(const ProfileEdge& a, const ProfileEdge& b) {
    return a.r == b.r && a.y == b.y && a.nr == b.nr && a.ny == b.ny && a.v == b.v;
}

// The profile swept along every strip of the path. Where the profile runs on smoothly, two
// bands share the ring of vertices between them: each vertex is transformed once a draw.
MeshBuilder Sweep(const std::vector<PathStrip>& strips, const Profile& profile, float vUnit) {
    MeshBuilder mesh;
    const std::vector<ProfileBand> bands = ProfileBands(profile, vUnit);
    auto addRing = [&](const PathStrip& strip, const ProfileEdge& edge) {
        const uint32_t first = static_cast<uint32_t>(mesh.Vertices().size());
        for (const PathPoint& at : strip)
            mesh.AddVertex(RingVertex(at, edge));
        return first;
    };
    for (const PathStrip& strip : strips) {
        uint32_t upper = 0;
        for (size_t b = 0; b < bands.size(); ++b) {
            const bool shared = b > 0 && SameEdge(bands[b - 1].to, bands[b].from);
            const uint32_t lower = shared ? upper : addRing(strip, bands[b].from);
            upper = addRing(strip, bands[b].to);
            for (uint32_t j = 0; j + 1 < strip.size(); ++j)
                mesh.AddQuad(lower + j, lower + j + 1, upper + j + 1, upper + j);
        }
    }
    return mesh;
}

float SignedArea(const Outline& outline) {
    float area = 0;
    for (size_t i = 0; i < outline.size(); ++i)
        area += Cross2(outline[i], outline[(i + 1) % outline.size()]);
    return area / 2;
}

// The path along a closed outline: the outward normal of each edge, mitres at the corners
// and a new strip at every corner that folds.
std::vector<PathStrip> OutlinePath(const Outline& outline, float uvUnit, float hardAngle) {
    const size_t n = outline.size();
    const float turn = SignedArea(outline) >= 0 ? 1.0f : -1.0f;
    std::vector<Point2> edgeNormals(n);
    for (size_t i = 0; i < n; ++i) {
        const Point2 d = Unit2(Sub(outline[(i + 1) % n], outline[i]));
        edgeNormals[i] = {d.y * turn, -d.x * turn};
    }
    const float foldCos = std::cos(hardAngle * Pi / 180);
    std::vector<bool> hard(n);
    size_t start = 0;
    bool anyHard = false;
    for (size_t i = 0; i < n; ++i) {
        const Point2 in = edgeNormals[(i + n - 1) % n], out = edgeNormals[i];
        hard[i] = in.x * out.x + in.y * out.y < foldCos;
        if (hard[i] && !anyHard) {
            start = i;
            anyHard = true;
        }
    }
    std::vector<PathStrip> strips(1);
    float u = 0;
    for (size_t k = 0; k <= n; ++k) {
        const size_t i = (start + k) % n;
        const Point2 in = edgeNormals[(i + n - 1) % n], out = edgeNormals[i];
        const float cosTurn = in.x * out.x + in.y * out.y;
        Point2 mitre{(in.x + out.x) / (1 + cosTurn), (in.y + out.y) / (1 + cosTurn)};
        const float mitreLength = Length2(mitre);
        if (mitreLength > 3)
            mitre = {mitre.x * 3 / mitreLength, mitre.y * 3 / mitreLength};
        if (k > 0)
            u += Length2(Sub(outline[i], outline[(i + n - 1) % n])) / uvUnit;
        if (hard[i]) {
            if (k > 0)
                strips.back().push_back({outline[i], mitre, in, u});
            if (k < n) {
                if (k > 0)
                    strips.emplace_back();
                strips.back().push_back({outline[i], mitre, out, u});
            }
        } else {
            strips.back().push_back({outline[i], mitre, Unit2({in.x + out.x, in.y + out.y}), u});
        }
    }
    return strips;
}

bool InsideTriangle(Point2 p, Point2 a, Point2 b, Point2 c) {
    const float d1 = Cross2(Sub(b, a), Sub(p, a)), d2 = Cross2(Sub(c, b), Sub(p, b)),
                d3 = Cross2(Sub(a, c), Sub(p, c));
    const bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// Ear clipping: triangles of the outline's corners.
std::vector<std::array<size_t, 3>> Triangulate(const Outline& outline) {
    std::vector<size_t> left(outline.size());
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = i;
    const float turn = SignedArea(outline) >= 0 ? 1.0f : -1.0f;
    std::vector<std::array<size_t, 3>> triangles;
    while (left.size() > 3) {
        bool clipped = false;
        for (size_t k = 0; k < left.size() && !clipped; ++k) {
            const size_t a = left[(k + left.size() - 1) % left.size()], b = left[k],
                         c = left[(k + 1) % left.size()];
            if (Cross2(Sub(outline[b], outline[a]), Sub(outline[c], outline[b])) * turn <= 0)
                continue;
            bool empty = true;
            for (size_t other : left)
                if (other != a && other != b && other != c &&
                    InsideTriangle(outline[other], outline[a], outline[b], outline[c]))
                    empty = false;
            if (!empty)
                continue;
            triangles.push_back({a, b, c});
            left.erase(left.begin() + static_cast<std::ptrdiff_t>(k));
            clipped = true;
        }
        if (!clipped)
            break; // a self-touching outline: the rest is given up rather than drawn wrong
    }
    if (left.size() == 3)
        triangles.push_back({left[0], left[1], left[2]});
    return triangles;
}

} // namespace

void AddArc(Profile& profile, float cr, float cy, float radius, float a0, float a1, int steps) {
    for (int i = 0; i <= steps; ++i) {
        const float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(steps);
        float r = cr + radius * std::cos(a);
        // Points on the axis lie exactly on it, so that their faces close without slivers.
        if (std::fabs(r) < 1e-5f * radius)
            r = 0;
        profile.push_back({r, cy + radius * std::sin(a)});
    }
}

MeshBuilder Lathe(const Profile& profile, const LatheOptions& options) {
    const int n = std::max(options.segments, 3);
    auto direction = [&](float k) {
        const float a = options.startAngle + 2 * Pi * k / static_cast<float>(n);
        return Point2{std::cos(a), std::sin(a)};
    };
    std::vector<PathStrip> strips;
    if (options.faceted) {
        for (int j = 0; j < n; ++j) {
            const Point2 side = direction(static_cast<float>(j) + 0.5f);
            const float u0 = options.uRepeats * static_cast<float>(j) / static_cast<float>(n);
            const float u1 = options.uRepeats * static_cast<float>(j + 1) / static_cast<float>(n);
            strips.push_back({{{0, 0}, direction(static_cast<float>(j)), side, u0},
                              {{0, 0}, direction(static_cast<float>(j + 1)), side, u1}});
        }
    } else {
        strips.emplace_back();
        for (int k = 0; k <= n; ++k) {
            const Point2 d = direction(static_cast<float>(k));
            strips.back().push_back(
                {{0, 0}, d, d, options.uRepeats * static_cast<float>(k) / static_cast<float>(n)});
        }
    }
    return Sweep(strips, profile, options.vUnit);
}

MeshBuilder SweepAround(const Outline& outline, const Profile& profile, float uvUnit, float hardAngle) {
    return Sweep(OutlinePath(outline, uvUnit, hardAngle), profile, uvUnit);
}

void AddCap(MeshBuilder& mesh, const Outline& outline, float y, bool up, float uvUnit) {
    const uint32_t first = static_cast<uint32_t>(mesh.Vertices().size());
    for (const Point2& p : outline)
        mesh.AddVertex({Vec(p.x, y, p.y), Vec(0, up ? 1.0f : -1.0f, 0), p.x / uvUnit, -p.y / uvUnit});
    for (const auto& t : Triangulate(outline))
        mesh.AddTriangle(first + static_cast<uint32_t>(t[0]), first + static_cast<uint32_t>(t[1]),
                         first + static_cast<uint32_t>(t[2]));
}

MeshBuilder Extrude(const Outline& outline, float depth, float bevel, float uvUnit, float hardAngle) {
    const float h = depth / 2;
    bevel = std::clamp(bevel, 0.0f, h * 0.9f);
    // The rims are quarter rounds; the profile's r runs outward from the outline.
    Profile profile;
    if (bevel > 0) {
        AddArc(profile, -bevel, -h + bevel, bevel, -Pi / 2, 0, 3);
        AddArc(profile, -bevel, h - bevel, bevel, 0, Pi / 2, 3);
    } else {
        profile = {{0, -h}, {0, -h, true}, {0, h, true}, {0, h}};
    }
    MeshBuilder mesh = SweepAround(outline, profile, uvUnit, hardAngle);
    // The caps sit on the rims' inner edges, which the sweep puts at the mitred inset.
    Outline inset;
    for (const PathStrip& strip : OutlinePath(outline, uvUnit, hardAngle))
        for (size_t k = 0; k + 1 < strip.size(); ++k)
            inset.push_back(
                {strip[k].p.x - strip[k].mitre.x * bevel, strip[k].p.y - strip[k].mitre.y * bevel});
    AddCap(mesh, inset, -h, false, uvUnit);
    AddCap(mesh, inset, h, true, uvUnit);
    // From the sweep's x-z plane to the outline's x-y plane, depth along z.
    mesh.Transform(Place({0, 0, 0}, {-Pi / 2, 0, 0}));
    return mesh;
}

MeshBuilder BevelledBox(const D3DXVECTOR3& size, float bevel, float uvUnit) {
    bevel = std::min({bevel, size.x * 0.45f, size.y * 0.45f, size.z * 0.45f});
    MeshBuilder box = Extrude(ChamferedRectangle(size.x, size.z, bevel), size.y, bevel, uvUnit, 30);
    box.Transform(Place({0, 0, 0}, {Pi / 2, 0, 0}));
    return box;
}

MeshBuilder Ball(float radius, int segments, float uvUnit) {
    Profile profile;
    AddArc(profile, 0, 0, radius, -Pi / 2, Pi / 2, std::max(segments / 2, 2));
    return Lathe(profile, {segments, false, 2, uvUnit, 0});
}

Outline ChamferedRectangle(float width, float depth, float chamfer) {
    const float x = width / 2, z = depth / 2, c = std::clamp(chamfer, 0.0f, std::min(x, z) * 0.9f);
    if (c <= 0)
        return {{-x, -z}, {x, -z}, {x, z}, {-x, z}};
    return {{-x + c, -z}, {x - c, -z}, {x, -z + c}, {x, z - c},
            {x - c, z},   {-x + c, z}, {-x, z - c}, {-x, -z + c}};
}

} // namespace assets
