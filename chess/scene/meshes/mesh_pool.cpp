/*
 * Draws one mesh subset by subset, through an effect or with the fixed pipeline. Render picks the
 * path, and both paths take a subset's material and texture from SubsetMaterial before they call
 * DrawSubset. The effect path applies the whole parameter set once and then repeats only the codes
 * of PoolSubsetCodes for each subset. SubsetCount drives both loops, while Materials may be
 * shorter.
 */
#include "mesh_pool.h"

#include "engine/effect_file.h"
#include "engine/effect_params.h"
#include "engine/engine.h"
#include "scene/images/engine_texture.h"
#include "scene/scene_device.h"

namespace scene {
namespace {

using namespace d3d;

// Colour map and material: what the effect gets again for every subset.
const engine::TEffectParamCodes& PoolSubsetCodes() {
    static const engine::TEffectParamCodes codes = [] {
        engine::TEffectParamCodes c;
        for (size_t code : {32, 33, 34, 35, 36, 54})
            c.set(code);
        return c;
    }();
    return codes;
}

} // namespace

TD3DMeshPool::TD3DMeshPool() : engine::TD3DMeshPool(0, engine::KIND_MESHPOOL) {}

TD3DMeshPool::~TD3DMeshPool() {
    Materials.clear();
    ReleaseRef(PoolDrawMesh);
    ReleaseRef(PoolMesh);
}

// A subset past the end of Materials gets one shared empty material: with 3 materials, subset 3
// gets it. Subset must not be negative.
const engine::TD3DMeshMaterial& TD3DMeshPool::SubsetMaterial(int32_t Subset) const {
    static const engine::TD3DMeshMaterial none{};
    return Subset < int32_t(Materials.size()) ? Materials[size_t(Subset)] : none;
}

int32_t TD3DMeshPool::Render() {
    if (!PoolMesh)
        return 0;
    if (PoolDrawMesh && Device()) {
        if (UsesEffect())
            RenderWithEffect();
        else
            RenderFixed();
    }
    // The count comes from PoolMesh even when nothing was drawn, for instance without a device.
    return int32_t(PoolMesh->GetNumVertices());
}

void TD3DMeshPool::RenderFixed() {
    IDirect3DDevice9* device = Device();
    for (int32_t subset = 0; subset < SubsetCount; ++subset) {
        const engine::TD3DMeshMaterial& m = SubsetMaterial(subset);
        device->SetMaterial(&m.Material);
        device->SetTexture(0, TextureOf(m.TextureIndex));
        PoolDrawMesh->DrawSubset(DWORD(subset));
    }
}

void TD3DMeshPool::RenderWithEffect() {
    engine::TEngine& eng = *engine::Engine;
    engine::TEffectFile* file = eng.EffectFiles[Effects.front()];
    ID3DXEffect* effect = file ? file->GetEffect() : nullptr;
    if (!effect)
        return;
    // EffectParams is shared by the whole engine, so it is emptied first; values of an earlier
    // draw would otherwise carry over.
    engine::EffectParams = {};
    PrepareEffectParams();
    engine::TEffectParams& params = engine::EffectParams;
    effect->SetTechnique(effect->GetTechniqueByName(params.EffectName.c_str()));
    eng.ApplyEffectParams(params, file->GetParams(), false);
    const engine::TArrEffectParam subsetParams = file->GetParamsOfSemantics(PoolSubsetCodes());
    for (int32_t subset = 0; subset < SubsetCount; ++subset) {
        const engine::TD3DMeshMaterial& m = SubsetMaterial(subset);
        params.Material = m.Material;
        params.TextureIndex = m.TextureIndex;
        // Applied before Begin, because D3DX passes on parameters changed inside an active pass
        // only after CommitChanges.
        eng.ApplyEffectParams(params, subsetParams, false);
        UINT passes = 0;
        if (FAILED(effect->Begin(&passes, 0)))
            continue;
        for (UINT pass = 0; pass < passes; ++pass) {
            if (FAILED(effect->BeginPass(pass)))
                continue;
            PoolDrawMesh->DrawSubset(DWORD(subset));
            effect->EndPass();
        }
        effect->End();
    }
}

} // namespace scene
