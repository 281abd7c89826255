// brastel_figure_previews: contact sheets of the animated models as the game's loader reads
// their MD2 files (faces in the loader's order, flat normals) with their skins. Per set a
// sheet of the six figures in both skins idle, walking, striking and dead, and one of their
// skins, and their heads close by; per model a strip of every frame of each of its actions.
// The scenes' models get a sheet of their own (the spider resting and at the far end of
// each movement, the ships from three sides, drawn unlit as the scene draws them), their
// skins, and the spider's movements frame by frame, there and back.
#include "figure_models.h"
#include "files.h"
#include "mesh_preview.h"
#include "picture_files.h"
#include "scene_models.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <map>

using namespace assets;
using namespace d3d;

namespace {

constexpr int Cell = 240, CellHigh = 280, Small = 150, SmallHigh = 190, SceneCell = 360;

// The materials the game gives an MD2 piece and the hall gives its spider.
D3DMATERIAL9 PieceMaterial() {
    D3DMATERIAL9 m{};
    m.Diffuse = {0.9f, 0.9f, 0.9f, 1};
    m.Ambient = {0.9f, 0.9f, 0.9f, 0.9f};
    m.Specular = {0.1f, 0.1f, 0.1f, 1};
    m.Power = 5;
    return m;
}
D3DMATERIAL9 SpiderMaterial() {
    D3DMATERIAL9 m{};
    m.Diffuse = m.Ambient = {0.8f, 0.8f, 0.8f, 1};
    m.Specular = {0.2f, 0.2f, 0.2f, 1};
    m.Power = 50;
    return m;
}

// Where a picture is taken from; floor is the half width of the patch of floor under the
// model (0: none).
struct View {
    D3DXVECTOR3 eye, target;
    float fieldOfView = 0.75f;
    float floor = 0.4f;
};

// The frame's box in world units.
std::pair<D3DXVECTOR3, D3DXVECTOR3> Bounds(const Md2Read& file, int frame, float scale) {
    const auto& points = file.frames[static_cast<size_t>(frame)].positions;
    D3DXVECTOR3 low = points.front() * scale, high = low;
    for (const D3DXVECTOR3& p : points) {
        low = {std::min(low.x, p.x * scale), std::min(low.y, p.y * scale), std::min(low.z, p.z * scale)};
        high = {std::max(high.x, p.x * scale), std::max(high.y, p.y * scale), std::max(high.z, p.z * scale)};
    }
    return {low, high};
}

class Sheets {
public:
    Sheets(const std::filesystem::path& folder, int width, int height)
        : folder_(folder), stage_(folder, width, height),
          narrowness_(std::min(1.0f, static_cast<float>(width) / static_cast<float>(height))) {
        if (!stage_.Ready())
            throw std::runtime_error(stage_.Error());
    }

    // The figure at one frame on a patch of floor, seen from its front left; close shows the
    // top of the figure from near by.
    Image Frame(const FigureDesign& design, const Md2Read& file, int frame, bool white, bool close = false) {
        const std::string skin = "md2" + design.skinName + (white || design.sharedSkin ? "w.jpg" : "b.jpg");
        View view{Vec(1.15f, 0.65f, -0.68f), Vec(0, 0.36f, 0)};
        if (close) {
            float top = 0;
            for (const D3DXVECTOR3& p : file.frames[static_cast<size_t>(frame)].positions)
                top = std::max(top, p.y * design.layout.WorldScale());
            view = {Vec(0.4f, top, -0.15f), Vec(0, top - 0.08f, 0), 0.6f};
        }
        return Draw(file, frame, design.layout.WorldScale(), skin, view, PieceMaterial());
    }

    // Seen from the direction, far enough for the whole of the first frame to fit across
    // and up the picture.
    View Around(const Md2Read& file, float scale, const D3DXVECTOR3& direction, bool floor) const {
        const auto [low, high] = Bounds(file, 0, scale);
        const D3DXVECTOR3 centre = (low + high) * 0.5f;
        const float radius = Length(high - low) * 0.5f, fieldOfView = 0.6f;
        const float across = std::atan(narrowness_ * std::tan(fieldOfView / 2));
        const float distance = radius / std::sin(across) * 0.75f;
        return {centre + Normalized(direction) * distance, centre, fieldOfView, floor ? radius * 1.1f : 0};
    }

