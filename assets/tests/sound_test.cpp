/*
 * Runs the sound synthesizer over a list of voices, once as a one-shot and once as a loop, and
 * measures the samples it returns: length, peak, edges and the step across the loop's seam.
 * Separate tests compare whole sounds for the effect of the seed and count zero crossings for the
 * effect of pitch. The last test walks the theme's bytes chunk by chunk and event by event, so
 * each event's size must be right for the next one to be found.
 */
#include "assets/files.h"
#include "assets/noise.h"
#include "assets/sound_synth.h"

#include <gtest/gtest.h>

#include <cmath>

namespace assets {
namespace {

// A voice gets the one-shot and loop checks only by standing in this list, so a new one has to be
// added here by hand.
const Voice AllVoices[] = {Voice::Clack,   Voice::Knock,    Voice::Click,   Voice::Chime,  Voice::Gong,
                           Voice::Fanfare, Voice::Thud,     Voice::Step,    Voice::Stomp,  Voice::Hoof,
                           Voice::Skitter, Voice::Servo,    Voice::Swing,   Voice::Growl,  Voice::Roar,
                           Voice::Grunt,   Voice::Groan,    Voice::Shriek,  Voice::Wail,   Voice::Squeal,
                           Voice::Bark,    Voice::Neigh,    Voice::Hiss,    Voice::Zap,    Voice::Laser,
                           Voice::Plasma,  Voice::Impact,   Voice::Magic,   Voice::Whoosh, Voice::Crash,
                           Voice::Flap,    Voice::Thunder,  Voice::Creak,   Voice::Drip,   Voice::Wind,
                           Voice::Chains,  Voice::TickTock, Voice::Crackle, Voice::Rumble, Voice::Drone};

float Peak(const std::vector<float>& s) {
    float p = 0;
    for (float v : s)
        p = std::max(p, std::fabs(v));
    return p;
}

class EveryVoice : public testing::TestWithParam<Voice> {};

TEST_P(EveryVoice, OneShotIsAudibleAndEndsWithoutAClick) {
    const std::vector<float> s = Synthesize({GetParam(), 0.9f, 1.0f, false}, 11);
    ASSERT_EQ(s.size(), static_cast<size_t>(0.9f * SampleRate));
    EXPECT_NEAR(Peak(s), 0.8f, 0.01f);
    // Playback starts from silence and falls back to it, so a first or last sample far from zero
    // would be heard as a click.
    EXPECT_LT(std::fabs(s.front()), 0.01f);
    EXPECT_LT(std::fabs(s.back()), 0.01f);
    for (float v : s)
        ASSERT_TRUE(std::isfinite(v));
}

TEST_P(EveryVoice, LoopJoinsItsEndToItsStart) {
    const std::vector<float> s = Synthesize({GetParam(), 1.5f, 1.0f, true}, 12);
    ASSERT_FALSE(s.empty());
    // The step over the seam is no larger than the larger steps inside the sound.
    std::vector<float> steps;
    for (size_t i = 1; i < s.size(); ++i)
        steps.push_back(std::fabs(s[i] - s[i - 1]));
    std::sort(steps.begin(), steps.end());
    // The 99th percentile rather than the maximum, so that a lone jump inside the sound can't
    // excuse an equally large one at the seam: of 1000 sorted steps this takes index 990, with
    // nine above it.
    const float typical = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::fabs(s.front() - s.back()), typical + 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Voices, EveryVoice, testing::ValuesIn(AllVoices));

TEST(Sounds, SameSeedSameSoundOtherSeedOtherSound) {
    const SoundRecipe growl{Voice::Growl, 0.5f, 1.0f, false};
    EXPECT_EQ(Synthesize(growl, 3), Synthesize(growl, 3));
    EXPECT_NE(Synthesize(growl, 3), Synthesize(growl, 4));
}

TEST(Sounds, PitchMovesTheSoundUp) {
    // Count zero crossings of a pure tone voice at two pitches.
    auto crossings = [](const std::vector<float>& s) {
        int n = 0;
        // Zero counts as positive, so -0.1, 0, 0.2 is one crossing, not two.
        for (size_t i = 1; i < s.size(); ++i)
            n += (s[i - 1] < 0) != (s[i] < 0);
        return n;
    };
    const int low = crossings(Synthesize({Voice::Wail, 1.0f, 1.0f, false}, 1));
    const int high = crossings(Synthesize({Voice::Wail, 1.0f, 2.0f, false}, 1));
    EXPECT_GT(high, low * 3 / 2);
}

// Reads the chunks of a standard MIDI file and checks each track's events.
TEST(Music, ThemeIsAWellFormedMidiFile) {
    const Bytes midi = ComposeTheme(SeedOf("Brastel.mid"));
    ASSERT_GE(midi.size(), 14u);
    ASSERT_EQ(std::string(midi.begin(), midi.begin() + 4), "MThd");
    // MIDI stores numbers with the high byte first: 0x01 0xE0 reads as 1 * 256 + 224 = 480.
    auto big = [&](size_t at, int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i)
            v = (v << 8) | midi[at + i];
        return v;
    };
    const uint32_t tracks = big(10, 2);
    EXPECT_EQ(big(8, 2), 1u);
    size_t at = 14;
    int notesOn = 0, notesOff = 0;
    for (uint32_t t = 0; t < tracks; ++t) {
        ASSERT_EQ(std::string(midi.begin() + at, midi.begin() + at + 4), "MTrk") << "track " << t;
        // The stored length leaves out the chunk's own tag and length field, hence the 8.
        const size_t length = big(at + 4, 4), end = at + 8 + length;
        ASSERT_LE(end, midi.size());
        size_t p = at + 8;
        bool ended = false;
        while (p < end) {
            // All bytes of a delta time but the last have the high bit set: for 0x83 0x60 the loop
            // skips the first and the increment after it the second.
            while (midi[p] & 0x80) // delta time
                ++p;
            ++p;
            const uint8_t status = midi[p];
            if (status == 0xFF) {
                ended = midi[p + 1] == 0x2F;
                p += 3 + midi[p + 2];
            } else if ((status & 0xF0) == 0xC0) {
                p += 2;
            } else {
                // Every channel event must carry its own status byte; running status would fail
                // here.
                ASSERT_TRUE((status & 0xF0) == 0x90 || (status & 0xF0) == 0x80) << "status " << int(status);
                ((status & 0xF0) == 0x90 ? notesOn : notesOff)++;
                ASSERT_LT(midi[p + 1], 128);
                p += 3;
            }
        }
        EXPECT_TRUE(ended) << "track " << t << " has no end";
        at = end;
    }
    EXPECT_EQ(at, midi.size());
    EXPECT_GT(notesOn, 50);
    EXPECT_EQ(notesOn, notesOff);
}

} // namespace
} // namespace assets
