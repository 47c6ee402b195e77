// optionLinks.cc -- calls from the option tables into the resource caches
// of other modules. The public header is deliberately not included: the
// functions are C functions found by name, and a module that is not linked
// in leaves its name null, which the wrappers below report instead of
// calling.

#include "zuOptionLinks.h"

#define LINK __attribute__((weak))

extern "C" {
LINK void *Zu_AllocColorFromObj(Tcl_Interp *interp, void *zuwin, Tcl_Obj *objPtr);
LINK void Zu_FreeColor(void *colorPtr);
LINK void Zu_FreeColorFromObj(void *zuwin, Tcl_Obj *objPtr);
LINK const char *Zu_NameOfColor(void *colorPtr);

LINK void *Zu_Alloc3DBorderFromObj(Tcl_Interp *interp, void *zuwin, Tcl_Obj *objPtr);
LINK void Zu_Free3DBorder(void *border);
LINK void Zu_Free3DBorderFromObj(void *zuwin, Tcl_Obj *objPtr);
LINK const char *Zu_NameOf3DBorder(void *border);

LINK void *Zu_AllocFontFromObj(Tcl_Interp *interp, void *zuwin, Tcl_Obj *objPtr);
LINK void Zu_FreeFont(void *font);
LINK void Zu_FreeFontFromObj(void *zuwin, Tcl_Obj *objPtr);
LINK const char *Zu_NameOfFont(void *font);

LINK void *Zu_AllocStyleFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr);
LINK void Zu_FreeStyle(void *style);
LINK void Zu_FreeStyleFromObj(Tcl_Obj *objPtr);
LINK const char *Zu_NameOfStyle(void *style);

LINK int Zu_GetPixelsFromObj(Tcl_Interp *interp, void *zuwin, Tcl_Obj *objPtr, int *intPtr);
LINK const char *Zu_GetOption(void *zuwin, const char *name, const char *className);
}

bool ZuOptResourceLinked(int kind) {
    switch (kind) {
    case ZU_OPT_RES_COLOR: return Zu_AllocColorFromObj != nullptr;
    case ZU_OPT_RES_BORDER: return Zu_Alloc3DBorderFromObj != nullptr;
    case ZU_OPT_RES_FONT: return Zu_AllocFontFromObj != nullptr;
    case ZU_OPT_RES_STYLE: return Zu_AllocStyleFromObj != nullptr;
    }
    return false;
}

void *ZuOptAllocResource(int kind, Tcl_Interp *interp, void *zuwin, Tcl_Obj *objPtr) {
    switch (kind) {
    case ZU_OPT_RES_COLOR: return Zu_AllocColorFromObj(interp, zuwin, objPtr);
    case ZU_OPT_RES_BORDER: return Zu_Alloc3DBorderFromObj(interp, zuwin, objPtr);
    case ZU_OPT_RES_FONT: return Zu_AllocFontFromObj(interp, zuwin, objPtr);
    case ZU_OPT_RES_STYLE: return Zu_AllocStyleFromObj(interp, objPtr);
    }
    return nullptr;
}

void ZuOptFreeResource(int kind, void *resource) {
    switch (kind) {
    case ZU_OPT_RES_COLOR: if (Zu_FreeColor) Zu_FreeColor(resource); break;
    case ZU_OPT_RES_BORDER: if (Zu_Free3DBorder) Zu_Free3DBorder(resource); break;
    case ZU_OPT_RES_FONT: if (Zu_FreeFont) Zu_FreeFont(resource); break;
    case ZU_OPT_RES_STYLE: if (Zu_FreeStyle) Zu_FreeStyle(resource); break;
    }
}

void ZuOptFreeResourceFromObj(int kind, void *zuwin, Tcl_Obj *objPtr) {
    switch (kind) {
    case ZU_OPT_RES_COLOR: if (Zu_FreeColorFromObj) Zu_FreeColorFromObj(zuwin, objPtr); break;
    case ZU_OPT_RES_BORDER: if (Zu_Free3DBorderFromObj) Zu_Free3DBorderFromObj(zuwin, objPtr); break;
    case ZU_OPT_RES_FONT: if (Zu_FreeFontFromObj) Zu_FreeFontFromObj(zuwin, objPtr); break;
    case ZU_OPT_RES_STYLE: if (Zu_FreeStyleFromObj) Zu_FreeStyleFromObj(objPtr); break;
    }
}

const char *ZuOptNameOfResource(int kind, void *resource) {
    const char *name = nullptr;
    switch (kind) {
    case ZU_OPT_RES_COLOR: if (Zu_NameOfColor) name = Zu_NameOfColor(resource); break;
    case ZU_OPT_RES_BORDER: if (Zu_NameOf3DBorder) name = Zu_NameOf3DBorder(resource); break;
    case ZU_OPT_RES_FONT: if (Zu_NameOfFont) name = Zu_NameOfFont(resource); break;
    case ZU_OPT_RES_STYLE: if (Zu_NameOfStyle) name = Zu_NameOfStyle(resource); break;
    }
    return name ? name : "";
}

int ZuOptGetPixels(Tcl_Interp *interp, void *zuwin, Tcl_Obj *objPtr, int *intPtr) {
    if (Zu_GetPixelsFromObj == nullptr) return -1;
    return Zu_GetPixelsFromObj(interp, zuwin, objPtr, intPtr);
}

const char *ZuOptGetDatabaseOption(void *zuwin, const char *name, const char *className) {
    if (Zu_GetOption == nullptr) return nullptr;
    return Zu_GetOption(zuwin, name, className);
}
