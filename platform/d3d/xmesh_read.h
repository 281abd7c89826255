// Reading the mesh objects of an .x file: each mesh as the file gives it, its polygons
// split into triangles and its corners into vertices.
#pragma once

#include "d3dx_math.h"
#include "d3dx_xfile.h"

#include <set>
#include <string>
#include <vector>

namespace d3d {

struct TXMaterial {
    D3DMATERIAL9 Material;
    std::string TextureName;
};

// One mesh object as the file gives it, its polygons already split into triangles.
struct TXMeshPart {
    std::vector<D3DXVECTOR3> Positions;
    std::vector<D3DXVECTOR3> Normals;   // empty when the file gives none
    std::vector<D3DXVECTOR2> TexCoords; // empty when none
    std::vector<D3DCOLOR> Colors;       // empty when none
    std::vector<DWORD> Points;          // per vertex the file's vertex number
    std::vector<DWORD> Indices;
    std::vector<DWORD> Attributes;
    std::vector<TXMaterial> Materials;
    bool HasMaterialList = false;
};

// The first child object of the type, or nullptr.
const TXDataObject* FirstChildOfType(const TXDataObject& object, const GUID& type);
// The matrix of a FrameTransformMatrix object; throws TXFormatError when it is cut short.
D3DXMATRIX FrameMatrix(const TXDataObject& transform);
// One mesh object; throws TXFormatError naming what is wrong with it.
TXMeshPart ReadMeshPart(const TXDataObject& mesh);
// Every mesh of Object (a mesh, or a frame with meshes below it), moved by the frame
// transforms around it from Parent on. Other objects hold no mesh. Objects in Visited are
// skipped and every object reached is added: an object that references make appear in
// several places is taken once, so a small file cannot multiply into a huge mesh.
void CollectMeshes(const TXDataObject& object, const D3DXMATRIX& parent, std::vector<TXMeshPart>& parts,
                   std::set<const TXDataObject*>& visited);

} // namespace d3d
