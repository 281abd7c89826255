/*
 * Cuts an object's rectangle into a grid along the edges of the light rectangles, then merges
 * cells that the same lights cover. The cuts are made first for both axes; each strip of cells is
 * then built from left to right, and a strip cut like the one above only lengthens it. The result
 * therefore runs from top to bottom, and nothing is kept between calls.
 */
#include "light_regions.h"

#include <algorithm>
#include <array>

namespace engine {

namespace {

// The sorted, distinct cuts of [Low, High] that the lights' edges make.
template <class Edges>
std::vector<int32_t> Cuts(int32_t Low, int32_t High, const std::vector<TScreenRect>& Lights, Edges EdgesOf) {
    // Low and High are cuts themselves, so only edges strictly between them are added: 0 to 100
    // with a light from 20 to 60 gives 0, 20, 60, 100.
    std::vector<int32_t> cuts{Low, High};
    for (const TScreenRect& light : Lights)
        if (!light.Empty())
            for (const int32_t edge : EdgesOf(light))
                if (edge > Low && edge < High)
                    cuts.push_back(edge);
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

// The lights whose rectangles hold the pixel (X, Y).
uint8_t LightsAt(int32_t X, int32_t Y, const std::vector<TScreenRect>& Lights) {
    uint8_t bits = 0;
    // The mask has eight bits, so lights from index 8 on are never reported.
    for (size_t k = 0; k < Lights.size() && k < 8; ++k) {
        const TScreenRect& l = Lights[k];
        // Right and Bottom are exclusive: a cell that starts where a light ends lies beside it.
        if (X >= l.Left && X < l.Right && Y >= l.Top && Y < l.Bottom)
            bits |= uint8_t(1u << k);
    }
    return bits;
}

// Top and Bottom are left out of the comparison, since they differ between strips.
bool SameCuts(const std::vector<TLightRegion>& Row, const TLightRegion* Above, size_t AboveCount) {
    if (Row.size() != AboveCount)
        return false;
    for (size_t i = 0; i < Row.size(); ++i)
        if (Row[i].Lights != Above[i].Lights || Row[i].Rect.Left != Above[i].Rect.Left ||
            Row[i].Rect.Right != Above[i].Rect.Right)
            return false;
    return true;
}

} // namespace

std::vector<TLightRegion> SplitByLights(const TScreenRect& Object, const std::vector<TScreenRect>& Lights) {
    std::vector<TLightRegion> regions;
    if (Object.Empty())
        return regions;
    const std::vector<int32_t> xs = Cuts(Object.Left, Object.Right, Lights, [](const TScreenRect& r) {
        return std::array<int32_t, 2>{r.Left, r.Right};
    });
    const std::vector<int32_t> ys = Cuts(Object.Top, Object.Bottom, Lights, [](const TScreenRect& r) {
        return std::array<int32_t, 2>{r.Top, r.Bottom};
    });
    std::vector<TLightRegion> row;
    size_t rowStart = 0; // where the regions of the row above begin
    for (size_t j = 0; j + 1 < ys.size(); ++j) {
        row.clear();
        // Every cell lies wholly inside or beside each light: its corner tells which.
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            const uint8_t lights = LightsAt(xs[i], ys[j], Lights);
            if (!row.empty() && row.back().Lights == lights)
                row.back().Rect.Right = xs[i + 1];
            else
                row.push_back({{xs[i], ys[j], xs[i + 1], ys[j + 1]}, lights});
        }
        // The row above is the tail of regions from rowStart on. rowStart stays put after a merge,
        // so a third equal strip lengthens the same rectangles.
        if (j > 0 && SameCuts(row, regions.data() + rowStart, regions.size() - rowStart)) {
            for (size_t k = rowStart; k < regions.size(); ++k)
                regions[k].Rect.Bottom = ys[j + 1];
            continue;
        }
        rowStart = regions.size();
        regions.insert(regions.end(), row.begin(), row.end());
    }
    return regions;
}

} // namespace engine
