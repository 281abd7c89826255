// The tests hold references with the library's TRef.
#pragma once

#include "d3d/interface_ref.h"
