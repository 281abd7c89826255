// Loading a frame hierarchy with its meshes, skin information and animation sets.
#include "animation_xfile.h"
#include "d3dx_hierarchy.h"
#include "d3dx_xfile.h"
#include "interface_ref.h"
#include "xfile_lexer.h"
#include "xfile_object_reader.h"
#include "xmesh_load.h"
#include "xmesh_read.h"

#include "os/log.h"

#include <set>
#include <vector>

namespace d3d {

namespace {

constexpr UINT kTracks = 2;
constexpr UINT kEvents = 30;

// A failure of the allocator, the device or a library call, handed back as it is.
struct THandBack {
    HRESULT Result;
    std::string What;
};

void Check(HRESULT hr, const char* what) {
    if (FAILED(hr))
        throw THandBack{hr, what};
}

class THierarchyLoader {
public:
    THierarchyLoader(DWORD options, IDirect3DDevice9* device, ID3DXAllocateHierarchy* alloc)
        : options_(options), device_(device), alloc_(alloc) {}
    ~THierarchyLoader() {
        if (root_)
            D3DXFrameDestroy(root_, alloc_);
    }

    void ReadFrames(const TXDocument& document) {
        D3DXFRAME** next = &root_;
        D3DXFRAME* meshFrame = nullptr; // holds the top-level meshes; comes first
        for (const auto& object : document.Objects) {
            const GUID& type = object->Template->Id;
            if ((type != TID_D3DRMMesh && type != TID_D3DRMFrame) || !visited_.insert(object.get()).second)
                continue;
            if (type == TID_D3DRMFrame) {
                *next = NewFrame(object->Name);
                ReadFrame(*object, *next);
                next = &(*next)->pFrameSibling;
                continue;
            }
            if (!meshFrame) {
                meshFrame = NewFrame("");
                meshFrame->pFrameSibling = root_;
                root_ = meshFrame;
                if (next == &root_)
                    next = &meshFrame->pFrameSibling;
            }
            AddMesh(*object, meshFrame);
        }
        if (!root_)
            throw TXFormatError("holds no frame and no mesh");
        CheckBones(root_);
    }

    ID3DXAnimationController* ReadAnimations(const TXDocument& document) {
        std::vector<const TXDataObject*> sets;
        for (const auto& object : document.Objects)
            if (object->Template->Id == TID_D3DRMAnimationSet)
                sets.push_back(object.get());
        if (sets.empty())
            return nullptr;
        const double ticks = ReadTicksPerSecond(document);
        TRef<ID3DXAnimationController> controller;
        Check(D3DXCreateAnimationController(D3DXFrameNumNamedMatrices(root_), UINT(sets.size()), kTracks,
                                            kEvents, controller.Out()),
              "the animation controller could not be made");
        Check(D3DXFrameRegisterNamedMatrices(root_, controller.Get()), "the frames could not be registered");
        for (const TXDataObject* object : sets) {
            const TAnimationData data = ReadAnimationSet(*object, ticks, [&](const std::string& name) {
                return D3DXFrameFind(root_, name.c_str()) != nullptr;
            });
            TRef<ID3DXKeyframedAnimationSet> set;
            Check(D3DXCreateKeyframedAnimationSet(data.Name.c_str(), ticks, D3DXPLAY_LOOP,
                                                  UINT(data.Animations().size()), 0, nullptr, set.Out()),
                  "an animation set could not be made");
            for (const TAnimationKeys& keys : data.Animations())
                Check(set->RegisterAnimationSRTKeys(keys.Name.c_str(), UINT(keys.Scale.size()),
                                                    UINT(keys.Rotation.size()), UINT(keys.Translation.size()),
                                                    keys.Scale.data(), keys.Rotation.data(),
                                                    keys.Translation.data(), nullptr),
                      "an animation could not be added");
            Check(controller->RegisterAnimationSet(set.Get()), "an animation set could not be registered");
            if (controller->GetNumAnimationSets() == 1)
                Check(controller->SetTrackAnimationSet(0, set.Get()), "the first set could not be played");
        }
        return controller.Detach();
    }

