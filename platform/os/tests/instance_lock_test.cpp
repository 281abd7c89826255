/*
 * Checks that a named lock is seen by a second process while its owner holds it, and is free again
 * afterwards. The lock's file lies in the folder that XDG_RUNTIME_DIR names, so the test sets that
 * variable before it makes a lock, and a forked child reports what it finds through its exit code.
 */
#include "os/instance_lock.h"
#include "os_testing/temp_folder.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// What a second process finds: 1 another copy runs, 2 it took the lock, 3 neither.
int SecondProcessSees(const std::string& name) {
    const pid_t child = fork();
    if (child == 0) {
        const os::InstanceLock lock(name);
        // _exit skips the exit handlers and buffered output that the child inherited from the test
        // program.
        _exit(lock.PreviousInstance() ? 1 : lock.Held() ? 2 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // -1 stands for a child that did not exit normally.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanceLock, OnlyASecondProcessSeesThePreviousInstance) {
    const os::testing::TempFolder folder;
    setenv("XDG_RUNTIME_DIR", folder.Path().c_str(), 1);
    {
        const os::InstanceLock first("CHESS");
        EXPECT_TRUE(first.Held());
        EXPECT_FALSE(first.PreviousInstance());
        EXPECT_EQ(first.Path(), folder.Path() + "/CHESS");
        EXPECT_EQ(SecondProcessSees("CHESS"), 1);
        EXPECT_EQ(SecondProcessSees("OTHER"), 2);
    }
    // Released with its owner.
    EXPECT_EQ(SecondProcessSees("CHESS"), 2);

    setenv("XDG_RUNTIME_DIR", (folder.Path() + "/missing").c_str(), 1);
    const os::InstanceLock nowhere("CHESS");
    EXPECT_FALSE(nowhere.Held());
    EXPECT_FALSE(nowhere.PreviousInstance());
    unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
