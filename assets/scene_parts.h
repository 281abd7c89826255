// Parts the scenes' furniture and rooms are built from, and the step that puts a model
// made in world units into the frame of the row that places its file.
#pragma once

#include "mesh_kit.h"
#include "mesh_shapes.h"
#include "scene_layouts.h"

#include <string>

namespace assets {

// A material showing the picture (a name of the manifest).
MeshMaterial Textured(const std::string& picture, float specular = 0.2f, float power = 20);
// A material of one colour (0xRRGGBB), optionally glowing by `glow` of its colour.
MeshMaterial Painted(uint32_t rgb, float specular = 0.2f, float power = 20, float glow = 0);

// A bevelled box from low to high.
void AddBlock(MeshBuilder& mesh, const d3d::D3DXVECTOR3& low, const d3d::D3DXVECTOR3& high, float bevel,
              float uvUnit);
// A turned body from the profile, standing on `base`.
void AddTurned(MeshBuilder& mesh, const Profile& profile, const d3d::D3DXVECTOR3& base, int segments,
               float uvUnit, bool faceted = false);

// The placement that stands a part made along +y from the origin at `from`, its +y axis
// pointing at `to` (no scaling).
d3d::D3DXMATRIX Between(const d3d::D3DXVECTOR3& from, const d3d::D3DXVECTOR3& to);
// A round rod (closed at both ends) of the radius from `from` to `to`, tapering to
// radius x taper at `to`.
void AddRod(MeshBuilder& mesh, const d3d::D3DXVECTOR3& from, const d3d::D3DXVECTOR3& to, float radius,
            int segments, float uvUnit, float taper = 1);

// Pushes every vertex out from `centre` by up to `amount` of its distance, by noise of its
// position (`frequency` lumps per unit), then smooths the normals: rocks, stones and
// mountains. The same position always moves the same way, so the surface stays closed.
void Roughen(MeshBuilder& mesh, const d3d::D3DXVECTOR3& centre, float amount, float frequency, uint32_t seed);

// The model, made in world units where the scene shows it, moved into the file's own
// coordinates so that the row's placement puts it back there.
MeshBuilder InFrame(MeshBuilder model, const Placement& row);

// The first row of the layout that places the file; throws std::out_of_range when none does.
const Placement& RowOf(const SceneLayout& layout, const std::string& file);

// A scene mesh's maker: the model Make builds in world units, put into the frame of the
// first row that places File.
template <MeshBuilder (*Make)(), const char* File> MeshBuilder Fitted(const SceneLayout& layout) {
    return InFrame(Make(), RowOf(layout, File));
}

} // namespace assets
