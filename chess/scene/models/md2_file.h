// The MD2 keyframe file: header, frames of byte-packed positions and the GL command lists
// of strips and fans. Files are untrusted: ReadMD2File refuses anything it cannot read whole
// and in bounds, and says why.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace scene {

// The 17 header fields in file order.
struct TMD2Header {
    int32_t Magic = 0, Version = 0, SkinWidth = 0, SkinHeight = 0, FrameSize = 0, NumSkins = 0,
            NumVertices = 0, NumTexCoords = 0, NumTris = 0, NumGLCommands = 0, NumFrames = 0, SkinsOffset = 0,
            TexCoordsOffset = 0, TrisOffset = 0, FramesOffset = 0, GLCommandsOffset = 0, EndOffset = 0;
};
static_assert(sizeof(TMD2Header) == 68);

struct TMD2Vertex {
    float X = 0, Y = 0, Z = 0; // decoded position
    uint8_t NormalIndex = 0;   // kept, not used
};

struct TMD2Frame {
    float Scale[3] = {0, 0, 0};
    float Translate[3] = {0, 0, 0};
    std::string Name;
    std::vector<TMD2Vertex> Vertices;
};

struct TGLCommandVertex {
    float S = 0, T = 0;
    int32_t VertexIndex = 0; // checked against the frame's vertices when read
};

// Count > 0 a triangle strip, < 0 a fan of |Count| vertices, 0 the end marker.
struct TGLCommandList {
    int32_t Count = 0;
    std::vector<TGLCommandVertex> Vertices;
};

struct TMD2File {
    TMD2Header Header;
    std::vector<TMD2Frame> Frames;
    std::vector<TGLCommandList> GLCommands; // the end marker included
};

// Limits of what the model keeps.
constexpr int32_t MaxMD2Frames = 512;
constexpr int32_t MaxMD2Vertices = 2048;
constexpr int32_t MaxMD2CommandLists = 100001;
constexpr int32_t MaxMD2Indices = 65000; // 3 x triangles
// Every keyframe is expanded into finished triangles at load time (156 bytes each): frames
// x triangles is bounded so that a small file cannot ask for gigabytes.
constexpr int64_t MaxMD2KeyframeTriangles = 512 * 4096;

// "IDP2" read as a little-endian word.
constexpr int32_t MD2Magic = 0x32504449;

// Reads the whole file from Bytes into File. False with a one-line Reason when the data is
// cut short, an offset or count lies outside the file or the limits (frames x triangles
// included), a GL command names a
// vertex beyond the frame, or the commands make more triangles than the header's count.
bool ReadMD2File(std::string_view Bytes, TMD2File& File, std::string& Reason);

// The number of triangles the lists make (each list of n vertices makes n - 2).
int64_t CountCommandTriangles(const std::vector<TGLCommandList>& Lists);

} // namespace scene
