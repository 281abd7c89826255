/*
 * Looks a name up in the data folder or in the engine's package and returns an empty optional when
 * that source cannot supply it, leaving the order of the two to the caller.
 */
#include "x_source.h"

#include "d3d/d3dx_xmesh.h"
#include "engine/engine.h"
#include "engine/pak_directory.h"
#include "os/log.h"
#include "os/paths.h"

namespace scene {

std::optional<std::string> FindDataFile(const std::string& Name) {
    if (Name.empty())
        return std::nullopt;
    return os::FindPath(os::JoinPath("Data", Name));
}

std::optional<std::string> ReadPackageEntry(const std::string& Name) {
    if (!engine::Engine || Name.empty())
        return std::nullopt;
    // FindPakEntry fills this pair, which ReadFileRange then takes as the range to read.
    int32_t entry[2] = {0, 0};
    if (engine::FindPakEntry(engine::Engine->PakDirectory, Name, entry) < 0)
        return std::nullopt;
    std::string bytes;
    if (d3d::FAILED(d3d::ReadFileRange(engine::PakFilePath(), entry[0], entry[1], bytes))) {
        os::Log("3D scene: package entry " + Name + " is cut short");
        return std::nullopt;
    }
    return bytes;
}

} // namespace scene
