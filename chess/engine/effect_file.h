// TEffectFile: one compiled effect of one of the engine's built-in effect types, with the
// table of parameter handles its type feeds, each tagged with a parameter code 0..79. A name
// the effect does not declare leaves an empty handle; setting through it fails harmlessly.
#pragma once

#include "d3d/d3dx_effect.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

using d3d::D3DXHANDLE;
using d3d::ID3DXEffect;

constexpr uint8_t EffectTypeCount = 11; // types 0..10
constexpr uint8_t PostProcessEffectType = 10;
constexpr uint8_t EffectParamCodeCount = 80; // codes 0..79

struct TEffectParam {
    uint8_t Code = 0;
    D3DXHANDLE Handle = nullptr;           // empty for entries over the elements of "lights"
    std::array<D3DXHANDLE, 10> Elements{}; // the member in elements 0..4 of "lights"
};
using TArrEffectParam = std::vector<TEffectParam>;
using TEffectParamCodes = std::bitset<EffectParamCodeCount>;

// One entry of an effect type's parameter table as the effect file declares it.
struct TParamName {
    const char* Name;
    uint8_t Code;
    bool InLights = false; // a member of each of the elements 0..4 of "lights"
};

// The parameter table of an effect type 0..10 loaded under Name, in entry order (the
// projected light's entries belong to two names only); empty for a type above 10. An effect
// file of the type declares every one of these names.
std::vector<TParamName> EffectParamNames(uint8_t EffectType, const std::string& Name);

class TEffectFile {
public:
    // Keeps one reference to Effect and builds the parameter table of EffectType.
    TEffectFile(ID3DXEffect* Effect, uint8_t EffectType, const std::string& Name);
    ~TEffectFile();
    TEffectFile(const TEffectFile&) = delete;
    TEffectFile& operator=(const TEffectFile&) = delete;

    // The effect, with one more reference for the caller.
    ID3DXEffect* GetEffect();
    uint8_t GetEffectType() const { return EffectType; }
    const std::string& GetName() const { return Name; }
    const TArrEffectParam& GetParams() const { return Params; }
    // The entries whose code is in Codes, in table order.
    TArrEffectParam GetParamsOfSemantics(const TEffectParamCodes& Codes) const;
    d3d::HRESULT OnLostDevice();
    d3d::HRESULT OnResetDevice();

    ID3DXEffect* Effect;
    uint8_t EffectType;
    std::string Name;
    TArrEffectParam Params;

private:
    void BuildParamTable();
};

} // namespace engine
