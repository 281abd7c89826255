// Draws the program folder's effect files headless on a sphere or over the whole frame,
// feeding each effect's matrices and camera by the codes of its type's table, as the
// engine does: what the effect tests and the effect sheet draw with.
#pragma once

#include "assets/effects/effect_tables.h"
#include "assets/mesh_preview.h"

#include "d3d/d3dx_effect.h"

namespace assets {

class EffectStage {
public:
    // Frames of width x height; effects are read from "<programFolder>/Shader/".
    EffectStage(const std::filesystem::path& programFolder, int width, int height);
    ~EffectStage();
    EffectStage(const EffectStage&) = delete;
    EffectStage& operator=(const EffectStage&) = delete;

    bool Ready() const { return stage_.Ready() && sphere_; }
    const std::string& Error() const { return error_.empty() ? stage_.Error() : error_; }
    d3d::IDirect3DDevice9* Device() const { return stage_.Device(); }

    // A new effect of the file (the caller releases it); nullptr, with Error() holding the
    // compiler's message, when it is refused.
    d3d::ID3DXEffect* Load(const std::string& file);
    // A texture of the picture, or of the program folder's picture "Textures/<name>"; both
    // are the stage's (nullptr when the picture cannot be had).
    d3d::IDirect3DTexture9* Texture(const Image& picture);
    d3d::IDirect3DTexture9* Picture(const std::string& name) { return stage_.Picture(name); }

    // Starts a frame seen from eye towards target.
    void Begin(const d3d::D3DXVECTOR3& eye, const d3d::D3DXVECTOR3& target, float fieldOfView = 0.6f) {
        stage_.Begin(eye, target, fieldOfView);
    }
    // Sets the table's transforms (codes 17 to 23 and 26) for the world matrix and the camera
    // (24, 25) on the effect.
    void Feed(d3d::ID3DXEffect* effect, const std::vector<engine::TParamName>& table,
              const d3d::D3DXMATRIX& world);
    // Draws every pass of the technique on a sphere of radius 1 about the origin placed by the
    // world matrix given to Feed: positions, normals, texture coordinates (u once around from
    // behind, v from the top down) and tangents along u. False when the technique is missing.
    bool DrawSphere(d3d::ID3DXEffect* effect, const std::string& technique);
    // Draws every pass of the technique as the engine's screen quad: pre-transformed corners of
    // the frame with texture coordinates 0..1.
    bool DrawScreenQuad(d3d::ID3DXEffect* effect, const std::string& technique);
    // Ends the frame and reads it back.
    Image End() { return stage_.End(); }

private:
    bool DrawPasses(d3d::ID3DXEffect* effect, const std::string& technique, const auto& draw);

    PreviewStage stage_;
    std::filesystem::path folder_;
    int width_, height_;
    std::string error_;
    d3d::IDirect3DVertexDeclaration9* sphere_ = nullptr;
    std::vector<float> sphereVertices_;
    std::vector<uint16_t> sphereIndices_;
    std::vector<d3d::IDirect3DTexture9*> textures_;
};

} // namespace assets
