/*
 * Checks the engine's timer and its serial counter. The timer tests share a fixture whose clock is
 * a plain tick count: a test moves the count, sends a command and compares the seconds returned,
 * so the results do not depend on real time. The commands build on each other, since an
 * elapsed-time query, a stop, a start or a reset changes what later queries answer. One further
 * test runs the timer on its default clock, and the last one follows the serial counter across its
 * upper limit.
 */
#include "engine/engine_serial.h"
#include "engine/engine_timer.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

// A timer on a hand-moved clock of 1000 ticks a second, initialised, reset and started at
// tick 5000 as the device start does.
class EngineTimerTest : public ::testing::Test {
protected:
    // The lambda reads ticks_ at each call, so a test moves the timer's clock by assigning the
    // member.
    EngineTimerTest() : timer_({[this] { return ticks_; }, 1000}) {
        timer_.TimerCommand(TIMER_INIT);
        timer_.TimerCommand(TIMER_RESET);
        timer_.TimerCommand(TIMER_START);
    }

    // Declared before timer_, so it already holds 5000 when the constructor body sends its
    // commands.
    int64_t ticks_ = 5000;
    TEngineTimer timer_;
};

TEST_F(EngineTimerTest, InitTakesTheClocksFrequency) {
    EXPECT_TRUE(timer_.UsingQPF);
    EXPECT_EQ(timer_.TicksPerSec, 1000);
    EXPECT_DOUBLE_EQ(timer_.GetTime(), 5.0);
    ticks_ = 7250;
    EXPECT_DOUBLE_EQ(timer_.TimerCommand(TIMER_GETABSOLUTETIME), 7.25);
    // Application time counts from the start at 5000: 7250 - 5000 is 2250 ticks, or 2.25 s.
    EXPECT_DOUBLE_EQ(timer_.TimerCommand(TIMER_GETAPPTIME), 2.25);
}

// Each query moves the mark the next one counts from: 5000 to 5400 gives 0.4, then 5400 to 5500
// gives 0.1, and a repeat at the same tick gives 0.
TEST_F(EngineTimerTest, ElapsedTimeCountsFromTheLastQuery) {
    ticks_ = 5400;
    EXPECT_DOUBLE_EQ(timer_.TimerCommand(TIMER_GETELAPSEDTIME), 0.4);
    ticks_ = 5500;
    EXPECT_DOUBLE_EQ(timer_.TimerCommand(TIMER_GETELAPSEDTIME), 0.1);
    EXPECT_DOUBLE_EQ(timer_.TimerCommand(TIMER_GETELAPSEDTIME), 0.0);
}

TEST_F(EngineTimerTest, StoppedPeriodIsNotCounted) {
    ticks_ = 6000;
    timer_.TimerCommand(TIMER_STOP);
    EXPECT_TRUE(timer_.Stopped);
    ticks_ = 9000;
    EXPECT_DOUBLE_EQ(timer_.TimerCommand(TIMER_GETAPPTIME), 1.0);
    EXPECT_DOUBLE_EQ(timer_.TimerCommand(TIMER_GETELAPSEDTIME), 0.0);
    EXPECT_DOUBLE_EQ(timer_.GetTime(), 9.0); // the absolute time always reads the clock
    // Advancing a stopped timer adds a tenth of a second, from 1.0 to 1.1, without the clock
    // moving.
    timer_.TimerCommand(TIMER_ADVANCE);
    EXPECT_DOUBLE_EQ(timer_.TimerCommand(TIMER_GETAPPTIME), 1.1);
    timer_.TimerCommand(TIMER_START);
    EXPECT_FALSE(timer_.Stopped);
    EXPECT_EQ(timer_.StopTime, 0);
    // The restart at 9000 carries on from 1.1, so the 3000 ticks spent stopped are left out.
    EXPECT_DOUBLE_EQ(timer_.TimerCommand(TIMER_GETAPPTIME), 1.1);
    ticks_ = 9500;
    EXPECT_DOUBLE_EQ(timer_.TimerCommand(TIMER_GETAPPTIME), 1.6);
    // The restart also moves the elapsed-time mark to 9000, which is why this is 0.5 and not a
    // span reaching back to 6000.
    EXPECT_DOUBLE_EQ(timer_.TimerCommand(TIMER_GETELAPSEDTIME), 0.5);
}

TEST_F(EngineTimerTest, AdvanceWhileRunningChangesNothing) {
    timer_.TimerCommand(TIMER_ADVANCE);
    ticks_ = 6000;
    EXPECT_FALSE(timer_.Stopped);
    EXPECT_DOUBLE_EQ(timer_.TimerCommand(TIMER_GETAPPTIME), 1.0);
}

TEST_F(EngineTimerTest, ResetRestartsTheApplicationTime) {
    ticks_ = 6000;
    timer_.TimerCommand(TIMER_STOP);
    ticks_ = 8000;
    timer_.TimerCommand(TIMER_RESET);
    EXPECT_FALSE(timer_.Stopped);
    ticks_ = 8200;
    // While stopped the reset read the frozen moment 6000.
    EXPECT_DOUBLE_EQ(timer_.TimerCommand(TIMER_GETAPPTIME), 2.2);
    // A reset of the running timer takes the current tick, 8200, so both times start again from
    // zero.
    timer_.TimerCommand(TIMER_RESET);
    EXPECT_DOUBLE_EQ(timer_.TimerCommand(TIMER_GETAPPTIME), 0.0);
    EXPECT_DOUBLE_EQ(timer_.TimerCommand(TIMER_GETELAPSEDTIME), 0.0);
}

TEST_F(EngineTimerTest, UnknownCommandsDoNothing) {
    ticks_ = 6000;
    EXPECT_EQ(timer_.TimerCommand(8), 0.0);
    EXPECT_EQ(timer_.TimerCommand(255), 0.0);
    // A full second since 5000 shows that the unknown commands left the elapsed-time mark alone.
    EXPECT_DOUBLE_EQ(timer_.TimerCommand(TIMER_GETELAPSEDTIME), 1.0);
}

TEST(EngineTimerClockTest, MonotonicClockRunsForward) {
    TEngineTimer timer;
    timer.TimerCommand(TIMER_INIT);
    EXPECT_EQ(timer.TicksPerSec, 1'000'000'000);
    const double first = timer.GetTime();
    EXPECT_GT(first, 0.0);
    EXPECT_GE(timer.GetTime(), first);
}

TEST(SerialCounterTest, ReturnsTheCurrentValueThenCountsOn) {
    TSerialCounter counter;
    EXPECT_EQ(counter.NextSerial(), 0);
    EXPECT_EQ(counter.NextSerial(), 1);
    EXPECT_EQ(counter.SerialCounter, 2);
    // Starting at the largest value shows the wrap: 2147483647 is handed out first, and the next
    // serial is -2147483648.
    TSerialCounter last(std::numeric_limits<int32_t>::max());
    EXPECT_EQ(last.NextSerial(), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(last.NextSerial(), std::numeric_limits<int32_t>::min());
}

} // namespace
} // namespace engine
