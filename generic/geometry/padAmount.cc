// padAmount.cc -- pads the managers share: the report of a pad amount as
// pack info and grid info show it (one number when both sides are equal,
// else the pair), and the parse of an internal pad.

#include "geometry/zuGeomSlave.h"

Tcl_Obj *ZuAppendPadAmount(Tcl_Obj *listObj, const char *switchName, int halfPad, int allPad) {
    Tcl_ListObjAppendElement(nullptr, listObj, Tcl_NewStringObj(switchName, -1));
    if (halfPad * 2 == allPad) {
        Tcl_ListObjAppendElement(nullptr, listObj, Tcl_NewIntObj(halfPad));
    } else {
        Tcl_Obj *pair[2] = {Tcl_NewIntObj(halfPad), Tcl_NewIntObj(allPad - halfPad)};
        Tcl_ListObjAppendElement(nullptr, listObj, Tcl_NewListObj(2, pair));
    }
    return listObj;
}

int ZuGeomParseIPad(Tcl_Interp *interp, Zu_Window slave, Tcl_Obj *value, bool x, int *iPadPtr) {
    int pad;
    if (Zu_GetPixelsFromObj(nullptr, slave, value, &pad) != TCL_OK || pad < 0 ||
        pad > ZU_MAX_SIZE) {
        return ZuError(interp, {"ZU", "VALUE", "INT_PAD"},
                       "bad %s value \"%s\": must be positive screen distance",
                       x ? "ipadx" : "ipady", Tcl_GetString(value));
    }
    *iPadPtr = 2 * pad;
    return TCL_OK;
}
