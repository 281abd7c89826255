// Meshes from and to .x files. A loaded mesh holds positions and, when the file gives them,
// normals, vertex colours and one set of texture coordinates (vertex format XYZ | NORMAL |
// DIFFUSE | TEX1 as present); its faces are triangles (polygons become fans), sorted by
// material with an attribute table. Corners that share a position but not a normal become
// vertices of their own. Bad data is logged with its reason and answered with
// D3DXERR_INVALIDDATA or a D3DXFERR_ code; the outputs are then nullptr.
#pragma once

#include "d3dx_mesh.h"
#include "d3dx_xfile.h"

#include <string>

namespace d3d {

// Outputs: adjacency (3 DWORDs per face), materials (D3DXMATERIAL array; its texture
// names live in the same buffer; nullptr when the file has no material list), the count
// of materials and the mesh. Effect instances are not kept by this layer:
// *ppEffectInstances is always nullptr. Every output but ppMesh may be nullptr.
//
// From a file: every mesh of the file, each moved by the transforms of the frames around
// it, joined into one; material numbers follow the meshes' order. An object that
// references bring up again is joined once, where it is first reached.
HRESULT D3DXLoadMeshFromX(const char* pFilename, DWORD Options, IDirect3DDevice9* pD3DDevice,
                          ID3DXBuffer** ppAdjacency, ID3DXBuffer** ppMaterials,
                          ID3DXBuffer** ppEffectInstances, DWORD* pNumMaterials, ID3DXMesh** ppMesh);
HRESULT D3DXLoadMeshFromXInMemory(const void* Memory, DWORD SizeOfMemory, DWORD Options,
                                  IDirect3DDevice9* pD3DDevice, ID3DXBuffer** ppAdjacency,
                                  ID3DXBuffer** ppMaterials, ID3DXBuffer** ppEffectInstances,
                                  DWORD* pNumMaterials, ID3DXMesh** ppMesh);
// The one mesh data object given, without any frame transform.
HRESULT D3DXLoadMeshFromXof(ID3DXFileData* pxofMesh, DWORD Options, IDirect3DDevice9* pD3DDevice,
                            ID3DXBuffer** ppAdjacency, ID3DXBuffer** ppMaterials,
                            ID3DXBuffer** ppEffectInstances, DWORD* pNumMaterials, ID3DXMesh** ppMesh);

constexpr DWORD D3DXF_FILEFORMAT_BINARY = 0;
constexpr DWORD D3DXF_FILEFORMAT_TEXT = 1;
constexpr DWORD D3DXF_FILEFORMAT_COMPRESSED = 2;

// Writes the mesh (positions; normals, first texture coordinates and vertex colours when
// it has them) with its materials, replacing the file only once the new one is complete.
// Compressed files and effect instances are not offered. Every attribute must name one of
// the NumMaterials materials when there are any.
HRESULT D3DXSaveMeshToX(const char* pFilename, ID3DXMesh* pMesh, const DWORD* pAdjacency,
                        const D3DXMATERIAL* pMaterials, const void* pEffectInstances, DWORD NumMaterials,
                        DWORD Format);

// Reads Size bytes at Offset of the file (an entry of a package, found by the caller's
// directory); D3DXFERR_FILENOTFOUND when the file is missing, D3DXFERR_BADFILE when the
// range does not lie inside it.
HRESULT ReadFileRange(const std::string& path, int64_t offset, int64_t size, std::string& bytes);

} // namespace d3d
