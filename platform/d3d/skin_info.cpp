/*
 * Keeps the bones of a skinned mesh, each with its name, offset matrix and weighted vertices, and
 * computes the deformed vertices on the CPU. The vertex format is first reduced to a stride and a
 * normal offset, which the skinning loop uses to find its data in raw vertex memory. Influences
 * are checked when they are set, so the later loops index by vertex without checking again. The
 * caller supplies the final bone matrices for each update; the stored offset matrices are only
 * kept and handed back, not applied.
 */
#include "d3dx_skin.h"
#include "device_child.h"
#include "formats.h"
#include "vertex_layout.h"

#include "os/log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace d3d {

namespace {

constexpr DWORD kMaxBones = 65535; // .x files count bones in a WORD
// Bounds the per-vertex arrays that counting and skinning allocate.
constexpr DWORD kMaxVertices = 1u << 24;

// Vertices and Weights run in parallel: entry i of both describes one influence.
struct TBone {
    std::optional<std::string> Name;
    D3DXMATRIX Offset;
    std::vector<DWORD> Vertices;
    std::vector<float> Weights;
};

// Where skinning finds a vertex's position and normal.
struct TSkinLayout {
    DWORD FVF = 0;
    UINT Stride = 0;
    int NormalAt = -1; // -1 without normals
};

// The layout of a vertex format with an XYZ position first; nothing for any other.
std::optional<TSkinLayout> LayoutOf(DWORD fvf) {
    D3DVERTEXELEMENT9 declaration[MAX_FVF_DECL_SIZE];
    // The mask test also turns away transformed positions and those with blend weights. An
    // accepted format has its position at offset 0, where skinning reads it.
    if ((fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZ || FAILED(D3DXDeclaratorFromFVF(fvf, declaration))) {
        os::Log("skin information refuses vertex format " + std::to_string(fvf) + ": it has no XYZ position");
        return std::nullopt;
    }
    const auto elements = DeclarationElements(declaration);
    const D3DVERTEXELEMENT9* normal = FindElement(*elements, D3DDECLUSAGE_NORMAL);
    // A position, a normal and one pair of texture coordinates give a stride of 12 + 12 + 8 = 32
    // and a normal offset of 12. A normal not stored as three floats counts as absent and is left
    // as it is.
    return TSkinLayout{fvf, D3DXGetFVFVertexSize(fvf),
                       normal && normal->Type == D3DDECLTYPE_FLOAT3 ? normal->Offset : -1};
}

class TSkinInfo final : public TRefCounted<ID3DXSkinInfo> {
public:
    TSkinInfo(DWORD vertices, const TSkinLayout& layout, DWORD bones)
        : vertices_(vertices), layout_(layout), bones_(bones) {
        // A bone that is never given an offset matrix thus reports the identity.
        for (TBone& bone : bones_)
            D3DXMatrixIdentity(&bone.Offset);
    }

    // Replaces the bone's whole list instead of adding to it; zero influences clear it, and the
    // pointers may then be null. Everything is checked before anything is stored, so a refused
    // call leaves the old list intact.
    HRESULT SetBoneInfluence(DWORD Bone, DWORD numInfluences, const DWORD* vertices,
                             const float* weights) override {
        std::string why;
        if (Bone >= bones_.size())
            why = "there are " + std::to_string(bones_.size()) + " bones";
        else if (numInfluences > 0 && (!vertices || !weights))
            why = "the influences are missing";
        for (DWORD i = 0; why.empty() && i < numInfluences; ++i) {
            if (vertices[i] >= vertices_)
                why = "it names vertex " + std::to_string(vertices[i]) + " of " + std::to_string(vertices_);
            else if (!std::isfinite(weights[i]))
                why = "the weight of vertex " + std::to_string(vertices[i]) + " is not a number";
        }
        if (!why.empty()) {
            os::Log("influences of bone " + std::to_string(Bone) + " refused: " + why);
            return D3DERR_INVALIDCALL;
        }
        bones_[Bone].Vertices.assign(vertices, vertices + numInfluences);
        bones_[Bone].Weights.assign(weights, weights + numInfluences);
        return S_OK;
    }
    DWORD GetNumBoneInfluences(DWORD Bone) override {
        return Bone < bones_.size() ? DWORD(bones_[Bone].Vertices.size()) : 0;
    }
    // Copies the whole list, so both arrays must have room for as many entries as
    // GetNumBoneInfluences returns.
    HRESULT GetBoneInfluence(DWORD Bone, DWORD* vertices, float* weights) override {
        if (Bone >= bones_.size() || !vertices || !weights)
            return D3DERR_INVALIDCALL;
        std::copy(bones_[Bone].Vertices.begin(), bones_[Bone].Vertices.end(), vertices);
        std::copy(bones_[Bone].Weights.begin(), bones_[Bone].Weights.end(), weights);
        return S_OK;
    }
    HRESULT GetMaxVertexInfluences(DWORD* maxVertexInfluences) override {
        if (!maxVertexInfluences)
            return D3DERR_INVALIDCALL;
        // Counts influences per vertex across the bones: lists {0, 1} and {1, 2} give counts 1, 2,
        // 1 and so a maximum of 2. A vertex listed twice by one bone counts twice.
        std::vector<DWORD> count(vertices_, 0);
        for (const TBone& bone : bones_)
            for (DWORD v : bone.Vertices)
                ++count[v];
        *maxVertexInfluences = count.empty() ? 0 : *std::max_element(count.begin(), count.end());
        return S_OK;
    }
    DWORD GetNumBones() override { return DWORD(bones_.size()); }
    HRESULT SetBoneName(DWORD Bone, const char* pName) override {
        if (Bone >= bones_.size() || !pName)
            return D3DERR_INVALIDCALL;
        bones_[Bone].Name = pName;
        return S_OK;
    }
    // The text belongs to the bone and may go stale once the bone is renamed. nullptr stands for
    // an unnamed bone as well as a bad index.
    const char* GetBoneName(DWORD Bone) override {
        return Bone < bones_.size() && bones_[Bone].Name ? bones_[Bone].Name->c_str() : nullptr;
    }
    HRESULT SetBoneOffsetMatrix(DWORD Bone, const D3DXMATRIX* pBoneTransform) override {
        if (Bone >= bones_.size() || !pBoneTransform)
            return D3DERR_INVALIDCALL;
        bones_[Bone].Offset = *pBoneTransform;
        return S_OK;
    }
    // Points into the stored bone, so writing through it changes the offset matrix. It stays valid
    // while this object lives, because the bone list never changes size.
    D3DXMATRIX* GetBoneOffsetMatrix(DWORD Bone) override {
        return Bone < bones_.size() ? &bones_[Bone].Offset : nullptr;
    }
    // A refused format leaves the previous layout in force. Influences are kept either way, but
    // vertex buffers passed to later updates must match the new stride.
    HRESULT SetFVF(DWORD FVF) override {
        const auto layout = LayoutOf(FVF);
        if (!layout)
            return D3DERR_INVALIDCALL;
        layout_ = *layout;
        return S_OK;
    }
    DWORD GetFVF() override { return layout_.FVF; }
    DWORD GetNumVertices() override { return vertices_; }

    // Each influenced vertex becomes the weighted sum of its position under each of its bones. For
    // x = 2, a bone that leaves it there with weight 0.75 and one that moves it by 4 with weight
    // 0.25 give 0.75 * 2 + 0.25 * 6 = 3. The sum is not divided by the total weight, so a vertex's
    // weights should add up to 1.
    HRESULT UpdateSkinnedMesh(const D3DXMATRIX* pBoneTransforms,
                              const D3DXMATRIX* pBoneInvTransposeTransforms, const void* pVerticesSrc,
                              void* pVerticesDst) override {
        if ((!pBoneTransforms && !bones_.empty()) || !pVerticesSrc || !pVerticesDst)
            return D3DERR_INVALIDCALL;
        const auto* source = static_cast<const uint8_t*>(pVerticesSrc);
        std::vector<D3DXVECTOR3> positions(vertices_, D3DXVECTOR3(0, 0, 0));
        std::vector<D3DXVECTOR3> normals(layout_.NormalAt >= 0 ? vertices_ : 0, D3DXVECTOR3(0, 0, 0));
        std::vector<bool> moved(vertices_, false);
        for (size_t b = 0; b < bones_.size(); ++b) {
            const D3DXMATRIX& matrix = pBoneTransforms[b];
            // Without separate normal matrices the bone matrix serves, which keeps directions
            // right for rotation and even scaling.
            const D3DXMATRIX& normalMatrix =
                pBoneInvTransposeTransforms ? pBoneInvTransposeTransforms[b] : matrix;
            for (size_t i = 0; i < bones_[b].Vertices.size(); ++i) {
                const DWORD v = bones_[b].Vertices[i];
                const float w = bones_[b].Weights[i];
                const uint8_t* vertex = source + size_t(v) * layout_.Stride;
                D3DXVECTOR3 p, moved3;
                // Copied out with memcpy because raw vertex memory need not be aligned for floats;
                // 12 bytes are the three floats of a vector.
                std::memcpy(&p, vertex, 12);
                D3DXVec3TransformCoord(&moved3, &p, &matrix);
                positions[v] += moved3 * w;
                if (layout_.NormalAt >= 0) {
                    D3DXVECTOR3 n;
                    std::memcpy(&n, vertex + layout_.NormalAt, 12);
                    D3DXVec3TransformNormal(&n, &n, &normalMatrix);
                    normals[v] += n * w;
                }
                moved[v] = true;
            }
        }
        auto* target = static_cast<uint8_t*>(pVerticesDst);
        // Results are written only after all source vertices have been read, so source and target
        // may be the same buffer. The copy carries over texture coordinates and the other data
        // that skinning leaves alone.
        if (target != source)
            std::memmove(target, source, size_t(vertices_) * layout_.Stride);
        for (DWORD v = 0; v < vertices_; ++v) {
            // A vertex that no bone names keeps its copied position; its sum is still zero and
            // would put it at the origin.
            if (!moved[v])
                continue;
            uint8_t* vertex = target + size_t(v) * layout_.Stride;
            std::memcpy(vertex, &positions[v], 12);
            if (layout_.NormalAt >= 0) {
                // Blending shortens normals: (1, 0, 0) and (0, 1, 0) at half weight each give a
                // length of about 0.71.
                D3DXVec3Normalize(&normals[v], &normals[v]);
                std::memcpy(vertex + layout_.NormalAt, &normals[v], 12);
            }
        }
        return S_OK;
    }

private:
    DWORD vertices_;
    TSkinLayout layout_;
    // Sized once at construction; the bone checks and the pointers handed out rely on that.
    std::vector<TBone> bones_;
};

} // namespace

HRESULT D3DXCreateSkinInfoFVF(DWORD NumVertices, DWORD FVF, DWORD NumBones, ID3DXSkinInfo** ppSkinInfo) {
    if (!ppSkinInfo)
        return D3DERR_INVALIDCALL;
    *ppSkinInfo = nullptr;
    // Checked before anything is allocated; counts exactly at the limits are accepted. The output
    // pointer is already cleared, so every refusal from here on leaves it null.
    if (NumBones > kMaxBones || NumVertices > kMaxVertices) {
        os::Log("skin information not made: " + std::to_string(NumBones) + " bones or " +
                std::to_string(NumVertices) + " vertices are more than a mesh holds");
        return D3DERR_INVALIDCALL;
    }
    const auto layout = LayoutOf(FVF);
    if (!layout)
        return D3DERR_INVALIDCALL;
    *ppSkinInfo = new TSkinInfo(NumVertices, *layout, NumBones);
    return S_OK;
}

} // namespace d3d
