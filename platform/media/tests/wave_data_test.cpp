/*
 * Feeds ParseWave with images from MakeWave, varied by their spec or cut at the end, and checks
 * the verdict, the format fields and where the samples lie. A refusal in the table has to come
 * with an error text. The last test tries an empty image and a RIFF file of another kind.
 */
#include "media/wave_data.h"
#include "media_testing/wave_writer.h"

#include <gtest/gtest.h>

namespace media {
namespace {

using testing::MakeWave;
using testing::WaveSpec;

struct WaveCase {
    const char* name;
    WaveSpec spec;
    size_t cut = 0; // bytes taken off the end of the image
    bool ok;
    size_t dataSize = 0;
};

class WaveReader : public ::testing::TestWithParam<WaveCase> {};

TEST_P(WaveReader, AcceptsOrRefuses) {
    const WaveCase& c = GetParam();
    auto image = MakeWave(c.spec);
    image.resize(image.size() - c.cut);
    WaveData wave;
    std::string error;
    ASSERT_EQ(ParseWave(image, wave, error), c.ok) << error;
    if (c.ok) {
        EXPECT_EQ(wave.DataSize, c.dataSize);
        EXPECT_EQ(wave.Format.nChannels, c.spec.Channels);
        EXPECT_EQ(wave.Format.nSamplesPerSec, c.spec.Rate);
        EXPECT_EQ(wave.Format.nBlockAlign, c.spec.Channels * c.spec.Bits / 8);
        // The first sample byte proves the offset: 8-bit samples are unsigned around 0x80, while
        // 16-bit ones begin with their low byte.
        EXPECT_EQ(image[wave.DataOffset],
                  static_cast<uint8_t>(c.spec.Bits == 8 ? 0x80 + c.spec.Level / 256 : c.spec.Level & 0xFF));
    } else {
        EXPECT_FALSE(error.empty());
    }
}

// Starts from the default spec, so a row of the table names only what differs.
WaveSpec With(auto change) {
    WaveSpec s;
    change(s);
    return s;
}

// Cutting 101 of the 1600 data bytes leaves 1499, which whole blocks of two bytes bring down to
// 1498. Cutting 1600 + 8 + 10 takes the samples, the data chunk's header and ten bytes before it.
INSTANTIATE_TEST_SUITE_P(
    Cases, WaveReader,
    ::testing::Values(
        WaveCase{"plain", {}, 0, true, 1600},
        WaveCase{"extra_chunk_before_data", With([](WaveSpec& s) { s.ExtraChunk = "LIST"; }), 0, true, 1600},
        WaveCase{"stereo_8bit", With([](WaveSpec& s) { s.Channels = 2, s.Bits = 8; }), 0, true, 1600},
        WaveCase{"no_data_chunk", With([](WaveSpec& s) { s.WithData = false; }), 0, false},
        WaveCase{"no_format_chunk", With([](WaveSpec& s) { s.WithFormat = false; }), 0, false},
        WaveCase{"data_claims_more_than_follows", With([](WaveSpec& s) { s.ClaimedExtra = 1000; }), 0, true,
                 1600},
        WaveCase{"truncated_mid_sample", {}, 101, true, 1498},
        WaveCase{"truncated_in_header", {}, 1600 + 8 + 10, false},
        WaveCase{"not_pcm", With([](WaveSpec& s) { s.FormatTag = 3; }), 0, false},
        WaveCase{"24_bits", With([](WaveSpec& s) { s.Bits = 24; }), 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(WaveReader, RefusesWhatIsNoWave) {
    WaveData wave;
    std::string error;
    const std::vector<uint8_t> empty;
    EXPECT_FALSE(ParseWave(empty, wave, error));
    // RIFF is in its place, so the tag at offset 8 alone causes the refusal.
    const std::string text = "RIFF....AVI LIST";
    EXPECT_FALSE(ParseWave({reinterpret_cast<const uint8_t*>(text.data()), text.size()}, wave, error));
}

} // namespace
} // namespace media
