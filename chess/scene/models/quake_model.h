// TQuakeModel: the shared data of one MD2 model. Every keyframe is turned into finished
// triangles at load time; one managed mesh holds the frame, or the blend of two, that was
// last asked for, and every figure of the model draws through it.
#pragma once

#include "md2_file.h"
#include "scene/tangent_vertex.h"

#include "engine/global_types.h"
#include "engine/scene_classes.h"
#include "engine/shadow_edges.h"

#include <array>
#include <string>
#include <vector>

namespace scene {

struct TModelTriangle {
    TTangentVertex Vertices[3]; // in drawing order
};
using TModelFrame = std::vector<TModelTriangle>;

class TQuakeModel : public engine::TQuakeModel {
public:
    // Needs the engine's device for the declaration and the state blocks; without one the
    // model can load but not draw.
    TQuakeModel();
    ~TQuakeModel() override;

    // Reads "Data/<Name>" below the program folder, else the package entry Name. False when
    // neither exists, the data is not an MD2 file, or the file is refused (logged with its
    // reason, kept in LoadError).
    bool LoadFromFile(const std::string& Name) override;
    // Reads the model from Bytes; Name is used only in messages.
    bool ReadMD2(std::string_view Bytes);
    void OnLostDevice() override;
    void OnResetDevice() override;

    // Draws at Position (FrameA, FrameB -1: derived from it) with Material (the model's own
    // when nullptr) and Transparency; the caller's states are restored. Faces drawn.
    int32_t Render(int32_t FrameA, int32_t FrameB, float Position, const d3d::D3DMATERIAL9* Material,
                   float Transparency);
    // The draw inside an effect pass: no states, no material.
    uint32_t DrawMesh(int32_t FrameA, int32_t FrameB, float Position);
    // Brings Mesh to Position: a whole position copies its frame (clamped to the frames), a
    // fractional one blends FrameA towards FrameB into the blend slot. False when there is
    // nothing to build (no frames, no triangles, no device).
    bool BuildMesh(int32_t FrameA, int32_t FrameB, float Position);
    // Mesh with a reference added; nullptr before the first build.
    d3d::ID3DXMesh* GetMesh();
    // The corners of every triangle at Position; a whole position gives the next frame.
    void GetTriangles(engine::TTriangleArray& Triangles, float Position) const;
    bool SetNeedsTangents(bool Value);
    // The edges of a positions copy of Mesh (three vertices per triangle in Mesh's order) for
    // shadow volumes: with WeldShadowMesh those of a coarse copy (engine::CoarseShadowEdges
    // over all frames), else the corners that lie at one place in every frame meet, which
    // casts as if each triangle stood alone. Found at the first use of each kind; empty when
    // the model cannot draw.
    const engine::TShadowEdges& ShadowEdges();
    // Frames that can be drawn (0 unless loaded).
    int32_t FrameCount() const { return Loaded ? Header.NumFrames : 0; }
    bool CanDraw() const { return FrameCount() > 0 && Header.NumTris > 0; }

    TMD2Header Header;
    std::vector<TGLCommandList> GLCommands;
    std::vector<TMD2Frame> Frames;
    d3d::D3DMATERIAL9 Material;
    d3d::ID3DXMesh* Mesh = nullptr;
    std::vector<TModelFrame> FrameMeshes; // NumFrames + 1; the last is the blend slot
    int32_t CurrentFrame = -1;
    float LastPosition = -1.0f;
    bool NeedsTangents = false;
    d3d::IDirect3DStateBlock9* DrawStateBlock = nullptr;
    d3d::IDirect3DStateBlock9* SavedStateBlock = nullptr;
    std::array<d3d::D3DVERTEXELEMENT9, 6> VertexElements;
    d3d::IDirect3DVertexDeclaration9* Declaration = nullptr;
    bool WeldShadowMesh = true;
    std::string LoadError; // why the last load was refused

private:
    void BuildFrame(int32_t FrameIndex);
    void BlendFrames(int32_t FrameA, int32_t FrameB, float Fraction);
    bool CreateMesh();
    void RecordStateBlocks();
    void ReleaseStateBlocks();

    engine::TShadowEdges weldedEdges_, unweldedEdges_;
};

} // namespace scene
