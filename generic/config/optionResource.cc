// optionResource.cc -- the resource option types (colour, border, font,
// style) seen from the option tables through one set of calls: allocate
// from a value, release by internal form or by value, and name.

#include "zuInt.h"

// Null means failure, also for a kind that is not listed, such as the -1 from LinkedKind;
// DoObjConfig turns it into an error. Styles are the one kind allocated without a window.
void *ZuOptAllocResource(int kind, Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr) {
    switch (kind) {
    case ZU_OPT_RES_COLOR: return Zu_AllocColorFromObj(interp, zuwin, objPtr);
    case ZU_OPT_RES_BORDER: return Zu_Alloc3DBorderFromObj(interp, zuwin, objPtr);
    case ZU_OPT_RES_FONT: return Zu_AllocFontFromObj(interp, zuwin, objPtr);
    case ZU_OPT_RES_STYLE: return Zu_AllocStyleFromObj(interp, objPtr);
    }
    return nullptr;
}

// Releases by the stored pointer. ZuOptFreeResources uses this when the record has an internal
// form and the by-value call below only when it has none, so one allocation is not released twice.
void ZuOptFreeResource(int kind, void *resource) {
    switch (kind) {
    case ZU_OPT_RES_COLOR: Zu_FreeColor(static_cast<XColor *>(resource)); break;
    case ZU_OPT_RES_BORDER: Zu_Free3DBorder(static_cast<Zu_3DBorder>(resource)); break;
    case ZU_OPT_RES_FONT: Zu_FreeFont(static_cast<Zu_Font>(resource)); break;
    case ZU_OPT_RES_STYLE: Zu_FreeStyle(static_cast<Zu_Style>(resource)); break;
    }
}

// The window is needed here because the value alone does not say which display's resource is
// meant.
void ZuOptFreeResourceFromObj(int kind, Zu_Window zuwin, Tcl_Obj *objPtr) {
    switch (kind) {
    case ZU_OPT_RES_COLOR: Zu_FreeColorFromObj(zuwin, objPtr); break;
    case ZU_OPT_RES_BORDER: Zu_Free3DBorderFromObj(zuwin, objPtr); break;
    case ZU_OPT_RES_FONT: Zu_FreeFontFromObj(zuwin, objPtr); break;
    case ZU_OPT_RES_STYLE: Zu_FreeStyleFromObj(objPtr); break;
    }
}

const char *ZuOptNameOfResource(int kind, void *resource) {
    switch (kind) {
    case ZU_OPT_RES_COLOR: return Zu_NameOfColor(static_cast<XColor *>(resource));
    case ZU_OPT_RES_BORDER: return Zu_NameOf3DBorder(static_cast<Zu_3DBorder>(resource));
    case ZU_OPT_RES_FONT: return Zu_NameOfFont(static_cast<Zu_Font>(resource));
    case ZU_OPT_RES_STYLE: {
        // A style may have no name; callers pass the result straight to Tcl_NewStringObj, so it
        // must not be null.
        const char *name = Zu_NameOfStyle(static_cast<Zu_Style>(resource));
        return name ? name : "";
    }
    }
    return "";
}
