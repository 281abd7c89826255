// Data objects of meshes for the .x writers of this layer.
#pragma once

#include "d3dx_mesh.h"
#include "mesh_data.h"
#include "xfile_model.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace d3d {

// An empty data object of a standard template.
std::shared_ptr<TXDataObject> NewObject(const char* templateName, std::string name = {});
// The Mesh object of the data: positions, faces, and normals, first texture coordinates,
// vertex colours and the material list when there are any.
std::shared_ptr<TXDataObject> MeshObject(const TMeshData& data, const D3DXMATERIAL* materials, DWORD count,
                                         std::string name = "mesh");

// Writes the objects that Build makes as an .x file, text or binary (D3DXF_FILEFORMAT_TEXT or
// _BINARY), replacing the file only once the new one is complete. A failure while building
// or writing is logged as "<what> not saved to '<file>': <reason>" and answered with E_FAIL.
using TXObjects = std::vector<std::shared_ptr<TXDataObject>>;
HRESULT SaveXObjects(const char* filename, DWORD format, const char* what,
                     const std::function<TXObjects()>& build);

} // namespace d3d
