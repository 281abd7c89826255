/*
 * Builds the furniture meshes that boards rest on, in each mesh's own units. StandMesh looks a
 * file name up in the Stands table, fetches that row's scene layout, lets FitStand turn its world
 * measurements into a StandFit, and hands this to the row's builder. The builders put the upper
 * face of the top at f.top and the feet at f.floor and derive the other sizes from these and from
 * the board's size, so a changed layout reshapes the whole stand.
 */
#include "stand_meshes.h"

#include "board_meshes.h"
#include "profile_pen.h"
#include "scene_parts.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace assets {

using d3d::D3DXVECTOR3;

namespace {

// Marble pedestal table: a thick slab, a turned column and a round foot.
MeshBuilder MarblePedestal(const StandFit& f) {
    MeshBuilder mesh;
    mesh.AddMaterial(Textured("marble15.jpg", 0.6f, 60));
    // The table is square and 8% larger than the board's longer side. rowRoom widens the slab
    // along x only and stays out of w, so the foot and column do not grow with it.
    const float height = f.top - f.floor, w = std::max(f.width, f.depth) * 1.08f, uv = 40;
    const float slab = height * 0.07f, slabX = w / 2 + f.rowRoom;
    AddBlock(mesh, {f.centreX - slabX, f.top - slab, f.centreZ - w / 2},
             {f.centreX + slabX, f.top, f.centreZ + w / 2}, slab * 0.3f, uv);
    // Here under is a height above the floor, not a coordinate: the profile runs from 0 to under
    // and Place lifts it to f.floor, so it ends at the slab's underside. A height of 10 gives a
    // slab of 0.7 and an under of 9.3.
    const float foot = w * 0.34f, column = w * 0.11f, under = height - slab;
    ProfilePen pen(foot);
    pen.Line(foot, under * 0.04f).Round(foot * 0.8f, under * 0.08f, 4).Cove(column * 1.6f, under * 0.16f, 5);
    pen.Bead(under * 0.03f, column * 0.25f, 4).Line(column * 1.2f, under * 0.24f);
    pen.Curve({{column, under * 0.5f}, {column * 1.05f, under * 0.78f}, {column * 1.3f, under * 0.86f}});
    pen.Bead(under * 0.03f, column * 0.25f, 4).Cove(w * 0.3f, under, 6).FlatTop();
    mesh.Append(Lathe(pen.Get(), {36, false, 3, uv, 0}), Place({f.centreX, f.floor, f.centreZ}));
    return mesh;
}

// Walnut table: a top with a rounded edge, an apron and four tapered legs.
MeshBuilder WalnutTable(const StandFit& f) {
    MeshBuilder mesh;
    mesh.AddMaterial(Textured("ewalnut.jpg", 0.3f, 30));
    const float height = f.top - f.floor, w = f.width * 1.2f + 2 * f.rowRoom, d = f.depth * 1.2f, uv = 8;
    const float top = height * 0.06f, apron = height * 0.12f, leg = f.width * 1.2f * 0.06f;
    AddBlock(mesh, {f.centreX - w / 2, f.top - top, f.centreZ - d / 2},
             {f.centreX + w / 2, f.top, f.centreZ + d / 2}, top * 0.45f, uv);
    const float ax = w / 2 - leg * 0.9f, az = d / 2 - leg * 0.9f;
    AddBlock(mesh, {f.centreX - ax, f.top - top - apron, f.centreZ - az},
             {f.centreX + ax, f.top - top, f.centreZ + az}, leg * 0.1f, uv);
    for (const float sx : {-1.0f, 1.0f})
        for (const float sz : {-1.0f, 1.0f}) {
            // A square leg narrowing towards the floor: a four-sided lathe.
            const Profile profile = {
                {0, 0}, {leg * 0.45f, 0, true}, {leg * 0.7f, height - top, true}, {0, height - top}};
            // The eighth of a turn squares the four-sided lathe up with the table's edges. With
            // the radius measured to a corner, 0.7 leg at the top makes a side of about 0.99 leg,
            // and as the centre sits leg / 2 inside ax, the outer face is nearly flush with the
            // apron.
            mesh.Append(Lathe(profile, {4, true, 1, uv, 3.14159265f / 4}),
                        Place({f.centreX + sx * (ax - leg / 2), f.floor, f.centreZ + sz * (az - leg / 2)}));
        }
    return mesh;
}

// Bedroom table: a square top over a drawer rail, on four turned legs.
MeshBuilder TurnedLegTable(const StandFit& f) {
    MeshBuilder mesh;
    mesh.AddMaterial(Textured("wood38.jpg", 0.35f, 40));
    const float height = f.top - f.floor, w = f.width * 1.12f + 2 * f.rowRoom, d = f.depth * 1.12f, uv = 1;
    const float top = height * 0.05f, rail = height * 0.14f, leg = f.width * 1.12f * 0.05f;
    AddBlock(mesh, {f.centreX - w / 2, f.top - top, f.centreZ - d / 2},
             {f.centreX + w / 2, f.top, f.centreZ + d / 2}, top * 0.4f, uv);
    const float ax = w / 2 - leg * 1.2f, az = d / 2 - leg * 1.2f, under = height - top;
    AddBlock(mesh, {f.centreX - ax, f.top - top - rail, f.centreZ - az},
             {f.centreX + ax, f.top - top, f.centreZ + az}, leg * 0.1f, uv);
    // Drawer fronts with knobs on the side facing the room.
    for (const float sx : {-0.5f, 0.5f}) {
        AddBlock(mesh,
                 {f.centreX + sx * ax - ax * 0.42f, f.top - top - rail * 0.85f, f.centreZ - az - leg * 0.08f},
                 {f.centreX + sx * ax + ax * 0.42f, f.top - top - rail * 0.15f, f.centreZ - az + leg * 0.2f},
                 leg * 0.05f, uv);
        mesh.Append(Ball(leg * 0.25f, 10, uv),
                    Place({f.centreX + sx * ax, f.top - top - rail * 0.5f, f.centreZ - az - leg * 0.25f}));
    }
    // Heights are fractions of under, so the leg ends at the underside of the top. The straight
    // part begins at 0.72 * 0.95 = 0.684 of the table's height, below the rail's lower edge at
    // 0.81, which keeps the turned shapes clear of the rail.
    ProfilePen pen(leg * 0.35f);
    pen.Line(leg * 0.4f, under * 0.05f)
        .Curve({{leg * 0.55f, under * 0.2f}, {leg * 0.35f, under * 0.45f}})
        .Bead(under * 0.04f, leg * 0.2f, 4)
        .Curve({{leg * 0.5f, under * 0.6f}, {leg * 0.4f, under * 0.7f}})
        .Line(leg * 0.5f, under * 0.72f, true)
        .Line(leg * 0.5f, under, true)
        .FlatTop();
    const MeshBuilder turned = Lathe(pen.Get(), {16, false, 1, uv, 0});
    for (const float sx : {-1.0f, 1.0f})
        for (const float sz : {-1.0f, 1.0f})
            mesh.Append(turned, Place({f.centreX + sx * (ax - leg * 0.5f), f.floor,
                                       f.centreZ + sz * (az - leg * 0.5f)}));
    return mesh;
}

// Long plank table: four planks on two trestles joined by a stretcher.
MeshBuilder TrestleTable(const StandFit& f) {
    MeshBuilder mesh;
    mesh.AddMaterial(Textured("bucketi.jpg", 0.15f, 15));
    // Long enough for the book and the candle that the room puts on it beside the board.
    const float height = f.top - f.floor, w = f.width * 3.1f, d = f.depth * 1.25f, uv = 3;
    // Four planks and three gaps fill d exactly: a d of 100 gives gaps of 1 and planks of 24.25,
    // the last one starting at 75.75.
    const float plank = height * 0.06f, gap = d * 0.01f, each = (d - 3 * gap) / 4;
    for (int i = 0; i < 4; ++i) {
        const float z0 = f.centreZ - d / 2 + static_cast<float>(i) * (each + gap);
        // As w is 3.1 board widths, the planks reach 1.05 widths beyond the board on either side.
        // That stands in for rowRoom, which is not read here, so compare the two before shortening
        // the table.
        AddBlock(mesh, {f.centreX - w / 2, f.top - plank, z0}, {f.centreX + w / 2, f.top, z0 + each},
                 plank * 0.2f, uv);
    }
    // Unlike in the other builders, under is a y coordinate here and already includes f.floor.
    const float beam = height * 0.07f, under = f.top - plank;
    for (const float sx : {-1.0f, 1.0f}) {
        const float x = f.centreX + sx * w * 0.36f;
        // Cross beam under the planks, two slanted legs and a foot.
        AddBlock(mesh, {x - beam / 2, under - beam, f.centreZ - d * 0.45f},
                 {x + beam / 2, under, f.centreZ + d * 0.45f}, beam * 0.1f, uv);
        AddBlock(mesh, {x - beam * 0.6f, f.floor, f.centreZ - d * 0.42f},
                 {x + beam * 0.6f, f.floor + beam, f.centreZ + d * 0.42f}, beam * 0.1f, uv);
        const float legLength = under - beam - f.floor - beam;
        for (const float sz : {-1.0f, 1.0f}) {
            // Each leg is the slanted side of a right triangle: legLength 4 and spread 3 would
            // give 5 and a tilt of about 37 degrees. The extra half beam sinks the ends into the
            // foot and the cross beam. Moving the centre by spread / 2 puts one end at the
            // trestle's middle and the other spread away from it.
            const float spread = d * 0.22f, tilt = std::atan2(spread, legLength);
            const float length = std::sqrt(legLength * legLength + spread * spread) + beam * 0.5f;
            mesh.Append(
                BevelledBox({beam * 0.8f, length, beam}, beam * 0.1f, uv),
                Place({x, f.floor + beam + legLength / 2, f.centreZ + sz * spread / 2}, {sz * tilt, 0, 0}));
        }
    }
    AddBlock(mesh, {f.centreX - w * 0.36f, f.floor + height * 0.3f, f.centreZ - beam * 0.4f},
             {f.centreX + w * 0.36f, f.floor + height * 0.3f + beam * 0.8f, f.centreZ + beam * 0.4f},
             beam * 0.1f, uv);
    return mesh;
}

// Stone plinth: a stepped base, an eight-sided shaft and a moulded cap.
MeshBuilder StonePlinth(const StandFit& f) {
    MeshBuilder mesh;
    mesh.AddMaterial(Textured("bstone1.jpg", 0.1f, 8));
    const float height = f.top - f.floor, w = std::max(f.width, f.depth) * 1.05f, uv = 60;
    const float cap = height * 0.08f, step = height * 0.05f, capX = w / 2 + f.rowRoom;
    AddBlock(mesh, {f.centreX - capX, f.top - cap, f.centreZ - w / 2},
             {f.centreX + capX, f.top, f.centreZ + w / 2}, cap * 0.15f, uv);
    AddBlock(mesh, {f.centreX - w * 0.44f, f.top - cap * 1.6f, f.centreZ - w * 0.44f},
             {f.centreX + w * 0.44f, f.top - cap, f.centreZ + w * 0.44f}, cap * 0.1f, uv);
    AddBlock(mesh, {f.centreX - w * 0.5f, f.floor, f.centreZ - w * 0.5f},
             {f.centreX + w * 0.5f, f.floor + step, f.centreZ + w * 0.5f}, step * 0.15f, uv);
    AddBlock(mesh, {f.centreX - w * 0.42f, f.floor + step, f.centreZ - w * 0.42f},
             {f.centreX + w * 0.42f, f.floor + 2 * step, f.centreZ + w * 0.42f}, step * 0.15f, uv);
    // Both limits are heights above the floor. With a height of 100 the steps end at 10 and the
    // moulding under the cap begins at 87.2, so the shaft is 77.2 long; its profile counts from 0
    // again, which is why Place adds from.
    const float shaft = w * 0.3f, from = 2 * step, to = height - cap * 1.6f;
    const Profile profile = {{0, 0},
                             {shaft * 1.1f, 0, true},
                             {shaft, (to - from) * 0.1f},
                             {shaft * 0.92f, (to - from) * 0.9f},
                             {shaft * 1.1f, to - from, true},
                             {0, to - from}};
    mesh.Append(Lathe(profile, {8, true, 2, uv, 3.14159265f / 8}),
                Place({f.centreX, f.floor + from, f.centreZ}));
    return mesh;
}

struct Stand {
    const char* file;
    int scene;
    MeshBuilder (*make)(const StandFit&);
};

// One new row makes a stand known to both lookups below. File names must be unique because the
// first match wins, and the scene must be one that FindSceneLayout knows, as its result is
// dereferenced.
const Stand Stands[] = {
    {"table1.x", 1, MarblePedestal}, {"lrtable.x", 2, WalnutTable}, {"table7.x", 3, TurnedLegTable},
    {"table2.x", 5, TrestleTable},   {"table.x", 8, StonePlinth},
};

} // namespace

