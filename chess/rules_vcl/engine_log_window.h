// TFCEngine: the tool window that lists what the engines say while they think.
#pragma once

#include <string>

#include "vcl/forms.h"
#include "vcl/std_ctrls.h"

namespace rules {

class TFCEngine : public vcl::TForm {
public:
    explicit TFCEngine(vcl::TComponent* AOwner);

    vcl::TMemo* MLog;
    vcl::TButton* btClear;

    // Hides the log window.
    void bCloseClick(vcl::TObject* Sender);
};

// The log window once UpdateEngineLogWindow has made it; nullptr before.
extern TFCEngine* FCEngine;

// Makes the log window on first use; shows it while the main window's statistics button is
// down, hides it otherwise. The shell places it each time it is shown.
void UpdateEngineLogWindow();
// Frees the log window (the main window does when it closes).
void FreeEngineLogWindow();

} // namespace rules
