/*
 * Replaces a font face name by its partner from a fixed table, comparing without regard to letter
 * case and handing back names that have no row.
 */
#include "os/font_faces.h"

#include "os/ascii.h"

#include <utility>

namespace os {

namespace {

// Rows are compared as whole names, so a variant such as "MS Shell Dlg 2" needs its own row beside
// "MS Shell Dlg".
const std::pair<const char*, const char*> kFaceMap[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Tahoma", "DejaVu Sans"},
    {"MS Sans Serif", "DejaVu Sans"},
    {"Microsoft Sans Serif", "DejaVu Sans"},
    {"MS Shell Dlg", "DejaVu Sans"},
    {"MS Shell Dlg 2", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Segoe UI", "DejaVu Sans"},
    {"System", "DejaVu Sans"},
    {"MS Serif", "DejaVu Serif"},
    {"Fixedsys", "DejaVu Sans Mono"},
    {"Terminal", "DejaVu Sans Mono"},
    {"Lucida Console", "DejaVu Sans Mono"},
};

} // namespace

std::string MapFontFace(const std::string& Face) {
    for (const auto& [from, to] : kFaceMap)
        if (EqualNoCase(Face, from))
            return to;
    return Face;
}

} // namespace os