// A mesh point reaches the world as position + local * scale, so heights and centres are turned
// back by subtracting the stand's position and dividing by its scale, which must not be 0. With
// the board at y 2.004, the stand at 0 and a y scale of 0.5, top is (2.004 - 0.004) / 0.5 = 4.
StandFit FitStand(const SceneLayout& layout) {
    const Placement& stand = layout.stand;
    const D3DXVECTOR3 s = stand.scale;
    const MeshBox body = BoardMesh(*FindBoardBody(layout.board)).Bounds();
    StandFit fit;
    fit.top = (layout.boardPosition.y - StandGap - stand.position.y) / s.y;
    fit.floor = (layout.floor - stand.position.y) / s.y;
    fit.centreX = (layout.boardPosition.x - stand.position.x) / s.x;
    fit.centreZ = (layout.boardPosition.z - stand.position.z) / s.z;
    // Sizes need only the two scales: a body 8 wide at board scale 1 measures 16 in the units of a
    // stand scaled by 0.5.
    fit.width = body.Size().x * layout.boardScale.x / s.x;
    fit.depth = body.Size().z * layout.boardScale.z / s.z;
    fit.rowRoom = CapturedRowsRoom / s.x;
    return fit;
}

bool IsStandMesh(const std::string& file) {
    return std::any_of(std::begin(Stands), std::end(Stands), [&](const Stand& s) { return file == s.file; });
}

// Builds the mesh anew on each call. An unknown name throws std::out_of_range, so ask IsStandMesh
// first when the name may belong to something else.
MeshBuilder StandMesh(const std::string& file) {
    for (const Stand& s : Stands)
        if (file == s.file)
            return s.make(FitStand(*FindSceneLayout(s.scene)));
    throw std::out_of_range("no stand " + file);
}

} // namespace assets
