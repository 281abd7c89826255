// brastel_figure_previews: contact sheets of the animated pieces as the game's loader reads
// their MD2 files (faces in the loader's order, flat normals) with their skins. Per set a
// sheet of the six figures in both skins idle, walking, striking and dead, and one of their
// skins, and their heads close by; per model a strip of every frame of each of its actions.
#include "figure_models.h"
#include "files.h"
#include "mesh_preview.h"
#include "picture_files.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <map>

using namespace assets;
using namespace d3d;

namespace {

constexpr int Cell = 240, CellHigh = 280, Small = 150, SmallHigh = 190;

// The frame's faces as the loader builds them, each with its own flat normal.
MeshBuilder LoadedFrame(const Md2Read& file, int frame, float scale) {
    MeshBuilder mesh;
    for (const LoadedTriangle& t : LoaderTriangles(file, frame)) {
        const D3DXVECTOR3 normal = Normalized(t.Normal());
        uint32_t corner[3];
        for (int k = 0; k < 3; ++k)
            corner[k] = mesh.AddVertex({t.corner[k] * scale, normal, t.texCoord[k].s, t.texCoord[k].t});
        mesh.AddTriangle(corner[0], corner[1], corner[2]);
    }
    return mesh;
}

// The material the game gives an MD2 piece.
D3DMATERIAL9 PieceMaterial() {
    D3DMATERIAL9 m{};
    m.Diffuse = {0.9f, 0.9f, 0.9f, 1};
    m.Ambient = {0.9f, 0.9f, 0.9f, 0.9f};
    m.Specular = {0.1f, 0.1f, 0.1f, 1};
    m.Power = 5;
    return m;
}

class Sheets {
public:
    Sheets(const std::filesystem::path& folder, int width, int height)
        : folder_(folder), stage_(folder, width, height) {
        if (!stage_.Ready())
            throw std::runtime_error(stage_.Error());
    }

    // The figure at one frame on a patch of floor, seen from its front left; close shows the
    // top of the figure from near by.
    Image Frame(const FigureDesign& design, const Md2Read& file, int frame, bool white, bool close = false) {
        const std::string skin = "md2" + design.skinName + (white || design.sharedSkin ? "w.jpg" : "b.jpg");
        if (close) {
            float top = 0;
            for (const D3DXVECTOR3& p : file.frames[static_cast<size_t>(frame)].positions)
                top = std::max(top, p.y * design.layout.WorldScale());
            stage_.Begin(Vec(0.4f, top, -0.15f), Vec(0, top - 0.08f, 0), 0.6f);
        } else {
            stage_.Begin(Vec(1.15f, 0.65f, -0.68f), Vec(0, 0.36f, 0), 0.75f);
        }
        stage_.DrawQuad(-0.4f, -0.4f, 0.4f, 0.4f, 0, stage_.Picture("white.jpg"));
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        stage_.DrawBuilt(LoadedFrame(file, frame, design.layout.WorldScale()), identity, PieceMaterial(),
                         stage_.Picture(skin));
        return stage_.End();
    }

private:
    std::filesystem::path folder_;
    PreviewStage stage_;
};

Md2Read Load(const std::filesystem::path& folder, const FigureDesign& design) {
    const auto bytes = ReadFile(folder / "Data" / design.file);
    if (!bytes)
        throw std::runtime_error("cannot read Data/" + design.file);
    Md2Read file = ReadMd2(*bytes);
    if (!file.Ok())
        throw std::runtime_error(design.file + ": " + file.error);
    return file;
}

void Write(const std::filesystem::path& path, const Image& image) {
    WriteFile(path, EncodePng(image));
    std::printf("%s\n", path.c_str());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <program folder> <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1], output = argv[2];
    try {
        Sheets big(folder, Cell, CellHigh), small(folder, Small, SmallHigh);
        std::map<int, std::vector<Image>> sets, skins, faces;
        for (const FigureDesign& design : FigureDesigns()) {
            const Md2Read file = Load(folder, design);
            const FrameLayout& l = design.layout;
            // Standing, mid-stride, at the blow and dead, in each skin.
            const int shown[] = {l.idle.first, l.walk.first + l.walk.Count() / 4,
                                 l.attack.first + (l.attack.Count() * 3) / 5, l.death.last};
            for (bool white : {true, false})
                for (int frame : shown)
                    sets[design.set].push_back(big.Frame(design, file, frame, white));
            for (bool white : {true, false})
                faces[design.set].push_back(big.Frame(design, file, l.idle.first, white, true));

            for (bool white : {true, false}) {
                const std::string skin = "md2" + design.skinName + (white ? "w.jpg" : "b.jpg");
                const auto bytes = ReadFile(folder / "Textures" / skin);
                const DecodeResult picture =
                    bytes ? DecodePicture(skin, *bytes) : DecodeResult{{}, "missing"};
                skins[design.set].push_back(picture.Ok() ? picture.image : Image(SkinSize, SkinSize));
            }

            std::vector<Image> strip;
            const FrameRange rows[] = {l.idle, l.walk, l.attack, l.death, l.victory};
            int columns = 0;
            for (const FrameRange& row : rows)
                columns = std::max(columns, row.Count());
            for (const FrameRange& row : rows) {
                if (row.Empty())
                    continue;
                for (int i = 0; i < columns; ++i)
                    strip.push_back(i < row.Count() ? small.Frame(design, file, row.first + i, true)
                                                    : Image());
            }
            const std::string name = design.file.substr(0, design.file.find('.'));
            Write(output / ("figure-" + name + ".png"), ContactSheet(strip, columns));
        }
        for (const auto& [set, frames] : sets)
            Write(output / ("figures-set" + std::to_string(set) + ".png"), ContactSheet(frames, 8));
        for (const auto& [set, pictures] : faces)
            Write(output / ("figure-tops-set" + std::to_string(set) + ".png"), ContactSheet(pictures, 6));
        for (const auto& [set, pictures] : skins)
            Write(output / ("figure-skins-set" + std::to_string(set) + ".png"), ContactSheet(pictures, 4));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brastel_figure_previews: %s\n", e.what());
        return 1;
    }
    return 0;
}
