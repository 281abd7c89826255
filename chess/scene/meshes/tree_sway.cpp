// The tree's sway animation and its leaf render states.
#include "tree_mesh.h"

#include "scene/scene_device.h"

#include "d3d/interface_ref.h"

#include <cmath>
#include <numbers>

namespace scene {

using namespace d3d;

namespace {

// The last key falls on the same point of the sine as the first, so the loop closes without a
// jump. Keys lie 600 / 19, about 31.6 ticks, apart and one loop lasts 10 seconds.
constexpr int kSwayKeys = 20;
constexpr float kSwayTicks = 600;

// Calls Visit for every node with a frame of its own: siblings, then children.
template <class Visit> void ForEachFrameNode(TBranchNode* Node, Visit&& Visitor) {
    for (; Node; Node = Node->NextSibling) {
        if (Node->OwnFrame)
            Visitor(*Node);
        ForEachFrameNode(Node->FirstChild, Visitor);
    }
}

} // namespace

// Needs the frames that Generate builds. Each frame's keys combine its own rotation with the sway,
// so the tree moves around its grown pose. An earlier controller is dropped first, even if a later
// step fails.
HRESULT TD3DTreeMesh::CreateSway(const D3DXVECTOR3& Wind, float Strength) {
    if (!FrameRoot)
        return E_FAIL;
    ReleaseRef(AnimController);
    HRESULT result = D3DXCreateAnimationController(std::max<UINT>(D3DXFrameNumNamedMatrices(FrameRoot), 1), 1,
                                                   2, 30, &AnimController);
    if (SUCCEEDED(result))
        result = D3DXFrameRegisterNamedMatrices(FrameRoot, AnimController);
    // The keyframed set must be told its number of animations when it is created, so the frames
    // are counted by the same walk that later fills it.
    int32_t frames = 0;
    ForEachFrameNode(TreeRoot, [&](TBranchNode&) { ++frames; });
    TRef<ID3DXKeyframedAnimationSet> set;
    if (SUCCEEDED(result))
        result = D3DXCreateKeyframedAnimationSet("SwaySet", 60, D3DXPLAY_LOOP, UINT(frames), 0, nullptr,
                                                 set.Out());
    if (FAILED(result))
        return result;

    D3DXVECTOR3 axis;
    D3DXVec3Cross(&axis, &Up, &Wind);
    // Wind along Up, or no wind at all, leaves no axis to turn about; the keys then just hold each
    // frame's own rotation.
    const bool still = D3DXVec3Length(&axis) == 0;
    ForEachFrameNode(TreeRoot, [&](TBranchNode& node) {
        // The walk cannot be stopped from here, so after a failure the remaining nodes are passed
        // over and the first error is kept.
        if (FAILED(result))
            return;
        const D3DXMATRIX& transform = node.Frame->TransformationMatrix;
        D3DXMATRIX inverse;
        D3DXMatrixInverse(&inverse, nullptr, &transform);
        D3DXVECTOR3 local;
        D3DXVec3TransformNormal(&local, &axis, &inverse);
        D3DXQUATERNION own;
        D3DXQuaternionRotationMatrix(&own, &transform);
        // At depth 7 of 21 with Strength 5 the phase is a third of a loop late and the amplitude a
        // third: the angle stays between about -0.42 and 1.25 degrees, leaning more one way than
        // the other. Depth 0 does not move.
        const float phase = -float(node.Depth) / float(Levels);
        const float amplitude = float(node.Depth) / float(Levels);
        D3DXKEY_QUATERNION rotations[kSwayKeys];
        for (int k = 0; k < kSwayKeys; ++k) {
            const float s =
                (std::sin(2 * std::numbers::pi_v<float> * (float(k) / (kSwayKeys - 1) + phase)) + 1) / 2;
            D3DXQUATERNION sway(0, 0, 0, 1), turned;
            if (!still)
                D3DXQuaternionRotationAxis(
                    &sway, &local, (s - 0.25f) * amplitude * Strength * std::numbers::pi_v<float> / 180);
            // D3DX multiplies quaternions in order of application: sway first, then own. That is
            // why the axis was taken into the frame's own space above.
            D3DXQuaternionMultiply(&turned, &sway, &own);
            rotations[k].Time = float(k) * kSwayTicks / (kSwayKeys - 1);
            // Keys hold the conjugate of the rotation they apply.
            rotations[k].Value = D3DXQUATERNION(-turned.x, -turned.y, -turned.z, turned.w);
        }
        // Animation replaces the frame's whole matrix, so its place is keyed as well, the same at
        // both ends of the loop.
        const D3DXVECTOR3 place(transform._41, transform._42, transform._43);
        D3DXKEY_VECTOR3 translations[2];
        translations[0].Value = translations[1].Value = place;
        translations[1].Time = kSwayTicks;
        result = set->RegisterAnimationSRTKeys(node.Frame->Name, 0, kSwayKeys, 2, nullptr, rotations,
                                               translations, nullptr);
    });
    if (SUCCEEDED(result))
        result = AnimController->RegisterAnimationSet(set.Get());
    if (FAILED(result))
        return result;
    NumAnimationSets = AnimController->GetNumAnimationSets();
    MaxTracks = AnimController->GetMaxNumTracks();
    PlayAnimationSet(0, set.Get());
    D3DXTRACK_DESC track;
    track.Weight = 1;
    track.Speed = 1;
    track.Position = 0;
    track.Enable = TRUE;
    SetTrackDesc(0, track);
    MatricesDirty = true;
    return S_OK;
}

int32_t TD3DTreeMesh::Render(int32_t TextureOverride, engine::TEffectParams* Params) {
    IDirect3DDevice9* device = Device();
    const bool leafStates = Leaves && device;
    if (leafStates) {
        device->SetRenderState(D3DRS_ALPHATESTENABLE, 1);
        // Texels with alpha below 160 out of 255 are dropped before blending, so they write no
        // depth either.
        device->SetRenderState(D3DRS_ALPHAREF, 160);
        device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    }
    const int32_t result = TD3DSkinnedMesh::Render(TextureOverride, Params);
    if (leafStates) {
        device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 0);
    }
    return result;
}

} // namespace scene
