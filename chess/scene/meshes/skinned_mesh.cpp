// Loading a skinned model, its animation sets and tracks, saving, and the part boxes.
#include "skinned_mesh.h"

#include "scene/models/simple_shapes.h"
#include "scene/scene_device.h"

#include "d3d/d3dx_xmesh.h"
#include "d3d/interface_ref.h"
#include "engine/engine.h"
#include "os/log.h"
#include "os/paths.h"

#include <algorithm>

namespace scene {

using namespace d3d;

namespace {

constexpr D3DCOLOR kPartBoxColour = 0xFF00FF00;

// A name with a backslash is used as a path as it stands. A bare name such as "king.x" is looked
// for in "Data" below the program folder.
std::string SkinnedPath(const std::string& FileName) {
    if (FileName.find('\\') != std::string::npos)
        return FileName;
    return os::JoinPath(os::JoinPath(os::ProgramFolder(), "Data"), FileName);
}

void ReportLoadFailure(const std::string& FileName) {
    os::Log("3D scene: \"" + FileName + "\": D3DXLoadMeshHierarchyFromX failed!");
    if (engine::DebugMode)
        engine::TEngine::ShowMessage("D3DXLoadMeshHierarchyFromX failed!");
}

// Null, an empty string and a string of spaces and tabs alone all count as blank.
bool IsBlank(const char* Name) {
    if (!Name)
        return true;
    for (; *Name; ++Name)
        if (*Name != ' ' && *Name != '\t')
            return false;
    return true;
}

// Calls Visit for every mesh container of the hierarchy.
template <class Visit> void ForEachContainer(D3DXFRAME* Frame, Visit&& Visitor) {
    // Siblings are walked by the loop and children by recursion, so the stack grows with the depth
    // of the tree and not with its width. The cast holds because CAllocateHierarchy made the
    // containers.
    for (; Frame; Frame = Frame->pFrameSibling) {
        for (D3DXMESHCONTAINER* c = Frame->pMeshContainer; c; c = c->pNextMeshContainer)
            Visitor(*static_cast<TSkinMeshContainer*>(c));
        ForEachContainer(Frame->pFrameFirstChild, Visitor);
    }
}

} // namespace

// D3DX enters here for callback keys such as the end keys set in PrepareAnimationSets; the work
// itself is left to AnimationKeyReached.
HRESULT TAnimationCallBackHandle1::HandleCallback(UINT Track, void* pCallbackData) {
    AnimationKeyReached(Track, pCallbackData);
    return S_OK;
}

void TAnimationCallBackHandle1::AnimationKeyReached(UINT, void*) {
    ++KeysReached;
}

TD3DSkinnedMesh::TD3DSkinnedMesh() : CallbackHandler(std::make_unique<TAnimationCallBackHandle1>()) {
    D3DXMatrixIdentity(&WorldMatrix);
}

TD3DSkinnedMesh::~TD3DSkinnedMesh() {
    CallbackHandler.reset();
    FreeHierarchy();
    RemovePartBoxes();
}

// Also works on an empty or half-loaded model, as CreateFromFile calls it before a load and after
// a failed one. The frames must be destroyed through the allocator class that made them, because
// the records are larger than the D3DX types and own strings and vectors.
void TD3DSkinnedMesh::FreeHierarchy() {
    if (FrameRoot) {
        CAllocateHierarchy allocator;
        D3DXFrameDestroy(FrameRoot, &allocator);
        FrameRoot = nullptr;
    }
    ReleaseRef(AnimController);
    ReleaseCollected();
    ReleaseRef(CombinedMesh);
    NumAnimationSets = MaxTracks = 0;
}

// Replaces the model. The old one is freed before the load, so after a failure the object is empty
// and does not fall back to it. The second parameter is ignored.
HRESULT TD3DSkinnedMesh::CreateFromFile(const std::string& FileName, int32_t) {
    FreeHierarchy();
    CAllocateHierarchy allocator;
    D3DXFRAME* root = nullptr;
    HRESULT result = D3DXLoadMeshHierarchyFromX(SkinnedPath(FileName).c_str(), D3DXMESH_MANAGED, Device(),
                                                &allocator, nullptr, &root, &AnimController);
    FrameRoot = static_cast<TSkinFrame*>(root);
    // A load can succeed without giving a single frame; that counts as a failure, since the steps
    // below start from the root.
    if (SUCCEEDED(result) && !FrameRoot)
        result = E_FAIL;
    if (SUCCEEDED(result)) {
        if (AnimController) {
            NumAnimationSets = AnimController->GetNumAnimationSets();
            MaxTracks = AnimController->GetMaxNumTracks();
        }
        // Needs the complete hierarchy, because a bone may be named after a frame in any branch.
        result = SetupBoneMatrixPointers();
    }
    if (FAILED(result)) {
        ReportLoadFailure(FileName);
        FreeHierarchy();
        return result;
    }
    PrepareAnimationSets();
    MatricesDirty = true;
    return S_OK;
}

// For each bone of each skin, stores the address of the combined matrix of the frame with the
// bone's name, so a matrix update reaches the skinning without another search. The addresses hold
// only while the frames live. A single bone without a frame fails the whole load.
HRESULT TD3DSkinnedMesh::SetupBoneMatrixPointers() {
    HRESULT result = S_OK;
    ForEachContainer(FrameRoot, [&](TSkinMeshContainer& c) {
        // The visitor cannot stop the walk, so after a failure the remaining containers are passed
        // over. Containers without a skin need no pointers.
        if (FAILED(result) || !c.pSkinInfo)
            return;
        const DWORD bones = c.pSkinInfo->GetNumBones();
        c.BoneMatrixPtrs.assign(bones, nullptr);
        for (DWORD i = 0; i < bones; ++i) {
            const char* name = c.pSkinInfo->GetBoneName(i);
            auto* frame = static_cast<TSkinFrame*>(name ? D3DXFrameFind(FrameRoot, name) : nullptr);
            if (!frame) {
                os::Log(std::string("3D scene: the bone \"") + (name ? name : "") + "\" has no frame");
                result = E_FAIL;
                return;
            }
            c.BoneMatrixPtrs[i] = &frame->CombinedTransformationMatrix;
        }
    });
    return result;
}

// Replaces keyframed sets by compressed ones with a callback key at the end. A set that cannot be
// compressed stays registered as it was, and the load does not fail for it.
void TD3DSkinnedMesh::PrepareAnimationSets() {
    if (!AnimController)
        return;
    // Collected first: re-registering changes the controller's order of sets.
    std::vector<TRef<ID3DXAnimationSet>> sets(NumAnimationSets);
    for (UINT i = 0; i < NumAnimationSets; ++i)
        AnimController->GetAnimationSet(i, sets[i].Out());
    for (auto& set : sets) {
        auto* keyframed = dynamic_cast<ID3DXKeyframedAnimationSet*>(set.Get());
        if (!keyframed)
            continue;
        const double ticks = keyframed->GetSourceTicksPerSecond();
        D3DXKEY_CALLBACK end;
        // Key times are counted in ticks, not seconds: a period of 2 seconds at 4800 ticks per
        // second puts the key at 9600.
        end.Time = float(keyframed->GetPeriod() * ticks);
        end.pCallbackData = this;
        TRef<ID3DXBuffer> packed;
        TRef<ID3DXCompressedAnimationSet> compressed;
        if (FAILED(keyframed->Compress(D3DXCOMPRESS_DEFAULT, 0.5f, nullptr, packed.Out())) ||
            FAILED(D3DXCreateCompressedAnimationSet(keyframed->GetName(), ticks, D3DXPLAY_ONCE, packed.Get(),
                                                    1, &end, compressed.Out())))
            continue;
        // The old set goes first because a controller has room for a limited number of sets. The
        // reference in the list keeps it alive until the loop is over.
        AnimController->UnregisterAnimationSet(keyframed);
        AnimController->RegisterAnimationSet(compressed.Get());
        // Each compressed set is put on track 0 in turn, so the last one that succeeded is left
        // there.
        AnimController->SetTrackAnimationSet(0, compressed.Get());
    }
}

void TD3DSkinnedMesh::SetWorldMatrix(const D3DXMATRIX& M) {
    WorldMatrix = M;
    MatricesDirty = true;
}

// Multiplies the present scale instead of replacing it: two calls with a factor of 2 enlarge the
// model four times.
void TD3DSkinnedMesh::SetScale(const D3DXVECTOR3& Factor) {
    Scale = D3DXVECTOR3(Scale.x * Factor.x, Scale.y * Factor.y, Scale.z * Factor.z);
    MatricesDirty = true;
}

// D3DX multiplies row vectors from the left, so the scaling acts first, along the model's own
// axes, and leaves the translation of WorldMatrix as it is.
D3DXMATRIX TD3DSkinnedMesh::ScaledWorld() const {
    D3DXMATRIX scaling, out;
    D3DXMatrixScaling(&scaling, Scale.x, Scale.y, Scale.z);
    return *D3DXMatrixMultiply(&out, &scaling, &WorldMatrix);
}

// Numbers out of range are ignored. SetIndex counts in the controller's present order, which can
// differ from the file's order since PrepareAnimationSets registers sets anew.
void TD3DSkinnedMesh::SetTrackAnimationSet(int32_t Track, int32_t SetIndex) {
    if (!AnimController || Track < 0 || UINT(Track) >= MaxTracks || SetIndex < 0 ||
        UINT(SetIndex) >= NumAnimationSets)
        return;
    TRef<ID3DXAnimationSet> set;
    if (SUCCEEDED(AnimController->GetAnimationSet(UINT(SetIndex), set.Out())))
        AnimController->SetTrackAnimationSet(UINT(Track), set.Get());
}

void TD3DSkinnedMesh::PlayAnimationSet(int32_t Track, ID3DXAnimationSet* AnimationSet) {
    if (!AnimController || Track < 0 || UINT(Track) >= MaxTracks)
        return;
    AnimController->SetTrackAnimationSet(UINT(Track), AnimationSet);
    // Resets the time of the whole controller, not only that of this track.
    AnimController->ResetTime();
}

void TD3DSkinnedMesh::SetTrackDesc(int32_t Track, const D3DXTRACK_DESC& Desc) {
    if (AnimController && Track >= 0)
        AnimController->SetTrackDesc(UINT(Track), &Desc);
}

void TD3DSkinnedMesh::SetTrackPosition(int32_t Track, double Position) {
    if (AnimController && Track >= 0)
        AnimController->SetTrackPosition(UINT(Track), Position);
}

void TD3DSkinnedMesh::GetAnimationInfo(engine::TSMAnimInfo& Info) {
    Info = {};
    if (!AnimController)
        return;
    // The references are kept to the end of the method, because the tracks are matched against
    // these pointers further down.
    std::vector<TRef<ID3DXAnimationSet>> sets(AnimController->GetNumAnimationSets());
    for (UINT i = 0; i < sets.size(); ++i) {
        if (FAILED(AnimController->GetAnimationSet(i, sets[i].Out())))
            continue;
        ID3DXAnimationSet* set = sets[i].Get();
        engine::TSMAnimSet entry;
        entry.Name = IsBlank(set->GetName()) ? "unnamed" : set->GetName();
        entry.Period = set->GetPeriod();
        for (UINT a = 0; a < set->GetNumAnimations(); ++a) {
            const char* name = nullptr;
            if (SUCCEEDED(set->GetAnimationNameByIndex(a, &name)))
                entry.Animations.push_back({name ? name : ""});
        }
        Info.Sets.push_back(std::move(entry));
    }
    for (UINT t = 0; t < AnimController->GetMaxNumTracks(); ++t) {
        engine::TSMTrackInfo track;
        TRef<ID3DXAnimationSet> playing;
        AnimController->GetTrackAnimationSet(t, playing.Out());
        // A track gives its set only as a pointer, so the index is found by comparison. A track
        // without a set keeps the default SetIndex.
        for (size_t i = 0; playing && i < sets.size(); ++i)
            if (sets[i].Get() == playing.Get())
                track.SetIndex = int32_t(i);
        AnimController->GetTrackDesc(t, &track.Desc);
        Info.Tracks.push_back(track);
    }
}

// The position is always that of track 0, measured against the set asked for, whether or not that
// set is playing there. At 0.5 seconds into a period of 2 the answer is 0.25. A period of zero
// answers 0 and so avoids the division.
double TD3DSkinnedMesh::GetAnimationProgress(int32_t SetIndex) {
    if (!AnimController || SetIndex < 0)
        return 0;
    TRef<ID3DXAnimationSet> set;
    D3DXTRACK_DESC track;
    if (FAILED(AnimController->GetAnimationSet(UINT(SetIndex), set.Out())) ||
        FAILED(AnimController->GetTrackDesc(0, &track)) || set->GetPeriod() <= 0)
        return 0;
    return std::clamp(set->GetPeriodicPosition(track.Position) / set->GetPeriod(), 0.0, 1.0);
}

bool TD3DSkinnedMesh::SaveToFile(const std::string& FileName) {
    if (!FrameRoot)
        return false;
    // The world matrix is put aside so that the frames are computed without the model's place in
    // the scene during the save.
    const D3DXMATRIX world = WorldMatrix;
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    SetWorldMatrix(identity);
    UpdateFrameMatrices(FrameRoot, WorldMatrix);
    // The drawn copies hold the last pose: the file gets the meshes as loaded.
    auto swapPose = [](TSkinMeshContainer& c) {
        // Plain containers have no OrigMesh and are saved with the mesh they hold.
        if (c.OrigMesh)
            std::swap(c.OrigMesh, c.MeshData.pMesh);
    };
    ForEachContainer(FrameRoot, swapPose);
    const HRESULT result = D3DXSaveMeshHierarchyToFile(FileName.c_str(), D3DXF_FILEFORMAT_BINARY, FrameRoot,
                                                       AnimController, nullptr);
    // The same swap again puts the drawn copies back, whatever the save answered. Without it the
    // next skinning would overwrite the meshes as loaded.
    ForEachContainer(FrameRoot, swapPose);
    // This also marks the matrices dirty, which is needed because the combined ones still come
    // from the identity world.
    SetWorldMatrix(world);
    return SUCCEEDED(result);
}

void TD3DSkinnedMesh::ShowPartBoxes(bool Show) {
    PartBoxesShown = Show;
    if (Show)
        UpdatePartBoxes();
    else
        RemovePartBoxes();
}

// Brings the engine's box objects in line with the parts: surplus boxes are removed, living ones
// fitted to their part, and missing ones made. It can be called at any time, as it does nothing
// while the boxes are hidden.
void TD3DSkinnedMesh::UpdatePartBoxes() {
    engine::TEngine* engine = engine::Engine;
    if (!PartBoxesShown || !engine)
        return;
    // An index alone does not prove that the object is ours; it counts only while its serial
    // equals the one noted when the box was made.
    auto alive = [&](const TPartBox& box) {
        engine::TSimpleObj* object = box.Index >= 0 ? engine->SimpleObjects[box.Index] : nullptr;
        return object && object->Info.Serial == box.Serial ? object : nullptr;
    };
    // Runs before the resize, which forgets the entries: when MeshCount falls from 5 to 3, boxes 3
    // and 4 are removed from the engine first.
    for (size_t i = size_t(MeshCount); i < DebugBoxes.size(); ++i)
        if (alive(DebugBoxes[i]))
            engine->RemoveObject(engine::KIND_SIMPLEOBJECT, DebugBoxes[i].Index);
    DebugBoxes.resize(size_t(MeshCount));
    for (size_t i = 0; i < DebugBoxes.size(); ++i) {
        if (engine::TSimpleObj* object = alive(DebugBoxes[i])) {
            FitSimpleObjToBoxRec(object, Boxes[i]);
            continue;
        }
        // Reached for a new part and also for a box that the engine has removed in the meantime.
        const int32_t index = engine->CreateBoxBetween(Boxes[i].Min, Boxes[i].Max, kPartBoxColour, false);
        engine::TSimpleObj* object = index >= 0 ? engine->SimpleObjects[index] : nullptr;
        // The entry stays as it was, so the next update tries again.
        if (!object)
            continue;
        // The boxes are mere marks, so they stay out of picking, shadows and lighting.
        object->Pickable = false;
        object->CastShadow = false;
        object->SetLighting(false);
        DebugBoxes[i] = {index, object->Info.Serial};
    }
}

// The list is cleared even without an engine, in which case no object is touched. The serial is
// checked here too, so an object that has taken over the index is left alone.
void TD3DSkinnedMesh::RemovePartBoxes() {
    engine::TEngine* engine = engine::Engine;
    for (const TPartBox& box : DebugBoxes) {
        engine::TSimpleObj* object = engine && box.Index >= 0 ? engine->SimpleObjects[box.Index] : nullptr;
        if (object && object->Info.Serial == box.Serial)
            engine->RemoveObject(engine::KIND_SIMPLEOBJECT, box.Index);
    }
    DebugBoxes.clear();
}

} // namespace scene