    Image Draw(const Md2Read& file, int frame, float scale, const std::string& skin, const View& view,
               const D3DMATERIAL9& material) {
        stage_.Begin(view.eye, view.target, view.fieldOfView, 200);
        if (view.floor > 0)
            stage_.DrawQuad(-view.floor, -view.floor, view.floor, view.floor, 0, stage_.Picture("white.jpg"));
        D3DXMATRIX identity;
        D3DXMatrixIdentity(&identity);
        stage_.DrawBuilt(Md2FrameMesh(file, frame, scale), identity, material, stage_.Picture(skin));
        return stage_.End();
    }

private:
    std::filesystem::path folder_;
    PreviewStage stage_;
    float narrowness_; // the picture's width over its height, at most 1
};

Md2Read Load(const std::filesystem::path& folder, const std::string& name) {
    const auto bytes = ReadFile(folder / "Data" / name);
    if (!bytes)
        throw std::runtime_error("cannot read Data/" + name);
    Md2Read file = ReadMd2(*bytes);
    if (!file.Ok())
        throw std::runtime_error(name + ": " + file.error);
    return file;
}

Image Skin(const std::filesystem::path& folder, const std::string& name) {
    const auto bytes = ReadFile(folder / "Textures" / name);
    const DecodeResult picture = bytes ? DecodePicture(name, *bytes) : DecodeResult{{}, "missing"};
    return picture.Ok() ? picture.image : Image(SkinSize, SkinSize);
}

void Write(const std::filesystem::path& path, const Image& image) {
    WriteFile(path, EncodePng(image));
    std::printf("%s\n", path.c_str());
}

void SceneModelSheets(Sheets& big, Sheets& small, const std::filesystem::path& folder,
                      const std::filesystem::path& output) {
    std::vector<Image> sheet, skins;
    for (const SceneModelDesign& design : SceneModelDesigns()) {
        const Md2Read file = Load(folder, design.file);
        skins.push_back(Skin(folder, design.skin));
        if (design.movements.empty()) {
            // The ships, spinning unlit: from the front left, from ahead and above, from below behind.
            for (const D3DXVECTOR3& side :
                 {Vec(0.7f, 0.35f, -1), Vec(1, 0.6f, 0.5f), Vec(-0.8f, -0.45f, -0.7f)})
                sheet.push_back(big.Draw(file, 0, design.scale, design.skin,
                                         big.Around(file, design.scale, side, false), UnlitMaterial()));
            continue;
        }
        // Resting from the front left and from above, then each movement at its far end.
        const D3DXVECTOR3 eye = Vec(1.1f, 0.75f, -0.8f);
        sheet.push_back(big.Draw(file, 0, design.scale, design.skin,
                                 big.Around(file, design.scale, eye, true), SpiderMaterial()));
        sheet.push_back(big.Draw(file, 0, design.scale, design.skin,
                                 big.Around(file, design.scale, Vec(0.3f, 1, -0.1f), true),
                                 SpiderMaterial()));
        for (const FrameRange& movement : design.movements)
            sheet.push_back(big.Draw(file, movement.last, design.scale, design.skin,
                                     big.Around(file, design.scale, eye, true), SpiderMaterial()));
        // Every movement there and back, as the scene plays it.
        std::vector<Image> strip;
        int columns = 0;
        for (const FrameRange& movement : design.movements)
            columns = std::max(columns, 2 * movement.Count() - 1);
        for (const FrameRange& movement : design.movements)
            for (int i = 0; i < columns; ++i) {
                const int step = i < movement.Count() ? i : 2 * (movement.Count() - 1) - i;
                strip.push_back(step >= 0 ? small.Draw(file, movement.first + step, design.scale, design.skin,
                                                       small.Around(file, design.scale, eye, true),
                                                       SpiderMaterial())
                                          : Image());
            }
        const std::string name = design.file.substr(0, design.file.find('.'));
        Write(output / ("scene-model-" + name + ".png"), ContactSheet(strip, columns));
    }
    Write(output / "scene-models.png", ContactSheet(sheet, 5));
    Write(output / "scene-model-skins.png", ContactSheet(skins, 3));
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
            const Md2Read file = Load(folder, design.file);
            const FrameLayout& l = design.layout;
            // Standing, mid-stride, at the blow and dead, in each skin.
            const int shown[] = {l.idle.first, l.walk.first + l.walk.Count() / 4,
                                 l.attack.first + (l.attack.Count() * 3) / 5, l.death.last};
            for (bool white : {true, false})
                for (int frame : shown)
                    sets[design.set].push_back(big.Frame(design, file, frame, white));
            for (bool white : {true, false})
                faces[design.set].push_back(big.Frame(design, file, l.idle.first, white, true));

            for (bool white : {true, false})
                skins[design.set].push_back(
                    Skin(folder, "md2" + design.skinName + (white ? "w.jpg" : "b.jpg")));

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
        Sheets scenes(folder, SceneCell, SceneCell);
        SceneModelSheets(scenes, small, folder, output);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brastel_figure_previews: %s\n", e.what());
        return 1;
    }
    return 0;
}
