// Skin information: which bones move which vertices of a mesh, by how much, and the offset
// matrix of each bone (from the mesh's space into the bone's), with skinning on the CPU.
#pragma once

#include "d3dx_math.h"
#include "d3dx_mesh.h"

namespace d3d {

class ID3DXSkinInfo : public IUnknown {
public:
    // Replaces the bone's influences. Refused (D3DERR_INVALIDCALL, logged): a bone beyond the
    // count, missing arrays, a vertex beyond the mesh's, a weight that is not finite.
    virtual HRESULT SetBoneInfluence(DWORD Bone, DWORD numInfluences, const DWORD* vertices,
                                     const float* weights) = 0;
    // 0 for a bone beyond the count.
    virtual DWORD GetNumBoneInfluences(DWORD Bone) = 0;
    // Copies the influences into arrays of GetNumBoneInfluences entries.
    virtual HRESULT GetBoneInfluence(DWORD Bone, DWORD* vertices, float* weights) = 0;
    // The largest number of bones that move one vertex.
    virtual HRESULT GetMaxVertexInfluences(DWORD* maxVertexInfluences) = 0;
    virtual DWORD GetNumBones() = 0;
    // The name is copied; nullptr for a bone beyond the count or without a name.
    virtual HRESULT SetBoneName(DWORD Bone, const char* pName) = 0;
    virtual const char* GetBoneName(DWORD Bone) = 0;
    virtual HRESULT SetBoneOffsetMatrix(DWORD Bone, const D3DXMATRIX* pBoneTransform) = 0;
    // nullptr for a bone beyond the count; the matrix lives as long as the skin information.
    virtual D3DXMATRIX* GetBoneOffsetMatrix(DWORD Bone) = 0;
    // The vertex layout UpdateSkinnedMesh reads and writes, as when the mesh is cloned with
    // another format; D3DERR_INVALIDCALL (logged) without an XYZ position.
    virtual HRESULT SetFVF(DWORD FVF) = 0;
    virtual DWORD GetFVF() = 0;
    virtual DWORD GetNumVertices() = 0;
    // Writes the skinned vertices: each position is the weighted sum of the position moved by
    // the matrices of the bones that influence it, each normal likewise (by the inverse
    // transposes when given, else by the bone matrices) and normalised; everything else, and
    // vertices that no bone moves, are copied. Both vertex arrays are laid out by the vertex
    // format and hold GetNumVertices vertices; the matrix arrays hold one per bone.
    virtual HRESULT UpdateSkinnedMesh(const D3DXMATRIX* pBoneTransforms,
                                      const D3DXMATRIX* pBoneInvTransposeTransforms, const void* pVerticesSrc,
                                      void* pVerticesDst) = 0;
};

// Skin information for NumVertices vertices (up to 2^24) of the vertex format (which must have an XYZ
// position) and NumBones bones (up to 65535), all without influences, names and with identity offsets.
HRESULT D3DXCreateSkinInfoFVF(DWORD NumVertices, DWORD FVF, DWORD NumBones, ID3DXSkinInfo** ppSkinInfo);

} // namespace d3d