    D3DXFRAME* TakeRoot() {
        D3DXFRAME* root = root_;
        root_ = nullptr;
        return root;
    }

private:
    D3DXFRAME* NewFrame(const std::string& name) {
        D3DXFRAME* frame = nullptr;
        Check(alloc_->CreateFrame(name.c_str(), &frame), "the allocator made no frame");
        if (!frame)
            throw THandBack{E_FAIL, "the allocator made no frame"};
        D3DXMatrixIdentity(&frame->TransformationMatrix);
        frame->pMeshContainer = nullptr;
        frame->pFrameSibling = frame->pFrameFirstChild = nullptr;
        return frame;
    }

    void ReadFrame(const TXDataObject& object, D3DXFRAME* frame) {
        if (const TXDataObject* transform = FirstChildOfType(object, TID_D3DRMFrameTransformMatrix))
            frame->TransformationMatrix = FrameMatrix(*transform);
        D3DXFRAME** next = &frame->pFrameFirstChild;
        for (const auto& child : object.Children) {
            const TXDataObject& item = *child.Object;
            // An object that references bring up again is taken once, where it is first reached.
            if (!visited_.insert(&item).second)
                continue;
            if (item.Template->Id == TID_D3DRMMesh) {
                AddMesh(item, frame);
            } else if (item.Template->Id == TID_D3DRMFrame) {
                *next = NewFrame(item.Name);
                ReadFrame(item, *next);
                next = &(*next)->pFrameSibling;
            }
        }
    }

    void AddMesh(const TXDataObject& object, D3DXFRAME* frame) {
        TRef<ID3DXBuffer> adjacency, materials;
        TRef<ID3DXMesh> mesh;
        DWORD numMaterials = 0;
        std::vector<DWORD> fileVertices;
        Check(LoadMeshObject(object, options_, device_,
                             {adjacency.Out(), materials.Out(), nullptr, &numMaterials, mesh.Out()},
                             fileVertices),
              "the mesh could not be made");
        TRef<ID3DXSkinInfo> skin = ReadSkin(object, mesh.Get(), fileVertices);
        D3DXMESHDATA data;
        data.Type = D3DXMESHTYPE_MESH;
        data.pMesh = mesh.Get();
        D3DXMESHCONTAINER* container = nullptr;
        Check(alloc_->CreateMeshContainer(
                  object.Name.c_str(), &data,
                  materials ? static_cast<const D3DXMATERIAL*>(materials->GetBufferPointer()) : nullptr,
                  nullptr, numMaterials, static_cast<const DWORD*>(adjacency->GetBufferPointer()), skin.Get(),
                  &container),
              "the allocator made no mesh container");
        if (!container)
            throw THandBack{E_FAIL, "the allocator made no mesh container"};
        D3DXMESHCONTAINER** last = &frame->pMeshContainer;
        while (*last)
            last = &(*last)->pNextMeshContainer;
        *last = container;
        container->pNextMeshContainer = nullptr;
    }

