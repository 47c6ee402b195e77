// optionLinks.cc -- calls from the option tables into the element-style
// module. The public header is deliberately not included: the functions
// are C functions found by name, and a module that is not linked in leaves
// its names null, which the wrappers below report instead of calling.

#include "zuOptionLinks.h"

#define LINK __attribute__((weak))

extern "C" {
LINK void *Zu_AllocStyleFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr);
LINK void Zu_FreeStyle(void *style);
LINK void Zu_FreeStyleFromObj(Tcl_Obj *objPtr);
LINK const char *Zu_NameOfStyle(void *style);
}

bool ZuOptStyleLinked() { return Zu_AllocStyleFromObj != nullptr; }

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
