// Renders .x meshes of a program folder headless through the GL device, lit by a key and a
// fill light, into pictures: what `make previews` puts on its contact sheets.
#pragma once

#include "image.h"
#include "md2_file.h"
#include "mesh_kit.h"

#include "d3d/d3dx_mesh.h"
#include "d3d/gl_device.h"
#include "d3d/gl_direct3d.h"

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace assets {

// A mesh file loaded onto the stage's device, with its materials and their pictures.
struct StageModel {
    d3d::ID3DXMesh* mesh = nullptr;
    std::vector<d3d::D3DMATERIAL9> materials;
    std::vector<d3d::IDirect3DTexture9*> textures; // nullptr where a material names none
};

// A managed A8R8G8B8 texture of the picture, opaque, on the device; nullptr when refused.
d3d::IDirect3DTexture9* CreatePictureTexture(d3d::IDirect3DDevice9* device, const Image& image);

// The pictures side by side in rows of `columns` on a dark ground, `gap` pixels apart, each
// cell the size of the first picture; empty pictures leave their cell free.
Image ContactSheet(const std::vector<Image>& pictures, int columns, int gap = 6);

// A frame of an MD2 file as the game's loader builds it: the faces in the loader's order,
// each with its own flat normal, the positions times scale.
MeshBuilder Md2FrameMesh(const Md2Read& file, int frame, float scale);

// The material of an object drawn with lighting off: its texture as it is.
d3d::D3DMATERIAL9 UnlitMaterial();

class PreviewStage {
public:
    // The device draws frames of width x height; programFolder is where the meshes
    // ("Data/") and pictures ("Textures/") are read from.
    PreviewStage(const std::filesystem::path& programFolder, int width, int height);
    ~PreviewStage();
    PreviewStage(const PreviewStage&) = delete;
    PreviewStage& operator=(const PreviewStage&) = delete;

    // Whether the device exists; Error() says why not.
    bool Ready() const { return device_ != nullptr; }
    const std::string& Error() const { return error_; }
    d3d::TGLDevice* Device() const { return device_; }

    // The mesh "Data/<name>", loaded once; nullptr (and Error() set) when it cannot be.
    const StageModel* Model(const std::string& name);
    // The first frame of the MD2 model "Data/<name>", loaded once; nullptr (and Error() set)
    // when it cannot be.
    const StageModel* AnimatedModel(const std::string& name);
    // The mesh made in memory, kept under the name (replacing none loaded before); nullptr
    // (and Error() set) when the device cannot take it.
    const StageModel* Adopt(const std::string& name, const MeshBuilder& mesh);
    // The picture "Textures/<name>" read with the generator's decoders, loaded once;
    // nullptr when missing or unreadable.
    d3d::IDirect3DTexture9* Picture(const std::string& name);

    // Starts a frame seen from eye towards target, cleared to the background colour; nothing
    // beyond farPlane is drawn.
    void Begin(const d3d::D3DXVECTOR3& eye, const d3d::D3DXVECTOR3& target, float fieldOfView = 0.6f,
               float farPlane = 100);
    // Draws the model placed by world: in its file's materials, or in the one given; a
    // texture given replaces the materials' pictures on every subset (a scene row's texture).
    void Draw(const StageModel& model, const d3d::D3DXMATRIX& world,
              const d3d::D3DMATERIAL9* material = nullptr, d3d::IDirect3DTexture9* texture = nullptr);
    // Draws the builder's faces placed by world in the material, with the texture (may be
    // nullptr); the device mesh lives for this draw only.
    void DrawBuilt(const MeshBuilder& mesh, const d3d::D3DXMATRIX& world, const d3d::D3DMATERIAL9& material,
                   d3d::IDirect3DTexture9* texture);
    // A flat textured square (x, z from the two corners) at height y facing up.
    void DrawQuad(float x0, float z0, float x1, float z1, float y, d3d::IDirect3DTexture9* texture);
    // Ends the frame and reads it back.
    Image End();

private:
    std::filesystem::path folder_;
    int width_, height_;
    std::string error_;
    d3d::TGLDirect3D* direct3D_ = nullptr;
    d3d::TGLDevice* device_ = nullptr;
    std::map<std::string, StageModel> models_;
    std::map<std::string, d3d::IDirect3DTexture9*> pictures_;
};

} // namespace assets
