// Saving a frame hierarchy with its meshes, skin weights and animation sets as an .x file.
#include "animation_xfile.h"
#include "d3dx_hierarchy.h"
#include "d3dx_xmesh.h"
#include "interface_ref.h"
#include "xfile_lexer.h"
#include "xmesh_write.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>

namespace d3d {

namespace {

void AppendMatrix(TXDataObject& object, const D3DXMATRIX& m) {
    for (int i = 0; i < 16; ++i)
        object.Append(m.m[i / 4][i % 4]);
}

// The header: the most bones on one vertex and on one face, and the bone count.
std::shared_ptr<TXDataObject> SkinHeaderObject(ID3DXSkinInfo* skin, const TMeshData& data) {
    std::vector<std::set<DWORD>> bonesOf(data.VertexCount());
    for (DWORD b = 0; b < skin->GetNumBones(); ++b) {
        std::vector<DWORD> vertices(skin->GetNumBoneInfluences(b));
        std::vector<float> weights(vertices.size());
        skin->GetBoneInfluence(b, vertices.data(), weights.data());
        for (DWORD v : vertices)
            bonesOf[v].insert(b);
    }
    size_t perVertex = 0, perFace = 0;
    for (const auto& bones : bonesOf)
        perVertex = std::max(perVertex, bones.size());
    for (DWORD f = 0; f < data.FaceCount(); ++f) {
        std::set<DWORD> bones;
        for (int k = 0; k < 3; ++k)
            bones.insert(bonesOf[data.Indices[f * 3 + k]].begin(), bonesOf[data.Indices[f * 3 + k]].end());
        perFace = std::max(perFace, bones.size());
    }
    auto header = NewObject("XSkinMeshHeader");
    header->Append(WORD(perVertex));
    header->Append(WORD(perFace));
    header->Append(WORD(skin->GetNumBones()));
    return header;
}

std::shared_ptr<TXDataObject> SkinWeightsObject(ID3DXSkinInfo* skin, DWORD bone) {
    std::vector<DWORD> vertices(skin->GetNumBoneInfluences(bone));
    std::vector<float> weights(vertices.size());
    skin->GetBoneInfluence(bone, vertices.data(), weights.data());
    auto object = NewObject("SkinWeights");
    const char* name = skin->GetBoneName(bone);
    object->AppendString(name ? name : "");
    object->Append(DWORD(vertices.size()));
    for (DWORD v : vertices)
        object->Append(v);
    for (float w : weights)
        object->Append(w);
    AppendMatrix(*object, *skin->GetBoneOffsetMatrix(bone));
    return object;
}

std::shared_ptr<TXDataObject> ContainerObject(const D3DXMESHCONTAINER& container) {
    const std::string name = container.Name ? container.Name : "";
    if (container.MeshData.Type != D3DXMESHTYPE_MESH || !container.MeshData.pMesh)
        throw TXFormatError("mesh container '" + name + "' holds no plain mesh");
    TMeshData data;
    if (FAILED(ReadMeshData(container.MeshData.pMesh, data)))
        throw TXFormatError("the mesh of container '" + name + "' cannot be read");
    for (DWORD attribute : data.Attributes)
        if (container.NumMaterials > 0 && (!container.pMaterials || attribute >= container.NumMaterials))
            throw TXFormatError("a face of mesh '" + name + "' uses material " + std::to_string(attribute) +
                                " of " + std::to_string(container.NumMaterials));
    auto mesh = MeshObject(data, container.pMaterials, container.NumMaterials, name);
    if (ID3DXSkinInfo* skin = container.pSkinInfo) {
        if (skin->GetNumVertices() != data.VertexCount())
            throw TXFormatError("the skin of mesh '" + name + "' is for " +
                                std::to_string(skin->GetNumVertices()) + " vertices, the mesh has " +
                                std::to_string(data.VertexCount()));
        mesh->Children.push_back({SkinHeaderObject(skin, data), false});
        for (DWORD b = 0; b < skin->GetNumBones(); ++b)
            mesh->Children.push_back({SkinWeightsObject(skin, b), false});
    }
    return mesh;
}

// Every key time of the sets in ticks of the rate.
template <class F> void ForEachKeyTime(const std::vector<const TAnimationData*>& sets, double rate, F f) {
    for (const TAnimationData* set : sets) {
        const double scale = rate / set->TicksPerSecond;
        for (const TAnimationKeys& keys : set->Animations()) {
            for (const auto& key : keys.Scale)
                f(key.Time * scale);
            for (const auto& key : keys.Rotation)
                f(key.Time * scale);
            for (const auto& key : keys.Translation)
                f(key.Time * scale);
        }
    }
}

// The file holds one rate and whole ticks: the first set's rate, made finer by a power of
// ten (up to 1000) until every key time falls on a whole tick, or as fine as the ticks fit.
double FileTicksPerSecond(const std::vector<const TAnimationData*>& sets) {
    double finest = 0;
    for (double factor : {1.0, 10.0, 100.0, 1000.0}) {
        const double rate = std::round(sets.front()->TicksPerSecond * factor);
        if (rate < 1)
            continue;
        bool fits = rate <= double(UINT32_MAX), whole = true;
        ForEachKeyTime(sets, rate, [&](double ticks) {
            fits = fits && ticks <= double(UINT32_MAX);
            whole = whole && std::abs(ticks - std::round(ticks)) <= 1e-3;
        });
        if (!fits)
            break;
        finest = rate;
        if (whole)
            break;
    }
    if (finest == 0)
        throw TXFormatError("the animation key times do not fit the ticks of an .x file");
    return finest;
}

class THierarchyWriter {
public:
    void AddFrames(const D3DXFRAME* frames, std::vector<std::shared_ptr<TXDataObject>>& out) {
        for (const D3DXFRAME* frame = frames; frame; frame = frame->pFrameSibling) {
            auto object = NewObject("Frame", frame->Name ? frame->Name : "");
            if (!object->Name.empty())
                byName_.emplace(object->Name, object);
            auto transform = NewObject("FrameTransformMatrix");
            AppendMatrix(*transform, frame->TransformationMatrix);
            object->Children.push_back({transform, false});
            for (const D3DXMESHCONTAINER* c = frame->pMeshContainer; c; c = c->pNextMeshContainer) {
                object->Children.push_back({ContainerObject(*c), false});
                for (DWORD b = 0; c->pSkinInfo && b < c->pSkinInfo->GetNumBones(); ++b)
                    bones_.push_back({c->Name ? c->Name : "",
                                      c->pSkinInfo->GetBoneName(b) ? c->pSkinInfo->GetBoneName(b) : ""});
            }
            std::vector<std::shared_ptr<TXDataObject>> children;
            AddFrames(frame->pFrameFirstChild, children);
            for (auto& child : children)
                object->Children.push_back({child, false});
            out.push_back(object);
        }
    }

