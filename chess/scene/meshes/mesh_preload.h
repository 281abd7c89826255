// The processor's share of loading a single-mesh .x file (reading, optimising, adjacency,
// the shadow mesh and its edges), and worker threads that do it ahead for the files a scene
// is about to load. A worker builds on a null device of its own, one per file, so nothing it
// touches is shared; the main thread moves the result onto the real device when the scene
// asks for the file. Files found only in the package are left to the main thread.
#pragma once

#include "d3d/d3d.h"
#include "d3d/d3dx_buffer.h"
#include "d3d/d3dx_mesh.h"
#include "d3d/interface_ref.h"
#include "engine/shadow_edges.h"

#include <optional>
#include <string>
#include <vector>

namespace scene {

// A mesh file prepared on Device: on failure Result says so and Failure says what for the
// log (the caller logs; a worker does not).
struct TPreparedMesh {
    // The null device of a worker (released last); empty when prepared on the caller's.
    d3d::TRef<d3d::IDirect3D9> OwnDirect3D;
    d3d::TRef<d3d::IDirect3DDevice9> OwnDevice;
    d3d::HRESULT Result = d3d::E_FAIL;
    std::string Failure;
    d3d::TRef<d3d::ID3DXMesh> SysMesh, ShadowMesh;
    d3d::TRef<d3d::ID3DXBuffer> Materials;
    d3d::DWORD NumMaterials = 0;
    std::vector<d3d::DWORD> Adjacency;
    engine::TShadowEdges ShadowEdges;
};

// The optimisation of the mesh library, keeping the reference in Mesh.
void OptimizeMeshRef(d3d::TRef<d3d::ID3DXMesh>& Mesh, uint16_t Flags, float Ratio);

// Reads Path (a real file), optimises the mesh when Flags asks, makes its adjacency and its
// shadow mesh of Detail (from "<Name>sh" in "Data\" when there is one).
void PrepareMeshFile(const std::string& Path, const std::string& Name, uint16_t Flags, float Detail,
                     d3d::IDirect3DDevice9* Device, TPreparedMesh& Out);
// The same from the bytes of a package entry.
void PrepareMeshBytes(const std::string& Bytes, const std::string& Name, uint16_t Flags, float Detail,
                      d3d::IDirect3DDevice9* Device, TPreparedMesh& Out);
// The shadow mesh of SysMesh at Detail with its edges; false without one.
bool PrepareShadowMesh(d3d::ID3DXMesh* SysMesh, const std::string& Name, float Detail,
                       d3d::IDirect3DDevice9* Device, d3d::TRef<d3d::ID3DXMesh>& ShadowMesh,
                       engine::TShadowEdges& ShadowEdges);

// A file to prepare ahead, with the flags and shadow detail its load will ask for.
struct TMeshRequest {
    std::string Name;
    uint16_t Flags = 0;
    float Detail = 1.0f;
};

// Starts preparing the requests on worker threads, in order; a request already waiting or
// done is not made twice. Main thread.
void PreloadMeshes(const std::vector<TMeshRequest>& Requests);
// The prepared mesh of a request with exactly these values, waiting for its worker, handed
// over once; nothing when it was not requested, was taken, or is not a plain file. Main thread.
std::optional<TPreparedMesh> TakePreloadedMesh(const std::string& Name, uint16_t Flags, float Detail);
// Waits for the workers and frees what nobody took. Main thread.
void DropPreloadedMeshes();

} // namespace scene
