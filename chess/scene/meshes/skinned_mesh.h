// An animated, bone-skinned model: a frame hierarchy with mesh containers and an animation
// controller, loaded from an .x file (or built by a descendant), advanced by the engine's frame
// time at every draw, skinned on the CPU into world space and drawn; the skinned parts joined
// into one combined mesh for picking, bounds and shadows.
#pragma once

#include "skinned_hierarchy.h"
#include "x_mesh.h"

#include "engine/global_types.h"

#include <memory>
#include <optional>

namespace scene {

// Receives the animation's callback keys; a reached key changes nothing.
class TAnimationCallBackHandle1 final : public d3d::ID3DXAnimationCallbackHandler {
public:
    HRESULT HandleCallback(d3d::UINT Track, void* pCallbackData) override;
    void AnimationKeyReached(d3d::UINT Track, void* Data);

    int32_t KeysReached = 0; // how many keys arrived, for the curious
};

class TD3DSkinnedMesh {
public:
    // An empty mesh: no hierarchy, no controller.
    TD3DSkinnedMesh();
    virtual ~TD3DSkinnedMesh();
    TD3DSkinnedMesh(const TD3DSkinnedMesh&) = delete;
    TD3DSkinnedMesh& operator=(const TD3DSkinnedMesh&) = delete;

    // FileName with a backslash is a path, else it is looked for in "Data\". Method 0
    // (software skinning) is the only one. A file that does not load or a bone without its
    // frame shows "D3DXLoadMeshHierarchyFromX failed!" and answers the failure; the mesh then
    // holds nothing. The file's animation sets become play-once sets with an end key.
    HRESULT CreateFromFile(const std::string& FileName, int32_t Method);

    // Advances the animation by the engine's frame time (not while Paused, once per engine
    // frame and never in the mirror's pass, so that a second drawing in one frame does not
    // speed it up), updates the frame matrices, skins and draws every container; the sum of
    // the drawn containers' vertex counts.
    virtual int32_t Render(int32_t TextureOverride, engine::TEffectParams* Params);
    // Skins the hierarchy at the current animation time without drawing or advancing, so that
    // CombinedMesh and the part boxes exist before the first draw.
    void Pose();

    void SetWorldMatrix(const D3DXMATRIX& M);
    // Multiplies the file's scale, applied before the world matrix (the hierarchy stays as
    // loaded, so a save writes it unscaled).
    void SetScale(const D3DXVECTOR3& Factor);
    // The combined mesh of the last draw or pose (no reference added); nullptr before one.
    d3d::ID3DXMesh* GetMesh() const { return CombinedMesh; }
    // Each only with 0 <= Track < MaxTracks and 0 <= SetIndex < NumAnimationSets.
    void SetTrackAnimationSet(int32_t Track, int32_t SetIndex);
    // Puts the set on the track and restarts the controller's time; only for a valid track.
    void PlayAnimationSet(int32_t Track, d3d::ID3DXAnimationSet* AnimationSet);
    void SetTrackDesc(int32_t Track, const d3d::D3DXTRACK_DESC& Desc);
    void SetTrackPosition(int32_t Track, double Position);
    // The sets (name, period, animation names) and what every track plays; empty without a
    // controller.
    void GetAnimationInfo(engine::TSMAnimInfo& Info);
    // Where track 0 stands in the set, from 0 to 1; 0 without a controller or for a bad index.
    double GetAnimationProgress(int32_t SetIndex);
    // The hierarchy in its rest pose (bind-pose meshes) with the sets, binary .x; false
    // without frames or when the save fails.
    bool SaveToFile(const std::string& FileName);
    // The green boxes around the skinned parts exist only while shown; they never take a pick.
    void ShowPartBoxes(bool Show);

    HRESULT OnResetDevice() { return 0; }
    HRESULT OnLostDevice() { return 0; }
    HRESULT Init() { return 0; }

    TSkinFrame* FrameRoot = nullptr;
    d3d::ID3DXAnimationController* AnimController = nullptr;
    D3DXMATRIX WorldMatrix; // identity
    D3DXVECTOR3 Scale{1, 1, 1};
    D3DXVECTOR3 Position{0, 0, 0};
    d3d::UINT NumAnimationSets = 0, MaxTracks = 0;
    std::vector<d3d::ID3DXMesh*> Meshes; // the skinned parts collected while drawing
    std::vector<engine::TBoundBox> Boxes;
    std::unique_ptr<TAnimationCallBackHandle1> CallbackHandler;
    int32_t MeshCount = 0;
    d3d::ID3DXMesh* CombinedMesh = nullptr;
    bool MatricesDirty = true;
    bool Paused = false;

protected:
    // One container of Frame: skinned into world space (collected) or drawn at the frame's
    // matrix; the container's vertex count.
    virtual int32_t DrawFrames(TSkinMeshContainer& Container, TSkinFrame& Frame,
                               engine::TEffectParams* Params, int32_t TextureOverride);
    // Points every bone of every skinned container at its frame's combined matrix; E_FAIL
    // when a bone has no frame.
    HRESULT SetupBoneMatrixPointers();
    void UpdateFrameMatrices(TSkinFrame* Frame, const D3DXMATRIX& ParentMatrix);
    // The frame hierarchy and the controller freed; CombinedMesh and the collected meshes
    // released.
    void FreeHierarchy();

private:
    void PrepareAnimationSets();
    // Scale, then WorldMatrix: the root frames' parent.
    D3DXMATRIX ScaledWorld() const;
    void AdvanceAnimation();
    int32_t DrawFrameTree(TSkinFrame* Frame, engine::TEffectParams* Params, int32_t TextureOverride);
    // Skins one container into its drawn mesh and collects it with its box.
    void SkinContainer(TSkinMeshContainer& Container);
    void SkinFrameTree(TSkinFrame* Frame);
    void CollectCombinedMesh();
    void UpdatePartBoxes();
    void RemovePartBoxes();
    void ReleaseCollected();

    struct TPartBox {
        int32_t Index = -1, Serial = 0;
    };
    std::vector<TPartBox> DebugBoxes;
    bool PartBoxesShown = false;
    std::optional<double> AdvancedAt; // the engine time of the last advance
};

} // namespace scene
