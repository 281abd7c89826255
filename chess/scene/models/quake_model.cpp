#include "quake_model.h"

#include "engine/engine.h"
#include "engine/global_material.h"
#include "engine/global_math.h"
#include "engine/global_mesh.h"
#include "engine/pak_directory.h"
#include "engine/shadow_lod.h"

#include "d3d/d3dx_mesh.h"
#include "d3d/d3dx_xmesh.h"
#include "os/files.h"
#include "os/log.h"
#include "os/paths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numeric>

namespace scene {

using namespace d3d;
using engine::Engine;

namespace {

constexpr float kPositionEpsilon = 0.00001f;
constexpr float kWholeFrame = 0.0001f;

IDirect3DDevice9* Device() {
    return Engine ? Engine->Device : nullptr;
}

template <class T> void Release(T*& Object) {
    if (Object)
        Object->Release();
    Object = nullptr;
}

// The file's bytes from "Data/" or the package; false when neither holds Name.
bool ReadModelBytes(const std::string& name, std::string& bytes) {
    if (auto path = os::FindPath("Data\\" + name); path && os::FileExists(*path)) {
        auto contents = os::ReadWholeFile(*path);
        bytes = contents.value_or("");
        return true;
    }
    int32_t entry[2] = {0, 0};
    if (!Engine || engine::FindPakEntry(Engine->PakDirectory, name, entry) < 0)
        return false;
    if (FAILED(ReadFileRange(engine::PakFilePath(), entry[0], entry[1], bytes)))
        bytes.clear(); // refused below as an empty file
    return true;
}

TTangentVertex CommandVertex(const TMD2Frame& frame, const TGLCommandVertex& command) {
    TTangentVertex v;
    const TMD2Vertex& p = frame.Vertices[size_t(command.VertexIndex)];
    v.Position = D3DXVECTOR3(p.X, p.Y, p.Z);
    v.U = command.S;
    v.V = command.T;
    v.Color = 0xFFFFFFFF;
    return v;
}

// The stored order of the command-order triangle P0, P1, P2.
template <class T> std::array<T, 3> StoredOrder(const T& P0, const T& P1, const T& P2, bool swapFirstTwo) {
    return {swapFirstTwo ? P1 : P2, swapFirstTwo ? P2 : P1, P0};
}

// Each triangle of the commands in command order: F(P0, P1, P2, swapFirstTwo). Strips
// alternate their winding, fans keep it.
template <class F> void ForEachCommandTriangle(const std::vector<TGLCommandList>& Commands, F&& Take) {
    for (const TGLCommandList& list : Commands) {
        const auto& v = list.Vertices;
        for (size_t g = 2; g < v.size(); ++g) {
            if (list.Count > 0)
                Take(v[g - 2], v[g - 1], v[g], (g - 2) % 2 == 1);
            else
                Take(v[0], v[g - 1], v[g], false);
        }
    }
}

// Stores the command-order triangle P0, P1, P2 (see StoredOrder) with the shared
// unnormalised normal of the stored order and the tangent of the command order.
TModelTriangle MakeTriangle(const TTangentVertex& P0, const TTangentVertex& P1, const TTangentVertex& P2,
                            bool swapFirstTwo) {
    const std::array<TTangentVertex, 3> stored = StoredOrder(P0, P1, P2, swapFirstTwo);
    TModelTriangle t{{stored[0], stored[1], stored[2]}};
    const D3DXVECTOR3 normal = engine::Vec3Cross(t.Vertices[1].Position - t.Vertices[0].Position,
                                                 t.Vertices[2].Position - t.Vertices[0].Position);
    float tangent[4];
    engine::TriangleTangent(P0.Position, P1.Position, P2.Position, P0.U, P0.V, P1.U, P1.V, P2.U, P2.V, normal,
                            tangent);
    for (TTangentVertex& v : t.Vertices) {
        v.Normal = normal;
        std::memcpy(v.Tangent, tangent, sizeof tangent);
    }
    return t;
}

D3DXVECTOR3 Lerp(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float f) {
    return a + (b - a) * f;
}

float Fraction(float position) {
    return position - std::trunc(position);
}

} // namespace

TQuakeModel::TQuakeModel() : engine::TQuakeModel("") {
    VertexElements = {
        D3DVERTEXELEMENT9{0, 0, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_POSITION, 0},
        D3DVERTEXELEMENT9{0, 12, D3DDECLTYPE_FLOAT3, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_NORMAL, 0},
        D3DVERTEXELEMENT9{0, 24, D3DDECLTYPE_D3DCOLOR, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_COLOR, 0},
        D3DVERTEXELEMENT9{0, 28, D3DDECLTYPE_FLOAT2, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TEXCOORD, 0},
        D3DVERTEXELEMENT9{0, 36, D3DDECLTYPE_FLOAT4, D3DDECLMETHOD_DEFAULT, D3DDECLUSAGE_TANGENT, 0},
        D3DDECL_END()};
    if (IDirect3DDevice9* device = Device())
        device->CreateVertexDeclaration(VertexElements.data(), &Declaration);
    const D3DCOLORVALUE white = engine::MakeColorValue(1, 1, 1, 1);
    Material = engine::MakeMaterialEx(white, white, white, engine::MakeColorValue(0, 0, 0, 1), 50.0f);
    RecordStateBlocks();
}

TQuakeModel::~TQuakeModel() {
    ReleaseStateBlocks();
    Release(Mesh);
    Release(Declaration);
}

bool TQuakeModel::LoadFromFile(const std::string& Name) {
    std::string bytes;
    if (!ReadModelBytes(Name, bytes)) {
        LoadError = "not found";
        return false;
    }
    this->Name = Name.substr(0, 100);
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "IDP2", 4) != 0) {
        LoadError = "not an MD2 file";
        os::Log("MD2 model " + this->Name + " refused: " + LoadError);
        return false;
    }
    return ReadMD2(bytes);
}

