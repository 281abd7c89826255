// The in-game host of the GL device: a QWindow (the render panel's) with its own
// QOpenGLContext. The device window handle the engine passes is the QWindow*.
#pragma once

#include "gl_direct3d.h"

class QWindow;

namespace d3d {

// A context drawing into the window; nullptr and the reason when Qt cannot make one. Its
// swaps wait for the display's next refresh unless the parameters present immediately.
std::unique_ptr<IGLContext> CreateQtWindowContext(QWindow* window, const D3DPRESENT_PARAMETERS& parameters,
                                                  std::string& error);

// An adapter whose devices draw into the QWindow given as the device window.
TGLDirect3D* CreateQtWindowDirect3D(TAdapterConfig config = {});

} // namespace d3d
