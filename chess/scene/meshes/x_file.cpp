/*
 * Loads a model by its kind into a tree of frames and passes drawing, scaling, picking and device
 * events on to that tree. The constructor loads first, then creates the device copies, then bakes
 * the starting scale into the geometry; after a failed load it stops before the last two and
 * Loaded stays false. Later scales are applied as ratios to the geometry as it is now, so
 * CurrentScale has to keep step with the vertices. A change of shadow detail only sets a flag that
 * the next draw acts on. The track and pose calls reach the root's skinned mesh and do nothing
 * without one.
 */
#include "x_file.h"

#include "tree_mesh.h"
#include "x_source.h"

#include "d3d/xfile_templates.h"
#include "engine/global_math.h"
#include "os/log.h"
#include "os/paths.h"

#include <cstring>

namespace scene {

using namespace d3d;

namespace {

// Exact comparison is enough: a finite, non-zero value divided by itself is exactly 1, so an
// unchanged scale is recognised and the vertices are not rewritten.
bool IsOne(const D3DXVECTOR3& V) {
    return V.x == 1 && V.y == 1 && V.z == 1;
}

// Asks for the length first, then for the text. The length counts the closing zero, so "King"
// reports 5, fills five characters and is cut back to 4; without the cut the name would never
// equal a plain "King" in FindFrame. An unnamed object gives an empty string.
std::string DataName(ID3DXFileData* Data) {
    SIZE_T size = 0;
    if (FAILED(Data->GetName(nullptr, &size)) || size == 0)
        return {};
    std::string name(size, '\0');
    if (FAILED(Data->GetName(name.data(), &size)))
        return {};
    name.resize(std::strlen(name.c_str()));
    return name;
}

// Tests SysMesh and not just Mesh, because LoadFrame leaves a TD3DMesh on the frame even when its
// geometry did not load.
bool HasMesh(TD3DFrame& Root) {
    bool any = false;
    Root.ForEachFrame([&](TD3DFrame& f) { any = any || (f.Mesh && f.Mesh->SysMesh); });
    return any;
}

} // namespace

TXFile::TXFile(const std::string& Name, const D3DXVECTOR3& Scale, uint8_t Kind, uint16_t Flags, float Detail)
    : engine::TXFile(Name), RootFrame(std::make_unique<TD3DFrame>()), Kind(Kind), OptimizeFlags(Flags),
      ShadowDetail(Detail), InitialScale(Scale) {
    // Load leaves the static meshes without a draw mesh; OnResetDevice below makes them.
    Loaded = SUCCEEDED(Load());
    if (!Loaded)
        return;
    OnResetDevice();
    // CurrentScale stays at 1 after this, which makes later scales relative to InitialScale.
    // Created with 2 and then set to 3, the model ends up 6 times the size in the file.
    if (!IsOne(Scale))
        RootFrame->SetScale(Scale);
}

TXFile::~TXFile() {
    OnLostDevice();
}

// Kind 0 puts the file's single mesh on the root, kinds 2 and 3 go to LoadSkinned, and any other
// value is read as a frame hierarchy.
HRESULT TXFile::Load() {
    RootFrame->Name = "root";
    if (Kind == 2 || Kind == 3)
        return LoadSkinned();
    if (Kind == 0) {
        RootFrame->Mesh = std::make_unique<TD3DMesh>();
        return RootFrame->Mesh->LoadFromFile(GetName(), OptimizeFlags, ShadowDetail);
    }
    return LoadHierarchy();
}

HRESULT TXFile::LoadSkinned() {
    HRESULT result = S_OK;
    if (Kind == 3) {
        auto tree = std::make_unique<TD3DTreeMesh>();
        // BuildResult is read while the pointer still has the tree's own type; the frame keeps it
        // as a plain skinned mesh.
        result = tree->BuildResult;
        RootFrame->SkinnedMesh = std::move(tree);
        if (FAILED(result))
            os::Log("3D scene: the tree could not be grown");
    } else {
        RootFrame->SkinnedMesh = std::make_unique<TD3DSkinnedMesh>();
        result = RootFrame->SkinnedMesh->CreateFromFile(GetName(), 0);
    }
    if (FAILED(result)) {
        // With the pointer empty again, GetSkinnedMesh returns null and the animation calls do
        // nothing.
        RootFrame->SkinnedMesh.reset();
        return result;
    }
    // Posed once here so that the combined mesh can answer bounds and picking before the first
    // draw.
    RootFrame->SkinnedMesh->Pose();
    return S_OK;
}

// Looks for a file on disk first and for a package entry second. When neither exists, result keeps
// its starting E_FAIL and the load ends with the log line.
HRESULT TXFile::LoadHierarchy() {
    TRef<ID3DXFile> file;
    if (FAILED(D3DXFileCreate(file.Out())) ||
        FAILED(file->RegisterTemplates(D3DRM_XTEMPLATES, D3DRM_XTEMPLATE_BYTES)))
        return E_FAIL;
    TRef<ID3DXFileEnumObject> objects;
    HRESULT result = E_FAIL;
    // Declared outside the branch because the load description only points at these bytes, and
    // they have to outlive the reading of the objects below.
    std::optional<std::string> bytes;
    if (auto path = FindDataFile(GetName())) {
        result = file->CreateEnumObject(path->c_str(), D3DXF_FILELOAD_FROMFILE, objects.Out());
    } else if ((bytes = ReadPackageEntry(GetName()))) {
        D3DXF_FILELOADMEMORY memory{bytes->data(), bytes->size()};
        result = file->CreateEnumObject(&memory, D3DXF_FILELOAD_FROMMEMORY, objects.Out());
    }
    if (FAILED(result)) {
        os::Log("3D scene: the frame file \"" + GetName() + "\" was not found or is unreadable");
        return result;
    }
    SIZE_T count = 0;
    objects->GetChildren(&count);
    // An object that cannot be read ends the loop but does not fail the load by itself. What was
    // read up to then is kept, and the mesh test below decides.
    for (SIZE_T i = 0; i < count && SUCCEEDED(result); ++i) {
        TRef<ID3DXFileData> data;
        result = objects->GetChild(i, data.Out());
        if (SUCCEEDED(result))
            result = LoadFrame(data.Get(), *RootFrame);
    }
    if (!HasMesh(*RootFrame)) {
        os::Log("3D scene: the frame file \"" + GetName() + "\" holds no mesh");
        return E_FAIL;
    }
    return S_OK;
}

// Adds one file object to Parent and calls itself for nested frames. Objects of other types are
// skipped with S_OK, so that they do not stop the caller's loop.
HRESULT TXFile::LoadFrame(ID3DXFileData* Data, TD3DFrame& Parent) {
    GUID type;
    if (FAILED(Data->GetType(&type)))
        return E_FAIL;
    if (type == TID_D3DRMMesh) {
        // A frame holds one mesh, so further mesh objects in the same frame are passed over. The
        // load result is not returned: one bad mesh does not end the hierarchy, and HasMesh looks
        // at the outcome at the end.
        if (!Parent.Mesh) {
            Parent.Mesh = std::make_unique<TD3DMesh>();
            Parent.Mesh->Name = DataName(Data).substr(0, 255);
            Parent.Mesh->LoadFromFileData(Data, OptimizeFlags, ShadowDetail);
        }
        return S_OK;
    }
    if (type == TID_D3DRMFrameTransformMatrix) {
        SIZE_T size = 0;
        const void* bytes = nullptr;
        if (SUCCEEDED(Data->Lock(&size, &bytes))) {
            // A shorter block would be read past its end; the frame then keeps the identity matrix
            // from its constructor.
            if (size >= sizeof(D3DXMATRIX))
                std::memcpy(&Parent.Matrix, bytes, sizeof(D3DXMATRIX));
            Data->Unlock();
        }
        return S_OK;
    }
    if (type == TID_D3DRMFrame) {
        auto frame = std::make_unique<TD3DFrame>();
        frame->Name = DataName(Data);
        // The parent owns the frame from here on, and the returned pointer stays valid while the
        // tree lives. New children go in front, so siblings end up in reverse file order.
        TD3DFrame* added = Parent.AddChild(std::move(frame));
        SIZE_T count = 0;
        Data->GetChildren(&count);
        HRESULT result = S_OK;
        for (SIZE_T i = 0; i < count && SUCCEEDED(result); ++i) {
            TRef<ID3DXFileData> child;
            result = Data->GetChild(i, child.Out());
            if (SUCCEEDED(result))
                result = LoadFrame(child.Get(), *added);
        }
        return result;
    }
    return S_OK;
}

void TXFile::OnLostDevice() {
    RootFrame->OnLostDevice();
}

void TXFile::OnResetDevice() {
    RootFrame->OnResetDevice();
}

int32_t TXFile::Render(const TMeshDrawArgs& Args) {
    // Rebuilding here means several detail changes between two draws cost one rebuild, made with
    // the last value.
    if (ShadowDirty) {
        RootFrame->RebuildShadowMeshes(ShadowDetail);
        ShadowDirty = false;
    }
    return RootFrame->Render(Args);
}

// The vertices already carry CurrentScale, so only the ratio is applied: going from 2 to 3
// multiplies them by 1.5. An axis whose current scale is 0 gets factor 1, as there is nothing to
// divide by.
void TXFile::SetScale(const D3DXVECTOR3& S) {
    auto ratio = [](float s, float c) { return c != 0 ? s / c : 1.0f; };
    const D3DXVECTOR3 factor(ratio(S.x, CurrentScale.x), ratio(S.y, CurrentScale.y),
                             ratio(S.z, CurrentScale.z));
    if (IsOne(factor))
        return;
    RootFrame->SetScale(factor);
    CurrentScale = S;
}

void TXFile::GetScale(uint8_t Initial, D3DXVECTOR3& S) {
    S = Initial ? InitialScale : CurrentScale;
}

void TXFile::SetShadowMeshDetail(float Detail) {
    // Zero, negative and unchanged values are ignored, so they cause no rebuild.
    if (Detail > 0 && Detail != ShadowDetail) {
        ShadowDetail = Detail;
        ShadowDirty = true;
    }
}

engine::TBoundBox TXFile::GetBoundingBox() {
    engine::TBoundBox box{};
    // A kind 1 model spreads its meshes over many frames, so the root's mesh alone would give a
    // misleading box; it gets the zero box instead.
    ID3DXMesh* mesh = Kind != 1 ? GetMesh() : nullptr;
    void* vertices = nullptr;
    if (mesh && SUCCEEDED(mesh->LockVertexBuffer(D3DLOCK_READONLY, &vertices))) {
        // The cast relies on each vertex beginning with its position; the stride steps over the
        // other components.
        D3DXComputeBoundingBox(static_cast<const D3DXVECTOR3*>(vertices), mesh->GetNumVertices(),
                               mesh->GetNumBytesPerVertex(), &box.Min, &box.Max);
        mesh->UnlockVertexBuffer();
    }
    return box;
}

// The pointer is borrowed and goes stale when the draw mesh is replaced, as scaling, a tangent
// mode switch or a device loss does. It can be null although the root has a mesh, as after a
// device loss.
ID3DXMesh* TXFile::GetMesh() {
    if (RootFrame->Mesh)
        return RootFrame->Mesh->DrawMesh.Get();
    return RootFrame->SkinnedMesh ? RootFrame->SkinnedMesh->GetMesh() : nullptr;
}

void TXFile::SetWorldMatrix(const D3DXMATRIX& M) {
    if (TD3DSkinnedMesh* skinned = GetSkinnedMesh()) {
        skinned->SetWorldMatrix(M);
        skinned->Pose();
    }
}

void TXFile::SetAnimationPaused(bool Paused) {
    if (TD3DSkinnedMesh* skinned = GetSkinnedMesh())
        skinned->Paused = Paused;
}

void TXFile::SetTrackDesc(int32_t Track, const D3DXTRACK_DESC& Desc) {
    if (TD3DSkinnedMesh* skinned = GetSkinnedMesh())
        skinned->SetTrackDesc(Track, Desc);
}

void TXFile::SetTrackAnimationSet(int32_t Track, int32_t SetIndex) {
    if (TD3DSkinnedMesh* skinned = GetSkinnedMesh())
        skinned->SetTrackAnimationSet(Track, SetIndex);
}

void TXFile::SetTrackPosition(int32_t Track, double Position) {
    if (TD3DSkinnedMesh* skinned = GetSkinnedMesh())
        skinned->SetTrackPosition(Track, Position);
}

void TXFile::GetAnimationInfo(engine::TSMAnimInfo& Info) {
    // Cleared first, so a caller gets zeros and not old values when there is no animated model.
    Info = {};
    if (TD3DSkinnedMesh* skinned = GetSkinnedMesh(); skinned && Kind == 2)
        skinned->GetAnimationInfo(Info);
}

double TXFile::GetAnimationProgress(int32_t SetIndex) {
    TD3DSkinnedMesh* skinned = GetSkinnedMesh();
    return skinned && Kind == 2 ? skinned->GetAnimationProgress(SetIndex) : 0.0;
}

void TXFile::ShowPartBoxes(bool Show) {
    if (TD3DSkinnedMesh* skinned = GetSkinnedMesh())
        skinned->ShowPartBoxes(Show);
}

bool TXFile::SaveToDataFolder() {
    std::string name = GetName();
    // Drops the folder part, so "Meshes\King.x" is written as "King.x". A name without a separator
    // is used whole.
    if (const size_t cut = name.find_last_of("\\/"); cut != std::string::npos)
        name = name.substr(cut + 1);
    return SaveToFile(os::JoinPath(os::JoinPath(os::ProgramFolder(), "Data"), name));
}

} // namespace scene
