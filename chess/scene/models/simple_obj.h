// Simple objects (KIND_SIMPLEOBJECT): one generated mesh in one colour. TSimpleObj holds the mesh, its
// colour and the two state blocks of a draw; the shapes (simple_shapes.h) build the mesh.
#pragma once

#include "engine/scene_classes.h"

namespace scene {

using d3d::D3DCOLOR;
using engine::D3DXVECTOR3;
using engine::HRESULT;
using engine::TBoundBox;

class TSimpleObj : public engine::TSimpleObj {
public:
    // Yellow, solid, no mesh yet; the state blocks recorded when there is a device.
    explicit TSimpleObj(int32_t Index);
    ~TSimpleObj() override;

    // Vertex colour and material; the mesh is converted to the layout of the lighting flag
    // (36-byte lit, 24-byte unlit vertices) and every vertex takes Colour. A failed conversion
    // changes only Colour and the material.
    void SetColor(D3DCOLOR Colour);
    // Re-records the state blocks and converts the mesh to the lit or unlit layout.
    void SetLighting(bool On) override;
    bool ConvertMesh();

    // The faces drawn (times the effect's passes), -1 when hidden or without a mesh.
    int32_t Render() override;
    // Runs the motion and records that this frame's update has happened.
    void Update() override;
    void CreateTriMeshGeom() override;
    // Builds the shadow volume from ShadowMesh, a copy of Mesh made at the first call; a
    // copy that cannot be made switches the object's shadow off for good.
    bool CastsShadow() override;
    HRESULT OnLostDevice() override;
    HRESULT OnResetDevice() override;

    // Box first (unless From lies inside it or SkipBoxTest), then the mesh; Distance in world
    // units, -1 without a hit. Hidden objects never hit, unpickable ones only with Force.
    bool IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& U, float& V, float& Distance,
                      D3DXVECTOR3& HitPoint, uint8_t SkipBoxTest, bool Force) override;

    d3d::ID3DXMesh* Mesh = nullptr;       // owned reference
    d3d::ID3DXMesh* ShadowMesh = nullptr; // owned reference, made by the first shadow pass
    D3DCOLOR Color = 0xFFFFFF00;

protected:
    // The local box from the mesh's vertices, its triangles and the world matrix.
    void ComputeBounds();
    // Takes ownership of NewMesh in place of Mesh.
    void ReplaceMesh(d3d::ID3DXMesh* NewMesh);

private:
    void RecordStateBlocks();
    void ReleaseStateBlocks();
    int32_t DrawWithEffect();
    int32_t DrawFixed();
    bool MakeShadowMesh();

    d3d::IDirect3DStateBlock9* DrawStateBlock = nullptr;
    d3d::IDirect3DStateBlock9* SavedStateBlock = nullptr;
    double LastUpdateTime = -1; // the engine time of the last per-frame update
};

} // namespace scene
