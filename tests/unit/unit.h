// unit.h -- shared by the unit tests: the toolkit's internal header and
// the interpreter every test may use.

#ifndef ZU_UNIT_H
#define ZU_UNIT_H

// GoogleTest first: Xlib's macros (None, Bool, Status) would break it.
#include <gtest/gtest.h>

#include "zuInt.h"

Tcl_Interp *ZuUnitInterp();

#endif
