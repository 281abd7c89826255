// The meshes the generator makes (the piece sets and the board bodies), as device meshes
// and as .x files written by the device layer's mesh saver.
#pragma once

#include "mesh_kit.h"
#include "picture_files.h"

#include "d3d/d3dx_mesh.h"

#include <string>

namespace assets {

// Whether the generator makes the mesh of that file name.
bool IsGeneratedMesh(const std::string& name);
// The mesh of that file name; throws std::out_of_range for a name it does not make.
MeshBuilder GeneratedMesh(const std::string& name);

// The builder's faces as a mesh on the device: positions, normals and one set of texture
// coordinates, faces sorted into one subset per material. D3DERR_INVALIDCALL for an empty
// builder.
d3d::HRESULT CreateDeviceMesh(const MeshBuilder& mesh, d3d::IDirect3DDevice9* device,
                              d3d::ID3DXMesh** ppMesh);

// The bytes of the .x file (binary form) of the mesh with its materials. Throws
// std::runtime_error when the mesh cannot be made or saved.
Bytes MeshFileBytes(const MeshBuilder& mesh);

} // namespace assets
