/*
 * Turns the state names and value words of an effect pass into device constants by linear search
 * through constant tables. A name lookup yields the device's state number together with a value
 * kind, and the caller passes that kind on to StateValueWord to translate the word assigned to the
 * state. The kind is what links the two steps, because the same word can stand for different
 * constants under different kinds. A failed lookup is reported as an empty optional, and no state
 * is changed here.
 */
#include "effect_states.h"

#include <algorithm>
#include <cctype>
#include <span>

namespace d3d {

namespace {

// Sizes are compared first because std::equal takes its length from a alone and would otherwise
// read past a shorter b. The casts to unsigned char are needed because std::toupper is undefined
// for negative values other than EOF, which a plain char above 0x7F can be.
bool SameWord(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// Pairs a name with what the lookup returns for it, so a table row carries both the constant and
// the kind of its values.
struct TNamedState {
    std::string_view Name;
    TStateName State;
};

using K = TStateValueKind;

// The kind in a row decides which words the state accepts: SRCBLEND and SRCBLENDALPHA share Blend,
// and the CCW_ stencil states share the kinds of their plain counterparts. A new state with an
// existing kind needs only a row here; one with a new kind also needs rows in kValueWords.
constexpr TNamedState kRenderStates[] = {
    {"ZENABLE", {D3DRS_ZENABLE, K::Bool}},
    {"FILLMODE", {D3DRS_FILLMODE, K::Fill}},
    {"SHADEMODE", {D3DRS_SHADEMODE, K::Shade}},
    {"ZWRITEENABLE", {D3DRS_ZWRITEENABLE, K::Bool}},
    {"ALPHATESTENABLE", {D3DRS_ALPHATESTENABLE, K::Bool}},
    {"SRCBLEND", {D3DRS_SRCBLEND, K::Blend}},
    {"DESTBLEND", {D3DRS_DESTBLEND, K::Blend}},
    {"CULLMODE", {D3DRS_CULLMODE, K::Cull}},
    {"ZFUNC", {D3DRS_ZFUNC, K::Compare}},
    {"ALPHAREF", {D3DRS_ALPHAREF, K::Number}},
    {"ALPHAFUNC", {D3DRS_ALPHAFUNC, K::Compare}},
    {"ALPHABLENDENABLE", {D3DRS_ALPHABLENDENABLE, K::Bool}},
    {"STENCILENABLE", {D3DRS_STENCILENABLE, K::Bool}},
    {"STENCILFAIL", {D3DRS_STENCILFAIL, K::StencilOp}},
    {"STENCILZFAIL", {D3DRS_STENCILZFAIL, K::StencilOp}},
    {"STENCILPASS", {D3DRS_STENCILPASS, K::StencilOp}},
    {"STENCILFUNC", {D3DRS_STENCILFUNC, K::Compare}},
    {"STENCILREF", {D3DRS_STENCILREF, K::Number}},
    {"STENCILMASK", {D3DRS_STENCILMASK, K::Number}},
    {"STENCILWRITEMASK", {D3DRS_STENCILWRITEMASK, K::Number}},
    {"CLIPPLANEENABLE", {D3DRS_CLIPPLANEENABLE, K::Number}},
    {"POINTSIZE", {D3DRS_POINTSIZE, K::Float}},
    {"COLORWRITEENABLE", {D3DRS_COLORWRITEENABLE, K::Number}},
    {"BLENDOP", {D3DRS_BLENDOP, K::BlendOp}},
    {"TWOSIDEDSTENCILMODE", {D3DRS_TWOSIDEDSTENCILMODE, K::Bool}},
    {"CCW_STENCILFAIL", {D3DRS_CCW_STENCILFAIL, K::StencilOp}},
    {"CCW_STENCILZFAIL", {D3DRS_CCW_STENCILZFAIL, K::StencilOp}},
    {"CCW_STENCILPASS", {D3DRS_CCW_STENCILPASS, K::StencilOp}},
    {"CCW_STENCILFUNC", {D3DRS_CCW_STENCILFUNC, K::Compare}},
    {"SEPARATEALPHABLENDENABLE", {D3DRS_SEPARATEALPHABLENDENABLE, K::Bool}},
    {"SRCBLENDALPHA", {D3DRS_SRCBLENDALPHA, K::Blend}},
    {"DESTBLENDALPHA", {D3DRS_DESTBLENDALPHA, K::Blend}},
    {"BLENDOPALPHA", {D3DRS_BLENDOPALPHA, K::BlendOp}},
    {"BLENDFACTOR", {D3DRS_BLENDFACTOR, K::Number}},
};

// Kept apart from the render states because sampler state numbers come from a different
// enumeration, so a number from one table has no meaning in the other.
constexpr TNamedState kSamplerStates[] = {
    {"ADDRESSU", {D3DSAMP_ADDRESSU, K::Address}},          {"ADDRESSV", {D3DSAMP_ADDRESSV, K::Address}},
    {"ADDRESSW", {D3DSAMP_ADDRESSW, K::Address}},          {"BORDERCOLOR", {D3DSAMP_BORDERCOLOR, K::Number}},
    {"MAGFILTER", {D3DSAMP_MAGFILTER, K::Filter}},         {"MINFILTER", {D3DSAMP_MINFILTER, K::Filter}},
    {"MIPFILTER", {D3DSAMP_MIPFILTER, K::Filter}},         {"MAXMIPLEVEL", {D3DSAMP_MAXMIPLEVEL, K::Number}},
    {"MAXANISOTROPY", {D3DSAMP_MAXANISOTROPY, K::Number}},
};

// A word is identified by Kind and Word together, not by Word alone.
struct TValueWord {
    K Kind;
    std::string_view Word;
    DWORD Value;
};

// Several words recur under different kinds: ZERO is both a blend factor and a stencil operation,
// NONE both a cull mode and a filter, POINT both a fill mode and a filter. Within one kind each
// word appears once, so row order does not affect the result. Number and Float have no rows, so no
// word matches them.
constexpr TValueWord kValueWords[] = {
    {K::Bool, "TRUE", 1},
    {K::Bool, "FALSE", 0},
    {K::Blend, "ZERO", D3DBLEND_ZERO},
    {K::Blend, "ONE", D3DBLEND_ONE},
    {K::Blend, "SRCCOLOR", D3DBLEND_SRCCOLOR},
    {K::Blend, "INVSRCCOLOR", D3DBLEND_INVSRCCOLOR},
    {K::Blend, "SRCALPHA", D3DBLEND_SRCALPHA},
    {K::Blend, "INVSRCALPHA", D3DBLEND_INVSRCALPHA},
    {K::Blend, "DESTALPHA", D3DBLEND_DESTALPHA},
    {K::Blend, "INVDESTALPHA", D3DBLEND_INVDESTALPHA},
    {K::Blend, "DESTCOLOR", D3DBLEND_DESTCOLOR},
    {K::Blend, "INVDESTCOLOR", D3DBLEND_INVDESTCOLOR},
    {K::Blend, "SRCALPHASAT", D3DBLEND_SRCALPHASAT},
    {K::Blend, "BLENDFACTOR", D3DBLEND_BLENDFACTOR},
    {K::Blend, "INVBLENDFACTOR", D3DBLEND_INVBLENDFACTOR},
    {K::BlendOp, "ADD", D3DBLENDOP_ADD},
    {K::BlendOp, "SUBTRACT", D3DBLENDOP_SUBTRACT},
    {K::BlendOp, "REVSUBTRACT", D3DBLENDOP_REVSUBTRACT},
    {K::BlendOp, "MIN", D3DBLENDOP_MIN},
    {K::BlendOp, "MAX", D3DBLENDOP_MAX},
    {K::Compare, "NEVER", D3DCMP_NEVER},
    {K::Compare, "LESS", D3DCMP_LESS},
    {K::Compare, "EQUAL", D3DCMP_EQUAL},
    {K::Compare, "LESSEQUAL", D3DCMP_LESSEQUAL},
    {K::Compare, "GREATER", D3DCMP_GREATER},
    {K::Compare, "NOTEQUAL", D3DCMP_NOTEQUAL},
    {K::Compare, "GREATEREQUAL", D3DCMP_GREATEREQUAL},
    {K::Compare, "ALWAYS", D3DCMP_ALWAYS},
    {K::StencilOp, "KEEP", D3DSTENCILOP_KEEP},
    {K::StencilOp, "ZERO", D3DSTENCILOP_ZERO},
    {K::StencilOp, "REPLACE", D3DSTENCILOP_REPLACE},
    {K::StencilOp, "INCRSAT", D3DSTENCILOP_INCRSAT},
    {K::StencilOp, "DECRSAT", D3DSTENCILOP_DECRSAT},
    {K::StencilOp, "INVERT", D3DSTENCILOP_INVERT},
    {K::StencilOp, "INCR", D3DSTENCILOP_INCR},
    {K::StencilOp, "DECR", D3DSTENCILOP_DECR},
    {K::Cull, "NONE", D3DCULL_NONE},
    {K::Cull, "CW", D3DCULL_CW},
    {K::Cull, "CCW", D3DCULL_CCW},
    {K::Fill, "POINT", D3DFILL_POINT},
    {K::Fill, "WIREFRAME", D3DFILL_WIREFRAME},
    {K::Fill, "SOLID", D3DFILL_SOLID},
    {K::Shade, "FLAT", D3DSHADE_FLAT},
    {K::Shade, "GOURAUD", D3DSHADE_GOURAUD},
    {K::Address, "WRAP", D3DTADDRESS_WRAP},
    {K::Address, "MIRROR", D3DTADDRESS_MIRROR},
    {K::Address, "CLAMP", D3DTADDRESS_CLAMP},
    {K::Address, "BORDER", D3DTADDRESS_BORDER},
    {K::Address, "MIRRORONCE", D3DTADDRESS_MIRRORONCE},
    {K::Filter, "NONE", D3DTEXF_NONE},
    {K::Filter, "POINT", D3DTEXF_POINT},
    {K::Filter, "LINEAR", D3DTEXF_LINEAR},
    {K::Filter, "ANISOTROPIC", D3DTEXF_ANISOTROPIC},
};

// Returns a copy of the first matching row's state. The span lets the two tables, which differ in
// length, share this search.
std::optional<TStateName> Find(std::span<const TNamedState> table, std::string_view name) {
    for (const TNamedState& entry : table)
        if (SameWord(entry.Name, name))
            return entry.State;
    return std::nullopt;
}

} // namespace

std::optional<TStateName> FindRenderState(std::string_view name) {
    return Find(kRenderStates, name);
}

std::optional<TStateName> FindSamplerState(std::string_view name) {
    return Find(kSamplerStates, name);
}

// Both the kind and the word must match. "zero" gives D3DBLEND_ZERO for Blend and
// D3DSTENCILOP_ZERO for StencilOp, but nothing for Compare. An empty result must be told apart
// from a value of 0, which is what FALSE yields.
std::optional<DWORD> StateValueWord(TStateValueKind kind, std::string_view word) {
    for (const TValueWord& entry : kValueWords)
        if (entry.Kind == kind && SameWord(entry.Word, word))
            return entry.Value;
    return std::nullopt;
}

} // namespace d3d
