/*
 * Checks how a sound stream keeps a small ring buffer fed: free space, wrapping fills, silence
 * after the data, loops, the fade and stopping. Make hands the stream a FakeRing as its
 * DirectSound buffer, a source in memory and a clock that reads now. No time passes by itself: a
 * test moves the ring's position or now, calls the stream, then compares the ring's bytes and the
 * stream's counters. The ring belongs to the stream, so the fixture's pointer to it is good only
 * while that stream lives.
 */
#include "engine/sound_stream.h"

#include "vcl/streams.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

using namespace media;

// A ring the test reads back, with a play position the test sets.
class FakeRing : public IDirectSoundBuffer {
public:
    // 0xEE is neither data, header nor silence in these tests, so a byte the stream did not write
    // stands out in a comparison.
    explicit FakeRing(size_t Size) : bytes(Size, 0xEE) {}
    HRESULT Lock(DWORD Offset, DWORD Bytes, void** P1, DWORD* N1, void** P2, DWORD* N2, DWORD) override {
        if (Offset >= bytes.size() || Bytes > bytes.size())
            return DSERR_INVALIDPARAM;
        // A range past the end comes back in two parts: in a ring of 8, offset 6 with 4 bytes
        // gives 2 at the end and 2 at the start.
        const DWORD first = std::min<DWORD>(Bytes, DWORD(bytes.size()) - Offset);
        *P1 = bytes.data() + Offset;
        *N1 = first;
        *P2 = first < Bytes ? bytes.data() : nullptr;
        *N2 = Bytes - first;
        return S_OK;
    }
    HRESULT Unlock(void*, DWORD, void*, DWORD) override { return S_OK; }
    HRESULT Restore() override { return S_OK; }
    HRESULT Play(DWORD, DWORD, DWORD Flags) override {
        ++plays;
        // Only a looping Play counts as playing; one without the flag raises plays but leaves the
        // ring stopped.
        playing = Flags & DSBPLAY_LOOPING;
        return S_OK;
    }
    HRESULT Stop() override {
        playing = false;
        return S_OK;
    }
    HRESULT GetCurrentPosition(DWORD* Play, DWORD* Write) override {
        *Play = position;
        if (Write)
            *Write = position;
        return S_OK;
    }
    HRESULT SetCurrentPosition(DWORD Position) override {
        position = Position;
        return S_OK;
    }
    HRESULT GetVolume(LONG* Volume) override {
        *Volume = volume;
        return S_OK;
    }
    HRESULT SetVolume(LONG Volume) override {
        volume = Volume;
        return S_OK;
    }
    HRESULT GetFrequency(DWORD* F) override {
        *F = 8000;
        return S_OK;
    }
    HRESULT GetStatus(DWORD* S) override {
        *S = playing ? DSBSTATUS_PLAYING : 0;
        return S_OK;
    }

    std::vector<uint8_t> bytes;
    DWORD position = 0;
    LONG volume = 0;
    int plays = 0;
    bool playing = false;
};

