/*
 * Lays an effect's parameters out as consecutive 32-bit words and writes the matching GLSL
 * declarations. The constructor does all the work: for each parameter Add makes a node and Build
 * walks down from it, handing out words and texture slots from running counters and listing a
 * uniform at each leaf. Initial values are then copied to the node's offset, and ints and bools
 * are converted last. Afterwards the lookups only read the finished tree.
 */
#include "effect_parameters.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace d3d {

namespace {

// Float types go by their component count: 1 is float, 3 is vec3, 16 is mat4. A struct keeps its
// own name, under which the constructor declares it.
std::string GLSLType(const TEffectType& type) {
    switch (type.Scalar) {
    case TEffectScalar::Float:
        return type.Components == 1    ? "float"
               : type.Components == 16 ? "mat4"
                                       : "vec" + std::to_string(type.Components);
    case TEffectScalar::Int:
        return "int";
    case TEffectScalar::Bool:
        return "bool";
    case TEffectScalar::Texture2D:
        return "sampler2D";
    case TEffectScalar::TextureCube:
        return "samplerCube";
    case TEffectScalar::Struct:
        break;
    }
    return type.Name;
}

std::string GLSLMember(const TEffectDescription& effect, const TEffectMember& member) {
    std::string line = GLSLType(effect.Types[member.Type]) + " " + member.Name;
    if (member.Elements)
        line += "[" + std::to_string(member.Elements) + "]";
    return line + ";\n";
}

} // namespace

// Nodes point into effect.Types and effect_ is a reference, so the description must outlive this
// object and its Types must not change. Structs are written in Types order, which puts a member's
// struct before its user as GLSL needs.
TEffectParameters::TEffectParameters(const TEffectDescription& effect) : effect_(effect) {
    for (const TEffectType& type : effect.Types) {
        if (type.Scalar != TEffectScalar::Struct)
            continue;
        declarations_ += "struct " + type.Name + " {\n";
        for (const TEffectMember& member : type.Members)
            declarations_ += "    " + GLSLMember(effect, member);
        declarations_ += "};\n";
    }
    auto uniforms = std::make_shared<std::vector<TEffectUniform>>();
    for (const TEffectParameterDecl& decl : effect.Parameters) {
        declarations_ += "uniform " + GLSLMember(effect, decl.Declared);
        TEffectParameterNode* node =
            Add(decl.Declared.Name, effect.Types[decl.Declared.Type], decl.Declared.Elements);
        Build(*node, decl.Declared.Name, *uniforms);
        topLevel_.push_back(node);
        // Build has just advanced words_ past this parameter; growing to it adds zeros and keeps
        // earlier values, so a parameter without initial values starts at zero.
        initial_.resize(words_);
        for (size_t i = 0; i < decl.Initial.size(); ++i)
            initial_[node->Offset + i] = std::bit_cast<uint32_t>(decl.Initial[i]);
        // A sampler uniform's value is its texture unit, so the slot is stored as the word.
        if (node->TextureSlot >= 0) {
            textures_.push_back(node);
            initial_[node->Offset] = uint32_t(node->TextureSlot);
        }
    }
    // Ints and bools hold their values as ints (a file's value out of range is clamped).
    for (const TEffectUniform& u : *uniforms)
        if (u.Scalar == TEffectScalar::Int || u.Scalar == TEffectScalar::Bool) {
            // Until here the word holds a float's bits. The clamp runs in double, which holds
            // 2147483647 exactly where float can't, and keeps the cast in range; 3.7 becomes 3 and
            // NaN becomes 0.
            const double value = std::bit_cast<float>(initial_[u.Offset]);
            initial_[u.Offset] =
                uint32_t(int32_t(std::isnan(value) ? 0 : std::clamp(value, -2147483648.0, 2147483647.0)));
        }
    uniforms_ = std::move(uniforms);
}

// Nodes are held by unique_ptr, so the pointers kept in Children and known_ stay good while nodes_
// grows.
TEffectParameterNode* TEffectParameters::Add(std::string name, const TEffectType& type, UINT elements) {
    auto node = std::make_unique<TEffectParameterNode>();
    node->Name = std::move(name);
    node->Type = &type;
    node->Elements = elements;
    known_.insert(node.get());
    nodes_.push_back(std::move(node));
    return nodes_.back().get();
}

// Depth first, so a node's words are one unbroken run. With struct { float3 color; int on; } as
// lights[2], lights[0].color gets word 0, lights[0].on 3, lights[1].color 4 and lights[1].on 7;
// the array covers 8 words.
void TEffectParameters::Build(TEffectParameterNode& node, const std::string& glslName,
                              std::vector<TEffectUniform>& uniforms) {
    node.Offset = words_;
    if (node.Elements) {
        for (UINT k = 0; k < node.Elements; ++k) {
            // The element is added with 0 elements, so the recursion takes its struct or leaf
            // branch and not this one again.
            TEffectParameterNode* element = Add(std::to_string(k), *node.Type, 0);
            Build(*element, glslName + "[" + std::to_string(k) + "]", uniforms);
            node.Children.push_back(element);
        }
    } else if (node.Type->Scalar == TEffectScalar::Struct) {
        for (const TEffectMember& member : node.Type->Members) {
            TEffectParameterNode* child = Add(member.Name, effect_.Types[member.Type], member.Elements);
            Build(*child, glslName + "." + member.Name, uniforms);
            node.Children.push_back(child);
        }
    } else {
        uniforms.push_back({glslName, node.Type->Scalar, node.Type->Components, words_});
        words_ += node.Type->Components;
        if (node.Type->IsTexture())
            node.TextureSlot = int(textureCount_++);
    }
    node.Words = words_ - node.Offset;
}

const TEffectParameterNode* TEffectParameters::Member(const TEffectParameterNode& parent,
                                                      std::string_view name) {
    const size_t dot = name.find('.');
    const std::string_view first = name.substr(0, dot);
    // Array elements are named by index but can't be reached by dots: "lights.0" stops here
    // because an array isn't a struct.
    if (!parent.IsStruct())
        return nullptr;
    for (const TEffectParameterNode* child : parent.Children)
        if (child->Name == first)
            return dot == std::string_view::npos ? child : Member(*child, name.substr(dot + 1));
    return nullptr;
}

const TEffectParameterNode* TEffectParameters::Find(std::string_view name) const {
    const size_t dot = name.find('.');
    const std::string_view first = name.substr(0, dot);
    for (const TEffectParameterNode* node : topLevel_)
        if (node->Name == first)
            return dot == std::string_view::npos ? node : Member(*node, name.substr(dot + 1));
    return nullptr;
}

const TEffectParameterNode* TEffectParameters::TopLevel(UINT index) const {
    return index < topLevel_.size() ? topLevel_[index] : nullptr;
}

// The handle is only compared by address, not read, before it is found among the nodes, so a
// foreign pointer just gives nullptr.
const TEffectParameterNode* TEffectParameters::FromHandle(const void* handle) const {
    return known_.contains(handle) ? static_cast<const TEffectParameterNode*>(handle) : nullptr;
}

} // namespace d3d
