// optionLinks.cc -- calls from the option tables into the font and
// element-style modules. The public header is deliberately not included:
// the functions are C functions found by name, and a module that is not
// linked in leaves its names null, which the wrappers below report instead
// of calling.

#include "zuOptionLinks.h"

#define LINK __attribute__((weak))

extern "C" {
LINK void *Zu_AllocFontFromObj(Tcl_Interp *interp, void *zuwin, Tcl_Obj *objPtr);
LINK void Zu_FreeFont(void *font);
LINK void Zu_FreeFontFromObj(void *zuwin, Tcl_Obj *objPtr);
LINK const char *Zu_NameOfFont(void *font);

LINK void *Zu_AllocStyleFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr);
LINK void Zu_FreeStyle(void *style);
LINK void Zu_FreeStyleFromObj(Tcl_Obj *objPtr);
LINK const char *Zu_NameOfStyle(void *style);
}

bool ZuOptFontLinked() { return Zu_AllocFontFromObj != nullptr; }
bool ZuOptStyleLinked() { return Zu_AllocStyleFromObj != nullptr; }

void *ZuOptAllocFont(Tcl_Interp *interp, void *zuwin, Tcl_Obj *objPtr) {
    return Zu_AllocFontFromObj ? Zu_AllocFontFromObj(interp, zuwin, objPtr) : nullptr;
}
void ZuOptFreeFont(void *font) {
    if (Zu_FreeFont) Zu_FreeFont(font);
}
void ZuOptFreeFontFromObj(void *zuwin, Tcl_Obj *objPtr) {
    if (Zu_FreeFontFromObj) Zu_FreeFontFromObj(zuwin, objPtr);
}
const char *ZuOptNameOfFont(void *font) {
    const char *name = Zu_NameOfFont ? Zu_NameOfFont(font) : nullptr;
    return name ? name : "";
}

void *ZuOptAllocStyle(Tcl_Interp *interp, Tcl_Obj *objPtr) {
    return Zu_AllocStyleFromObj ? Zu_AllocStyleFromObj(interp, objPtr) : nullptr;
}
void ZuOptFreeStyle(void *style) {
    if (Zu_FreeStyle) Zu_FreeStyle(style);
}
void ZuOptFreeStyleFromObj(Tcl_Obj *objPtr) {
    if (Zu_FreeStyleFromObj) Zu_FreeStyleFromObj(objPtr);
}
const char *ZuOptNameOfStyle(void *style) {
    const char *name = Zu_NameOfStyle ? Zu_NameOfStyle(style) : nullptr;
    return name ? name : "";
}
