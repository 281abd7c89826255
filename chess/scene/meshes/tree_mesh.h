// A procedurally grown tree as a skinned, swaying model: branch nodes grown from random
// choices under the parameters below, one triangle mesh per branch rigged to the chain of
// frames along it, and a looping sway animation. The tree draws its own random numbers from
// its own generator, seeded with Seed, so that one seed always grows one tree and the
// program's other random numbers stay as they are.
#pragma once

#include "skinned_mesh.h"
#include "tri_mesh.h"

#include <memory>
#include <random>

namespace scene {

enum : uint8_t { NODE_BRANCH = 1, NODE_SEGMENT = 2, NODE_TIP = 3, NODE_LEAVES = 4 };

struct TBranchNode {
    D3DXVECTOR3 Position{0, 0, 0};
    D3DXVECTOR3 Direction{0, 1, 0}; // unit
    D3DXVECTOR3 Side{1, 0, 0};      // across the direction; the bend axis
    D3DXVECTOR3 Size{0, 0, 0};      // radius X, radius Z, length
    uint8_t NodeType = NODE_BRANCH;
    TBranchNode* Parent = nullptr;
    TBranchNode* FirstChild = nullptr; // nodes are owned by the tree's node list
    TBranchNode* NextSibling = nullptr;
    int32_t Depth = 0;
    int32_t Segment = 0;    // index within its branch
    uint32_t RingStart = 0; // its first ring vertex in its branch mesh
    int32_t Id = 0;
    bool OwnFrame = false;
    TSkinFrame* Frame = nullptr; // the frame its vertices follow
};

class TD3DTreeMesh : public TD3DSkinnedMesh {
public:
    // At most this many nodes: growth past it ends in tips.
    static constexpr int32_t MaxNodes = 1001;

    // The default tree: Generate((1, 1, 1), (0, 1, 0), 12), then CreateSway((1, 0, 0), 5);
    // BuildResult holds the first failure of the two.
    TD3DTreeMesh();
    ~TD3DTreeMesh() override;

    // Replaces the tree (nodes, frames, meshes and animation) with a new one grown from the
    // parameters; Seed 0 takes the clock's milliseconds. The first failing stage ends it.
    HRESULT Generate(const D3DXVECTOR3& Size, const D3DXVECTOR3& Direction, uint32_t Seed);
    // The looping "SwaySet": 20 rotation keys per frame over 600 ticks at 60 per second,
    // bending about Up x Wind, deeper frames further and later; played on track 0.
    HRESULT CreateSway(const D3DXVECTOR3& Wind, float Strength);
    // With leaves, alpha test and blending on for the leaf texture, and off again afterwards.
    int32_t Render(int32_t TextureOverride, engine::TEffectParams* Params) override;

    // ---- parameters (angles in degrees, chances in percent)
    int32_t Levels = 21;
    int32_t Trunks = 1;
    int32_t MinBranchLevel = 2, MaxBranchLevel = 20;
    float MinBranchSize = 0.8f, MaxBranchSize = 20;
    bool Leaves = true;
    int32_t MinLeafLevel = 6;
    float LeafChance = 25;
    D3DXVECTOR3 LeafSizeThin{7.5f, 7.5f, 11.25f}, LeafSizeThick{10.5f, 10.5f, 15.75f};
    float Split2Chance = 15, Split3Chance = 5, Split4Chance = 1;
    float SplitEndChance = 5;
    float BendChance = 60;
    float BendMin = 0, BendMax = 30, BendTwist = 10;
    float LengthFalloff = 0.1f;
    float BranchAngleMin = 10, BranchAngleMax = 70, BranchTwist = 360;
    float Inertia = 0;
    float UpPull = 0.4f;
    int32_t RingVertices = 8;
    int32_t SegmentsPerBone = 3;
    float TexScaleU = 1, TexScaleV = 1;
    D3DXVECTOR3 Up{0, 1, 0};

    D3DMATERIAL9 BarkMaterial{}, LeafMaterial{};
    std::string BarkTextureName, LeafTextureName;
    uint32_t Seed = 0;
    TBranchNode* TreeRoot = nullptr;
    std::vector<std::unique_ptr<TBranchNode>> Nodes;
    bool HasLeafMesh = false;
    HRESULT BuildResult = d3d::S_OK;

private:
    struct TBranchBuild;

    float Random();
    bool Chance(float Percent);
    void FreeBranches();
    TBranchNode* NewNode(uint8_t Type);
    void Bend(TBranchNode& Node, float Twist, float Max, float Min);
    HRESULT PlantTrunks(const D3DXVECTOR3& Size, const D3DXVECTOR3& Direction, uint32_t Seed);
    void GrowSegment(TBranchNode& Node, int32_t Depth);
    void InsertLeaves(TBranchNode& Node, TBranchNode& Leaves);

    HRESULT BuildFrames();
    HRESULT BuildBranchFrames(TBranchNode* Node, TSkinFrame* ParentFrame, const D3DXMATRIX& ParentWorld,
                              TBranchBuild* Mesh);
    void BuildSegment(TBranchNode& Node, TBranchBuild& Mesh);
    void BuildLeaves(TBranchNode& Node, TBranchBuild& Mesh);
    void AddVertices(TBranchBuild& Mesh, const TBranchNode& Node, const void* Data, uint32_t Count);
    HRESULT BuildSkinInfo(TBranchBuild& Mesh, d3d::ID3DXSkinInfo** Skin);
    HRESULT BuildContainer(TBranchNode& Start, TBranchBuild& Mesh);

    CAllocateHierarchy Allocator;
    std::mt19937 Generator;
};

} // namespace scene
