#include "driver.h"

#include <cstdio>

namespace smoke {

namespace {

constexpr int StartUpBarMs = 2000;
constexpr int FirstFrameLimitMs = 40000;
// Frames a held piece may take to follow the cursor.
constexpr int CarryFrames = 8;

} // namespace

FrameReport ReadFrameReport() {
    FrameReport report;
    QFile file(qEnvironmentVariable("BRASTEL_FRAME_REPORT"));
    if (!file.open(QIODevice::ReadOnly))
        return report;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QList<QByteArray> field = line.split(' ');
        if (field[0] == "step" && field.size() == 3)
            report.steps += field[2].toStdString() + " " + field[1].toStdString() + " ms, ";
        else if (field[0] == "first-frame" && field.size() == 2)
            report.firstFrame = field[1].toLongLong();
        else if (field[0] == "faded-in" && field.size() == 2)
            report.fadedIn = field[1].toLongLong();
        else if (field[0] == "frames" && field.size() == 2)
            report.frames = field[1].toLongLong();
        else if (field[0] == "pace" && field.size() == 2)
            report.pace = field[1].toStdString();
        else if (field[0] == "fading" && field.size() == 2)
            report.fading = field[1] == "1";
        else if (field[0] == "square" && field.size() == 4)
            report.squares[field[1].toStdString()] = QPoint(field[2].toInt(), field[3].toInt());
    }
    return report;
}

// Waits for the first 3D frame and prints the start-up time: from starting the process to
// seeing the report, and the program's own count with its steps.
FrameReport WaitForFirstFrame(QProcess& Game, const std::string& Scenario) {
    FrameReport report;
    QElapsedTimer waited;
    waited.start();
    while ((report = ReadFrameReport()).firstFrame < 0) {
        if (waited.elapsed() > FirstFrameLimitMs)
            Fail("no 3D frame within " + std::to_string(FirstFrameLimitMs / 1000) + " s");
        if (Game.state() == QProcess::NotRunning)
            Fail("the program ended before its first 3D frame");
        Pump(10);
    }
    const long long seen = runClock.elapsed();
    std::printf("smoke: %s: first 3D frame after %lld ms (%s the %d ms bar); the program counts %lld ms: "
                "%sfirst frame\n",
                Scenario.c_str(), seen, seen <= StartUpBarMs ? "within" : "OVER", StartUpBarMs,
                report.firstFrame, report.steps.c_str());
    if (report.squares.size() != 64)
        Fail("the frame report holds " + std::to_string(report.squares.size()) + " squares, not 64");
    return report;
}

void WaitForFadeIn(QProcess& Game) {
    WaitUntil(
        [&] {
            if (Game.state() == QProcess::NotRunning)
                Fail("the program ended during the fade-in");
            return ReadFrameReport().fadedIn >= 0;
        },
        FadeInLimitMs, "the scene did not fade in within " + std::to_string(FadeInLimitMs / 1000) + " s");
}

// Waits until the frame drawn last has no screen fade.
void WaitForFadeEnd() {
    WaitUntil([] { return !ReadFrameReport().fading; }, FadeInLimitMs,
              "the screen fade did not end within " + std::to_string(FadeInLimitMs / 1000) + " s");
}

// Lets the program draw Count more frames: a slow renderer takes longer, not fewer.
void WaitForFrames(int Count) {
    const long long target = ReadFrameReport().frames + Count;
    WaitUntil([&] { return ReadFrameReport().frames >= target; }, 30000,
              "the program drew no frame for 30 s");
}

// The screen point of the square File steps along the files and Rank steps along the ranks
// from Square; Square's own point where that lies off the board.
QPoint SquareStep(const FrameReport& Report, const std::string& Square, int File, int Rank) {
    const std::string other{char(Square[0] + File), char(Square[1] + Rank)};
    const auto found = Report.squares.find(other);
    return found != Report.squares.end() ? found->second : Report.squares.at(Square);
}

