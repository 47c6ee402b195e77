// zuOptionLinks.h -- how the option tables reach the element-style module,
// which may be linked into the toolkit later than the option tables. Only Tcl types appear here, so the file that makes the calls
// (optionLinks.cc) can refer to those modules' functions by name alone.

#ifndef ZU_OPTION_LINKS_H
#define ZU_OPTION_LINKS_H

#include <tcl.h>

// True when the style module is linked in.
bool ZuOptStyleLinked();

// Allocate from a value (NULL for an unknown style), free by handle or by
// value, and name a style.
void *ZuOptAllocStyle(Tcl_Interp *interp, Tcl_Obj *objPtr);
void ZuOptFreeStyle(void *style);
void ZuOptFreeStyleFromObj(Tcl_Obj *objPtr);
const char *ZuOptNameOfStyle(void *style);

#endif  // ZU_OPTION_LINKS_H
