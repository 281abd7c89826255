#include "sprite_footprint.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace scene {
namespace {

using namespace d3d;

// The four directions of the bound: u, v, u + v, u - v.
constexpr std::array<std::array<float, 2>, 4> kAxes{{{1, 0}, {0, 1}, {1, 1}, {1, -1}}};

float Along(size_t Axis, float U, float V) {
    return kAxes[Axis][0] * U + kAxes[Axis][1] * V;
}

// The part of a convex polygon where Along(Axis) * Sign <= Limit * Sign.
std::vector<D3DXVECTOR2> ClipBelow(const std::vector<D3DXVECTOR2>& Polygon, size_t Axis, float Limit,
                                   float Sign) {
    std::vector<D3DXVECTOR2> out;
    const size_t n = Polygon.size();
    for (size_t i = 0; i < n; ++i) {
        const D3DXVECTOR2 &a = Polygon[i], &b = Polygon[(i + 1) % n];
        const float da = (Along(Axis, a.x, a.y) - Limit) * Sign, db = (Along(Axis, b.x, b.y) - Limit) * Sign;
        if (da <= 0)
            out.push_back(a);
        if ((da < 0 && db > 0) || (da > 0 && db < 0)) {
            const float t = da / (da - db);
            out.push_back(D3DXVECTOR2(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t));
        }
    }
    return out;
}

// The smaller singular value of the 2 x 2 matrix (A B; C D).
float SmallerStretch(float A, float B, float C, float D) {
    const float sum = A * A + B * B + C * C + D * D, det = A * D - B * C;
    const float root = std::sqrt(std::max(sum * sum - 4 * det * det, 0.0f));
    return std::sqrt(std::max((sum - root) / 2, 0.0f));
}

bool Finite(const D3DXVECTOR2& P) {
    return std::isfinite(P.x) && std::isfinite(P.y);
}

} // namespace

void TTexelBound::Add(const TTexelBound& Other) {
    if (Other.Empty)
        return;
    for (size_t i = 0; i < 4; ++i) {
        Low[i] = Empty ? Other.Low[i] : std::min(Low[i], Other.Low[i]);
        High[i] = Empty ? Other.High[i] : std::max(High[i], Other.High[i]);
    }
    Empty = false;
}

TTexelBound AlphaBound(const uint8_t* Alpha, int32_t Width, int32_t Height, size_t Stride, size_t Pitch,
                       float Margin, uint8_t MinAlpha) {
    const uint8_t least = std::max<uint8_t>(MinAlpha, 1);
    TTexelBound bound;
    if (!Alpha || Width <= 0 || Height <= 0)
        return bound;
    const float w = float(Width), h = float(Height);
    for (int32_t y = 0; y < Height; ++y) {
        const uint8_t* row = Alpha + size_t(y) * Pitch;
        for (int32_t x = 0; x < Width; ++x) {
            if (row[size_t(x) * Stride] < least)
                continue;
            // The texel's square with its margin, in texture coordinates.
            const float u0 = (float(x) - Margin) / w, u1 = (float(x) + 1 + Margin) / w;
            const float v0 = (float(y) - Margin) / h, v1 = (float(y) + 1 + Margin) / h;
            TTexelBound texel;
            texel.Empty = false;
            texel.Low = {u0, v0, u0 + v0, u0 - v1};
            texel.High = {u1, v1, u1 + v1, u1 - v0};
            bound.Add(texel);
        }
    }
    return bound;
}

std::vector<D3DXVECTOR2> BoundPolygon(const TTexelBound& Bound, float U0, float V0, float U1, float V1) {
    if (Bound.Empty)
        return {};
    std::vector<D3DXVECTOR2> polygon{D3DXVECTOR2(U0, V0), D3DXVECTOR2(U1, V0), D3DXVECTOR2(U1, V1),
                                     D3DXVECTOR2(U0, V1)};
    for (size_t axis = 0; axis < 4 && !polygon.empty(); ++axis) {
        polygon = ClipBelow(polygon, axis, Bound.High[axis], 1);
        polygon = ClipBelow(polygon, axis, Bound.Low[axis], -1);
    }
    // A cut through a corner leaves the corner twice.
    std::vector<D3DXVECTOR2> corners;
    for (const D3DXVECTOR2& p : polygon)
        if (corners.empty() || p != corners.back())
            corners.push_back(p);
    while (corners.size() > 1 && corners.front() == corners.back())
        corners.pop_back();
    if (corners.size() < 3)
        return {};
    return corners;
}

