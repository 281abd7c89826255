/*
 * Reads an MD2 model, turns its strips and fans into welded vertex lists, one per keyframe, and
 * draws blends of them. Loading fills FrameMeshes and the shared Indices; after that each figure
 * passes in its own TModelPose, whose mesh BuildMesh refreshes only when the wanted pose differs
 * from the one it holds. Render adds material and render states around the draw, while DrawMesh
 * does not. Coarse faces and shadow edges are built on first use and dropped when new geometry is
 * read. Generation tells a pose that its mesh belongs to older geometry.
 */
#include "quake_model.h"

#include "model_weld.h"

#include "engine/engine.h"
#include "engine/global_material.h"
#include "engine/global_math.h"
#include "engine/global_mesh.h"
#include "engine/pak_directory.h"
#include "engine/shadow_lod.h"
#include "scene/scene_device.h"

#include "d3d/d3dx_mesh.h"
#include "d3d/d3dx_xmesh.h"
#include "os/files.h"
#include "os/log.h"
#include "os/paths.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace scene {

using namespace d3d;
using engine::Engine;

namespace {

// Two positions closer than this count as the same pose, so no new upload is made.
constexpr float kPositionEpsilon = 0.00001f;
// A fraction up to this size counts as a whole frame, which BuildMesh copies instead of blending.
constexpr float kWholeFrame = 0.0001f;

// The file's bytes from "Data/" or the package; false when neither holds Name.
bool ReadModelBytes(const std::string& name, std::string& bytes) {
    // A loose file wins over a package entry of the same name. If it exists but can't be read, the
    // result is true with empty bytes, so the caller does not report it as not found.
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

struct TModelTriangle {
    TTangentVertex Vertices[3]; // in drawing order
};

// Position comes from the keyframe, texture coordinates from the command. One file vertex can
// therefore appear with several coordinates, and a corner's U and V are the same in every
// keyframe.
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
    // The strip 0, 1, 2, 3 gives 2, 1, 0 and then, swapped, 2, 3, 1. The shared edge runs from 2
    // to 1 in the first and from 1 to 2 in the second, so both triangles face the same way.
    return {swapFirstTwo ? P1 : P2, swapFirstTwo ? P2 : P1, P0};
}

// Each triangle of the commands in command order: F(P0, P1, P2, swapFirstTwo). Strips
// alternate their winding, fans keep it.
template <class F> void ForEachCommandTriangle(const std::vector<TGLCommandList>& Commands, F&& Take) {
    for (const TGLCommandList& list : Commands) {
        const auto& v = list.Vertices;
        // A list with fewer than three vertices yields no triangle.
        for (size_t g = 2; g < v.size(); ++g) {
            // A positive Count marks a strip, where each vertex after the second forms a triangle
            // with the two before it. Otherwise the list is a fan around its first vertex.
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
    // The length of this cross product is twice the triangle's area. It must be taken from the
    // stored order, because the command order would flip it for unswapped triangles.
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

// Returns the pose to its unbuilt state, so the next BuildMesh has to create a mesh and fill it.
void TModelPose::Reset() {
    ReleaseRef(Mesh);
    Position = -1.0f;
    FrameA = FrameB = -1;
    Model = nullptr;
}

TQuakeModel::TQuakeModel() : engine::TQuakeModel("") {
    // These offsets must match the layout of TTangentVertex, because BuildMesh writes such
    // vertices straight into the buffer. The fields follow without gaps: 12 bytes of position, 12
    // of normal, 4 of colour, 8 of texture coordinates and 16 of tangent, 52 in all.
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
    ReleaseRef(Declaration);
    ForgetCoarseCopies();
}

bool TQuakeModel::LoadFromFile(const std::string& Name) {
    std::string bytes;
    if (!ReadModelBytes(Name, bytes)) {
        LoadError = "not found";
        return false;
    }
    // The full name was used for the lookup; only the kept copy, which the log messages use, is
    // cut to 100 characters.
    this->Name = Name.substr(0, 100);
    // Fewer than four bytes can't be compared with the signature, so such input goes on to
    // ReadMD2File.
    if (bytes.size() >= 4 && std::memcmp(bytes.data(), "IDP2", 4) != 0) {
        LoadError = "not an MD2 file";
        os::Log("MD2 model " + this->Name + " refused: " + LoadError);
        return false;
    }
    return ReadMD2(bytes);
}

bool TQuakeModel::ReadMD2(std::string_view Bytes) {
    TMD2File file;
    // Parsing goes into a local file, so input refused here leaves the frames, commands and header
    // already held as they were.
    if (!ReadMD2File(Bytes, file, LoadError)) {
        os::Log("MD2 model " + Name + " refused: " + LoadError);
        return false;
    }
    ForgetCoarseCopies();
    // Header, Frames and GLCommands have to be in place before the loop below, since FrameSoup
    // reads the members and not the local file.
    Header = file.Header;
    Frames = std::move(file.Frames);
    GLCommands = std::move(file.GLCommands);
    std::vector<std::vector<TTangentVertex>> soup;
    for (int32_t i = 0; i < Header.NumFrames; ++i)
        soup.push_back(FrameSoup(i));
    TWeldedFrames welded = WeldFrames(soup);
    // Every soup has NumTris * 3 corners, so WeldFrames can refuse only for the number of
    // vertices. Its empty result then differs in size from the soup.
    if (welded.Frames.size() != soup.size()) {
        LoadError = "more vertices than 16-bit indices reach";
        os::Log("MD2 model " + Name + " refused: " + LoadError);
        Header = {};
        Frames.clear();
        GLCommands.clear();
        return false;
    }
    LoadError.clear();
    if (GLCommands.empty() && Header.NumFrames > 0)
        os::Log("No GLCommands found in " + Name);
    // Empty edges make ShadowEdges build them again from the new frames.
    weldedEdges_ = {};
    unweldedEdges_ = {};
    FrameMeshes = std::move(welded.Frames);
    Indices = std::move(welded.Indices);
    // BuildMesh compares this with the number kept in each pose and resets poses made from the
    // earlier geometry.
    ++Generation;
    Loaded = true;
    return true;
}

std::vector<TTangentVertex> TQuakeModel::FrameSoup(int32_t FrameIndex) const {
    // Every vertex is opaque white: drawn unlit or alpha-tested, no part may vanish.
    TModelTriangle white;
    for (TTangentVertex& v : white.Vertices)
        v.Color = 0xFFFFFFFF;
    // The size comes from the header and not from the commands, so all keyframes get the same
    // corner count as WeldFrames requires. Triangles that no command fills keep their place at the
    // end.
    std::vector<TModelTriangle> triangles(size_t(Header.NumTris), white);
    const TMD2Frame& frame = Frames[size_t(FrameIndex)];
    size_t t = 0; // the reader made sure the lists fit in NumTris
    ForEachCommandTriangle(GLCommands, [&](const TGLCommandVertex& P0, const TGLCommandVertex& P1,
                                           const TGLCommandVertex& P2, bool Swap) {
        triangles[t++] =
            MakeTriangle(CommandVertex(frame, P0), CommandVertex(frame, P1), CommandVertex(frame, P2), Swap);
    });
    static_assert(sizeof(TModelTriangle) == 3 * sizeof(TTangentVertex), "corners lie one after another");
    const auto* corners = triangles.front().Vertices;
    return std::vector<TTangentVertex>(corners, corners + triangles.size() * 3);
}

// Builds the face list on the first call and keeps it in Copy. The CanDraw test comes before
// FrameMeshes.front(), which needs at least one frame.
const std::vector<uint16_t>& TQuakeModel::Faces(TCoarseCopy& Copy) {
    if (!Copy.Faces.empty() || !CanDraw())
        return Copy.Faces;
    // A coarse copy that keeps together only what every frame keeps together.
    Copy.Faces =
        engine::CoarseFaces(FramePoses(), sizeof(TTangentVertex), uint32_t(FrameMeshes.front().size()),
                            Indices.data(), uint32_t(Header.NumTris), Copy.Cells);
    // Falling back to the full list still gives callers something to draw, and the result is kept
    // so the reduction isn't tried on each call.
    if (Copy.Faces.empty())
        Copy.Faces = Indices;
    return Copy.Faces;
}

const engine::TShadowEdges& TQuakeModel::ShadowEdges() {
    // Each setting of WeldShadowMesh has its own cache, so switching it picks the other edges
    // without discarding these. The returned reference is to that cache, whose contents change
    // when a new model is read.
    engine::TShadowEdges& edges = WeldShadowMesh ? weldedEdges_ : unweldedEdges_;
    if (!edges.Empty() || !CanDraw())
        return edges;
    if (WeldShadowMesh) {
        const std::vector<uint16_t>& faces = CoarseFaces();
        edges = engine::TShadowEdges(faces.data(), uint32_t(faces.size() / 3));
        return edges;
    }
    // Only corners that lie at one place in every frame meet.
    edges =
        engine::CoarseShadowEdges(FramePoses(), sizeof(TTangentVertex), uint32_t(FrameMeshes.front().size()),
                                  Indices.data(), uint32_t(Header.NumTris), engine::WeldShadowCells);
    return edges;
}

// The pointers lead into FrameMeshes and are valid only until that list is replaced, so they are
// collected afresh for each use.
std::vector<const void*> TQuakeModel::FramePoses() const {
    std::vector<const void*> poses;
    for (const TModelFrame& frame : FrameMeshes)
        poses.push_back(frame.data());
    return poses;
}

// Faces and buffer must go together: IndexBuffer returns an existing buffer without looking at the
// faces, and would go on drawing the old ones.
void TQuakeModel::ForgetCoarseCopies() {
    for (TCoarseCopy* copy : {&shadowCopy_, &reflectionCopy_}) {
        copy->Faces.clear();
        ReleaseRef(copy->Buffer);
    }
}

// Makes the mesh with its index buffer filled and its vertices still unset; BuildMesh writes
// those. The indices are the same for every pose, so they are copied just once per mesh. If the
// lock fails, the mesh is released, so none is kept without indices.
bool TQuakeModel::CreateMesh(TModelPose& Pose) const {
    const DWORD faces = DWORD(Header.NumTris);
    const DWORD vertices = DWORD(FrameMeshes.front().size());
    if (FAILED(
            D3DXCreateMesh(faces, vertices, D3DXMESH_MANAGED, VertexElements.data(), Device(), &Pose.Mesh)))
        return false;
    void* indices = nullptr;
    if (FAILED(Pose.Mesh->LockIndexBuffer(0, &indices))) {
        ReleaseRef(Pose.Mesh);
        return false;
    }
    std::memcpy(indices, Indices.data(), Indices.size() * sizeof(uint16_t));
    Pose.Mesh->UnlockIndexBuffer();
    return true;
}

bool TQuakeModel::BuildMesh(TModelPose& Pose, int32_t FrameA, int32_t FrameB, float Position) {
    if (!CanDraw() || !Device() || FrameMeshes.empty())
        return false;
    if (Pose.Model != this || Pose.Generation != Generation)
        Pose.Reset();
    // The frame pair is compared too, because the same Position between other frames is a
    // different pose.
    if (Pose.Mesh && std::fabs(Position - Pose.Position) < kPositionEpsilon && Pose.FrameA == FrameA &&
        Pose.FrameB == FrameB)
        return true;
    if (!Pose.Mesh && !CreateMesh(Pose))
        return false;
    void* locked = nullptr;
    if (FAILED(Pose.Mesh->LockVertexBuffer(0, &locked)))
        return false;
    auto* out = static_cast<TTangentVertex*>(locked);
    const int32_t last = Header.NumFrames - 1;
    const float f = Fraction(Position);
    if (std::fabs(f) <= kWholeFrame) {
        // At a whole position the nearest frame is used and FrameA and FrameB play no part.
        // Clamping keeps positions beyond either end on the first or last frame.
        const TModelFrame& frame = FrameMeshes[size_t(std::clamp(int32_t(std::lround(Position)), 0, last))];
        std::memcpy(out, frame.data(), frame.size() * sizeof(TTangentVertex));
    } else {
        int32_t a = FrameA == -1 ? int32_t(std::trunc(Position)) : FrameA;
        a = std::clamp(a, 0, last);
        int32_t b = FrameB == -1 ? a + 1 : FrameB;
        // Past the last frame there is nothing to blend towards, so the pose holds: with ten
        // frames, position 9.5 gives a = 9 and b = 10, which becomes 9.
        if (b > last || b < 0)
            b = a;
        const TModelFrame& va = FrameMeshes[size_t(a)];
        const TModelFrame& vb = FrameMeshes[size_t(b)];
        const float t = std::fabs(f);
        for (size_t i = 0; i < va.size(); ++i) {
            // Texture coordinates and colour are equal in both frames, so copying them from the
            // first is enough. The tangent is also taken from the first frame and not blended.
            out[i] = va[i];
            out[i].Position = Lerp(va[i].Position, vb[i].Position, t);
            out[i].Normal = Lerp(va[i].Normal, vb[i].Normal, t);
        }
    }
    Pose.Mesh->UnlockVertexBuffer();
    // Recorded only after the upload. When the lock fails, the pose keeps its earlier values, and
    // they still describe what the mesh holds.
    Pose.Position = Position;
    Pose.FrameA = FrameA;
    Pose.FrameB = FrameB;
    Pose.Model = this;
    Pose.Generation = Generation;
    if (NeedsTangents) {
        engine::TVectorarray tangents, normals, binormals;
        engine::ComputeMeshTangents(Pose.Mesh, tangents, normals, binormals);
    }
    return true;
}

// Returns the number of faces drawn, or 0 when the pose can't be built, in which case no render
// state has been touched. A null Material selects the model's own.
int32_t TQuakeModel::Render(TModelPose& Pose, int32_t FrameA, int32_t FrameB, float Position,
                            const D3DMATERIAL9* Material, float Transparency, bool Coarse) {
    // Positions far past the end start again at frame 0. With ten frames that means above 11,
    // while 10.5 still passes and BuildMesh holds it on the last frame.
    if (Position > float(FrameMeshes.size() + 1))
        Position = 0;
    if (!BuildMesh(Pose, FrameA, FrameB, Position))
        return 0;
    IDirect3DDevice9* device = Device();
    // Capture reads the device's current values of the recorded states, so it has to come before
    // DrawStateBlock changes them. The Apply at the end puts them back.
    if (SavedStateBlock)
        SavedStateBlock->Capture();
    if (DrawStateBlock)
        DrawStateBlock->Apply();
    // A copy, so the transparency below changes neither the caller's material nor the one shared
    // by all figures of this model.
    D3DMATERIAL9 material = Material ? *Material : this->Material;
    if (Transparency > 0) {
        // Transparency 0.25 gives a diffuse alpha of 0.75. At 0 or below, the material keeps its
        // own alpha.
        material.Diffuse.a = 1 - Transparency;
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
        device->SetRenderState(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_MATERIAL);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    }
    device->SetMaterial(&material);
    const uint32_t drawn = DrawPose(Pose, Coarse);
    if (SavedStateBlock)
        SavedStateBlock->Apply();
    return int32_t(drawn);
}

// Draws the full face list and leaves material and render states to the caller, for passes that
// set their own.
uint32_t TQuakeModel::DrawMesh(TModelPose& Pose, int32_t FrameA, int32_t FrameB, float Position) {
    if (!BuildMesh(Pose, FrameA, FrameB, Position))
        return 0;
    return DrawPose(Pose, false);
}

// Expects a pose that BuildMesh has already filled. The coarse faces index the same vertices as
// the full list, so the pose's vertex buffer serves both and only the index buffer changes.
// Without a coarse buffer the whole mesh is drawn.
uint32_t TQuakeModel::DrawPose(TModelPose& Pose, bool Coarse) {
    IDirect3DDevice9* device = Device();
    device->SetVertexDeclaration(Declaration);
    IDirect3DIndexBuffer9* coarse = Coarse ? IndexBuffer(reflectionCopy_) : nullptr;
    IDirect3DVertexBuffer9* vertices = nullptr;
    if (!coarse || FAILED(Pose.Mesh->GetVertexBuffer(&vertices))) {
        Pose.Mesh->DrawSubset(0);
        return Pose.Mesh->GetNumFaces();
    }
    const UINT faces = UINT(reflectionCopy_.Faces.size() / 3);
    device->SetStreamSource(0, vertices, 0, sizeof(TTangentVertex));
    device->SetIndices(coarse);
    device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, 0, Pose.Mesh->GetNumVertices(), 0, faces);
    // GetVertexBuffer added a reference, which must be given back or the buffer would outlive its
    // mesh.
    vertices->Release();
    return faces;
}

// Creates the buffer on first use from the faces that Faces supplies, and returns null when there
// are none or the device refuses. DrawPose then falls back to the full mesh.
IDirect3DIndexBuffer9* TQuakeModel::IndexBuffer(TCoarseCopy& Copy) {
    if (Copy.Buffer || Faces(Copy).empty())
        return Copy.Buffer;
    const UINT bytes = UINT(Copy.Faces.size() * sizeof(uint16_t));
    if (FAILED(Device()->CreateIndexBuffer(bytes, 0, D3DFMT_INDEX16, D3DPOOL_MANAGED, &Copy.Buffer, nullptr)))
        return nullptr;
    void* data = nullptr;
    if (FAILED(Copy.Buffer->Lock(0, 0, &data, 0))) {
        ReleaseRef(Copy.Buffer);
        return nullptr;
    }
    std::memcpy(data, Copy.Faces.data(), bytes);
    Copy.Buffer->Unlock();
    return Copy.Buffer;
}

void TQuakeModel::GetTriangles(engine::TTriangleArray& Triangles, float Position) const {
    // Sized before the frame test, so the caller gets one entry per triangle even when the model
    // has no frames.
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
        for (int k = 0; k < 3; ++k) {
            // Going through Indices keeps entry t in step with face t of the full mesh.
            const uint16_t i = Indices[t * 3 + size_t(k)];
            Triangles[t].Corners[k] =
                Lerp(FrameMeshes[size_t(a)][i].Position, FrameMeshes[size_t(b)][i].Position, f);
        }
}

bool TQuakeModel::SetNeedsTangents(bool Value) {
    NeedsTangents = Value;
    return true;
}

void TQuakeModel::RecordStateBlocks() {
    IDirect3DDevice9* device = Device();
    if (!device)
        return;
    // Between BeginStateBlock and EndStateBlock the calls are recorded and not carried out. Both
    // blocks list the same states, because SavedStateBlock can restore only what it recorded; its
    // values here are replaced by Capture. A state newly changed in Render must be added to this
    // list or it will leak into later draws.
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
    ReleaseRef(DrawStateBlock);
    ReleaseRef(SavedStateBlock);
}

// Direct3D 9 can't reset a device while state blocks exist, so they go here and are recorded again
// in OnResetDevice. The meshes and index buffers made here are in managed memory and survive the
// reset.
void TQuakeModel::OnLostDevice() {
    ReleaseStateBlocks();
}

void TQuakeModel::OnResetDevice() {
    RecordStateBlocks();
}

} // namespace scene
