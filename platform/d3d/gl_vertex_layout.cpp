/*
 * Turns either description of a vertex into the same list of shader locations, streams, offsets
 * and types, so later steps need not know where it came from. An FVF code implies its offsets,
 * which are added up field by field, while a declaration states them and only its usages need
 * translating.
 */
#include "gl_vertex_layout.h"

#include <algorithm>

namespace d3d {

bool TVertexLayout::Has(UINT location) const {
    return std::any_of(Attributes.begin(), Attributes.end(),
                       [location](const TVertexAttribute& a) { return a.Location == location; });
}

// All fields lie in stream 0, and the checks follow the order in which FVF fields lie in memory. A
// field that is present must advance offset even if no attribute reads it, or those behind it
// would be read from the wrong place.
TVertexLayout LayoutFromFVF(DWORD fvf) {
    TVertexLayout layout;
    UINT offset = 0;
    const DWORD position = fvf & D3DFVF_POSITION_MASK;
    if (position == D3DFVF_XYZRHW) {
        layout.Pretransformed = true;
        layout.Attributes.push_back({kAttribPosition, 0, 0, D3DDECLTYPE_FLOAT4});
        offset = 16;
    } else if (position != 0) {
        // Only x, y and z are read, but the offset skips the whole position. D3DFVF_XYZB2 is 8 and
        // D3DFVF_XYZRHW is 4, so (8 - 4) / 2 gives two weights and an offset of 12 + 8 = 20.
        layout.Attributes.push_back({kAttribPosition, 0, 0, D3DDECLTYPE_FLOAT3});
        // Blend weights follow the position; the fixed pipeline here does not blend.
        offset = position == D3DFVF_XYZW
                     ? 16
                     : 12 + 4 * (position >= D3DFVF_XYZB1 ? (position - D3DFVF_XYZRHW) / 2 : 0);
    }
    if (fvf & D3DFVF_NORMAL) {
        layout.Attributes.push_back({kAttribNormal, 0, offset, D3DDECLTYPE_FLOAT3});
        offset += 12;
    }
    if (fvf & D3DFVF_PSIZE)
        offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        layout.Attributes.push_back({kAttribDiffuse, 0, offset, D3DDECLTYPE_D3DCOLOR});
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        layout.Attributes.push_back({kAttribSpecular, 0, offset, D3DDECLTYPE_D3DCOLOR});
        offset += 4;
    }
    // The count field can hold up to 15, but TexCoordSizes and the locations have room for 8.
    layout.TexCoordSets = std::min<DWORD>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
    static constexpr BYTE kFloatsBySizeCode[4] = {2, 3, 4, 1};
    static constexpr BYTE kTypeByFloats[5] = {0, D3DDECLTYPE_FLOAT1, D3DDECLTYPE_FLOAT2, D3DDECLTYPE_FLOAT3,
                                              D3DDECLTYPE_FLOAT4};
    for (UINT set = 0; set < layout.TexCoordSets; ++set) {
        // Each set has a two-bit size code from bit 16 up. For set 1 that is bits 18 and 19; a
        // code of 1 there means three floats, 12 bytes.
        const BYTE floats = kFloatsBySizeCode[(fvf >> (16 + 2 * set)) & 3];
        layout.TexCoordSizes[set] = floats;
        layout.Attributes.push_back({kAttribTexCoord0 + set, 0, offset, kTypeByFloats[floats]});
        offset += 4u * floats;
    }
    return layout;
}

namespace {
BYTE FloatsOf(BYTE type) {
    switch (type) {
    case D3DDECLTYPE_FLOAT1:
        return 1;
    case D3DDECLTYPE_FLOAT2:
    case D3DDECLTYPE_SHORT2:
        return 2;
    case D3DDECLTYPE_FLOAT3:
        return 3;
    default:
        return 4;
    }
}
} // namespace

// A location left at kAttribCount marks an element the shaders do not read, and it is dropped at
// the end of the loop. The list must come without the D3DDECL_END marker, whose usage of 0 equals
// D3DDECLUSAGE_POSITION.
TVertexLayout LayoutFromDeclaration(const std::vector<D3DVERTEXELEMENT9>& elements) {
    TVertexLayout layout;
    for (const D3DVERTEXELEMENT9& e : elements) {
        UINT location = kAttribCount;
        switch (e.Usage) {
        case D3DDECLUSAGE_POSITIONT:
            layout.Pretransformed = true;
            location = kAttribPosition;
            break;
        case D3DDECLUSAGE_POSITION:
            location = e.UsageIndex == 0 ? kAttribPosition : kAttribCount;
            break;
        case D3DDECLUSAGE_NORMAL:
            location = e.UsageIndex == 0 ? kAttribNormal : kAttribCount;
            break;
        case D3DDECLUSAGE_COLOR:
            location = e.UsageIndex == 0   ? kAttribDiffuse
                       : e.UsageIndex == 1 ? kAttribSpecular
                                           : kAttribCount;
            break;
        case D3DDECLUSAGE_TEXCOORD:
            if (e.UsageIndex < 8) {
                location = kAttribTexCoord0 + e.UsageIndex;
                // The highest index decides, as elements may come in any order. A lone index 2
                // gives three sets, the first two with size 0.
                layout.TexCoordSets = std::max<UINT>(layout.TexCoordSets, e.UsageIndex + 1u);
                layout.TexCoordSizes[e.UsageIndex] = FloatsOf(e.Type);
            }
            break;
        case D3DDECLUSAGE_TANGENT:
            location = e.UsageIndex == 0 ? kAttribTangent : kAttribCount;
            break;
        case D3DDECLUSAGE_BINORMAL:
            location = e.UsageIndex == 0 ? kAttribBinormal : kAttribCount;
            break;
        default: // blend data: not read
            break;
        }
        if (location < kAttribCount)
            layout.Attributes.push_back({location, e.Stream, e.Offset, e.Type});
    }
    return layout;
}

} // namespace d3d
