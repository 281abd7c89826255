// TImageArray per frame: the sway of the upper corners, the fade by distance, the boxes and
// camera distances the engine sorts by, and the indexed draw of the listed billboards.
#include "image_array.h"

#include "colour_value.h"
#include "engine/effect_params.h"
#include "engine/engine.h"
#include "engine/global_math.h"
#include "engine/scene_factories.h"
#include "engine/scene_random.h"
#include "engine_texture.h"
#include "scene/scene_device.h"

#include <algorithm>
#include <cmath>

namespace scene {
namespace {

using namespace d3d;

// The corner order of the sprite's vertices, which the index pattern in FillDrawIndexes and the
// swaying corners 1 and 3 rely on.
constexpr size_t kLowerLeft = 0, kUpperLeft = 1, kLowerRight = 2, kUpperRight = 3;

D3DXVECTOR3 PositionOf(const engine::TVertexNormColTex& V) {
    return {V.X, V.Y, V.Z};
}

void MoveVertex(engine::TVertexNormColTex& V, const D3DXVECTOR3& P) {
    V.X = P.x, V.Y = P.y, V.Z = P.z;
}

TBoundBox BoxOf(const engine::TVertexNormColTex* V) {
    // Starting from the first corner needs no artificial extreme values.
    TBoundBox box{PositionOf(V[0]), PositionOf(V[0])};
    for (size_t c = 1; c < 4; ++c) {
        const D3DXVECTOR3 p = PositionOf(V[c]);
        box.Min = {std::min(box.Min.x, p.x), std::min(box.Min.y, p.y), std::min(box.Min.z, p.z)};
        box.Max = {std::max(box.Max.x, p.x), std::max(box.Max.y, p.y), std::max(box.Max.z, p.z)};
    }
    return box;
}

void Unite(TBoundBox& Box, const TBoundBox& With) {
    Box.Min = {std::min(Box.Min.x, With.Min.x), std::min(Box.Min.y, With.Min.y),
               std::min(Box.Min.z, With.Min.z)};
    Box.Max = {std::max(Box.Max.x, With.Max.x), std::max(Box.Max.y, With.Max.y),
               std::max(Box.Max.z, With.Max.z)};
}

} // namespace

// LocalBox is gathered from world-space boxes, so it too needs no transformation.
void TImageArray::UpdateMatrix() {
    D3DXMatrixIdentity(&WorldMatrix);
    D3DXMatrixIdentity(&InvWorldMatrix);
    UpdateBounds();
    MatrixDirty = false;
}

void TImageArray::BounceSway(TImageInstance& Instance, const D3DXVECTOR3& A, const D3DXVECTOR3& B) const {
    D3DXVECTOR3& va = Instance.CornerVelocity[kUpperLeft];
    D3DXVECTOR3& vb = Instance.CornerVelocity[kUpperRight];
    if (A.x < -SwayLimitX - 0.5f)
        va.x = std::fabs(va.x);
    else if (A.x > SwayLimitX - 0.5f || A.x > B.x)
        va.x = -std::fabs(va.x);
    if (B.x < 0.5f - SwayLimitX || B.x < A.x)
        vb.x = std::fabs(vb.x);
    else if (B.x > SwayLimitX + 0.5f)
        vb.x = -std::fabs(vb.x);
    // In depth both corners swing around 0, within SwayLimitZ either way.
    for (const auto& [p, v] : {std::pair{A, &va}, std::pair{B, &vb}}) {
        if (p.z < -SwayLimitZ)
            v->z = std::fabs(v->z);
        else if (p.z > SwayLimitZ)
            v->z = -std::fabs(v->z);
    }
}

// V points at this billboard's four vertices in the locked buffer. The view state is reset first,
// so a billboard that returns early counts as not in view.
bool TImageArray::UpdateInstance(TImageInstance& Instance, engine::TVertexNormColTex* V,
                                 const D3DXVECTOR3& Eye) {
    engine::TEngine& eng = *engine::Engine;
    Instance.CameraDistanceSq = -1;
    Instance.InView = false;
    Instance.Color.a = Color.a;
    // Copied before the turn below overwrites InverseWorld; it is needed to bring the stored world
    // positions back to the sprite's space.
    const D3DXMATRIX oldInverse = Instance.InverseWorld;
    if (Instance.FaceCamera) {
        // The turning mode is on for this one call only, because the sprite is shared with
        // billboards that keep their own rotation.
        Sprite->Billboard = BILLBOARD_TURN;
        TakeSpriteMatrices(Instance);
        Sprite->Billboard = BILLBOARD_NONE;
    }
    if (FadeRange > 0) {
        const float d = engine::Vec3Length(Eye - Instance.Position);
        if (d >= FadeRange)
            return false;
        // Only a translucent array fades gradually: with FadeRange 50, distance 20 and alpha 0.8
        // the result is 0.6 * 0.8 = 0.48. An opaque one keeps full alpha until it drops out at
        // FadeRange.
        if (Color.a < 1)
            Instance.Color.a = (1 - d / FadeRange) * Color.a;
    }
    // Each corner gets its own random share of the movement, so the upper two drift apart and the
    // picture bends. Velocity 0.2, random 0.5 and a frame of 0.02 give a step of 0.002.
    for (size_t c = 0; c < 4; ++c)
        Instance.CornerStep[c] =
            Instance.CornerVelocity[c] * (engine::SceneRandom().Uniform() * eng.FrameTime);
    // The lower corners do not sway, so they move only when the billboard has turned.
    if (Instance.FaceCamera)
        for (const size_t c : {kLowerLeft, kLowerRight})
            MoveVertex(V[c], engine::Vec3TransformCoord(
                                 engine::Vec3TransformCoord(PositionOf(V[c]), oldInverse), Instance.World));
    std::array<D3DXVECTOR3, 4> model{};
    // The step is added in the sprite's space, where the limits of BounceSway apply; its y part is
    // not used.
    for (const size_t c : {kUpperLeft, kUpperRight}) {
        model[c] = engine::Vec3TransformCoord(PositionOf(V[c]), oldInverse);
        model[c].x += Instance.CornerStep[c].x;
        model[c].z += Instance.CornerStep[c].z;
        MoveVertex(V[c], engine::Vec3TransformCoord(model[c], Instance.World));
    }
    const float u = Sprite->TextureRepeatU, v = Sprite->TextureRepeatV;
    V[kLowerLeft].Tu = 0, V[kLowerLeft].Tv = v;
    V[kLowerRight].Tu = u, V[kLowerRight].Tv = v;
    V[kUpperRight].Tu = u;
    const D3DCOLOR colour = ColorValueToARGB(Instance.Color);
    for (size_t c = 0; c < 4; ++c)
        V[c].Diffuse = colour;
    Instance.Box = BoxOf(V);
    // Tested after the sway, so the box and the sorting distance match the vertices drawn this
    // frame.
    if (eng.IsBoxVisible(Instance.Box)) {
        Instance.CameraDistanceSq = engine::Vec3LengthSq(Eye - (Instance.Box.Min + Instance.Box.Max) * 0.5f);
        Instance.InView = true;
    }
    // Runs after the move, so a new direction counts from the next frame and a corner may pass its
    // limit by one step. Billboards out of view are turned back too.
    BounceSway(Instance, model[kUpperLeft], model[kUpperRight]);
    return true;
}

// Begins a frame: list and counts are emptied first, so after an early return nothing from the
// last frame is drawn. The engine then lists billboards with AddDrawIndex, and Render draws them.
void TImageArray::UpdateInstances() {
    DrawnCount = IndexCount = FrameCounter = 0;
    DrawList.clear();
    engine::TEngine* eng = engine::Engine;
    if (!VertexBuffer || !eng || !Sprite)
        return;
    void* data = nullptr;
    if (FAILED(VertexBuffer->Lock(0, 0, &data, 0)))
        return;
    const engine::TKamera* camera = eng->Cameras[eng->CurrentCamera];
    const D3DXVECTOR3 eye = camera ? camera->Position : D3DXVECTOR3(0, 0, 0);
    auto* v = static_cast<engine::TVertexNormColTex*>(data);
    const auto& fit = engine::SceneFactories().FitSimpleObjToBoxRec;
    for (size_t i = 0; i < Instances.size(); ++i) {
        TImageInstance& instance = Instances[i];
        if (!UpdateInstance(instance, v + 4 * i, eye))
            continue;
        if (i == 0)
            LocalBox = instance.Box;
        else
            Unite(LocalBox, instance.Box);
        if (engine::TSimpleObj* cube =
                instance.BoundsObject >= 0 ? eng->SimpleObjects[instance.BoundsObject] : nullptr) {
            cube->Visible = instance.InView;
            if (fit)
                fit(cube, instance.Box);
        }
    }
    VertexBuffer->Unlock();
    // Must follow the loop, which has just changed LocalBox.
    UpdateMatrix();
}

// ---- drawing

bool TImageArray::DrawIndexed() {
    // The vertex range runs from the lowest one used to the end of the buffer: 100 billboards with
    // MinIndex 40 give 360.
    const UINT vertices = UINT(InstanceCount * 4 - MinIndex);
    return SUCCEEDED(Device()->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, UINT(MinIndex), vertices, 0,
                                                    UINT(IndexCount / 3)));
}

