// Where the main window stands in the window mode: with the frame that the window manager
// puts around it (title bar, borders), inside the screen's work area (the screen less the
// panels). A window manager adds its frame outside the window and tells its widths only once
// it has taken the window (X11's _NET_FRAME_EXTENTS), and may tell others later: until then
// the last frame seen stands in, and the window is fitted again whenever a frame is told.
// Main thread only.
#pragma once

#include "vcl/types.h"

#include <memory>
#include <optional>

class QObject;

namespace vcl {
class TCustomForm;
}

namespace shell {

// The client rectangle of a window that asks for Wanted (its client area in screen
// coordinates), framed by Frame (the frame's width on each side: Left, Top, Right, Bottom),
// so that the frame lies inside Area: each side no longer than the area less the frame, the
// window moved only as far as that needs. An area smaller than the frame itself leaves a
// client of one pixel inside the frame at the area's top left.
vcl::TRect FitFramedWindow(const vcl::TRect& Wanted, const vcl::TRect& Frame, const vcl::TRect& Area);

class TWindowedBounds {
public:
    // Fits Form (not owned; it must outlive this object).
    explicit TWindowedBounds(vcl::TCustomForm& Form);
    ~TWindowedBounds();
    TWindowedBounds(const TWindowedBounds&) = delete;
    TWindowedBounds& operator=(const TWindowedBounds&) = delete;

    // Fits the form's window, with the frame known now, into the screen's work area, and again
    // whenever its window manager tells a frame, until Stop or the next Fit. Call after each
    // change into the window mode.
    void Fit();
    // The frames told no longer fit the window (it goes full screen).
    void Stop();

private:
    class TFrameWatch;
    // The frame the window manager told for the form's window, if it did.
    std::optional<vcl::TRect> ToldFrame() const;
    // The frame Qt knows of the form's window (none on Qt's offscreen platform).
    vcl::TRect QtFrame() const;
    void FitWithFrame(const vcl::TRect& Frame);
    // Called through the event loop when the window manager has told a frame.
    void FrameTold();

    vcl::TCustomForm& form_;
    std::unique_ptr<QObject> context_;    // where the watch's calls go: they end with this object
    std::optional<vcl::TRect> lastFrame_; // the frame told last, or known at the first fit
    std::unique_ptr<TFrameWatch> watch_;  // from Fit to Stop
};

} // namespace shell
