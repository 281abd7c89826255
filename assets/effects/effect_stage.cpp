/*
 * Runs effect techniques over a unit sphere or a frame-sized quad on the device of a preview
 * stage. The constructor builds the sphere's arrays once and a vertex declaration that matches
 * them. For each frame the order is Begin, Feed, a draw call, End, because Feed takes the camera
 * from the device's current transforms. Both draw calls share one loop over the technique's
 * passes. Textures are collected and released with the stage, while loaded effects are the
 * caller's to release.
 */
#include "effect_stage.h"

#include <cmath>
#include <numbers>

namespace assets {

using namespace d3d;

namespace {

constexpr int Slices = 48, Stacks = 24;
// Twelve floats, 48 bytes: three of position, three of normal, two of texture coordinates, four of
// tangent. The vertex declaration and the division by 12 in DrawSphere rely on this layout.
constexpr UINT SphereStride = 12 * sizeof(float);

// Sphere vertices: position, normal, u, v, tangent with its handedness; the seam lies behind.
std::vector<float> SphereVertices() {
    std::vector<float> v;
    const float pi = std::numbers::pi_v<float>;
    // Both loops include their end value, giving 25 rings of 49 vertices, 1225 in all. The first
    // and last vertex of a ring share a place but have u = 0 and u = 1, so the picture does not
    // run backwards across the seam.
    for (int i = 0; i <= Stacks; ++i) {
        const float theta = pi * static_cast<float>(i) / Stacks;
        for (int j = 0; j <= Slices; ++j) {
            // At u = 0.5 phi is 0 and the point faces negative z; at u = 0.75 phi is a quarter
            // turn and the point lies at positive x.
            const float u = static_cast<float>(j) / Slices, phi = 2 * pi * (u - 0.5f);
            const float x = std::sin(theta) * std::sin(phi), y = std::cos(theta),
                        z = -std::sin(theta) * std::cos(phi);
            // The tangent is the derivative of the position by phi without its factor sin(theta).
            // It therefore keeps length 1 even at the poles, where the derivative itself vanishes.
            v.insert(v.end(), {x, y, z, x, y, z, u, static_cast<float>(i) / Stacks, std::cos(phi), 0,
                               std::sin(phi), 1});
        }
    }
    return v;
}

// Clockwise seen from outside, the device's front faces.
std::vector<uint16_t> SphereIndices() {
    std::vector<uint16_t> indices;
    const int row = Slices + 1;
    for (int i = 0; i < Stacks; ++i)
        for (int j = 0; j < Slices; ++j) {
            // For the first cell a, b, c, d are 0, 1, 49 and 50, giving triangles 0, 1, 49 and 1,
            // 50, 49. The highest index is 1224, well within 16 bits.
            const auto a = static_cast<uint16_t>(i * row + j), b = static_cast<uint16_t>(a + 1),
                       c = static_cast<uint16_t>(a + row), d = static_cast<uint16_t>(c + 1);
            indices.insert(indices.end(), {a, b, c, b, d, c});
        }
    return indices;
}

} // namespace

EffectStage::EffectStage(const std::filesystem::path& programFolder, int width, int height)
    : stage_(programFolder, width, height), folder_(programFolder), width_(width), height_(height),
      sphereVertices_(SphereVertices()), sphereIndices_(SphereIndices()) {
    // Leaves sphere_ null, so Ready() stays false and Error() passes on the inner stage's message.
    if (!stage_.Ready())
        return;
    const D3DVERTEXELEMENT9 elements[] = {
        {0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        {0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        {0, 24, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        {0, 32, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
        D3DDECL_END()};
    if (FAILED(Device()->CreateVertexDeclaration(elements, &sphere_)))
        error_ = "the device refuses the sphere's vertex declaration";
}

EffectStage::~EffectStage() {
    // Runs before the members are destroyed, so the device in stage_ is still there.
    for (IDirect3DTexture9* texture : textures_)
        texture->Release();
    if (sphere_)
        sphere_->Release();
}

ID3DXEffect* EffectStage::Load(const std::string& file) {
    ID3DXEffect* effect = nullptr;
    ID3DXBuffer* errors = nullptr;
    const std::string path = (folder_ / "Shader" / file).string();
    if (FAILED(D3DXCreateEffectFromFileA(Device(), path.c_str(), nullptr, nullptr, D3DXFX_NOT_CLONEABLE,
                                         nullptr, &effect, &errors))) {
        error_ = errors ? static_cast<const char*>(errors->GetBufferPointer()) : "cannot load " + path;
        effect = nullptr;
    }
    // The buffer can also hold warnings after a successful load, so it is released on both paths.
    // The message was copied into error_ above.
    if (errors)
        errors->Release();
    return effect;
}

IDirect3DTexture9* EffectStage::Texture(const Image& picture) {
    IDirect3DTexture9* texture = CreatePictureTexture(Device(), picture);
    // Null is not stored, so the destructor can release every entry without a test.
    if (texture)
        textures_.push_back(texture);
    return texture;
}

void EffectStage::Feed(ID3DXEffect* effect, const std::vector<engine::TParamName>& table,
                       const D3DXMATRIX& world) {
    D3DXMATRIX view, projection;
    Device()->GetTransform(D3DTS_VIEW, &view);
    Device()->GetTransform(D3DTS_PROJECTION, &projection);
    D3DXMATRIX worldView = world * view, inverse;
    D3DXMATRIX viewInverse;
    D3DXMatrixInverse(&viewInverse, nullptr, &view);
    // The last row of the inverse view matrix is the camera's position in the world; an eye at (0,
    // 0, -3.4) comes back as just that.
    const D3DXVECTOR4 eye(viewInverse._41, viewInverse._42, viewInverse._43, 1);
    for (const engine::TParamName& p : table) {
        const char* name = p.Name;
        D3DXMATRIX m;
        switch (p.Code) {
        case 17:
            m = worldView * projection;
            break;
        case 18:
            m = worldView;
            break;
        case 19:
            m = world;
            break;
        case 20:
        case 21:
            // Normals need the inverse transpose to stay perpendicular to the surface under uneven
            // scaling: of the world matrix for code 20, of world times view for 21.
            D3DXMatrixInverse(&inverse, nullptr, p.Code == 20 ? &world : &worldView);
            D3DXMatrixTranspose(&m, &inverse);
            break;
        case 22:
            m = view;
            break;
        case 23:
            m = viewInverse;
            break;
        case 24:
        case 25:
            // Code 24 takes the three coordinates, 25 also the fourth component, 1. The value is
            // written here, so continue skips the SetMatrix below.
            effect->SetValue(name, &eye, p.Code == 24 ? 12 : 16);
            continue;
        case 26:
            m = projection;
            break;
        default:
            // Other codes are left to the caller; m holds nothing to set for them.
            continue;
        }
        effect->SetMatrix(name, &m);
    }
}

bool EffectStage::DrawPasses(ID3DXEffect* effect, const std::string& technique, const auto& draw) {
    if (FAILED(effect->SetTechnique(effect->GetTechniqueByName(technique.c_str()))))
        return false;
    UINT passes = 0;
    effect->Begin(&passes, 0);
    for (UINT pass = 0; pass < passes; ++pass) {
        effect->BeginPass(pass);
        // The draw call has to stand between BeginPass and EndPass, where the pass's shaders and
        // states are in force.
        draw();
        effect->EndPass();
    }
    effect->End();
    return true;
}

bool EffectStage::DrawSphere(ID3DXEffect* effect, const std::string& technique) {
    Device()->SetVertexDeclaration(sphere_);
    const bool drawn = DrawPasses(effect, technique, [&] {
        Device()->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0,
                                         static_cast<UINT>(sphereVertices_.size() / 12),
                                         static_cast<UINT>(sphereIndices_.size() / 3), sphereIndices_.data(),
                                         D3DFMT_INDEX16, sphereVertices_.data(), SphereStride);
    });
    Device()->SetVertexDeclaration(nullptr);
    return drawn;
}

bool EffectStage::DrawScreenQuad(ID3DXEffect* effect, const std::string& technique) {
    struct Corner {
        float x, y, z, rhw;
        D3DCOLOR colour;
        float u, v;
    };
    // Direct3D 9 puts pixel centres at whole coordinates, so the quad is shifted by half a pixel.
    // At width 200 it runs from -0.5 to 199.5, and pixel 0 samples u = 0.0025, the middle of the
    // first of 200 texels.
    const float w = static_cast<float>(width_) - 0.5f, h = static_cast<float>(height_) - 0.5f;
    const Corner quad[4] = {{-0.5f, -0.5f, 0, 1, 0xFF000000, 0, 0},
                            {w, -0.5f, 0, 1, 0xFF000000, 1, 0},
                            {-0.5f, h, 0, 1, 0xFF000000, 0, 1},
                            {w, h, 0, 1, 0xFF000000, 1, 1}};
    Device()->SetFVF(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    return DrawPasses(effect, technique,
                      [&] { Device()->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Corner)); });
}

} // namespace assets