// Answers -1 when the effect cannot be used, which makes Render draw without it; 0 means it ran
// but drew nothing. Effects must not be empty.
int32_t TImageArray::DrawWithEffect() {
    engine::TEngine& eng = *engine::Engine;
    engine::TEffectFile* file = eng.EffectFiles[Effects.front()];
    ID3DXEffect* effect = file ? file->GetEffect() : nullptr;
    if (!effect)
        return -1;
    PrepareEffectParams();
    // Set after PrepareEffectParams and before the parameters are applied, since the vertices are
    // already in world space.
    D3DXMatrixIdentity(&engine::EffectParams.World);
    eng.ApplyEffectParams(engine::EffectParams, {}, false);
    const D3DXHANDLE technique = effect->GetTechniqueByName(engine::EffectParams.EffectName.c_str());
    UINT passes = 0;
    if (!technique || FAILED(effect->SetTechnique(technique)) || FAILED(effect->Begin(&passes, 0)))
        return -1;
    int32_t drawn = 0;
    for (UINT pass = 0; pass < passes; ++pass) {
        if (FAILED(effect->BeginPass(pass)))
            continue;
        if (!DrawList.empty())
            FillDrawIndexes();
        // Assigned, not added up, so several passes count the billboards once.
        if (IndexCount > 0 && DrawIndexed())
            drawn = IndexCount;
        effect->EndPass();
    }
    effect->End();
    return drawn;
}

