/*
 * Reduces the state and vertex layout of a draw to the facts that shape its shaders, so that draws
 * differing only in values share a program. MakeFFPKey also normalises: settings that cannot
 * matter to the draw stay zero or fold into one value. PackFFPKey turns the key's bytes into
 * words, which TFFPKeyHash mixes. EnabledLights fixes the light order that the key and the light
 * uniforms must share.
 */
#include "gl_ffp_key.h"

#include <cstring>
#include <type_traits>

namespace d3d {

// Words starts zeroed, so bytes beyond the key's end in the last word are the same for equal keys.
TFFPKeyWords PackFFPKey(const TFFPKey& key) {
    static_assert(std::is_trivially_copyable_v<TFFPKey>);
    TFFPKeyWords words;
    std::memcpy(words.Words.data(), &key, sizeof(TFFPKey));
    return words;
}

// Multiplication carries bits only upward, so the last shift folds high bits into the low ones.
size_t TFFPKeyHash::operator()(const TFFPKeyWords& key) const {
    uint64_t hash = 0xcbf29ce484222325ull;
    for (uint64_t word : key.Words)
        hash = (hash ^ word) * 0x100000001b3ull;
    return size_t(hash ^ (hash >> 29));
}

// Takes lights by ascending index and ignores those past the limit. With lights 0, 2 and 5
// enabled, key light 1 is device light 2.
TEnabledLights EnabledLights(const TStateValues& state) {
    TEnabledLights enabled;
    for (DWORD i = 0; i < state.Lights.size() && enabled.Count < kMaxActiveLights; ++i)
        if (state.Lights[i].Defined && state.Lights[i].Enabled)
            enabled.Index[enabled.Count++] = i;
    return enabled;
}

namespace {
// A material source names a vertex colour the vertex may not have; then the material counts.
BYTE ResolveSource(DWORD source, bool colorVertex, const TVertexLayout& layout) {
    if (!colorVertex)
        return D3DMCS_MATERIAL;
    if (source == D3DMCS_COLOR1 && layout.Has(kAttribDiffuse))
        return D3DMCS_COLOR1;
    if (source == D3DMCS_COLOR2 && layout.Has(kAttribSpecular))
        return D3DMCS_COLOR2;
    return D3DMCS_MATERIAL;
}

// The mask drops the complement and alpha-replicate bits, so a modified texture argument counts
// too.
bool UsesTexture(const BYTE args[3]) {
    for (int i = 0; i < 3; ++i)
        if ((args[i] & D3DTA_SELECTMASK) == D3DTA_TEXTURE)
            return true;
    return false;
}
} // namespace

TFFPKey MakeFFPKey(const TStateValues& state, const TVertexLayout& layout,
                   const TTextureKind textureKinds[]) {
    // Zeroed whole, padding included, so that equal keys have equal bytes.
    TFFPKey key;
    // This also wipes the members' initialisers: a field not assigned below is 0, not its declared
    // default.
    std::memset(static_cast<void*>(&key), 0, sizeof key);

    const auto rs = [&state](D3DRENDERSTATETYPE s) { return state.RenderState(s); };
    key.Pretransformed = layout.Pretransformed;
    key.ClipPlanes = layout.Pretransformed ? 0 : BYTE(rs(D3DRS_CLIPPLANEENABLE) & 0x3F);
    key.AlphaFunc = BYTE(rs(D3DRS_ALPHATESTENABLE) ? rs(D3DRS_ALPHAFUNC) : D3DCMP_ALWAYS);
    // An alpha test could still discard fragments and so change depth, hence the second condition.
    // Returning here leaves the other fields zero, so these keys differ only in Pretransformed and
    // ClipPlanes.
    if ((rs(D3DRS_COLORWRITEENABLE) & 0xF) == 0 && key.AlphaFunc == D3DCMP_ALWAYS) {
        key.PositionOnly = true;
        return key;
    }
    key.HasNormal = layout.Has(kAttribNormal);
    key.HasDiffuse = layout.Has(kAttribDiffuse);
    key.HasSpecular = layout.Has(kAttribSpecular);
    for (UINT set = 0; set < 8; ++set)
        key.TexCoordSizes[set] = set < layout.TexCoordSets ? layout.TexCoordSizes[set] : 0;

    key.Lighting = !layout.Pretransformed && rs(D3DRS_LIGHTING) != FALSE;
    key.SpecularEnable = rs(D3DRS_SPECULARENABLE) != FALSE;
    if (key.Lighting) {
        key.LocalViewer = rs(D3DRS_LOCALVIEWER) != FALSE;
        const bool colorVertex = rs(D3DRS_COLORVERTEX) != FALSE;
        key.DiffuseSource = ResolveSource(rs(D3DRS_DIFFUSEMATERIALSOURCE), colorVertex, layout);
        key.AmbientSource = ResolveSource(rs(D3DRS_AMBIENTMATERIALSOURCE), colorVertex, layout);
        key.SpecularSource = ResolveSource(rs(D3DRS_SPECULARMATERIALSOURCE), colorVertex, layout);
        key.EmissiveSource = ResolveSource(rs(D3DRS_EMISSIVEMATERIALSOURCE), colorVertex, layout);
        for (DWORD index : EnabledLights(state))
            key.Lights[key.LightCount++].Type = BYTE(state.Lights[index].Light.Type);
    }
    // Table fog wins over vertex fog. Pretransformed vertices have no eye position, so with vertex
    // fog alone they get D3DFOG_NONE.
    if (rs(D3DRS_FOGENABLE)) {
        const DWORD table = rs(D3DRS_FOGTABLEMODE), vertex = rs(D3DRS_FOGVERTEXMODE);
        key.FogFromTable = table != D3DFOG_NONE;
        key.FogMode = BYTE(key.FogFromTable ? table : layout.Pretransformed ? D3DFOG_NONE : vertex);
        key.RangeFog = !key.FogFromTable && rs(D3DRS_RANGEFOGENABLE) != FALSE;
    }

    for (DWORD i = 0; i < kMaxTextureStages; ++i) {
        const auto& s = state.StageStates[i];
        // The first disabled stage ends the cascade, whatever later stages hold.
        if (s[D3DTSS_COLOROP] == D3DTOP_DISABLE)
            break;
        TStageKey& stage = key.Stages[i];
        stage.ColorOp = BYTE(s[D3DTSS_COLOROP]);
        stage.ColorArg[0] = BYTE(s[D3DTSS_COLORARG1]);
        stage.ColorArg[1] = BYTE(s[D3DTSS_COLORARG2]);
        stage.ColorArg[2] = BYTE(s[D3DTSS_COLORARG0]);
        stage.AlphaOp = BYTE(s[D3DTSS_ALPHAOP]);
        stage.AlphaArg[0] = BYTE(s[D3DTSS_ALPHAARG1]);
        stage.AlphaArg[1] = BYTE(s[D3DTSS_ALPHAARG2]);
        stage.AlphaArg[2] = BYTE(s[D3DTSS_ALPHAARG0]);
        // A texture that is bound but not read stays None, so it does not split the key.
        if (UsesTexture(stage.ColorArg) || UsesTexture(stage.AlphaArg) ||
            stage.ColorOp == D3DTOP_BLENDTEXTUREALPHA || stage.AlphaOp == D3DTOP_BLENDTEXTUREALPHA)
            stage.Texture = textureKinds[i];
        const DWORD index = s[D3DTSS_TEXCOORDINDEX];
        // The low bits name the set, the high word the generation: 0x20001 is set 1 with
        // camera-space position.
        stage.CoordSet = BYTE(index & 7);
        stage.CoordGeneration = layout.Pretransformed ? 0 : BYTE(index >> 16);
        // 0: the vertex lacks the set, which then reads as zero.
        stage.CoordSize = stage.CoordGeneration ? 3 : key.TexCoordSizes[stage.CoordSet];
        const DWORD flags = s[D3DTSS_TEXTURETRANSFORMFLAGS];
        // The count is in the low byte and the projected flag above it: COUNT3 with PROJECTED is
        // 259, giving 3 and true.
        stage.TransformCount = layout.Pretransformed ? 0 : BYTE(flags & 0xFF);
        stage.Projected = (flags & D3DTTFF_PROJECTED) != 0;
        key.StageCount = BYTE(i + 1);
    }
    return key;
}

} // namespace d3d
