#include "effect_tables.h"

#include <stdexcept>

namespace assets {

namespace {

using Table = std::vector<EffectParameter>;

Table operator+(Table a, const Table& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The device's ambient and the object's material, read by every lit type.
const Table Material = {{"globalAmbient", 31},     {"material.ambient", 32},  {"material.diffuse", 33},
                        {"material.specular", 35}, {"material.emissive", 34}, {"material.shininess", 36}};

// The object placed in the world and the camera's position, for the per-pixel types.
const Table Placement = {{"worldMatrix", 19},
                         {"worldViewProjectionMatrix", 17},
                         {"worldInverseTransposeMatrix", 20},
                         {"cameraPos", 24}};

// One effect light's members with their codes 37 to 44.
Table LightMembers(const std::string& prefix, bool perLight) {
    Table t;
    int code = 37;
    for (const char* member :
         {"dir", "pos", "ambient", "diffuse", "specular", "spotInnerCone", "spotOuterCone", "radius"})
        t.push_back({prefix + member, code++, perLight});
    return t;
}

const Table Projector = {{"gTex", 72},           {"gLightWVP", 71},       {"gLight.ambient", 73},
                         {"gLight.diffuse", 74}, {"gLight.spec", 75},     {"gLight.posW", 69},
                         {"gLight.dirW", 70},    {"gLight.spotPower", 76}};

Table TableOf(int type) {
    switch (type) {
    case 0:
        return {{"matWorld", 19}, {"matWorldViewProj", 17}, {"time", 30}, {"Tex0", 54}};
    case 1:
        return Table{{"viewMatrix", 22},
                     {"worldViewProjectionMatrix", 17},
                     {"worldViewInverseTransposeMatrix", 21},
                     {"worldViewMatrix", 18}} +
               Material + Table{{"light.dir", 45},      {"light.pos", 46},      {"light.ambient", 47},
                                {"light.diffuse", 48},  {"light.specular", 49}, {"light.attenuation", 50},
                                {"light.falloff", 51},  {"light.theta", 52},    {"light.phi", 53},
                                {"colorMapTexture", 54}};
    case 2:
    case 3:
        return Placement + Material + LightMembers("", true) + Table{{"colorMapTexture", 54}};
    case 4:
        return Placement + Table{{"scaleBias", 27}} + Material + LightMembers("light.", false) +
               Table{{"colorMapTexture", 54}, {"normalMapTexture", 55}, {"heightMapTexture", 56}};
    case 5:
        return {{"xWorld", 19},         {"xView", 22},          {"xReflectionView", 10}, {"xProjection", 26},
                {"xReflectionMap", 65}, {"xRefractionMap", 66}, {"xWaterBumpMap", 67},   {"xWaveLength", 0},
                {"xWaveHeight", 1},     {"xCamPos", 24},        {"xTime", 30},           {"xWindForce", 2},
                {"xWindDirection", 5},  {"xLightDirection", 6}};
    case 6:
        return {{"World", 19},          {"WorldViewProj", 17},  {"WaterColor", 13}, {"SunDirection", 5},
                {"SunColor", 14},       {"SunFactor", 0},       {"SunPower", 1},    {"EyePos", 24},
                {"WaveMapOffset0", 27}, {"WaveMapOffset1", 28}, {"ReflectMap", 65}, {"RefractMap", 66},
                {"WaveMap0", 67},       {"WaveMap1", 68},       {"TexScale", 2}};
    case 7:
        return {{"view_position", 24}, {"view_proj_matrix", 17}};
    case 8:
        return {{"view_position", 25},  {"mViewProj", 17},     {"watercolour", 5}, {"LODbias", 0},
                {"sun_shininess", 1},   {"sun_strength", 2},   {"sun_vec", 6},     {"reflrefr_offset", 3},
                {"EnvironmentMap", 64}, {"FresnelMap", 58},    {"Heightmap", 59},  {"Normalmap", 60},
                {"Refractionmap", 61},  {"Reflectionmap", 62}, {"noiseXZ", 63},    {"mView", 22}};
    case 9:
        return {{"world", 19}, {"wvp", 17}, {"worldIT", 20}, {"viewI", 23}, {"cubeMap", 64}};
    default:
        return {{"sceneMapTexture", 65}, {"fTimer", 30}};
    }
}

const char* const Files[EffectTypeCount] = {"wave.fx",   "vlights.fx", "lights.fx",     "lights.fx",
                                            "pmap.fx",   "water1.fx",  "water2.fx",     "oceanrm.fx",
                                            "water1.fx", "glass.fx",   "postprocess.fx"};

void CheckType(int type) {
    if (type < 0 || type >= EffectTypeCount)
        throw std::out_of_range("no effect type " + std::to_string(type));
}

} // namespace

const char* EffectFileOf(int type) {
    CheckType(type);
    return Files[type];
}

std::vector<EffectParameter> EffectParameters(int type, const std::string& name) {
    CheckType(type);
    Table t = TableOf(type);
    if (type == 3)
        t.push_back({"normalMapTexture", 55});
    if ((type == 2 && name == "PerPixelPointLightingProjected") ||
        (type == 3 && name == "NormalMappingPointLightingProjected"))
        t = t + Projector;
    return t;
}

std::vector<std::string> TechniquesOf(int type) {
    if (type == 2 || type == 3)
        return LightingTechniques();
    if (type == 4)
        return {"ParallaxNormalMappingPointLighting", "ParallaxNormalMappingPointLightingTrans"};
    const std::string file = EffectFileOf(type);
    return {file.substr(0, file.find('.'))};
}

const std::vector<std::string>& LightingTechniques() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const char* family : {"PerPixelPointLighting", "NormalMappingPointLighting"})
            for (const char* variant : {"", "MultiPass2", "MultiPass3", "Projected"})
                for (const char* blend : {"", "Trans"})
                    all.push_back(std::string(family) + variant + blend);
        return all;
    }();
    return names;
}

} // namespace assets
