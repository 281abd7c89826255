// Each board body is a frame profile swept around the playing area, a floor under the
// squares, a bottom, and what gives the design its character: an inlaid brass line on the
// classic board, corner blocks of stone, posts with pyramid caps on the medieval board,
// rivets on the dungeon's, bone spikes on the horror board.
#include "board_meshes.h"
#include "angles.h"

#include "profile_pen.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assets {

namespace {

constexpr float Half = BoardPlayingArea / 2;
constexpr float TextureUnit = 30;

enum class Edge { Rounded, Chamfered, Ogee, Stepped, Padded, Sharp };
enum class Extra { None, BrassLine, StoneBlocks, Posts, Rivets, Spikes };

struct Frame {
    BoardBody body;
    float width; // of the frame beyond the playing area
    float top;   // height of the frame's top
    Edge edge;
    Extra extra;
    std::vector<MeshMaterial> materials; // only for designs without a picture
};

MeshMaterial Colour(float r, float g, float b, float specular, float power) {
    return {{r, g, b, 1}, {specular, specular, specular, 1}, power, {0, 0, 0, 1}, ""};
}

const std::vector<Frame>& Frames() {
    static const std::vector<Frame> frames = {
        {{"brett0.x", 2.67f, ""},
         7,
         7,
         Edge::Rounded,
         Extra::BrassLine,
         {Colour(0.34f, 0.18f, 0.08f, 0.45f, 30), Colour(0.86f, 0.66f, 0.3f, 0.9f, 60)}},
        {{"brettag.x", 1.0f, "BrettAgR_D.jpg"}, 6, 5, Edge::Rounded, Extra::None, {}},
        {{"brett12.x", 0, "wood39.jpg"}, 5, 4.5f, Edge::Chamfered, Extra::None, {}},
        {{"brett9a.x", 0.67f, "ewalnut.jpg"}, 6.5f, 5.5f, Edge::Ogee, Extra::None, {}},
        {{"brett10.x", 0, "metalbr.jpg"}, 3.5f, 3, Edge::Sharp, Extra::None, {}},
        {{"brett4a.x", 1.67f, "marblewhite.jpg"}, 7, 6, Edge::Stepped, Extra::None, {}},
        {{"brett4b.x", 1.67f, "marble26.jpg"}, 7, 6, Edge::Ogee, Extra::None, {}},
        {{"brett0b.x", 2.67f, ""},
         9,
         8,
         Edge::Chamfered,
         Extra::StoneBlocks,
         {Colour(0.56f, 0.54f, 0.5f, 0.1f, 8), Colour(0.42f, 0.4f, 0.37f, 0.1f, 8)}},
        {{"brett7.x", 0, "border8.jpg"}, 5, 4, Edge::Padded, Extra::None, {}},
        {{"brett3.x", 0, "watermarble.jpg"}, 8, 6, Edge::Sharp, Extra::Rivets, {}},
        {{"brett2.x", 0, "bmedieval.jpg"}, 7, 6, Edge::Chamfered, Extra::Posts, {}},
        {{"bretth.x", 0, ""},
         7,
         6,
         Edge::Ogee,
         Extra::Spikes,
         {Colour(0.2f, 0.07f, 0.05f, 0.3f, 20), Colour(0.86f, 0.82f, 0.7f, 0.4f, 25)}},
    };
    return frames;
}

// The frame's cross-section from the outer bottom (after the pen's start along the
// bottom) up the outer edge and in across the top.
void WriteOuterEdge(ProfilePen& pen, const Frame& f) {
    const float w = f.width, t = f.top;
    switch (f.edge) {
    case Edge::Rounded:
        pen.Line(w, t - 1.5f).Round(w - 1.5f, t, 5);
        break;
    case Edge::Chamfered:
        pen.Line(w, t - 1.0f, true).Line(w - 1.0f, t, true);
        break;
    case Edge::Ogee:
        pen.Line(w, t * 0.4f).Round(w - 1.2f, t * 0.6f, 4).Cove(w - 2.4f, t * 0.82f, 4);
        pen.Line(w - 2.4f, t - 0.6f).Round(w - 3.0f, t, 3);
        break;
    case Edge::Stepped:
        pen.Line(w, t * 0.3f, true)
            .Line(w - 1.6f, t * 0.3f, true)
            .Line(w - 1.6f, t - 0.9f)
            .Round(w - 2.5f, t, 4);
        break;
    case Edge::Padded:
        pen.Line(w, t * 0.25f).Round(w - 1.8f, t, 6);
        break;
    case Edge::Sharp:
        pen.Line(w, t - 0.4f, true).Line(w - 0.4f, t, true);
        break;
    }
    pen.Fold();
}

// From the top in to the playing area and down to the floor.
void WriteInnerEdge(ProfilePen& pen, const Frame& f) {
    const float floor = f.top - f.body.recess - BoardFloorClearance;
    if (f.extra == Extra::BrassLine)
        pen.Line(2.0f, f.top, true)
            .Line(2.0f, f.top - 0.4f, true)
            .Line(1.2f, f.top - 0.4f, true)
            .Line(1.2f, f.top, true);
    if (f.body.recess > 0) {
        pen.Line(0.5f, f.top, true).Line(0, f.top - 0.5f, true);
    } else {
        pen.Line(0, f.top, true);
    }
    pen.Line(0, floor, true);
}

MeshBuilder Square(float half, float y, bool up) {
    MeshBuilder square;
    AddCap(square, {{-half, -half}, {half, -half}, {half, half}, {-half, half}}, y, up, TextureUnit);
    return square;
}

// The positions of the four outer corners' centres, `inset` in from the outer edge.
std::vector<d3d::D3DXVECTOR3> Corners(const Frame& f, float inset, float y) {
    const float c = Half + f.width - inset;
    return {Vec(-c, y, -c), Vec(c, y, -c), Vec(c, y, c), Vec(-c, y, c)};
}

// Nothing may stand above the frame's top: the game puts the squares at the body's
// height plus the (negative) recess.
void AddExtras(MeshBuilder& mesh, const Frame& f) {
    switch (f.extra) {
    case Extra::None:
        break;
    case Extra::BrassLine:
        // A brass bead laid into the groove around the playing area, its crown just below
        // the top.
        mesh.UseMaterial(1);
        mesh.Append(SweepAround(ChamferedRectangle(2 * (Half + 1.6f), 2 * (Half + 1.6f), 0),
                                {{0.4f, f.top - 0.4f, true},
                                 {0.38f, f.top - 0.2f},
                                 {0.2f, f.top - 0.08f},
                                 {0, f.top - 0.05f},
                                 {-0.2f, f.top - 0.08f},
                                 {-0.38f, f.top - 0.2f},
                                 {-0.4f, f.top - 0.4f, true}},
                                TextureUnit),
                    Place({0, 0, 0}));
        break;
    case Extra::StoneBlocks: {
        // Blocks at the corners standing out from the frame.
        mesh.UseMaterial(1);
        const float size = f.width + 3;
        const MeshBuilder block = BevelledBox({size, f.top, size}, 0.8f, TextureUnit);
        for (const auto& c : Corners(f, f.width / 2 - 1.5f, f.top / 2))
            mesh.Append(block, Place(c));
        break;
    }
    case Extra::Posts: {
        // Square corner posts standing out, capped by low pyramids.
        const float post = f.width + 2, cap = 1.4f;
        const MeshBuilder box = BevelledBox({post, f.top - cap, post}, 0.3f, TextureUnit);
        ProfilePen roof(post * 0.7071f);
        roof.Line(0, cap, true);
        const MeshBuilder pyramid = Lathe(roof.Get(), {4, true, 1, TextureUnit, Pi / 4});
        for (const auto& c : Corners(f, f.width / 2 - 1, 0)) {
            mesh.Append(box, Place({c.x, (f.top - cap) / 2, c.z}));
            mesh.Append(pyramid, Place({c.x, f.top - cap, c.z}));
        }
        break;
    }
    case Extra::Rivets: {
        // Iron rivets along the sides of the frame.
        const MeshBuilder rivet = Ball(0.8f, 10, TextureUnit);
        const float r = Half + f.width;
        for (int k = -5; k <= 5; ++k) {
            const float along = static_cast<float>(k) * r / 5.5f;
            mesh.Append(rivet, Place({along, f.top / 2, -r}, {0, 0, 0}, {1, 1, 0.6f}));
            mesh.Append(rivet, Place({along, f.top / 2, r}, {0, 0, 0}, {1, 1, 0.6f}));
            mesh.Append(rivet, Place({-r, f.top / 2, along}, {0, 0, 0}, {0.6f, 1, 1}));
            mesh.Append(rivet, Place({r, f.top / 2, along}, {0, 0, 0}, {0.6f, 1, 1}));
        }
        break;
    }
    case Extra::Spikes: {
        // Bone spikes reaching out from the corners and the middles of the sides.
        mesh.UseMaterial(1);
        ProfilePen spike(1.9f);
        spike.Line(1.8f, 1.0f).Curve({{1.0f, 5.5f}, {0.0f, 11.0f}});
        const MeshBuilder horn = Lathe(spike.Get(), {12, false, 1, TextureUnit, 0});
        const float r = Half + f.width - 1.5f, y = f.top * 0.5f;
        for (int k = 0; k < 8; ++k) {
            const float a = Pi / 4 * static_cast<float>(k);
            const float reach = k % 2 == 1 ? r * 1.4142f : r;
            // Lying down (the horn's axis turned from y to outward), pointing along angle a.
            mesh.Append(horn, Place({reach * std::cos(a), y, reach * std::sin(a)}, {Pi / 2, Pi / 2 - a, 0}));
        }
        break;
    }
    }
}

} // namespace