bool TQuakeModel::ReadMD2(std::string_view Bytes) {
    TMD2File file;
    if (!ReadMD2File(Bytes, file, LoadError)) {
        os::Log("MD2 model " + Name + " refused: " + LoadError);
        return false;
    }
    LoadError.clear();
    Header = file.Header;
    Frames = std::move(file.Frames);
    GLCommands = std::move(file.GLCommands);
    if (GLCommands.empty() && Header.NumFrames > 0)
        os::Log("No GLCommands found in " + Name);
    weldedEdges_ = {};
    unweldedEdges_ = {};
    FrameMeshes.assign(size_t(Header.NumFrames) + 1, {});
    for (int32_t i = 0; i <= Header.NumFrames; ++i)
        BuildFrame(i);
    Release(Mesh);
    CurrentFrame = -1;
    LastPosition = -1.0f;
    Loaded = true;
    return true;
}

void TQuakeModel::BuildFrame(int32_t FrameIndex) {
    TModelFrame& triangles = FrameMeshes[size_t(FrameIndex)];
    // Every vertex is opaque white, the blend slot's too: drawn unlit or alpha-tested, a
    // blend must not vanish between two keyframes.
    TModelTriangle white;
    for (TTangentVertex& v : white.Vertices)
        v.Color = 0xFFFFFFFF;
    triangles.assign(size_t(Header.NumTris), white);
    if (FrameIndex == Header.NumFrames)
        return; // the blend slot is filled by each blend
    const TMD2Frame& frame = Frames[size_t(FrameIndex)];
    size_t t = 0; // the reader made sure the lists fit in NumTris
    ForEachCommandTriangle(GLCommands, [&](const TGLCommandVertex& P0, const TGLCommandVertex& P1,
                                           const TGLCommandVertex& P2, bool Swap) {
        triangles[t++] =
            MakeTriangle(CommandVertex(frame, P0), CommandVertex(frame, P1), CommandVertex(frame, P2), Swap);
    });
}

static_assert(sizeof(TModelTriangle) == 3 * sizeof(TTangentVertex),
              "a frame's corners lie one after another");

const engine::TShadowEdges& TQuakeModel::ShadowEdges() {
    engine::TShadowEdges& edges = WeldShadowMesh ? weldedEdges_ : unweldedEdges_;
    if (!edges.Empty() || !CanDraw())
        return edges;
    // The mesh's vertices run 0, 1, 2, ... three per triangle, as the frames hold them. Welded,
    // the volume casts from a coarse copy that keeps together only what every frame keeps
    // together; unwelded, only corners that lie at one place in every frame meet, which
    // leaves the volume's count as if each triangle cast alone.
    const uint32_t faces = uint32_t(Header.NumTris);
    std::vector<uint16_t> indices(size_t(faces) * 3);
    std::iota(indices.begin(), indices.end(), uint16_t(0));
    std::vector<const void*> poses;
    for (int32_t f = 0; f < Header.NumFrames; ++f)
        poses.push_back(FrameMeshes[size_t(f)].data());
    edges = engine::CoarseShadowEdges(poses, sizeof(TTangentVertex), faces * 3, indices.data(), faces,
                                      WeldShadowMesh ? engine::CoarseShadowCells : engine::WeldShadowCells);
    return edges;
}

void TQuakeModel::BlendFrames(int32_t FrameA, int32_t FrameB, float Fraction) {
    const TModelFrame& a = FrameMeshes[size_t(FrameA)];
    const TModelFrame& b = FrameMeshes[size_t(FrameB)];
    TModelFrame& blend = FrameMeshes[size_t(Header.NumFrames)];
    for (size_t t = 0; t < blend.size(); ++t)
        for (int k = 0; k < 3; ++k) {
            TTangentVertex& v = blend[t].Vertices[k];
            const TTangentVertex& va = a[t].Vertices[k];
            const TTangentVertex& vb = b[t].Vertices[k];
            v.Position = Lerp(va.Position, vb.Position, Fraction);
            v.Normal = Lerp(va.Normal, vb.Normal, Fraction);
            v.U = va.U;
            v.V = va.V;
        }
}

