// Data objects of meshes for the .x writers of this layer.
#pragma once

#include "d3dx_mesh.h"
#include "mesh_data.h"
#include "xfile_model.h"

#include <memory>
#include <string>

namespace d3d {

// An empty data object of a standard template.
std::shared_ptr<TXDataObject> NewObject(const char* templateName, std::string name = {});
// The Mesh object of the data: positions, faces, and normals, first texture coordinates,
// vertex colours and the material list when there are any.
std::shared_ptr<TXDataObject> MeshObject(const TMeshData& data, const D3DXMATERIAL* materials, DWORD count,
                                         std::string name = "mesh");

} // namespace d3d
