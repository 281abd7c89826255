/*
 * Renders meshes to pictures on a headless GL device. A stage loads or adopts models and textures
 * by name, keeps them until it is destroyed, and lends out plain pointers to them. A picture is
 * taken by Begin, then the draws, then End, which reads the pixels back; these use the device
 * without a test, so its creation must have succeeded. A failed Model, Adopt or Picture leaves a
 * null entry under the name, so later calls give null again. ContactSheet lays finished pictures
 * out in a grid.
 */
#include "mesh_preview.h"

#include "files.h"
#include "mesh_files.h"
#include "picture_files.h"

#include "d3d/d3dx_xmesh.h"

#include <cstring>

namespace assets {

using namespace d3d;

namespace {

D3DLIGHT9 DirectionalLight(D3DXVECTOR3 direction, float diffuse, float specular) {
    D3DLIGHT9 light;
    light.Type = D3DLIGHT_DIRECTIONAL;
    // The vector points the way the light travels, not towards its source. It was passed by value,
    // so normalising it in place leaves the caller's alone.
    D3DXVec3Normalize(&direction, &direction);
    light.Direction = direction;
    light.Diffuse = {diffuse, diffuse, diffuse * 0.96f, 1};
    light.Specular = {specular, specular, specular, 1};
    return light;
}

} // namespace

IDirect3DTexture9* CreatePictureTexture(IDirect3DDevice9* device, const Image& image) {
    IDirect3DTexture9* texture = nullptr;
    if (FAILED(device->CreateTexture(static_cast<UINT>(image.Width()), static_cast<UINT>(image.Height()), 1,
                                     0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture)))
        return nullptr;
    D3DLOCKED_RECT locked;
    texture->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < image.Height(); ++y) {
        auto* row =
            static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * static_cast<UINT>(locked.Pitch);
        for (int x = 0; x < image.Width(); ++x) {
            const Pixel& p = image.At(x, y);
            // A8R8G8B8 is stored low byte first, so the memory order is blue, green, red, alpha.
            // Alpha is set to opaque and the picture's own is dropped.
            const uint8_t bgra[4] = {p.b, p.g, p.r, 255};
            std::memcpy(row + 4 * x, bgra, 4);
        }
    }
    texture->UnlockRect(0);
    return texture;
}

PreviewStage::PreviewStage(const std::filesystem::path& programFolder, int width, int height)
    : folder_(programFolder), width_(width), height_(height) {
    TAdapterConfig config;
    config.WindowWidth = static_cast<UINT>(width);
    config.WindowHeight = static_cast<UINT>(height);
    direct3D_ = CreateHeadlessGLDirect3D(config);
    D3DPRESENT_PARAMETERS parameters{};
    parameters.Windowed = TRUE;
    parameters.BackBufferWidth = static_cast<UINT>(width);
    parameters.BackBufferHeight = static_cast<UINT>(height);
    parameters.EnableAutoDepthStencil = TRUE;
    parameters.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice9* created = nullptr;
    // A failure does not throw: the reason goes to error_ and device_ is not assigned, which the
    // loading methods test for.
    if (FAILED(direct3D_->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &parameters, &created))) {
        error_ = "no GL device: " + direct3D_->LastError();
        return;
    }
    device_ = static_cast<TGLDevice*>(created);
}

// Meshes and textures go before the device they were made on, and the Direct3D object goes last.
// Null entries stand for names that failed.
PreviewStage::~PreviewStage() {
    for (auto& [name, model] : models_)
        if (model.mesh)
            model.mesh->Release();
    for (auto& [name, texture] : pictures_)
        if (texture)
            texture->Release();
    if (device_)
        device_->Release();
    direct3D_->Release();
}

// With only the emissive colour set, lights and ambient add nothing and a texture shows at its own
// brightness.
D3DMATERIAL9 UnlitMaterial() {
    D3DMATERIAL9 m{};
    m.Emissive = {1, 1, 1, 1};
    return m;
}

// Every triangle gets three vertices of its own with the face's normal, so the shading is flat.
// The corners already agree with that normal, so AddTriangle keeps their order, but it still
// leaves out faces without area.
MeshBuilder Md2FrameMesh(const Md2Read& file, int frame, float scale) {
    MeshBuilder mesh;
    for (const LoadedTriangle& t : LoaderTriangles(file, frame)) {
        const D3DXVECTOR3 normal = Normalized(t.Normal());
        uint32_t corner[3];
        for (int k = 0; k < 3; ++k)
            corner[k] = mesh.AddVertex({t.corner[k] * scale, normal, t.texCoord[k].s, t.texCoord[k].t});
        mesh.AddTriangle(corner[0], corner[1], corner[2]);
    }
    return mesh;
}

