// The meshes (the piece sets, board bodies, stands and the finished scenes' meshes are
// generated, the other scenes' meshes come later), the animated models of the pieces and
// the scenes, the effect files (written by hand in assets/effects/), the help pages that a
// later step of the project makes and the package the game can also read from. Listed now so that the
// manifest is complete and the test can say what is still missing.
#include "figure_models.h"
#include "manifest_rows.h"
#include "mesh_files.h"
#include "scene_meshes.h"
#include "scene_models.h"
#include "stand_meshes.h"

#include "game/pieces/piece_set_tables.h"

#include <string>

namespace assets {

using rows::Later;

namespace {

// An animated model of a scene and the frames it needs: its highest frame played + 1.
struct Md2Row {
    const char* name;
    int frames;
    const char* use;
};

constexpr const char* TypeNames[game::FigurTypeCount] = {"pawn", "rook", "bishop", "knight", "queen", "king"};

void AddModel(std::vector<Asset>& list, const std::string& name, int frames, const std::string& use) {
    Asset a =
        Later("Data", name, Kind::Model,
              FindFigureDesign(name) || FindSceneModel(name) ? Status::Generated : Status::Pending, use);
    a.md2Frames = frames;
    list.push_back(a);
}

} // namespace

void AddModelsAndPendingFiles(std::vector<Asset>& list) {
    // The mesh piece sets' models in set and type order, then the boards and scenes.
    std::vector<std::string> meshes;
    for (uint8_t set = 0; set < game::PieceSetCount; ++set)
        if (game::IsMeshPieceSet(set))
            for (const char* file : game::PieceSetRow(set)->ModelFiles)
                meshes.emplace_back(file);
    for (const char* mesh :
         {// Board bodies and stands
          "brett0.x", "brettag.x", "brett12.x", "brett9a.x", "brett10.x", "brett4a.x", "brett4b.x",
          "brett0b.x", "brett7.x", "brett3.x", "brett2.x", "bretth.x", "table1.x", "lrtable.x", "table7.x",
          "table2.x", "table.x",
          // Scene 1
          "room1.x", "room11.x", "ctable.x", "lamp6.x", "room12.x", "room13.x", "room14.x", "room15.x",
          "room16.x", "room17.x", "room18.x", "room19.x", "room20.x", "room1d.x", "room1w.x", "room1s.x",
          "room1sb.x", "room1f.x",
          // Scene 2
          "room1wall.x", "room1fa.x", "lrsofa.x", "lrsessel.x", "lrtisch.x", "lrdesk.x", "lrvorhang.x",
          "lrstehlampe.x", "lrpainting2.x", "lrtisch2.x", "lrtuere.x", "lrplant.x", "lrpuf.x",
          // Scene 3
          "room1a.x", "room1ad.x", "room3w.x", "chair2.x", "bookcase.x", "chest3.x", "painting.x", "rug.x",
          "clock.x", "dresser.x", "bed.x",
          // Scene 5
          "room3.x", "room31.x", "book.x", "bucket.x", "chest2.x", "ofen.x", "broom.x", "schild.x",
          "schemel.x", "torch.x", "candle.x",
          // Scene 4
          "stones3.x", "stone2.x", "ftree.x", "crate.x", "crystal.x", "berg2.x", "felsen.x", "campfire.x",
          "baum.x", "monstertree.x", "tree09.x", "tree03.x",
          // Scenes 6 and 7
          "vulkan.x", "stbase.x", "mbt.x", "ufo.x", "vulksmall.x", "env3.x", "env31.x", "env32.x", "env3c.x",
          "spacefreighter.x", "sfplanet.x",
          // Scenes 8 and 9
          "env2b.x", "cage.x", "cage2.x", "barrel2.x", "chesta.x", "dragon1.x", "dragon2.x", "env2x.x",
          "env2a.x", "central_roomm.x", "central_room1.x", "central_room2.x", "central_room3.x",
          "central_room4.x", "env2f.x", "env2e.x",
          // Scene 10
          "envhrf.x", "envhr1f.x", "envhr1w.x", "envhr2f.x", "envhr2w.x", "envhr3f.x", "envhr3w.x",
          "envhr4f.x", "envhr4w.x", "door4.x", "cndlhold4.x", "sack.x", "barril.x", "skelett.x", "skelett2.x",
          "crate01.x"})
        meshes.emplace_back(mesh);
    for (const std::string& mesh : meshes) {
        const SceneMeshRecipe* recipe = FindSceneMesh(mesh);
        list.push_back(Later("Data", mesh, Kind::Mesh,
                             IsGeneratedMesh(mesh) ? Status::Generated : Status::Pending,
                             recipe              ? recipe->use
                             : IsStandMesh(mesh) ? "stand under the board of a scene"
                                                 : "mesh of a piece set, board or scene"));
    }

    // The animated pieces in set and type order, with the frames their rows play.
    for (uint8_t set = 0; set < game::PieceSetCount; ++set)
        for (uint8_t type = 0; type < game::FigurTypeCount; ++type)
            if (const int32_t frames = game::FigurModelFrames(set, type)) {
                std::string file;
                game::FigurModelFile(set, type, file);
                AddModel(list, file, frames, std::string(TypeNames[type]) + " of set " + std::to_string(set));
            }
    const Md2Row sceneModels[] = {{"spinne.md2", 16, "the hall's spider (walks now and then)"},
                                  {"ssail.md2", 1, "space sail ship"},
                                  {"stbase.md2", 1, "space base"}};
    for (const Md2Row& m : sceneModels)
        AddModel(list, m.name, m.frames, m.use);

    for (const char* effect : {"wave.fx", "vlights.fx", "lights.fx", "pmap.fx", "water1.fx", "water2.fx",
                               "oceanrm.fx", "glass.fx", "postprocess.fx"})
        list.push_back(Later("Shader", effect, Kind::Effect, Status::Authored, "effect file of the shaders"));

    for (const char* page : {"Index.html", "seite1.html", "seite2.html", "seite3.html", "seite4.html"})
        list.push_back(Later("Help/eng", page, Kind::HelpPage, Status::Authored, "page of the help window"));

    list.push_back(
        Later("Data", "data.pak", Kind::Package, Status::Optional,
              "package searched after the folders; every file is written loose, so it is not needed"));
}

} // namespace assets
