// Furniture and room parts that several scenes share, each made around the origin in world
// units: facing -z, standing on y = 0, and (for what hangs on a wall) with its back on the
// wall plane z = 0. Placed() puts them where a scene wants them.
#pragma once

#include "mesh_kit.h"

namespace assets {

// The model scaled, turned by yaw about y and moved to `at`.
MeshBuilder Placed(const MeshBuilder& model, const d3d::D3DXVECTOR3& at, float yaw, float scale = 1);
// The yaw that turns a model's -z front at `at` towards `target`.
float Facing(const d3d::D3DXVECTOR3& at, const d3d::D3DXVECTOR3& target);

// Walls of the thickness around the inside box, standing from below its floor to above its
// ceiling, and the ceiling (material 1).
MeshBuilder RoomShell(const MeshBox& inside, float thickness, const MeshMaterial& walls,
                      const MeshMaterial& ceiling);

// A floor slab one unit thick whose top lies at `top`, over the rectangle (x0, z0)..(x1, z1).
MeshBuilder FloorSlab(const MeshMaterial& look, float x0, float z0, float x1, float z1, float top,
                      float uvUnit);

// A dining chair with a cushioned seat.
MeshBuilder Chair();
// An upholstered armchair (one seat) or sofa on turned feet, covered in the material.
MeshBuilder Upholstered(const MeshMaterial& cover, int seats);
// A standing lamp: a dark pole of the height and a glowing shade on top.
MeshBuilder StandingLamp(float height);
// A framed picture w x h, centred on the origin.
MeshBuilder FramedPicture(float w, float h, const std::string& picture);
// Two drapes gathered in folds to both sides of an opening `opening` wide, `height` high,
// with their rod.
MeshBuilder Drapes(float opening, float height, uint32_t rgb);
// A wooden chest with a lid and iron bands, its lock facing -z.
MeshBuilder BandedChest();
// A panelled double door w x h in its frame, with brass knobs.
MeshBuilder PanelDoor(float w, float h, const std::string& wood);

} // namespace assets
