// The 3D view's pace as the program keeps it: the frame pacer fed by the player's input (a
// key, a button, the wheel or the pointer moving in any of the program's windows), by the
// fade, the camera and the game moving, and by whether the main window can be seen. Main
// thread only.
#pragma once

#include "frame_pacer.h"

#include "engine/global_types.h"

#include <QPointer>
#include <QWindow>

#include <functional>
#include <memory>

class QObject;

namespace shell {

class TViewVisibility;

class TViewPacing {
public:
    // Seconds on a steady clock.
    using TClock = std::function<double()>;
    static double SteadySeconds();

    // Watches the input from now on, and the window MainWindow answers at each look (Qt
    // makes a top-level window anew when its flags change; nil: the view counts as seen).
    explicit TViewPacing(std::function<QWindow*()> MainWindow, TClock Clock = SteadySeconds);
    ~TViewPacing();
    TViewPacing(const TViewPacing&) = delete;
    TViewPacing& operator=(const TViewPacing&) = delete;

    // The pace of a frame that begins now.
    TFramePace Pace();
    // Something moved now (a move began while the view waited): the full rate.
    void NoteMotion();
    // After a frame: its view matrix (a change is the camera moving), whether the screen
    // fade runs and whether the game moves.
    void NoteFrame(const engine::D3DXMATRIX& View, bool Fading, bool GameMoving);

private:
    bool Shown();

    TClock clock_;
    TFramePacer pacer_;
    std::function<QWindow*()> mainWindow_;
    QPointer<QWindow> watched_; // the window visibility_ watches; nil once Qt has freed it
    std::unique_ptr<TViewVisibility> visibility_;
    std::unique_ptr<QObject> inputWatch_;
    engine::D3DXMATRIX lastView_{};
};

} // namespace shell
