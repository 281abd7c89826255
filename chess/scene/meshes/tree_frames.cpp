// Turning a grown tree into frames and skinned branch meshes: rings, segment quads, tip fans
// and crossed leaf quads, each branch rigged to the frames along it.
#include "tree_mesh.h"

#include "d3d/interface_ref.h"
#include "engine/global_math.h"

#include <cmath>

namespace scene {

using namespace d3d;

namespace {

// Position takes 12 bytes, normal 12 and one texture pair 8: the format describes TTreeVertex
// field by field, so the two must change together.
constexpr DWORD kTreeVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

struct TTreeVertex {
    D3DXVECTOR3 Position;
    D3DXVECTOR3 Normal;
    float U = 0, V = 0;
};
static_assert(sizeof(TTreeVertex) == 32);

// The frame's world matrix: rows side, direction x side, direction and position.
D3DXMATRIX NodeWorld(const TBranchNode& Node) {
    // Direction x side completes the axes, so local z runs along the branch: with row vectors the
    // point (0, 0, 2) comes out at Position + 2 * Direction. The identity call supplies the fourth
    // column, which the loop does not write.
    const D3DXVECTOR3 y = engine::Vec3Cross(Node.Direction, Node.Side);
    D3DXMATRIX m;
    D3DXMatrixIdentity(&m);
    const D3DXVECTOR3* rows[4] = {&Node.Side, &y, &Node.Direction, &Node.Position};
    for (int r = 0; r < 4; ++r) {
        m.m[r][0] = rows[r]->x;
        m.m[r][1] = rows[r]->y;
        m.m[r][2] = rows[r]->z;
    }
    return m;
}

D3DXMATRIX Inverse(const D3DXMATRIX& M) {
    D3DXMATRIX out;
    if (!D3DXMatrixInverse(&out, nullptr, &M))
        D3DXMatrixIdentity(&out);
    return out;
}

} // namespace

// One branch under construction: its mesh in the space of its first frame, and its bones (the
// frames along its continuation chain) with the vertices each one moves.
struct TD3DTreeMesh::TBranchBuild {
    TTriMesh Mesh;
    D3DXMATRIX StartWorld, ToStart;
    std::vector<TSkinFrame*> BoneFrames;
    std::vector<D3DXMATRIX> BoneWorlds;
    std::vector<std::vector<DWORD>> BoneVertices;

