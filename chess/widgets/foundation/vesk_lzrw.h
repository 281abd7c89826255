// Block compression of list-item payloads: a one-candidate LZ77 coder with a 4096-entry
// hash table, plus a run item for long runs of one byte.
//
// A block is a flag byte (0x40 compressed, 0x80 stored) and then either the source bytes
// unchanged or groups of up to 16 items, each group behind a big-endian 16-bit control
// word (one bit per item, most significant first: 0 literal, 1 copy or run). A literal is
// one byte; a copy two bytes (12-bit offset 1..4095, 4-bit length - 3); a run four bytes
// (0, count - 16 as 16 bits, the byte).
#pragma once

#include <cstdint>

namespace widgets {

// The largest source a block may hold: every output position must fit 16 bits.
inline constexpr uint16_t MaxLzrwBlockSize = 65529;
// What the encoder may write past Size before it falls back to the stored form.
inline constexpr uint16_t LzrwSlack = 6;

// Compresses Size bytes of Source into Dest and answers the block length (at most
// Size + 1). Dest must hold Size + LzrwSlack bytes. Raises EInvalidPointer "LZRW Error!"
// when the match table cannot be allocated, and EInvalidOperation for a Size above
// MaxLzrwBlockSize; nothing is written then.
uint16_t CompressBlock(const uint8_t* Source, uint8_t* Dest, uint16_t Size);

// Restores the Size-byte block at Source into Dest, which holds DestSize bytes, and answers
// the number of bytes written. A damaged block (an item cut by the block end, a copy from
// before the start of the output, a copy, run or stored block larger than DestSize) raises
// EReadError; Dest may then hold a part of the output, and nothing outside either buffer
// is touched.
uint32_t DecompressBlock(const uint8_t* Source, uint8_t* Dest, uint16_t Size, uint32_t DestSize);

} // namespace widgets
