// Races on purpose: a timer handler that Qt's event loop runs and a thread of its own write
// one variable, with nothing that orders the two writes. Under ThreadSanitizer and
// cmake/tsan.supp the race must be reported (scripts/tsan_suppressions_test.sh): the entries
// that quiet Qt's own races must not hide one in code that Qt's event delivery calls, which
// is where nearly every handler of the main thread runs.
#include <QCoreApplication>
#include <QTimer>

#include <thread>

namespace {

// Volatile, so that the compiler keeps writes that nothing reads.
volatile int written = 0;

void WriteFromTheThread() {
    written = 1;
}

void WriteFromTheTimerHandler() {
    written = 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::thread writer(WriteFromTheThread);
    QTimer::singleShot(0, &app, [&app] {
        WriteFromTheTimerHandler();
        app.quit();
    });
    const int status = app.exec();
    writer.join();
    return status;
}