// Where a click takes the piece on From: on its body, halfway to the square behind it (seen
// from White's side; on the eighth rank as far again beyond it). At the square's centre a
// taller piece nearer the camera may stand in the way (the game takes the nearest model under
// the cursor), and the figures are thin higher up.
QPoint BodyOf(const FrameReport& Report, const std::string& From) {
    const QPoint from = Report.squares.at(From);
    const QPoint away =
        From[1] < '8' ? SquareStep(Report, From, 0, 1) - from : from - SquareStep(Report, From, 0, -1);
    return from + away / 2;
}

// True when the picture changed around one of the points from From's centre towards the
// square behind it, where a piece standing on From shows: the piece has left. Its figure may
// be thin, so one point alone can miss it.
bool PieceLeft(const FrameReport& Report, const std::string& From, const QImage& Before,
               const QImage& After) {
    const QPoint from = Report.squares.at(From);
    const QPoint behind = SquareStep(Report, From, 0, 1);
    for (int quarter = 0; quarter < 4; ++quarter)
        if (PatchDifference(Before, After, from + (behind - from) * quarter / 4) >= 30)
            return true;
    return false;
}

// Moves the cursor from From to To in four steps, as a hand would.
void MoveMouseAlong(QPoint From, QPoint To) {
    for (int step = 1; step <= 4; ++step)
        MoveMouse(From.x() + (To.x() - From.x()) * step / 4, From.y() + (To.y() - From.y()) * step / 4);
}

// Carries the piece picked up at the point Grip to To, where a click puts it down.
void Carry3D(const FrameReport& Report, QPoint Grip, const std::string& To) {
    const QPoint to = Report.squares.at(To);
    MoveMouseAlong(Grip, to);
    Click(to.x(), to.y());
}

// Carry3D for a piece of a mesh set, which follows the cursor, leaving its square (Before:
// the screen before it was picked up). Animated figures stay until the click and walk then.
void CarryFollowing3D(const FrameReport& Report, const std::string& From, QPoint Grip, const std::string& To,
                      const QImage& Before) {
    const QPoint to = Report.squares.at(To);
    MoveMouseAlong(Grip, to);
    // The program takes the cursor's moves between frames; on a loaded machine they may come
    // a frame or two late, so a few more frames are given before it counts as a fault.
    int frames = 0;
    bool left = false;
    while (!left && frames < CarryFrames) {
        WaitForFrames(1);
        ++frames;
        left = PieceLeft(Report, From, Before, GrabScreen());
    }
    if (!left)
        Fault("3D board: the piece picked up on " + From + " does not follow the cursor");
    else if (frames > 2)
        std::printf("smoke: the piece picked up on %s left its place after %d frames\n", From.c_str(),
                    frames);
    Click(to.x(), to.y());
}

// Half of one square's extent on the screen along the files (Rank 0) or the ranks (File 0),
// from the neighbours' centres.
QPointF HalfSquare(const FrameReport& Report, const std::string& Square, int File, int Rank) {
    const QPoint ahead = SquareStep(Report, Square, File, Rank),
                 behind = SquareStep(Report, Square, -File, -Rank);
    const bool edge = ahead == Report.squares.at(Square) || behind == Report.squares.at(Square);
    return QPointF(ahead - behind) / (edge ? 2.0 : 4.0);
}

// True when a quarter or more of a grid of points over the square's face changed between the
// two screens: the pieces in front hide parts of a square, often its centre.
bool SquareChanged(const FrameReport& Report, const QImage& Before, const QImage& After,
                   const std::string& Square) {
    const QPointF centre = Report.squares.at(Square);
    const QPointF alongFiles = HalfSquare(Report, Square, 1, 0),
                  alongRanks = HalfSquare(Report, Square, 0, 1);
    int changed = 0, points = 0;
    for (double s = -0.6; s <= 0.61; s += 0.3)
        for (double t = -0.6; t <= 0.61; t += 0.3) {
            ++points;
            changed +=
                PatchDifference(Before, After, (centre + s * alongFiles + t * alongRanks).toPoint()) >= 30;
        }
    return changed * 4 >= points;
}

} // namespace smoke
