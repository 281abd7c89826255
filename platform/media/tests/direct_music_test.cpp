/*
 * Tests MIDI playback through the DirectMusic-style performance, loader and segment. The main test
 * follows the order a caller needs: initialise the audio, load the segment, download it to the
 * performance, then play. Its sound is judged by the peak level the loopback device mixes, since
 * time passes there only as frames are rendered. The other tests check the error codes for bad
 * files and for a missing device.
 */
#include "media/direct_music.h"
#include "media_testing/loopback.h"
#include "media_testing/midi_writer.h"
#include "os_testing/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace media {
namespace {

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Widens byte by byte, which is right only for ASCII paths.
std::u16string Utf16(const std::string& s) {
    return {s.begin(), s.end()};
}

class Music : public testing::LoopbackTest {
protected:
    os::testing::TempFolder folder_;
};

TEST_F(Music, AMidiTuneSoundsAndStops) {
    const std::string path = folder_.Path() + "/tune.mid";
    WriteFile(path, testing::MakeMidiChord());
    std::unique_ptr<IDirectMusicPerformance8> performance;
    std::unique_ptr<IDirectMusicLoader8> loader;
    ASSERT_EQ(CreateMusicPerformance(performance), S_OK);
    ASSERT_EQ(performance->InitAudio(DMUS_APATH_SHARED_STEREOPLUSREVERB, 64, DMUS_AUDIOF_ALL), S_OK);
    ASSERT_EQ(CreateMusicLoader(loader), S_OK);
    std::unique_ptr<IDirectMusicSegment8> segment;
    ASSERT_EQ(loader->LoadObjectFromFile(Utf16(path), segment), S_OK);
    // A segment that hasn't been downloaded must be refused, so this has to come before Download.
    EXPECT_EQ(performance->PlaySegment(*segment, 0, 0), DMUS_E_NOT_DOWNLOADED_TO_PORT);
    ASSERT_EQ(segment->SetRepeats(DMUS_SEG_REPEAT_INFINITE), S_OK);
    ASSERT_EQ(segment->Download(*performance), S_OK);
    ASSERT_EQ(performance->PlaySegment(*segment, DMUS_SEGF_AFTERPREPARETIME, 0), S_OK);
    EXPECT_GT(Peak(kRate / 2), 500);
    Peak(kRate * 2); // past the tune's end: it repeats
    EXPECT_TRUE(performance->IsPlaying());
    EXPECT_GT(Peak(kRate / 2), 500);
    ASSERT_EQ(performance->Stop(), S_OK);
    EXPECT_FALSE(performance->IsPlaying());
    EXPECT_TRUE(Silent());

    const int32_t volume = 500;
    ASSERT_EQ(performance->SetGlobalParam(MusicParam::PerfMasterVolume, &volume, 4), S_OK);
    // Starts at a value other than 500, so the check passes only if the call fills it in.
    int32_t back = 0;
    performance->GetGlobalParam(MusicParam::PerfMasterVolume, &back, 4);
    EXPECT_EQ(back, 500);
}

TEST_F(Music, LoaderRefusesWhatIsNoMidiFile) {
    const std::string text = folder_.Path() + "/tune.mid";
    // The name ends in .mid but the content begins like a wave file, so the loader has to judge by
    // the content.
    WriteFile(text, {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 0, 0, 0});
    struct Case {
        std::string path;
        HRESULT result;
    } cases[] = {{folder_.Path() + "/missing.mid", DMUS_E_LOADER_FAILEDOPEN},
                 {text, DMUS_E_LOADER_FORMATNOTSUPPORTED},
                 {"", E_INVALIDARG}};
    std::unique_ptr<IDirectMusicLoader8> loader;
    CreateMusicLoader(loader);
    for (const Case& c : cases) {
        std::unique_ptr<IDirectMusicSegment8> segment;
        EXPECT_EQ(loader->LoadObjectFromFile(Utf16(c.path), segment), c.result) << c.path;
        EXPECT_FALSE(segment);
    }
    EXPECT_EQ(ResultName(DMUS_E_LOADER_FAILEDOPEN), "DMUS_E_LOADER_FAILEDOPEN");
    EXPECT_EQ(ResultName(E_FAIL), "E_FAIL");
    EXPECT_EQ(ResultName(S_FALSE), "");
}

TEST(MusicWithoutDevice, InitFails) {
    // With true, opening the shared device fails for the calls below. The last line lifts this for
    // later tests; the checks between are EXPECTs, so a failed one doesn't skip it.
    SetSharedDeviceForTesting(nullptr, true);
    std::unique_ptr<IDirectMusicPerformance8> performance;
    CreateMusicPerformance(performance);
    EXPECT_EQ(performance->InitAudio(0, 64, DMUS_AUDIOF_ALL), E_FAIL);
    // After the failed InitAudio the performance must still count as uninitialised.
    EXPECT_EQ(performance->Stop(), DMUS_E_NOT_INIT);
    SetSharedDeviceForTesting(nullptr, false);
}

} // namespace
} // namespace media
