// Making meshes: empty ones of a layout, the box and the sphere.
#include "cpu_mesh.h"
#include "d3dx_buffer.h"
#include "mesh_topology.h"

#include <cmath>
#include <cstring>

namespace d3d {

namespace {

constexpr DWORD kShapeFVF = D3DFVF_XYZ | D3DFVF_NORMAL;

// The layout must equal the one kShapeFVF describes, since Make copies these structs as raw bytes:
// position at offset 0, normal at 12, 24 bytes in all.
struct TShapeVertex {
    D3DXVECTOR3 Position;
    D3DXVECTOR3 Normal;
};

// Collects vertices and triangles in memory until Make turns them into a mesh. Triangle reads the
// positions of its corners to choose the winding, so they must have been added before.
class TShapeBuilder {
public:
    DWORD Add(const D3DXVECTOR3& position, const D3DXVECTOR3& normal) {
        vertices_.push_back({position, normal});
        return DWORD(vertices_.size() - 1);
    }
    // Front faces run clockwise seen from outside: the corners are swapped when the
    // triangle's normal would point away from Outward.
    void Triangle(DWORD a, DWORD b, DWORD c, const D3DXVECTOR3& outward) {
        const D3DXVECTOR3 e1 = vertices_[b].Position - vertices_[a].Position;
        const D3DXVECTOR3 e2 = vertices_[c].Position - vertices_[a].Position;
        D3DXVECTOR3 n;
        D3DXVec3Cross(&n, &e1, &e2);
        // A triangle without area gives 0 here and keeps the order it was passed in, as in a box
        // with a zero dimension.
        if (D3DXVec3Dot(&n, &outward) < 0)
            std::swap(b, c);
        indices_.insert(indices_.end(), {a, b, c});
    }
    // The adjacency pointer is cleared first, so a failure to create the mesh leaves it null. All
    // faces get attribute 0.
    HRESULT Make(IDirect3DDevice9* device, ID3DXMesh** ppMesh, ID3DXBuffer** ppAdjacency) const {
        if (ppAdjacency)
            *ppAdjacency = nullptr;
        TMeshData data;
        D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
        D3DXDeclaratorFromFVF(kShapeFVF, declaration);
        data.Elements = *DeclarationElements(declaration);
        data.Stride = sizeof(TShapeVertex);
        data.Vertices.resize(vertices_.size() * sizeof(TShapeVertex));
        std::memcpy(data.Vertices.data(), vertices_.data(), data.Vertices.size());
        data.Indices = indices_;
        data.Attributes.assign(indices_.size() / 3, 0);
        // One range covers the whole mesh; for the box it reads attribute 0, faces 0 to 11,
        // vertices 0 to 23.
        data.AttributeTable = {{0, 0, DWORD(indices_.size() / 3), 0, DWORD(vertices_.size())}};
        HRESULT hr = CreateMeshFromData(data, D3DXMESH_MANAGED, device, ppMesh);
        // Adjacency goes by position with epsilon 0, so faces that meet at an edge of the box are
        // neighbours although they share no vertex.
        if (SUCCEEDED(hr))
            hr = HandOutDWords(ComputeAdjacency(data, 0), ppAdjacency);
        return hr;
    }

private:
    std::vector<TShapeVertex> vertices_;
    std::vector<DWORD> indices_;
};

} // namespace

HRESULT D3DXCreateMesh(DWORD NumFaces, DWORD NumVertices, DWORD Options,
                       const D3DVERTEXELEMENT9* pDeclaration, IDirect3DDevice9* pD3DDevice,
                       ID3DXMesh** ppMesh) {
    // A null declaration ends up as an empty optional and is refused like one that cannot be read.
    const auto elements = pDeclaration ? DeclarationElements(pDeclaration) : std::nullopt;
    if (!elements)
        return D3DERR_INVALIDCALL;
    return TCpuMesh::Create(NumFaces, NumVertices, Options, *elements, pD3DDevice, ppMesh);
}

HRESULT D3DXCreateMeshFVF(DWORD NumFaces, DWORD NumVertices, DWORD Options, DWORD FVF,
                          IDirect3DDevice9* pD3DDevice, ID3DXMesh** ppMesh) {
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    const HRESULT hr = D3DXDeclaratorFromFVF(FVF, declaration);
    if (FAILED(hr))
        return hr;
    return D3DXCreateMesh(NumFaces, NumVertices, Options, declaration, pD3DDevice, ppMesh);
}

HRESULT D3DXCreateBox(IDirect3DDevice9* pDevice, float Width, float Height, float Depth, ID3DXMesh** ppMesh,
                      ID3DXBuffer** ppAdjacency) {
    // The negated comparisons also refuse NaN, which a plain "Width < 0" would let through. Zero
    // is allowed and gives a flat box.
    if (!pDevice || !ppMesh || !(Width >= 0) || !(Height >= 0) || !(Depth >= 0))
        return D3DERR_INVALIDCALL;
    const D3DXVECTOR3 half(Width / 2, Height / 2, Depth / 2);
    const D3DXVECTOR3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    TShapeBuilder builder;
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
            // Each side has four vertices of its own, because the normal is stored per vertex and
            // differs between sides: 6 sides make 24 vertices and 12 triangles.
            const D3DXVECTOR3 n = axes[axis] * sign;
            const D3DXVECTOR3 u = axes[(axis + 1) % 3], v = axes[(axis + 2) % 3];
            DWORD corner[4];
            // The signs walk around the side, so corners 0 and 2 are opposite and both triangles
            // share that diagonal. For a 2 x 4 x 6 box, corner 0 of the +x side is (1, -2, -3).
            const float su[4] = {-1, -1, 1, 1}, sv[4] = {-1, 1, 1, -1};
            for (int c = 0; c < 4; ++c) {
                const D3DXVECTOR3 p = n + u * su[c] + v * sv[c];
                corner[c] = builder.Add(D3DXVECTOR3(p.x * half.x, p.y * half.y, p.z * half.z), n);
            }
            // The same corner order serves both signs of an axis; Triangle swaps corners on the
            // positive sides, where the order would face inwards.
            builder.Triangle(corner[0], corner[1], corner[2], n);
            builder.Triangle(corner[0], corner[2], corner[3], n);
        }
    return builder.Make(pDevice, ppMesh, ppAdjacency);
}

