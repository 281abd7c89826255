// Common controls: track bar, page control with tab sheets, rich edit, tree view and
// header control, one unit each.
#pragma once

#include "vcl/header_control.h"
#include "vcl/page_control.h"
#include "vcl/rich_edit.h"
#include "vcl/track_bar.h"
#include "vcl/tree_view.h"
