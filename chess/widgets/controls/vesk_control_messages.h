// The library's component messages of its controls, windowless and windowed.
#pragma once

#include "vcl/messages.h"

namespace widgets {

constexpr vcl::UINT CM_TRANSPARENTCHANGED = 0xB0CD;
constexpr vcl::UINT CM_PARENTBACKCHANGED = 0xB0CE;
constexpr vcl::UINT CM_AFTERENTER = 0xB0CF;
constexpr vcl::UINT CM_AFTEREXIT = 0xB0D0;
constexpr vcl::UINT CM_BEVELCHANGED = 0xB0D1;
constexpr vcl::UINT CM_BACKCHANGEDQUERY = 0xB0D4;

} // namespace widgets
