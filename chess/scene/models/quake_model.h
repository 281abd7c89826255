// TQuakeModel: the shared data of one MD2 model. Every keyframe is turned into finished
// triangles at load time and welded into indexed vertices; each figure keeps its own pose
// (TModelPose), the frame or the blend of two it was last drawn at, so figures in different
// poses draw one after another, in every pass, without rebuilding anything.
#pragma once

#include "md2_file.h"
#include "scene/tangent_vertex.h"

#include "engine/global_types.h"
#include "engine/scene_classes.h"
#include "engine/shadow_edges.h"
#include "engine/shadow_lod.h"

#include <array>
#include <string>
#include <vector>

namespace scene {

using TModelFrame = std::vector<TTangentVertex>; // welded vertices, in the model's index order

class TQuakeModel;

// A figure's own mesh of its model at one position. Built by TQuakeModel::BuildMesh, which
// rebuilds it only when the position, the blend frames or the model changed.
class TModelPose {
public:
    TModelPose() = default;
    TModelPose(const TModelPose&) = delete;
    TModelPose& operator=(const TModelPose&) = delete;
    ~TModelPose() { Reset(); }
    // Drops the mesh; the next build makes it anew.
    void Reset();

    d3d::ID3DXMesh* Mesh = nullptr; // nullptr before the first build
    float Position = -1.0f;
    int32_t FrameA = -1, FrameB = -1; // the blend frames Mesh was built with
    const TQuakeModel* Model = nullptr;
    uint32_t Generation = 0; // the model's load Mesh was built from
};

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

    // Draws Pose brought to Position (FrameA, FrameB -1: derived from it) with Material (the
    // model's own when nullptr) and Transparency; the caller's states are restored. Coarse
    // draws the faces of ReflectionFaces over the pose's vertices instead of all of them (a
    // reflection's figures, seen small and through the mirror's blend). Faces drawn.
    int32_t Render(TModelPose& Pose, int32_t FrameA, int32_t FrameB, float Position,
                   const d3d::D3DMATERIAL9* Material, float Transparency, bool Coarse = false);
    // The draw inside an effect pass: no states, no material.
    uint32_t DrawMesh(TModelPose& Pose, int32_t FrameA, int32_t FrameB, float Position);
    // Brings Pose's mesh to Position: a whole position copies its frame (clamped to the
    // frames), a fractional one blends FrameA towards FrameB. Nothing is rebuilt while the
    // pose already holds that position of this load of the model. False when there is
    // nothing to build (no frames, no triangles, no device).
    bool BuildMesh(TModelPose& Pose, int32_t FrameA, int32_t FrameB, float Position);
    // The corners of every triangle at Position; a whole position gives the next frame.
    void GetTriangles(engine::TTriangleArray& Triangles, float Position) const;
    bool SetNeedsTangents(bool Value);
    // The faces of the model's coarse copies (engine::CoarseFaces over all frames), three
    // indices each into every frame's vertices: on the grid of engine::CoarseShadowCells for
    // the shadows, of engine::CoarseReflectionCells for the reflection; Indices where no
    // coarse copy can be had. Found at the first use; empty when the model cannot draw.
    const std::vector<uint16_t>& CoarseFaces() { return Faces(shadowCopy_); }
    const std::vector<uint16_t>& ReflectionFaces() { return Faces(reflectionCopy_); }
    // The edges of a positions copy of a pose's mesh (vertices and Indices in its order) for
    // shadow volumes: with WeldShadowMesh those of CoarseFaces, else the corners that lie at
    // one place in every frame meet, which casts as if each triangle stood alone. Found at
    // the first use of each kind; empty when the model cannot draw.
    const engine::TShadowEdges& ShadowEdges();
    // Frames that can be drawn (0 unless loaded).
    int32_t FrameCount() const { return Loaded ? Header.NumFrames : 0; }
    bool CanDraw() const { return FrameCount() > 0 && Header.NumTris > 0; }

    TMD2Header Header;
    std::vector<TGLCommandList> GLCommands;
    std::vector<TMD2Frame> Frames;
    d3d::D3DMATERIAL9 Material;
    std::vector<TModelFrame> FrameMeshes; // one per keyframe
    std::vector<uint16_t> Indices;        // three per triangle into every frame's vertices
    uint32_t Generation = 0;              // counts loads: poses of an older one are rebuilt
    bool NeedsTangents = false;
    d3d::IDirect3DStateBlock9* DrawStateBlock = nullptr;
    d3d::IDirect3DStateBlock9* SavedStateBlock = nullptr;
    std::array<d3d::D3DVERTEXELEMENT9, 6> VertexElements;
    d3d::IDirect3DVertexDeclaration9* Declaration = nullptr;
    bool WeldShadowMesh = true;
    std::string LoadError; // why the last load was refused

private:
    // A coarse copy on a grid of Cells cells, and the index buffer of its faces.
    struct TCoarseCopy {
        uint32_t Cells;
        std::vector<uint16_t> Faces{};
        d3d::IDirect3DIndexBuffer9* Buffer = nullptr;
    };

    // The triangles of one keyframe, three corners each in drawing order.
    std::vector<TTangentVertex> FrameSoup(int32_t FrameIndex) const;
    bool CreateMesh(TModelPose& Pose) const;
    // Draws Pose's mesh, Coarse with ReflectionFaces (all faces when their buffer cannot be
    // made); faces drawn.
    uint32_t DrawPose(TModelPose& Pose, bool Coarse);
    const std::vector<uint16_t>& Faces(TCoarseCopy& Copy);
    // The index buffer of Copy's faces, made at its first use; nullptr when it cannot be made.
    d3d::IDirect3DIndexBuffer9* IndexBuffer(TCoarseCopy& Copy);
    // The vertices of every keyframe, for the coarse copies.
    std::vector<const void*> FramePoses() const;
    // Drops the coarse copies and their index buffers (a new load).
    void ForgetCoarseCopies();
    void RecordStateBlocks();
    void ReleaseStateBlocks();

    engine::TShadowEdges weldedEdges_, unweldedEdges_;
    TCoarseCopy shadowCopy_{engine::CoarseShadowCells};
    TCoarseCopy reflectionCopy_{engine::CoarseReflectionCells};
};

} // namespace scene
