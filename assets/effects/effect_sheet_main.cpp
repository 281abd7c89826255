// brastel_effect_sheet: every technique of the program folder's effect files on a sphere,
// lit as a scene lights it, on one PNG. Rows: "lights.fx" in its eight techniques, their
// "...Trans" forms over a striped backdrop, the game's two piece materials, then the
// parallax file (plain and blended) and one sphere of each other file; the post-process
// pass last, over a frame of the first sphere.
#include "effect_stage.h"

#include "assets/files.h"
#include "assets/mesh_kit.h"
#include "assets/picture_files.h"
#include "assets/surfaces.h"

#include "d3d/d3dx_tex.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>

using namespace assets;
using namespace d3d;

namespace {

constexpr int Frame = 200;

// Bricks: colour, normal map and heights of one surface, so that they match.
struct BrickMaps {
    Image colour, normal, height;
};

// Colour, normal map and heights come from one recipe and one seed. Changing the seed or size for
// one of them alone would put its joints and bricks out of step with the others.
BrickMaps Bricks() {
    const Recipe bricks{Look::Bricks, 0xA85A3C, 0xC8BCA8, 4};
    const uint32_t seed = 7;
    BrickMaps maps{SurfaceTexture(bricks, 256, 256, seed), SurfaceNormalMap(bricks, 256, 256, seed),
                   Image(256, 256)};
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            // The half added to x and y samples the middle of each texel: x = 0 gives u = 0.5 /
            // 256, about 0.002, and x = 255 gives about 0.998.
            const float h = Surface(bricks, (x + 0.5f) / 256, (y + 0.5f) / 256, seed).height;
            // The clamp comes before the cast, because a float outside a byte's range has no
            // defined conversion. The cast cuts off the fraction, so a height of 0.5 becomes 127.
            const auto grey = static_cast<uint8_t>(std::clamp(h, 0.0f, 1.0f) * 255);
            maps.height.At(x, y) = {grey, grey, grey, 255};
        }
    return maps;
}

// The scenes give their lights the same ambient as diffuse colour.
void SetLight(ID3DXEffect* effect, D3DXHANDLE light, D3DXVECTOR3 position, D3DXVECTOR4 colour, float radius) {
    // The members are looked up relative to the light's own handle, so one function serves a
    // single struct and an array element alike. The sizes are bytes: 12 for three floats, 16 for
    // four.
    effect->SetValue(effect->GetParameterByName(light, "pos"), &position, 12);
    effect->SetValue(effect->GetParameterByName(light, "ambient"), &colour, 16);
    effect->SetValue(effect->GetParameterByName(light, "diffuse"), &colour, 16);
    effect->SetValue(effect->GetParameterByName(light, "specular"), &colour, 16);
    effect->SetFloat(effect->GetParameterByName(light, "radius"), radius);
}

// A scene's lighting: a white main light up front left with the marble room's range, a
// warm second light on the right, a cool third one below; the marble room's ambient; a
// textured material.
void LightScene(ID3DXEffect* effect, float alpha) {
    // The alpha given goes into the ambient and diffuse colours only; the highlight colour keeps
    // 1. Callers pass 1 for the plain techniques and 0.55 for the blended ones.
    const D3DXVECTOR4 ambient(0.31f, 0.31f, 0.31f, 1), grey(0.6f, 0.6f, 0.6f, alpha),
        shine(0.5f, 0.5f, 0.5f, 1);
    effect->SetValue("globalAmbient", &ambient, 16);
    effect->SetValue("material.ambient", &grey, 16);
    effect->SetValue("material.diffuse", &grey, 16);
    effect->SetValue("material.specular", &shine, 16);
    effect->SetFloat("material.shininess", 30);
    // An effect may have a single "light" or an array "lights". The lookup that finds nothing
    // gives a null handle, which the test below skips, so the main light lands in whichever is
    // there.
    for (D3DXHANDLE light :
         {effect->GetParameterByName(nullptr, "light"), effect->GetParameterElement("lights", 0)})
        if (light)
            SetLight(effect, light, Vec(-3, 3, -3), {1, 1, 1, 1}, 20);
    // Both extra lights stand about 3.2 from the origin. With radius 4 their range covers the near
    // side of the unit sphere, 2.2 away, but ends before its farthest point at 4.2.
    SetLight(effect, effect->GetParameterElement("lights", 1), Vec(3, 0.5f, -1), {1, 0.7f, 0.4f, 1}, 4);
    SetLight(effect, effect->GetParameterElement("lights", 2), Vec(0, -3, -1), {0.4f, 0.6f, 1, 1}, 4);
}

