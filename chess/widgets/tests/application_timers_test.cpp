// The application object: the timer pool and global timers, the checker pattern, the
// theme switch, the edit mode and the one-instance checks.
#include "library_fixture.h"

#include "widgets/foundation/vesk_application.h"
#include "widgets/foundation/vesk_timer.h"

#include "os_testing/temp_folder.h"
#include "vcl/forms.h"
#include "vcl/win_control.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace widgets;
using widgets::testing::LibraryTest;

namespace {

using TimerTest = LibraryTest;

// An interval is kept as a number of pool ticks: 150 ms over a 50 ms pool gives 3. Ten ticks
// therefore hold three firings, and the tenth completes no further interval. PoolCounter counts
// for the whole pool, while the item's Counter counts its own firings.
TEST_F(TimerTest, ItemWithThreeTicksFiresOnEveryThirdPoolTick) {
    TVeskTimerPool pool(nullptr, 50);
    std::vector<int32_t> firedAt;
    pool.AddTimer(7, 150, [&](vcl::TObject* sender) {
        EXPECT_EQ(sender, &pool);
        firedAt.push_back(pool.PoolCounter());
    });
    EXPECT_EQ(pool.FindTimer(7)->Ticks(), 3);
    for (int i = 0; i < 10; ++i)
        Advance(50);
    EXPECT_EQ(firedAt, (std::vector<int32_t>{3, 6, 9}));
    EXPECT_EQ(pool.FindTimer(7)->Counter(), 3);
}

TEST_F(TimerTest, PoolRefusesDuplicatesAndForeignIntervals) {
    TVeskTimerPool pool(nullptr, 50);
    pool.AddTimer(1, 100, nullptr);
    // The message is compared word for word, which EXPECT_THROW can't do, hence the try block with
    // FAIL behind the call.
    try {
        pool.AddTimer(1, 100, nullptr);
        FAIL() << "a second item of one ident";
    } catch (const vcl::Exception& e) {
        EXPECT_STREQ(e.what(), "Listenindex überschreitet das Maximum (1)");
    }
    // 70 ms is no whole number of 50 ms ticks, and 0 is refused as well. Neither attempt registers
    // ident 2, so the pool stops once ident 1 is removed below.
    EXPECT_THROW(pool.AddTimer(2, 70, nullptr), vcl::Exception);
    EXPECT_THROW(pool.AddTimer(2, 0, nullptr), vcl::Exception);
    EXPECT_THROW(TVeskTimerItem(nullptr, 3, nullptr), vcl::EInvalidOperation);

    // Without item handlers the pool's own event reports ident and count.
    std::vector<std::pair<uint16_t, int32_t>> events;
    pool.OnTimer = [&](vcl::TObject*, uint16_t ident, int32_t counter) {
        events.emplace_back(ident, counter);
    };
    Advance(50);
    Advance(50);
    // Ident 1 runs at 100 ms, which is two ticks, so two advances give a single event. The count
    // in it is the item's own, not the pool's.
    EXPECT_EQ(events, (std::vector<std::pair<uint16_t, int32_t>>{{1, 1}}));
    pool.RemoveTimer(1);
    EXPECT_FALSE(pool.Running());
}

// Two ticks give two reports, so a handler that raises is neither removed nor allowed to end the
// dispatch. The raising item is added first so that the quiet one shows whether the loop went on.
TEST_F(TimerTest, RaisingHandlerIsReportedAndDispatchGoesOn) {
    TVeskTimerPool pool(nullptr, 50);
    int quiet = 0;
    pool.AddTimer(1, 50, [](vcl::TObject*) { throw std::runtime_error("tick failed"); });
    pool.AddTimer(2, 50, [&](vcl::TObject*) { ++quiet; });
    std::vector<std::string> reported;
    vcl::Application->OnException = [&](vcl::TObject*, const std::exception& e) {
        reported.push_back(e.what());
    };
    Advance(50);
    Advance(50);
    // The handler refers to a local vector, and the application object outlives this test, so it
    // has to be taken off here.
    vcl::Application->OnException = nullptr;
    EXPECT_EQ(reported, (std::vector<std::string>{"tick failed", "tick failed"}));
    EXPECT_EQ(quiet, 2); // the item after the raising one still fires
    // The counter stands one ahead of the two ticks that have run; don't read it as the number of
    // finished ticks.
    EXPECT_EQ(pool.PoolCounter(), 3);
}

TEST_F(TimerTest, GlobalTimerRoundsItsIntervalUpToTheNextFiftyMilliseconds) {
    int fired = 0;
    TVeskTimer timer(
        120,
        [&](vcl::TObject* sender) {
            EXPECT_NE(sender, nullptr);
            ++fired;
        },
        true, true);
    TVeskTimerItem* item = VeskApplication()->FindTimer(timer.Ident());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Interval(), 150);
    // Both 120 and 130 round up to three ticks, so the pool item stays at 150 while the timer
    // itself reports the value it was given. The same item pointer is read after each SetInterval,
    // so the registered item must be changed in place, not replaced.
    timer.SetInterval(130);
    EXPECT_EQ(timer.Interval(), 130);
    EXPECT_EQ(item->Interval(), 150);
    timer.SetInterval(300);
    EXPECT_EQ(item->Interval(), 300);
    for (int i = 0; i < 12; ++i)
        Advance(50);
    // Twelve ticks are 600 ms, two full intervals of 300.
    EXPECT_EQ(fired, 2);