    explicit TBranchBuild(const D3DXMATRIX& World) : StartWorld(World), ToStart(Inverse(World)) {
        Mesh.Init(kTreeVertexFormat, 2);
    }
    void AddBone(TSkinFrame* Frame, const D3DXMATRIX& World) {
        BoneFrames.push_back(Frame);
        BoneWorlds.push_back(World);
        BoneVertices.emplace_back();
    }
    TTreeVertex Vertex(const D3DXVECTOR3& Position, const D3DXVECTOR3& Normal, float U, float V) const {
        TTreeVertex v;
        D3DXVec3TransformCoord(&v.Position, &Position, &ToStart);
        D3DXVec3TransformNormal(&v.Normal, &Normal, &ToStart);
        v.U = U;
        v.V = V;
        return v;
    }
};

HRESULT TD3DTreeMesh::BuildFrames() {
    D3DXMATRIX identity;
    D3DXMatrixIdentity(&identity);
    return BuildBranchFrames(TreeRoot, nullptr, identity, nullptr);
}

// A branch node opens its own mesh and frame; a segment may add a bone to the mesh it was handed;
// tips, leaves and the other segments only add geometry under the last frame above them. Each node
// is built before its children, who need its RingStart, frame and world matrix.
HRESULT TD3DTreeMesh::BuildBranchFrames(TBranchNode* Node, TSkinFrame* ParentFrame,
                                        const D3DXMATRIX& ParentWorld, TBranchBuild* Mesh) {
    if (!Node)
        return S_OK;
    // With SegmentsPerBone 4 the segments 0, 4 and 8 start frames. At 0 the test stops before the
    // division, and a branch keeps the one bone of its first node.
    const bool startsFrame =
        Node->NodeType == NODE_BRANCH ||
        (Node->NodeType == NODE_SEGMENT && SegmentsPerBone > 0 && Node->Segment % SegmentsPerBone == 0);
    TSkinFrame* frame = ParentFrame;
    D3DXMATRIX world = ParentWorld;
    TBranchBuild* mesh = Mesh;
    std::unique_ptr<TBranchBuild> own;
    if (!startsFrame) {
        Node->Frame = ParentFrame;
        if (!Mesh)
            return E_FAIL;
        if (Node->NodeType == NODE_LEAVES)
            BuildLeaves(*Node, *Mesh);
        else
            BuildSegment(*Node, *Mesh);
    } else {
        D3DXFRAME* made = nullptr;
        const HRESULT created = Allocator.CreateFrame(("Branch_" + std::to_string(Node->Id)).c_str(), &made);
        if (FAILED(created))
            return created;
        frame = static_cast<TSkinFrame*>(made);
        D3DXFRAME** list =
            ParentFrame ? &ParentFrame->pFrameFirstChild : reinterpret_cast<D3DXFRAME**>(&FrameRoot);
        frame->pFrameSibling = *list;
        *list = frame;
        Node->OwnFrame = true;
        Node->Frame = frame;
        world = NodeWorld(*Node);
        // World times the parent's inverse, so that multiplying by the parent gives world again: a
        // node at z 8 under an unrotated parent at z 5 gets a local shift of 3.
        const D3DXMATRIX toParent = Inverse(ParentWorld);
        D3DXMatrixMultiply(&frame->TransformationMatrix, &world, &toParent);
        if (Node->NodeType == NODE_BRANCH) {
            own = std::make_unique<TBranchBuild>(world);
            mesh = own.get();
        } else if (!mesh) {
            return E_FAIL;
        }
        // The bone must exist before the ring is built, because AddVertices files the vertices
        // under the bone whose frame is the node's.
        mesh->AddBone(frame, world);
        BuildSegment(*Node, *mesh);
    }
    // Siblings get what this node was given, children get what it made.
    HRESULT result = BuildBranchFrames(Node->NextSibling, ParentFrame, ParentWorld, Mesh);
    if (SUCCEEDED(result))
        result = BuildBranchFrames(Node->FirstChild, frame, world, mesh);
    // The container waits until the whole subtree is walked, since the segments, tips and leaves
    // below still add to this mesh.
    if (SUCCEEDED(result) && own)
        result = BuildContainer(*Node, *own);
    return result;
}

void TD3DTreeMesh::AddVertices(TBranchBuild& Mesh, const TBranchNode& Node, const void* Data,
                               uint32_t Count) {
    const uint32_t first = Mesh.Mesh.AddVertices(Count, Data);
    size_t bone = 0;
    for (size_t b = 0; b < Mesh.BoneFrames.size(); ++b)
        if (Mesh.BoneFrames[b] == Node.Frame)
            bone = b;
    for (uint32_t i = 0; i < Count; ++i)
        Mesh.BoneVertices[bone].push_back(first + i);
}

void TD3DTreeMesh::BuildSegment(TBranchNode& Node, TBranchBuild& Mesh) {
    // V grows with depth: Depth 3 of 8 Levels at TexScaleV 2 gives 4 / 8 * 2 = 1, while a node
    // without a parent gets 0.
    const float v = Node.Parent ? float(Node.Depth + 1) / float(Levels) * TexScaleV : 0.0f;
    const uint32_t steps = uint32_t(RingVertices - 1);
    if (Node.NodeType == NODE_TIP) {
        if (!Node.Parent)
            return;
        const TTreeVertex tip = Mesh.Vertex(Node.Position, Node.Direction, 0.5f, v);
        const uint32_t t = Mesh.Mesh.VertexCount();
        AddVertices(Mesh, Node, &tip, 1);
        const uint32_t p = Node.Parent->RingStart;
        std::vector<uint32_t> fan;
        // One triangle per step from the parent's ring to the tip; p + k + 1 stays inside that
        // ring, which has steps + 1 vertices.
        for (uint32_t k = 0; k < steps; ++k)
            fan.insert(fan.end(), {p + k, t, p + k + 1});
        Mesh.Mesh.AddFaces(steps, fan.data(), 0);
        return;
    }
    // B: the side turned a quarter about the direction, so that the ring's faces look out.
    const D3DXVECTOR3 a = Node.Side, b = engine::Vec3Normalize(engine::Vec3Cross(Node.Side, Node.Direction));
    std::vector<TTreeVertex> ring(static_cast<size_t>(RingVertices));
    // The last vertex lies where the first does but carries U = TexScaleU, so the texture closes
    // without running backwards. With RingVertices 9 there are 8 steps: k 0 is b * Size.y, k 2 at
    // -90 degrees is -a * Size.x, and k 8 is back at b * Size.y.
    for (uint32_t k = 0; k <= steps; ++k) {
        const float angle = d3d::D3DXToRadian(-float(k) * 360.0f / float(steps));
        const D3DXVECTOR3 offset = a * (std::sin(angle) * Node.Size.x) + b * (std::cos(angle) * Node.Size.y);
        ring[k] = Mesh.Vertex(Node.Position + offset, engine::Vec3Normalize(offset),
                              float(k) / float(steps) * TexScaleU, v);
    }
    // Stored before the vertices are added, so it is the ring's first index; segments and tips
    // below this node join to it.
    Node.RingStart = Mesh.Mesh.VertexCount();
    AddVertices(Mesh, Node, ring.data(), uint32_t(ring.size()));
    // A branch's first ring is not joined to its parent's, whose RingStart counts in another mesh.
    if (Node.NodeType != NODE_SEGMENT || !Node.Parent)
        return;
    const uint32_t p = Node.Parent->RingStart, r = Node.RingStart;
    std::vector<uint32_t> quads;
    for (uint32_t k = 0; k < steps; ++k)
        quads.insert(quads.end(), {p + k, r + k, p + k + 1, r + k, r + k + 1, p + k + 1});
    Mesh.Mesh.AddFaces(steps * 2, quads.data(), 0);
}

void TD3DTreeMesh::BuildLeaves(TBranchNode& Node, TBranchBuild& Mesh) {
    const D3DXVECTOR3& trunk = TreeRoot->Size;
    // The node's thickness as a share of the trunk's blends between the two leaf sizes: half as
    // thick, with 1 for thin and 3 for thick, gives 2. A trunk size of zero counts as share 0, the
    // thin size.
    const float t1 = trunk.x != 0 ? Node.Size.x / trunk.x : 0, t2 = trunk.y != 0 ? Node.Size.y / trunk.y : 0;
    const float t3 = (t1 + t2) / 2;
    const float w1 = LeafSizeThin.x + (LeafSizeThick.x - LeafSizeThin.x) * t1;
    const float w2 = LeafSizeThin.y + (LeafSizeThick.y - LeafSizeThin.y) * t2;
    const float h = LeafSizeThin.z + (LeafSizeThick.z - LeafSizeThin.z) * t3;
    const D3DXVECTOR3 a = Node.Side, b = engine::Vec3Normalize(engine::Vec3Cross(Node.Side, Node.Direction)),
                      up = Node.Direction * h;
    const D3DXVECTOR3& p = Node.Position;
    std::vector<TTreeVertex> vertices;
    // Each quad twice: first with the normal its corner order faces, then turned around.
    auto quad = [&](const D3DXVECTOR3& Across, const D3DXVECTOR3& Facing) {
        for (const D3DXVECTOR3& normal : {Facing, -Facing}) {
            vertices.push_back(Mesh.Vertex(p - Across, normal, 0, 1));
            vertices.push_back(Mesh.Vertex(p + Across, normal, 1, 1));
            vertices.push_back(Mesh.Vertex(p + Across + up, normal, 1, 0));
            vertices.push_back(Mesh.Vertex(p - Across + up, normal, 0, 0));
        }
    };
    quad(a * w1, b);
    // Across x up gives the facing: a x direction is b, and b x direction is -a, hence the sign.
    quad(b * w2, -a);
    const uint32_t first = Mesh.Mesh.VertexCount();
    AddVertices(Mesh, Node, vertices.data(), uint32_t(vertices.size()));
    std::vector<uint32_t> faces;
    // Four quads of four corners: the even ones keep the corner order, the odd ones swap two
    // corners to face the other way. Attribute 1 puts them in the leaf material's subset, bark
    // being 0.
    for (uint32_t q = 0; q < 4; ++q) {
        const uint32_t o = first + q * 4;
        if (q % 2 == 0)
            faces.insert(faces.end(), {o, o + 1, o + 2, o, o + 2, o + 3});
        else
            faces.insert(faces.end(), {o, o + 2, o + 1, o, o + 3, o + 2});
    }
    Mesh.Mesh.AddFaces(8, faces.data(), 1);
    HasLeafMesh = true;
}

HRESULT TD3DTreeMesh::BuildSkinInfo(TBranchBuild& Mesh, ID3DXSkinInfo** Skin) {
    const DWORD bones = DWORD(Mesh.BoneFrames.size());
    HRESULT result = D3DXCreateSkinInfoFVF(Mesh.Mesh.VertexCount(), kTreeVertexFormat, bones, Skin);
    for (DWORD i = 0; SUCCEEDED(result) && i < bones; ++i) {
        // From the branch's space into the bone's.
        D3DXMATRIX offset;
        const D3DXMATRIX toBone = Inverse(Mesh.BoneWorlds[i]);
        D3DXMatrixMultiply(&offset, &Mesh.StartWorld, &toBone);
        // The first bone's world is StartWorld itself, so its offset is the identity by definition
        // and is set free of rounding.
        if (i == 0)
            D3DXMatrixIdentity(&offset);
        const std::vector<DWORD>& vertices = Mesh.BoneVertices[i];
        // Full weight each, as AddVertices gives a vertex to a single bone: a ring moves rigidly,
        // and only the quads between two bones stretch.
        const std::vector<float> weights(vertices.size(), 1.0f);
        (*Skin)->SetBoneName(i, Mesh.BoneFrames[i]->Name);
        (*Skin)->SetBoneOffsetMatrix(i, &offset);
        if (!vertices.empty())
            result = (*Skin)->SetBoneInfluence(i, DWORD(vertices.size()), vertices.data(), weights.data());
    }
    return result;
}

HRESULT TD3DTreeMesh::BuildContainer(TBranchNode& Start, TBranchBuild& Mesh) {
    TRef<ID3DXSkinInfo> skin;
    HRESULT result = BuildSkinInfo(Mesh, skin.Out());
    if (FAILED(result))
        return result;
    if (!Mesh.Mesh.BuildMesh(D3DXMESH_MANAGED, true) || !Mesh.Mesh.GenerateAdjacency(0.001f))
        return E_FAIL;
    ID3DXMesh* built = Mesh.Mesh.GetMesh();
    // Sorted by attribute for the attribute table; the vertices stay where the skin expects them.
    std::vector<DWORD> adjacency = Mesh.Mesh.GetAdjacency();
    // The adjacency is read and rewritten in place, so that CreateMeshContainer below gets it in
    // the new face order.
    result = built->OptimizeInplace(D3DXMESHOPT_ATTRSORT | D3DXMESHOPT_IGNOREVERTS, adjacency.data(),
                                    adjacency.data(), nullptr, nullptr);
    if (FAILED(result))
        return result;
    // The order follows the attribute numbers given to AddFaces, 0 for bark and 1 for leaves.
    D3DXMATERIAL materials[2];
    materials[0].MatD3D = BarkMaterial;
    materials[0].pTextureFilename = BarkTextureName.empty() ? nullptr : BarkTextureName.data();
    materials[1].MatD3D = LeafMaterial;
    materials[1].pTextureFilename = LeafTextureName.empty() ? nullptr : LeafTextureName.data();
    D3DXMESHDATA data;
    data.pMesh = built;
    D3DXMESHCONTAINER* container = nullptr;
    result = Allocator.CreateMeshContainer(("Mesh_" + std::to_string(Start.Id)).c_str(), &data, materials,
                                           nullptr, Leaves ? 2 : 1, adjacency.data(), skin.Get(), &container);
    if (FAILED(result))
        return result;
    container->pNextMeshContainer = Start.Frame->pMeshContainer;
    Start.Frame->pMeshContainer = container;
    return S_OK;
}

} // namespace scene
