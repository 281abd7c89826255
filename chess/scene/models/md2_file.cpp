/*
 * Decodes an MD2 file from memory in three steps that share one reader: header, frames, GL
 * commands. The order matters, because the counts accepted in the header size the later reads and
 * bound the vertex indices of the commands. The first step that fails ends the chain with its
 * reason, and File may then be partly filled. The skin, texture coordinate and triangle tables are
 * not read; drawing data comes from the command lists, which carry their own S and T.
 */
#include "md2_file.h"

#include <cstdlib>
#include <cstring>

namespace scene {

namespace {

// 12 + 12 + 16 bytes; four bytes per vertex follow.
constexpr int64_t kFrameHeaderBytes = 40; // scale, translate, name
// S, T and the vertex index, four bytes each.
constexpr int64_t kCommandVertexBytes = 12;

// Little-endian reads from a bounded byte range; every read checks the end first.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    // An offset equal to the size is accepted; it leaves nothing to read, so the next Has of a
    // positive count fails.
    bool Seek(int64_t offset) {
        if (offset < 0 || offset > static_cast<int64_t>(bytes_.size()))
            return false;
        pos_ = static_cast<size_t>(offset);
        return true;
    }
    // Int, Float, Byte and Text rely on the caller having asked here for all the bytes they will
    // take. While that holds, pos_ stays within the range and the subtraction cannot wrap.
    bool Has(int64_t count) const {
        return count >= 0 && count <= static_cast<int64_t>(bytes_.size() - pos_);
    }
    int32_t Int() {
        uint32_t value;
        // Copied rather than cast, since file offsets need not be aligned.
        std::memcpy(&value, bytes_.data() + pos_, 4);
        pos_ += 4;
        return static_cast<int32_t>(value);
    }
    float Float() {
        float value;
        std::memcpy(&value, bytes_.data() + pos_, 4);
        pos_ += 4;
        return value;
    }
    uint8_t Byte() { return static_cast<uint8_t>(bytes_[pos_++]); }
    // The position moves on by the full field length even when the text ends earlier at a zero
    // byte; a field without one is kept whole.
    std::string Text(size_t length) {
        std::string text(bytes_.substr(pos_, length));
        pos_ += length;
        return text.substr(0, text.find('\0'));
    }

private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

bool Refuse(std::string& reason, const std::string& why) {
    reason = why;
    return false;
}

bool ReadHeader(ByteReader& in, TMD2Header& header, std::string& reason) {
    if (!in.Has(sizeof(TMD2Header)))
        return Refuse(reason, "the header is cut short");
    // Fills the header as a row of 68 / 4 = 17 words, so each field must stay a 32-bit integer in
    // file order.
    int32_t* field = &header.Magic;
    for (size_t i = 0; i < sizeof(TMD2Header) / 4; ++i)
        field[i] = in.Int();
    if (header.Magic != MD2Magic)
        return Refuse(reason, "not an MD2 file");
    if (header.NumFrames < 0 || header.NumFrames > MaxMD2Frames)
        return Refuse(reason, "frame count " + std::to_string(header.NumFrames) + " outside 0.." +
                                  std::to_string(MaxMD2Frames));
    if (header.NumVertices < 0 || header.NumVertices > MaxMD2Vertices)
        return Refuse(reason, "vertex count " + std::to_string(header.NumVertices) + " outside 0.." +
                                  std::to_string(MaxMD2Vertices));
    // Widened before multiplying so a huge count cannot overflow. 21666 triangles give 64998
    // indices and pass; 21667 give 65001 and are refused.
    if (header.NumTris < 0 || int64_t(header.NumTris) * 3 > MaxMD2Indices)
        return Refuse(reason, "triangle count " + std::to_string(header.NumTris) + " beyond the limit");
    // The limit is 2097152, so a file with the full 512 frames may have at most 4096 triangles.
    if (int64_t(header.NumFrames) * header.NumTris > MaxMD2KeyframeTriangles)
        return Refuse(reason, std::to_string(header.NumFrames) + " frames of " +
                                  std::to_string(header.NumTris) + " triangles are beyond the limit");
    if (header.NumGLCommands < 0)
        return Refuse(reason, "negative GL command count");
    return true;
}

bool ReadFrames(ByteReader& in, TMD2File& file, std::string& reason) {
    const TMD2Header& h = file.Header;
    if (h.NumFrames == 0)
        return true;
    if (!in.Seek(h.FramesOffset))
        return Refuse(reason, "frame offset outside the file");
    // Checked before any resize, so the frames allocated are backed by bytes in the file. Ten
    // frames of 100 vertices need (40 + 400) * 10 = 4400 bytes.
    if (!in.Has((kFrameHeaderBytes + 4 * int64_t(h.NumVertices)) * h.NumFrames))
        return Refuse(reason, "the frames are cut short");
    file.Frames.resize(size_t(h.NumFrames));
    for (TMD2Frame& frame : file.Frames) {
        for (float& s : frame.Scale)
            s = in.Float();
        for (float& t : frame.Translate)
            t = in.Float();
        frame.Name = in.Text(16);
        frame.Vertices.resize(size_t(h.NumVertices));
        for (TMD2Vertex& v : frame.Vertices) {
            // Each byte is a step on the frame's own grid: byte 128 with scale 0.5 and translate
            // -10 gives 54.
            v.X = in.Byte() * frame.Scale[0] + frame.Translate[0];
            v.Y = in.Byte() * frame.Scale[1] + frame.Translate[1];
            v.Z = in.Byte() * frame.Scale[2] + frame.Translate[2];
            v.NormalIndex = in.Byte();
        }
    }
    return true;
}

bool ReadCommandList(ByteReader& in, const TMD2Header& h, TGLCommandList& list, std::string& reason) {
    if (!in.Has(4))
        return Refuse(reason, "the GL commands are cut short");
    list.Count = in.Int();
    // Taken in 64 bits because the lowest 32-bit value has no positive counterpart in 32.
    const int64_t n = std::llabs(int64_t(list.Count));
    if (n > MaxMD2Indices || !in.Has(n * kCommandVertexBytes))
        return Refuse(reason, "the GL commands are cut short");
    list.Vertices.resize(size_t(n));
    for (TGLCommandVertex& v : list.Vertices) {
        v.S = in.Float();
        v.T = in.Float();
        v.VertexIndex = in.Int();
        // Refused here so that a stored index fits the Vertices of each frame.
        if (v.VertexIndex < 0 || v.VertexIndex >= h.NumVertices)
            return Refuse(reason, "a GL command names vertex " + std::to_string(v.VertexIndex) + " of " +
                                      std::to_string(h.NumVertices));
    }
    return true;
}

bool ReadCommands(ByteReader& in, TMD2File& file, std::string& reason) {
    const TMD2Header& h = file.Header;
    // No command offset is not an error: the file is accepted with GLCommands empty.
    if (h.GLCommandsOffset <= 0)
        return true;
    if (!in.Seek(h.GLCommandsOffset))
        return Refuse(reason, "GL command offset outside the file");
    int64_t words = 0;
    while (words < h.NumGLCommands) {
        if (int64_t(file.GLCommands.size()) >= MaxMD2CommandLists)
            return Refuse(reason, "more than " + std::to_string(MaxMD2CommandLists) + " GL command lists");
        TGLCommandList& list = file.GLCommands.emplace_back();
        if (!ReadCommandList(in, h, list, reason))
            return false;
        // Counts in 32-bit words as the header does: a strip of 4 vertices takes 3 * 4 + 1 = 13.
        // The loop ends at the header's count or at the end marker, whichever comes first.
        words += 3 * int64_t(list.Vertices.size()) + 1;
        if (list.Count == 0)
            break;
    }
    // Fewer triangles than the header's count are accepted; only an excess is refused.
    if (CountCommandTriangles(file.GLCommands) > h.NumTris)
        return Refuse(reason,
                      "the GL commands make more triangles than the header's " + std::to_string(h.NumTris));
    return true;
}

} // namespace

int64_t CountCommandTriangles(const std::vector<TGLCommandList>& Lists) {
    int64_t triangles = 0;
    // Lists of fewer than three vertices make no triangle and are skipped, which also keeps the
    // end marker from counting as -2.
    for (const TGLCommandList& list : Lists)
        if (list.Vertices.size() > 2)
            triangles += int64_t(list.Vertices.size()) - 2;
    return triangles;
}

bool ReadMD2File(std::string_view Bytes, TMD2File& File, std::string& Reason) {
    File = {};
    if (Bytes.empty())
        return Refuse(Reason, "the file is empty");
    ByteReader in(Bytes);
    return ReadHeader(in, File.Header, Reason) && ReadFrames(in, File, Reason) &&
           ReadCommands(in, File, Reason);
}

} // namespace scene
