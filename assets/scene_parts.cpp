/*
 * Builds the shared pieces of scene meshes: materials, blocks, turned bodies, rods and roughened
 * surfaces, all added to a caller's mesh in world units. InFrame then takes a finished model back
 * through the placement of the row that RowOf finds, so that placing the file restores its world
 * position.
 */
#include "scene_parts.h"

#include "noise.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assets {

using d3d::D3DXVECTOR3;

namespace {

// Each byte becomes a share of 255, so 0xFF9040 gives about 1, 0.565 and 0.251. The factor scales
// the colour but leaves alpha at 1.
d3d::D3DXCOLOR Rgb(uint32_t rgb, float factor = 1) {
    return {static_cast<float>(rgb >> 16 & 0xFF) / 255 * factor,
            static_cast<float>(rgb >> 8 & 0xFF) / 255 * factor, static_cast<float>(rgb & 0xFF) / 255 * factor,
            1};
}

} // namespace

MeshMaterial Textured(const std::string& picture, float specular, float power) {
    return {{1, 1, 1, 1}, {specular, specular, specular, 1}, power, {0, 0, 0, 1}, picture};
}

MeshMaterial Painted(uint32_t rgb, float specular, float power, float glow) {
    return {Rgb(rgb), {specular, specular, specular, 1}, power, Rgb(rgb, glow), ""};
}

void AddBlock(MeshBuilder& mesh, const D3DXVECTOR3& low, const D3DXVECTOR3& high, float bevel, float uvUnit) {
    const D3DXVECTOR3 size = high - low, centre = (low + high) * 0.5f;
    mesh.Append(BevelledBox(size, bevel, uvUnit), Place(centre));
}

void AddTurned(MeshBuilder& mesh, const Profile& profile, const D3DXVECTOR3& base, int segments, float uvUnit,
               bool faceted) {
    mesh.Append(Lathe(profile, {segments, faceted, 2, uvUnit, faceted ? 3.14159265f / segments : 0}),
                Place(base));
}

d3d::D3DXMATRIX Between(const D3DXVECTOR3& from, const D3DXVECTOR3& to) {
    const D3DXVECTOR3 up(0, 1, 0), along = Normalized(to - from);
    d3d::D3DXMATRIX turn, move;
    const D3DXVECTOR3 axis = Cross(up, along);
    // Rounding can push the dot product slightly past 1, where acos would return NaN.
    const float cosine = std::clamp(Dot(up, along), -1.0f, 1.0f);
    // Parallel directions give no usable axis: the part then stays as it is, or makes a half turn
    // about x when it must point straight down.
    if (Length(axis) < 1e-6f)
        d3d::D3DXMatrixRotationX(&turn, cosine > 0 ? 0 : 3.14159265f);
    else
        d3d::D3DXMatrixRotationAxis(&turn, &axis, std::acos(cosine));
    d3d::D3DXMatrixTranslation(&move, from.x, from.y, from.z);
    // Row vectors apply the left matrix first, so the part turns about its own origin before it
    // moves to `from`.
    return turn * move;
}

void AddRod(MeshBuilder& mesh, const D3DXVECTOR3& from, const D3DXVECTOR3& to, float radius, int segments,
            float uvUnit, float taper) {
    const float length = Length(to - from);
    // Starting and ending on the axis closes both ends.
    const Profile profile = {{0, 0}, {radius, 0, true}, {radius * taper, length, true}, {0, length}};
    mesh.Append(Lathe(profile, {segments, false, 1, uvUnit, 0}), Between(from, to));
}

void Roughen(MeshBuilder& mesh, const D3DXVECTOR3& centre, float amount, float frequency, uint32_t seed) {
    for (MeshVertex& v : mesh.Vertices()) {
        const D3DXVECTOR3 p = v.position * frequency;
        // The noise reads the current position, so moving a mesh before or after this call gives
        // different lumps.
        const float n = Perlin(p.x + 0.37f * p.y, p.z - 0.29f * p.y, 4096, 4096, seed) +
                        0.5f * Perlin(2 * p.y + 0.5f * p.x, 2 * p.z + 11, 4096, 4096, seed + 1);
        v.position = centre + (v.position - centre) * (1 + amount * n);
    }
    mesh.RecomputeNormals();
}

MeshBuilder InFrame(MeshBuilder model, const Placement& row) {
    const d3d::D3DXMATRIX placement = PlacementMatrix(row);
    d3d::D3DXMATRIX inverse;
    d3d::D3DXMatrixInverse(&inverse, nullptr, &placement);
    // The inverse followed by the row's placement cancels out, which needs a placement that can be
    // inverted.
    model.Transform(inverse);
    return model;
}

const Placement& RowOf(const SceneLayout& layout, const std::string& file) {
    // The match is exact, letter case included, and the returned reference points into the layout.
    for (const Placement& row : layout.objects)
        if (row.file == file)
            return row;
    throw std::out_of_range("scene " + std::to_string(layout.scene) + " places no " + file);
}

} // namespace assets
