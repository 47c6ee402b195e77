// zuGeomInt.h -- cross-module declarations of the geometry managers: the
// claim on a window as geometry master, the report of pad amounts, and
// the pack and grid commands.

#ifndef ZU_GEOM_INT_H
#define ZU_GEOM_INT_H

// Claims zuwin as master for the manager `name`; fails with the "fight"
// error when another manager holds it. Releasing a claim held by another
// name is fatal.
int ZuSetGeometryMaster(Tcl_Interp *interp, Zu_Window zuwin, const char *name);
void ZuFreeGeometryMaster(Zu_Window zuwin, const char *name);

// ZuGeomMasterOf --
//   The window a slave is arranged in by its manager, or null. Managers
//   built on the slave base answer through it (geometry/zuGeomSlave.h).
Zu_Window ZuGeomMasterOf(Zu_Window zuwin);

// ZuDropMaintenance --
//   The bookkeeping of Zu_UnmaintainGeometry without the unmapping: the
//   slave is no longer kept in place inside master (nothing when master is
//   its parent or does not maintain it). Runs no scripts.
void ZuDropMaintenance(Zu_Window slave, Zu_Window master);

// ZuGeomWouldLoop --
//   True when arranging slave in master would make the master's place
//   depend on the slave's, through parents or any manager's masters: each
//   would move the other for ever.
bool ZuGeomWouldLoop(Zu_Window slave, Zu_Window master);

// ZuGeomNodesEvent --
//   Hands a structure event of a window to the managers that keep a node
//   for it and follow structure events themselves (event dispatch calls it
//   after the window's handlers).
void ZuGeomNodesEvent(ZuWindow *winPtr, XEvent *eventPtr);

// ZuClampSize --
//   A size the managers computed, as a window may request it: X windows
//   are at most 32767 pixels across, and Zu_GeometryRequest keeps requests
//   in 1..32767, so a manager comparing its wish with the request it made
//   must clamp first or it would ask again for ever.
constexpr int ZU_MAX_SIZE = 32767;
inline int ZuClampSize(long long size) {
    return static_cast<int>(size < 1 ? 1 : size > ZU_MAX_SIZE ? ZU_MAX_SIZE : size);
}

// ZuAppendPadAmount --
//   Appends switchName and a pad amount to listObj: the half when both
//   sides are equal, else the list {half, all - half}. Returns listObj.
Tcl_Obj *ZuAppendPadAmount(Tcl_Obj *listObj, const char *switchName, int halfPad, int allPad);

// The pack and grid commands (entered in the built-in command table).
int Zu_PackObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int Zu_GridObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);

#endif  // ZU_GEOM_INT_H
