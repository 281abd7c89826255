// Whether a top-level window can be seen at all: it is shown, not minimised and exposed, and
// on X11 not wholly covered by other windows (the X server's visibility notices; Qt tells
// exposure alone). Main thread only.
#pragma once

#include <memory>

class QWindow;

namespace shell {

class TViewVisibility {
public:
    // Watches Window (not owned; it must outlive the watch).
    explicit TViewVisibility(QWindow* Window);
    ~TViewVisibility();
    TViewVisibility(const TViewVisibility&) = delete;
    TViewVisibility& operator=(const TViewVisibility&) = delete;

    bool Visible() const;

private:
    class TCoverWatch;
    QWindow* window_;
    std::unique_ptr<TCoverWatch> covers_; // nil off X11
};

} // namespace shell
