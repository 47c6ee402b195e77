// zuOptionLinks.h -- how the option tables reach the font and element-style
// modules, which may be linked into the toolkit later than the option
// tables. Only Tcl types appear here, so the file that makes the calls
// (optionLinks.cc) can refer to those modules' functions by name alone.

#ifndef ZU_OPTION_LINKS_H
#define ZU_OPTION_LINKS_H

#include <tcl.h>

// True when the font (style) module is linked in.
bool ZuOptFontLinked();
bool ZuOptStyleLinked();

// Allocate from a value (NULL with a message on failure), free by handle
// or by value, and name a font or a style.
void *ZuOptAllocFont(Tcl_Interp *interp, void *zuwin, Tcl_Obj *objPtr);
void ZuOptFreeFont(void *font);
void ZuOptFreeFontFromObj(void *zuwin, Tcl_Obj *objPtr);
const char *ZuOptNameOfFont(void *font);
void *ZuOptAllocStyle(Tcl_Interp *interp, Tcl_Obj *objPtr);
void ZuOptFreeStyle(void *style);
void ZuOptFreeStyleFromObj(Tcl_Obj *objPtr);
const char *ZuOptNameOfStyle(void *style);

#endif  // ZU_OPTION_LINKS_H
