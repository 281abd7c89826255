// Makes the bytes of every generated asset and writes them into a program folder.
#pragma once

#include "manifest.h"
#include "picture_files.h"

#include <filesystem>
#include <functional>
#include <string>

namespace assets {

// The file's bytes for an entry the build makes; throws std::logic_error for entries
// that are aliases or not generated.
Bytes GenerateAsset(const Asset& asset);

// The picture an entry is made from (for pictures only; an empty image otherwise). Cube
// maps give their six faces side by side.
Image AssetPicture(const Asset& asset);

// Writes every generated entry below programFolder. onWritten is told each relative path.
// Throws std::runtime_error naming the file when one cannot be written.
void GenerateAll(const std::filesystem::path& programFolder,
                 const std::function<void(const std::string&)>& onWritten = {});

} // namespace assets
