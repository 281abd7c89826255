// The hourglass over the whole application for the life of a scope.
#pragma once

#include "vcl/forms.h"

namespace rules {

class TBusyCursor {
public:
    TBusyCursor() : previous_(vcl::Screen->Cursor()) { vcl::Screen->SetCursor(vcl::crHourGlass); }
    ~TBusyCursor() { vcl::Screen->SetCursor(previous_); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    vcl::TCursor previous_;
};

} // namespace rules
