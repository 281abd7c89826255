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

namespace assets {

using rows::Later;

namespace {

// Frames an animated model needs: its highest frame played + 1. The default frames of a
// piece go up to 33; the piece sets raise that for some models.
struct Md2Row {
    const char* name;
    int frames;
    const char* use;
};

} // namespace

void AddModelsAndPendingFiles(std::vector<Asset>& list) {
    const char* meshes[] = {
        // Piece sets 0 to 4
        "bauer0.x", "turm0.x", "laeufer0.x", "springer0.x", "dame0.x", "koenig0.x", "bauer1.x", "turm1.x",
        "laeufer1.x", "springer1.x", "dame1.x", "koenig1.x", "bauer2.x", "turm2.x", "laeufer2.x",
        "springer2.x", "dame2.x", "koenig2.x", "bauer3.x", "turm3.x", "laeufer3.x", "springer3.x", "dame3.x",
        "koenig3.x", "vrimpawn.x", "vrimrook.x", "vrimbishop.x", "vrimknight.x", "vrimqueen.x", "vrimking.x",
        // Board bodies and stands
        "brett0.x", "brettag.x", "brett12.x", "brett9a.x", "brett10.x", "brett4a.x", "brett4b.x", "brett0b.x",
        "brett7.x", "brett3.x", "brett2.x", "bretth.x", "table1.x", "lrtable.x", "table7.x", "table2.x",
        "table.x",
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
        "room3.x", "room31.x", "book.x", "bucket.x", "chest2.x", "ofen.x", "broom.x", "schild.x", "schemel.x",
        "torch.x", "candle.x",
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
        "envhrf.x", "envhr1f.x", "envhr1w.x", "envhr2f.x", "envhr2w.x", "envhr3f.x", "envhr3w.x", "envhr4f.x",
        "envhr4w.x", "door4.x", "cndlhold4.x", "sack.x", "barril.x", "skelett.x", "skelett2.x", "crate01.x"};
    for (const char* mesh : meshes) {
        const SceneMeshRecipe* recipe = FindSceneMesh(mesh);
        list.push_back(Later("Data", mesh, Kind::Mesh,
                             IsGeneratedMesh(mesh) ? Status::Generated : Status::Pending,
                             recipe              ? recipe->use
                             : IsStandMesh(mesh) ? "stand under the board of a scene"
                                                 : "mesh of a piece set, board or scene"));
    }

    const Md2Row models[] = {{"goblin.md2", 34, "pawn of set 5"},
                             {"ogro.md2", 34, "rook of set 5"},
                             {"moench.md2", 34, "bishop of set 5"},
                             {"centaur.md2", 34, "knight of set 5"},
                             {"hydra.md2", 34, "queen of set 5"},
                             {"wraith.md2", 34, "king of set 5"},
                             {"hogman.md2", 34, "pawn of set 6"},
                             {"berzerka.md2", 34, "rook of set 6"},
                             {"minotaur.md2", 38, "bishop of set 6"},
                             {"dogotaur.md2", 46, "knight of set 6"},
                             {"sorceres.md2", 56, "queen of set 6"},
                             {"viking.md2", 41, "king of set 6"},
                             {"avatar.md2", 34, "pawn of set 7"},
                             {"turm.md2", 34, "rook of set 7"},
                             {"zauberer.md2", 34, "bishop of set 7"},
                             {"khorse.md2", 34, "knight of set 7"},
                             {"angle.md2", 41, "queen of set 7"},
                             {"sman.md2", 34, "king of set 7"},
                             {"r5d5.md2", 34, "pawn of set 8"},
                             {"devestator.md2", 34, "rook of set 8"},
                             {"fstorm.md2", 34, "bishop of set 8"},
                             {"slingshot.md2", 34, "knight of set 8"},
                             {"spider.md2", 34, "queen of set 8"},
                             {"ontra.md2", 34, "king of set 8"},
                             {"pig.md2", 91, "pawn of set 9"},
                             {"zombie.md2", 82, "rook of set 9"},
                             {"skeleton.md2", 34, "bishop of set 9"},
                             {"sukubus.md2", 74, "knight of set 9"},
                             {"witch.md2", 34, "queen of set 9"},
                             {"belzebub.md2", 91, "king of set 9"},
                             {"hellhound.md2", 111, "pawn of set 10"},
                             {"corpse.md2", 90, "rook of set 10"},
                             {"mummy.md2", 140, "bishop of set 10"},
                             {"mutant.md2", 140, "knight of set 10"},
                             {"spectre.md2", 135, "queen of set 10"},
                             {"drfreak.md2", 112, "king of set 10"},
                             {"spinne.md2", 16, "the hall's spider (walks now and then)"},
                             {"ssail.md2", 1, "space sail ship"},
                             {"stbase.md2", 1, "space base"}};
    for (const Md2Row& m : models) {
        Asset a = Later(
            "Data", m.name, Kind::Model,
            FindFigureDesign(m.name) || FindSceneModel(m.name) ? Status::Generated : Status::Pending, m.use);
        a.md2Frames = m.frames;
        list.push_back(a);
    }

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
