// Welding of an animated model's triangle soup: corners that agree in every keyframe become
// one vertex, so a figure shades, blends and uploads each of them once per pose.
#pragma once

#include "scene/tangent_vertex.h"

#include <cstdint>
#include <vector>

namespace scene {

struct TWeldedFrames {
    std::vector<std::vector<TTangentVertex>> Frames; // one list per keyframe, all in one order
    std::vector<uint16_t> Indices;                   // three per triangle, in the soup's order
};

// Soup holds, per keyframe, three corners per triangle (the same count in every keyframe).
// Two corners weld when, in every keyframe, they share position, texture coordinates and
// colour and their normals and tangents point the same way (lengths may differ: normals are
// normalised where they are used). The first corner of each weld stands for it. Refused
// (empty result) when the keyframes differ in size or the vertices would not fit 16-bit
// indices.
TWeldedFrames WeldFrames(const std::vector<std::vector<TTangentVertex>>& Soup);

} // namespace scene