int32_t CoarsestSampledLevel(const std::array<D3DXVECTOR2, 4>& Screen,
                             const std::array<D3DXVECTOR2, 4>& Texel) {
    for (size_t i = 0; i < 4; ++i)
        if (!Finite(Screen[i]) || !Finite(Texel[i]))
            return -1;
    // At corner 0 the sides run to 1 and 2, at corner 3 back to 2 and 1; across a flat quad
    // the perspective makes one of them the smallest on screen.
    float texelsPerPixel = 0;
    for (const auto& [at, a, b] : {std::array<size_t, 3>{0, 1, 2}, std::array<size_t, 3>{3, 2, 1}}) {
        const D3DXVECTOR2 sa = Screen[a] - Screen[at], sb = Screen[b] - Screen[at];
        const D3DXVECTOR2 ta = Texel[a] - Texel[at], tb = Texel[b] - Texel[at];
        // Pixels per texel: the screen sides over the texel sides, M = S x T^-1.
        const float det = ta.x * tb.y - ta.y * tb.x;
        if (!(std::fabs(det) > 0))
            return -1;
        const float i00 = tb.y / det, i01 = -tb.x / det, i10 = -ta.y / det, i11 = ta.x / det;
        const float m00 = sa.x * i00 + sb.x * i10, m01 = sa.x * i01 + sb.x * i11;
        const float m10 = sa.y * i00 + sb.y * i10, m11 = sa.y * i01 + sb.y * i11;
        const float stretch = SmallerStretch(m00, m01, m10, m11);
        if (!(stretch > 0))
            return -1;
        texelsPerPixel = std::max(texelsPerPixel, 1 / stretch);
    }
    const float lod = std::log2(texelsPerPixel);
    if (!std::isfinite(lod) || lod > 30)
        return -1;
    return std::max(int32_t(std::floor(lod)), 0) + 2;
}

uint8_t LeastPassingAlpha(uint32_t Reference, uint8_t VertexAlpha) {
    if (Reference == 0)
        return 0;
    if (VertexAlpha == 0)
        return 255; // nothing passes; the whole picture is as good as empty
    // A fragment passes when round(t x A / 255) >= Reference, i.e. t x A >= (Reference - 0.5)
    // x 255; one less for the blend of the texels and the float arithmetic on the way.
    const double least = (double(std::min<uint32_t>(Reference, 255)) - 0.5) * 255 / VertexAlpha - 1;
    uint32_t power = 1;
    while (power * 2 <= least && power < 128)
        power *= 2;
    return uint8_t(power);
}

const TTexelBound* TSpriteFootprints::Bound(IDirect3DTexture9* Texture, int32_t Level, uint8_t MinAlpha) {
    if (!Texture)
        return nullptr;
    const uint8_t least = std::max<uint8_t>(MinAlpha, 1);
    auto found = std::find_if(entries_.begin(), entries_.end(), [Texture, least](const TEntry& e) {
        return e.Texture == Texture && e.MinAlpha == least;
    });
    if (found == entries_.end()) {
        Texture->AddRef();
        entries_.push_back(Read(Texture, least));
        found = entries_.end() - 1;
    }
    const std::vector<TTexelBound>& levels = found->UpToLevel;
    if (levels.empty())
        return nullptr;
    const size_t last = levels.size() - 1;
    return &levels[Level < 0 ? last : std::min(size_t(Level), last)];
}

TSpriteFootprints::TEntry TSpriteFootprints::Read(IDirect3DTexture9* Texture, uint8_t MinAlpha) {
    TEntry entry;
    entry.Texture = Texture;
    entry.MinAlpha = MinAlpha;
    TTexelBound upTo;
    for (UINT level = 0; level < Texture->GetLevelCount(); ++level) {
        D3DSURFACE_DESC desc{};
        D3DLOCKED_RECT locked{};
        if (FAILED(Texture->GetLevelDesc(level, &desc)) || desc.Format != D3DFMT_A8R8G8B8 ||
            FAILED(Texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY))) {
            entry.UpToLevel.clear();
            return entry;
        }
        // A8R8G8B8 is stored B, G, R, A; a texel of a level reaches one texel beyond itself
        // under linear filtering.
        const auto* alpha = static_cast<const uint8_t*>(locked.pBits) + 3;
        upTo.Add(AlphaBound(alpha, int32_t(desc.Width), int32_t(desc.Height), 4, size_t(locked.Pitch), 1.0f,
                            MinAlpha));
        Texture->UnlockRect(level);
        entry.UpToLevel.push_back(upTo);
    }
    return entry;
}

void TSpriteFootprints::Clear() {
    for (TEntry& entry : entries_)
        entry.Texture->Release();
    entries_.clear();
}

} // namespace scene
