// unit.h -- shared by the unit tests: the toolkit's internal header and
// the interpreter every test may use.

#ifndef ZU_UNIT_H
#define ZU_UNIT_H

#include "zuInt.h"

#include <gtest/gtest.h>

Tcl_Interp *ZuUnitInterp();

#endif