// A ring of 8 bytes fed from data 1..10 placed after a 2-byte header, and a fake clock.
class SoundStreamTest : public ::testing::Test {
protected:
    std::unique_ptr<TSoundStream> Make(int32_t Loops, int32_t Duration = 0, uint32_t Size = 10) {
        auto source = std::make_unique<vcl::TMemoryStream>();
        const uint8_t data[] = {0xAA, 0xAA, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        source->Write(data, sizeof data);
        auto buffer = std::make_unique<FakeRing>(8);
        // Taken before the move, which leaves buffer null. A further Make call points ring at the
        // newer stream's buffer.
        ring = buffer.get();
        TSoundStreamSetup setup;
        setup.Buffer = std::move(buffer);
        setup.BufferSize = 8;
        setup.Source = std::move(source);
        setup.DataStart = 2;
        setup.DataSize = Size;
        setup.Loops = Loops;
        setup.Duration = Duration;
        setup.Clock = [this] { return now; };
        return std::make_unique<TSoundStream>(std::move(setup));
    }
    std::vector<uint8_t> Ring() const { return ring->bytes; }

    FakeRing* ring = nullptr;
    double now = 0;
};

TEST_F(SoundStreamTest, FreeSpaceAroundTheRing) {
    auto stream = Make(0);
    struct Case {
        DWORD play;
        uint32_t writeSteps; // bytes filled first
        // The expected value is the play position minus the write cursor, modulo 8, where 0 means
        // the whole ring: 5 - 2 = 3, 1 - 4 + 8 = 5, and 4 - 4 gives 8.
        uint32_t free;
    } cases[] = {{0, 0, 8}, {5, 2, 3}, {1, 4, 5}, {4, 4, 8}};
    for (const Case& c : cases) {
        stream = Make(0);
        ring->position = 0;
        if (c.writeSteps)
            stream->FillSilence(c.writeSteps);
        ring->position = c.play;
        EXPECT_EQ(stream->FreeSpace(), c.free) << "P " << c.play << " W " << c.writeSteps;
    }
}

TEST_F(SoundStreamTest, FillsWrapAroundTheRing) {
    auto stream = Make(0);
    ring->position = 0;
    ASSERT_TRUE(stream->FillFromStream(6));
    EXPECT_EQ(stream->WriteCursor(), 6);
    ring->position = 4;
    ASSERT_TRUE(stream->FillFromStream(4)); // 2 at the end, 2 at the start
    EXPECT_EQ(Ring(), (std::vector<uint8_t>{9, 10, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(stream->WriteCursor(), 2);
    EXPECT_EQ(stream->Written(), 10u);
    EXPECT_FALSE(stream->FillFromStream(2)) << "the data is used up";
}

TEST_F(SoundStreamTest, EndOfDataIsFollowedBySilenceWithoutLoops) {
    // The duration of 1000 lies between the clock's 0.1 and 2, so it counts milliseconds while the
    // clock counts seconds.
    auto stream = Make(0, 1000);
    stream->Play(false);
    EXPECT_EQ(ring->plays, 1);
    EXPECT_EQ(Ring(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    // The full ring put the write cursor back at 0, so a player at 4 leaves 4 bytes to fill.
    ring->position = 4;
    now = 0.1;
    ASSERT_TRUE(stream->Update()); // 2 data bytes, 2 silent
    EXPECT_EQ(Ring(), (std::vector<uint8_t>{9, 10, 0, 0, 5, 6, 7, 8}));
    now = 2; // past the duration, the writer ahead of the player: stop
    ring->position = 1;
    ASSERT_TRUE(stream->Update());
    EXPECT_FALSE(stream->Playing());
    EXPECT_FALSE(ring->playing);
}

TEST_F(SoundStreamTest, LoopsWrapToTheDataStart) {
    auto stream = Make(1);
    stream->Play(false);
    ring->position = 4;
    ASSERT_TRUE(stream->Update()); // 9, 10, then the next loop's 1, 2
    EXPECT_EQ(Ring(), (std::vector<uint8_t>{9, 10, 1, 2, 5, 6, 7, 8}));
    EXPECT_EQ(stream->Loops(), 0);
    // The count starts again with the loop: only the 1 and 2 of the new pass are in it.
    EXPECT_EQ(stream->Written(), 2u);
}

TEST_F(SoundStreamTest, EndlessLoopsNeverCountDown) {
    auto stream = Make(-1, 0, 8);
    stream->Play(false);
    // The data is as long as the ring, so this second fill has to come wholly from a new pass.
    ring->position = 0; // the ring is due whole again
    ASSERT_TRUE(stream->Update());
    EXPECT_EQ(stream->Loops(), -1);
    EXPECT_EQ(Ring(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(SoundStreamTest, FadeLowersTheVolumeOverTheLastFifth) {
    auto stream = Make(0, 100000, 10);
    stream->Volume = -100;
    stream->Play(true); // 8 of 10 written: 80 %, no step yet
    EXPECT_EQ(ring->volume, 0);
    ring->position = 1;
    stream->Update(); // writes 1 more: 90 % seen at the next pump
    stream->Update();
    // Half of the last fifth is written at 90 %, and the volume has gone down by 50 from -100.
    EXPECT_EQ(stream->Volume, -150);
    EXPECT_EQ(ring->volume, -150);
}

TEST_F(SoundStreamTest, StopWithLoopsLeftPlaysAgain) {
    auto stream = Make(1);
    stream->Play(false);
    ring->position = 5;
    stream->Stop(); // one loop left: rewinds, counts down and plays again
    EXPECT_EQ(ring->plays, 2);
    EXPECT_EQ(ring->position, 0u);
    EXPECT_EQ(stream->Loops(), 0);
    EXPECT_TRUE(stream->Playing());
    // With the loops at 0 the same call now ends the sound.
    stream->Stop();
    EXPECT_FALSE(stream->Playing());
    EXPECT_FALSE(ring->playing);
}

} // namespace
} // namespace engine
