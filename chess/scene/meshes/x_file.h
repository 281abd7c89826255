// An .x file as a shared, use-counted model: a frame tree whose frames own static meshes.
// Kind 0 holds one mesh on the root frame, kind 1 the file's frame hierarchy, kind 2 a
// skinned, animated model of the file on the root frame and kind 3 a generated tree there.
#pragma once

#include "x_frame.h"

#include "engine/scene_classes.h"

namespace scene {

class TXFile : public engine::TXFile {
public:
    // Scale: the scale the file is created with (baked into the geometry after loading).
    TXFile(const std::string& Name, const D3DXVECTOR3& Scale, uint8_t Kind, uint16_t Flags, float Detail);
    ~TXFile() override;

    HRESULT Load();
    void OnLostDevice() override;
    void OnResetDevice() override;
    int32_t Render(const TMeshDrawArgs& Args);

    // S is the factor over InitialScale; the geometry is rescaled by S / CurrentScale.
    void SetScale(const D3DXVECTOR3& S) override;
    void SetUniformScale(float S) { SetScale(D3DXVECTOR3(S, S, S)); }
    // Flag non-zero: InitialScale, else CurrentScale.
    void GetScale(uint8_t Initial, D3DXVECTOR3& S) override;
    void SetShadowMeshDetail(float Detail) override;
    // Kinds 0, 2 and 3: the box of the root mesh's vertices (the skinned mesh's combined mesh,
    // in world space); else the zero box.
    engine::TBoundBox GetBoundingBox();
    // The root's draw mesh, else the skinned mesh's combined mesh (no reference added);
    // nullptr without one.
    d3d::ID3DXMesh* GetMesh();

    // ---- skinned files (kinds 2 and 3); each does nothing (or answers 0) without a skinned mesh
    TD3DSkinnedMesh* GetSkinnedMesh() { return RootFrame->SkinnedMesh.get(); }
    // The skinned mesh's world matrix; it is posed again at once, so bounds and picking
    // follow before the next draw.
    void SetWorldMatrix(const d3d::D3DXMATRIX& M);
    void SetAnimationPaused(bool Paused);
    void SetTrackDesc(int32_t Track, const d3d::D3DXTRACK_DESC& Desc);
    void SetTrackAnimationSet(int32_t Track, int32_t SetIndex);
    void SetTrackPosition(int32_t Track, double Position);
    // Kind 2 only.
    void GetAnimationInfo(engine::TSMAnimInfo& Info);
    double GetAnimationProgress(int32_t SetIndex);
    void ShowPartBoxes(bool Show);
    TD3DFrame* GetRootFrame() { return RootFrame.get(); }
    bool HasTransparentSubsets() { return RootFrame->HasTransparentSubsets(); }
    bool SetTangentMode(bool On) { return RootFrame->SetTangentMode(On); }
    void SetSubsetTexture(int32_t TextureIndex, int32_t Subset) {
        RootFrame->SetSubsetTexture(TextureIndex, Subset);
    }
    int32_t IntersectRay(const D3DXVECTOR3& Origin, const D3DXVECTOR3& Direction, int32_t& Hit, float& U,
                         float& V, float& Distance) {
        return RootFrame->IntersectRay(Origin, Direction, Hit, U, V, Distance);
    }
    bool SaveToFile(const std::string& FileName) { return RootFrame->SaveToFile(FileName); }
    // "Data\" and the file part of the own name.
    bool SaveToDataFolder();

    std::unique_ptr<TD3DFrame> RootFrame;
    uint8_t Kind;
    uint16_t OptimizeFlags;
    bool ShadowDirty = false;
    float ShadowDetail;
    D3DXVECTOR3 CurrentScale{1, 1, 1};
    D3DXVECTOR3 InitialScale;

private:
    // Kinds 2 and 3: a skinned mesh that does not load or a tree that does not grow is a
    // failed load.
    HRESULT LoadSkinned();
    HRESULT LoadHierarchy();
    HRESULT LoadFrame(d3d::ID3DXFileData* Data, TD3DFrame& Parent);
};

} // namespace scene