bool TQuakeModel::CreateMesh() {
    const DWORD faces = DWORD(Header.NumTris);
    if (FAILED(D3DXCreateMesh(faces, faces * 3, D3DXMESH_MANAGED, VertexElements.data(), Device(), &Mesh)))
        return false;
    void* indices = nullptr;
    if (FAILED(Mesh->LockIndexBuffer(0, &indices))) {
        Release(Mesh);
        return false;
    }
    auto* out = static_cast<uint16_t*>(indices);
    for (DWORD i = 0; i < faces * 3; ++i)
        out[i] = uint16_t(i); // the identity list
    Mesh->UnlockIndexBuffer();
    return true;
}

bool TQuakeModel::BuildMesh(int32_t FrameA, int32_t FrameB, float Position) {
    if (!CanDraw() || !Device())
        return false;
    if (std::fabs(Position - LastPosition) < kPositionEpsilon && Mesh)
        return true;
    LastPosition = Position;
    const int32_t last = Header.NumFrames - 1;
    const float f = Fraction(Position);
    if (std::fabs(f) <= kWholeFrame) {
        // Whole positions are kept to the frames: the blend slot is no keyframe.
        CurrentFrame = std::clamp(int32_t(std::lround(Position)), 0, last);
    } else {
        if (FrameA == -1)
            FrameA = int32_t(std::trunc(Position));
        FrameA = std::clamp(FrameA, 0, last);
        if (FrameB == -1)
            FrameB = FrameA + 1;
        if (FrameB > last || FrameB < 0)
            FrameB = FrameA;
        BlendFrames(FrameA, FrameB, std::fabs(f));
        CurrentFrame = Header.NumFrames;
    }
    if (!Mesh && !CreateMesh())
        return false;
    void* vertices = nullptr;
    if (FAILED(Mesh->LockVertexBuffer(0, &vertices)))
        return false;
    const TModelFrame& frame = FrameMeshes[size_t(CurrentFrame)];
    std::memcpy(vertices, frame.data(), frame.size() * sizeof(TModelTriangle));
    Mesh->UnlockVertexBuffer();
    if (NeedsTangents) {
        engine::TVectorarray tangents, normals, binormals;
        engine::ComputeMeshTangents(Mesh, tangents, normals, binormals);
    }
    return true;
}

int32_t TQuakeModel::Render(int32_t FrameA, int32_t FrameB, float Position, const D3DMATERIAL9* Material,
                            float Transparency) {
    if (Position > float(FrameMeshes.size()))
        Position = 0;
    if (!BuildMesh(FrameA, FrameB, Position))
        return 0;
    IDirect3DDevice9* device = Device();
    if (SavedStateBlock)
        SavedStateBlock->Capture();
    if (DrawStateBlock)
        DrawStateBlock->Apply();
    D3DMATERIAL9 material = Material ? *Material : this->Material;
    if (Transparency > 0) {
        material.Diffuse.a = 1 - Transparency;
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    }
    device->SetMaterial(&material);
    device->SetVertexDeclaration(Declaration);
    Mesh->DrawSubset(0);
    if (SavedStateBlock)
        SavedStateBlock->Apply();
    return int32_t(Mesh->GetNumFaces());
}

uint32_t TQuakeModel::DrawMesh(int32_t FrameA, int32_t FrameB, float Position) {
    if (!BuildMesh(FrameA, FrameB, Position))
        return 0;
    Device()->SetVertexDeclaration(Declaration);
    Mesh->DrawSubset(0);
    return Mesh->GetNumFaces();
}

ID3DXMesh* TQuakeModel::GetMesh() {
    if (Mesh)
        Mesh->AddRef();
    return Mesh;
}

void TQuakeModel::GetTriangles(engine::TTriangleArray& Triangles, float Position) const {
    Triangles.assign(size_t(std::max(Header.NumTris, 0)), {});
    if (FrameCount() == 0)
        return;
    float f = Fraction(Position);
    if (f < kPositionEpsilon)
        f = 1.0f;
    if (f <= kWholeFrame)
        return;
    const int32_t last = Header.NumFrames - 1;
    const int32_t a = std::clamp(int32_t(std::trunc(Position)), 0, last);
    const int32_t b = a + 1 > last ? a : a + 1;
    for (size_t t = 0; t < Triangles.size(); ++t)
        for (int k = 0; k < 3; ++k)
            Triangles[t].Corners[k] = Lerp(FrameMeshes[size_t(a)][t].Vertices[k].Position,
                                           FrameMeshes[size_t(b)][t].Vertices[k].Position, f);
}

bool TQuakeModel::SetNeedsTangents(bool Value) {
    NeedsTangents = Value;
    return true;
}

void TQuakeModel::RecordStateBlocks() {
    IDirect3DDevice9* device = Device();
    if (!device)
        return;
    for (IDirect3DStateBlock9** block : {&DrawStateBlock, &SavedStateBlock}) {
        device->BeginStateBlock();
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
        device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->EndStateBlock(block);
    }
}

void TQuakeModel::ReleaseStateBlocks() {
    Release(DrawStateBlock);
    Release(SavedStateBlock);
}

void TQuakeModel::OnLostDevice() {
    ReleaseStateBlocks();
}

void TQuakeModel::OnResetDevice() {
    RecordStateBlocks();
}

} // namespace scene
