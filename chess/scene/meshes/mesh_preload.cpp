/*
 * Takes a mesh through one chain: load it from a file or from bytes, optimise it, make its
 * adjacency, then derive the shadow mesh and its edges. PrepareMeshFile and PrepareMeshBytes run
 * the chain on the device they are given. PreloadMeshes runs it on the worker threads of a TBatch
 * and keeps a future for each request in Pending, from which TakePreloadedMesh hands the result
 * over. Pending and Batches have no lock, so only the main thread may touch them.
 */
#include "mesh_preload.h"

#include "x_source.h"

#include "d3d/d3dx_xmesh.h"
#include "d3d/null_device.h"
#include "engine/global_mesh.h"
#include "engine/shadow_lod.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <memory>
#include <thread>

namespace scene {

using namespace d3d;

namespace {

// What follows a successful read: the optimisation, the adjacency and the shadow mesh.
void FinishPrepared(const std::string& Name, uint16_t Flags, float Detail, IDirect3DDevice9* Device,
                    TPreparedMesh& Out) {
    if (FAILED(Out.Result)) {
        Out.Failure = "3D scene: the mesh \"" + Name + "\" was not found or did not load";
        return;
    }
    if (Flags != 0)
        OptimizeMeshRef(Out.SysMesh, Flags, 1.0f);
    // Three entries per face, so 200 faces need 600. The table is sized after OptimizeMeshRef,
    // which may leave another mesh in SysMesh.
    Out.Adjacency.assign(size_t(Out.SysMesh->GetNumFaces()) * 3, 0);
    if (FAILED(Out.SysMesh->GenerateAdjacency(0.0f, Out.Adjacency.data()))) {
        Out.Result = E_FAIL;
        Out.Failure = "3D scene: no adjacency for the mesh \"" + Name + "\"";
        return;
    }
    // The answer is dropped on purpose of the flow: a mesh without a shadow still counts as
    // loaded, and Result stays as the load set it.
    PrepareShadowMesh(Out.SysMesh.Get(), Name, Detail, Device, Out.ShadowMesh, Out.ShadowEdges);
}

// Detail is compared exactly, so the taker has to pass the very value that was requested; 0.5 and
// 0.51 are two different requests.
bool SameRequest(const TMeshRequest& A, const std::string& Name, uint16_t Flags, float Detail) {
    return A.Name == Name && A.Flags == Flags && A.Detail == Detail;
}

// One request on a null device of its own; nothing when the file is not a plain file of
// "Data\" (a path or a package entry is the main thread's).
std::optional<TPreparedMesh> PrepareAhead(const TMeshRequest& Request) {
    if (Request.Name.find('\\') != std::string::npos)
        return std::nullopt;
    const std::optional<std::string> path = FindDataFile(Request.Name);
    if (!path)
        return std::nullopt;
    // The null interfaces are stored in the result, so they outlive the worker together with the
    // meshes built on them.
    TPreparedMesh prepared;
    *prepared.OwnDirect3D.Out() = new TNullDirect3D();
    D3DPRESENT_PARAMETERS parameters;
    parameters.BackBufferWidth = parameters.BackBufferHeight = 1;
    if (FAILED(prepared.OwnDirect3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                                  D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters,
                                                  prepared.OwnDevice.Out())))
        return std::nullopt;
    // The cut name serves the shadow file lookup and the messages; the path was found with the
    // full name.
    const std::string name = Request.Name.substr(0, 255);
    PrepareMeshFile(*path, name, Request.Flags, Request.Detail, prepared.OwnDevice.Get(), prepared);
    return prepared;
}

using TResult = std::optional<TPreparedMesh>;

// Requests handed to a few workers that take them in order.
class TBatch {
public:
    // Copies the requests, so the caller's list may go. The jobs get their full number here
    // because a promise cannot be copied and the workers address jobs by index.
    explicit TBatch(const std::vector<TMeshRequest>& Requests) : jobs_(Requests.size()) {
        for (size_t i = 0; i < Requests.size(); ++i)
            jobs_[i].Request = Requests[i];
    }
    // Joining does not cancel anything: the workers finish the remaining jobs first, so dropping a
    // batch early blocks until its last file is prepared.
    ~TBatch() {
        for (std::thread& worker : workers_)
            worker.join();
    }
    TBatch(const TBatch&) = delete;
    TBatch& operator=(const TBatch&) = delete;