const StageModel* PreviewStage::Model(const std::string& name) {
    auto found = models_.find(name);
    if (found != models_.end())
        return found->second.mesh ? &found->second : nullptr;
    // The entry is made before loading, so a failure leaves one with a null mesh, and the next
    // call returns null without trying the file again or setting error_.
    StageModel& model = models_[name];
    ID3DXBuffer* materials = nullptr;
    DWORD count = 0;
    const std::string path = (folder_ / "Data" / name).string();
    if (!device_ || FAILED(D3DXLoadMeshFromX(path.c_str(), D3DXMESH_MANAGED, device_, nullptr, &materials,
                                             nullptr, &count, &model.mesh))) {
        error_ = "cannot load " + path;
        return nullptr;
    }
    const auto* list = materials ? static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer()) : nullptr;
    for (DWORD i = 0; i < count && list; ++i) {
        model.materials.push_back(list[i].MatD3D);
        // The file names belong to the materials buffer, so it is released only after this loop.
        model.textures.push_back(list[i].pTextureFilename ? Picture(list[i].pTextureFilename) : nullptr);
    }
    if (materials)
        materials->Release();
    return &model;
}

const StageModel* PreviewStage::AnimatedModel(const std::string& name) {
    const auto bytes = ReadFile(folder_ / "Data" / name);
    // A missing file becomes a default Md2Read, which counts as Ok(), so the test for frames below
    // is what catches it.
    const Md2Read file = bytes ? ReadMd2(*bytes) : Md2Read{};
    if (!file.Ok() || file.frames.empty()) {
        error_ = "cannot load Data/" + name + (bytes ? ": " + file.error : "");
        return nullptr;
    }
    // Adopt looks the name up first, so a repeated call reads the file again but returns the model
    // already held.
    return Adopt(name, Md2FrameMesh(file, 0, 1));
}

const StageModel* PreviewStage::Adopt(const std::string& name, const MeshBuilder& mesh) {
    auto found = models_.find(name);
    if (found != models_.end())
        return found->second.mesh ? &found->second : nullptr;
    StageModel& model = models_[name];
    if (!device_ || FAILED(CreateDeviceMesh(mesh, device_, &model.mesh))) {
        error_ = "cannot make " + name;
        return nullptr;
    }
    for (const MeshMaterial& m : mesh.Materials()) {
        D3DMATERIAL9 material{};
        material.Diffuse = material.Ambient = m.diffuse;
        material.Specular = m.specular;
        material.Emissive = m.emissive;
        material.Power = m.power;
        model.materials.push_back(material);
        model.textures.push_back(m.texture.empty() ? nullptr : Picture(m.texture));
    }
    return &model;
}

IDirect3DTexture9* PreviewStage::Picture(const std::string& name) {
    auto found = pictures_.find(name);
    if (found != pictures_.end())
        return found->second;
    // A reference to the map's slot: the early return leaves null recorded, and the assignment
    // below stores the texture for later calls.
    IDirect3DTexture9*& texture = pictures_[name];
    const auto bytes = ReadFile(folder_ / "Textures" / name);
    if (!bytes || !device_)
        return nullptr;
    const DecodeResult picture = DecodePicture(name, *bytes);
    if (picture.Ok())
        texture = CreatePictureTexture(device_, picture.image);
    return texture;
}

void PreviewStage::Begin(const D3DXVECTOR3& eye, const D3DXVECTOR3& target, float fieldOfView,
                         float farPlane) {
    device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL, 0xFF3C4048, 1.0f, 0);
    device_->BeginScene();
    D3DXMATRIX view, projection;
    const D3DXVECTOR3 up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &target, &up);
    // The near plane follows the far plane at 1 : 2000, which keeps the spread of depth precision
    // alike at any scene size; a far plane of 100 puts the near one at 0.05.
    D3DXMatrixPerspectiveFovLH(&projection, fieldOfView,
                               static_cast<float>(width_) / static_cast<float>(height_), farPlane / 2000,
                               farPlane);
    device_->SetTransform(D3DTS_VIEW, &view);
    device_->SetTransform(D3DTS_PROJECTION, &projection);
    // A warm key light from above the front left, a cool, weaker fill from the right.
    const D3DLIGHT9 key = DirectionalLight({0.55f, -1.0f, 0.75f}, 1.0f, 1.0f);
    D3DLIGHT9 fill = DirectionalLight({-0.8f, -0.35f, -0.3f}, 0.45f, 0.15f);
    fill.Diffuse = {0.38f, 0.42f, 0.5f, 1};
    device_->SetLight(0, &key);
    device_->SetLight(1, &fill);
    device_->LightEnable(0, TRUE);
    device_->LightEnable(1, TRUE);
    device_->SetRenderState(D3DRS_LIGHTING, TRUE);
    device_->SetRenderState(D3DRS_AMBIENT, 0xFF303030);
    device_->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    // World matrices that scale would change the length of the normals, and with it the
    // brightness.
    device_->SetRenderState(D3DRS_NORMALIZENORMALS, TRUE);
    device_->SetRenderState(D3DRS_ZENABLE, TRUE);
    device_->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
    device_->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
}

