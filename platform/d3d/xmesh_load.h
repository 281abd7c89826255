// Making one mesh object of an .x file into a mesh, for the loaders of this layer.
#pragma once

#include "d3dx_mesh.h"
#include "xfile_model.h"

#include <vector>

namespace d3d {

// Where a load puts its results; every one but Mesh may be nullptr.
struct TLoadOutputs {
    ID3DXBuffer** Adjacency;
    ID3DXBuffer** Materials; // D3DXMATERIAL array with its texture names
    ID3DXBuffer** EffectInstances;
    DWORD* NumMaterials;
    ID3DXMesh** Mesh;
};

// The mesh object as D3DXLoadMeshFromXof makes it, without any frame transform;
// FileVertices := per vertex of the mesh, the file's vertex it came from. Throws
// TXFormatError naming what is wrong with the data.
HRESULT LoadMeshObject(const TXDataObject& object, DWORD options, IDirect3DDevice9* device,
                       const TLoadOutputs& out, std::vector<DWORD>& fileVertices);

} // namespace d3d
