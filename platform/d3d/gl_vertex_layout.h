// The vertex attributes a draw feeds the generated shaders, from an FVF code or a vertex
// declaration.
#pragma once

#include "d3d_records.h"

#include <vector>

namespace d3d {

// Attribute locations of the generated programs.
enum TAttribute : UINT {
    kAttribPosition = 0,
    kAttribNormal = 1,
    kAttribDiffuse = 2,
    kAttribSpecular = 3,
    kAttribTexCoord0 = 4, // ... kAttribTexCoord0 + 7
    kAttribTangent = 12,  // read by effects only
    kAttribBinormal = 13,
    kAttribCount = 14,
};

struct TVertexAttribute {
    UINT Location = 0;
    UINT Stream = 0;
    UINT Offset = 0;
    BYTE Type = D3DDECLTYPE_FLOAT3; // a D3DDECLTYPE
};

struct TVertexLayout {
    std::vector<TVertexAttribute> Attributes;
    bool Pretransformed = false; // positions are screen x, y, z and 1/w
    UINT TexCoordSets = 0;
    BYTE TexCoordSizes[8] = {}; // floats per set
    bool Has(UINT location) const;
};

TVertexLayout LayoutFromFVF(DWORD fvf);
TVertexLayout LayoutFromDeclaration(const std::vector<D3DVERTEXELEMENT9>& elements);

} // namespace d3d