    // Good for one call per index, since a promise gives out its future a single time.
    std::future<TResult> Future(size_t Index) { return jobs_[Index].Promise.get_future(); }

    void Start() {
        // A loaded machine gains little from more; the main thread goes on meanwhile.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        // At most half the cores and at most four workers, but one at least: 10 requests on 4
        // cores get 2 workers, on 16 cores min(10, 8, 4) = 4. An unknown core count is reported as
        // 0 and gives one worker.
        const size_t count = std::min<size_t>({jobs_.size(), std::max(1u, cores / 2), 4});
        for (size_t i = 0; i < count; ++i)
            workers_.emplace_back([this] { Work(); });
    }

private:
    struct TJob {
        TMeshRequest Request;
        std::promise<TResult> Promise;
    };

    // The atomic counter gives each index to exactly one worker. Each worker's last step takes a
    // number past the end, which the loop test turns away.
    void Work() {
        for (size_t i = next_++; i < jobs_.size(); i = next_++) {
            // An exception that left the thread function would end the program, and a promise left
            // unset would keep the taker waiting.
            try {
                jobs_[i].Promise.set_value(PrepareAhead(jobs_[i].Request));
            } catch (...) {
                jobs_[i].Promise.set_value(std::nullopt); // the main thread loads it itself
            }
        }
    }

    std::vector<TJob> jobs_; // fixed before the workers start
    std::atomic<size_t> next_{0};
    std::vector<std::thread> workers_;
};

struct TPending {
    TMeshRequest Request;
    std::future<TResult> Result;
};

// Main thread only; the batches join their workers when dropped.
std::vector<TPending> Pending;
// Held by pointer because the workers capture the address of their TBatch, which must not change
// when this list grows.
std::vector<std::unique_ptr<TBatch>> Batches;

} // namespace

// The reference travels through a raw pointer, so whatever mesh OptimizeMesh leaves there is the
// one kept, without an extra AddRef. Mesh is empty during the call.
void OptimizeMeshRef(TRef<ID3DXMesh>& Mesh, uint16_t Flags, float Ratio) {
    ID3DXMesh* mesh = Mesh.Detach();
    engine::OptimizeMesh(mesh, Flags, Ratio);
    *Mesh.Out() = mesh;
}

bool PrepareShadowMesh(ID3DXMesh* SysMesh, const std::string& Name, float Detail, IDirect3DDevice9* Device,
                       TRef<ID3DXMesh>& ShadowMesh, engine::TShadowEdges& ShadowEdges) {
    // Both outputs are cleared first, so a false answer never leaves the shadow of an earlier mesh
    // behind.
    ShadowMesh.Reset();
    ShadowEdges = {};
    if (!SysMesh)
        return false;
    // A detail of 0 becomes 0.1 and a detail of 2 becomes 1.
    Detail = std::clamp(Detail, 0.1f, 1.0f);
    HRESULT result = E_FAIL;
    // The suffix follows the whole name, extension included: for "king.x" the file looked for is
    // "king.xsh".
    if (auto own = FindDataFile(Name + "sh"))
        result = D3DXLoadMeshFromX(own->c_str(), D3DXMESH_MANAGED, Device, nullptr, nullptr, nullptr, nullptr,
                                   ShadowMesh.Out());
    // Reached when there is no such file and also when it does not load. The clone keeps positions
    // only, which is all a shadow outline needs.
    if (FAILED(result))
        result = SysMesh->CloneMeshFVF(D3DXMESH_MANAGED, D3DFVF_XYZ, Device, ShadowMesh.Out());
    if (FAILED(result))
        return false;
    // Detail is the ratio of the optimisation here, whereas FinishPrepared passes 1 for the drawn
    // mesh.
    OptimizeMeshRef(ShadowMesh, 5, Detail);
    // A finely made model (a piece turned with many segments) casts from a coarse copy.
    if (ShadowMesh->GetNumFaces() > engine::FineShadowFaces) {
        ID3DXMesh* coarse = ShadowMesh.Detach();
        engine::CoarsenShadowMesh(coarse, engine::CoarseShadowCells);
        *ShadowMesh.Out() = coarse;
    }
    // Comes last because the edges must describe the mesh as it stands after optimising and
    // coarsening.
    ShadowEdges = engine::ShadowEdgesOfMesh(ShadowMesh.Get());
    return true;
}

