// Builds MD2 files for the tests: frames of byte positions and GL command lists, with the
// header's counts and offsets derived from them unless a test overrides them.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace scene::testing {

struct Md2Frame {
    std::array<float, 3> Scale{1, 1, 1};
    std::array<float, 3> Translate{0, 0, 0};
    std::vector<std::array<uint8_t, 3>> Vertices;
};

struct Md2Command {
    float S = 0, T = 0;
    int32_t VertexIndex = 0;
};

struct Md2List {
    int32_t Count = 0; // > 0 strip, < 0 fan; its vertices follow
    std::vector<Md2Command> Vertices;
};

struct Md2Spec {
    std::vector<Md2Frame> Frames;
    std::vector<Md2List> Lists; // the end marker is appended
    int32_t NumTris = -1;       // -1: the triangles the lists make
    int32_t NumVertices = -1;   // -1: the first frame's vertex count
    int32_t NumFrames = -1;     // -1: the frames given
    int32_t NumGLCommands = -1; // -1: the words written
    int32_t FramesOffset = -1, GLCommandsOffset = -1;
};

inline void PutInt(std::string& out, int32_t v) {
    char bytes[4];
    std::memcpy(bytes, &v, 4);
    out.append(bytes, 4);
}
inline void PutFloat(std::string& out, float v) {
    char bytes[4];
    std::memcpy(bytes, &v, 4);
    out.append(bytes, 4);
}

inline std::string WriteMd2(const Md2Spec& spec) {
    std::string frames;
    for (const Md2Frame& f : spec.Frames) {
        for (float s : f.Scale)
            PutFloat(frames, s);
        for (float t : f.Translate)
            PutFloat(frames, t);
        frames.append(16, '\0');
        for (const auto& v : f.Vertices)
            frames.append({char(v[0]), char(v[1]), char(v[2]), 0});
    }
    std::string commands;
    int32_t triangles = 0;
    for (const Md2List& list : spec.Lists) {
        PutInt(commands, list.Count);
        for (const Md2Command& c : list.Vertices) {
            PutFloat(commands, c.S);
            PutFloat(commands, c.T);
            PutInt(commands, c.VertexIndex);
        }
        triangles += std::max<int32_t>(int32_t(list.Vertices.size()) - 2, 0);
    }
    PutInt(commands, 0);
    const auto pick = [](int32_t given, int32_t derived) { return given == -1 ? derived : given; };
    const int32_t verticesPerFrame = spec.Frames.empty() ? 0 : int32_t(spec.Frames[0].Vertices.size());
    std::string out = "IDP2";
    const int32_t framesAt = 68, commandsAt = 68 + int32_t(frames.size());
    const int32_t header[16] = {8,
                                64,
                                64,
                                40 + 4 * verticesPerFrame,
                                0,
                                pick(spec.NumVertices, verticesPerFrame),
                                0,
                                pick(spec.NumTris, triangles),
                                pick(spec.NumGLCommands, int32_t(commands.size() / 4)),
                                pick(spec.NumFrames, int32_t(spec.Frames.size())),
                                0,
                                0,
                                0,
                                pick(spec.FramesOffset, framesAt),
                                pick(spec.GLCommandsOffset, commandsAt),
                                commandsAt + int32_t(commands.size())};
    for (int32_t v : header)
        PutInt(out, v);
    return out + frames + commands;
}

// A strip list over the given vertex indices, texture coordinates (i / 4, i % 4 / 4).
inline Md2List Strip(std::vector<int32_t> indices, bool fan = false) {
    Md2List list;
    list.Count = int32_t(indices.size()) * (fan ? -1 : 1);
    for (size_t i = 0; i < indices.size(); ++i)
        list.Vertices.push_back({float(i) / 4, float(i % 4) / 4, indices[i]});
    return list;
}

} // namespace scene::testing
