// Where the scenes put the board, its stand and their meshes: the rows the environment
// builder places them by (position, rotation about x, y and z in radians, scale), the
// scene's floor height and its lights. The generator sizes the stands and rooms from these
// rows, the tests check that the pieces fit together, and the previews assemble the scenes.
#pragma once

#include "scene_terrain.h"

#include "d3d/d3dx_math.h"

#include <string>
#include <vector>

namespace assets {

struct Placement {
    std::string file;
    d3d::D3DXVECTOR3 position{0, 0, 0};
    d3d::D3DXVECTOR3 rotation{0, 0, 0};
    d3d::D3DXVECTOR3 scale{1, 1, 1};
    std::string texture; // the row's texture; empty when the mesh carries its own look
    bool room = false;   // a part of the room around the board (walls, floor, ceiling)
    bool unlit = false;  // drawn with lighting off
};

struct SceneLayout {
    int scene = 0;
    std::string title;
    std::string board;     // the board body of the scene's design
    bool boardMesh = true; // false: only the squares (the board terrain) at the board position
    d3d::D3DXVECTOR3 boardPosition{0, 0, 0};
    d3d::D3DXVECTOR3 boardScale{0.05222f, 0.0523f, 0.05222f};
    Placement stand;                      // file empty: the board has no stand
    float floor = 0;                      // height of the floor the stand and the room stand on
    std::vector<d3d::D3DXVECTOR3> lights; // the main light first, then the scene's own
    std::vector<Placement> objects;       // in creation order, without the stand
    std::vector<Placement> models;        // the animated models (MD2), the texture their skin
    std::string floorMesh;                // the mesh whose top is the floor; empty: none
    bool enclosed = true;                 // the room holds the board and every light (false: open air)
    SceneTerrain terrain;                 // the landscape whose cells carry the board, if any
    // Where the game's camera starts (12 up, at the near end of its region) and its field of view.
    d3d::D3DXVECTOR3 camera{0, 12, 0};
    float fieldOfView = 0.261799f;
    float farPlane = 150;
    d3d::D3DXVECTOR3 overview{0, 0, 0}; // where the previews see the whole scene from
};

// The scenes whose stand or meshes the generator makes.
const std::vector<SceneLayout>& SceneLayouts();
// The layout of that scene, or nullptr.
const SceneLayout* FindSceneLayout(int scene);

// The world matrix of a row: scale, roll (z), pitch (x), yaw (y), move.
d3d::D3DXMATRIX PlacementMatrix(const Placement& placement);

// The board's box in the world: its playing area's width at the scene's board scale,
// from the board position up (the height of the body is not counted).
struct WorldBox {
    d3d::D3DXVECTOR3 min, max;
};
WorldBox BoardFootprint(const SceneLayout& layout);

} // namespace assets