    // The skin information of the SkinWeights below the mesh, or nothing without any. The
    // weights name the file's vertices; each goes to every vertex made of that one.
    TRef<ID3DXSkinInfo> ReadSkin(const TXDataObject& object, ID3DXMesh* mesh,
                                 const std::vector<DWORD>& fileVertices) {
        std::vector<const TXDataObject*> weights;
        for (const auto& child : object.Children)
            if (child.Object->Template->Id == TID_SkinWeights)
                weights.push_back(child.Object.get());
        TRef<ID3DXSkinInfo> skin;
        if (weights.empty())
            return skin;
        const DWORD fileVertexCount = TXObjectReader(object).DWord("the vertex count");
        std::vector<std::vector<DWORD>> madeOf(fileVertexCount);
        for (DWORD v = 0; v < fileVertices.size(); ++v)
            madeOf[fileVertices[v]].push_back(v);
        Check(
            D3DXCreateSkinInfoFVF(mesh->GetNumVertices(), mesh->GetFVF(), DWORD(weights.size()), skin.Out()),
            "the skin information could not be made");
        for (DWORD bone = 0; bone < weights.size(); ++bone) {
            const TXDataObject& bones = *weights[bone];
            TXObjectReader reader(bones);
            const auto& members = bones.Template->Members;
            if (members.empty() || members[0].Primitive != TXPrimitive::String ||
                !members[0].Dimensions.empty())
                reader.Fail("does not begin with the frame name");
            const std::string frame = reader.String("the frame name");
            const DWORD count = reader.Count(8, "the weights");
            std::vector<DWORD> file(count);
            for (DWORD& v : file) {
                v = reader.DWord("the weighted vertices");
                if (v >= fileVertexCount)
                    reader.Fail("weights vertex " + std::to_string(v) + " of " +
                                std::to_string(fileVertexCount));
            }
            std::vector<DWORD> vertices;
            std::vector<float> values;
            for (DWORD v : file) {
                const float w = reader.Float("the weights");
                for (DWORD made : madeOf[v]) {
                    vertices.push_back(made);
                    values.push_back(w);
                }
            }
            const D3DXMATRIX offset = reader.Matrix("the offset matrix");
            if (FAILED(skin->SetBoneInfluence(bone, DWORD(vertices.size()), vertices.data(), values.data())))
                reader.Fail("its weights are refused");
            skin->SetBoneName(bone, frame.c_str());
            skin->SetBoneOffsetMatrix(bone, &offset);
        }
        return skin;
    }

    void CheckBones(const D3DXFRAME* frames) const {
        for (const D3DXFRAME* frame = frames; frame; frame = frame->pFrameSibling) {
            for (const D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer)
                for (DWORD b = 0; c->pSkinInfo && b < c->pSkinInfo->GetNumBones(); ++b) {
                    const std::string bone = c->pSkinInfo->GetBoneName(b);
                    if (bone.empty() || !D3DXFrameFind(root_, bone.c_str()))
                        throw TXFormatError(std::string("the skin of mesh '") + (c->Name ? c->Name : "") +
                                            "' follows frame '" + bone + "', which the file lacks");
                }
            CheckBones(frame->pFrameFirstChild);
        }
    }

    DWORD options_;
    IDirect3DDevice9* device_;
    ID3DXAllocateHierarchy* alloc_;
    D3DXFRAME* root_ = nullptr;
    std::set<const TXDataObject*> visited_;
};

} // namespace

HRESULT D3DXLoadMeshHierarchyFromX(const char* Filename, DWORD MeshOptions, IDirect3DDevice9* pDevice,
                                   ID3DXAllocateHierarchy* pAlloc, ID3DXLoadUserData* pUserDataLoader,
                                   D3DXFRAME** ppFrameHierarchy,
                                   ID3DXAnimationController** ppAnimController) {
    if (ppFrameHierarchy)
        *ppFrameHierarchy = nullptr;
    if (ppAnimController)
        *ppAnimController = nullptr;
    if (!Filename || !pDevice || !pAlloc || pUserDataLoader || !ppFrameHierarchy)
        return D3DERR_INVALIDCALL;
    TXDocument document;
    const HRESULT hr = ReadXSource(Filename, D3DXF_FILELOAD_FROMFILE, StandardTemplates(), document);
    if (FAILED(hr))
        return hr;
    THierarchyLoader loader(MeshOptions, pDevice, pAlloc);
    try {
        loader.ReadFrames(document);
        ID3DXAnimationController* controller = ppAnimController ? loader.ReadAnimations(document) : nullptr;
        *ppFrameHierarchy = loader.TakeRoot();
        if (ppAnimController)
            *ppAnimController = controller;
        return S_OK;
    } catch (const TXFormatError& error) {
        os::Log("frame hierarchy '" + std::string(Filename) + "' refused: " + error.what());
        return D3DXERR_INVALIDDATA;
    } catch (const THandBack& failure) {
        os::Log("frame hierarchy '" + std::string(Filename) + "' not loaded: " + failure.What);
        return failure.Result;
    }
}

} // namespace d3d
