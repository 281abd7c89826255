// The 3D view's pace as the program keeps it: the frame pacer fed by the player's input (a
// key, a button, the wheel or the pointer moving in any of the program's windows), by the
// fade, the camera and the game moving, and by whether the main window can be seen. Main
// thread only.
#pragma once

#include "frame_pacer.h"

#include "engine/global_types.h"

#include <QPointer>
#include <QWindow>

#include <chrono>
#include <functional>
#include <memory>

class QObject;

namespace engine {
class TEngine;
}

namespace shell {

class TViewVisibility;

class TViewPacing {
public:
    // Watches the input from now on, and the window MainWindow answers at each look (Qt
    // makes a top-level window anew when its flags change; nil: the view counts as seen).
    explicit TViewPacing(std::function<QWindow*()> MainWindow);
    ~TViewPacing();
    TViewPacing(const TViewPacing&) = delete;
    TViewPacing& operator=(const TViewPacing&) = delete;

    // The pace of a frame that begins now.
    TFramePace Pace();
    // After a frame of E: whether the fade, the camera or the game (GameMoving) moved.
    void NoteFrame(const engine::TEngine& E, bool GameMoving);

private:
    double Now() const;
    bool Shown();

    const std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
    TFramePacer pacer_;
    std::function<QWindow*()> mainWindow_;
    QPointer<QWindow> watched_; // the window visibility_ watches; nil once Qt has freed it
    std::unique_ptr<TViewVisibility> visibility_;
    std::unique_ptr<QObject> inputWatch_;
    engine::D3DXMATRIX lastView_{};
};

} // namespace shell
