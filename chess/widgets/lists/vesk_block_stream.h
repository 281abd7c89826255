// The compressed block stream of list-item payloads: a 32-bit total of the bytes that
// follow, then blocks of a 32-bit length L and L bytes of block-compressor output, each
// block encoding at most 32781 source bytes (all numbers little-endian).
#pragma once

#include "vcl/streams.h"

#include <cstdint>

namespace widgets {

// Source bytes one block encodes at most.
inline constexpr uint32_t MaxStreamBlock = 32781;

// Writes Size bytes of Source, read from its position, to Target as a block stream.
// Raises EReadError when Source holds fewer bytes.
void CompressToStream(vcl::TStream& Source, vcl::TStream& Target, int64_t Size);

// Reads a block stream from Source and appends the restored bytes to Target. A total or a
// block length the stream cannot hold, a block above 65535 bytes or one that restores to
// more than 32781 bytes raises EReadError before anything is allocated for it; the bytes
// of the blocks before it stay in Target.
void DecompressFromStream(vcl::TStream& Source, vcl::TMemoryStream& Target);

} // namespace widgets
