/*
 * Builds furniture and room parts out of blocks, turned profiles and extruded outlines, each
 * function returning its own finished MeshBuilder. Within a function, AddMaterial comes before the
 * geometry that wears it, so the order of calls decides both the look of a part and the material
 * numbers. Sizes are derived from a few constants at the top, and neighbouring blocks share edges
 * computed from them. Scenes then use Facing to find a yaw and Placed to position a copy.
 */
#include "furniture.h"
#include "angles.h"

#include "profile_pen.h"
#include "scene_parts.h"

#include <algorithm>
#include <cmath>

namespace assets {

using d3d::D3DXVECTOR3;

// Works on a copy, so one model can be placed many times with different positions and scales.
MeshBuilder Placed(const MeshBuilder& model, const D3DXVECTOR3& at, float yaw, float scale) {
    MeshBuilder m = model;
    m.Transform(Place(at, {0, yaw, 0}, {scale, scale, scale}));
    return m;
}

// The difference runs from target to model because the front is -z. A target straight ahead, from
// (0, 0) to (0, -5) in x and z, gives atan2(0, 5) = 0, so no turn. Height is ignored.
float Facing(const D3DXVECTOR3& at, const D3DXVECTOR3& target) {
    return std::atan2(at.x - target.x, at.z - target.z);
}

MeshBuilder RoomShell(const MeshBox& inside, float t, const MeshMaterial& walls,
                      const MeshMaterial& ceiling) {
    MeshBuilder m;
    m.AddMaterial(walls);
    const D3DXVECTOR3 &lo = inside.min, &hi = inside.max;
    const float uv = 8, bottom = lo.y - 1, top = hi.y + t;
    // The two side walls run the full depth including the corners, and the end walls fit between
    // them, so no blocks overlap at the corners. All start one unit under the floor, the thickness
    // of a FloorSlab.
    AddBlock(m, {lo.x - t, bottom, lo.z - t}, {lo.x, top, hi.z + t}, 0, uv);
    AddBlock(m, {hi.x, bottom, lo.z - t}, {hi.x + t, top, hi.z + t}, 0, uv);
    AddBlock(m, {lo.x, bottom, lo.z - t}, {hi.x, top, lo.z}, 0, uv);
    AddBlock(m, {lo.x, bottom, hi.z}, {hi.x, top, hi.z + t}, 0, uv);
    // Added second, which makes it material 1. The ceiling block fits between the walls and ends
    // flush with their tops.
    m.AddMaterial(ceiling);
    AddBlock(m, {lo.x, hi.y, lo.z}, {hi.x, top, hi.z}, 0, uv);
    return m;
}

MeshBuilder FloorSlab(const MeshMaterial& look, float x0, float z0, float x1, float z1, float top,
                      float uvUnit) {
    MeshBuilder m;
    m.AddMaterial(look);
    AddBlock(m, {x0, top - 1, z0}, {x1, top, z1}, 0, uvUnit);
    return m;
}

MeshBuilder Chair() {
    MeshBuilder m;
    m.AddMaterial(Textured("ewalnut.jpg", 0.3f, 30));
    const float w = 2.6f, d = 2.4f, seat = 2.7f, back = 6.2f, leg = 0.28f, uv = 2;
    // The loop runs over the two leg centres. Front legs stop under the cushion at 2.4, while the
    // rear ones go on to 6.2 and become the posts of the back.
    for (const float x : {-w / 2 + leg / 2, w / 2 - leg / 2}) {
        AddBlock(m, {x - leg / 2, 0, -d / 2}, {x + leg / 2, seat - 0.3f, -d / 2 + leg}, 0.04f, uv);
        AddBlock(m, {x - leg / 2, 0, d / 2 - leg}, {x + leg / 2, back, d / 2}, 0.04f, uv);
    }
    AddBlock(m, {-w / 2, seat - 0.6f, -d / 2}, {w / 2, seat - 0.3f, d / 2}, 0.05f, uv);
    for (const float y : {back - 1.4f, back - 0.5f})
        AddBlock(m, {-w / 2 + leg, y - 0.35f, d / 2 - leg * 0.8f}, {w / 2 - leg, y, d / 2 - leg * 0.2f},
                 0.05f, uv);
    // The upright ends at back - 1.75 = 4.45, exactly the lower edge of the lower rail, whose top
    // is 4.8 and whose height is 0.35.
    AddBlock(m, {-0.3f, seat, d / 2 - leg * 0.8f}, {0.3f, back - 1.75f, d / 2 - leg * 0.2f}, 0.05f, uv);
    m.AddMaterial(Painted(0x7A1E22, 0.15f, 10));
    // The cushion rests on the frame's top at 2.4 and stops one leg width short of the rear edge
    // to clear the posts.
    AddBlock(m, {-w / 2 + 0.1f, seat - 0.3f, -d / 2 + 0.1f}, {w / 2 - 0.1f, seat, d / 2 - leg}, 0.12f, uv);
    return m;
}

// One seat selects the armchair's measures; any other count takes the sofa's. Three seats give a
// width of 2 * 1.1 + 3 * 4.27 = 15.01.
MeshBuilder Upholstered(const MeshMaterial& cover, int seats) {
    MeshBuilder m;
    m.AddMaterial(cover);
    const float arm = 1.1f, seat = seats == 1 ? 3.2f : 4.27f, w = 2 * arm + seat * static_cast<float>(seats);
    const float d = seats == 1 ? 5 : 5.6f, uv = 3;
    AddBlock(m, {-w / 2, 0.6f, -d / 2}, {w / 2, 2.4f, d / 2}, 0.3f, uv);
    for (int i = 0; i < seats; ++i) {
        // Left edge of seat i, counted from the inner side of the left arm. Insetting each cushion
        // by 0.05 on both sides leaves a gap of 0.1 between neighbours.
        const float x0 = -w / 2 + arm + static_cast<float>(i) * seat;
        AddBlock(m, {x0 + 0.05f, 2.4f, -d / 2 + 0.1f}, {x0 + seat - 0.05f, 3.3f, d / 2 - 1.2f}, 0.35f, uv);
        AddBlock(m, {x0 + 0.05f, 3.3f, d / 2 - 1.7f}, {x0 + seat - 0.05f, 6.4f, d / 2 - 0.9f}, 0.4f, uv);
    }
    AddBlock(m, {-w / 2, 2.4f, d / 2 - 1.0f}, {w / 2, 7.0f, d / 2}, 0.4f, uv);
    for (const float side : {-1.0f, 1.0f})
        AddBlock(m, {side < 0 ? -w / 2 : w / 2 - arm, 2.4f, -d / 2},
                 {side < 0 ? -w / 2 + arm : w / 2, 4.6f, d / 2 - 0.5f}, 0.45f, uv);
    m.AddMaterial(Textured("ewalnut.jpg", 0.3f, 30));
    // The feet are 0.6 high, where the base block begins, and stand 0.6 in from the edges.
    for (const float x : {-w / 2 + 0.6f, w / 2 - 0.6f})
        for (const float z : {-d / 2 + 0.6f, d / 2 - 0.6f})
            AddTurned(m, {{0, 0}, {0.22f, 0, true}, {0.3f, 0.6f, true}, {0, 0.6f}}, {x, 0, z}, 12, 1);
    return m;
}

MeshBuilder StandingLamp(float height) {
    MeshBuilder m;
    m.AddMaterial(Painted(0x2A2620, 0.8f, 50));
    ProfilePen pole(1.4f);
    pole.Line(1.4f, 0.25f, true)
        .Round(0.5f, 0.5f, 4)
        .Line(0.15f, 0.7f)
        .Line(0.15f, height)
        .Line(0.3f, height + 0.1f, true)
        .FlatTop();
    AddTurned(m, pole.Get(), {0, 0, 0}, 20, 2);
    m.AddMaterial(Painted(0xF0DEB0, 0.1f, 10, 0.5f));
    // The shade runs from height - 1 to height + 1.6, so it hides the pole's end at height + 0.1.
    AddTurned(m, {{0, 0}, {2.3f, 0, true}, {1.5f, 2.6f, true}, {0, 2.6f}}, {0, height - 1.0f, 0}, 28, 2);
    return m;
}

MeshBuilder FramedPicture(float w, float h, const std::string& picture) {
    MeshBuilder m;
    const float t = 0.5f;
    m.AddMaterial(Textured("gold2.jpg", 0.9f, 60));
    // The top and bottom bars span the full outer width and the side bars fit between them. The
    // picture is only 0.15 deep, so it lies recessed in the frame.
    AddBlock(m, {-w / 2 - t, -h / 2 - t, -0.35f}, {w / 2 + t, -h / 2, 0}, 0.1f, 2);
    AddBlock(m, {-w / 2 - t, h / 2, -0.35f}, {w / 2 + t, h / 2 + t, 0}, 0.1f, 2);
    AddBlock(m, {-w / 2 - t, -h / 2, -0.32f}, {-w / 2, h / 2, 0}, 0.1f, 2);
    AddBlock(m, {w / 2, -h / 2, -0.32f}, {w / 2 + t, h / 2, 0}, 0.1f, 2);
    m.AddMaterial(Textured(picture, 0.1f, 10));
    AddBlock(m, {-w / 2, -h / 2, -0.15f}, {w / 2, h / 2, 0}, 0, std::max(w, h));
    return m;
}

MeshBuilder Drapes(float opening, float height, uint32_t rgb) {
    MeshBuilder m;
    m.AddMaterial(Painted(rgb, 0.2f, 12));
    const float width = 3.2f;
    for (const float side : {-1.0f, 1.0f}) {
        Outline folds;
        const int n = 14;
        for (int i = 0; i <= n; ++i) {
            const float t = static_cast<float>(i) / n;
            folds.push_back({t * width, 0.35f * std::sin(t * Pi * 6)});
        }
        // Walks back along the same three waves, shifted by 0.15, to close the outline into a
        // strip of cloth with thickness.
        for (int i = n; i >= 0; --i) {
            const float t = static_cast<float>(i) / n;
            folds.push_back({t * width, 0.35f * std::sin(t * Pi * 6) + 0.15f});
        }
        // The outline lies in x-y and is drawn out along z: its x runs along the wall, its
        // folds stand out from the wall (-z), and the cloth hangs along y.
        d3d::D3DXMATRIX turn;
        d3d::D3DXMatrixIdentity(&turn);
        // Maps y to -z and z to y. The minus sign makes this a pure rotation; without it the mesh
        // would be mirrored and its faces turned inside out.
        turn._22 = 0, turn._23 = -1, turn._32 = 1, turn._33 = 0;
        // The outline always runs from 0 to width, so the left drape is moved by a further width.
        // For an opening of 10 the drapes cover 5.1 to 8.3 and -8.3 to -5.1.
        turn._41 = side * (opening / 2 + 0.1f) - (side < 0 ? width : 0), turn._42 = height / 2,
        turn._43 = -0.3f;
        m.Append(Extrude(folds, height - 0.1f, 0, 3), turn);
    }
    m.AddMaterial(Painted(0xD8B048, 0.9f, 60));
    const float span = opening / 2 + width + 0.8f;
    AddBlock(m, {-span, height, -0.6f}, {span, height + 0.3f, -0.3f}, 0.1f, 1);
    return m;
}

MeshBuilder BandedChest() {
    MeshBuilder m;
    m.AddMaterial(Textured("wood_b.jpg", 0.2f, 15));
    AddBlock(m, {-3, 0, -1.6f}, {3, 2.6f, 1.6f}, 0.08f, 3);
    AddBlock(m, {-3.1f, 2.6f, -1.7f}, {3.1f, 3.3f, 1.7f}, 0.25f, 3);
    m.AddMaterial(Painted(0x2E2E2E, 0.6f, 40));
    // The bands stand 0.02 in front of the lid and 0.05 above it, so their faces never coincide
    // with the wood.
    for (const float x : {-2.2f, 2.2f})
        AddBlock(m, {x - 0.2f, 0.2f, -1.72f}, {x + 0.2f, 3.35f, 1.75f}, 0.04f, 1);
    // The lock spans 1.8 to 2.7 and so bridges the seam between box and lid at 2.6.
    AddBlock(m, {-0.35f, 1.8f, -1.8f}, {0.35f, 2.7f, -1.6f}, 0.05f, 1);
    return m;
}

MeshBuilder PanelDoor(float w, float h, const std::string& wood) {
    MeshBuilder m;
    const float uv = 3;
    m.AddMaterial(Textured(wood, 0.3f, 30));
    AddBlock(m, {-w / 2 - 0.7f, 0, -0.5f}, {-w / 2, h + 0.7f, 0}, 0.1f, uv);
    AddBlock(m, {w / 2, 0, -0.5f}, {w / 2 + 0.7f, h + 0.7f, 0}, 0.1f, uv);
    AddBlock(m, {-w / 2, h, -0.5f}, {w / 2, h + 0.7f, 0}, 0.1f, uv);
    for (const float side : {-1.0f, 1.0f}) {
        // Each leaf stops 0.02 short of the middle, leaving a visible seam of 0.04 between them.
        const float x0 = side < 0 ? -w / 2 : 0.02f, x1 = side < 0 ? -0.02f : w / 2;
        AddBlock(m, {x0, 0, -0.25f}, {x1, h, 0}, 0.05f, uv);
        // For a height of 10 the panels cover 0.9 to 4.35 and 5.9 to 9.35, which leaves the band
        // between them free for the knobs at 4.7.
        for (const float y : {h * 0.09f, h * 0.59f})
            AddBlock(m, {x0 + 0.5f, y, -0.38f}, {x1 - 0.5f, y + h * 0.345f, -0.2f}, 0.1f, uv);
    }
    m.AddMaterial(Painted(0xD8B048, 0.9f, 60));
    for (const float dx : {-0.5f, 0.5f})
        m.Append(Ball(0.22f, 10, 1), Place({dx, h * 0.47f, -0.5f}));
    return m;
}

} // namespace assets