    timer.SetGlobal(false); // a framework timer of its own
    EXPECT_EQ(timer.Ident(), 0);
    // The ASSERT above rules out null, so this looks up 0xFD01, the first global ident. Leaving
    // the global pool must free that entry, and the timer's own ident becomes 0.
    EXPECT_EQ(VeskApplication()->FindTimer(item == nullptr ? 0 : 0xFD01), nullptr);
    Advance(300);
    // One advance of 300 ms is one more firing, now from the timer's own clock. Once disabled, the
    // 600 ms below, worth two firings, add nothing.
    EXPECT_EQ(fired, 3);
    timer.SetEnabled(false);
    Advance(600);
    EXPECT_EQ(fired, 3);
}

// With 250 slots starting at ident 0xFD01 the last one is 0xFDFA. FreeTimerSlot answers 0 when all
// are taken, so 0 can't serve as a global ident.
TEST_F(TimerTest, TheTwoHundredAndFiftyFirstGlobalTimerRaisesAndFreedSlotsAreReused) {
    std::vector<std::unique_ptr<TVeskTimer>> timers;
    for (int i = 0; i < kGlobalTimerSlots; ++i)
        timers.push_back(std::make_unique<TVeskTimer>(50, nullptr, true, true));
    EXPECT_EQ(timers.back()->Ident(), 0xFDFA);
    EXPECT_EQ(VeskApplication()->FreeTimerSlot(), 0);
    EXPECT_THROW(TVeskTimer(50, nullptr, true, true), vcl::EOutOfResources);
    const uint16_t freed = timers[9]->Ident();
    timers[9].reset();
    // The slot released just above is the only free one, so the new timer must get its ident. This
    // timer is a temporary and gives the slot back at the end of the statement.
    EXPECT_EQ(TVeskTimer(50, nullptr, true, true).Ident(), freed);
}

TEST_F(TimerTest, GlobalTimerWithoutTheLibraryOrInterval) {
    EXPECT_THROW(TVeskTimer(0, nullptr, true, true), vcl::Exception);
    FinalizeWidgetLibrary();
    EXPECT_THROW(TVeskTimer(50, nullptr, true, true), vcl::EOutOfResources);
    // Makes up for the FinalizeWidgetLibrary above, so that whatever runs after this test body
    // finds the start count it expects.
    InitializeWidgetLibrary();
}

using ApplicationTest = LibraryTest;

// A pixel takes the colour where x + y is odd and white where it is even: (7, 6) adds up to 13 and
// is red, (2, 2) to 4 and is white.
TEST_F(ApplicationTest, CheckerPatternPixelsAndCache) {
    TVeskApplication* application = VeskApplication();
    vcl::TBitmap* pattern = application->CheckerPattern(vcl::clRed);
    ASSERT_EQ(pattern->Width(), 8);
    EXPECT_EQ(pattern->Canvas()->Pixels(0, 1), vcl::clRed);
    EXPECT_EQ(pattern->Canvas()->Pixels(1, 0), vcl::clRed);
    EXPECT_EQ(pattern->Canvas()->Pixels(0, 0), vcl::clWhite);
    EXPECT_EQ(pattern->Canvas()->Pixels(1, 1), vcl::clWhite);
    EXPECT_EQ(pattern->Canvas()->Pixels(7, 6), vcl::clRed);

    // The blue pixel is a marker: it survives a second request for red but not one for lime. One
    // bitmap serves all the colours requested here, so a pointer obtained earlier shows the new
    // colour after a request for another.
    pattern->Canvas()->SetPixel(0, 1, vcl::clBlue);
    EXPECT_EQ(application->CheckerPattern(vcl::clRed), pattern);
    EXPECT_EQ(pattern->Canvas()->Pixels(0, 1), vcl::clBlue); // not painted again
    EXPECT_EQ(application->CheckerPattern(vcl::clLime), pattern);
    EXPECT_EQ(pattern->Canvas()->Pixels(0, 1), vcl::clLime);
    EXPECT_EQ(pattern->Canvas()->Pixels(2, 2), vcl::clWhite);
}

TEST_F(ApplicationTest, ThemesStayOffWithoutThemeSupport) {
    TVeskApplication* application = VeskApplication();
    EXPECT_FALSE(application->ThemesSupported());
    EXPECT_TRUE(application->ThemesEnabled());
    EXPECT_FALSE(application->ThemesInUse());
    application->SetThemesEnabled(false);
    // Without theme support, switching on has no effect. The initial true is therefore lost for
    // good after the first false.
    application->SetThemesEnabled(true);
    EXPECT_FALSE(application->ThemesEnabled());
}

