/*
 * Reorders the faces and vertices of a TMeshData for fewer attribute changes and better vertex
 * reuse, and records how old and new numbers relate. OptimizeMeshData settles the order as a list
 * of old face numbers, optionally dropping, sorting and cache ordering faces; then it applies the
 * list, translates the adjacency, renumbers vertices by first use and rebuilds the attribute
 * table. Later steps read what earlier ones wrote, so their sequence matters. Both remap lists
 * hold old numbers at new positions.
 */
#include "mesh_optimize.h"

#include "mesh_topology.h"

#include <algorithm>
#include <deque>
#include <numeric>

namespace d3d {

namespace {

constexpr size_t kCacheSize = 16;
constexpr int kCandidatesPerVertex = 8;

// Greedy cache order of the faces [begin, end) of Order: the next face is the one with the
// most corners among the recently used vertices.
void OrderForCache(const TMeshData& data, std::vector<DWORD>& order, size_t begin, size_t end) {
    // The lists hold positions in order, not face numbers. order stays unchanged until the copy at
    // the end, so those positions remain good throughout.
    std::vector<std::vector<size_t>> facesOfVertex(data.VertexCount());
    for (size_t i = begin; i < end; ++i)
        for (int k = 0; k < 3; ++k)
            facesOfVertex[data.Indices[size_t(order[i]) * 3 + k]].push_back(i);
    auto corner = [&](size_t i, int k) { return data.Indices[size_t(order[i]) * 3 + k]; };
    std::vector<bool> emitted(end - begin, false), inCache(data.VertexCount(), false);
    std::vector<size_t> firstLive(data.VertexCount(), 0);
    std::deque<DWORD> cache;
    std::vector<DWORD> result;
    result.reserve(end - begin);
    size_t cursor = begin;
    while (result.size() < end - begin) {
        size_t best = end;
        // Lower than a real score, so the first waiting face found is taken; later ones need a
        // strictly higher score, and ties go to the more recently used vertex.
        int bestScore = -1;
        for (DWORD v : cache) {
            // Faces already emitted at the front of a list are skipped for good, and only the
            // first few waiting faces are weighed, so a vertex of huge valence stays cheap.
            const auto& faces = facesOfVertex[v];
            size_t& live = firstLive[v];
            while (live < faces.size() && emitted[faces[live] - begin])
                ++live;
            int weighed = 0;
            for (size_t n = live; n < faces.size() && weighed < kCandidatesPerVertex; ++n) {
                const size_t i = faces[n];
                if (emitted[i - begin])
                    continue;
                ++weighed;
                const int score = inCache[corner(i, 0)] + inCache[corner(i, 1)] + inCache[corner(i, 2)];
                if (score > bestScore) {
                    bestScore = score;
                    best = i;
                }
            }
        }
        // No cached vertex has a waiting face: at the start, or when the faces around the cached
        // vertices are used up. The loop condition guarantees that one is left, so cursor stops
        // before end.
        if (best == end) {
            while (emitted[cursor - begin])
                ++cursor;
            best = cursor;
        }
        emitted[best - begin] = true;
        result.push_back(order[best]);
        // Moves the corners to the front, corner 0 foremost. A cached vertex is taken out first so
        // that it is never listed twice, even for a face that repeats a vertex.
        for (int k = 2; k >= 0; --k) {
            const DWORD v = corner(best, k);
            if (inCache[v])
                cache.erase(std::find(cache.begin(), cache.end(), v));
            cache.push_front(v);
            inCache[v] = true;
        }
        // Trimmed once all three corners are in, so the cache can briefly hold 19 entries.
        while (cache.size() > kCacheSize) {
            inCache[cache.back()] = false;
            cache.pop_back();
        }
    }
    std::copy(result.begin(), result.end(), order.begin() + begin);
}

void ApplyFaceOrder(TMeshData& data, const std::vector<DWORD>& order) {
    std::vector<DWORD> indices(order.size() * 3);
    std::vector<DWORD> attributes(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        for (int k = 0; k < 3; ++k)
            indices[i * 3 + k] = data.Indices[size_t(order[i]) * 3 + k];
        attributes[i] = data.Attributes[order[i]];
    }
    data.Indices = std::move(indices);
    data.Attributes = std::move(attributes);
}

// The attribute table of faces already sorted by attribute (vertex ranges still empty).
std::vector<D3DXATTRIBUTERANGE> BuildAttributeTable(const TMeshData& data) {
    std::vector<D3DXATTRIBUTERANGE> table;
    for (DWORD face = 0; face < data.FaceCount(); ++face) {
        // Attributes 0, 0, 1 give one range of two faces from face 0 and one of a single face from
        // face 2. Unsorted faces could give one attribute several ranges.
        if (table.empty() || table.back().AttribId != data.Attributes[face])
            table.push_back({data.Attributes[face], face, 0, 0, 0});
        ++table.back().FaceCount;
    }
    return table;
}

} // namespace

void RefreshVertexRanges(TMeshData& data) {
    for (auto& range : data.AttributeTable) {
        const TVertexRange vertices = FaceVertexRange(data, range.FaceStart, range.FaceCount);
        range.VertexStart = vertices.Start;
        range.VertexCount = vertices.Count;
    }
}

// order lists old vertex numbers by new position and may leave vertices out, which drops them.
// Each vertex that an index refers to must be in it, or that index becomes UNUSED32.
void ReorderVertices(TMeshData& data, const std::vector<DWORD>& order) {
    std::vector<DWORD> newNumber(data.VertexCount(), UNUSED32);
    std::vector<uint8_t> vertices(order.size() * data.Stride);
    for (size_t i = 0; i < order.size(); ++i) {
        newNumber[order[i]] = DWORD(i);
        std::copy_n(data.Vertex(order[i]), data.Stride, vertices.begin() + i * data.Stride);
    }
    for (DWORD& index : data.Indices)
        index = newNumber[index];
    data.Vertices = std::move(vertices);
}

HRESULT OptimizeMeshData(TMeshData& data, DWORD flags, const DWORD* adjacencyIn, TOptimizeResult& result) {
    const DWORD faces = data.FaceCount();
    // Taken before any reordering, so its entries are old face numbers.
    std::vector<DWORD> adjacency = adjacencyIn
                                       ? std::vector<DWORD>(adjacencyIn, adjacencyIn + size_t(faces) * 3)
                                       : ComputeAdjacency(data, 0);

    std::vector<DWORD> order;
    for (DWORD f = 0; f < faces; ++f)
        if (!(flags & D3DXMESHOPT_COMPACT) || data.Attributes[f] != UNUSED32)
            order.push_back(f);
    if (order.empty())
        return D3DERR_INVALIDCALL; // a mesh needs at least one face
    const bool sorted = flags & (D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER);
    // Stable, so faces of one attribute keep their relative order. Attributes 2, 0, UNUSED32, 0
    // with compacting and sorting give the order 1, 3, 0.
    if (sorted)
        std::stable_sort(order.begin(), order.end(),
                         [&](DWORD a, DWORD b) { return data.Attributes[a] < data.Attributes[b]; });
    if (flags & (D3DXMESHOPT_VERTEXCACHE | D3DXMESHOPT_STRIPREORDER))
        for (size_t begin = 0; begin < order.size();) {
            // Cache ordering stays within one attribute's run, so the sorted grouping survives.
            size_t end = begin;
            while (end < order.size() && data.Attributes[order[end]] == data.Attributes[order[begin]])
                ++end;
            OrderForCache(data, order, begin, end);
            begin = end;
        }
    ApplyFaceOrder(data, order);

    // The inverse of order, from old face number to new. For the order 1, 3, 0, old face 0 becomes
    // 2, and a link to the dropped face 2 becomes UNUSED32.
    std::vector<DWORD> newFace(faces, UNUSED32);
    for (size_t i = 0; i < order.size(); ++i)
        newFace[order[i]] = DWORD(i);
    result.FaceRemap = order;
    result.Adjacency.assign(order.size() * 3, UNUSED32);
    for (size_t i = 0; i < order.size(); ++i)
        for (int k = 0; k < 3; ++k) {
            const DWORD old = adjacency[size_t(order[i]) * 3 + k];
            result.Adjacency[i * 3 + k] = old < faces ? newFace[old] : UNUSED32;
        }

    std::vector<DWORD> vertexOrder;
    if (!(flags & D3DXMESHOPT_IGNOREVERTS) && (sorted || (flags & D3DXMESHOPT_COMPACT))) {
        std::vector<bool> used(data.VertexCount(), false);
        // data.Indices already follows the new face order, so vertices are numbered as the faces
        // first reach them.
        for (DWORD index : data.Indices)
            if (!used[index]) {
                used[index] = true;
                vertexOrder.push_back(index);
            }
        // Unless compacting, unused vertices go to the end and the vertex count stays the same.
        if (!(flags & D3DXMESHOPT_COMPACT))
            for (DWORD v = 0; v < data.VertexCount(); ++v)
                if (!used[v])
                    vertexOrder.push_back(v);
        ReorderVertices(data, vertexOrder);
    } else {
        vertexOrder.resize(data.VertexCount());
        std::iota(vertexOrder.begin(), vertexOrder.end(), 0);
    }
    result.VertexRemap = vertexOrder;
    // Vertex ranges depend on the final indices, so the table comes last. With neither sorting nor
    // compacting, faces and vertices have kept their places and the old table is left as it is.
    if (sorted) {
        data.AttributeTable = BuildAttributeTable(data);
        RefreshVertexRanges(data);
    } else if (flags & D3DXMESHOPT_COMPACT)
        data.AttributeTable.clear(); // faces may have gone
    return S_OK;
}

} // namespace d3d
