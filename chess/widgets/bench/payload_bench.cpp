// Compressing and restoring a 1 MB bitmap payload as a block stream (MB/s each way).
#include "widgets/lists/vesk_block_stream.h"

#include "vcl/application.h"
#include "vcl/bitmap.h"
#include "vcl/canvas.h"
#include "vcl/held_input.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace {

// The BMP image of a 512 x 512 picture at 32 bits (1 MB of pixels) with the flat areas,
// gradients and edges list bitmaps carry.
const std::vector<uint8_t>& PayloadBytes() {
    // Built on the first call and kept for the whole run. Both benchmarks reach it through Fill
    // before their timed loops, so drawing the picture is not measured.
    static const std::vector<uint8_t> payload = [] {
        {
            const vcl::TTopLevelPass topLevel; // the benchmark's own pass
            vcl::Application->ProcessMessages();
        }
        vcl::TBitmap bitmap(512, 512);
        bitmap.SetPixelFormat(vcl::TPixelFormat::pf32bit);
        for (int y = 0; y < 512; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(bitmap.ScanLine(y));
            for (int x = 0; x < 512; ++x) {
                // The bands are flat, then gradient, then a checkerboard of 32-pixel squares. In
                // the gradient, x = 100 and y = 200 give 50, 100 and 44, so 0x0032642C; x / 2
                // stays at or below 255 and cannot spill out of its byte.
                if (y < 128)
                    row[x] = 0x00C0C0C0;
                else if (y < 320)
                    row[x] = static_cast<uint32_t>((x / 2) << 16 | (y / 2) << 8 | ((x ^ y) & 0x3F));
                else
                    row[x] = ((x / 32 + y / 32) % 2) ? 0x00204080 : 0x00F0E0D0;
            }
        }
        vcl::TMemoryStream s;
        bitmap.SaveToStream(s);
        return s.Bytes();
    }();
    return payload;
}

void Fill(vcl::TMemoryStream& Stream) {
    const std::vector<uint8_t>& bytes = PayloadBytes();
    Stream.WriteBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
}

void BM_CompressPayload(benchmark::State& State) {
    vcl::TMemoryStream payload;
    Fill(payload);
    for (auto _ : State) {
        // Filling, and each compression after it, leaves the position past the data, so every pass
        // rewinds first.
        payload.SetPosition(0);
        vcl::TMemoryStream out;
        widgets::CompressToStream(payload, out, payload.Size());
        benchmark::DoNotOptimize(out.Memory());
        State.counters["ratio"] = static_cast<double>(out.Size()) / static_cast<double>(payload.Size());
    }
    // Both benchmarks count uncompressed bytes, which makes their MB/s figures comparable.
    State.SetBytesProcessed(State.iterations() * payload.Size());
}
BENCHMARK(BM_CompressPayload)->Unit(benchmark::kMillisecond);

void BM_DecompressPayload(benchmark::State& State) {
    vcl::TMemoryStream payload;
    Fill(payload);
    payload.SetPosition(0);
    // Compressed once outside the loop, so only the restoring is timed.
    vcl::TMemoryStream compressed;
    widgets::CompressToStream(payload, compressed, payload.Size());
    for (auto _ : State) {
        compressed.SetPosition(0);
        vcl::TMemoryStream out;
        widgets::DecompressFromStream(compressed, out);
        benchmark::DoNotOptimize(out.Memory());
    }
    State.SetBytesProcessed(State.iterations() * payload.Size());
}
BENCHMARK(BM_DecompressPayload)->Unit(benchmark::kMillisecond);

} // namespace
