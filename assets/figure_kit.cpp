/*
 * Builds jointed figures out of mesh parts and turns their poses into the frames of an MD2 model.
 * Joints and coats must be added first, because AddPart looks both up before it appends a shape to
 * the one shared mesh. Arrays parallel to the mesh's vertices record each vertex's joint, part and
 * coat. Posing moves a vertex rigidly with its single joint. BuildModel welds the vertices, maps
 * texture coordinates into the coat cells and samples each pose through one list of source
 * vertices, so vertex numbers mean the same in every frame.
 */
#include "figure_kit.h"
#include "angles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <stdexcept>
#include <tuple>

namespace assets {

using d3d::D3DXMATRIX;
using d3d::D3DXVECTOR3;

namespace {

// D3DX matrices act on row vectors, so the leftmost factor applies first: x, then y, then z.
D3DXMATRIX Turn(const D3DXVECTOR3& angles) {
    D3DXMATRIX rx, ry, rz;
    d3d::D3DXMatrixRotationX(&rx, angles.x);
    d3d::D3DXMatrixRotationY(&ry, angles.y);
    d3d::D3DXMatrixRotationZ(&rz, angles.z);
    return rx * ry * rz;
}

// The point's place around the axis: u = 0.5 in front (+x, or +y around the x axis), the
// seam behind; v = 0 at the top (or front) end of the part. Laid flat, u runs along x and
// v down y.
std::pair<float, float> Wrap(const D3DXVECTOR3& p, const MeshBox& box, int axis) {
    // Angles are taken about the centre of the box, not the shape's origin, so an off-centre shape
    // still wraps evenly.
    const D3DXVECTOR3 c = (box.min + box.max) * 0.5f, d = p - c;
    float angle = 0, along = 0, low = 0, high = 1;
    switch (axis) {
    case LaidFlat: {
        const D3DXVECTOR3 size = box.max - box.min;
        // A box with no extent in x or y takes the middle of the cell instead of dividing by zero.
        return {size.x > 0 ? std::clamp((p.x - box.min.x) / size.x, 0.0f, 1.0f) : 0.5f,
                size.y > 0 ? std::clamp((box.max.y - p.y) / size.y, 0.0f, 1.0f) : 0.5f};
    }
    case WrapX:
        angle = std::atan2(d.z, d.y);
        along = p.x, low = box.min.x, high = box.max.x;
        break;
    case WrapZ:
        angle = std::atan2(d.y, d.x);
        along = p.z, low = box.min.z, high = box.max.z;
        break;
    default:
        angle = std::atan2(d.z, d.x);
        along = p.y, low = box.min.y, high = box.max.y;
    }
    const float v = high > low ? (high - along) / (high - low) : 0.5f;
    // atan2 gives -Pi to Pi, so u covers 0 to 1. Around the y axis a point towards +z has angle
    // Pi/2 and u = 0.75.
    return {0.5f + angle / (2 * Pi), std::clamp(v, 0.0f, 1.0f)};
}

// Texture coordinates inside a coat's cell, kept off its edges.
Md2TexCoord InCell(int coat, float u, float v) {
    const float cell = 1.0f / SkinCells, margin = static_cast<float>(SkinMargin) / SkinSize;
    // Coats fill the grid row by row. Coat 6 is column 2, row 1, so its cell starts at (0.5,
    // 0.25), and with a margin of 4/512 its u runs from about 0.508 to 0.742.
    const float x0 = static_cast<float>(coat % SkinCells) * cell,
                y0 = static_cast<float>(coat / SkinCells) * cell;
    return {x0 + margin + std::clamp(u, 0.0f, 1.0f) * (cell - 2 * margin),
            y0 + margin + std::clamp(v, 0.0f, 1.0f) * (cell - 2 * margin)};
}

} // namespace

// Angles blend component by component, not by the shorter way round: from 3 to -3 radians the turn
// passes through 0. Joints that b has no turn for keep a's, and t is not clamped, so values
// outside 0 to 1 extrapolate.
Pose Blend(const Pose& a, const Pose& b, float t) {
    Pose out = a;
    for (size_t j = 0; j < out.turn.size() && j < b.turn.size(); ++j)
        out.turn[j] = a.turn[j] + (b.turn[j] - a.turn[j]) * t;
    out.move = a.move + (b.move - a.move) * t;
    return out;
}

int Figure::AddJoint(const std::string& name, int parent, const D3DXVECTOR3& offset) {
    // A parent must already be in the list, so it has a lower index than its children.
    // JointMatrices depends on this to finish in one pass.
    if (HasJoint(name) || parent >= static_cast<int>(joints_.size()))
        throw std::logic_error("joint " + name + " is already there or has no parent");
    joints_.push_back({name, parent, offset});
    return static_cast<int>(joints_.size()) - 1;
}

bool Figure::HasJoint(const std::string& name) const {
    return std::any_of(joints_.begin(), joints_.end(), [&](const Joint& j) { return j.name == name; });
}

int Figure::JointIndex(const std::string& name) const {
    for (size_t j = 0; j < joints_.size(); ++j)
        if (joints_[j].name == name)
            return static_cast<int>(j);
    throw std::out_of_range("the figure has no joint " + name);
}

int Figure::AddCoat(const Coat& coat) {
    // The limit is one coat per cell, as InCell derives the cell from the coat's index.
    if (coats_.size() >= SkinCells * SkinCells)
        throw std::logic_error("a skin holds 16 coats");
    coats_.push_back(coat);
    return static_cast<int>(coats_.size()) - 1;
}

void Figure::AddPart(const std::string& joint, const MeshBuilder& shape, const D3DXMATRIX& placement,
                     int coat, int axis) {
    // Joint and coat are both checked before anything is changed, so a throw leaves the figure as
    // it was.
    const int j = JointIndex(joint);
    if (coat < 0 || coat >= static_cast<int>(coats_.size()))
        throw std::logic_error("a part of " + joint + " names no coat");
    MeshBuilder part = shape;
    // The box is measured before placement, so the wrap follows the part's own axis however it is
    // tilted on the joint.
    const MeshBox box = shape.Bounds();
    for (MeshVertex& v : part.Vertices()) {
        const auto [u, w] = Wrap(v.position, box, axis);
        v.u = u;
        v.v = w;
    }
    mesh_.Append(part, placement);
    // resize fills only the new tail, so it must come after Append. If 20 vertices join 100,
    // entries 100 to 119 get this joint and the older ones keep theirs.
    vertexJoint_.resize(mesh_.Vertices().size(), j);
    vertexCoat_.resize(mesh_.Vertices().size(), coat);
    // The part's number is the count before the increment, which is also the index of the entry
    // pushed to partWrapped_ next.
    vertexPart_.resize(mesh_.Vertices().size(), parts_++);
    partWrapped_.push_back(axis != LaidFlat);
}

Pose Figure::Rest() const {
    return {std::vector<D3DXVECTOR3>(joints_.size(), D3DXVECTOR3(0, 0, 0)), {0, 0, 0}};
}

std::vector<D3DXMATRIX> Figure::JointMatrices(const Pose& pose) const {
    std::vector<D3DXMATRIX> world(joints_.size());
    for (size_t j = 0; j < joints_.size(); ++j) {
        const Joint& joint = joints_[j];
        D3DXVECTOR3 at = joint.offset;
        // Only joints without a parent take the pose's move; the others inherit it through their
        // parent's matrix.
        if (joint.parent < 0)
            at += pose.move;
        D3DXMATRIX move;
        d3d::D3DXMatrixTranslation(&move, at.x, at.y, at.z);
        // Turning before moving spins the joint about its own origin; the other order would swing
        // its offset too. Joints the pose has no turn for stay unturned.
        const D3DXMATRIX local = Turn(j < pose.turn.size() ? pose.turn[j] : D3DXVECTOR3(0, 0, 0)) * move;
        world[j] = joint.parent < 0 ? local : local * world[static_cast<size_t>(joint.parent)];
    }
    return world;
}

std::vector<D3DXVECTOR3> Figure::Posed(const Pose& pose) const {
    const std::vector<D3DXMATRIX> world = JointMatrices(pose);
    std::vector<D3DXVECTOR3> out(mesh_.Vertices().size());
    for (size_t i = 0; i < out.size(); ++i)
        d3d::D3DXVec3TransformCoord(&out[i], &mesh_.Vertices()[i].position,
                                    &world[static_cast<size_t>(vertexJoint_[i])]);
    return out;
}

// The joint matrices hold only rotations and translations, and a normal ignores the translation,
// so its length is kept without normalizing again.
std::vector<D3DXVECTOR3> Figure::PosedNormals(const Pose& pose) const {
    const std::vector<D3DXMATRIX> world = JointMatrices(pose);
    std::vector<D3DXVECTOR3> out(mesh_.Vertices().size());
    for (size_t i = 0; i < out.size(); ++i)
        d3d::D3DXVec3TransformNormal(&out[i], &mesh_.Vertices()[i].normal,
                                     &world[static_cast<size_t>(vertexJoint_[i])]);
    return out;
}

D3DXVECTOR3 Figure::JointPosition(const Pose& pose, const std::string& joint) const {
    const D3DXMATRIX m = JointMatrices(pose)[static_cast<size_t>(JointIndex(joint))];
    // With row vectors the fourth row holds the translation, which is where the joint's origin
    // lands.
    return {m._41, m._42, m._43};
}

Md2Model BuildModel(const Figure& figure, const std::vector<FigureFrame>& frames, float modelScale,
                    const std::string& skin) {
    const MeshBuilder& mesh = figure.Mesh();
    Md2Model model;
    model.skin = skin;
    model.skinWidth = model.skinHeight = SkinSize;

    // One file vertex per place on a part; the seams of the wrapping only split texture
    // coordinates.
    std::map<std::tuple<int, long, long, long>, uint16_t> welded;
    std::vector<uint16_t> fileVertex(mesh.Vertices().size());
    std::vector<size_t> source; // the mesh vertex each file vertex takes its position from
    for (size_t i = 0; i < mesh.Vertices().size(); ++i) {
        // Positions match when they round to the same 1/10000 unit. The part number is in the key
        // because touching parts may hang on different joints and come apart in a pose.
        const D3DXVECTOR3& p = mesh.Vertices()[i].position;
        const auto key = std::make_tuple(figure.VertexParts()[i], std::lround(p.x * 1e4f),
                                         std::lround(p.y * 1e4f), std::lround(p.z * 1e4f));
        // The cap stops the index from wrapping round in 16 bits; a figure that large is refused
        // by the check after the loop.
        auto [it, added] = welded.emplace(key, static_cast<uint16_t>(std::min<size_t>(source.size(), 65535)));
        if (added)
            source.push_back(i);
        fileVertex[i] = it->second;
    }
    if (source.size() > Md2MaxVertices)
        throw std::runtime_error("the figure for " + skin + " has " + std::to_string(source.size()) +
                                 " vertices, more than the loader's 2048");

    std::map<std::pair<long, long>, uint16_t> coords;
    auto texCoord = [&](Md2TexCoord c) {
        // Coordinates are shared on a grid of 1/4096, an eighth of a pixel on the 512 pixel skin.
        const auto key = std::make_pair(std::lround(c.s * 4096), std::lround(c.t * 4096));
        auto [it, added] = coords.emplace(key, static_cast<uint16_t>(model.texCoords.size()));
        if (added)
            model.texCoords.push_back(c);
        return it->second;
    };
    for (size_t f = 0; f < mesh.FaceCount(); ++f) {
        // The first corner speaks for the whole face, since AddPart gives all vertices of a part
        // one coat.
        const int coat = figure.VertexCoats()[mesh.Indices()[3 * f]];
        const bool wrapped = figure.Wrapped(figure.VertexParts()[mesh.Indices()[3 * f]]);
        // The face works on its own copy of u, as its vertices may be shared with faces that do
        // not cross the seam. Corners at 0.95, 0.98 and 0.05 span 0.93, so 0.05 becomes 0.95 and
        // the face does not stretch across the whole cell.
        std::array<float, 3> u{};
        Md2Triangle t;
        for (int k = 0; k < 3; ++k)
            u[k] = mesh.Vertices()[mesh.Indices()[3 * f + k]].u;
        // A face across the seam behind takes the near side's picture mirrored.
        if (wrapped && *std::max_element(u.begin(), u.end()) - *std::min_element(u.begin(), u.end()) > 0.5f)
            for (float& x : u)
                x = x < 0.5f ? 1 - x : x;
        for (int k = 0; k < 3; ++k) {
            const uint32_t i = mesh.Indices()[3 * f + k];
            t.vertex[k] = fileVertex[i];
            t.texCoord[k] = texCoord(InCell(coat, u[k], mesh.Vertices()[i].v));
        }
        model.triangles.push_back(t);
    }

    for (const FigureFrame& frame : frames) {
        const std::vector<D3DXVECTOR3> posed = figure.Posed(frame.pose);
        // The lowest point is found anew for each frame. If it is at -0.2 and ground is 0, the
        // whole frame rises by 0.2.
        float lowest = posed.empty() ? 0 : posed[0].y;
        for (const D3DXVECTOR3& p : posed)
            lowest = std::min(lowest, p.y);
        Md2Frame out{frame.name, {}};
        for (size_t i : source) {
            D3DXVECTOR3 p = posed[i];
            p.y += frame.ground - lowest;
            // Division comes after the lift because ground is in world units. The scale must not
            // be zero.
            out.positions.push_back(p / modelScale);
        }
        model.frames.push_back(std::move(out));
    }
    return model;
}

std::string FrameName(const char* action, int number) {
    return std::string(action) + (number < 10 ? "0" : "") + std::to_string(number);
}

} // namespace assets
