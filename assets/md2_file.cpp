/*
 * Writes animated models as MD2 files, reads such files back with checks, and rebuilds the
 * triangles a loader would draw from them. Md2FileBytes validates the model, joins its triangles
 * into strips and fans, writes the tables in the order of the header's offsets and finally passes
 * its own output to ReadMd2. Faults surface in two ways: the writer throws, while the reader
 * returns an error text in its result. Triangles are reversed on their way into the file, and
 * LoaderTriangles reverses them again. It expects a file that ReadMd2 accepted, because it uses
 * the vertex numbers without testing them.
 */
#include "md2_file.h"

#include "files.h"
#include "md2_strips.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

namespace assets {

using d3d::D3DXVECTOR3;

namespace {

// Stored with the lowest byte first, the word gives the bytes 49 44 50 32, which are the four
// letters.
constexpr int32_t Magic = 0x32504449; // "IDP2"
constexpr int32_t Version = 8;
// The header is 17 fields of 4 bytes. A frame starts with three scale floats, three translate
// floats and a 16-byte name: 12 + 12 + 16 = 40.
constexpr int HeaderBytes = 68, SkinNameBytes = 64, FrameHeadBytes = 40;

// Copies the bit pattern through memcpy, since reading a float through an integer pointer is
// undefined in C++. GetFloat is the exact inverse.
void PutFloat(Bytes& out, float v) {
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    PutU32(out, bits);
}

float GetFloat(const Bytes& in, size_t at) {
    const uint32_t bits = GetU32(in, at);
    float v = 0;
    std::memcpy(&v, &bits, 4);
    return v;
}

// The sign matters for the GL commands, where a fan has a negative count: 0xFFFFFFFC comes back as
// -4.
int32_t GetI32(const Bytes& in, size_t at) {
    return static_cast<int32_t>(GetU32(in, at));
}

// Writes exactly size bytes, padded with zeros. The last byte is zero in any case, so a 16-byte
// field keeps at most 15 characters and a longer name is cut.
void PutName(Bytes& out, const std::string& name, size_t size) {
    for (size_t i = 0; i < size; ++i)
        out.push_back(i < name.size() && i + 1 < size ? static_cast<uint8_t>(name[i]) : 0);
}

// The file's corner of a triangle: a frame vertex with one texture coordinate.
using CornerKey = std::pair<uint16_t, uint16_t>;

// The runs hold indices into corners, not vertex numbers; the writer looks up vertex and texture
// coordinate through them.
struct Commands {
    std::vector<CornerKey> corners;
    std::vector<CornerRun> runs;
};

// The triangles reversed into the file's winding, joined into strips and fans.
Commands BuildCommands(const Md2Model& model) {
    Commands out;
    // A corner is the pair of vertex and texture coordinate, so a vertex on a texture seam gets
    // two ids. With bare vertex numbers a strip could cross the seam and draw one side with the
    // wrong coordinate.
    std::map<CornerKey, uint32_t> ids;
    std::vector<std::array<uint32_t, 3>> triangles;
    for (const Md2Triangle& t : model.triangles) {
        std::array<uint32_t, 3> tri{};
        for (int k = 0; k < 3; ++k) {
            const int corner = 2 - k; // reversed
            const CornerKey key{t.vertex[corner], t.texCoord[corner]};
            // The id offered is the next free index of corners. If the pair is already known,
            // emplace keeps the old id and the offered one is dropped, so ids and positions in
            // corners stay in step.
            auto [it, added] = ids.emplace(key, static_cast<uint32_t>(out.corners.size()));
            if (added)
                out.corners.push_back(key);
            tri[k] = it->second;
        }
        triangles.push_back(tri);
    }
    out.runs = StripsAndFans(triangles);
    return out;
}

// Makes sure of what the writer later takes for granted: a first frame with at least one vertex,
// equal vertex counts in all frames, and indices that fit their tables. The test for an empty
// frame list must come first, since the next line reads frames[0].
void CheckModel(const Md2Model& m) {
    if (m.frames.empty() || static_cast<int>(m.frames.size()) > Md2MaxFrames)
        throw std::runtime_error("an MD2 model needs 1 to 512 frames");
    const size_t vertices = m.frames[0].positions.size();
    if (vertices == 0 || vertices > Md2MaxVertices)
        throw std::runtime_error("an MD2 frame holds 1 to 2048 vertices, not " + std::to_string(vertices));
    if (m.triangles.empty() || 3 * m.triangles.size() > Md2MaxTriangleCorners)
        throw std::runtime_error("too many triangles for the loader: " + std::to_string(m.triangles.size()));
    for (const Md2Frame& f : m.frames)
        if (f.positions.size() != vertices)
            throw std::runtime_error("frame " + f.name + " has another vertex count");
    for (const Md2Triangle& t : m.triangles)
        for (int k = 0; k < 3; ++k)
            if (t.vertex[k] >= vertices || t.texCoord[k] >= m.texCoords.size())
                throw std::runtime_error("a triangle names a vertex or texture coordinate out of range");
}

void PutFrame(Bytes& out, const Md2Frame& frame) {
    D3DXVECTOR3 low = frame.positions[0], high = low;
    for (const D3DXVECTOR3& p : frame.positions) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    const float scale[3] = {(high.x - low.x) / 255, (high.y - low.y) / 255, (high.z - low.z) / 255};
    for (float s : scale)
        PutFloat(out, s);
    for (float t : {low.x, low.y, low.z})
        PutFloat(out, t);
    PutName(out, frame.name, 16);
    // A flat axis has a step of 0; storing 0 avoids the division and reads back as the low edge.
    // The clamp keeps a result that float rounding pushes past 255 from wrapping round in the
    // byte.
    auto quantise = [](float v, float origin, float step) {
        return static_cast<uint8_t>(step > 0 ? std::clamp(std::lround((v - origin) / step), 0L, 255L) : 0);
    };
    for (const D3DXVECTOR3& p : frame.positions) {
        out.push_back(quantise(p.x, low.x, scale[0]));
        out.push_back(quantise(p.y, low.y, scale[1]));
        out.push_back(quantise(p.z, low.z, scale[2]));
        out.push_back(0); // normal index: the loader makes its own normals
    }
}

// A triangle's corners rotated so that the smallest vertex comes first, winding kept.
std::array<int32_t, 3> Canonical(std::array<int32_t, 3> t) {
    // Rotation keeps the cyclic order: 5 2 9 becomes 2 9 5, while the flipped triangle 9 2 5
    // becomes 2 5 9 and stays different. At most two turns bring the smallest number to the front.
    while (t[0] > t[1] || t[0] > t[2])
        t = {t[1], t[2], t[0]};
    return t;
}

// Returns the first fault as text, or an empty string if the layout holds. The vertex count is
// limited before the frame size is computed from it, so that product cannot overflow.
std::string CheckLayout(const Md2Header& h, size_t size) {
    if (h.magic != Magic)
        return "not an MD2 file (magic)";
    if (h.version != Version)
        return "version " + std::to_string(h.version) + " instead of 8";
    if (h.numFrames < 1 || h.numFrames > Md2MaxFrames)
        return "frame count " + std::to_string(h.numFrames) + " outside 1..512";
    if (h.numVertices < 1 || h.numVertices > Md2MaxVertices)
        return "vertex count " + std::to_string(h.numVertices) + " outside 1..2048";
    if (h.numTris < 1 || 3 * static_cast<int64_t>(h.numTris) > Md2MaxTriangleCorners)
        return "triangle count " + std::to_string(h.numTris) + " beyond the loader's 65000 corners";
    if (h.frameSize != FrameHeadBytes + 4 * h.numVertices)
        return "frame size does not match the vertex count";
    // Offset and byte length of each table, in 64 bits because a damaged count times its entry
    // size could overflow 32. A negative count shows up as a negative length and is refused below,
    // as is an offset inside the header.
    const int64_t spans[][2] = {{h.skinsOffset, int64_t{SkinNameBytes} * h.numSkins},
                                {h.texCoordsOffset, int64_t{4} * h.numTexCoords},
                                {h.trisOffset, int64_t{12} * h.numTris},
                                {h.framesOffset, int64_t{h.frameSize} * h.numFrames},
                                {h.glCommandsOffset, int64_t{4} * h.numGLCommands}};
    for (const auto& span : spans)
        if (span[0] < HeaderBytes || span[1] < 0 || span[0] + span[1] > static_cast<int64_t>(size))
            return "a table lies outside the file";
    if (h.endOffset != static_cast<int64_t>(size))
        return "the end offset is not the file size";
    return {};
}

} // namespace

// The cross product of two edges, not scaled to length 1: its length is twice the triangle's area,
// and 0 if the corners lie on a line. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,1).
D3DXVECTOR3 LoadedTriangle::Normal() const {
    const D3DXVECTOR3 ab = corner[1] - corner[0], ac = corner[2] - corner[0];
    return {ab.y * ac.z - ab.z * ac.y, ab.z * ac.x - ab.x * ac.z, ab.x * ac.y - ab.y * ac.x};
}

// Throws std::runtime_error if the model breaks a limit or the finished bytes fail the reader's
// checks, so a caller never receives a rejected file.
Bytes Md2FileBytes(const Md2Model& model) {
    CheckModel(model);
    const Commands commands = BuildCommands(model);
    // Counts 32-bit words: one for a run's count and three per corner (s, t, vertex). A single
    // strip of 4 corners takes 1 + 12 words, 14 with the closing 0, or 56 bytes.
    int32_t words = 1; // the closing 0
    for (const CornerRun& run : commands.runs)
        words += 1 + 3 * static_cast<int32_t>(run.corners.size());

    const int32_t vertices = static_cast<int32_t>(model.frames[0].positions.size());
    const int32_t frameSize = FrameHeadBytes + 4 * vertices;
    Md2Header h{};
    h.magic = Magic;
    h.version = Version;
    h.skinWidth = model.skinWidth;
    h.skinHeight = model.skinHeight;
    h.frameSize = frameSize;
    h.numSkins = 1;
    h.numVertices = vertices;
    h.numTexCoords = static_cast<int32_t>(model.texCoords.size());
    h.numTris = static_cast<int32_t>(model.triangles.size());
    h.numGLCommands = words;
    h.numFrames = static_cast<int32_t>(model.frames.size());
    // Each offset is the previous one plus that table's size, so this order must match the order
    // of the writes below. With 100 texture coordinates and 50 triangles: skins at 68, coordinates
    // at 132, triangles at 532, frames at 1132.
    h.skinsOffset = HeaderBytes;
    h.texCoordsOffset = h.skinsOffset + SkinNameBytes;
    h.trisOffset = h.texCoordsOffset + 4 * h.numTexCoords;
    h.framesOffset = h.trisOffset + 12 * h.numTris;
    h.glCommandsOffset = h.framesOffset + frameSize * h.numFrames;
    h.endOffset = h.glCommandsOffset + 4 * words;

    Bytes out;
    out.reserve(static_cast<size_t>(h.endOffset));
    // Walks the header as 17 consecutive 32-bit integers starting at magic. The field order in
    // Md2Header is therefore the file's order, and ReadMd2 fills it the same way.
    const int32_t* fields = &h.magic;
    for (int i = 0; i < 17; ++i)
        PutU32(out, static_cast<uint32_t>(fields[i]));
    PutName(out, model.skin, SkinNameBytes);
    // The table stores whole skin pixels, so the fractions are scaled and rounded: 0.5 on a skin
    // 256 wide becomes 128. The GL commands further down keep the unscaled fractions.
    for (const Md2TexCoord& c : model.texCoords) {
        PutU16(out, static_cast<uint16_t>(std::lround(c.s * static_cast<float>(model.skinWidth))));
        PutU16(out, static_cast<uint16_t>(std::lround(c.t * static_cast<float>(model.skinHeight))));
    }
    for (const Md2Triangle& t : model.triangles) {
        // Vertices and texture coordinates are reversed alike, which keeps them paired and matches
        // the winding used in BuildCommands.
        for (int k = 2; k >= 0; --k)
            PutU16(out, t.vertex[k]);
        for (int k = 2; k >= 0; --k)
            PutU16(out, t.texCoord[k]);
    }
    for (const Md2Frame& frame : model.frames)
        PutFrame(out, frame);
    for (const CornerRun& run : commands.runs) {
        const int32_t n = static_cast<int32_t>(run.corners.size());
        // The sign of the count tells the kind of run: negative for a fan, positive for a strip.
        PutU32(out, static_cast<uint32_t>(run.fan ? -n : n));
        for (uint32_t id : run.corners) {
            const auto [vertex, texCoord] = commands.corners[id];
            PutFloat(out, model.texCoords[texCoord].s);
            PutFloat(out, model.texCoords[texCoord].t);
            PutU32(out, vertex);
        }
    }
    PutU32(out, 0);

    // Reading the result back catches what CheckModel does not test, such as a texture coordinate
    // outside 0 to 1 in a command, or runs that miss or repeat a triangle.
    const Md2Read check = ReadMd2(out);
    if (!check.Ok())
        throw std::runtime_error("the MD2 file does not read back: " + check.error);
    return out;
}

// Stops at the first fault and returns what it has read so far, so a caller must test Ok() before
// using frames or lists.
Md2Read ReadMd2(const Bytes& bytes) {
    Md2Read file;
    if (bytes.size() < HeaderBytes) {
        file.error = "shorter than the header";
        return file;
    }
    int32_t* fields = &file.header.magic;
    for (int i = 0; i < 17; ++i)
        fields[i] = GetI32(bytes, 4 * static_cast<size_t>(i));
    const Md2Header& h = file.header;
    // The reads below rely on this check: it guarantees that the tables lie within the bytes and
    // that the frame size fits the vertex count.
    if (file.error = CheckLayout(h, bytes.size()); !file.Ok())
        return file;

    for (int f = 0; f < h.numFrames; ++f) {
        const size_t at = static_cast<size_t>(h.framesOffset) + static_cast<size_t>(f) * h.frameSize;
        float scale[3], translate[3];
        for (int k = 0; k < 3; ++k) {
            scale[k] = GetFloat(bytes, at + 4 * k);
            translate[k] = GetFloat(bytes, at + 12 + 4 * k);
        }
        Md2Frame frame;
        frame.name.assign(reinterpret_cast<const char*>(&bytes[at + 24]), 16);
        // Cuts the name at its first zero byte. A name filling all 16 bytes is kept whole, because
        // the string's own terminator ends the search.
        frame.name.resize(std::strlen(frame.name.c_str()));
        for (int v = 0; v < h.numVertices; ++v) {
            const uint8_t* p = &bytes[at + FrameHeadBytes + 4 * static_cast<size_t>(v)];
            frame.positions.emplace_back(p[0] * scale[0] + translate[0], p[1] * scale[1] + translate[1],
                                         p[2] * scale[2] + translate[2]);
        }
        file.frames.push_back(std::move(frame));
    }

    size_t at = static_cast<size_t>(h.glCommandsOffset);
    const size_t end = at + 4 * static_cast<size_t>(h.numGLCommands);
    std::vector<std::array<int32_t, 3>> fromCommands;
    for (;;) {
        // Tested before a count is read, so commands without a closing 0 end in an error instead
        // of running into whatever follows.
        if (at + 4 > end) {
            file.error = "the GL commands have no closing 0";
            return file;
        }
        Md2GLList list;
        list.count = GetI32(bytes, at);
        at += 4;
        if (list.count == 0)
            break;
        const size_t n = static_cast<size_t>(std::abs(list.count));
        if (n < 3 || at + 12 * n > end) {
            file.error = "a GL command list is shorter than a triangle or runs past the commands";
            return file;
        }
        for (size_t i = 0; i < n; ++i, at += 12) {
            Md2GLVertex v{GetFloat(bytes, at), GetFloat(bytes, at + 4), GetI32(bytes, at + 8)};
            // The texture test is written as a negated "inside" so that NaN is refused too: every
            // comparison with NaN is false.
            if (v.vertex < 0 || v.vertex >= h.numVertices ||
                !(v.s >= 0 && v.s <= 1 && v.t >= 0 && v.t <= 1)) {
                file.error = "a GL command corner lies out of range";
                return file;
            }
            list.corners.push_back(v);
        }
        // Here the run is filled with plain vertex numbers, not the corner ids of BuildCommands,
        // because the triangle table is compared by vertex.
        CornerRun run{list.count < 0, {}};
        for (const Md2GLVertex& v : list.corners)
            run.corners.push_back(static_cast<uint32_t>(v.vertex));
        for (const auto& t : RunTriangles(run))
            fromCommands.push_back(Canonical(
                {static_cast<int32_t>(t[0]), static_cast<int32_t>(t[1]), static_cast<int32_t>(t[2])}));
        file.lists.push_back(std::move(list));
    }
    // The closing 0 has to be the last counted word; words left over after it are an error.
    if (at != end) {
        file.error = "the GL command word count does not match the lists";
        return file;
    }

    std::vector<std::array<int32_t, 3>> fromTable;
    for (int t = 0; t < h.numTris; ++t) {
        const size_t p = static_cast<size_t>(h.trisOffset) + 12 * static_cast<size_t>(t);
        std::array<int32_t, 3> tri{};
        for (int k = 0; k < 3; ++k) {
            tri[k] = static_cast<int32_t>(GetU16(bytes, p + 2 * k));
            if (tri[k] >= h.numVertices) {
                file.error = "a triangle names a vertex out of range";
                return file;
            }
        }
        fromTable.push_back(Canonical(tri));
    }
    // Runs list the triangles in another order than the table, so both sides are sorted before
    // comparing. Together with Canonical this ignores order and starting corner, but still detects
    // a missing, doubled or flipped triangle.
    std::sort(fromCommands.begin(), fromCommands.end());
    std::sort(fromTable.begin(), fromTable.end());
    if (fromCommands != fromTable)
        file.error = "the GL commands do not cover every triangle once";
    return file;
}

// Expands the GL commands into separate triangles, with positions from the chosen frame and
// texture coordinates from the commands. A frame number out of range makes at() throw
// std::out_of_range.
std::vector<LoadedTriangle> LoaderTriangles(const Md2Read& file, int frame) {
    std::vector<LoadedTriangle> out;
    const Md2Frame& f = file.frames.at(static_cast<size_t>(frame));
    for (const Md2GLList& list : file.lists) {
        const auto& v = list.corners;
        // A run of n corners yields n - 2 triangles; g is the newest corner and k the triangle's
        // number within the run.
        for (size_t g = 2, k = 0; g < v.size(); ++g, ++k) {
            // The command's triangle P0 P1 P2, stored reversed (odd strip triangles rotated).
            const Md2GLVertex &p0 = list.count < 0 ? v[0] : v[g - 2], &p1 = v[g - 1], &p2 = v[g];
            std::array<const Md2GLVertex*, 3> stored{&p2, &p1, &p0};
            // Winding alternates along a strip, so odd triangles swap two corners to face the same
            // way as the even ones. The strip 0 1 2 3 gives 2 1 0 and then 2 3 1. A fan keeps its
            // first corner and does not alternate.
            if (list.count > 0 && k % 2 == 1)
                stored = {&p1, &p2, &p0};
            LoadedTriangle t;
            for (int c = 0; c < 3; ++c) {
                t.vertex[c] = stored[c]->vertex;
                t.corner[c] = f.positions[static_cast<size_t>(stored[c]->vertex)];
                t.texCoord[c] = {stored[c]->s, stored[c]->t};
            }
            out.push_back(t);
        }
    }
    return out;
}

} // namespace assets
