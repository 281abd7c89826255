#include "effect_tables.h"

#include <stdexcept>

namespace assets {

namespace {

using Table = std::vector<EffectParameter>;

Table Lighting() {
    Table t = {{"worldMatrix", 19},
               {"worldViewProjectionMatrix", 17},
               {"worldInverseTransposeMatrix", 20},
               {"cameraPos", 24},
               {"globalAmbient", 31},
               {"material.ambient", 32},
               {"material.diffuse", 33},
               {"material.specular", 35},
               {"material.emissive", 34},
               {"material.shininess", 36}};
    const char* members[] = {"dir",      "pos",           "ambient",       "diffuse",
                             "specular", "spotInnerCone", "spotOuterCone", "radius"};
    for (int i = 0; i < 8; ++i)
        t.push_back({members[i], 37 + i, true});
    t.push_back({"colorMapTexture", 54});
    return t;
}

const Table Projector = {{"gTex", 72},           {"gLightWVP", 71},       {"gLight.ambient", 73},
                         {"gLight.diffuse", 74}, {"gLight.spec", 75},     {"gLight.posW", 69},
                         {"gLight.dirW", 70},    {"gLight.spotPower", 76}};

const Table Fixed[EffectTypeCount] = {
    {{"matWorld", 19}, {"matWorldViewProj", 17}, {"time", 30}, {"Tex0", 54}},
    {{"viewMatrix", 22},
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
     {"colorMapTexture", 54}},
    {}, // built by Lighting()
    {},
    {{"worldMatrix", 19},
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
     {"heightMapTexture", 56}},
    {{"xWorld", 19},
     {"xView", 22},
     {"xReflectionView", 10},
     {"xProjection", 26},
     {"xReflectionMap", 65},
     {"xRefractionMap", 66},
     {"xWaterBumpMap", 67},
     {"xWaveLength", 0},
     {"xWaveHeight", 1},
     {"xCamPos", 24},
     {"xTime", 30},
     {"xWindForce", 2},
     {"xWindDirection", 5},
     {"xLightDirection", 6}},
    {{"World", 19},
     {"WorldViewProj", 17},
     {"WaterColor", 13},
     {"SunDirection", 5},
     {"SunColor", 14},
     {"SunFactor", 0},
     {"SunPower", 1},
     {"EyePos", 24},
     {"WaveMapOffset0", 27},
     {"WaveMapOffset1", 28},
     {"ReflectMap", 65},
     {"RefractMap", 66},
     {"WaveMap0", 67},
     {"WaveMap1", 68},
     {"TexScale", 2}},
    {{"view_position", 24}, {"view_proj_matrix", 17}},
    {{"view_position", 25},
     {"mViewProj", 17},
     {"watercolour", 5},
     {"LODbias", 0},
     {"sun_shininess", 1},
     {"sun_strength", 2},
     {"sun_vec", 6},
     {"reflrefr_offset", 3},
     {"EnvironmentMap", 64},
     {"FresnelMap", 58},
     {"Heightmap", 59},
     {"Normalmap", 60},
     {"Refractionmap", 61},
     {"Reflectionmap", 62},
     {"noiseXZ", 63},
     {"mView", 22}},
    {{"world", 19}, {"wvp", 17}, {"worldIT", 20}, {"viewI", 23}, {"cubeMap", 64}},
    {{"sceneMapTexture", 65}, {"fTimer", 30}},
};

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
    if (type != 2 && type != 3)
        return Fixed[type];
    Table t = Lighting();
    if (type == 3)
        t.push_back({"normalMapTexture", 55});
    if (name == (type == 2 ? "PerPixelPointLightingProjected" : "NormalMappingPointLightingProjected"))
        t.insert(t.end(), Projector.begin(), Projector.end());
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
