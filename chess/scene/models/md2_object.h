// TD3DMD2: one animated MD2 figure. It shares its TQuakeModel with every figure of the same
// file and keeps its own pose mesh and its own animation: a frame range, a play mode, a speed in frames per
// second and a fractional frame position that each update advances and each draw blends.
#pragma once

#include "quake_model.h"

#include "engine/scene_classes.h"

#include <functional>

namespace scene {

using d3d::D3DXMATRIX;
using d3d::D3DXVECTOR3;

// Play modes of SetAnimation.
enum : uint8_t {
    MD2_STOPPED = 0,
    MD2_FORWARD_HOLD = 1,  // forward, then hold the last frame
    MD2_FORWARD_ONCE = 2,  // forward, then stop at frame 0
    MD2_HOLD = 3,          // also 7, 10 and above
    MD2_PINGPONG_ONCE = 4, // back and forth, then stop at frame 0
    MD2_BACKWARD_LOOP = 5, // backward to 0, looping from the last frame
    MD2_BACKWARD_ONCE = 6, // backward, then stop at frame 0
    MD2_LOOP = 8,          // forward across the seam from the last to the first frame
    MD2_PINGPONG = 9,      // back and forth
};

// Play states.
enum : uint8_t {
    MD2_WRAPPED = 0, // a loop wrapped in this step
    MD2_STOPPED_END = 1,
    MD2_HOLDING = 2,
    MD2_RUNNING = 3,
    MD2_BACKWARD = 4,
    MD2_FORWARD = 5,
};

class TD3DMD2 : public engine::TD3DMD2 {
public:
    using TAnimateEvent = std::function<void(bool Ended, float Position)>;

    // Texture: the skin (not checked); Model: the engine's MD2 model slot, which gets one use.
    TD3DMD2(int32_t Texture, int32_t Model, float Scale, uint8_t Group, int32_t Index);
    ~TD3DMD2() override;

    bool CastsShadow() override;
    // Faces drawn; -1 without a drawable model or when outside the view.
    int32_t Render() override;
    // The inherited motion, then one animation step by the engine's average frame time.
    void Update() override;
    bool SetNormalMap(int32_t Index) override;
    void SetNormalMapByName(const std::string& Name) override;

    void RefreshMatrix() override { UpdateMatrix(); }
    // Without Exact a hit of the box counts; Exact, or a ray that starts inside the box, tests
    // the triangles of this figure's own pose. Force tests a figure that is not Pickable.
    bool IntersectRay(const D3DXVECTOR3& From, const D3DXVECTOR3& To, float& U, float& V, float& Distance,
                      D3DXVECTOR3& HitPoint, uint8_t Exact, bool Force) override;
    int32_t GetModelIndex() override { return ModelIndex; }

    // Starts a run over First..Last (clamped to the model's frames; First above Last becomes
    // Last). Speed 0 or less keeps the current speed. Nothing without a model.
    void SetAnimation(uint8_t Mode, int32_t Repeats, float First, float Last, float Speed);
    void SetSpeed(float Value) { Speed = Value; }
    void SetHighlight(bool On);
    // Switches to another loaded model; the animation stays.
    void SetModel(int32_t Index);
    void SetOrientation(const D3DXMATRIX& M);
    // The local box from the triangles at position 0 (zero without triangles).
    void ComputeBounds();

    int32_t ModelIndex = -1;
    TModelPose Pose;                      // the model at this figure's position, drawn in every pass
    d3d::ID3DXMesh* ShadowMesh = nullptr; // positions only
    float FirstFrame = 0, LastFrame = 0;
    float LastDrawnPosition = -1.0f;
    int32_t BlendFrom = -1, BlendTo = -1;
    float Speed = 5.0f;
    int32_t Repeats = -1;
    uint8_t PlayMode = MD2_FORWARD_ONCE;
    uint8_t PlayState = MD2_RUNNING;
    bool Highlighted = false;
    float FramePosition = 0;
    bool UseOwnMaterial = true;
    TAnimateEvent OnAnimate;

private:
    // The model in the engine's slot, nullptr when the slot is empty.
    TQuakeModel* Model() const;
    // One step of s frames; true when the run ended in it.
    bool Step(float s);
    bool StepPingPong(float s, bool stopAtBottom);
    // A stopping run ends: position 0, state 1, mode 0.
    void StopRun();
    // At the end of a pass: Repeats 0 stops the mode, more count down, -1 runs on.
    void CountPassDown();
    int32_t RenderWithEffect(TQuakeModel& model, bool& Drawn);
    void UpdateShadowMesh();
    void TangentsFollowMaps();
};

} // namespace scene
