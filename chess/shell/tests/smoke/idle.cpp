// The 3D view at rest, hidden and covered: "idle" sees scene 1 rest, wake at the pointer's move
// and draw nothing while unmapped or covered; "idle-cost-N" prints the program's processor
// time in scene N (0: the 2D board) at rest, hidden and played, for the benchmark, not a test.
#include "scenarios.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <unistd.h>

#include <cstdio>

namespace smoke {

namespace {

// Let the view rest: longer than the program's two seconds, a slow frame included.
constexpr int RestLimitMs = 30000;
// How long a hidden view is watched for frames once its count has held still.
constexpr int HiddenWatchMs = 3000;
constexpr int StillMs = 1000;

// A window of this driver over the whole screen, above every other.
Window CoverScreen() {
    const Window root = DefaultRootWindow(display);
    XWindowAttributes screen;
    XGetWindowAttributes(display, root, &screen);
    XSetWindowAttributes attributes;
    attributes.override_redirect = True;
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    const Window cover = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(screen.width),
                                       static_cast<unsigned>(screen.height), 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(display, cover);
    XSync(display, False);
    return cover;
}

void WaitForPace(const std::string& Pace, int TimeoutMs, const std::string& What) {
    WaitUntil([&] { return ReadFrameReport().pace == Pace; }, TimeoutMs, What);
}

// Once the view cannot be seen the count of frames holds still (a frame under way may still
// add one) and stays so while the program runs on.
void ExpectNoFrames(const std::string& What) {
    long long last = ReadFrameReport().frames;
    QElapsedTimer still;
    still.start();
    WaitUntil(
        [&] {
            const long long now = ReadFrameReport().frames;
            if (now != last) {
                last = now;
                still.restart();
            }
            return still.elapsed() >= StillMs;
        },
        RestLimitMs, What + ": the program went on drawing");
    Pump(HiddenWatchMs);
    if (const long long after = ReadFrameReport().frames; after != last)
        Fault(What + ": " + std::to_string(after - last) + " frames drawn");
}

} // namespace

// Rests, wakes at the first input, draws nothing while unmapped or covered, and draws again
// once it can be seen.
void RunIdle(const Layout& L, QProcess& Game, int) {
    WaitForFirstFrame(Game, "idle");
    WaitForFadeIn(Game);
    WaitForPace("resting", RestLimitMs, "the view at rest kept the full rate");

    const QPoint centre((L.width - SidePanelWidth) / 2, L.height / 2);
    const long long before = ReadFrameReport().frames;
    MoveMouse(centre.x(), centre.y());
    MoveMouse(centre.x() + 20, centre.y() + 10);
    // The frame under way when the pointer moved may have begun at the resting rate.
    WaitUntil([&] { return ReadFrameReport().frames >= before + 2; }, 30000,
              "no frame after the pointer moved");
    if (ReadFrameReport().pace != "full")
        Fault("the pointer moving did not bring the full rate back");
    WaitForPace("resting", RestLimitMs, "the view did not rest again");

    const Window main = MainWindowOf(Game);
    XUnmapWindow(display, main);
    XSync(display, False);
    ExpectNoFrames("unmapped");
    XMapWindow(display, main);
    XSync(display, False);
    WaitForFrames(1);

    const Window cover = CoverScreen();
    ExpectNoFrames("covered");
    XDestroyWindow(display, cover);
    XSync(display, False);
    WaitForFrames(1);
}

namespace {

// The processor time of a process so far (user and system, all its threads), in seconds.
double CpuSeconds(qint64 Pid) {
    QFile stat(QString("/proc/%1/stat").arg(Pid));
    if (!stat.open(QIODevice::ReadOnly))
        Fail("cannot read the program's processor time");
    const QByteArray text = stat.readAll();
    // The fields after the command name, which may hold blanks: utime and stime are the
    // 12th and 13th.
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        Fail("the program's /proc stat has too few fields");
    return (fields[11].toDouble() + fields[12].toDouble()) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string LoadAverage() {
    QFile load("/proc/loadavg");
    return load.open(QIODevice::ReadOnly) ? load.readLine().trimmed().toStdString() : "unknown";
}

// Lets the program settle for SettleMs, then prints its cores and frames a second over
// MeasureMs; Act runs every 100 ms meanwhile, when given.
void MeasureCores(QProcess& Game, const std::string& State, int SettleMs, int MeasureMs,
                  const std::function<void()>& Act = {}) {
    auto run = [&](int Ms) {
        for (int spent = 0; spent < Ms; spent += 100) {
            if (Act)
                Act();
            Pump(100);
        }
    };
    run(SettleMs);
    const double cpu = CpuSeconds(Game.processId());
    const long long frames = ReadFrameReport().frames;
    QElapsedTimer wall;
    wall.start();
    run(MeasureMs);
    const double seconds = static_cast<double>(wall.elapsed()) / 1000.0;
    std::printf("idle cost: %-32s %.3f cores, %5.1f frames/s over %.0f s (load average %s)\n", State.c_str(),
                (CpuSeconds(Game.processId()) - cpu) / seconds,
                static_cast<double>(ReadFrameReport().frames - frames) / seconds, seconds,
                LoadAverage().c_str());
}

constexpr int MeasureMs = 10000;
// The scene has been up this long before it is measured at rest.
constexpr int RestSettleMs = 40000;
constexpr int StateSettleMs = 5000;

} // namespace

void RunIdleCost(const Layout& L, QProcess& Game, int Scene) {
    if (Scene == 0) {
        WaitFor2DBoard(L);
        MeasureCores(Game, "2D board at rest", StateSettleMs, MeasureMs);
        Drag(L, "e2", "e4");
        if (!WaitForPlies(L, 2, ReplyTimeoutMs))
            Fail("idle cost: no reply to e2-e4");
        // Off the buttons: a button under the pointer watches it with a timer of its own.
        MoveMouse(1, 1);
        MeasureCores(Game, "2D board, White's clock running", StateSettleMs, MeasureMs);
        return;
    }
    WaitForFirstFrame(Game, "idle cost");
    WaitForFadeIn(Game);
    const std::string scene = "scene " + std::to_string(Scene);
    MeasureCores(Game, scene + " shown at rest", RestSettleMs, MeasureMs);
    const Window main = MainWindowOf(Game);
    XUnmapWindow(display, main);
    XSync(display, False);
    MeasureCores(Game, scene + " hidden (unmapped)", StateSettleMs, MeasureMs);
    XMapWindow(display, main);
    XSync(display, False);
    // Playing: the pointer moves over the view all the time.
    const QPoint centre((L.width - SidePanelWidth) / 2, L.height / 2);
    int step = 0;
    MeasureCores(Game, scene + " playing (pointer moving)", StateSettleMs, MeasureMs,
                 [&] { MoveMouse(centre.x() + (++step % 2) * 20, centre.y()); });
}

void PrepareIdle(int) {
    WriteSettings("[General]\nAskLowFrameRate=0\nEnvironment=1\n");
}

void PrepareIdleCost(int Scene) {
    WriteSettings("[General]\nAskLowFrameRate=0\nEnvironment=" + std::to_string(Scene) + "\n");
}

} // namespace smoke
