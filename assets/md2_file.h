// MD2 model files: the generator's writer and the reader that checks every file it writes.
//
// Winding: the game's loader reverses every triangle of the GL command lists, so the file
// lists them counter-clockwise seen from outside and the loader ends with the device's
// clockwise front faces. Inside the generator a triangle is kept the device's way round,
// like a MeshBuilder face; the writer reverses it and the reader's LoaderTriangles turns it
// back exactly as the loader does.
#pragma once

#include "picture_files.h"

#include "d3d/d3dx_math.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace assets {

// Limits of the game's loader.
constexpr int Md2MaxFrames = 512;
constexpr int Md2MaxVertices = 2048;
constexpr int Md2MaxTriangleCorners = 65000; // 3 x triangles

struct Md2TexCoord {
    float s = 0, t = 0; // 0..1 across the skin, t downwards
};

// A face: frame vertex and texture coordinate per corner, clockwise seen from outside.
struct Md2Triangle {
    std::array<uint16_t, 3> vertex{};
    std::array<uint16_t, 3> texCoord{};
};

struct Md2Frame {
    std::string name; // up to 15 characters
    std::vector<d3d::D3DXVECTOR3> positions;
};

struct Md2Model {
    std::string skin; // the skin's file name, stored in the file's skin list
    int skinWidth = 256, skinHeight = 256;
    std::vector<Md2TexCoord> texCoords;
    std::vector<Md2Triangle> triangles;
    std::vector<Md2Frame> frames; // every frame holds a position for every vertex
};

// A GL command list as the file holds it: Count > 0 a strip, < 0 a fan of |Count| corners.
struct Md2GLVertex {
    float s = 0, t = 0;
    int32_t vertex = 0;
};
struct Md2GLList {
    int32_t count = 0;
    std::vector<Md2GLVertex> corners;
};

// The 17 header fields in file order.
struct Md2Header {
    int32_t magic, version, skinWidth, skinHeight, frameSize, numSkins, numVertices, numTexCoords, numTris,
        numGLCommands, numFrames, skinsOffset, texCoordsOffset, trisOffset, framesOffset, glCommandsOffset,
        endOffset;
};
static_assert(sizeof(Md2Header) == 68);

// A file read back: the header, each frame's decoded positions and the GL command lists.
struct Md2Read {
    Md2Header header{};
    std::vector<Md2Frame> frames;
    std::vector<Md2GLList> lists; // without the closing empty list
    std::string error;            // empty when the file is sound
    bool Ok() const { return error.empty(); }
};

// A face as the game's loader stores it: corners in drawing order with their texture
// coordinates.
struct LoadedTriangle {
    std::array<int32_t, 3> vertex{}; // the frame vertices of the corners
    std::array<d3d::D3DXVECTOR3, 3> corner;
    std::array<Md2TexCoord, 3> texCoord;
    d3d::D3DXVECTOR3 Normal() const; // (b - a) x (c - a), not normalised, as the loader has it
};

// The file's bytes: header, skin name, texture coordinates, triangles, frames quantised to
// bytes with their own scale and translation, and GL command strips and fans covering every
// triangle once. Every file is read back and checked; throws std::runtime_error with the
// reason when the model breaks a limit or the check fails.
Bytes Md2FileBytes(const Md2Model& model);

// Reads and checks a file: magic and version, offsets and sizes within the file, the
// loader's limits, GL command lists whose corners lie in range and that cover the triangle
// table once each. On a refusal error names the first fault.
Md2Read ReadMd2(const Bytes& bytes);

// The triangles of one frame as the loader builds them from the GL commands.
std::vector<LoadedTriangle> LoaderTriangles(const Md2Read& file, int frame);

} // namespace assets