    // A skin that follows a frame the file does not hold could not be loaded again.
    void CheckBones() const {
        for (const auto& [mesh, bone] : bones_)
            if (!byName_.count(bone))
                throw TXFormatError("the skin of mesh '" + mesh + "' follows frame '" + bone +
                                    "', which is not saved");
    }

    void AddAnimations(ID3DXAnimationController* controller,
                       std::vector<std::shared_ptr<TXDataObject>>& out) {
        std::vector<TRef<ID3DXAnimationSet>> sets(controller->GetNumAnimationSets());
        std::vector<const TAnimationData*> data;
        for (UINT i = 0; i < sets.size(); ++i) {
            controller->GetAnimationSet(i, sets[i].Out());
            data.push_back(AnimationDataOf(sets[i].Get()));
            if (!data.back())
                throw TXFormatError(std::string("animation set '") + sets[i]->GetName() +
                                    "' is not one of this library's and cannot be saved");
        }
        if (data.empty())
            return;
        const double fileTicks = FileTicksPerSecond(data);
        out.push_back(TicksPerSecondObject(fileTicks));
        for (const TAnimationData* set : data)
            out.push_back(AnimationSetObject(*set, fileTicks, [&](const std::string& name) {
                const auto it = byName_.find(name);
                return it == byName_.end() ? nullptr : it->second;
            }));
    }

private:
    std::map<std::string, std::shared_ptr<TXDataObject>> byName_; // the first frame of each name
    std::vector<std::pair<std::string, std::string>> bones_;      // mesh and the frame a bone follows
};

} // namespace

HRESULT D3DXSaveMeshHierarchyToFile(const char* Filename, DWORD XFormat, const D3DXFRAME* pFrameRoot,
                                    ID3DXAnimationController* pAnimController,
                                    ID3DXSaveUserData* pUserDataSaver) {
    if (!Filename || !pFrameRoot || pUserDataSaver ||
        (XFormat != D3DXF_FILEFORMAT_BINARY && XFormat != D3DXF_FILEFORMAT_TEXT))
        return D3DERR_INVALIDCALL;
    return SaveXObjects(Filename, XFormat, "frame hierarchy", [&] {
        THierarchyWriter writer;
        TXObjects objects;
        writer.AddFrames(pFrameRoot, objects);
        writer.CheckBones();
        if (pAnimController)
            writer.AddAnimations(pAnimController, objects);
        return objects;
    });
}

} // namespace d3d
