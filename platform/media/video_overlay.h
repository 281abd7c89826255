// What the windowless video renderer shows: the current picture, stretched over the video
// position, in a child window laid over the clipping window (a windowed control of the form
// framework, the render panel in the game). The child is a window of its own kept on top,
// so it covers the 3D device window the panel holds. Main thread only: a timer asks the picture
// source for news, since pictures are decoded on the layer's own thread.
#pragma once

#include "av_decoder.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace media {

struct VideoRect {
    int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
    int32_t Width() const { return Right - Left; }
    int32_t Height() const { return Bottom - Top; }
};

// Answers whether a picture is to be shown now; when one newer than Seen was decoded it is
// copied into Picture and Seen becomes its number.
using PictureSource = std::function<bool(int32_t& Seen, VideoPicture& Picture)>;

class VideoOverlay {
public:
    explicit VideoOverlay(PictureSource Source);
    ~VideoOverlay();
    VideoOverlay(const VideoOverlay&) = delete;
    VideoOverlay& operator=(const VideoOverlay&) = delete;

    // The rectangle in the window's client coordinates; an empty one shows nothing.
    void SetPosition(const VideoRect& Target);
    // The window (a handle of the form framework) to draw over; one that names no windowed
    // control shows nothing.
    void SetWindow(uintptr_t Window);
    // Takes what the source has now and shows or hides the picture (the timer calls it).
    void Refresh();
    // Whether a picture is on the screen, and which.
    bool Showing() const;
    int32_t ShownPicture() const;

private:
    void Place();

    PictureSource source_;
    VideoRect position_;
    uintptr_t window_ = 0;
    int32_t seen_ = 0;
    VideoPicture picture_;
    struct Widgets;
    std::unique_ptr<Widgets> widgets_;
};

} // namespace media