const std::vector<BoardBody>& BoardBodies() {
    static const std::vector<BoardBody> bodies = [] {
        std::vector<BoardBody> list;
        for (const Frame& f : Frames())
            list.push_back(f.body);
        return list;
    }();
    return bodies;
}

const BoardBody* FindBoardBody(const std::string& file) {
    for (const BoardBody& body : BoardBodies())
        if (body.file == file)
            return &body;
    return nullptr;
}

MeshBuilder BoardMesh(const BoardBody& body) {
    const auto frame = std::find_if(Frames().begin(), Frames().end(),
                                    [&](const Frame& f) { return f.body.file == body.file; });
    const Frame& f = frame != Frames().end() ? *frame : Frames().front();
    MeshBuilder mesh;
    if (f.materials.empty())
        mesh.AddMaterial({{1, 1, 1, 1}, {0.3f, 0.3f, 0.3f, 1}, 20, {0, 0, 0, 1}, f.body.picture});
    for (const MeshMaterial& m : f.materials)
        mesh.AddMaterial(m);
    mesh.UseMaterial(0);

    ProfilePen pen(f.width);
    WriteOuterEdge(pen, f);
    WriteInnerEdge(pen, f);
    const Outline playingArea = {{-Half, -Half}, {Half, -Half}, {Half, Half}, {-Half, Half}};
    mesh.Append(SweepAround(playingArea, pen.Get(), TextureUnit), Place({0, 0, 0}));
    mesh.Append(Square(Half, f.top - f.body.recess - BoardFloorClearance, true), Place({0, 0, 0}));
    mesh.Append(Square(Half, 0, false), Place({0, 0, 0}));
    AddExtras(mesh, f);
    return mesh;
}

} // namespace assets
