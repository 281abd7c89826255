// A loopback device installed as the layer's shared device for one test, and helpers that
// mix a while and measure what came out.
#pragma once

#include "media/audio_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace media::testing {

class LoopbackTest : public ::testing::Test {
protected:
    static constexpr uint32_t kRate = 22050;
    void SetUp() override {
        device_ = AudioDevice::OpenLoopback(kRate);
        ASSERT_TRUE(device_) << "OpenAL offers no loopback device";
        SetSharedDeviceForTesting(device_);
    }
    void TearDown() override { SetSharedDeviceForTesting(nullptr, false); }

    // Largest absolute sample of Frames stereo frames mixed now.
    int Peak(size_t Frames) {
        std::vector<int16_t> out(Frames * 2);
        device_->Render(out.data(), Frames);
        int peak = 0;
        for (int16_t s : out)
            peak = std::max(peak, std::abs(int(s)));
        return peak;
    }

    // Whether the output is silent once a stopped voice's short fade-out has passed (the
    // mixer dithers its 16-bit output by a step or two).
    bool Silent() {
        Peak(kRate / 50);
        return Peak(kRate / 20) < 8;
    }

    std::shared_ptr<AudioDevice> device_;
};

} // namespace media::testing
