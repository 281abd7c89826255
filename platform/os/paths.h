// The program folder, the writable data folder and the path resolver. Paths in the game
// are written as on the original platform ("Data\Feuer.tga", "textures\HOLZ.JPG"): the
// resolver accepts "\" and "/" and finds every component without regard to case.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace os {

// The folder of the running executable, without a trailing separator.
std::string ProgramFolder();

// Makes `folder` the program folder (tests and embedding hosts); an empty text returns to
// the executable's folder. Call before other threads read it.
void SetProgramFolder(std::string folder);

// Where the game writes its files: the program folder when it is writable, else
// $XDG_DATA_HOME/Brastel (or ~/.local/share/Brastel), created on first use. No trailing
// separator. Falls back to the program folder when neither can be made.
std::string DataFolder();

// Turns "\" into "/" and drops empty and "." components; keeps a leading "/".
std::string NormalizeSeparators(std::string_view path);

// Joins two paths with one "/" (either may use "\"); an absolute `tail` wins.
std::string JoinPath(std::string_view head, std::string_view tail);

// Finds `path` (relative paths from `base`, by default the program folder) with every
// component matched without regard to ASCII case; an exact match is preferred, else the
// first match in name order. Returns the real path, or nothing when a component is missing.
std::optional<std::string> FindPath(std::string_view path, std::string_view base = {});

// Like FindPath, but where a component is missing, it and everything after it are kept as
// written: the path to create a file at, in a folder that may already exist under another
// case ("DATA\new.sav" -> "<program>/Data/new.sav").
std::string ResolvePath(std::string_view path, std::string_view base = {});

} // namespace os
