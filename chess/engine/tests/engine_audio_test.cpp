/*
 * Runs the engine's sounds and music against a loopback device, so the tests can measure what
 * would be heard as well as the return values. Sounds live in numbered slots that are shared by
 * name, while music goes to a MIDI performance or to a filter graph depending on the file's
 * extension. The fixture writes its media files into a temporary program folder and collects log
 * lines and message boxes as text. The last test repeats the main calls with no sound device at
 * all.
 */
#include "engine/engine.h"
#include "media_testing/avi_writer.h"
#include "media_testing/loopback.h"
#include "media_testing/midi_writer.h"
#include "media_testing/mp3_writer.h"
#include "media_testing/wave_writer.h"

#include "d3d/direct3d_create.h"
#include "d3d/null_device.h"
#include "os/log.h"
#include "os/paths.h"
#include "os_testing/temp_folder.h"
#include "vcl/dialogs.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

std::string AsText(const std::vector<uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// An engine on the null device mixing into a loopback device; the program folder holds a
// good and a damaged wave and a MIDI tune.
class EngineAudioTest : public media::testing::LoopbackTest {
protected:
    // The program folder, the hooks and the null backend are all in place before the engine is
    // built, so its constructor already runs under test conditions.
    void SetUp() override {
        LoopbackTest::SetUp();
        os::SetProgramFolder(folder.Path());
        media::testing::WaveSpec spec;
        spec.Frames = 8000;
        folder.Add("Sound/click.wav", AsText(media::testing::MakeWave(spec)));
        // The spec is reused, so the two waves differ in the format tag alone and the refusal of
        // the second can only come from that.
        spec.FormatTag = 3;
        folder.Add("Sound/float.wav", AsText(media::testing::MakeWave(spec)));
        folder.Add("Music/tune.mid", AsText(media::testing::MakeMidiChord()));
        os::SetLogSink([this](std::string_view line) { logged += std::string(line) + "\n"; });
        // Answers each message box with 1 at once and keeps its text, so no test waits for a user.
        vcl::SetMessageBoxHook([this](const vcl::TMessageRequest& r) {
            boxes += r.Text + "\n";
            return 1;
        });
        d3d::InstallNullBackend({});
        engine = std::make_unique<TEngine>();
    }
    // The engine goes first, while the log and message box hooks, which write into this fixture,
    // and the program folder are still set.
    void TearDown() override {
        engine.reset();
        d3d::InstallDirect3DBackend({});
        vcl::SetMessageBoxHook({});
        os::SetLogSink({});
        os::SetProgramFolder("");
        LoopbackTest::TearDown();
    }

    os::testing::TempFolder folder;
    std::string logged, boxes;
    std::unique_ptr<TEngine> engine;
};

TEST_F(EngineAudioTest, LoadSoundReusesByNameAndLogsNewSounds) {
    ASSERT_TRUE(engine->SoundSystem);
    engine->ObjectLogging = true;
    const int32_t click = engine->LoadSound("click.wav", 0);
    ASSERT_EQ(click, 0);
    EXPECT_TRUE(engine->Sounds[click]->Loaded);
    EXPECT_EQ(engine->Sounds[click]->Info.Id, 1900000);
    // Names match without regard to case, and loading again returns the same slot but takes over
    // the new volume, here -600 in place of 0.
    EXPECT_EQ(engine->LoadSound("CLICK.WAV", -600), click);
    EXPECT_EQ(engine->Sounds[click]->Volume, -600);
    EXPECT_EQ(LastObjectIndex, click);
    EXPECT_EQ(engine->LoadSound("missing.wav", 0), -1);
    // Three loads so far leave one entry: the repeated load found its sound in place and the
    // missing file made none.
    ASSERT_EQ(engine->LoggedObjects.size(), 1u);
    EXPECT_EQ(engine->LoggedObjects[0].Kind, KIND_SOUND);

    // A file that exists but cannot be decoded still takes a slot, unlike a missing one, which
    // gives -1. Playing it reports success and makes no sound.
    const int32_t damaged = engine->LoadSound("float.wav", 0);
    ASSERT_EQ(damaged, 1);
    EXPECT_FALSE(engine->Sounds[damaged]->Loaded);
    EXPECT_NE(logged.find("float.wav refused"), std::string::npos);
    EXPECT_TRUE(engine->PlaySound(damaged, false, false, 0, 0));
    EXPECT_TRUE(Silent());

    // The click sound was loaded twice, yet this frees its slot in one go, without a release for
    // each user.
    engine->RemoveLoggedObjects();
    EXPECT_FALSE(engine->Sounds.IsUsed(click));
    EXPECT_EQ(engine->LoadSound("click.wav", 0), click) << "the freed slot is taken again";
}

TEST_F(EngineAudioTest, PlayAndStopSound) {
    const int32_t click = engine->LoadSound("click.wav", 0);
    // With a sound system present, playing an empty or negative index counts as success; StopSound
    // returns false for such an index.
    EXPECT_TRUE(engine->PlaySound(5, true, false, 0, 0)) << "an index without a sound";
    EXPECT_TRUE(engine->PlaySound(-1, true, false, 0, 0));
    EXPECT_FALSE(engine->StopSound(click)) << "not playing";

    ASSERT_TRUE(engine->PlaySound(click, true, true, 0, 0));
    EXPECT_GT(Peak(kRate / 10), 3000);
    EXPECT_TRUE(engine->StopSound(click));
    EXPECT_TRUE(Silent());
    EXPECT_FALSE(engine->StopSound(click));
    EXPECT_FALSE(engine->StopSound(7));

    engine->SetSoundVolume(-1000, click);
    engine->PlaySound(click, true, false, 0, 0);
    EXPECT_EQ(engine->Sounds[click]->Volume, -1000) << "volume 0 keeps the sound's volume";
    // The -3000 applies to this start only, so the stored volume reads -1000 again right after the
    // call.
    engine->PlaySound(click, true, false, 0, -3000);
    EXPECT_EQ(engine->Sounds[click]->Volume, -1000) << "a played volume is set back after the start";

    engine->SetSoundVolume(-20000, -1); // every sound, clamped
    EXPECT_EQ(engine->Sounds[click]->Volume, -10000);
}

TEST_F(EngineAudioTest, RemovingASoundStopsIt) {
    int removedKind = 0;
    static int* seen = nullptr;
    // The callback captures nothing and reaches the local variable through this static pointer. It
    // is assigned in a separate statement because a static's initialiser runs only on the first
    // pass.
    seen = &removedKind;
    engine->OnObjectRemoved = [](uint8_t Kind) { *seen = Kind; };
    const int32_t click = engine->LoadSound("click.wav", 0);
    engine->PlaySound(click, false, true, 0, 0);
    EXPECT_TRUE(engine->RemoveObject(KIND_SOUND, click));
    EXPECT_EQ(removedKind, KIND_SOUND);
    EXPECT_TRUE(Silent());
    EXPECT_FALSE(engine->RemoveObject(KIND_SOUND, click));
}

TEST_F(EngineAudioTest, ASharedSoundStaysUntilItsLastUserReleasesIt) {
    const int32_t click = engine->LoadSound("click.wav", 0);
    ASSERT_EQ(engine->LoadSound("click.wav", 0), click);
    // Two loads make two users. The first release returns false and keeps the sound, the second
    // returns true and frees the slot, and a third finds nothing and returns false.
    EXPECT_FALSE(engine->ReleaseResource(KIND_SOUND, click));
    ASSERT_TRUE(engine->Sounds.IsUsed(click)) << "the other user still holds it";
    engine->PlaySound(click, true, false, 0, 0);
    EXPECT_GT(Peak(kRate / 10), 3000);
    EXPECT_TRUE(engine->ReleaseResource(KIND_SOUND, click));
    EXPECT_FALSE(engine->Sounds.IsUsed(click));
    EXPECT_FALSE(engine->ReleaseResource(KIND_SOUND, click));
}

TEST_F(EngineAudioTest, MusicByExtension) {
    EXPECT_FALSE(engine->PlayMusic("Sound\\click.wav", 0, true));
    EXPECT_FALSE(engine->PlayMusic("Music\\song.mp3", 0, true)) << "missing";
    EXPECT_FALSE(engine->PlayMusic("Music\\film.avi", 0, true)) << "a video that cannot be played";
    EXPECT_FALSE(engine->PlayMusic("Music\\missing.mid", 0, true));
    // Four calls have failed by now, but the text holds one line: only the missing MIDI file
    // raised a message box.
    EXPECT_EQ(boxes, "DMUS_E_LOADER_FAILEDOPEN\n");

    ASSERT_TRUE(engine->PlayMusic("Music\\tune.mid", -500, false));
    EXPECT_GT(Peak(kRate / 2), 200);
    int32_t volume = 0;
    engine->MusicPerformance->GetGlobalParam(media::MusicParam::PerfMasterVolume, &volume, 4);
    EXPECT_EQ(volume, -500);
    media::LONG graphVolume = 0;
    engine->FilterGraph->get_Volume(&graphVolume);
    EXPECT_EQ(graphVolume, -500) << "the graph takes the music volume too";
    // One call sets both players, but with different limits: 500 reaches the MIDI performance as
    // it is, while the graph stops at 0.
    EXPECT_TRUE(engine->SetMusicVolume(500));
    engine->MusicPerformance->GetGlobalParam(media::MusicParam::PerfMasterVolume, &volume, 4);
    EXPECT_EQ(volume, 500) << "MIDI takes the volume unchanged";
    engine->FilterGraph->get_Volume(&graphVolume);
    EXPECT_EQ(graphVolume, 0) << "the graph's volume is clamped";
    EXPECT_TRUE(engine->StopMusic());
    EXPECT_TRUE(Silent());
}

TEST_F(EngineAudioTest, MusicNamesBeyondAsciiPlay) {
    folder.Add("Music/Grüße.mid", AsText(media::testing::MakeMidiChord()));
    ASSERT_TRUE(media::testing::WriteMp3Tone(folder.Path() + "/Music/Überfahrt.mp3", 1));
    // One MIDI and one MP3 name, because the two kinds are opened by different players and each
    // must cope with the umlauts by itself.
    for (const char* name : {"Music\\Grüße.mid", "Music\\Überfahrt.mp3"}) {
        EXPECT_TRUE(engine->PlayMusic(name, 0, false)) << name;
        EXPECT_GT(Peak(kRate / 4), 200) << name;
    }
}

TEST_F(EngineAudioTest, Mp3MusicReplacesTheGraphsFile) {
    ASSERT_TRUE(media::testing::WriteMp3Tone(folder.Path() + "/Music/a.mp3", 2));
    ASSERT_TRUE(media::testing::WriteMp3Tone(folder.Path() + "/Music/b.mp3", 2));
    ASSERT_TRUE(engine->PlayMusic("Music\\a.mp3", 0, false));
    EXPECT_GT(Peak(kRate / 4), 5000);
    // The file on disk is Music/b.mp3, so this also shows that either slash and any letter case
    // will find it.
    ASSERT_TRUE(engine->PlayMusic("music/B.MP3", 0, false));
    EXPECT_EQ(engine->FilterGraph->EnumFilters().size(), 3u) << "one file in the graph";
    EXPECT_TRUE(engine->StopMusic());
    EXPECT_TRUE(engine->FilterGraph->EnumFilters().empty());
    EXPECT_TRUE(Silent());
}

TEST_F(EngineAudioTest, VideoReplacesTheGraphsFileWhileMidiPlaysOn) {
    ASSERT_TRUE(media::testing::WriteAvi(folder.Path() + "/Music/clip.avi", 20, 32, 32, 0xFF0000));
    ASSERT_TRUE(media::testing::WriteMp3Tone(folder.Path() + "/Music/a.mp3", 2));
    ASSERT_TRUE(engine->PlayMusic("Music\\tune.mid", 0, false));
    ASSERT_TRUE(engine->PlayMusic("Music\\a.mp3", 0, false)); // stops the MIDI music
    // The MP3 has just silenced the tune, so it is started again; otherwise the IsPlaying check
    // below could not show that a video leaves MIDI running.
    ASSERT_TRUE(engine->PlayMusic("Music\\tune.mid", 0, false));
    ASSERT_TRUE(engine->PlayMusic("Music\\clip.avi", 0, false));
    // The list is compared whole, so any filter left over from a.mp3 would make it fail.
    EXPECT_EQ(engine->FilterGraph->EnumFilters(),
              (std::vector<std::string>{"Video", "File Source", "AVI Splitter", "Audio Renderer",
                                        "Video Decoder"}));
    EXPECT_TRUE(engine->MusicPerformance->IsPlaying());
    EXPECT_EQ(engine->FilterGraph->ClippingWindow(), reinterpret_cast<void*>(engine->RenderWindow));
    // Called for its effect, not its result: drawing half a second of sound from the loopback
    // device moves playback on before a picture is requested.
    Peak(kRate / 2);
    media::VideoPicture picture;
    int32_t count = 0;
    EXPECT_TRUE(engine->FilterGraph->GetCurrentImage(picture, count));
    EXPECT_GT(count, 0);
}

TEST_F(EngineAudioTest, DestructionSilencesEverything) {
    engine->PlaySound(engine->LoadSound("click.wav", 0), false, true, 0, 0);
    engine->PlayMusic("Music\\tune.mid", 0, false);
    // Destroyed here and not in TearDown, so silence can still be measured while the loopback
    // device exists.
    engine.reset();
    EXPECT_TRUE(Silent());
}

TEST_F(EngineAudioTest, WithoutADeviceTheEngineRunsSilent) {
    // SetUp has already built an engine with sound. It has to go before the shared device is
    // replaced, and a new one is built afterwards so that its constructor meets the missing
    // device.
    engine.reset();
    media::SetSharedDeviceForTesting(nullptr, true);
    engine = std::make_unique<TEngine>();
    EXPECT_FALSE(engine->SoundSystem);
    EXPECT_FALSE(engine->MusicLoader);
    EXPECT_FALSE(engine->FilterGraph);
    EXPECT_EQ(engine->LoadSound("click.wav", 0), -1);
    // False here, whereas an engine with sound returns true for an index without a sound; the
    // result tells a missing sound system from an empty slot.
    EXPECT_FALSE(engine->PlaySound(0, false, false, 0, 0));
    EXPECT_FALSE(engine->StopSound(0));
    engine->SetSoundVolume(-100, 0);
    EXPECT_FALSE(engine->PlayMusic("Music\\tune.mid", 0, true));
    EXPECT_FALSE(engine->SetMusicVolume(0));
    EXPECT_FALSE(engine->StopMusic());
    // The pump reports success even without a device, unlike the play and stop calls above.
    EXPECT_TRUE(engine->PumpSoundStream());
}

} // namespace
} // namespace engine
