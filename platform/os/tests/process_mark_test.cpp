// A mark tells a process at work from one that died: its lock lives as long as its process.
#include "os/files.h"
#include "os/os_error.h"
#include "os/process_mark.h"
#include "os_testing/temp_folder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>

namespace {

using os::MarkFound;
using os::TakeLeftMark;

class ProcessMarkTest : public ::testing::Test {
protected:
    // Lays a mark in a child process that dies without removing it.
    void LeaveMarkOfADeadProcess() {
        const pid_t child = fork();
        if (child == 0) {
            new os::ProcessMark(mark, "set up"); // never freed: the process dies with it
            _exit(0);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        ASSERT_TRUE(os::FileExists(mark));
    }
    os::UniqueFd Open() { return os::UniqueFd(::open(mark.c_str(), O_RDONLY | O_CLOEXEC)); }

    const os::testing::TempFolder folder;
    const std::string mark = folder.Path() + "/app.mark";
};

TEST_F(ProcessMarkTest, AMarkOfAProcessAtWorkIsLeftAlone) {
    {
        // The lock is the open file's: a second open file, even in this process, cannot take it.
        const os::ProcessMark live(mark, "set up");
        const std::optional<std::string> text = os::ReadWholeFile(mark);
        EXPECT_EQ(text, "set up (process " + std::to_string(getpid()) + ")\n");
        EXPECT_EQ(TakeLeftMark(mark), MarkFound::Live);
        EXPECT_EQ(os::ReadWholeFile(mark), text) << "untouched";
    }
    EXPECT_FALSE(os::FileExists(mark)) << "its owner removed it";
    EXPECT_EQ(TakeLeftMark(mark), MarkFound::None);
}

TEST_F(ProcessMarkTest, AMarkOfADeadProcessIsFoundOnceAndRemoved) {
    LeaveMarkOfADeadProcess();
    EXPECT_EQ(TakeLeftMark(mark), MarkFound::Left);
    EXPECT_FALSE(os::FileExists(mark));
    EXPECT_EQ(TakeLeftMark(mark), MarkFound::None);
}

TEST_F(ProcessMarkTest, AMarkThatWentWhileItWasLookedAtIsNone) {
    std::optional<os::ProcessMark> live(std::in_place, mark, "set up");
    os::UniqueFd opened = Open();
    ASSERT_TRUE(opened.IsOpen());
    live.reset(); // its owner finished between the look and the lock
    EXPECT_EQ(TakeLeftMark(mark, std::move(opened)), MarkFound::None);
}

TEST_F(ProcessMarkTest, ALeftMarkReplacedWhileItWasLookedAtIsTheNewOnes) {
    LeaveMarkOfADeadProcess();
    os::UniqueFd opened = Open();
    const os::ProcessMark live(mark, "set up"); // laid over the dead one after the look
    EXPECT_EQ(TakeLeftMark(mark, std::move(opened)), MarkFound::Live);
    EXPECT_TRUE(os::FileExists(mark));
}

TEST_F(ProcessMarkTest, AnOwnerLeavesAnotherProcesssMarkInPlace) {
    std::optional<os::ProcessMark> first(std::in_place, mark, "first");
    {
        const os::ProcessMark second(mark, "second");
        first.reset();
        EXPECT_EQ(TakeLeftMark(mark), MarkFound::Live) << "the second's mark stays";
    }
    EXPECT_FALSE(os::FileExists(mark));
}

TEST_F(ProcessMarkTest, AMarkThatCannotBeMadeThrows) {
    EXPECT_THROW(os::ProcessMark(folder.Path() + "/missing/app.mark", "set up"), os::OsError);
}

} // namespace
