/*
 * Checks frame timing in layers: the wait left in an interval, the interval that a pace and a
 * refresh rate give, and the pace that follows from the last activity and whether the view is
 * shown. Times are plain seconds passed in by the tests, so the results do not depend on a real
 * clock.
 */
#include "shell/frame_pacer.h"

#include <gtest/gtest.h>

namespace shell {
namespace {

TEST(FramePacerTest, AFrameWaitsForTheRestOfItsInterval) {
    struct Case {
        double Elapsed, Interval;
        int32_t WaitMs;
    };
    // The wait is cut to whole milliseconds: 1/60 s less 5 ms leaves 11.67 ms, so 11. A frame
    // already late, 20 ms into 16.67, waits 0 and not a negative time.
    for (const Case& c : {Case{0.005, 1 / 60.0, 11}, Case{0.0, 1 / 144.0, 6}, Case{0.0166, 1 / 60.0, 0},
                          Case{0.020, 1 / 60.0, 0}, Case{0.030, 1 / 30.0, 3}, Case{0.001, 0, 0}})
        EXPECT_EQ(MillisecondsToNextFrame(c.Elapsed, c.Interval), c.WaitMs)
            << c.Elapsed << " s of " << c.Interval << " s";
}

TEST(FramePacerTest, EachPaceHasItsIntervalNeverBelowTheRefresh) {
    struct Case {
        const char* Name;
        TFramePace Pace;
        double RefreshRate;
        std::optional<double> Interval;
    };
    // A refresh rate of 0 gives the interval 0.0, which means no wait, while nullopt means that
    // there is no interval at all.
    for (const Case& c : {
             Case{"full at 60 Hz", TFramePace::Full, 60, 1 / 60.0},
             Case{"full, no refresh known", TFramePace::Full, 0, 0.0},
             Case{"resting at 60 Hz", TFramePace::Resting, 60, 1 / RestingFrameRate},
             Case{"resting on a 10 Hz display", TFramePace::Resting, 10, 0.1},
             Case{"hidden while moving", TFramePace::HiddenTicking, 60, 1 / HiddenTickRate},
             Case{"hidden at rest", TFramePace::HiddenResting, 60, std::nullopt},
         }) {
        const std::optional<double> interval = FrameInterval(c.Pace, c.RefreshRate);
        // Stops the test on a mismatch, so c.Interval surely holds a value where it is
        // dereferenced below.
        ASSERT_EQ(interval.has_value(), c.Interval.has_value()) << c.Name;
        if (interval) {
            EXPECT_DOUBLE_EQ(*interval, *c.Interval) << c.Name;
        }
    }
}

// A fake clock in seconds: the pace of a view over time, with activity at given moments.
TEST(FramePacerTest, TheViewRestsTwoSecondsAfterTheLastActivityAndWakesAtOnce) {
    TFramePacer pacer;
    EXPECT_EQ(pacer.Pace(0.0, true), TFramePace::Resting) << "nothing has happened yet";
    pacer.NoteActivity(10.0);
    struct Case {
        double Now;
        bool Shown;
        TFramePace Pace;
    };
    // The full rate ends exactly at 12.0, two seconds after the note. The rows step back from 60.0
    // to 11.0, so a pace may depend only on the last note, not on earlier queries.
    for (const Case& c : {
             Case{10.0, true, TFramePace::Full},
             Case{11.9, true, TFramePace::Full},
             Case{12.0, true, TFramePace::Resting},
             Case{60.0, true, TFramePace::Resting},
             Case{11.0, false, TFramePace::HiddenTicking},
             Case{12.5, false, TFramePace::HiddenResting},
         })
        EXPECT_EQ(pacer.Pace(c.Now, c.Shown), c.Pace) << c.Now << " s, shown " << c.Shown;

    pacer.NoteActivity(60.0); // the first input after a long rest
    EXPECT_EQ(pacer.Pace(60.0, true), TFramePace::Full);
    EXPECT_EQ(pacer.Pace(60.0, false), TFramePace::HiddenTicking);
}

TEST(FramePacerTest, AnEarlierNoteDoesNotShortenTheFullRate) {
    TFramePacer pacer;
    pacer.NoteActivity(5.0);
    pacer.NoteActivity(4.0); // a stamp taken before the last one, handled after it
    // Counted from 5.0 the full rate lasts until 7.0; had the note of 4.0 replaced it, the view
    // would rest from 6.0.
    EXPECT_EQ(pacer.Pace(6.5, true), TFramePace::Full);
}

} // namespace
} // namespace shell
