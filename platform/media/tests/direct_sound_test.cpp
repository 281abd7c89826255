/*
 * Tests the DirectSound-style buffers: playing, looping, volume, locking, positions and refused
 * formats. The fixture creates the sound object on the loopback device and fills buffers with a
 * constant level, so a peak measured in the mix shows directly whether and how loudly a buffer
 * sounds. Mixing also moves the time on: rendering kRate / 20 frames is 50 ms of playing. The last
 * two tests run without the fixture and check opening with and without a device.
 */
#include "media/direct_sound.h"
#include "media_testing/loopback.h"

#include <gtest/gtest.h>

#include <cstring>

namespace media {
namespace {

class SoundBuffer : public testing::LoopbackTest {
protected:
    void SetUp() override {
        // The loopback device has to be installed first, as DirectSoundCreate takes the shared
        // device.
        LoopbackTest::SetUp();
        ASSERT_EQ(DirectSoundCreate(sound_), S_OK);
    }
    // A mono 16-bit buffer of Frames at 8000 Hz holding a constant Level.
    std::unique_ptr<IDirectSoundBuffer> Make(DWORD Frames, int16_t Level) {
        format_.nChannels = 1;
        format_.nSamplesPerSec = 8000;
        format_.wBitsPerSample = 16;
        // One channel of 16 bits makes 2 bytes a frame, and 8000 frames a second make 16000 bytes.
        format_.nBlockAlign = 2;
        format_.nAvgBytesPerSec = 16000;
        DSBUFFERDESC desc;
        desc.dwFlags = DSBCAPS_STATIC | DSBCAPS_CTRLVOLUME;
        desc.dwBufferBytes = Frames * 2;
        // Points at a member, so the format outlives this call along with the returned buffer.
        desc.lpwfxFormat = &format_;
        std::unique_ptr<IDirectSoundBuffer> buffer;
        EXPECT_EQ(sound_->CreateSoundBuffer(desc, buffer), S_OK);
        std::vector<int16_t> samples(Frames, Level);
        void *p1, *p2;
        DWORD n1, n2;
        EXPECT_EQ(buffer->Lock(0, desc.dwBufferBytes, &p1, &n1, &p2, &n2, 0), S_OK);
        std::memcpy(p1, samples.data(), n1);
        EXPECT_EQ(buffer->Unlock(p1, n1, p2, n2), S_OK);
        return buffer;
    }
    DWORD Status(IDirectSoundBuffer& b) {
        DWORD s = 0;
        b.GetStatus(&s);
        return s;
    }

