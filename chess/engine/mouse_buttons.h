// The button flags of the engine's mouse state, set from the form framework's mouse events
// by the windows that take the mouse over the render window.
#pragma once

#include "frame_loop.h"

#include "vcl/control.h"

namespace engine {

inline void SetMouseButton(vcl::TMouseButton Button, bool Down) {
    switch (Button) {
    case vcl::TMouseButton::mbLeft:
        MouseState.Left = Down;
        break;
    case vcl::TMouseButton::mbRight:
        MouseState.Right = Down;
        break;
    case vcl::TMouseButton::mbMiddle:
        MouseState.Middle = Down;
        break;
    }
}

} // namespace engine
