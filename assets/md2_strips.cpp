/*
 * Turns a triangle list into strips and fans by growing runs greedily across shared edges.
 * Stripper indexes the directed edges, orders the triangles by their number of neighbours, and
 * from each one still free tries six runs and keeps the longest. Growing only reads the used
 * marks; they are set once a winner is chosen. RunTriangles expands a run by the same corner rules
 * that growth follows, so the two must change together.
 */
#include "md2_strips.h"

#include <algorithm>
#include <map>
#include <utility>

namespace assets {

namespace {

using Triangle = std::array<uint32_t, 3>;
using Edge = std::pair<uint32_t, uint32_t>;

// The index maps each directed edge to the triangles holding it. Two neighbours of one winding
// pass their shared edge in opposite directions, so the neighbour across a -> b is found under b
// -> a.
class Stripper {
public:
    explicit Stripper(const std::vector<Triangle>& triangles)
        : triangles_(triangles), used_(triangles.size()) {
        for (size_t t = 0; t < triangles.size(); ++t)
            for (int k = 0; k < 3; ++k)
                byEdge_.emplace(Edge{triangles[t][k], triangles[t][(k + 1) % 3]}, t);
    }

    std::vector<CornerRun> Runs() {
        // Seeds with the fewest neighbours first: the ends of a band of triangles, from where
        // a run can cross all of it.
        std::vector<std::pair<int, size_t>> seeds;
        for (size_t t = 0; t < triangles_.size(); ++t) {
            int neighbours = 0;
            for (int k = 0; k < 3; ++k)
                neighbours +=
                    static_cast<int>(byEdge_.count(Edge{triangles_[t][(k + 1) % 3], triangles_[t][k]}));
            seeds.emplace_back(neighbours, t);
        }
        // Equal neighbour counts fall back to the triangle index, so the same list gives the same
        // runs.
        std::sort(seeds.begin(), seeds.end());
        std::vector<CornerRun> runs;
        for (const auto& [neighbours, t] : seeds) {
            if (used_[t])
                continue;
            CornerRun best;
            std::vector<size_t> bestCovered;
            for (int rotation = 0; rotation < 3; ++rotation)
                for (bool fan : {false, true}) {
                    std::vector<size_t> covered;
                    CornerRun run = Grow(t, rotation, fan, covered);
                    // Strictly longer wins, so a tie keeps the earlier try, a strip before a fan.
                    // The seed itself counts as covered, so best is always filled.
                    if (covered.size() > bestCovered.size()) {
                        best = std::move(run);
                        bestCovered = std::move(covered);
                    }
                }
            for (size_t c : bestCovered)
                used_[c] = true;
            runs.push_back(std::move(best));
        }
        return runs;
    }

private:
    // A free triangle holding the directed edge from -> to, other than those taken already.
    bool Next(uint32_t from, uint32_t to, const std::vector<size_t>& taken, size_t& found, uint32_t& third) {
        auto [first, last] = byEdge_.equal_range(Edge{from, to});
        for (auto it = first; it != last; ++it) {
            const size_t t = it->second;
            // Triangles of the run being grown are not in used_ yet, so taken is searched as well;
            // without it a run could come back on itself and cover one twice.
            if (used_[t] || std::find(taken.begin(), taken.end(), t) != taken.end())
                continue;
            const Triangle& tri = triangles_[t];
            for (int k = 0; k < 3; ++k)
                if (tri[k] == from && tri[(k + 1) % 3] == to) {
                    found = t;
                    third = tri[(k + 2) % 3];
                    return true;
                }
        }
        return false;
    }

    CornerRun Grow(size_t start, int rotation, bool fan, std::vector<size_t>& covered) {
        const Triangle& tri = triangles_[start];
        CornerRun run{fan, {tri[rotation], tri[(rotation + 1) % 3], tri[(rotation + 2) % 3]}};
        covered.push_back(start);
        for (;;) {
            std::vector<uint32_t>& c = run.corners;
            const size_t n = c.size();
            uint32_t from = 0, to = 0;
            if (fan) {
                from = c[0];
                to = c[n - 1];
            } else if ((n - 2) % 2 == 0) { // the next triangle k = n - 2 keeps the order
                from = c[n - 2];
                to = c[n - 1];
            } else {
                // With corners 0, 1, 2 the next triangle must hold 2 -> 1; a free (2, 1, 3) adds
                // corner 3 and the strip becomes 0, 1, 2, 3.
                from = c[n - 1];
                to = c[n - 2];
            }
            size_t found = 0;
            uint32_t third = 0;
            if (!Next(from, to, covered, found, third))
                return run;
            c.push_back(third);
            covered.push_back(found);
        }
    }

    const std::vector<Triangle>& triangles_;
    std::vector<bool> used_;
    std::multimap<Edge, size_t> byEdge_;
};

} // namespace

std::vector<CornerRun> StripsAndFans(const std::vector<Triangle>& triangles) {
    return Stripper(triangles).Runs();
}

// A run of n corners gives n - 2 triangles, and fewer than three corners give none.
std::vector<Triangle> RunTriangles(const CornerRun& run) {
    std::vector<Triangle> out;
    const auto& c = run.corners;
    for (size_t g = 2; g < c.size(); ++g) {
        if (run.fan)
            out.push_back({c[0], c[g - 1], c[g]});
        else if ((g - 2) % 2 == 0)
            out.push_back({c[g - 2], c[g - 1], c[g]});
        else
            out.push_back({c[g - 1], c[g - 2], c[g]});
    }
    return out;
}

} // namespace assets
