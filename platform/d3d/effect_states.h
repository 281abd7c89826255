// The render and sampler states an effect pass may set, by the device's names without their
// prefix ("ZENABLE", "SRCBLEND", "MINFILTER" ...), and their value words ("TRUE", "SRCALPHA",
// "LESSEQUAL", "LINEAR" ...). Names and words are matched without regard to case.
#pragma once

#include "d3d_constants.h"

#include <optional>
#include <string_view>

namespace d3d {

// What a state's value may be written as, besides a number.
enum class TStateValueKind : uint8_t {
    Number,
    Float,
    Bool,
    Blend,
    BlendOp,
    Compare,
    StencilOp,
    Cull,
    Fill,
    Shade,
    Address,
    Filter
};

struct TStateName {
    DWORD State = 0; // a D3DRENDERSTATETYPE or D3DSAMPLERSTATETYPE
    TStateValueKind Kind = TStateValueKind::Number;
};

std::optional<TStateName> FindRenderState(std::string_view name);
std::optional<TStateName> FindSamplerState(std::string_view name);
// The value of a word for a state of the kind (TRUE/FALSE for Bool, ...); nothing when the
// word means nothing for it.
std::optional<DWORD> StateValueWord(TStateValueKind kind, std::string_view word);

} // namespace d3d
