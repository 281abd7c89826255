// The engine host's test fixture: a program folder with scripted engines in "Engines", the
// engine log window's lines, and game views whose frames pump messages.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "os/paths.h"
#include "os_testing/temp_folder.h"
#include "rules/game_state.h"
#include "rules/move_request.h"
#include "rules_vcl/engine_log_window.h"
#include "rules_vcl/engine_table.h"
#include "rules_vcl_testing/message_pump.h"
#include "vcl/application.h"
#include "vcl/sysutils.h"
#include "vcl_testing/fake_tick_count.h"

namespace rules::testing {

// What every scripted engine says to "uci"; Name is its "id name".
inline std::string UciScript(const std::string& Name) {
    return "answer isready readyok\nexpect uci\nsend id name " + Name +
           "\nsend id author A. Person\nsend uciok\n";
}

// A program folder of its own with an "Engines" folder, and a 3D game whose frames pump
// messages, short ones: a probe of a program that never answers lasts 101 of them.
// Everything the engine host keeps is emptied afterwards.
class EngineHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(program_ / "Engines");
        os::SetProgramFolder(program_.string());
        view_.FrameMs = 8;
        SetGameView(&view_);
        SetSearchDepth(3);
    }
    void TearDown() override {
        FreeAllEngines();
        ClearEngineCandidates();
        FreeEngineLogWindow();
        SetGameView(nullptr);
        vcl::SetTickCountSource(nullptr);
        os::SetProgramFolder("");
    }

    // Places the scripted engine at Engines/RelativePath with its script beside it.
    std::filesystem::path AddEngine(const std::string& RelativePath, const std::string& Script) {
        const std::filesystem::path path = program_ / "Engines" / RelativePath;
        std::filesystem::create_directories(path.parent_path());
        std::filesystem::copy_file(SCRIPTED_ENGINE, path);
        std::ofstream(path.string() + ".script") << Script;
        return path;
    }
    static std::string Received(const std::filesystem::path& Engine) {
        std::ifstream in(Engine.string() + ".script.received", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::vector<std::string> LogLines() {
        std::vector<std::string> lines;
        if (FCEngine != nullptr)
            for (int i = 0; i < FCEngine->MLog->Lines()->Count(); ++i)
                lines.push_back(FCEngine->MLog->Lines()->Strings(i));
        return lines;
    }
    static bool LogHas(const std::string& Line) {
        return PumpUntil([&] {
            const std::vector<std::string> lines = LogLines();
            return std::find(lines.begin(), lines.end(), Line) != lines.end();
        });
    }
    TChessEngine& Register(const std::filesystem::path& Path) {
        RegisterEngine(Path.string());
        EXPECT_EQ(EngineTable.size(), 1u);
        return *EngineTable.at(0);
    }
    // Registers the engine at Path; every best move it gives is played into Played.
    TChessEngine& RegisterAccepting(const std::filesystem::path& Path, std::vector<std::string>& Played) {
        TChessEngine& engine = Register(Path);
        engine.OnBestMove = [&Played](const std::string& Move) {
            Played.push_back(Move);
            return true;
        };
        return engine;
    }
    // Registers and starts the scripted engine "alpha"; every best move it gives is played
    // into Played.
    TChessEngine& StartAccepting(const std::string& Script, std::vector<std::string>& Played) {
        TChessEngine& engine = RegisterAccepting(AddEngine("alpha", Script), Played);
        EXPECT_EQ(EnsureEngineRunning(0), 0);
        return engine;
    }

    // The program's waits for the engines' answers last their real 5 s, not the fixture's 0.8:
    // programs that answer must be listed however busy the machine is (a scripted engine under
    // ThreadSanitizer, among a dozen test programs on three cores, missed the short wait).
    // One that never answers then costs the whole 5 s.
    void WaitInRealTime() { view_.FrameMs = ReplyWaitPassMs; }
    // The engines' timers, and the messages that their reader threads post, run on a fake
    // clock from here on, at 1000 ms; the test moves it on.
    vcl::testing::TFakeTickCount& UseFakeClock() {
        ticks_.Install();
        return ticks_;
    }

    os::testing::TempFolder temp_;
    const std::filesystem::path program_ = temp_.Path();
    testing::PumpingGameView view_;
    vcl::testing::TFakeTickCount ticks_{1000};
};

// Lets a scripted engine that waits at "await Fifo" go on: opens the pipe once the engine
// holds its other end, and closes it. False when the engine never got there.
inline bool ReleaseAwait(const std::filesystem::path& Fifo) {
    int end = -1;
    if (!PumpUntil([&] { return (end = open(Fifo.c_str(), O_WRONLY | O_NONBLOCK)) >= 0; }))
        return false;
    close(end);
    return true;
}

// Frames on the wait's own clock, counted: each lasts until the reply is in, so a sound
// engine answers inside the first, and while Silent answers true they pass at once. Records
// the wait notices with the frame count at which they come and go. A frame whose reply does
// not come fails the test, and the frames after it pass at once.
class NoticeView : public testing::PumpingGameView {
public:
    int32_t Frames = 0;
    std::vector<std::string> Notices;
    void WaitRenderingUntil(int32_t, const std::function<bool()>& Done) override {
        ++Frames;
        if (stuck_ || (Silent && Silent())) {
            vcl::Application->ProcessMessages();
        } else if (!PumpUntil(Done)) {
            ADD_FAILURE() << "no reply within frame " << Frames;
            stuck_ = true;
        }
    }
    void ShowWaitNotice(const std::string& Text) override {
        Notices.push_back(std::to_string(Frames) + ": " + Text);
    }
    void EndWaitNotice() override { Notices.push_back(std::to_string(Frames) + ": end"); }

private:
    bool stuck_ = false;
};

} // namespace rules::testing