// Owns the stage, the effects loaded for the cells and the sky cube map, and turns each request
// into one finished frame. Effects and cube map are released in the destructor's body, before the
// stage_ member and its device go. Textures made through the stage belong to it and must not be
// released here.
class Sheet {
public:
    explicit Sheet(const std::filesystem::path& folder) : stage_(folder, Frame, Frame) {
        // Everything below creates resources on the stage's device, so a stage that is not ready
        // has to stop the constructor here.
        if (!stage_.Ready())
            throw std::runtime_error(stage_.Error());
        const BrickMaps bricks = Bricks();
        brickColour_ = stage_.Texture(bricks.colour);
        brickNormal_ = stage_.Texture(bricks.normal);
        brickHeight_ = stage_.Texture(bricks.height);
        marble_ = stage_.Picture("marble13.jpg");
        ripples_ = stage_.Texture(SurfaceNormalMap({Look::Water, 0x808080, 0x404040, 4}, 128, 128, 3));
        Image stripes(64, 64);
        // Bands of eight texels, starting dark: x = 0 to 7 is dark blue, 8 to 15 pale, and so on,
        // four of each across the 64.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                stripes.At(x, y) = (x / 8) % 2 ? Pixel{230, 230, 230, 255} : Pixel{40, 60, 90, 255};
        backdrop_ = stage_.Texture(stripes);
        // When this load fails the constructor throws and the destructor does not run. At this
        // point the sheet itself holds nothing to release: the textures above go with the stage.
        const std::string cube = (folder / "Textures" / "2.dds").string();
        if (FAILED(D3DXCreateCubeTextureFromFileA(stage_.Device(), cube.c_str(), &sky_)))
            throw std::runtime_error("cannot load " + cube);
    }
    ~Sheet() {
        for (ID3DXEffect* effect : effects_)
            effect->Release();
        sky_->Release();
    }

    // The sphere drawn with the technique of the type's file, after set has set what the
    // technique needs beyond the scene's lighting.
    Image Sphere(int type, const std::string& technique, const std::function<void(ID3DXEffect*)>& set = {},
                 bool backdrop = false) {
        // Each call loads a fresh effect, so parameters set for one cell cannot carry over into
        // the next.
        ID3DXEffect* effect = Effect(type);
        // The frame is begun before Feed, which reads the view and projection matrices back from
        // the device.
        stage_.Begin(Vec(0, 0.6f, -3.4f), Vec(0, 0, 0), 0.75f);
        D3DXMATRIX world;
        D3DXMatrixRotationY(&world, 0.4f);
        stage_.Feed(effect, engine::EffectParamNames(uint8_t(type), technique), world);
        // The wall has to be in the frame before the sphere, since a blended technique mixes with
        // what is already drawn.
        if (backdrop)
            DrawBackdrop();
        // Runs after Feed, so it may replace anything Feed has set. An empty function counts as
        // false and is skipped, as for "oceanrm".
        if (set)
            set(effect);
        if (!stage_.DrawSphere(effect, technique))
            throw std::runtime_error(std::string(EffectFileOf(type)) + " has no technique " + technique);
        return stage_.End();
    }

    // The post-process pass over the frame of the sphere given.
    Image PostProcessed(const Image& scene) {
        // Feed is not called here: the quad's corners are given in frame pixels, so no matrix
        // places them. The camera passed to Begin does not move the picture either.
        ID3DXEffect* effect = Effect(10);
        effect->SetTexture("sceneMapTexture", stage_.Texture(scene));
        effect->SetFloat("fTimer", 2.5f);
        stage_.Begin(Vec(0, 0, -3), Vec(0, 0, 0));
        stage_.DrawScreenQuad(effect, "postprocess");
        return stage_.End();
    }

