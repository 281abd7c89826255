// Vertex layouts: conversion between vertex format codes and declarations, element sizes,
// and copying vertices from one layout into another.
#pragma once

#include "d3d_records.h"
#include "formats.h"

#include <optional>
#include <vector>

namespace d3d {

// Room for the longest declaration, end marker included.
constexpr UINT MAX_FVF_DECL_SIZE = 65;

// The declaration of the vertex format, end marker included in Declaration.
// D3DERR_INVALIDCALL for a code this layer cannot express.
HRESULT D3DXDeclaratorFromFVF(DWORD FVF, D3DVERTEXELEMENT9 pDeclaration[MAX_FVF_DECL_SIZE]);
// The vertex format code of the declaration; D3DERR_INVALIDCALL when it has none (other
// elements, another order, or several streams).
HRESULT D3DXFVFFromDeclarator(const D3DVERTEXELEMENT9* pDeclaration, DWORD* pFVF);
// The vertex size of stream 0: the end of its last element.
UINT D3DXGetDeclVertexSize(const D3DVERTEXELEMENT9* pDecl, DWORD Stream);
// Elements before the end marker; nothing when there is no end marker within
// MAX_FVF_DECL_SIZE entries.
std::optional<std::vector<D3DVERTEXELEMENT9>> DeclarationElements(const D3DVERTEXELEMENT9* pDecl);

// The element of the usage and usage index, or nullptr.
const D3DVERTEXELEMENT9* FindElement(const std::vector<D3DVERTEXELEMENT9>& elements, BYTE usage,
                                     BYTE usageIndex = 0);

// Copies Count vertices from the source layout into the target layout: each target element
// takes the source element of the same usage and usage index (float types widened or
// narrowed, a missing fourth component 1 for FLOAT4 from FLOAT3, others 0); target elements
// the source lacks are zero.
void ConvertVertices(const std::vector<D3DVERTEXELEMENT9>& from, UINT fromStride, const void* source,
                     const std::vector<D3DVERTEXELEMENT9>& to, UINT toStride, void* target, UINT count);

} // namespace d3d
