// zuOptionLinks.h -- how the option tables reach the resource caches that
// are linked into the toolkit by other modules (colours, borders, fonts,
// element styles, screen distances, the option database). Only Tcl types
// appear here, so the file that makes the calls (optionLinks.cc) can refer
// to those modules' functions by name alone.

#ifndef ZU_OPTION_LINKS_H
#define ZU_OPTION_LINKS_H

#include <tcl.h>

// Resource kinds reached through the links.
enum ZuOptResource { ZU_OPT_RES_COLOR, ZU_OPT_RES_BORDER, ZU_OPT_RES_FONT, ZU_OPT_RES_STYLE };

// True when the module of that kind is linked in.
bool ZuOptResourceLinked(int kind);
// Allocates the resource named by objPtr for the window (NULL with a
// message on failure); frees one, by internal form or by value; names one.
void *ZuOptAllocResource(int kind, Tcl_Interp *interp, void *zuwin, Tcl_Obj *objPtr);
void ZuOptFreeResource(int kind, void *resource);
void ZuOptFreeResourceFromObj(int kind, void *zuwin, Tcl_Obj *objPtr);
const char *ZuOptNameOfResource(int kind, void *resource);

// Screen distances; returns -1 when the distance module is not linked in.
int ZuOptGetPixels(Tcl_Interp *interp, void *zuwin, Tcl_Obj *objPtr, int *intPtr);

// The option database's value for a window, or NULL.
const char *ZuOptGetDatabaseOption(void *zuwin, const char *name, const char *className);

#endif  // ZU_OPTION_LINKS_H