    // The texture belongs to the stage; callers keep the pointer but do not release it.
    IDirect3DTexture9* Solid(Pixel colour) { return stage_.Texture(Image(4, 4, colour)); }

    // Borrowed from the stage and valid as long as this sheet lives.
    IDirect3DTexture9 *brickColour_, *brickNormal_, *brickHeight_, *marble_, *ripples_, *backdrop_;
    // Created directly through D3DX rather than by the stage, hence released by the destructor.
    IDirect3DCubeTexture9* sky_ = nullptr;

private:
    // Turns a failed load into an exception, so callers never see a null effect. The effect stays
    // in effects_ until the sheet is destroyed.
    ID3DXEffect* Effect(int type) {
        ID3DXEffect* effect = stage_.Load(EffectFileOf(type));
        if (!effect)
            throw std::runtime_error(stage_.Error());
        effects_.push_back(effect);
        return effect;
    }

    // A striped wall behind the sphere, drawn with the fixed pipeline.
    void DrawBackdrop() {
        IDirect3DDevice9* device = stage_.Device();
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        device->SetTransform(D3DTS_WORLD, &identity);
        // The wall's vertices carry no normals, so fixed-pipeline lighting has to be off for the
        // stripes to show their own colours.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        struct Vertex {
            float x, y, z, u, v;
        };
        // Strip order is bottom left, top left, bottom right, top right, which makes the first
        // triangle clockwise as the camera at negative z sees it. The wall at z = 2 lies behind
        // the sphere, which ends at z = 1.
        const Vertex wall[4] = {{-3, -3, 2, 0, 1}, {-3, 3, 2, 0, 0}, {3, -3, 2, 1, 1}, {3, 3, 2, 1, 0}};
        device->SetTexture(0, backdrop_);
        device->SetFVF(D3DFVF_XYZ | D3DFVF_TEX1);
        device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, wall, sizeof(Vertex));
        // Takes back the texture and the lighting state, so that the sphere drawn next does not
        // inherit them.
        device->SetTexture(0, nullptr);
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
    }

    EffectStage stage_;
    std::vector<ID3DXEffect*> effects_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <program folder> <output png>\n", argv[0]);
        return 2;
    }
    try {
        Sheet sheet(argv[1]);
        std::vector<Image> frames;
        std::vector<std::string> names;
        // Names and frames grow together, so the number printed for a name at the end is the
        // position of its frame on the sheet.
        const auto add = [&](const std::string& name, Image frame) {
            names.push_back(name);
            frames.push_back(std::move(frame));
        };
        // Two runs over the same list of sixteen: the first keeps the eight plain techniques, the
        // second the eight ending in "Trans". This groups names that alternate in the list.
        for (const bool blended : {false, true})
            for (const std::string& technique : LightingTechniques()) {
                if (technique.ends_with("Trans") != blended)
                    continue;
                // Types 2 and 3 read the same file but have their own parameter tables; the
                // normal-mapping names go with type 3. The lambda's references are sound because
                // Sphere calls it before returning.
                const bool mapping = technique.starts_with("Normal");
                add(technique, sheet.Sphere(
                                   mapping ? 3 : 2, technique,
                                   [&](ID3DXEffect* e) {
                                       LightScene(e, blended ? 0.55f : 1);
                                       e->SetTexture("colorMapTexture",
                                                     mapping ? sheet.brickColour_ : sheet.marble_);
                                       if (mapping)
                                           e->SetTexture("normalMapTexture", sheet.brickNormal_);
                                   },
                                   blended));
            }
        // The game's two standard piece materials, untextured, as the pieces are drawn.
        for (const auto& [name, grey, power] :
             {std::tuple{"white pieces", 0.4f, 250.0f}, {"black pieces", 0.14f, 40.0f}})
            add(std::string("PerPixelPointLighting, ") + name,
                sheet.Sphere(2, "PerPixelPointLighting", [&](ID3DXEffect* e) {
                    // LightScene comes first because it also writes a material, grey 0.6 with
                    // shininess 30, which the lines below replace.
                    LightScene(e, 1);
                    const D3DXVECTOR4 colour(grey, grey, grey, 1), white(1, 1, 1, 1);
                    e->SetValue("material.ambient", &colour, 16);
                    e->SetValue("material.diffuse", &colour, 16);
                    e->SetValue("material.specular", &white, 16);
                    e->SetFloat("material.shininess", power);
                }));
        for (const std::string technique :
             {"ParallaxNormalMappingPointLighting", "ParallaxNormalMappingPointLightingTrans"})
            add(technique, sheet.Sphere(
                               4, technique,
                               [&](ID3DXEffect* e) {
                                   LightScene(e, technique.ends_with("Trans") ? 0.55f : 1);
                                   e->SetTexture("colorMapTexture", sheet.brickColour_);
                                   e->SetTexture("normalMapTexture", sheet.brickNormal_);
                                   e->SetTexture("heightMapTexture", sheet.brickHeight_);
                               },
                               technique.ends_with("Trans")));
        add("wave", sheet.Sphere(0, "wave", [&](ID3DXEffect* e) {
            e->SetTexture("Tex0", sheet.marble_);
            // A fixed time freezes the wave at one moment, so each run draws the same phase.
            e->SetFloat("time", 0.7f);
        }));
        add("vlights", sheet.Sphere(1, "vlights", [&](ID3DXEffect* e) {
            // The direction is the way the light travels: right, down and away from the camera, so
            // the upper left front of the sphere is lit.
            const D3DXVECTOR3 direction(0.6f, -0.6f, 0.5f);
            e->SetValue("light.dir", &direction, 12);
            e->SetTexture("colorMapTexture", sheet.marble_);
        }));
        // The waters' scene pictures: a pale sky above, a dark sandy bottom below.
        IDirect3DTexture9* above = sheet.Solid({150, 180, 210, 255});
        IDirect3DTexture9* below = sheet.Solid({40, 70, 60, 255});
        // Types 5 and 8 share a file and a technique name but are fed through different
        // parameters, so the label carries the type.
        add("water1 (type 5)", sheet.Sphere(5, "water1", [&](ID3DXEffect* e) {
            e->SetTexture("xReflectionMap", above);
            e->SetTexture("xRefractionMap", below);
            e->SetTexture("xWaterBumpMap", sheet.ripples_);
        }));
        add("water1 (type 8)", sheet.Sphere(8, "water1", [&](ID3DXEffect* e) {
            e->SetTexture("EnvironmentMap", sheet.sky_);
            e->SetTexture("Normalmap", sheet.ripples_);
        }));
        add("water2", sheet.Sphere(6, "water2", [&](ID3DXEffect* e) {
            e->SetTexture("ReflectMap", above);
            e->SetTexture("RefractMap", below);
            e->SetTexture("WaveMap0", sheet.ripples_);
            e->SetTexture("WaveMap1", sheet.ripples_);
            const D3DXVECTOR2 offset(0.3f, 0.6f);
            e->SetValue("WaveMapOffset1", &offset, 8);
        }));
        add("oceanrm", sheet.Sphere(7, "oceanrm"));
        add("glass", sheet.Sphere(
                         9, "glass", [&](ID3DXEffect* e) { e->SetTexture("cubeMap", sheet.sky_); }, true));
        // The first frame is the plain "PerPixelPointLighting" sphere. It is read and the new
        // frame finished before add appends to the vector, so the reference stays valid while in
        // use.
        add("postprocess", sheet.PostProcessed(frames.front()));

        // Written only after every cell has been drawn; an exception before this point leaves the
        // output file untouched and ends with code 1.
        WriteFile(argv[2], EncodePng(ContactSheet(frames, 8, 4)));
        for (size_t i = 0; i < names.size(); ++i)
            std::printf("%zu: %s\n", i + 1, names[i].c_str());
        std::printf("%s\n", argv[2]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brastel_effect_sheet: %s\n", e.what());
        return 1;
    }
    return 0;
}
