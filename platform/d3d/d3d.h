// Everything a user of the device needs: types, constants, records, interfaces and the math.
#pragma once

#include "d3d_constants.h"
#include "d3d_interfaces.h"
#include "d3d_records.h"
#include "d3d_types.h"
#include "d3dx_math.h"
#include "formats.h"
