// A program without a GUI application (no screen object) must be able to start and end the
// library without one being made for it: on a machine without a display that would abort.
#include "components/library_units.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace components;

TEST(ConsoleProgram, StartsAndEndsTheLibraryWithoutMakingAnApplication) {
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    InitializeComponentLibrary();
    FinalizeComponentLibrary();
    EXPECT_EQ(QCoreApplication::instance(), nullptr);
}
