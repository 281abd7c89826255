// The default device's feeder thread (on OpenAL's null output, which plays in real time):
// it keeps a started voice's queue filled by itself, and pulls no more from a voice the main
// thread stopped.
#include "media/audio_device.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace media {
namespace {

using namespace std::chrono_literals;

// Waits up to five seconds for Done.
template <class F> bool WaitFor(F Done) {
    for (auto until = std::chrono::steady_clock::now() + 5s; std::chrono::steady_clock::now() < until;
         std::this_thread::sleep_for(5ms))
        if (Done())
            return true;
    return Done();
}

TEST(AudioFeeder, FeedsAStartedVoiceUntilTheMainThreadStopsIt) {
    const std::shared_ptr<AudioDevice> device = AudioDevice::OpenDefault();
    ASSERT_TRUE(device) << "OpenAL opens no output device";
    std::atomic<int> pulls{0};
    std::unique_ptr<Voice> voice = device->CreateVoice(PcmFormat{}, [&pulls](uint8_t* Data, size_t Size) {
        std::memset(Data, 0, Size);
        ++pulls;
        return Size;
    });
    voice->Start(); // fills every buffer of the queue at once
    const int queuedAtStart = pulls;
    EXPECT_TRUE(WaitFor([&] { return pulls > queuedAtStart; })) << "the feeder refills played buffers";

    voice->Stop();
    const int atStop = pulls;
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(pulls, atStop) << "a stopped voice is pulled no more";

    voice->Start();
    voice.reset(); // taken out of the feeder's list while it runs
    std::this_thread::sleep_for(20ms);
}

} // namespace
} // namespace media