HRESULT D3DXCreateSphere(IDirect3DDevice9* pDevice, float Radius, UINT Slices, UINT Stacks,
                         ID3DXMesh** ppMesh, ID3DXBuffer** ppAdjacency) {
    // The product is taken in 64 bits so that it cannot wrap. At most 65536 vertices pass, which
    // 16-bit indices can still address: 256 slices and 256 stacks make 65282, but 257 stacks make
    // 65538 and are refused.
    if (!pDevice || !ppMesh || !(Radius >= 0) || Slices < 2 || Stacks < 2 ||
        uint64_t(Slices) * (Stacks - 1) + 2 > 0x10000)
        return D3DERR_INVALIDCALL;
    TShapeBuilder builder;
    // The top must be the first vertex added and the rings must follow stack by stack, because
    // ring computes its numbers from that order.
    const DWORD top = builder.Add(D3DXVECTOR3(0, 0, Radius), D3DXVECTOR3(0, 0, 1));
    for (UINT stack = 1; stack < Stacks; ++stack) {
        const float theta = D3DX_PI * stack / Stacks;
        for (UINT slice = 0; slice < Slices; ++slice) {
            const float phi = 2 * D3DX_PI * slice / Slices;
            const D3DXVECTOR3 n(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi),
                                std::cos(theta));
            builder.Add(n * Radius, n);
        }
    }
    const DWORD bottom = builder.Add(D3DXVECTOR3(0, 0, -Radius), D3DXVECTOR3(0, 0, -1));
    // The 1 skips the top vertex, and the modulo closes the ring: with 8 slices, ring(2, 8) is 9,
    // the same vertex as ring(2, 0).
    auto ring = [&](UINT stack, UINT slice) { return 1 + (stack - 1) * Slices + slice % Slices; };
    // The direction through the middle of a patch; Triangle needs only the side it points to, so
    // its length does not matter.
    auto outward = [&](UINT stack, UINT slice) {
        const float theta = D3DX_PI * (stack + 0.5f) / Stacks, phi = 2 * D3DX_PI * (slice + 0.5f) / Slices;
        return D3DXVECTOR3(std::sin(theta) * std::cos(phi), std::sin(theta) * std::sin(phi), std::cos(theta));
    };
    for (UINT slice = 0; slice < Slices; ++slice) {
        builder.Triangle(top, ring(1, slice), ring(1, slice + 1), outward(0, slice));
        // The quads between two rings. With 2 stacks there is a single ring and the loop does not
        // run, leaving the two caps. In general there are 2 * Slices * (Stacks - 1) faces, 48 for
        // 8 slices and 4 stacks.
        for (UINT stack = 1; stack + 1 < Stacks; ++stack) {
            const D3DXVECTOR3 out = outward(stack, slice);
            builder.Triangle(ring(stack, slice), ring(stack + 1, slice), ring(stack + 1, slice + 1), out);
            builder.Triangle(ring(stack, slice), ring(stack + 1, slice + 1), ring(stack, slice + 1), out);
        }
        builder.Triangle(bottom, ring(Stacks - 1, slice + 1), ring(Stacks - 1, slice),
                         outward(Stacks - 1, slice));
    }
    return builder.Make(pDevice, ppMesh, ppAdjacency);
}

} // namespace d3d