void PrepareMeshFile(const std::string& Path, const std::string& Name, uint16_t Flags, float Detail,
                     IDirect3DDevice9* Device, TPreparedMesh& Out) {
    Out.Result = D3DXLoadMeshFromX(Path.c_str(), D3DXMESH_SYSTEMMEM, Device, nullptr, Out.Materials.Out(),
                                   nullptr, &Out.NumMaterials, Out.SysMesh.Out());
    FinishPrepared(Name, Flags, Detail, Device, Out);
}

// Differs from PrepareMeshFile only in the source; both end in FinishPrepared and so fill the same
// fields.
void PrepareMeshBytes(const std::string& Bytes, const std::string& Name, uint16_t Flags, float Detail,
                      IDirect3DDevice9* Device, TPreparedMesh& Out) {
    Out.Result =
        D3DXLoadMeshFromXInMemory(Bytes.data(), DWORD(Bytes.size()), D3DXMESH_SYSTEMMEM, Device, nullptr,
                                  Out.Materials.Out(), nullptr, &Out.NumMaterials, Out.SysMesh.Out());
    FinishPrepared(Name, Flags, Detail, Device, Out);
}

// Each request is compared with those in Pending and with the ones already accepted in this call,
// so a file listed twice is prepared once. A request that was taken has left Pending and may be
// made again.
void PreloadMeshes(const std::vector<TMeshRequest>& Requests) {
    std::vector<TMeshRequest> fresh;
    for (const TMeshRequest& request : Requests) {
        const auto known = [&](const TMeshRequest& other) {
            return SameRequest(other, request.Name, request.Flags, request.Detail);
        };
        if (std::none_of(Pending.begin(), Pending.end(),
                         [&](const TPending& p) { return known(p.Request); }) &&
            std::none_of(fresh.begin(), fresh.end(), known))
            fresh.push_back(request);
    }
    if (fresh.empty())
        return;
    auto batch = std::make_unique<TBatch>(fresh);
    for (size_t i = 0; i < fresh.size(); ++i)
        Pending.push_back({fresh[i], batch->Future(i)});
    batch->Start();
    Batches.push_back(std::move(batch));
}

std::optional<TPreparedMesh> TakePreloadedMesh(const std::string& Name, uint16_t Flags, float Detail) {
    const auto found = std::find_if(Pending.begin(), Pending.end(), [&](const TPending& p) {
        return SameRequest(p.Request, Name, Flags, Detail);
    });
    if (found == Pending.end())
        return std::nullopt;
    // Moved out before the erase, which would destroy the future with its entry. The wait in get
    // then concerns this request alone, and a second call finds nothing.
    std::future<TResult> result = std::move(found->Result);
    Pending.erase(found);
    return result.get();
}

// A result is held by its future and its promise together, so the memory is free only after both
// lists are cleared.
void DropPreloadedMeshes() {
    for (TPending& pending : Pending)
        pending.Result.wait();
    Pending.clear();
    Batches.clear();
}

} // namespace scene
