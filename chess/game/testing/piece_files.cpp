/*
 * Generates piece models small enough to write for each test, in the formats the game loads.
 * AddPieceSetFiles takes the file names from the game itself and lets the kind of set choose
 * between the two writers.
 */
#include "piece_files.h"

#include "game/pieces/figur_types.h"
#include "game/pieces/piece_sets.h"

#include "scene_testing/md2_writer.h"
#include "scene_testing/x_mesh_text.h"

namespace game::testing {

void AddPieceMesh(const os::testing::TempFolder& Folder, const std::string& Name) {
    // A box of 400 x 800 x 400 units, standing on its base. Eight corners, twelve triangles.
    const char* box = "Mesh Box {\n 8;\n"
                      " -200;0;-200;, 200;0;-200;, 200;0;200;, -200;0;200;,\n"
                      " -200;800;-200;, 200;800;-200;, 200;800;200;, -200;800;200;;\n"
                      " 12;\n"
                      " 3;0,1,2;, 3;0,2,3;, 3;4,6,5;, 3;4,7,6;, 3;0,4,5;, 3;0,5,1;,\n"
                      " 3;1,5,6;, 3;1,6,2;, 3;2,6,7;, 3;2,7,3;, 3;3,7,4;, 3;3,4,0;;\n"
                      "}\n";
    Folder.Add("Data/" + Name, scene::testing::XText(box));
}

// Corners are stored as whole numbers and scaled by 0.1, so 10, 20 and 5 become 1, 2 and 0.5. The
// frames are all equal: an animation advances without changing the shape.
void AddPieceModel(const os::testing::TempFolder& Folder, const std::string& Name, int32_t Frames) {
    scene::testing::Md2Spec spec;
    for (int32_t i = 0; i < Frames; ++i)
        spec.Frames.push_back(scene::testing::Md2Frame{
            {0.1f, 0.1f, 0.1f}, {0, 0, 0}, {{0, 0, 0}, {10, 0, 0}, {0, 20, 0}, {10, 20, 5}}});
    // A strip of four corners makes two triangles.
    spec.Lists.push_back(scene::testing::Strip({0, 1, 2, 3}));
    Folder.Add("Data/" + Name, scene::testing::WriteMd2(spec));
}

void AddPieceSetFiles(const os::testing::TempFolder& Folder, uint8_t PieceSet) {
    // Covers each type from 0 up to FigurTypeCount, so a set loads without a gap.
    for (uint8_t type = 0; type < FigurTypeCount; ++type) {
        std::string name;
        FigurModelFile(PieceSet, type, name);
        if (IsMeshPieceSet(PieceSet))
            AddPieceMesh(Folder, name);
        else
            AddPieceModel(Folder, name);
    }
}

} // namespace game::testing
