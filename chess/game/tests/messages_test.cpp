// Heads-up messages, the move-info line and the game's sounds.
#include "game_testing/game_fixture.h"

#include "game/game_sounds.h"
#include "game/game_tick.h"
#include "game/hud.h"
#include "game/play/turn_flow.h"

#include "engine/d3d_screen.h"

#include "rules/game_state.h"
#include "rules/players.h"
#include "rules/turn_state.h"

#include <gtest/gtest.h>

namespace game::testing {
namespace {

using MessageTest = GameTest;

// Drives the message, move-info and sound calls of the game and reads the result from the
// recording view and the engine object. A message has two outlets: in 3D it is a screen text in
// the engine's Sprites, found through HudMessageId or MoveInfoId, while in 2D it is a label of the
// view, with the view's timer for timed messages. The fixture starts in 3D, so the tests of the
// labels call SetView3D(false) first. The sound tests go from a game slot through GameSounds to
// the engine's Sounds. Options and game state are globals, which ArrangeGameState sets.
TEST_F(MessageTest, AHudMessageIsAScreenTextIn3DAndALabelIn2D) {
    const int32_t id = ShowHudMessage("Check", 20, 100, 0x0000FF, 0, 2, nullptr);
    EXPECT_GE(id, 0);
    EXPECT_EQ(HudMessageId, id);
    EXPECT_TRUE(view.Labels.empty());

    SetView3D(false);
    // No sprite id comes back in 2D: the call returns 0, and the text goes to the Message label
    // with the timer running. The label's Top is 10 although the call passes 100.
    EXPECT_EQ(ShowHudMessage("Invalid move", 14, 100, 0xFFC0C0, 0, 0, nullptr), 0);
    ASSERT_TRUE(view.Labels.count(TLabel2D::Message));
    const TLabel2DText& label = view.Labels[TLabel2D::Message];
    EXPECT_EQ(label.Text, "Invalid move");
    EXPECT_EQ(label.Top, 10);
    EXPECT_EQ(label.Width, 640);
    EXPECT_EQ(label.FontColour, 0xFFC0C0);
    EXPECT_TRUE(view.TimerEnabled);
}

// The 2D label shows a message as long as it asks (a side handed to a person: 5 s), the
// timer's 2 s at least.
TEST_F(MessageTest, The2DLabelShowsAMessageForItsTimeAndTwoSecondsAtLeast) {
    SetView3D(false);
    // Durations are in seconds and the interval in milliseconds, with a floor of 2000: 0 and 2
    // both give 2000, 5 gives 5000.
    for (const auto& [duration, shownMs] : {std::pair(0, 2000), std::pair(2, 2000), std::pair(5, 5000)}) {
        // The whole log is compared below, so entries of the round before have to go first.
        view.Log.clear();
        ShowHudMessage("Alpha did not answer. A person plays White now", 14, 100, 0x0000FF, 0, duration,
                       nullptr);
        EXPECT_EQ(view.Log, (std::vector<std::string>{"TimerInterval " + std::to_string(shownMs)}))
            << duration << " s";
        EXPECT_TRUE(view.TimerEnabled);
    }
}

TEST_F(MessageTest, AMessageWithoutTimeLimitKeepsTheTimerOff) {
    SetView3D(false);
    ShowHudMessage("Game paused", 20, 0, 0xFF0000, 0, -1, nullptr);
    EXPECT_FALSE(view.TimerEnabled);
    // Nor does the timer of a message before it hide it.
    ShowHudMessage("Check", 28, 30, 0, 0, 0, nullptr);
    // The Check message has just started the timer, so this call has to switch it off and not
    // merely leave it alone.
    ShowHudMessage("Game paused", 20, 0, 0xFF0000, 0, -1, nullptr);
    EXPECT_FALSE(view.TimerEnabled);
}

// A wait notice stays however long its wait lasts, and goes with it in either view.
TEST_F(MessageTest, AWaitNoticeShowsUntilItIsEnded) {
    ShowWaitNotice("Waiting for the engine Alpha to stop");
    const int32_t id = HudMessageId;
    ASSERT_GE(id, 0);
    // The cast gives null for an empty slot as well as for a sprite of another kind, so one
    // assertion covers both.
    const auto* text = dynamic_cast<const engine::TScreenText*>(engineObject->Sprites[id]);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->TextInfo.Text, "Waiting for the engine Alpha to stop");
    SetView3D(false);
    EndWaitNotice(); // in the view that showed it
    ShowWaitNotice("Waiting for the engine Alpha to start");
    ASSERT_TRUE(view.Labels.count(TLabel2D::Message));
    EXPECT_EQ(view.Labels[TLabel2D::Message].Text, "Waiting for the engine Alpha to start");
    EXPECT_FALSE(view.TimerEnabled);
    EndWaitNotice();
    EXPECT_FALSE(view.Labels.count(TLabel2D::Message));
}

TEST_F(MessageTest, TheMoveInfoLineWithShowFalseOnlyHides) {
    SetView3D(false);
    ShowMoveInfo("Thinking", 0xFFFFFF, 0x101010, nullptr, true);
    ASSERT_TRUE(view.Labels.count(TLabel2D::MoveInfo));
    EXPECT_EQ(view.Labels[TLabel2D::MoveInfo].Top, 480 - 60);
    // With the last argument false the new text and colours count for nothing: the label is
    // removed, not rewritten.
    ShowMoveInfo("Other", 0xFFFFFF, 0x101010, nullptr, false);
    EXPECT_FALSE(view.Labels.count(TLabel2D::MoveInfo));
}

TEST_F(MessageTest, DroppingTheMoveInfoTextLeavesThe2DLabel) {
    SetView3D(false); // with an active engine: both the screen text and the label
    ShowMoveInfo("Thinking", 0xFFFFFF, 0x101010, nullptr, true);
    ASSERT_GE(MoveInfoId, 0);
    DropMoveInfo3D();
    EXPECT_EQ(MoveInfoId, -1);
    EXPECT_TRUE(view.Labels.count(TLabel2D::MoveInfo));
    DropMoveInfo3D(); // nothing left to drop
    EXPECT_EQ(MoveInfoId, -1);
}

TEST_F(MessageTest, WaitingForTheOpponentShowsOnlyWhileThePeerIsToMove) {
    SetNetworkGame(true);
    rules::SetRemoteSide(rules::Black);
    rules::SetTurnSide(rules::Black);
    SetView3D(false);
    ShowWaitingForOpponent();
    ASSERT_TRUE(view.Labels.count(TLabel2D::MoveInfo));
    EXPECT_EQ(view.Labels[TLabel2D::MoveInfo].Text, "Waiting for opponents move...");
    EXPECT_EQ(view.Labels[TLabel2D::MoveInfo].FontColour, 0x505050);
    rules::SetTurnSide(rules::White);
    // The same call also cleans up: once the turn is no longer the remote side's, it takes the
    // label away.
    ShowWaitingForOpponent();
    EXPECT_FALSE(view.Labels.count(TLabel2D::MoveInfo));
}

TEST_F(MessageTest, TheComputersTurnFadesAShownMessage) {
    ArrangeGameState({.GameObjectsReady = true});
    rules::SetComputerPlays(1, true);
    rules::SetPlayerEngine(1, 5); // no such engine: the controller reports it
    // Shown without a time limit, so only the change of turn can end it. The id is kept because
    // HudMessageId is -1 afterwards.
    const int32_t id = ShowHudMessage("Check", 20, 100, 0x0000FF, 0, -1, nullptr);
    EndTurn();
    GameFrameTick();
    EXPECT_EQ(HudMessageId, -1);
    // The message is given up but its sprite still exists, as it needs to for fading out.
    EXPECT_NE(engineObject->Sprites[id], nullptr);
}

TEST(SoundVolume, HundredthsOfADecibelFromTheOption) {
    struct Case {
        int8_t volume;
        int32_t hundredths;
    };
    // The result is (volume - 50) * 100: 0 gives -5000, 25 gives -2500 and 50 gives 0, the loudest
    // of the three.
    for (const Case& c : {Case{0, -5000}, Case{50, 0}, Case{25, -2500}}) {
        ArrangeGameState({.SoundVolume = c.volume});
        EXPECT_EQ(SoundVolumeHundredths(), c.hundredths);
    }
    // This test has no fixture, so the global option is set by hand and does not stay at the last
    // case's 25.
    ArrangeGameState({.SoundVolume = 50});
}

class SoundTest : public GameTest {
protected:
    void SetUp() override {
        AddSounds({"move1.wav", "move2.wav", "move3.wav"});
        GameTest::SetUp();
        for (size_t i = 0; i < 3; ++i)
            ArrangeGameState(
                {.Sounds = {{i, engineObject->LoadSound("move" + std::to_string(i + 1) + ".wav", 0)}}});
    }
    // Looks the slot up in GameSounds and that index in the engine. A missing sound counts as not
    // playing, and the status is a bit mask, so only the playing bit is tested.
    bool Playing(int32_t Slot) {
        engine::TD3DSound* sound = engineObject->Sounds[GameSounds[size_t(Slot)]];
        return sound && (sound->GetStatus() & media::DSBSTATUS_PLAYING);
    }
};

TEST_F(SoundTest, TheVolumeReachesEverySound) {
    ArrangeGameState({.SoundVolume = 0});
    ApplySoundVolume();
    EXPECT_EQ(engineObject->Sounds[GameSounds[0]]->Volume, -5000);
    ArrangeGameState({.SoundVolume = 50});
    ApplySoundVolume();
    EXPECT_EQ(engineObject->Sounds[GameSounds[2]]->Volume, 0);
    SetSoundVolume(25); // the slider's value reaches the sounds at once
    EXPECT_EQ(engineObject->Sounds[GameSounds[1]]->Volume, -2500);
}

TEST_F(SoundTest, TheBoardThemeChoosesTheMoveSound) {
    struct Case {
        int16_t theme;
        TGameSound sound;
    };
    for (const Case& c : {Case{1, SoundMove1}, Case{5, SoundMove2}, Case{0, SoundMove3}}) {
        ArrangeGameState({.BoardTheme = c.theme});
        PlayMoveSound();
        EXPECT_TRUE(Playing(c.sound)) << c.theme;
        engineObject->StopSound(GameSounds[size_t(c.sound)]);
    }
}

TEST_F(SoundTest, AnimatedPiecesAndASwitchedOffSoundPlayNoMoveSound) {
    ArrangeGameState({.WhitePieceSet = 5});
    PlayMoveSound();
    PlayRandomMoveSound();
    // With the piece set back at 0, the switched-off sound is what has to keep the next call
    // silent.
    ArrangeGameState({.WhitePieceSet = 0});
    view.SoundOn = false;
    PlayMoveSound();
    for (int32_t slot = 0; slot < 3; ++slot)
        EXPECT_FALSE(Playing(slot)) << slot;
}

TEST_F(SoundTest, TheRandomMoveSoundSplitsTheRangeInThirds) {
    struct Case {
        double r;
        TGameSound sound;
    };
    // The limits lie close to the exact thirds, not on them: 0.334 is above 1/3 and still picks
    // the first sound, 0.666 is below 2/3 and already picks the third.
    for (const Case& c : {Case{0.334, SoundMove1}, Case{0.336, SoundMove2}, Case{0.664, SoundMove2},
                          Case{0.666, SoundMove3}}) {
        services.Randoms = {c.r};
        PlayRandomMoveSound();
        EXPECT_TRUE(Playing(c.sound)) << c.r;
        // Two cases in a row expect SoundMove2; without the stop, the second would pass on the
        // sound the first one started.
        engineObject->StopSound(GameSounds[size_t(c.sound)]);
    }
}

} // namespace
} // namespace game::testing
