// The articulated-figure kit: parts made with the mesh kit (lathes, boxes, ellipsoids,
// extrusions) hang on the joints of a skeleton; a pose turns every joint; a run of poses
// becomes the frames of an MD2 model.
//
// Coordinates are the game's: y up, the figure facing +x, its left side towards +z, the
// origin on the ground between the feet. Lengths are world units at the size the game shows
// the figure; the model file holds them divided by the figure's model scale.
//
// Texture layout: the skin is a grid of 4 x 4 cells, one per coat (skin, face, cloth,
// armour, ...). Each part is wrapped around its own axis into its coat's cell, the seam
// at its back, so that a face painted in the middle of its cell looks forward; flat parts
// (sails, panels) can instead have the cell laid on them like a decal.
#pragma once

#include "md2_file.h"
#include "mesh_kit.h"

#include <string>
#include <vector>

namespace assets {

// What a cell of the skin shows; the skin painter knows how to paint each.
enum class CoatKind : uint8_t {
    Skin,    // bare skin with pores
    Face,    // skin with eyes, brows and mouth in front
    Beast,   // an animal's head: fur, eyes to the sides, nostrils
    Cloth,   // woven cloth with folds and a hem
    Leather, // pebbled leather with stitches
    Fur,     // short fur strands
    Hair,    // long strands (beards, manes, tails)
    Metal,   // polished metal
    Armour,  // plates with rivets and bevelled edges
    Scales,  // overlapping scales
    Stone,   // hewn blocks
    Wood,    // grain
    Bone,    // horn, tusks, claws
    Gold,    // gilt trims, crowns
    Ghost,   // swirling mist
    Glow,    // glowing eyes, orbs, halos
    Chitin,  // a polished shell in bands, veined like cut stone
    Marked,  // chitin with chevrons down the middle of its top (u = 0.5)
    Hull,    // a craft's plating: panels, a row of lit windows, shaded for drawing unlit
    Sail     // cells of a sail or a solar panel between ribs, with a hem (for parts laid flat)
};

// A coat in the two sides' colour schemes (0xRRGGBB): base and accent.
struct Coat {
    CoatKind kind = CoatKind::Skin;
    uint32_t white = 0xC0C0C0, whiteAccent = 0x808080;
    uint32_t black = 0x404040, blackAccent = 0x202020;
};

constexpr int SkinCells = 4; // cells across and down
constexpr int SkinSize = 512;
constexpr int SkinMargin = 4; // pixels each cell keeps clear at its edges, against filtering
// The wraps of a part: around its own x, y or z axis, or laid flat on its x-y plane (the
// cell's top at the part's top, its left at the part's -x end).
constexpr int WrapX = 0, WrapY = 1, WrapZ = 2, LaidFlat = 3;

// The turn of every joint (radians about x, then y, then z, in the parent's frame) and a
// move of the root.
struct Pose {
    std::vector<d3d::D3DXVECTOR3> turn;
    d3d::D3DXVECTOR3 move{0, 0, 0};
};

// Linear blend of two poses of one skeleton.
Pose Blend(const Pose& a, const Pose& b, float t);

class Figure {
public:
    // A joint at offset from its parent's joint (-1: the root, offset from the origin).
    // Returns its index. Names are unique.
    int AddJoint(const std::string& name, int parent, const d3d::D3DXVECTOR3& offset);
    // The joint's index; throws std::out_of_range naming it when there is none.
    int JointIndex(const std::string& name) const;
    bool HasJoint(const std::string& name) const;
    size_t JointCount() const { return joints_.size(); }

    // Adds a coat (at most 16); its index.
    int AddCoat(const Coat& coat);
    const std::vector<Coat>& Coats() const { return coats_; }

    // Hangs a shape on a joint, placed in the joint's frame, its coat's cell wrapped around
    // the part's own axis or laid flat on it (WrapX .. LaidFlat).
    void AddPart(const std::string& joint, const MeshBuilder& shape, const d3d::D3DXMATRIX& placement,
                 int coat, int axis = WrapY);

    // The rest pose: every joint unturned.
    Pose Rest() const;

    // The world position of every vertex in the pose, in the order of Mesh()'s vertices.
    std::vector<d3d::D3DXVECTOR3> Posed(const Pose& pose) const;
    // The joint's world position in the pose.
    d3d::D3DXVECTOR3 JointPosition(const Pose& pose, const std::string& joint) const;

    // The unit normal of every vertex in the pose.
    std::vector<d3d::D3DXVECTOR3> PosedNormals(const Pose& pose) const;

    // Every part's faces in the joints' frames, with the coat cells' texture coordinates.
    const MeshBuilder& Mesh() const { return mesh_; }
    // The part and the coat of each vertex.
    const std::vector<int>& VertexParts() const { return vertexPart_; }
    const std::vector<int>& VertexCoats() const { return vertexCoat_; }
    // Whether the part's cell is wrapped around it (false: laid flat, no seam).
    bool Wrapped(int part) const { return partWrapped_[static_cast<size_t>(part)]; }

private:
    std::vector<d3d::D3DXMATRIX> JointMatrices(const Pose& pose) const;

    struct Joint {
        std::string name;
        int parent;
        d3d::D3DXVECTOR3 offset;
    };
    std::vector<Joint> joints_;
    std::vector<Coat> coats_;
    MeshBuilder mesh_;             // in the joints' frames
    std::vector<int> vertexJoint_; // joint of each vertex
    std::vector<int> vertexPart_;
    std::vector<int> vertexCoat_;
    std::vector<bool> partWrapped_;
    int parts_ = 0;
};

// A posed frame: its name and pose, and how high the figure's lowest point is above the
// ground (the kit lifts or lowers the whole frame to it: feet stay on the ground).
struct FigureFrame {
    std::string name;
    Pose pose;
    float ground = 0;
};

// A frame's name: its action and its number of at least two digits ("stand01").
std::string FrameName(const char* action, int number);

// The model file's content for the frames: vertices welded per part, positions in model
// units (world / modelScale), texture coordinates from the coat cells; triangle t is face t
// of the figure's mesh. Throws
// std::runtime_error when the figure has more vertices than the loader takes.
Md2Model BuildModel(const Figure& figure, const std::vector<FigureFrame>& frames, float modelScale,
                    const std::string& skin);

} // namespace assets
