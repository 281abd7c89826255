// The shapes of simple objects (a unit box, a sphere, a flat grid) and the routines that lay a
// unit-sized simple object over a box or a sphere (every object's debug box and sphere).
#pragma once

#include "simple_obj.h"

#include <vector>

namespace scene {

// A unit cube centred on its position, scaled by Scale.
class TSObjCube : public TSimpleObj {
public:
    TSObjCube(int32_t Index, const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation,
              const D3DXVECTOR3& Scale, D3DCOLOR Colour);
};

// A sphere of diameter Scale, texture-mapped around its vertical axis.
class TSObjSphere : public TSimpleObj {
public:
    TSObjSphere(int32_t Index, const D3DXVECTOR3& Position, float Scale, D3DCOLOR Colour, int32_t Slices,
                int32_t Stacks);

    int32_t Slices = 0, Stacks = 0;

private:
    // u around the y axis from -0.5 to 0.5, v from the top down; nothing when the clone fails.
    void MapTexture();
};

// The vertex of a grid: position, normal, colour, texture coordinates (36 bytes).
struct TVertexNormColTex {
    D3DXVECTOR3 Position;
    D3DXVECTOR3 Normal;
    D3DCOLOR Colour;
    float U, V;
};

// A flat grid in the x-z plane centred on its position, casting no shadow. Its indices are 16
// bits wide: a grid of more than 65,536 vertices is refused (logged) and draws nothing.
class TSObjGrid : public TSimpleObj {
public:
    TSObjGrid(int32_t Index, const D3DXVECTOR3& Position, int32_t CellsZ, int32_t CellsX, float SizeX,
              float SizeZ, D3DCOLOR Colour);

    int32_t CellsZ = 0, CellsX = 0;
    int32_t VertexCount = 0, IndexCount = 0;
    std::vector<TVertexNormColTex> Vertices;
    std::vector<uint32_t> Indices;

private:
    void BuildGrid(float SizeX, float SizeZ);
};

// Scale (Size, Size, Size) at Centre: on a sphere, a sphere of diameter Size.
void PlaceSimpleObj(engine::TSimpleObj* Obj, const D3DXVECTOR3& Centre, float Size);
// Scale Max - Min at the box's centre: a unit cube so placed covers the box exactly.
void FitSimpleObjToBox(engine::TSimpleObj* Obj, const D3DXVECTOR3& Min, const D3DXVECTOR3& Max);
void FitSimpleObjToBoxRec(engine::TSimpleObj* Obj, const engine::TBoundBox& Box);

} // namespace scene
