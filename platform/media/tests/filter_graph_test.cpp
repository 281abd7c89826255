/*
 * Tests the filter graph from rendering a file to the end of playback, for MP3 sound and for AVI
 * with and without sound. Each test writes its own clip, renders it and moves time on by mixing
 * frames on the loopback device, so the moments at which pictures fall due are exact and need no
 * waiting. Damaged or missing files are checked by their result, by the logged message and by the
 * graph staying empty.
 */
#include "graph_test.h"
#include "media_testing/avi_writer.h"
#include "media_testing/mp3_writer.h"
#include "os/log.h"

#include <gtest/gtest.h>

#include <fstream>

namespace media {
namespace {

using testing::Wide;
using Graph = testing::GraphTest;

TEST_F(Graph, AnMp3PlaysToItsEndAndItsFiltersGo) {
    const std::string path = folder_.Path() + "/tone.mp3";
    ASSERT_TRUE(testing::WriteMp3Tone(path, 0.5));
    ASSERT_EQ(graph_->RenderFile(Wide(path)), S_OK);
    EXPECT_EQ(graph_->EnumFilters().size(), 3u);
    ASSERT_EQ(graph_->Run(), S_OK);
    EXPECT_GT(Peak(kRate / 4), 5000);
    // With the quarter second above this makes 0.75 s, past the end even after the encoder's
    // padding.
    Peak(kRate / 2); // the tone lasts half a second
    EXPECT_FALSE(graph_->IsRunning());
    EXPECT_TRUE(Silent());

    for (const std::string& name : graph_->EnumFilters())
        EXPECT_EQ(graph_->RemoveFilter(name), S_OK);
    EXPECT_TRUE(graph_->EnumFilters().empty());
    // With its filters removed the graph has nothing left to play.
    EXPECT_EQ(graph_->Run(), VFW_E_CANNOT_RENDER);
}

TEST_F(Graph, VolumeAndStop) {
    const std::string path = folder_.Path() + "/tone.mp3";
    // Two seconds outlast the 0.4 s mixed below, so the silence at the end comes from Stop and not
    // from the end of the tone.
    ASSERT_TRUE(testing::WriteMp3Tone(path, 2));
    ASSERT_EQ(graph_->RenderFile(Wide(path)), S_OK);
    graph_->Run();
    Peak(kRate / 10);
    const int full = Peak(kRate / 10);
    ASSERT_EQ(graph_->put_Volume(-2000), S_OK);
    Peak(kRate / 10);
    EXPECT_NEAR(Peak(kRate / 10), full / 10, full / 20);
    EXPECT_EQ(graph_->put_Volume(1), E_INVALIDARG);
    LONG volume = 0;
    graph_->get_Volume(&volume);
    EXPECT_EQ(volume, -2000);
    ASSERT_EQ(graph_->Stop(), S_OK);
    EXPECT_TRUE(Silent());
}

TEST_F(Graph, RefusesMissingAndDamagedFiles) {
    std::string logged;
    // The sink refers to the local string, so it must be taken out again before the test returns.
    os::SetLogSink([&](std::string_view line) { logged += line; });
    const std::string text = folder_.Path() + "/song.mp3";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // graph opens the file.
    std::ofstream(text) << "this is no sound at all";
    EXPECT_EQ(graph_->RenderFile(Wide(folder_.Path() + "/missing.mp3")), VFW_E_NOT_FOUND);
    EXPECT_EQ(graph_->RenderFile(Wide(text)), VFW_E_UNSUPPORTED_STREAM);
    EXPECT_NE(logged.find("no MP3 stream"), std::string::npos);
    EXPECT_TRUE(graph_->EnumFilters().empty());
    os::SetLogSink({});
}

TEST_F(Graph, RefusesMissingAndDamagedVideos) {
    std::string logged;
    os::SetLogSink([&](std::string_view line) { logged += std::string(line) + "\n"; });
    const std::string good = folder_.Path() + "/clip.avi";
    ASSERT_TRUE(testing::WriteAvi(good, 5, 32, 32, 0xFFFFFF));
    std::ifstream in(good, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::ofstream(folder_.Path() + "/text.avi") << "RIFF....AVI LIST this is no video at all";
    // The first 100 bytes of a good clip: the file starts as a real AVI but breaks off early.
    std::ofstream(folder_.Path() + "/cut.avi", std::ios::binary) << bytes.substr(0, 100);
    for (const char* name : {"/missing.avi", "/text.avi", "/cut.avi"}) {
        // Cleared for each file, so a name found below was logged for this one.
        logged.clear();
        EXPECT_TRUE(FAILED(graph_->RenderFile(Wide(folder_.Path() + name)))) << name;
        EXPECT_NE(logged.find(std::string(name).substr(1)), std::string::npos) << name;
    }
    EXPECT_TRUE(graph_->EnumFilters().empty());
    EXPECT_EQ(graph_->Run(), VFW_E_CANNOT_RENDER);
    os::SetLogSink({});
}

TEST_F(Graph, AnAviPlaysItsSoundAndDecodesItsPictures) {
    const std::string path = folder_.Path() + "/clip.avi";
    ASSERT_TRUE(testing::WriteAvi(path, 10, 64, 48, 0x2040E0));
    ASSERT_EQ(graph_->RenderFile(Wide(path)), S_OK);
    EXPECT_EQ(graph_->EnumFilters(),
              (std::vector<std::string>{"File Source", "AVI Splitter", "Audio Renderer", "Video Decoder"}));
    ASSERT_EQ(graph_->Run(), S_OK);
    VideoPicture picture;
    int32_t count = 0;
    EXPECT_GT(Peak(kRate / 4), 5000);
    ASSERT_TRUE(graph_->GetCurrentImage(picture, count));
    EXPECT_EQ(count, 3) << "the pictures of 0, 0.1 and 0.2 seconds are due, not those decoded ahead";
    // This brings the time to 0.85 s. The next 50 ms must still sound, and 100 ms more reach the
    // clip's end at 1 s.
    Peak(kRate * 6 / 10);
    EXPECT_GT(Peak(kRate / 20), 5000) << "the clip lasts a second";
    Peak(kRate / 10);
    EXPECT_TRUE(Silent());
    EXPECT_FALSE(graph_->IsRunning());
    ASSERT_TRUE(graph_->GetCurrentImage(picture, count));
    // All ten pictures have come due, and the last one stays available after the graph has
    // stopped.
    EXPECT_EQ(count, 10);
    ASSERT_EQ(picture.Width, 64);
    ASSERT_EQ(picture.Height, 48);
    // Row 24, column 32 of a 64 x 48 picture. The colour has been through YUV and lossy JPEG, so
    // each channel may be off by 8.
    const uint32_t centre = picture.Pixels[24 * 64 + 32];
    EXPECT_NEAR(int(centre >> 16 & 0xFF), 0x20, 8);
    EXPECT_NEAR(int(centre >> 8 & 0xFF), 0x40, 8);
    EXPECT_NEAR(int(centre & 0xFF), 0xE0, 8);
}

TEST_F(Graph, AVideoWithoutSoundShowsItsPicturesInTime) {
    const std::string path = folder_.Path() + "/mute.avi";
    ASSERT_TRUE(testing::WriteAvi(path, 10, 32, 32, 0x00FF00, false));
    ASSERT_EQ(graph_->RenderFile(Wide(path)), S_OK);
    EXPECT_EQ(graph_->EnumFilters(),
              (std::vector<std::string>{"File Source", "AVI Splitter", "Video Decoder"}));
    ASSERT_EQ(graph_->Run(), S_OK);
    VideoPicture picture;
    int32_t count = 0;
    // The mixer's dither keeps silence from being exactly 0, hence a limit of 8, the same as in
    // Silent.
    EXPECT_LT(Peak(kRate * 45 / 100), 8) << "silence";
    ASSERT_TRUE(graph_->GetCurrentImage(picture, count));
    // Pictures fall due at 0, 0.1, 0.2, 0.3 and 0.4 s.
    EXPECT_EQ(count, 5) << "the pictures of the first 0.45 seconds";
    Peak(kRate * 45 / 100);
    // At 0.9 s the last picture is still within its tenth of a second. With no sound to follow,
    // the pictures alone decide when the graph ends, and 1.2 s is past that.
    EXPECT_TRUE(graph_->IsRunning()) << "the pictures last a second";
    Peak(kRate * 3 / 10);
    EXPECT_FALSE(graph_->IsRunning());
    ASSERT_TRUE(graph_->GetCurrentImage(picture, count));
    EXPECT_EQ(count, 10);
}

} // namespace
} // namespace media