    WAVEFORMATEX format_;
    std::unique_ptr<IDirectSound> sound_;
};

TEST_F(SoundBuffer, PlaysOnceThenFallsSilent) {
    auto buffer = Make(800, 12000); // 100 ms
    ASSERT_EQ(buffer->Play(0, 0, 0), S_OK);
    EXPECT_EQ(Status(*buffer), DSBSTATUS_PLAYING);
    EXPECT_GT(Peak(kRate / 20), 3000);
    // 50 ms are already mixed, and these 200 ms carry well past the buffer's 100 ms.
    Peak(kRate / 5); // past the end
    EXPECT_EQ(Status(*buffer), 0u);
    EXPECT_TRUE(Silent());
}

TEST_F(SoundBuffer, LoopsUntilStopped) {
    auto buffer = Make(800, 12000);
    ASSERT_EQ(buffer->Play(0, 0, DSBPLAY_LOOPING), S_OK);
    // Half a second is five times the buffer's length, so sound after this proves the loop.
    Peak(kRate / 2);
    EXPECT_EQ(Status(*buffer), DSBSTATUS_PLAYING | DSBSTATUS_LOOPING);
    EXPECT_GT(Peak(kRate / 20), 3000);
    ASSERT_EQ(buffer->Stop(), S_OK);
    EXPECT_EQ(Status(*buffer), 0u);
    EXPECT_TRUE(Silent());
}

TEST_F(SoundBuffer, VolumeScalesInHundredthsOfDecibels) {
    auto buffer = Make(800, 12000);
    buffer->Play(0, 0, DSBPLAY_LOOPING);
    Peak(kRate / 10);
    const int full = Peak(kRate / 20);
    // -2000 is -20 dB, and 10^(-20/20) = 0.1. The tolerance below is half the expected peak.
    ASSERT_EQ(buffer->SetVolume(-2000), S_OK); // a tenth
    // Mixing 100 ms before measuring keeps the louder samples around the change out of the peak.
    Peak(kRate / 10);
    EXPECT_NEAR(Peak(kRate / 20), full / 10, full / 20);
    ASSERT_EQ(buffer->SetVolume(DSBVOLUME_MIN), S_OK);
    Peak(kRate / 10);
    EXPECT_TRUE(Silent());
    LONG v = 1;
    buffer->GetVolume(&v);
    EXPECT_EQ(v, DSBVOLUME_MIN);
    // 0 is full volume and the highest value taken; there is no amplification.
    EXPECT_EQ(buffer->SetVolume(1), DSERR_INVALIDPARAM);
    EXPECT_FLOAT_EQ(GainOfVolume(-2000), 0.1f);
}

TEST_F(SoundBuffer, LockWrapsIntoTwoRegions) {
    auto buffer = Make(100, 0); // 200 bytes
    void *p1, *p2;
    DWORD n1, n2;
    // From byte 150 only 50 bytes remain before the end at 200, so the other 50 come from the
    // start of the buffer as the second region.
    ASSERT_EQ(buffer->Lock(150, 100, &p1, &n1, &p2, &n2, 0), S_OK);
    EXPECT_EQ(n1, 50u);
    EXPECT_EQ(n2, 50u);
    EXPECT_NE(p2, nullptr);
    EXPECT_EQ(buffer->Lock(0, 2, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM) << "locked twice";
    ASSERT_EQ(buffer->Unlock(p1, n1, p2, n2), S_OK);
    EXPECT_EQ(buffer->Lock(0, 10, &p1, &n1, &p2, &n2, 0), S_OK);
    EXPECT_EQ(n2, 0u);
    EXPECT_EQ(p2, nullptr);
    buffer->Unlock(p1, n1, p2, n2);
    // Offset 200 is one past the last byte, and the next call asks for one byte more than the
    // buffer has.
    EXPECT_EQ(buffer->Lock(200, 2, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
    EXPECT_EQ(buffer->Lock(0, 201, &p1, &n1, &p2, &n2, 0), DSERR_INVALIDPARAM);
}

TEST_F(SoundBuffer, PositionsAdvanceAndReset) {
    auto buffer = Make(8000, 1000); // one second
    buffer->Play(0, 0, 0);
    Peak(kRate / 4);
    DWORD play = 0, write = 0;
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_GT(play, 0u);
    // The write position runs ahead of the play position. At 250 ms of a one-second buffer neither
    // has wrapped, so they compare directly.
    EXPECT_GT(write, play);
    buffer->Stop();
    ASSERT_EQ(buffer->SetCurrentPosition(0), S_OK);
    buffer->GetCurrentPosition(&play, &write);
    EXPECT_EQ(play, 0u);
    DWORD frequency = 0;
    buffer->GetFrequency(&frequency);
    EXPECT_EQ(frequency, 8000u);
}

TEST_F(SoundBuffer, RefusesUnplayableFormats) {
    WAVEFORMATEX f;
    // The other fields agree with three channels (3 * 16 / 8 = 6 bytes a frame), so the channel
    // count is the reason for the refusal.
    f.nChannels = 3;
    f.nSamplesPerSec = 8000;
    f.wBitsPerSample = 16;
    f.nBlockAlign = 6;
    DSBUFFERDESC desc;
    desc.dwBufferBytes = 600;
    desc.lpwfxFormat = &f;
    std::unique_ptr<IDirectSoundBuffer> buffer;
    EXPECT_EQ(sound_->CreateSoundBuffer(desc, buffer), DSERR_INVALIDPARAM);
    EXPECT_FALSE(buffer);
    desc.lpwfxFormat = nullptr;
    EXPECT_EQ(sound_->CreateSoundBuffer(desc, buffer), DSERR_INVALIDPARAM);
    // A primary buffer is the exception: it is created without a format and with size 0.
    desc.dwFlags = DSBCAPS_PRIMARYBUFFER;
    desc.dwBufferBytes = 0;
    EXPECT_EQ(sound_->CreateSoundBuffer(desc, buffer), S_OK);
}

TEST(SoundObject, NoDeviceFailsCleanly) {
    SetSharedDeviceForTesting(nullptr, true);
    std::unique_ptr<IDirectSound> sound;
    EXPECT_EQ(DirectSoundCreate(sound), DSERR_NODRIVER);
    EXPECT_FALSE(sound);
    // Lets the shared device open again, which the next test relies on.
    SetSharedDeviceForTesting(nullptr, false);
}

TEST(SoundObject, NullDriverOpens) {
    std::unique_ptr<IDirectSound> sound;
    EXPECT_EQ(DirectSoundCreate(sound), S_OK); // ALSOFT_DRIVERS=null
}

} // namespace
} // namespace media
