// The drop-down menu of a button: where it opens and what is cleared after it closed.
#pragma once

#include "vcl/control.h"
#include "vcl/menus.h"
#include "vcl/messages.h"
#include "vcl/win_control.h"

#include <cstdint>

namespace widgets {

// Pops Menu up for Button: at its top-right corner moved down by Indent when Right, else
// at its bottom-left corner moved right by Indent. When the menu has closed, the mouse
// messages queued for QueueControl's window (when it has one) while it was open are dropped and a window
// holding the mouse capture gets WM_CANCELMODE.
void PopupDropDownMenu(vcl::TPopupMenu* Menu, vcl::TControl* Button, bool Right, int32_t Indent,
                       vcl::TWinControl* QueueControl);

} // namespace widgets
