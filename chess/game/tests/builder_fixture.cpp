/*
 * Lets the environment builder run on generated files instead of the game's media. SetUp extends
 * the base fixture's world with effects, a height map, boxes and sound slots; a test then adds or
 * removes files, calls BuildEnvironment and inspects the outcome. The lookups go through the
 * indexes the build leaves in the game's globals, so they describe the latest build only.
 */
#include "builder_fixture.h"

#include "game/game_state.h"
#include "game/scenes/environment.h"
#include "game/scenes/look_tables.h"
#include "game_testing/piece_files.h"

#include "d3d/picture.h"
#include "engine/effect_file.h"
#include "scene/images/d2d_text.h"

#include <sstream>

namespace game::testing {

namespace {

const std::vector<std::string> Techniques = {"PerPixelPointLighting",
                                             "PerPixelPointLightingMultiPass2",
                                             "PerPixelPointLightingMultiPass3",
                                             "PerPixelPointLightingProjected",
                                             "NormalMappingPointLighting",
                                             "NormalMappingPointLightingMultiPass2",
                                             "NormalMappingPointLightingMultiPass3",
                                             "NormalMappingPointLightingProjected",
                                             "ParallaxNormalMappingPointLighting"};

// Corners 0 to 3 form the base and 4 to 7 the top. W = 100, H = 8, Bottom = 0 gives x and z from
// -50 to 50 and y from 0 to 8.
std::string BoxMesh(float W, float H, float Bottom) {
    const float h = W / 2, b = Bottom, t = Bottom + H;
    const float x[8] = {-h, h, h, -h, -h, h, h, -h}, y[8] = {b, b, b, b, t, t, t, t},
                z[8] = {-h, -h, h, h, -h, -h, h, h};
    std::ostringstream s;
    s << "xof 0303txt 0032\nMesh Box {\n 8;\n";
    for (int i = 0; i < 8; ++i)
        s << " " << x[i] << ";" << y[i] << ";" << z[i] << (i == 7 ? ";;\n" : ";,\n");
    s << " 6;\n 4;0,1,2,3;,\n 4;7,6,5,4;,\n 4;0,4,5,1;,\n 4;1,5,6,2;,\n 4;2,6,7,3;,\n 4;3,7,4,0;;\n";
    // All six faces share the one normal that points up, the sides too.
    s << " MeshNormals { 1; 0;1;0;; 6; 4;0,0,0,0;, 4;0,0,0,0;, 4;0,0,0,0;, 4;0,0,0,0;, 4;0,0,0,0;, "
         "4;0,0,0,0;; }\n";
    s << " MeshTextureCoords { 8; 0;0;, 1;0;, 1;1;, 0;1;, 0;0;, 1;0;, 1;1;, 0;1;; }\n}\n";
    return s.str();
}

} // namespace

void BuilderTest::SetUp() {
    GameTest::SetUp();
    WriteLightingEffect(false);
    // The board terrain's height map: flat.
    const std::vector<uint8_t> flat =
        d3d::EncodeJpeg(8, 8, 90, [](d3d::UINT, d3d::UINT) { return 0xFF000000u; });
    folder.Add("Textures/h2.jpg", std::string(flat.begin(), flat.end()));
    for (const TBoardTheme& theme : BoardThemes)
        AddBox(theme.BoardModel, 100, 8); // the squares' 82.7 and a frame around them
    for (const char* stand : {"table1.x", "lrtable.x", "table7.x", "table2.x", "table.x"})
        AddBox(stand, 10, 10);
    TArrangedState loaded{.PixelLightingSupported = engineObject->IsEffectSupported(2)};
    // Slot i gets the number 100 + i without loading a sound, so a test can tell from CheckSound
    // which slot the builder read.
    for (int32_t i = 0; i < GameSoundCount; ++i)
        loaded.Sounds.emplace_back(size_t(i), 100 + i);
    ArrangeGameState(loaded);
}

void BuilderTest::AddBox(const std::string& File, float W, float H, float Bottom) {
    folder.Add("Data/" + File, BoxMesh(W, H, Bottom));
}

void BuilderTest::AddModel(const std::string& File) {
    AddPieceModel(folder, File, 1);
}

// Sets the alpha byte to opaque: 0x336699 is encoded from 0xFF336699. JPEG is lossy, so a decoded
// pixel may differ slightly.
void BuilderTest::AddPicture(const std::string& Name, uint32_t Colour) {
    const std::vector<uint8_t> jpeg =
        d3d::EncodeJpeg(4, 4, 95, [Colour](d3d::UINT, d3d::UINT) { return 0xFF000000u | Colour; });
    folder.Add("Textures/" + Name, std::string(jpeg.begin(), jpeg.end()));
}

void BuilderTest::WriteLightingEffect(bool Broken) {
    std::string text =
        "struct Light { float3 dir; float3 pos; float4 ambient; float4 diffuse; float4 specular;\n"
        "  float spotInnerCone; float spotOuterCone; float radius; };\nLight lights[5];\n";
    // Every technique gets the same trivial pass; only the names tell them apart.
    for (const std::string& name : Techniques)
        text += "technique " + name +
                " { pass P0 {\n vertex { void main() { gl_Position = POSITION; } }\n"
                " fragment { void main() { fragColor = vec4(1.0); } }\n } }\n";
    // Replaces the whole text with a technique that is never closed, so neither of the two files
    // below compiles.
    if (Broken)
        text = "technique Broken { pass P0 {";
    folder.Add("Shader/lights.fx", text);
    folder.Add("Shader/pmap.fx", text);
}

// Needs a build that left a valid BoardTerrainIndex. The result is null if the slot is empty or
// holds another kind of terrain.
scene::TD3DTerrain* BuilderTest::BoardTerrain() const {
    return dynamic_cast<scene::TD3DTerrain*>(engineObject->Terrains[BoardTerrainIndex]);
}

// Call only when BoardObjectIndex is not negative; it is -1 when the board's file did not load.
scene::TD3DObject* BuilderTest::BoardBody() const {
    return dynamic_cast<scene::TD3DObject*>(engineObject->XObjects[BoardObjectIndex]);
}

// Looks at the first effect only. An emptied effect slot gives the empty string too, so that
// result does not prove the object has no effects.
std::string BuilderTest::Technique(const engine::TRenderobject& Object) const {
    if (Object.Effects.empty())
        return "";
    const engine::TEffectFile* effect = engineObject->EffectFiles[Object.Effects.front()];
    return effect ? effect->GetName() : "";
}

// Slots may be null, so Count() alone could give too many; each comparison adds 1 or 0.
int32_t BuilderTest::LabelCount() const {
    int32_t count = 0;
    for (int32_t i = 0; i < engineObject->D2DTexts.Count(); ++i)
        count += engineObject->D2DTexts[i] != nullptr;
    return count;
}

// Searches within the lines, so a file name is enough. Lines from SetUp and earlier builds count
// as well.
bool BuilderTest::Logged(const std::string& Part) const {
    for (const std::string& line : logged)
        if (line.find(Part) != std::string::npos)
            return true;
    return false;
}

} // namespace game::testing