int32_t TImageArray::Render() {
    IDirect3DDevice9* device = Device();
    PrimitiveCount = 0;
    if (!VertexBuffer || !IndexBuffer || !device || !Sprite)
        return 0;
    device->SetSoftwareVertexProcessing(TRUE);
    Sprite->BeginRender();
    device->SetStreamSource(0, VertexBuffer, 0, sizeof(engine::TVertexNormColTex));
    device->SetIndices(IndexBuffer);
    int32_t drawn = UsesEffect() ? DrawWithEffect() : -1;
    if (drawn < 0) {
        device->SetTexture(0, TextureOf(TextureIndex));
        // Asks the sprite, not the array, as SetArrayLighting keeps both alike.
        if (Sprite->Lighting)
            device->SetMaterial(&Material);
        if (!DrawList.empty())
            FillDrawIndexes();
        drawn = IndexCount > 0 && DrawIndexed() ? IndexCount : 0;
    }
    Sprite->EndRender();
    device->SetSoftwareVertexProcessing(FALSE);
    // Makes room for a new list. IndexCount and the index buffer stay, so another Render without a
    // list repeats the same billboards.
    DrawList.clear();
    ++FrameCounter;
    DrawnCount += drawn;
    PrimitiveCount = drawn / 3;
    return drawn;
}

} // namespace scene
