/*
 * Turns the separate triangle corners of an animated model into shared vertices with one index
 * list for all keyframes. WeldFrames walks the corners once, looks up candidates by a hash of
 * first-keyframe position and texture coordinates, and joins a corner to an earlier one only after
 * comparing the two in each keyframe. The choice is complete before vertices are copied out, so
 * vertex n stands for the same corner in every output frame and frames can be blended index by
 * index.
 */
#include "model_weld.h"

#include <bit>
#include <cstring>
#include <limits>
#include <unordered_map>

namespace scene {

namespace {

// Directions closer than about 0.8 degrees light alike.
constexpr float kSameDirection = 0.9999f;

float Dot(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Comparing squares avoids the roots and lets lengths differ. The d > 0 test rejects opposite
// directions, whose square would pass, and zero vectors, so corners with a zero normal stay
// unwelded.
bool SameDirection(const float* a, const float* b) {
    const float d = Dot(a, b);
    return d > 0 && d * d >= kSameDirection * kSameDirection * Dot(a, a) * Dot(b, b);
}

bool Agree(const TTangentVertex& a, const TTangentVertex& b) {
    return a.Position == b.Position && a.U == b.U && a.V == b.V && a.Color == b.Color &&
           a.Tangent[3] == b.Tangent[3] && SameDirection(&a.Normal.x, &b.Normal.x) &&
           SameDirection(a.Tangent, b.Tangent);
}

// Groups candidates by what the first keyframe says of position and texture coordinates.
struct TCornerKey {
    uint32_t Bits[5];
    bool operator==(const TCornerKey&) const = default;
};

struct TCornerHash {
    size_t operator()(const TCornerKey& k) const {
        size_t h = 0;
        for (uint32_t b : k.Bits)
            h = h * 0x9E3779B97F4A7C15ull + b;
        return h;
    }
};

TCornerKey KeyOf(const TTangentVertex& v) {
    // +0.0 for -0.0, so that equal coordinates land in one group.
    const float values[5] = {v.Position.x + 0.0f, v.Position.y + 0.0f, v.Position.z + 0.0f, v.U + 0.0f,
                             v.V + 0.0f};
    TCornerKey key;
    for (int i = 0; i < 5; ++i)
        key.Bits[i] = std::bit_cast<uint32_t>(values[i]);
    return key;
}

} // namespace

TWeldedFrames WeldFrames(const std::vector<std::vector<TTangentVertex>>& Soup) {
    TWeldedFrames out;
    if (Soup.empty())
        return out;
    const size_t corners = Soup[0].size();
    for (const auto& frame : Soup)
        if (frame.size() != corners || corners % 3 != 0)
            return out;
    auto agreeEverywhere = [&](size_t a, size_t b) {
        for (const auto& frame : Soup)
            if (!Agree(frame[a], frame[b]))
                return false;
        return true;
    };
    std::unordered_map<TCornerKey, std::vector<uint32_t>, TCornerHash> groups;
    std::vector<uint32_t> firsts; // the corner that stands for each welded vertex
    std::vector<uint32_t> remap(corners);
    for (size_t c = 0; c < corners; ++c) {
        std::vector<uint32_t>& group = groups[KeyOf(Soup[0][c])];
        bool welded = false;
        // Corners that meet in the first keyframe may part later, so one group can hold several
        // vertices. The test is against the corner that started each weld, which keeps small
        // differences in direction from adding up.
        for (uint32_t w : group)
            if (agreeEverywhere(firsts[w], c)) {
                remap[c] = w;
                welded = true;
                break;
            }
        if (!welded) {
            remap[c] = uint32_t(firsts.size());
            group.push_back(remap[c]);
            firsts.push_back(uint32_t(c));
        }
    }
    // 65535 vertices still pass, with 65534 as the highest index.
    if (firsts.size() > std::numeric_limits<uint16_t>::max())
        return out;
    out.Frames.resize(Soup.size());
    for (size_t f = 0; f < Soup.size(); ++f) {
        out.Frames[f].reserve(firsts.size());
        for (uint32_t c : firsts)
            out.Frames[f].push_back(Soup[f][c]);
    }
    out.Indices.assign(remap.begin(), remap.end());
    return out;
}

} // namespace scene
