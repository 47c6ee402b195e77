// padAmount.cc -- the report of a pad amount as pack info and grid info
// show it: one number when both sides are equal, else the pair.

#include "zuInt.h"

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
