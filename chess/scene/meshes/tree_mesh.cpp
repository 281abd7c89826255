// Growing a tree: trunks, segments, splits, bends, tips and leaves as branch nodes.
#include "tree_mesh.h"

#include "engine/global_math.h"
#include "scene/scene_device.h"

#include "os/clock.h"

#include <algorithm>
#include <cmath>

namespace scene {

using namespace d3d;

namespace {

D3DXVECTOR3 RotatedAbout(const D3DXVECTOR3& V, const D3DXVECTOR3& Axis, float Angle) {
    D3DXMATRIX rotation;
    D3DXMatrixRotationAxis(&rotation, &Axis, Angle);
    D3DXVECTOR3 out;
    D3DXVec3TransformNormal(&out, &V, &rotation);
    return out;
}

// A segment smaller than one decrement would otherwise hand its tip a negative radius or length.
D3DXVECTOR3 ClampedAbove0(const D3DXVECTOR3& V) {
    return {std::max(V.x, 0.0f), std::max(V.y, 0.0f), std::max(V.z, 0.0f)};
}

} // namespace

TD3DTreeMesh::TD3DTreeMesh() {
    BarkMaterial.Diffuse = {0.8f, 0.8f, 0.8f, 1};
    BarkMaterial.Ambient = BarkMaterial.Specular = BarkMaterial.Emissive = {0, 0, 0, 1};
    BarkMaterial.Power = 0;
    LeafMaterial = BarkMaterial;
    BuildResult = Generate(D3DXVECTOR3(1, 1, 1), D3DXVECTOR3(0, 1, 0), 12);
    if (SUCCEEDED(BuildResult))
        BuildResult = CreateSway(D3DXVECTOR3(1, 0, 0), 5);
}

TD3DTreeMesh::~TD3DTreeMesh() {
    FreeBranches();
}

float TD3DTreeMesh::Random() {
    // 24 random bits: a float in [0, 1) that is the same on every platform for one seed.
    return float(Generator() >> 8) * (1.0f / 16777216.0f);
}

// Random stays below 1, so 100 always succeeds and 0 never does. Each call uses up one draw, so
// adding, dropping or reordering calls changes the tree that a seed grows.
bool TD3DTreeMesh::Chance(float Percent) {
    return Random() * 100 < Percent;
}

void TD3DTreeMesh::FreeBranches() {
    TreeRoot = nullptr;
    Nodes.clear();
}

// Nodes are held by unique_ptr, so the pointers and references that growth keeps stay valid while
// the vector reallocates. Null means that the limit is reached.
TBranchNode* TD3DTreeMesh::NewNode(uint8_t Type) {
    if (int32_t(Nodes.size()) >= MaxNodes)
        return nullptr;
    Nodes.push_back(std::make_unique<TBranchNode>());
    TBranchNode* node = Nodes.back().get();
    node->NodeType = Type;
    node->Id = int32_t(Nodes.size()) - 1;
    return node;
}

HRESULT TD3DTreeMesh::Generate(const D3DXVECTOR3& Size, const D3DXVECTOR3& Direction, uint32_t NewSeed) {
    FreeBranches();
    FreeHierarchy();
    HasLeafMesh = false;
    // GrowSegment divides by Levels, and three vertices are the least that make a ring with an
    // area. The raised values stay in the fields.
    Levels = std::max(Levels, 1);
    RingVertices = std::max(RingVertices, 3);
    HRESULT result = PlantTrunks(Size, Direction, NewSeed);
    if (SUCCEEDED(result))
        result = BuildFrames();
    if (SUCCEEDED(result))
        result = SetupBoneMatrixPointers();
    MatricesDirty = true;
    return result;
}

// Turns the node about its Side by a random angle from Min to Max degrees, either way with equal
// chance, then spins both vectors about the old direction by up to half of Twist each way. With
// BranchTwist 360 a branch can leave on any side of its parent.
void TD3DTreeMesh::Bend(TBranchNode& Node, float Twist, float Max, float Min) {
    float angle = d3d::D3DXToRadian(Min + (Max - Min) * Random());
    if (Chance(50))
        angle = -angle;
    const float twist = d3d::D3DXToRadian(Twist * Random() - Twist / 2);
    const D3DXVECTOR3 before = Node.Direction;
    Node.Direction = RotatedAbout(Node.Direction, Node.Side, angle);
    Node.Direction = RotatedAbout(Node.Direction, before, twist);
    Node.Side = RotatedAbout(Node.Side, before, twist);
    Node.Direction = engine::Vec3Normalize(Node.Direction);
    Node.Side = engine::Vec3Normalize(
        engine::Vec3Cross(engine::Vec3Cross(Node.Direction, Node.Side), Node.Direction));
}

HRESULT TD3DTreeMesh::PlantTrunks(const D3DXVECTOR3& Size, const D3DXVECTOR3& Direction, uint32_t NewSeed) {
    // The seed in use is stored, so a tree grown from the clock can be grown again with the same
    // parameters by passing Seed back.
    Seed = NewSeed != 0 ? NewSeed : uint32_t(os::MonotonicMilliseconds());
    Generator.seed(Seed);
    const D3DXVECTOR3 direction = engine::Vec3Normalize(Direction);
    // The axis with the smallest component is the furthest from parallel to a unit direction, so
    // the cross product below does not vanish. For (0, 1, 0) X wins the tie with Z and Side
    // becomes (0, 0, -1).
    const D3DXVECTOR3 a(std::fabs(direction.x), std::fabs(direction.y), std::fabs(direction.z));
    D3DXVECTOR3 axis(0, 0, 1);
    if (a.x <= a.y && a.x <= a.z)
        axis = D3DXVECTOR3(1, 0, 0);
    else if (a.y <= a.z)
        axis = D3DXVECTOR3(0, 1, 0);
    TBranchNode* previous = nullptr;
    // Each trunk needs room for its tip.
    for (int32_t i = 0; i < Trunks && int32_t(Nodes.size()) + 2 <= MaxNodes; ++i) {
        TBranchNode* trunk = NewNode(NODE_BRANCH);
        trunk->Direction = direction;
        trunk->Size = Size;
        trunk->Side = engine::Vec3Normalize(engine::Vec3Cross(direction, axis));
        if (Trunks > 1)
            Bend(*trunk, 360, 180, 0);
        (previous ? previous->NextSibling : TreeRoot) = trunk;
        previous = trunk;
        // GrowSegment takes its decrements from TreeRoot->Size, so the first trunk has to be
        // linked in before it grows.
        GrowSegment(*trunk, 0);
    }
    return TreeRoot ? S_OK : E_OUTOFMEMORY;
}

// Adds what follows Node: first the continuation and all that grows from it, then side branches,
// then perhaps leaves. Depth rises with every call and a tip is forced at Levels, so the recursion
// ends. Growing the continuation first also gives it first claim on the remaining nodes.
void TD3DTreeMesh::GrowSegment(TBranchNode& Node, int32_t Depth) {
    if (Node.NodeType == NODE_TIP || Node.NodeType == NODE_LEAVES)
        return;
    int32_t children = 1;
    bool end = Depth == Levels, splitEnd = false;
    // With the default parameters and size (1, 1, 1) a trunk loses 1/21 of its radius per level,
    // so only depths 2 to 4 can split: at depth 5 the radius is 0.76, under MinBranchSize.
    if (Depth < Levels && MinBranchLevel <= Depth && Depth <= MaxBranchLevel &&
        Node.Size.x >= MinBranchSize && Node.Size.x <= MaxBranchSize && Node.Size.y >= MinBranchSize &&
        Node.Size.y <= MaxBranchSize) {
        if (Chance(Split2Chance))
            children = 2;
        // The draws are independent and the last success wins.
        if (Chance(Split3Chance))
            children = 3;
        if (Chance(Split4Chance))
            children = 4;
        // The continuation ends; the side branches still grow.
        if (children > 1 && Chance(SplitEndChance))
            splitEnd = true;
    }
    // The per-level decrements, from the first trunk: radius X, radius Z and length.
    const D3DXVECTOR3& trunk = TreeRoot->Size;
    const D3DXVECTOR3 d(trunk.x / float(Levels), trunk.y / float(Levels),
                        trunk.z / float(Levels) * LengthFalloff);
    if (Node.Size.x < d.x || Node.Size.y < d.y || Node.Size.z < d.z)
        end = true;
    // A segment needs a node after it: at the limit the continuation is the tip.
    if (int32_t(Nodes.size()) + 2 > MaxNodes)
        end = true;

    TBranchNode* next = NewNode(end || splitEnd ? NODE_TIP : NODE_SEGMENT);
    if (!next)
        return;
    next->Parent = &Node;
    next->Size = ClampedAbove0(Node.Size - d);
    next->Position = Node.Position + Node.Direction * Node.Size.z;
    next->Direction = Node.Direction;
    next->Side = Node.Side;
    next->Segment = Node.Segment + 1;
    next->Depth = Depth;
    Node.FirstChild = next;
    if (Chance(BendChance)) {
        Bend(*next, BendTwist, BendMax, BendMin);
        // With the default pull of 0.4 and no inertia, a level direction (1, 0, 0) becomes about
        // (0.93, 0.37, 0). The blend changes the angle to Side, so Side is squared up again.
        next->Direction = engine::Vec3Normalize(next->Direction + Node.Direction * Inertia + Up * UpPull);
        next->Side = engine::Vec3Normalize(
            engine::Vec3Cross(engine::Vec3Cross(next->Direction, next->Side), next->Direction));
    }
    GrowSegment(*next, Depth + 1);

    // A side branch starts four decrements smaller, so a node without that much left gets none and
    // the size below cannot go negative. Setting end here also makes leaves certain once the depth
    // allows them.
    if (4 * d.x > Node.Size.x || 4 * d.y > Node.Size.y || 4 * d.z > Node.Size.z)
        end = true;
    TBranchNode* last = next;
    for (int32_t i = 1; !end && i < children && int32_t(Nodes.size()) + 2 <= MaxNodes; ++i) {
        TBranchNode* branch = NewNode(NODE_BRANCH);
        branch->Parent = &Node;
        branch->Size = Node.Size - d * 4;
        branch->Position = Node.Position + Node.Direction * Node.Size.z;
        branch->Direction = Node.Direction;
        branch->Side = Node.Side;
        branch->Depth = Depth;
        Bend(*branch, BranchTwist, BranchAngleMax, BranchAngleMin);
        last->NextSibling = branch;
        last = branch;
        GrowSegment(*branch, Depth + 1);
    }

    if (Leaves && Depth >= MinLeafLevel && (end || splitEnd || Chance(LeafChance))) {
        TBranchNode* leaves = NewNode(NODE_LEAVES);
        if (!leaves)
            return;
        leaves->Parent = &Node;
        leaves->Size = Node.Size;
        leaves->Position = Node.Position;
        leaves->Direction = Node.Direction;
        leaves->Side = Node.Side;
        leaves->Depth = Depth + 1;
        Bend(*leaves, BranchTwist, BranchAngleMax, BranchAngleMin);
        InsertLeaves(Node, *leaves);
    }
}

// A tip can only be the first child, so [tip, branch] becomes [leaves, tip, branch], while
// [segment, branch] gets the leaves last.
void TD3DTreeMesh::InsertLeaves(TBranchNode& Node, TBranchNode& Leaves) {
    // Before the first tip (at the end when there is none), so that the leaves join the
    // branch mesh before it ends.
    TBranchNode** link = &Node.FirstChild;
    while (*link && (*link)->NodeType != NODE_TIP)
        link = &(*link)->NextSibling;
    Leaves.NextSibling = *link;
    *link = &Leaves;
}

} // namespace scene