TEST_F(ApplicationTest, ThemeChangeReachesEveryVisibleFormAndItsWindows) {
    vcl::TForm form(nullptr);
    vcl::TCustomControl panel(&form);
    panel.SetParent(&form);
    vcl::TCustomControl inner(&form);
    inner.SetParent(&panel);
    vcl::TForm hidden(nullptr);
    form.Show();
    // WM_THEMECHANGED goes to windows, so the nested panel needs its handle before the broadcast.
    inner.HandleNeeded();
    std::vector<std::string> log;
    const auto record = [&log](vcl::TControl& control, const std::string& name) {
        // The capture of the previous procedure is evaluated before the assignment, so each hook
        // passes its messages on to the one it replaces instead of calling itself.
        control.WindowProc = [&log, name, previous = control.WindowProc](vcl::TMessage& m) {
            if (m.Msg == CM_THEMECHANGED)
                log.push_back("CM " + name);
            if (m.Msg == WM_THEMECHANGED)
                log.push_back("WM " + name);
            previous(m);
        };
    };
    record(form, "form");
    record(panel, "panel");
    record(inner, "inner");
    record(hidden, "hidden");
    VeskApplication()->BroadcastThemeChange();
    // The form's direct child gets both messages, the nested panel only the window message, and
    // the form its own last. The form that was never shown gets none.
    EXPECT_EQ(log, (std::vector<std::string>{"CM panel", "WM panel", "WM inner", "WM form"}));
}

TEST_F(ApplicationTest, EditModeChangesAreAnnounced) {
    TVeskApplication* application = VeskApplication();
    EXPECT_EQ(application->EditMode(), emInsert);
    int announced = 0;
    application->OnEditModeChanged = [&](vcl::TObject*) { ++announced; };
    // Setting the mode already in force announces nothing; only the added emShift counts.
    application->SetEditMode(emInsert);
    application->SetEditMode(emInsert | emShift);
    EXPECT_EQ(announced, 1);
}

TEST_F(ApplicationTest, LibraryStartIsCounted) {
    TVeskApplication* application = VeskApplication();
    // This is a second start on top of the fixture's, so one finalize only takes the count back
    // and the application object stays the same.
    InitializeWidgetLibrary();
    EXPECT_EQ(VeskApplication(), application);
    FinalizeWidgetLibrary();
    EXPECT_EQ(VeskApplication(), application);
}

TEST(OneInstance, OwnersAndCounts) {
    vcl::TForm form(nullptr);
    vcl::TDataModule module(nullptr);
    // The pools created with new belong to their owner and are freed with it.
    new TVeskTimerPool(&module);
    // No owner is a violation even with the last argument true. That argument only admits an owner
    // that is not a form, and a second instance on the same owner is a violation regardless.
    EXPECT_TRUE(OneInstanceViolated<TVeskTimerPool>(nullptr, true));
    EXPECT_TRUE(OneInstanceViolated<TVeskTimerPool>(&module, false));
    EXPECT_FALSE(OneInstanceViolated<TVeskTimerPool>(&module, true));
    new TVeskTimerPool(&module);
    EXPECT_TRUE(OneInstanceViolated<TVeskTimerPool>(&module, true));
    EXPECT_FALSE(OneInstanceViolated(&form, nullptr, false));
    new TVeskTimerPool(&form);
    // Instances are counted per owner: the two pools on the module don't count against the form's
    // single one.
    EXPECT_FALSE(OneInstanceViolated<TVeskTimerPool>(&form, false));

    EXPECT_STREQ(VeskEOneInstError("TVeskFormFill", 0).what(),
                 "TVeskFormFill:\rInvalid owner (<>TForm) or second instance on a form");
    EXPECT_STREQ(VeskEOneInstError("TVeskFormFill", 1).what(),
                 "TVeskFormFill:\rAlready one TVeskFormFill control in this project!");
    EXPECT_STREQ(VeskEOneInstError("X", 2).what(), "");
}

// The child is forked while the first object lives and must detect it through the shared runtime
// directory. That directory is set to a fresh folder before either object is built, so an instance
// already running on the machine can't influence the result.
TEST(PreviousInstance, SeenByASecondProcessOnly) {
    const os::testing::TempFolder folder;
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string savedValue = saved != nullptr ? saved : "";
    setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
    {
        const TVeskApplication first(false);
        EXPECT_FALSE(first.PreviousInstance());
        const pid_t child = fork();
        if (child == 0) {
            const TVeskApplication second(false);
            // _exit keeps the child from running the parent's cleanup and the remaining tests.
            // Neither code is 0, so an ordinary successful exit can't pass for an answer.
            _exit(second.PreviousInstance() ? 1 : 2);
        }
        int status = 0;
        waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
    }
    if (saved != nullptr)
        setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
