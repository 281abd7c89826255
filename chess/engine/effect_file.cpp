/*
 * Maps the parameter names of each built-in effect type to numeric codes and looks up their
 * handles in a compiled effect. EffectParamNames puts a type's table together from the constant
 * arrays; BuildParamTable, run once by the constructor, resolves each name into a handle and
 * stores it in Params. GetParamsOfSemantics then picks entries by code, so a caller can set values
 * without knowing how an effect spells its names. The object holds its own reference to the effect
 * from construction to destruction.
 */
#include "effect_file.h"

#include <span>

namespace engine {

using d3d::UINT;

namespace {

// The elements of "lights" that entries over them address.
constexpr UINT kLightElements = 5;

// The same code stands behind different spellings: 17 is matWorldViewProj here,
// worldViewProjectionMatrix in kLights and wvp in kGlass. The names must match the effect's
// declarations exactly, or the lookup yields an empty handle.
constexpr TParamName kWave[] = {{"matWorld", 19}, {"matWorldViewProj", 17}, {"time", 30}, {"Tex0", 54}};
// The single light of this table uses codes 45..53, apart from the 37..44 of kLights and
// kParallax, so a selection by code can tell the two sets apart.
constexpr TParamName kVertexLights[] = {{"viewMatrix", 22},
                                        {"worldViewProjectionMatrix", 17},
                                        {"worldViewInverseTransposeMatrix", 21},
                                        {"worldViewMatrix", 18},
                                        {"globalAmbient", 31},
                                        {"material.ambient", 32},
                                        {"material.diffuse", 33},
                                        {"material.specular", 35},
                                        {"material.emissive", 34},
                                        {"material.shininess", 36},
                                        {"light.dir", 45},
                                        {"light.pos", 46},
                                        {"light.ambient", 47},
                                        {"light.diffuse", 48},
                                        {"light.specular", 49},
                                        {"light.attenuation", 50},
                                        {"light.falloff", 51},
                                        {"light.theta", 52},
                                        {"light.phi", 53},
                                        {"colorMapTexture", 54}};
// The entries marked true are looked up inside each element of "lights" and fill Elements; the
// others are top-level names and fill Handle.
constexpr TParamName kLights[] = {{"worldMatrix", 19},
                                  {"worldViewProjectionMatrix", 17},
                                  {"worldInverseTransposeMatrix", 20},
                                  {"cameraPos", 24},
                                  {"globalAmbient", 31},
                                  {"material.ambient", 32},
                                  {"material.diffuse", 33},
                                  {"material.specular", 35},
                                  {"material.emissive", 34},
                                  {"material.shininess", 36},
                                  {"dir", 37, true},
                                  {"pos", 38, true},
                                  {"ambient", 39, true},
                                  {"diffuse", 40, true},
                                  {"specular", 41, true},
                                  {"spotInnerCone", 42, true},
                                  {"spotOuterCone", 43, true},
                                  {"radius", 44, true},
                                  {"colorMapTexture", 54}};
constexpr TParamName kNormalMap[] = {{"normalMapTexture", 55}};
constexpr TParamName kProjectedLight[] = {
    {"gTex", 72},        {"gLightWVP", 71},   {"gLight.ambient", 73}, {"gLight.diffuse", 74},
    {"gLight.spec", 75}, {"gLight.posW", 69}, {"gLight.dirW", 70},    {"gLight.spotPower", 76}};
// Codes 37..44 are those of the kLights members, but here they name one "light" struct, so the
// result lands in Handle and Elements stays empty.
constexpr TParamName kParallax[] = {{"worldMatrix", 19},
                                    {"worldViewProjectionMatrix", 17},
                                    {"worldInverseTransposeMatrix", 20},
                                    {"cameraPos", 24},
                                    {"scaleBias", 27},
                                    {"globalAmbient", 31},
                                    {"material.ambient", 32},
                                    {"material.diffuse", 33},
                                    {"material.specular", 35},
                                    {"material.emissive", 34},
                                    {"material.shininess", 36},
                                    {"light.dir", 37},
                                    {"light.pos", 38},
                                    {"light.ambient", 39},
                                    {"light.diffuse", 40},
                                    {"light.specular", 41},
                                    {"light.spotInnerCone", 42},
                                    {"light.spotOuterCone", 43},
                                    {"light.radius", 44},
                                    {"colorMapTexture", 54},
                                    {"normalMapTexture", 55},
                                    {"heightMapTexture", 56}};
// Low codes are slots of the shared record, not fixed meanings: code 0 is xWaveLength here,
// SunFactor in kWater2 and LODbias in kWaterFresnel. Whoever fills the record must know which
// effect type will read it.
constexpr TParamName kWater1[] = {{"xWorld", 19},        {"xView", 22},          {"xReflectionView", 10},
                                  {"xProjection", 26},   {"xReflectionMap", 65}, {"xRefractionMap", 66},
                                  {"xWaterBumpMap", 67}, {"xWaveLength", 0},     {"xWaveHeight", 1},
                                  {"xCamPos", 24},       {"xTime", 30},          {"xWindForce", 2},
                                  {"xWindDirection", 5}, {"xLightDirection", 6}};
constexpr TParamName kWater2[] = {{"World", 19},          {"WorldViewProj", 17}, {"WaterColor", 13},
                                  {"SunDirection", 5},    {"SunColor", 14},      {"SunFactor", 0},
                                  {"SunPower", 1},        {"EyePos", 24},        {"WaveMapOffset0", 27},
                                  {"WaveMapOffset1", 28}, {"ReflectMap", 65},    {"RefractMap", 66},
                                  {"WaveMap0", 67},       {"WaveMap1", 68},      {"TexScale", 2}};
constexpr TParamName kOcean[] = {{"view_position", 24}, {"view_proj_matrix", 17}};
// view_position has code 25 here but 24 in kOcean, so the same name need not mean the same code
// across tables.
constexpr TParamName kWaterFresnel[] = {
    {"view_position", 25},  {"mViewProj", 17},     {"watercolour", 5}, {"LODbias", 0},
    {"sun_shininess", 1},   {"sun_strength", 2},   {"sun_vec", 6},     {"reflrefr_offset", 3},
    {"EnvironmentMap", 64}, {"FresnelMap", 58},    {"Heightmap", 59},  {"Normalmap", 60},
    {"Refractionmap", 61},  {"Reflectionmap", 62}, {"noiseXZ", 63},    {"mView", 22}};
constexpr TParamName kGlass[] = {{"world", 19}, {"wvp", 17}, {"worldIT", 20}, {"viewI", 23}, {"cubeMap", 64}};
constexpr TParamName kPostProcess[] = {{"sceneMapTexture", 65}, {"fTimer", 30}};

// Indexed by effect type, so the order is fixed: kWave is type 0 and kPostProcess type 10. Types 2
// and 3 share kLights, and EffectParamNames adds what sets type 3 apart. A new type needs a row
// here and a higher EffectTypeCount.
constexpr std::span<const TParamName> kTables[EffectTypeCount] = {
    kWave,   kVertexLights, kLights,       kLights, kParallax,   kWater1,
    kWater2, kOcean,        kWaterFresnel, kGlass,  kPostProcess};

} // namespace

std::vector<TParamName> EffectParamNames(uint8_t EffectType, const std::string& Name) {
    if (EffectType >= EffectTypeCount)
        return {};
    const std::span<const TParamName> base = kTables[EffectType];
    // A copy, because the extra entries below are appended per call while the constant tables stay
    // as they are.
    std::vector<TParamName> table(base.begin(), base.end());
    if (EffectType == 3)
        table.insert(table.end(), std::begin(kNormalMap), std::end(kNormalMap));
    // Both the type and the exact name must match. Type 3 under its projected name gets 19 entries
    // of kLights, 1 of kNormalMap and 8 of kProjectedLight, 28 in that order.
    if ((EffectType == 2 && Name == "PerPixelPointLightingProjected") ||
        (EffectType == 3 && Name == "NormalMappingPointLightingProjected"))
        table.insert(table.end(), std::begin(kProjectedLight), std::end(kProjectedLight));
    return table;
}

TEffectFile::TEffectFile(ID3DXEffect* Effect, uint8_t EffectType, const std::string& Name)
    : Effect(Effect), EffectType(EffectType), Name(Name) {
    if (Effect)
        Effect->AddRef();
    // Comes last because it reads Effect, EffectType and Name, which the initializer list has set
    // by now.
    BuildParamTable();
}

TEffectFile::~TEffectFile() {
    if (Effect)
        Effect->Release();
}

// The caller owns the added reference and must Release it; the public Effect member gives the
// pointer without one.
ID3DXEffect* TEffectFile::GetEffect() {
    if (Effect)
        Effect->AddRef();
    return Effect;
}

void TEffectFile::BuildParamTable() {
    Params.clear();
    if (!Effect)
        return;
    for (const TParamName& name : EffectParamNames(EffectType, Name)) {
        TEffectParam entry;
        entry.Code = name.Code;
        if (!name.InLights) {
            // D3DX resolves dotted names such as "light.dir" from the top level, so struct members
            // need no separate step here.
            entry.Handle = Effect->GetParameterByName(nullptr, name.Name);
        } else {
            for (UINT k = 0; k < kLightElements; ++k)
                if (const D3DXHANDLE light = Effect->GetParameterElement("lights", k))
                    entry.Elements[k] = Effect->GetParameterByName(light, name.Name);
        }
        // Added even when the name was not found, so Params keeps the length and order of the name
        // table.
        Params.push_back(entry);
    }
}

TArrEffectParam TEffectFile::GetParamsOfSemantics(const TEffectParamCodes& Codes) const {
    TArrEffectParam result;
    for (const TEffectParam& entry : Params)
        if (entry.Code < EffectParamCodeCount && Codes.test(entry.Code))
            result.push_back(entry);
    return result;
}

// D3DX wants this before the device is reset and OnResetDevice after it, so that the effect can
// let go of its device-bound resources and take them up again.
d3d::HRESULT TEffectFile::OnLostDevice() {
    return Effect->OnLostDevice();
}

d3d::HRESULT TEffectFile::OnResetDevice() {
    return Effect->OnResetDevice();
}

} // namespace engine
