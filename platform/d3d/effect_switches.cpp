/*
 * Resolves each declared switch once, at construction, to the value words it depends on, so that
 * Evaluate only has to scan those words. The resulting combination is a bit mask in declaration
 * order, which Defines and Off decode by the same index.
 */
#include "effect_switches.h"

#include <bit>

namespace d3d {

namespace {

// Takes the first name as a top-level parameter and each later one as a child of the node before.
// The path must not be empty, and a missing step ends the walk with null.
const TEffectParameterNode* Follow(const TEffectParameters& parameters,
                                   const std::vector<std::string>& path) {
    const TEffectParameterNode* node = parameters.Find(path.front());
    for (size_t step = 1; node && step < path.size(); ++step) {
        const TEffectParameterNode* next = nullptr;
        for (const TEffectParameterNode* child : node->Children)
            if (child->Name == path[step])
                next = child;
        node = next;
    }
    return node;
}

} // namespace

TEffectSwitches::TEffectSwitches(const TEffectDescription& effect, const TEffectParameters& parameters) {
    for (const TEffectSwitch& declared : effect.Switches) {
        const TEffectParameterNode* node = Follow(parameters, declared.Path);
        TSwitch& added = switches_.emplace_back();
        added.Name = declared.Name;
        if (!node)
            continue; // cannot happen: the parser followed the same path; reads as off
        added.Float = node->Type->Scalar == TEffectScalar::Float;
        // Components is a bit mask in which 0 selects the whole parameter. A mask of 5 on a
        // four-word parameter at offset 12 adds words 12 and 14.
        for (UINT component = 0; component < node->Words; ++component)
            if (declared.Components == 0 || (component < 8 && (declared.Components >> component) & 1))
                added.Words.push_back(node->Offset + component);
    }
}

uint32_t TEffectSwitches::Evaluate(const std::vector<uint32_t>& values) const {
    uint32_t combination = 0;
    for (size_t i = 0; i < switches_.size(); ++i)
        for (const UINT word : switches_[i].Words) {
            // One nonzero word is enough to turn the switch on, and a NaN counts as nonzero.
            const uint32_t value = values[word];
            // -0.0 is zero as well
            if (switches_[i].Float ? std::bit_cast<float>(value) != 0.0f : value != 0) {
                combination |= 1u << i;
                break;
            }
        }
    return combination;
}

std::string TEffectSwitches::Defines(uint32_t combination) const {
    std::string lines;
    // Off switches are defined as 0 rather than left out, so shader code must test them with #if;
    // #ifdef would hold either way.
    for (size_t i = 0; i < switches_.size(); ++i)
        lines += "#define " + switches_[i].Name + ((combination >> i) & 1 ? " 1\n" : " 0\n");
    return lines;
}

std::string TEffectSwitches::Off(uint32_t combination) const {
    std::string names;
    for (size_t i = 0; i < switches_.size(); ++i)
        if (!((combination >> i) & 1))
            names += (names.empty() ? "" : ", ") + switches_[i].Name;
    return names;
}

} // namespace d3d
