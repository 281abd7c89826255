// An effect's switches over its parameters' values: which of them are on, and the #define
// lines that build a pass for one combination of them.
#pragma once

#include "effect_parameters.h"

#include <cstdint>
#include <string>
#include <vector>

namespace d3d {

class TEffectSwitches {
public:
    // The description's switches, each naming a parameter the parser has checked.
    TEffectSwitches(const TEffectDescription& effect, const TEffectParameters& parameters);

    // A combination: bit i is set while switch i reads a nonzero value in values.
    uint32_t Evaluate(const std::vector<uint32_t>& values) const;
    // Every switch on: the build that keeps all of the code, right whatever the values.
    uint32_t AllOn() const { return uint32_t((1u << switches_.size()) - 1); }
    // "#define NAME 1" for a switch on in the combination, "#define NAME 0" for one off.
    std::string Defines(uint32_t combination) const;
    // The names of the switches off in the combination, for messages: "SPOT, SHINY".
    std::string Off(uint32_t combination) const;

private:
    struct TSwitch {
        std::string Name;
        std::vector<UINT> Words; // the value words it reads
        bool Float = true;
    };
    std::vector<TSwitch> switches_;
};

} // namespace d3d