void PreviewStage::Draw(const StageModel& model, const D3DXMATRIX& world, const D3DMATERIAL9* material,
                        IDirect3DTexture9* texture) {
    device_->SetTransform(D3DTS_WORLD, &world);
    // i is both subset and material index. A model without materials gets one round, for subset 0,
    // in plain white unless a material was passed in.
    for (DWORD i = 0; i < std::max<DWORD>(static_cast<DWORD>(model.materials.size()), 1); ++i) {
        D3DMATERIAL9 m{};
        m.Diffuse = m.Ambient = {1, 1, 1, 1};
        if (material)
            m = *material;
        else if (i < model.materials.size())
            m = model.materials[i];
        device_->SetMaterial(&m);
        // A material passed in covers every subset drawn and switches the model's own textures
        // off; a texture passed in is used in either case.
        IDirect3DTexture9* own = !material && i < model.textures.size() ? model.textures[i] : nullptr;
        device_->SetTexture(0, texture ? texture : own);
        model.mesh->DrawSubset(i);
    }
    device_->SetTexture(0, nullptr);
}

void PreviewStage::DrawBuilt(const MeshBuilder& mesh, const D3DXMATRIX& world, const D3DMATERIAL9& material,
                             IDirect3DTexture9* texture) {
    StageModel model;
    if (FAILED(CreateDeviceMesh(mesh, device_, &model.mesh)))
        return;
    // One entry makes Draw run once, so only subset 0 is drawn: the faces that use material 0.
    model.materials.push_back(material);
    Draw(model, world, &material, texture);
    model.mesh->Release();
}

void PreviewStage::DrawQuad(float x0, float z0, float x1, float z1, float y, IDirect3DTexture9* texture) {
    struct Vertex {
        float x, y, z, nx, ny, nz, u, v;
    };
    // Strip order. For x0 < x1 and z0 < z1 the first triangle's (b - a) x (c - a) points up, so
    // the quad is seen from above. v is 1 at z0 and 0 at z1, so the picture's top edge lies at z1.
    const Vertex quad[4] = {{x0, y, z0, 0, 1, 0, 0, 1},
                            {x0, y, z1, 0, 1, 0, 0, 0},
                            {x1, y, z0, 0, 1, 0, 1, 1},
                            {x1, y, z1, 0, 1, 0, 1, 0}};
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    device_->SetTransform(D3DTS_WORLD, &identity);
    D3DMATERIAL9 m{};
    m.Diffuse = {0.8f, 0.8f, 0.8f, 1};
    m.Ambient = {0.5f, 0.5f, 0.5f, 1};
    m.Specular = {0.5f, 0.5f, 0.5f, 1};
    m.Power = 10;
    device_->SetMaterial(&m);
    device_->SetTexture(0, texture);
    device_->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    device_->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    device_->SetTexture(0, nullptr);
}

Image PreviewStage::End() {
    device_->EndScene();
    std::vector<uint32_t> pixels;
    UINT width = 0, height = 0;
    Image image(width_, height_);
    // A failed read returns the picture as created, at full stage size.
    if (FAILED(device_->ReadPixels(nullptr, pixels, width, height)))
        return image;
    for (UINT y = 0; y < height && y < static_cast<UINT>(height_); ++y)
        for (UINT x = 0; x < width && x < static_cast<UINT>(width_); ++x) {
            // Pixels are taken as 0xAARRGGBB, and the narrowing casts keep the low byte: the clear
            // colour 0xFF3C4048 becomes 60, 64, 72.
            const uint32_t argb = pixels[static_cast<size_t>(y) * width + x];
            image.At(static_cast<int>(x), static_cast<int>(y)) = {static_cast<uint8_t>(argb >> 16),
                                                                  static_cast<uint8_t>(argb >> 8),
                                                                  static_cast<uint8_t>(argb), 255};
        }
    return image;
}

Image ContactSheet(const std::vector<Image>& pictures, int columns, int gap) {
    if (pictures.empty() || columns < 1)
        return {};
    const int w = pictures[0].Width(), h = pictures[0].Height();
    const size_t across = static_cast<size_t>(columns);
    // Rounds up: 7 pictures in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = static_cast<int>((pictures.size() + across - 1) / across);
    Image sheet(columns * (w + gap) + gap, rows * (h + gap) + gap, Pixel{20, 20, 24, 255});
    // Cells have the first picture's size. In 3 columns picture 4 goes to column 1, row 1, counted
    // from 0; an empty picture leaves its cell in the background colour.
    for (size_t i = 0; i < pictures.size(); ++i)
        if (!pictures[i].Empty())
            sheet.Paste(pictures[i], gap + static_cast<int>(i % across) * (w + gap),
                        gap + static_cast<int>(i / across) * (h + gap));
    return sheet;
}

} // namespace assets
