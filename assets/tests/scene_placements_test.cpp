// The generator's scene layouts against the game's own build of each scene from the
// generated program folder: every mesh and model it places, the stand and the board body
// stand where the game puts them (file, position, rotation, scale, in creation order). The
// generator sizes the stands and rooms and draws the previews from its layouts, so a mesh
// moved in the game alone fails here, named.
#include "assets/scene_layouts.h"

#include "game/game_state.h"
#include "game/scenes/environment.h"
#include "game/scenes/scene_objects.h"
#include "game_testing/game_fixture.h"

#include "engine/scene_factories.h"
#include "os/paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace assets::testing {
namespace {

using d3d::D3DXVECTOR3;

// Every number is the rows' own, through float products at most: alike to this share of
// the larger value. Only a height may differ more: the landscapes' meshes stand on the height
// maps, which the engine's terrain and the generator read each its own way, and those agree
// to within 0.03.
constexpr float ShareTolerance = 1e-4f;
constexpr float HeightTolerance = 0.05f;

std::string Text(const D3DXVECTOR3& v) {
    std::ostringstream s;
    s << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return s.str();
}

// Y: the largest difference of the y values besides the share.
bool Near(const D3DXVECTOR3& a, const D3DXVECTOR3& b, float Y = 0) {
    const auto near = [](float x, float y, float also) {
        return std::abs(x - y) <=
               std::max(also, ShareTolerance * std::max({std::abs(x), std::abs(y), 1e-3f}));
    };
    return near(a.x, b.x, 0) && near(a.y, b.y, Y) && near(a.z, b.z, 0);
}

// One mesh or model as the game placed it.
struct PlacedInGame {
    std::string file;
    D3DXVECTOR3 position, rotation, scale;
};

PlacedInGame PlacedObject(const std::string& File, engine::TRenderobject& Object) {
    PlacedInGame p{File, {}, {}, Object.GetScale()};
    Object.GetPosition(p.position);
    Object.GetRotation(p.rotation);
    return p;
}

// The generator's row against the game's object: empty when they agree, else what differs,
// naming the mesh.
std::string Differences(const std::string& What, const Placement& Row, const PlacedInGame& Game) {
    std::string out;
    const auto differ = [&](const char* field, const D3DXVECTOR3& generator, const D3DXVECTOR3& game,
                            float y = 0) {
        if (!Near(generator, game, y))
            out += What + " " + Row.file + ": " + field + " " + Text(generator) + " in the generator, " +
                   Text(game) + " in the game\n";
    };
    if (Row.file != Game.file)
        return What + ": " + Row.file + " in the generator, " + Game.file + " in the game\n";
    differ("position", Row.position, Game.position, HeightTolerance);
    differ("rotation", Row.rotation, Game.rotation);
    differ("scale", Row.scale, Game.scale);
    return out;
}

class ScenePlacementsTest : public game::testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        os::SetProgramFolder(BRASTEL_PROGRAM_FOLDER);
        // A mesh file is shared by the objects made from it and takes each one's load scale
        // in turn; what each row asked for is read as its object is made.
        engine::TSceneFactories& factories = engine::SceneFactories();
        makeObject = factories.D3DObject;
        factories.D3DObject = [this](int32_t File, const D3DXVECTOR3& Position, const D3DXVECTOR3& Rotation,
                                     uint8_t Group, int32_t Index) {
            std::unique_ptr<engine::TD3DObject> object = makeObject(File, Position, Rotation, Group, Index);
            D3DXVECTOR3 initial, current;
            engineObject->XFiles[File]->GetScale(1, initial);
            engineObject->XFiles[File]->GetScale(0, current);
            loadScales[object.get()] = {initial.x * current.x, initial.y * current.y, initial.z * current.z};
            return object;
        };
    }
    void TearDown() override {
        engine::SceneFactories().D3DObject = makeObject;
        GameTest::TearDown();
    }

    // The board stand (group 2) and the scene's own meshes in creation order, as built: the
    // scale each shows is its load scale times its own.
    void TakeMeshes(std::vector<PlacedInGame>& Stands, std::vector<PlacedInGame>& Meshes) {
        engine::TEngine& e = *engineObject;
        for (int32_t i = 0; i < e.XObjects.Count(); ++i) {
            engine::TD3DObject* object = e.XObjects[i];
            if (!object || i == game::BoardObjectIndex)
                continue;
            PlacedInGame p = PlacedObject(e.XFiles[object->GetXFileIndex()]->Name, *object);
            const D3DXVECTOR3& load = loadScales.at(object);
            p.scale = {load.x * p.scale.x, load.y * p.scale.y, load.z * p.scale.z};
            (object->Info.Group == 2 ? Stands : Meshes).push_back(p);
        }
    }

    std::vector<PlacedInGame> TakeModels() {
        engine::TEngine& e = *engineObject;
        std::vector<PlacedInGame> models;
        for (int32_t i = 0; i < e.MD2Objects.Count(); ++i)
            if (engine::TD3DMD2* object = e.MD2Objects[i])
                models.push_back(PlacedObject(e.MD2Models[object->GetModelIndex()]->Name, *object));
        return models;
    }

    engine::TSceneFactories::Make<engine::TD3DObject, int32_t, const D3DXVECTOR3&, const D3DXVECTOR3&,
                                  uint8_t, int32_t>
        makeObject;
    std::map<const engine::TD3DObject*, D3DXVECTOR3> loadScales;
};

// Each list's rows one by one against the game's objects in the order both make them.
std::string CompareLists(const char* What, const std::vector<Placement>& Rows,
                         const std::vector<PlacedInGame>& Game) {
    std::string out;
    for (size_t i = 0; i < std::max(Rows.size(), Game.size()); ++i) {
        const std::string what = std::string(What) + " #" + std::to_string(i + 1);
        if (i >= Game.size())
            out += what + " " + Rows[i].file + ": in the generator only\n";
        else if (i >= Rows.size())
            out += what + " " + Game[i].file + ": in the game only\n";
        else
            out += Differences(what, Rows[i], Game[i]);
    }
    return out;
}

TEST_F(ScenePlacementsTest, EveryPlacementOfTheGeneratorIsTheGames) {
    ASSERT_FALSE(SceneLayouts().empty());
    for (const SceneLayout& layout : SceneLayouts()) {
        SCOPED_TRACE("scene " + std::to_string(layout.scene) + " (" + layout.title + ")");
        game::BuildEnvironment(uint8_t(layout.scene), true);
        std::vector<PlacedInGame> stands, meshes;
        TakeMeshes(stands, meshes);
        std::vector<Placement> standRows;
        if (!layout.stand.file.empty())
            standRows.push_back(layout.stand);
        std::string differences = CompareLists("stand", standRows, stands) +
                                  CompareLists("mesh", layout.objects, meshes) +
                                  CompareLists("model", layout.models, TakeModels());

        // The board body: the game scales it through the board's own scale, kept apart.
        ASSERT_EQ(layout.boardMesh, game::BoardObjectIndex >= 0);
        if (layout.boardMesh) {
            engine::TD3DObject& board = *engineObject->XObjects[game::BoardObjectIndex];
            PlacedInGame body = PlacedObject(engineObject->XFiles[board.GetXFileIndex()]->Name, board);
            body.scale = game::BoardScale;
            Placement row;
            row.file = layout.board;
            row.position = layout.boardPosition;
            row.scale = layout.boardScale;
            differences += Differences("board", row, body);
        }
        EXPECT_EQ(differences, "");
    }
}

} // namespace
} // namespace assets::testing
