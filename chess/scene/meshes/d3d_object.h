// The mesh object (KIND_XOBJECT): one shared .x file drawn with the object's own placement,
// material, textures and effects; picked through its box and then its meshes.
#pragma once

#include "x_file.h"

#include "engine/scene_classes.h"

#include <vector>

namespace scene {

struct TFrameHit {
    float Distance = 0;
    std::string FrameName;
};

class TD3DObject : public engine::TD3DObject {
public:
    // Holds one use of the X file at XFileIndex (none for a negative index).
    TD3DObject(int32_t XFileIndex, const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation, uint8_t Group,
               int32_t ListIndex);
    ~TD3DObject() override;

    // Ignored unless Index names a loaded file of the engine's list.
    void SetXFile(int32_t Index);
    int32_t GetXFileIndex() override { return XFileIndex; }
    // The shared file's X file object; nullptr when none.
    TXFile* GetXFile() const;

    // Bake: the shared geometry is rescaled (every user changes); else the object's scale.
    void ApplyScale(const D3DXVECTOR3& S, bool Bake);
    void ApplyUniformScale(bool Bake, float S);
    // The file's current scale (FromXFile with a file), else the object's.
    D3DXVECTOR3 GetBoundingBox(bool FromXFile) const;
    void MoveBy(const D3DXVECTOR3& Delta) { SetPosition(Position + Delta); }
    // Name, when given, is loaded first; an index without a loaded texture gives -1.
    void SetExtraTexture(int32_t Index, const std::string& Name);
    void SetHighlight(bool On);
    TD3DFrame* FindFrame(const std::string& Name);
    // The X file's track operations (skinned files).
    void SetTrackDesc(int32_t Track, const d3d::D3DXTRACK_DESC& Desc);
    void SetTrackAnimationSet(int32_t Track, int32_t SetIndex);
    void GetWorldMatrix(d3d::D3DXMATRIX& M) const { M = WorldMatrix; }

    // From and To in world space. FrameIndex: 0 when the file reports the hit, -1 for a
    // frame hierarchy (its hits are in FrameHits) or a miss. Distance in world units.
    bool IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& U, float& V, float& Distance,
                      D3DXVECTOR3& HitPoint, int32_t& FrameIndex, uint8_t SkipBoxTest) override;

    // Builds the shadow volume from the root mesh; false without one (frame files).
    bool CastsShadow() override;
    int32_t Render() override;
    // The base; a skinned file (kinds 2 and 3) gets the world matrix and is drawn in world
    // space, so the object's own matrices become the identity and its box the file's.
    void UpdateMatrix() override;
    void UpdateGeomPosition() override;
    void UpdateGeomRotation() override;
    void CreateTriMeshGeom() override;
    HRESULT OnLostDevice() override;
    HRESULT OnResetDevice() override;
    bool IsTransparent() override;
    void SetMaterial(const D3DMATERIAL9& M) override;
    bool SetNormalMap(int32_t Index) override;
    bool AddEffect(uint8_t EffectType, const std::string& Name) override;
    void ClearEffects() override;

    int32_t XFileIndex = -1;
    int32_t DetailTexture = -1;
    std::vector<TFrameHit> FrameHits;
    bool Highlighted = false;
    bool UseMaterial = false;
    std::string XFileName;

private:
    void UpdateBoundsFromXFile();
    // The skinned file's box (world space) as the local box, without touching the matrices.
    void TakeSkinnedBounds(TXFile& File);
    // Distance along the object-space ray to the nearest mesh hit; -1 for none.
    float NearestFrameHit(TXFile& File, const D3DXVECTOR3& Origin, const D3DXVECTOR3& End);
    bool RayHitsBox(const D3DXVECTOR3& Origin, const D3DXVECTOR3& Direction) const;
    void FollowMapsWithTangents();
};

} // namespace scene
