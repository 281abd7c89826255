// Cleaning, welding, normals, simplification and concatenation.
#include "d3dx_buffer.h"
#include "mesh_data.h"
#include "mesh_optimize.h"
#include "mesh_topology.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <numeric>
#include <string>

namespace d3d {

namespace {

// Used for every component when the caller of D3DXWeldVertices passes no epsilons.
constexpr float kDefaultWeldEpsilon = 1e-6f;

// The first face that names a vertex beyond the mesh, as a message; empty when none does.
std::string FindBadIndex(const TMeshData& data) {
    for (size_t i = 0; i < data.Indices.size(); ++i)
        if (data.Indices[i] >= data.VertexCount())
            return "face " + std::to_string(i / 3) + " names vertex " + std::to_string(data.Indices[i]) +
                   ", but the mesh has " + std::to_string(data.VertexCount()) + " vertices";
    return {};
}

// True when face b runs through the corners of face a the other way round.
bool Reversed(const DWORD a[3], const DWORD b[3]) {
    // Each shift tries another corner of b as the start and reads b backwards from there. For a =
    // 1 2 3 and b = 2 1 3, shift 1 reads 1, 2, 3 and matches.
    for (int shift = 0; shift < 3; ++shift)
        if (a[0] == b[shift] && a[1] == b[(shift + 2) % 3] && a[2] == b[(shift + 1) % 3])
            return true;
    return false;
}

// The tolerance for one vertex element. A usage without a tolerance of its own gets 0, so its
// values must be equal to match.
float WeldEpsilonOf(const D3DVERTEXELEMENT9& e, const D3DXWELDEPSILONS& eps) {
    switch (e.Usage) {
    case D3DDECLUSAGE_POSITION:
        return eps.Position;
    case D3DDECLUSAGE_BLENDWEIGHT:
        return eps.BlendWeights;
    case D3DDECLUSAGE_NORMAL:
        return eps.Normal;
    case D3DDECLUSAGE_PSIZE:
        return eps.PSize;
    case D3DDECLUSAGE_COLOR:
        // Colour 0 is the diffuse one; every higher index is compared with the specular tolerance.
        return e.UsageIndex == 0 ? eps.Diffuse : eps.Specular;
    case D3DDECLUSAGE_TEXCOORD:
        // The tolerances cover eight texture coordinate sets; the check keeps a higher index from
        // reading past the array.
        return e.UsageIndex < 8 ? eps.Texcoord[e.UsageIndex] : 0;
    case D3DDECLUSAGE_TANGENT:
        return eps.Tangent;
    case D3DDECLUSAGE_BINORMAL:
        return eps.Binormal;
    default:
        return 0;
    }
}

// Floats are compared one by one and colours channel by channel; other types must agree byte for
// byte, whatever the epsilon.
bool ElementsMatch(const D3DVERTEXELEMENT9& e, const uint8_t* a, const uint8_t* b, float epsilon) {
    const UINT size = DeclTypeSize(e.Type);
    if (e.Type >= D3DDECLTYPE_FLOAT1 && e.Type <= D3DDECLTYPE_FLOAT4) {
        for (UINT i = 0; i < size / 4; ++i) {
            float x, y;
            std::memcpy(&x, a + 4 * i, 4);
            std::memcpy(&y, b + 4 * i, 4);
            // Written as a negation so that NaN counts as a mismatch, even against another NaN.
            if (!(std::fabs(x - y) <= epsilon))
                return false;
        }
        return true;
    }
    if (e.Type == D3DDECLTYPE_D3DCOLOR) {
        // Channels are scaled to 0..1 before the comparison. Values 128 and 129 differ by about
        // 0.0039, so an epsilon of 0.004 joins them while the default one demands equal channels.
        for (UINT i = 0; i < 4; ++i)
            if (std::fabs((int(a[i]) - int(b[i])) / 255.0f) > epsilon)
                return false;
        return true;
    }
    return std::memcmp(a, b, size) == 0;
}

// Compares vertex v with the kept vertex w; with Partial, the components of v that match
// are made equal to those of w. True when every component matches.
bool WeldMatch(TMeshData& data, DWORD v, DWORD w, const D3DXWELDEPSILONS& eps, bool partial) {
    // The loop does not stop at the first mismatch, because with Partial the elements after it
    // must still be aligned.
    bool all = true;
    for (const auto& e : data.Elements) {
        uint8_t* a = data.Vertex(v) + e.Offset;
        const uint8_t* b = data.Vertex(w) + e.Offset;
        if (ElementsMatch(e, a, b, WeldEpsilonOf(e, eps))) {
            // Only v is changed, never the kept vertex. The change stays even when another element
            // differs and v is kept as a vertex of its own.
            if (partial)
                std::memcpy(a, b, DeclTypeSize(e.Type));
        } else {
            all = false;
        }
    }
    return all;
}

// Drops the vertices no face uses, keeping the order of the rest.
std::vector<DWORD> RemoveUnusedVertices(TMeshData& data) {
    std::vector<bool> used(data.VertexCount(), false);
    for (DWORD index : data.Indices)
        used[index] = true;
    std::vector<DWORD> kept;
    for (DWORD v = 0; v < data.VertexCount(); ++v)
        if (used[v])
            kept.push_back(v);
    // The list serves as the new order and as the remap that is returned. If faces use 0, 2 and 3
    // of four vertices, it is {0, 2, 3} and old vertex 2 becomes 1.
    ReorderVertices(data, kept);
    return kept;
}

// The angle in radians at corner At between the edges to A and B. The clamp is needed because
// rounding can push the dot product just past 1, where acos returns NaN.
float CornerAngle(const D3DXVECTOR3& at, const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
    D3DXVECTOR3 u = a - at, w = b - at;
    D3DXVec3Normalize(&u, &u);
    D3DXVec3Normalize(&w, &w);
    return std::acos(std::clamp(D3DXVec3Dot(&u, &w), -1.0f, 1.0f));
}

} // namespace

// Works on a copy of the mesh data and creates a new mesh from it. The caller's adjacency is not
// used; neighbours are worked out from the positions. PAdjacencyOut needs room for three entries
// per face.
HRESULT D3DXCleanMesh(DWORD CleanType, ID3DXMesh* pMeshIn, const DWORD*, ID3DXMesh** ppMeshOut,
                      DWORD* pAdjacencyOut, ID3DXBuffer** ppErrorsAndWarnings) {
    if (ppErrorsAndWarnings)
        *ppErrorsAndWarnings = nullptr;
    // Any cleaning bit other than back facing is refused. A CleanType of 0 passes and skips the
    // splitting.
    if (!pMeshIn || !ppMeshOut || (CleanType & ~D3DXCLEAN_BACKFACING))
        return D3DERR_INVALIDCALL;
    *ppMeshOut = nullptr;
    TMeshData data;
    HRESULT hr = ReadMeshData(pMeshIn, data);
    if (FAILED(hr))
        return hr;
    const std::string bad = FindBadIndex(data);
    if (!bad.empty()) {
        HandOutText(bad, ppErrorsAndWarnings);
        return D3DXERR_INVALIDDATA;
    }
    // Faces are compared by point rather than by vertex number, so a back face is found even if
    // its corners are separate vertices with other normals.
    std::vector<DWORD> points = PointReps(data, 0);
    if (CleanType & D3DXCLEAN_BACKFACING) {
        // The sorted points are the key, so both windings of a triangle meet in one entry. The
        // value is the first face found there, and later faces are compared with that one only.
        std::map<std::array<DWORD, 3>, DWORD> firstFace;
        for (DWORD f = 0; f < data.FaceCount(); ++f) {
            DWORD corners[3];
            for (int k = 0; k < 3; ++k)
                corners[k] = points[data.Indices[size_t(f) * 3 + k]];
            std::array<DWORD, 3> key = {corners[0], corners[1], corners[2]};
            std::sort(key.begin(), key.end());
            const auto [it, fresh] = firstFace.emplace(key, f);
            if (fresh)
                continue;
            DWORD first[3];
            for (int k = 0; k < 3; ++k)
                first[k] = points[data.Indices[size_t(it->second) * 3 + k]];
            // A repeated face with the same winding is left as it is; only the opposite winding is
            // split off.
            if (!Reversed(first, corners))
                continue;
            // The back face gets corners of its own: a new point each.
            for (int k = 0; k < 3; ++k) {
                DWORD& index = data.Indices[size_t(f) * 3 + k];
                const UINT copy = data.VertexCount();
                data.Vertices.insert(data.Vertices.end(), data.Vertex(index),
                                     data.Vertex(index) + data.Stride);
                index = copy;
                // Points needs one entry per vertex, so it grows with the vertices. Naming the
                // copy as its own point is what separates the back face from the front in the
                // adjacency below.
                points.push_back(copy);
            }
        }
    }
    // The copies lie at the end of the vertices, outside the ranges read from the mesh, so the
    // table is brought up to date before the new mesh is made.
    RefreshVertexRanges(data);
    IDirect3DDevice9* device = nullptr;
    pMeshIn->GetDevice(&device);
    hr = CreateMeshFromData(data, pMeshIn->GetOptions(), device, ppMeshOut);
    // GetDevice added a reference; it is given back before the result is checked, so the failure
    // path does not keep it.
    device->Release();
    if (FAILED(hr))
        return hr;
    if (pAdjacencyOut) {
        // Uses the edited point list. Computing the points again from positions would rejoin the
        // copies with the front face, as they lie in the same place.
        const auto adjacency = ComputeAdjacencyOfPoints(data, points);
        std::copy(adjacency.begin(), adjacency.end(), pAdjacencyOut);
    }
    return S_OK;
}

// Works on the mesh in place: finds a target for each vertex, redirects the indices, drops unused
// vertices if allowed and writes the data back. No face is removed or moved, so the face remap is
// the identity, and a face whose corners weld together stays.
HRESULT D3DXWeldVertices(ID3DXMesh* pMesh, DWORD Flags, const D3DXWELDEPSILONS* pEpsilons, const DWORD*,
                         DWORD* pAdjacencyOut, DWORD* pFaceRemap, ID3DXBuffer** ppVertexRemap) {
    if (!pMesh)
        return D3DERR_INVALIDCALL;
    TMeshData data;
    HRESULT hr = ReadMeshData(pMesh, data);
    if (FAILED(hr))
        return hr;
    D3DXWELDEPSILONS eps;
    if (pEpsilons) {
        eps = *pEpsilons;
    } else {
        eps.Position = eps.BlendWeights = eps.Normal = eps.PSize = eps.Specular = eps.Diffuse = eps.Tangent =
            eps.Binormal = eps.TessFactor = kDefaultWeldEpsilon;
        std::fill(std::begin(eps.Texcoord), std::end(eps.Texcoord), kDefaultWeldEpsilon);
    }
    const bool weldAll = Flags & D3DXWELDEPSILONS_WELDALL;
    const bool partial = Flags & D3DXWELDEPSILONS_WELDPARTIALMATCHES;

    // Only vertices at one point can be welded; within a point, each vertex joins the first
    // kept vertex it matches.
    const std::vector<DWORD> points = PointReps(data, eps.Position);
    // Per point, the vertices that stay. The list is empty for the first vertex of a point, so
    // that one is always kept.
    std::map<DWORD, std::vector<DWORD>> keptAtPoint;
    std::vector<DWORD> target(data.VertexCount());
    for (DWORD v = 0; v < data.VertexCount(); ++v) {
        target[v] = v;
        auto& kept = keptAtPoint[points[v]];
        // With WELDALL sharing a point is enough: WeldMatch is not called, so nothing is compared
        // and partial matching has no effect.
        for (DWORD w : kept)
            if (weldAll || WeldMatch(data, v, w, eps, partial)) {
                target[v] = w;
                break;
            }
        if (target[v] == v)
            kept.push_back(v);
    }
    // One lookup is enough, because a target is always a kept vertex and a kept vertex is its own
    // target.
    for (DWORD& index : data.Indices)
        index = target[index];

    // Gives the old number of each new vertex. It stays the identity when vertices may not be
    // removed; welded ones then remain in the buffer without a face using them.
    std::vector<DWORD> remap(data.VertexCount());
    std::iota(remap.begin(), remap.end(), 0);
    if (!(Flags & D3DXWELDEPSILONS_DONOTREMOVEVERTICES))
        remap = RemoveUnusedVertices(data);
    RefreshVertexRanges(data);
    hr = ReplaceMeshData(pMesh, data);
    if (FAILED(hr))
        return hr;
    if (pAdjacencyOut) {
        // Epsilon 0 is used on the welded data: corners that now share a vertex or have equal
        // positions are joined, while points that are only close and were not welded stay apart.
        const auto adjacency = ComputeAdjacency(data, 0);
        std::copy(adjacency.begin(), adjacency.end(), pAdjacencyOut);
    }
    if (pFaceRemap)
        std::iota(pFaceRemap, pFaceRemap + data.FaceCount(), 0);
    return HandOutDWords(remap, ppVertexRemap);
}

// Sums the face normals at each point, weighted by the corner's angle, and writes the normalized
// sums straight into the vertex buffer. The other vertex elements are not touched.
HRESULT D3DXComputeNormals(ID3DXBaseMesh* pMesh, const DWORD* pAdjacency) {
    TMeshData data;
    HRESULT hr = ReadMeshData(pMesh, data);
    if (FAILED(hr))
        return hr;
    const D3DVERTEXELEMENT9* normal = FindElement(data.Elements, D3DDECLUSAGE_NORMAL);
    // The result is written as three floats, so a normal stored in another type is refused.
    if (!normal || normal->Type != D3DDECLTYPE_FLOAT3)
        return D3DERR_INVALIDCALL;
    // With adjacency, corners at one point share their normal (smooth across split seams).
    std::vector<DWORD> points(data.VertexCount());
    if (pAdjacency)
        points = PointReps(data, 0);
    else
        std::iota(points.begin(), points.end(), 0);
    // Indexed by vertex number, but only the entries of the points' representatives are added to.
    std::vector<D3DXVECTOR3> sums(data.VertexCount(), D3DXVECTOR3(0, 0, 0));
    for (DWORD f = 0; f < data.FaceCount(); ++f) {
        D3DXVECTOR3 p[3];
        FaceCorners(data, f, p);
        D3DXVECTOR3 e1 = p[1] - p[0], e2 = p[2] - p[0], n;
        D3DXVec3Cross(&n, &e1, &e2);
        // A face without area has no direction to contribute.
        if (D3DXVec3LengthSq(&n) == 0)
            continue;
        D3DXVec3Normalize(&n, &n);
        // Weighting by angle makes the result independent of how a flat side is cut. At a box
        // corner, two triangles with 45 degrees each count as much as one with 90.
        for (int k = 0; k < 3; ++k)
            sums[points[data.Indices[size_t(f) * 3 + k]]] +=
                n * CornerAngle(p[k], p[(k + 1) % 3], p[(k + 2) % 3]);
    }
    void* bytes = nullptr;
    hr = pMesh->LockVertexBuffer(0, &bytes);
    if (FAILED(hr))
        return hr;
    auto* vertices = static_cast<uint8_t*>(bytes);
    for (DWORD v = 0; v < data.VertexCount(); ++v) {
        // Reads the sum of the representative, so all vertices of one point receive the same
        // normal.
        D3DXVECTOR3 n = sums[points[v]];
        D3DXVec3Normalize(&n, &n);
        std::memcpy(vertices + size_t(v) * data.Stride + normal->Offset, &n, sizeof(n));
    }
    return pMesh->UnlockVertexBuffer();
}

HRESULT D3DXSimplifyMesh(ID3DXMesh* pMesh, const DWORD*, const void*, const float*, DWORD, DWORD Options,
                         ID3DXMesh** ppMesh) {
    if (!pMesh || !ppMesh || !(Options & (D3DXMESHSIMP_VERTEX | D3DXMESHSIMP_FACE)))
        return D3DERR_INVALIDCALL;
    return CopyMesh(pMesh, pMesh->GetOptions(), nullptr, ppMesh);
}

// Appends the meshes in order into one set of data. The layout is that of pDecl or, without one,
// that of the first mesh. Matrices are refused, and attribute numbers are taken over unchanged, so
// equal numbers from different meshes become one attribute.
HRESULT D3DXConcatenateMeshes(ID3DXMesh** ppMeshes, UINT NumMeshes, DWORD Options,
                              const D3DXMATRIX* pGeomXForms, const D3DXMATRIX* pTextureXForms,
                              const D3DVERTEXELEMENT9* pDecl, IDirect3DDevice9* pD3DDevice,
                              ID3DXMesh** ppMeshOut) {
    if (!ppMeshes || NumMeshes == 0 || !ppMeshOut || !pD3DDevice || pGeomXForms || pTextureXForms)
        return D3DERR_INVALIDCALL;
    *ppMeshOut = nullptr;
    TMeshData combined;
    for (UINT m = 0; m < NumMeshes; ++m) {
        TMeshData part;
        const HRESULT hr = ReadMeshData(ppMeshes[m], part);
        if (FAILED(hr))
            return hr;
        // The layout must be set before the first vertices are added, as the resize and the
        // conversion below depend on it.
        if (m == 0) {
            if (pDecl) {
                const auto elements = DeclarationElements(pDecl);
                if (!elements || elements->empty())
                    return D3DERR_INVALIDCALL;
                combined.Elements = *elements;
                combined.Stride = D3DXGetDeclVertexSize(pDecl, 0);
            } else {
                combined.Elements = part.Elements;
                combined.Stride = part.Stride;
            }
        }
        // Must be read before the resize, since it is the number of vertices already there. After
        // a part with 24 vertices, index 3 of the next one becomes 27.
        const UINT base = combined.VertexCount();
        combined.Vertices.resize(combined.Vertices.size() + size_t(part.VertexCount()) * combined.Stride);
        // Each part is converted from its own layout, so the meshes need not have the same one.
        ConvertVertices(part.Elements, part.Stride, part.Vertices.data(), combined.Elements, combined.Stride,
                        combined.Vertex(base), part.VertexCount());
        for (DWORD index : part.Indices)
            combined.Indices.push_back(index + base);
        combined.Attributes.insert(combined.Attributes.end(), part.Attributes.begin(), part.Attributes.end());
    }
    return CreateMeshFromData(combined, Options, pD3DDevice, ppMeshOut);
}

} // namespace d3d
