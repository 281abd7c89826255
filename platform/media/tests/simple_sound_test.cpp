/*
 * Drives PlaySoundMemory over a loopback device: a wave from memory is heard until a null call
 * stops it, a damaged image is refused with a log line, and with no device the call answers false.
 */
#include "media/simple_sound.h"
#include "media_testing/loopback.h"
#include "media_testing/wave_writer.h"
#include "os/log.h"

#include <gtest/gtest.h>

namespace media {
namespace {

class SimpleSoundCall : public testing::LoopbackTest {
protected:
    // Runs after the test body, so a sink that captured one of its locals by reference must be
    // taken out here, before anything logs again.
    void TearDown() override {
        PlaySoundMemory(nullptr, 0, 0);
        os::SetLogSink({});
        LoopbackTest::TearDown();
    }
};

TEST_F(SimpleSoundCall, PlaysAWaveFromMemoryUntilStopped) {
    testing::WaveSpec spec;
    spec.Frames = 8000;
    const auto wave = testing::MakeWave(spec);
    ASSERT_TRUE(PlaySoundMemory(wave.data(), wave.size(), SND_ASYNC | SND_NODEFAULT | SND_MEMORY));
    EXPECT_TRUE(SimpleSoundPlaying());
    EXPECT_GT(Peak(kRate / 10), 2000);
    EXPECT_TRUE(PlaySoundMemory(nullptr, 0, 0));
    EXPECT_FALSE(SimpleSoundPlaying());
    EXPECT_TRUE(Silent());
    EXPECT_EQ(waveOutGetNumDevs(), 1u);
}

TEST_F(SimpleSoundCall, RefusesDamagedWavesWithALogLine) {
    std::string logged;
    os::SetLogSink([&](std::string_view line) { logged += line; });
    auto wave = testing::MakeWave({});
    wave[8] = 'X';
    EXPECT_FALSE(PlaySoundMemory(wave.data(), wave.size(), SND_ASYNC | SND_MEMORY));
    EXPECT_NE(logged.find("RIFF/WAVE"), std::string::npos);
    // Nine bytes of a name without SND_MEMORY: a file name is refused too.
    EXPECT_FALSE(PlaySoundMemory("sound.wav", 9, SND_ASYNC));
}

TEST(SimpleSoundWithoutDevice, AnswersFalse) {
    SetSharedDeviceForTesting(nullptr, true);
    const auto wave = testing::MakeWave({});
    EXPECT_FALSE(PlaySoundMemory(wave.data(), wave.size(), SND_ASYNC | SND_MEMORY));
    EXPECT_EQ(waveOutGetNumDevs(), 0u);
    // The setting outlives this test, so it is put back for those that follow.
    SetSharedDeviceForTesting(nullptr, false);
}

} // namespace
} // namespace media
