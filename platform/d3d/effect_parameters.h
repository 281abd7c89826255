// An effect's parameters as a tree of nodes (parameters, struct members, array elements)
// over flat values: every node covers a run of GLSL uniforms and of value words.
#pragma once

#include "effect_pass.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace d3d {

struct TEffectParameterNode {
    std::string Name; // a parameter's or member's name; an element's is its index
    const TEffectType* Type = nullptr;
    UINT Elements = 0;                                 // an array: Children are its elements
    std::vector<const TEffectParameterNode*> Children; // members or elements
    UINT Offset = 0, Words = 0;                        // its value words
    int TextureSlot = -1; // a texture parameter: its slot, which is also its sampler unit
    bool IsStruct() const { return !Elements && Type->Scalar == TEffectScalar::Struct; }
    bool IsSingle() const { return !Elements && Type->Scalar != TEffectScalar::Struct; }
};

class TEffectParameters {
public:
    explicit TEffectParameters(const TEffectDescription& effect);
    TEffectParameters(const TEffectParameters&) = delete;
    TEffectParameters& operator=(const TEffectParameters&) = delete;

    // A top-level parameter or, with a dotted name, a member reached through it.
    const TEffectParameterNode* Find(std::string_view name) const;
    // The member of a struct node (dotted names reach further), nullptr when none.
    static const TEffectParameterNode* Member(const TEffectParameterNode& parent, std::string_view name);
    const TEffectParameterNode* TopLevel(UINT index) const;
    // The node a handle points at, nullptr when it points at none of them.
    const TEffectParameterNode* FromHandle(const void* handle) const;

    const std::shared_ptr<const std::vector<TEffectUniform>>& Uniforms() const { return uniforms_; }
    const std::vector<uint32_t>& Initial() const { return initial_; }
    // The texture parameters in slot order.
    const std::vector<const TEffectParameterNode*>& Textures() const { return textures_; }
    // GLSL declarations of the structs and uniforms, for every stage.
    const std::string& Declarations() const { return declarations_; }

private:
    TEffectParameterNode* Add(std::string name, const TEffectType& type, UINT elements);
    void Build(TEffectParameterNode& node, const std::string& glslName,
               std::vector<TEffectUniform>& uniforms);

    const TEffectDescription& effect_;
    std::vector<std::unique_ptr<TEffectParameterNode>> nodes_;
    std::unordered_set<const void*> known_;
    std::vector<const TEffectParameterNode*> topLevel_;
    std::vector<const TEffectParameterNode*> textures_;
    std::shared_ptr<const std::vector<TEffectUniform>> uniforms_;
    std::vector<uint32_t> initial_;
    UINT textureCount_ = 0;
    UINT words_ = 0;
    std::string declarations_;
};

} // namespace d3d
