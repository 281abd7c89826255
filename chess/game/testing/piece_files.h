// Small model files for the pieces in a program folder's "Data/": a box mesh for the mesh
// sets, a wedge MD2 model for the animated ones.
#pragma once

#include "os_testing/temp_folder.h"

#include <cstdint>
#include <string>

namespace game::testing {

// A box of about one unit at the mesh sets' load scales under Name.
void AddPieceMesh(const os::testing::TempFolder& Folder, const std::string& Name);
// An MD2 model of Frames equal frames (a 1 x 2 x 0.5 wedge) under Name.
void AddPieceModel(const os::testing::TempFolder& Folder, const std::string& Name, int32_t Frames = 140);
// Every model file of a piece set.
void AddPieceSetFiles(const os::testing::TempFolder& Folder, uint8_t PieceSet);

} // namespace game::testing
