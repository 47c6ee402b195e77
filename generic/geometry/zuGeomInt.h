// zuGeomInt.h -- cross-module declarations of the geometry managers: the
// claim on a window as geometry master, and the small value parsers the
// packer and the gridder share (distances, pads and anchors).

#ifndef ZU_GEOM_INT_H
#define ZU_GEOM_INT_H

// Claims zuwin as master for the manager `name`; fails with the "fight"
// error when another manager holds it. Releasing a claim held by another
// name is fatal.
int ZuSetGeometryMaster(Tcl_Interp *interp, Zu_Window zuwin, const char *name);
void ZuFreeGeometryMaster(Zu_Window zuwin, const char *name);

// Value parsing used by the geometry managers (geomValues.cc). Anchors are
// numbered n, ne, e, se, s, sw, w, nw, center.
enum ZuGeomAnchor : int {
    ZU_GEOM_ANCHOR_N,
    ZU_GEOM_ANCHOR_NE,
    ZU_GEOM_ANCHOR_E,
    ZU_GEOM_ANCHOR_SE,
    ZU_GEOM_ANCHOR_S,
    ZU_GEOM_ANCHOR_SW,
    ZU_GEOM_ANCHOR_W,
    ZU_GEOM_ANCHOR_NW,
    ZU_GEOM_ANCHOR_CENTER
};
int ZuGeomGetPixels(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr, int *intPtr);
int ZuGeomParsePad(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *specObj, int *halfPtr,
                   int *allPtr);
Tcl_Obj *ZuGeomAppendPad(Tcl_Obj *listObj, const char *switchName, int halfPad, int allPad);
int ZuGeomGetAnchor(Tcl_Interp *interp, Tcl_Obj *objPtr, int *anchorPtr);
const char *ZuGeomNameOfAnchor(int anchor);
void ZuGeomComputeAnchor(int anchor, Zu_Window zuwin, int padX, int padY, int innerWidth,
                         int innerHeight, int *xPtr, int *yPtr);

// The pack and grid commands (entered in the built-in command table).
int Zu_PackObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int Zu_GridObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);

#endif  // ZU_GEOM_INT_H
