/*
 * Translates between vertex format codes and element declarations, and rewrites vertices from one
 * layout into another. A code becomes a declaration by appending elements to a builder that keeps
 * the running offset. The way back gathers a candidate code, runs it through the forward
 * translation and accepts it only if the same declaration comes out. Vertex conversion pairs
 * elements by usage and usage index, within stream 0.
 */
#include "vertex_layout.h"

#include <algorithm>
#include <cstring>

namespace d3d {

namespace {

bool SameElement(const D3DVERTEXELEMENT9& a, const D3DVERTEXELEMENT9& b) {
    return a.Stream == b.Stream && a.Offset == b.Offset && a.Type == b.Type && a.Method == b.Method &&
           a.Usage == b.Usage && a.UsageIndex == b.UsageIndex;
}

BYTE FloatType(UINT count) {
    return BYTE(D3DDECLTYPE_FLOAT1 + (count - 1));
}

// Coordinates of texture set i of the vertex format.
UINT TexCoordCount(DWORD fvf, UINT set) {
    // Each set has two bits, from bit 16 up, and their value is not the count: 0 means two
    // coordinates, so a code without size bits describes 2D sets. For set 1 these are bits 18 and
    // 19, where a value of 1 means three.
    switch ((fvf >> (16 + 2 * set)) & 3) {
    case 0:
        return 2;
    case 1:
        return 3;
    case 2:
        return 4;
    default:
        return 1;
    }
}

DWORD TexCoordSizeBits(UINT count, UINT set) {
    switch (count) {
    case 1:
        return D3DFVF_TEXCOORDSIZE1(set);
    case 3:
        return D3DFVF_TEXCOORDSIZE3(set);
    case 4:
        return D3DFVF_TEXCOORDSIZE4(set);
    default:
        return D3DFVF_TEXCOORDSIZE2(set);
    }
}

bool IsFloatType(BYTE type) {
    return type >= D3DDECLTYPE_FLOAT1 && type <= D3DDECLTYPE_FLOAT4;
}

// Packs elements into stream 0 without gaps, each starting where the one before ended, so the
// order of the Add calls is the vertex layout.
class TDeclBuilder {
public:
    void Add(BYTE type, BYTE usage, BYTE usageIndex = 0) {
        elements_.push_back({0, WORD(offset_), type, D3DDECLMETHOD_DEFAULT, usage, usageIndex});
        offset_ += DeclTypeSize(type);
    }
    const std::vector<D3DVERTEXELEMENT9>& Elements() const { return elements_; }

private:
    std::vector<D3DVERTEXELEMENT9> elements_;
    UINT offset_ = 0;
};

bool AddPositionElements(DWORD fvf, TDeclBuilder& builder) {
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    switch (position) {
    case 0:
        return true;
    case D3DFVF_XYZ:
        builder.Add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION);
        return true;
    case D3DFVF_XYZRHW:
        builder.Add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITIONT);
        return true;
    case D3DFVF_XYZW:
        builder.Add(D3DDECLTYPE_FLOAT4, D3DDECLUSAGE_POSITION);
        return true;
    case D3DFVF_XYZB1:
    case D3DFVF_XYZB2:
    case D3DFVF_XYZB3:
    case D3DFVF_XYZB4:
    case D3DFVF_XYZB5: {
        builder.Add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_POSITION);
        // The blended codes rise in steps of 2 from D3DFVF_XYZRHW, so D3DFVF_XYZB3 gives 3 betas.
        // With a last-beta flag the third holds packed indices, leaving a FLOAT2 of weights. Five
        // betas pass only with such a flag, as no float type has five values.
        UINT betas = (position - D3DFVF_XYZRHW) / 2;
        const bool lastBetaIndices = fvf & (D3DFVF_LASTBETA_UBYTE4 | D3DFVF_LASTBETA_D3DCOLOR);
        UINT weights = lastBetaIndices ? betas - 1 : betas;
        if (weights > 4)
            return false;
        if (weights > 0)
            builder.Add(FloatType(weights), D3DDECLUSAGE_BLENDWEIGHT);
        if (lastBetaIndices)
            builder.Add((fvf & D3DFVF_LASTBETA_UBYTE4) ? D3DDECLTYPE_UBYTE4 : D3DDECLTYPE_D3DCOLOR,
                        D3DDECLUSAGE_BLENDINDICES);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

HRESULT D3DXDeclaratorFromFVF(DWORD FVF, D3DVERTEXELEMENT9 pDeclaration[MAX_FVF_DECL_SIZE]) {
    if (!pDeclaration)
        return D3DERR_INVALIDCALL;
    TDeclBuilder builder;
    if (!AddPositionElements(FVF, builder))
        return D3DERR_INVALIDCALL;
    // A vertex format stores its parts in a fixed order, and the offsets follow the Add calls, so
    // these tests may not be reordered.
    if (FVF & D3DFVF_NORMAL)
        builder.Add(D3DDECLTYPE_FLOAT3, D3DDECLUSAGE_NORMAL);
    if (FVF & D3DFVF_PSIZE)
        builder.Add(D3DDECLTYPE_FLOAT1, D3DDECLUSAGE_PSIZE);
    if (FVF & D3DFVF_DIFFUSE)
        builder.Add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 0);
    if (FVF & D3DFVF_SPECULAR)
        builder.Add(D3DDECLTYPE_D3DCOLOR, D3DDECLUSAGE_COLOR, 1);
    const UINT sets = (FVF & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
    if (sets > 8)
        return D3DERR_INVALIDCALL;
    for (UINT set = 0; set < sets; ++set)
        builder.Add(FloatType(TexCoordCount(FVF, set)), D3DDECLUSAGE_TEXCOORD, BYTE(set));
    const auto& elements = builder.Elements();
    // The caller's array is written only once the whole code is accepted. At most 15 elements can
    // arise, so the end marker fits too.
    std::copy(elements.begin(), elements.end(), pDeclaration);
    pDeclaration[elements.size()] = D3DDECL_END();
    return S_OK;
}

HRESULT D3DXFVFFromDeclarator(const D3DVERTEXELEMENT9* pDeclaration, DWORD* pFVF) {
    if (!pDeclaration || !pFVF)
        return D3DERR_INVALIDCALL;
    const auto elements = DeclarationElements(pDeclaration);
    if (!elements)
        return D3DERR_INVALIDCALL;
    // Builds the one code that could describe the declaration, then checks that it does.
    DWORD fvf = 0;
    UINT weights = 0;
    // The switch lets through more than a code can express, such as a FLOAT2 position taken as
    // D3DFVF_XYZ; the comparison at the end rejects it.
    for (const auto& e : *elements) {
        switch (e.Usage) {
        case D3DDECLUSAGE_POSITION:
            fvf |= e.Type == D3DDECLTYPE_FLOAT4 ? D3DFVF_XYZW : D3DFVF_XYZ;
            break;
        case D3DDECLUSAGE_POSITIONT:
            fvf |= D3DFVF_XYZRHW;
            break;
        case D3DDECLUSAGE_BLENDWEIGHT:
            weights = IsFloatType(e.Type) ? e.Type - D3DDECLTYPE_FLOAT1 + 1 : 0;
            break;
        case D3DDECLUSAGE_BLENDINDICES:
            ++weights;
            fvf |= e.Type == D3DDECLTYPE_UBYTE4 ? D3DFVF_LASTBETA_UBYTE4 : D3DFVF_LASTBETA_D3DCOLOR;
            break;
        case D3DDECLUSAGE_NORMAL:
            fvf |= D3DFVF_NORMAL;
            break;
        case D3DDECLUSAGE_PSIZE:
            fvf |= D3DFVF_PSIZE;
            break;
        case D3DDECLUSAGE_COLOR:
            fvf |= e.UsageIndex == 0 ? D3DFVF_DIFFUSE : D3DFVF_SPECULAR;
            break;
        case D3DDECLUSAGE_TEXCOORD:
            if (!IsFloatType(e.Type))
                return D3DERR_INVALIDCALL;
            // The number of sets is a counter inside the code, so it is added to, while the size
            // bits of the set are merged in.
            fvf += D3DFVF_TEX1;
            fvf |= TexCoordSizeBits(e.Type - D3DDECLTYPE_FLOAT1 + 1, e.UsageIndex);
            break;
        default:
            return D3DERR_INVALIDCALL;
        }
    }
    if (weights > 0) {
        if ((fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZ || weights > 5)
            return D3DERR_INVALIDCALL;
        // Two weights plus indices make 3, and 4 + 2 * 3 = 10 is D3DFVF_XYZB3. The old position
        // bits must go first: D3DFVF_XYZ left in would turn D3DFVF_XYZB2 into D3DFVF_XYZB3.
        fvf = (fvf & ~D3DFVF_POSITION_MASK) | (D3DFVF_XYZRHW + 2 * weights);
    }
    D3DVERTEXELEMENT9 check[MAX_FVF_DECL_SIZE];
    if (FAILED(D3DXDeclaratorFromFVF(fvf, check)))
        return D3DERR_INVALIDCALL;
    // Goes one step past the last element to compare the end markers too. If check is shorter, it
    // differs at its own marker, which stops the loop before entries that were never written.
    for (size_t i = 0; i <= elements->size(); ++i) {
        const D3DVERTEXELEMENT9 expected = i < elements->size() ? (*elements)[i] : D3DDECL_END();
        if (!SameElement(check[i], expected))
            return D3DERR_INVALIDCALL;
    }
    *pFVF = fvf;
    return S_OK;
}

// Takes the furthest end of an element in the given stream, so array order does not matter and
// gaps count: FLOAT3 at 0 and D3DCOLOR at 12 give 16. A null or unterminated declaration gives 0.
UINT D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* pDecl, DWORD Stream) {
    const auto elements = pDecl ? DeclarationElements(pDecl) : std::nullopt;
    if (!elements)
        return 0;
    UINT size = 0;
    for (const auto& e : *elements)
        if (e.Stream == Stream)
            size = std::max(size, UINT(e.Offset) + DeclTypeSize(e.Type));
    return size;
}

// Reads through pDecl without a test, so callers must rule out null first.
std::optional<std::vector<D3DVERTEXELEMENT9>> DeclarationElements(const D3DVERTEXELEMENT9* pDecl) {
    std::vector<D3DVERTEXELEMENT9> elements;
    for (UINT i = 0; i < MAX_FVF_DECL_SIZE; ++i) {
        if (pDecl[i].Stream == 0xFF)
            return elements;
        elements.push_back(pDecl[i]);
    }
    return std::nullopt;
}

// The first match wins. The result points into elements, so it lasts only while that vector lives
// unchanged.
const D3DVERTEXELEMENT9* FindElement(const std::vector<D3DVERTEXELEMENT9>& elements, BYTE usage,
                                     BYTE usageIndex) {
    for (const auto& e : elements)
        if (e.Usage == usage && e.UsageIndex == usageIndex)
            return &e;
    return nullptr;
}

namespace {

void ConvertElement(const D3DVERTEXELEMENT9& from, const uint8_t* source, const D3DVERTEXELEMENT9& to,
                    uint8_t* target) {
    if (from.Type == to.Type) {
        std::memcpy(target, source, DeclTypeSize(to.Type));
        return;
    }
    if (IsFloatType(from.Type) && IsFloatType(to.Type)) {
        float values[4] = {0, 0, 0, 0};
        const UINT fromCount = from.Type - D3DDECLTYPE_FLOAT1 + 1;
        const UINT toCount = to.Type - D3DDECLTYPE_FLOAT1 + 1;
        std::memcpy(values, source, fromCount * sizeof(float));
        if (toCount == 4 && fromCount == 3)
            values[3] = 1; // a point widened to homogeneous form
        std::memcpy(target, values, toCount * sizeof(float));
        return;
    }
    // Other pairs of types, such as FLOAT4 into D3DCOLOR, are not converted and give zeros.
    std::memset(target, 0, DeclTypeSize(to.Type));
}

} // namespace

void ConvertVertices(const std::vector<D3DVERTEXELEMENT9>& from, UINT fromStride, const void* source,
                     const std::vector<D3DVERTEXELEMENT9>& to, UINT toStride, void* target, UINT count) {
    auto* out = static_cast<uint8_t*>(target);
    const auto* in = static_cast<const uint8_t*>(source);
    // Clearing first zeroes gaps and unmatched elements. It also means that source and target may
    // not overlap, and target must hold toStride * count bytes.
    std::memset(out, 0, size_t(toStride) * count);
    for (const auto& t : to) {
        const D3DVERTEXELEMENT9* f = FindElement(from, t.Usage, t.UsageIndex);
        if (!f || t.Stream != 0 || f->Stream != 0)
            continue;
        for (UINT v = 0; v < count; ++v)
            ConvertElement(*f, in + size_t(v) * fromStride + f->Offset, t,
                           out + size_t(v) * toStride + t.Offset);
    }
}

} // namespace d3d
