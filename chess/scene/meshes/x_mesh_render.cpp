// Drawing a static mesh: up to two passes (opaque, then transparent subsets), with an effect
// or with the fixed pipeline.
#include "subset_effect_codes.h"
#include "x_mesh.h"

#include "scene/images/engine_texture.h"

#include "engine/effect_file.h"
#include "engine/engine.h"

namespace scene {

using namespace d3d;

// The codes of the parameters that RenderWithEffect sends again before each subset. The set is
// built once, at the first call, and shared by later ones.
const engine::TEffectParamCodes& SubsetEffectCodes() {
    static const engine::TEffectParamCodes codes = [] {
        engine::TEffectParamCodes c;
        for (int code : {32, 33, 34, 35, 36, 54, 55})
            c.set(size_t(code));
        return c;
    }();
    return codes;
}

// An object's material stands in for those of all subsets, so its alpha alone then decides in
// which pass the mesh draws.
float TD3DMesh::SubsetAlpha(int32_t Subset, const TMeshDrawArgs& Args) const {
    return Args.Material ? Args.Material->Diffuse.a : Materials[size_t(Subset)].Diffuse.a;
}

// Pass 0 has a side effect: it sets HasTransparent when it holds a subset back, and both render
// paths skip pass 1 while that is false. Pass 0 must therefore go first. A subset of alpha 0.5 is
// refused in pass 0, sets the flag and draws in pass 1; under NoTransparency it draws in pass 0
// and is refused in pass 1.
bool TD3DMesh::DrawsInPass(int32_t Subset, int32_t Pass, const TMeshDrawArgs& Args, bool NoTransparency) {
    if (Pass == 1 && Args.ForceBlend)
        return true;
    const float alpha = SubsetAlpha(Subset, Args);
    if (Pass == 0) {
        if (NoTransparency)
            return true;
        if (alpha >= 1.0f)
            return true;
        HasTransparent = true;
        return false;
    }
    return !NoTransparency && alpha != 1.0f;
}

// A DrawOrder that is not empty needs an entry for each of the NumMaterials subsets, since k
// indexes it directly.
template <class Draw>
void TD3DMesh::ForEachSubsetInPass(int32_t Pass, const TMeshDrawArgs& Args, bool NoTransparency,
                                   Draw&& DrawOne) {
    for (uint32_t k = 0; k < NumMaterials; ++k) {
        const int32_t subset = DrawOrder.empty() ? int32_t(k) : DrawOrder[k];
        if (DrawsInPass(subset, Pass, Args, NoTransparency))
            DrawOne(subset);
    }
}

int32_t TD3DMesh::Render(const TMeshDrawArgs& Given) {
    if (!DrawMesh || !engine::Engine || !engine::Engine->Device)
        return 0;
    // This bit turns blending off for the whole engine: ForceBlend is dropped from the local copy
    // of the arguments and all subsets draw in pass 0.
    const bool noTransparency = (engine::Engine->RenderFlags & 4) != 0;
    TMeshDrawArgs args = Given;
    if (noTransparency)
        args.ForceBlend = false;
    // The passes only ever set this flag, so a value left from the last call would start a
    // needless pass 1.
    HasTransparent = false;
    // The coarse copy keeps the subset numbers of the draw mesh, so the same passes serve both;
    // without a copy the full mesh draws.
    ID3DXMesh* coarse = args.Coarse ? CoarseMesh() : nullptr;
    ID3DXMesh& mesh = coarse ? *coarse : *DrawMesh.Get();
    if (args.Params)
        RenderWithEffect(mesh, args, noTransparency);
    else
        RenderFixed(mesh, args, noTransparency);
    // The count is that of the loaded mesh, whichever mesh was drawn and however many passes it
    // took.
    return int32_t(SysMesh ? SysMesh->GetNumVertices() : 0);
}

// Without a loaded effect nothing is drawn; there is no fallback to the fixed pipeline here.
void TD3DMesh::RenderWithEffect(ID3DXMesh& Mesh, const TMeshDrawArgs& Args, bool NoTransparency) {
    engine::TEngine& engine = *engine::Engine;
    engine::TEffectParams& params = *Args.Params;
    engine::TEffectFile* file = engine.EffectFiles[params.EffectIndex];
    if (!file || !file->Effect)
        return;
    ID3DXEffect* effect = file->Effect;
    const D3DXHANDLE plain = effect->GetTechniqueByName(params.EffectName.c_str());
    // The "Trans" technique is optional: when the effect has none, the handle is null and blended
    // subsets use the plain one.
    const D3DXHANDLE blended = effect->GetTechniqueByName((params.EffectName + "Trans").c_str());
    // The full set of parameters goes out once per call; inside the loop only the few in
    // subsetParams are sent again.
    engine.ApplyEffectParams(params, file->GetParams(), false);
    const engine::TArrEffectParam subsetParams = file->GetParamsOfSemantics(SubsetEffectCodes());
    for (int32_t pass = 0; pass < 2; ++pass) {
        if (pass == 1 && !HasTransparent)
            break;
        effect->SetTechnique(((pass == 1 || Args.ForceBlend) && blended) ? blended : plain);
        ForEachSubsetInPass(pass, Args, NoTransparency, [&](int32_t subset) {
            // Texture and material are written into the caller's record, which keeps those of the
            // last subset drawn. They must be applied before BeginPass, as D3DX wants
            // CommitChanges for changes made inside a pass.
            params.TextureIndex =
                Args.TextureOverride >= 0 ? Args.TextureOverride : TextureIndices[size_t(subset)];
            params.Material = Args.Material ? *Args.Material : Materials[size_t(subset)];
            engine.ApplyEffectParams(params, subsetParams, false);
            if (VertexDecl)
                engine.Device->SetVertexDeclaration(VertexDecl.Get());
            UINT passes = 0;
            effect->Begin(&passes, 0);
            for (UINT p = 0; p < passes; ++p) {
                effect->BeginPass(p);
                Mesh.DrawSubset(DWORD(subset));
                effect->EndPass();
            }
            effect->End();
        });
    }
}

void TD3DMesh::RenderFixed(ID3DXMesh& Mesh, const TMeshDrawArgs& Args, bool NoTransparency) {
    IDirect3DDevice9* device = engine::Engine->Device;
    // Capture reads the device's present values into the block, so it must come before any state
    // is changed; Apply at the end puts them back.
    if (StateRestore)
        StateRestore->Capture();
    if (StateTextured)
        StateTextured->Apply();
    // Additive blending: source and target are summed, and depth is tested but not written.
    // Setting HasTransparent makes pass 1 run even if no subset was held back.
    if (Args.ForceBlend) {
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
        device->SetRenderState(D3DRS_ZWRITEENABLE, 0);
        HasTransparent = true;
    }
    for (int32_t pass = 0; pass < 2; ++pass) {
        if (pass == 1 && !HasTransparent)
            break;
        if (!Args.ForceBlend) {
            // The pass number doubles as the switch: 0 turns blending off, 1 turns it on.
            device->SetRenderState(D3DRS_ALPHABLENDENABLE, pass);
            if (pass == 1) {
                // Opacity becomes material alpha times texture alpha, for example 0.5 * 0.5 =
                // 0.25.
                device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
                device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
                device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
                device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
                device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
                device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            }
        }
        device->SetTexture(0, nullptr);
        // Starts at -1 in each pass to match the stage just cleared, so the first subset binds the
        // override again.
        int32_t lastOverride = -1;
        ForEachSubsetInPass(pass, Args, NoTransparency, [&](int32_t subset) {
            device->SetMaterial(Args.Material ? Args.Material : &Materials[size_t(subset)]);
            const int32_t own = TextureIndices[size_t(subset)];
            if (own < 0 && Args.TextureOverride < 0 && Args.EnvMap < 0 && Args.NormalMap < 0 &&
                Args.DetailTexture < 0) {
                device->SetTexture(0, nullptr);
            } else if (Args.TextureOverride >= 0) {
                // An override is the same for all subsets, so it is bound once per pass: of three
                // subsets only the first calls ApplySubsetTextures.
                if (Args.TextureOverride != lastOverride)
                    ApplySubsetTextures(Args.TextureOverride, Args.EnvMap, Args.DetailTexture);
                lastOverride = Args.TextureOverride;
            } else {
                ApplySubsetTextures(own, Args.EnvMap, Args.DetailTexture);
            }
            if (VertexDecl)
                device->SetVertexDeclaration(VertexDecl.Get());
            Mesh.DrawSubset(DWORD(subset));
        });
    }
    if (StateRestore)
        StateRestore->Apply();
}

void TD3DMesh::ApplySubsetTextures(int32_t Texture, int32_t EnvMap, int32_t DetailTexture) {
    IDirect3DDevice9* device = engine::Engine->Device;
    if (EnvMap < 0) {
        if (Texture >= 0)
            device->SetTexture(0, TextureOf(Texture));
        device->SetTexture(1, DetailTexture >= 0 ? TextureOf(DetailTexture) : nullptr);
        device->SetTexture(2, nullptr);
        return;
    }
    // The cube map takes the first stage after the textures in use: stage 0 with neither, 1 after
    // a base texture, 2 after base and detail. A detail texture without a base texture is not
    // bound here.
    DWORD stage = 0;
    if (Texture >= 0) {
        device->SetTexture(0, TextureOf(Texture));
        stage = 1;
        if (DetailTexture >= 0) {
            device->SetRenderState(D3DRS_ALPHATESTENABLE, 0);
            device->SetTexture(1, TextureOf(DetailTexture));
            stage = 2;
        } else {
            device->SetTexture(2, nullptr);
        }
    } else {
        device->SetTexture(1, nullptr);
    }
    auto* cube = engine::Engine->CubeMaps[EnvMap];
    device->SetTexture(stage, cube ? cube->CubeTexture : nullptr);
    // A cube map is looked up by direction, so the stage takes the generated reflection vector,
    // with three components, in place of the mesh's own coordinates. Its colour then multiplies
    // the result of the stages before it.
    device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
    device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
    device->SetTextureStageState(stage, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(stage, D3DTSS_COLORARG2, D3DTA_CURRENT);
    device->SetTextureStageState(stage, D3DTSS_COLOROP, D3DTOP_MODULATE);
}

} // namespace scene
