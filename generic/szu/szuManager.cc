// szuManager.cc -- the content manager of themed container widgets: a
// geometry manager that keeps a widget's child windows in an array, batches
// size and layout work into one idle call, and lets the widget decide the
// sizes and places through the procedures of its Szu_ManagerSpec.

#include "szu/szuInt.h"

namespace {

// Handlers are added and removed with this same mask, so that both calls name the same handler.
constexpr unsigned long kStructureMask = StructureNotifyMask;

void ManagerIdleProc(ClientData clientData);
void SlaveEventHandler(ClientData clientData, XEvent *eventPtr);

void ScheduleUpdate(Szu_Manager *mgr, unsigned int flags) {
    // The pending flag keeps at most one idle call queued, while the work flags add up: three
    // insertions in a row lead to one size computation.
    if (!(mgr->flags & SZU_MGR_UPDATE_PENDING)) {
        Tcl_DoWhenIdle(ManagerIdleProc, mgr);
        mgr->flags |= SZU_MGR_UPDATE_PENDING;
    }
    mgr->flags |= flags;
}

// RecomputeSize --
//   Asks the widget what size it wants and requests it; a new request may
//   change the size, so the children are placed again afterwards.
void RecomputeSize(Szu_Manager *mgr) {
    int width = 1, height = 1;
    // When the widget returns zero, nothing is requested and no new placement is scheduled from
    // here.
    if (mgr->managerSpec->RequestedSize(mgr->managerData, &width, &height)) {
        Zu_GeometryRequest(mgr->masterWindow, width, height);
        ScheduleUpdate(mgr, SZU_MGR_RELAYOUT_REQUIRED);
    }
    mgr->flags &= ~SZU_MGR_RESIZE_REQUIRED;
}

// Also called straight from the configure event. Clearing the flag means that an idle call still
// queued for placing alone then finds nothing left to do.
void RecomputeLayout(Szu_Manager *mgr) {
    mgr->managerSpec->PlaceSlaves(mgr->managerData);
    mgr->flags &= ~SZU_MGR_RELAYOUT_REQUIRED;
}

void ManagerIdleProc(ClientData clientData) {
    auto *mgr = static_cast<Szu_Manager *>(clientData);
    // Cleared before the work, so that anything scheduled by the widget's procedures queues a new
    // idle call instead of being taken for already queued.
    mgr->flags &= ~SZU_MGR_UPDATE_PENDING;
    if (mgr->flags & SZU_MGR_RESIZE_REQUIRED) RecomputeSize(mgr);
    // If RecomputeSize has just scheduled a placement, it waits for that next idle call, by which
    // time the requested size may have been granted. After an insertion the first call thus
    // requests the size and the second places the children.
    if ((mgr->flags & SZU_MGR_RELAYOUT_REQUIRED) && !(mgr->flags & SZU_MGR_UPDATE_PENDING)) {
        RecomputeLayout(mgr);
    }
}

void ManagerEventHandler(ClientData clientData, XEvent *eventPtr) {
    auto *mgr = static_cast<Szu_Manager *>(clientData);
    switch (eventPtr->type) {
    // A changed size is answered at once and not through the idle call.
    case ConfigureNotify: RecomputeLayout(mgr); break;
    case MapNotify:
        for (int i = 0; i < mgr->nSlaves; i++) {
            // Only children that Szu_PlaceSlave has marked come back; the mark survives the
            // unmapping below, so the same set is shown again.
            if (mgr->slaves[i]->flags & SZU_SLAVE_MAPPED) Zu_MapWindow(mgr->slaves[i]->slaveWindow);
        }
        break;
    case UnmapNotify:
        for (int i = 0; i < mgr->nSlaves; i++) Zu_UnmapWindow(mgr->slaves[i]->slaveWindow);
        break;
    default: break;
    }
}

// RemoveSlave --
//   A child leaves: the widget hears of it first, then the record goes and
//   the child is no longer kept in place or shown.
void RemoveSlave(Szu_Manager *mgr, int index) {
    Szu_Slave *slave = mgr->slaves[index];
    mgr->managerSpec->SlaveRemoved(mgr->managerData, index);
    // The widget's procedure may itself have removed or moved records.
    index = Szu_SlaveIndex(mgr, slave->slaveWindow);
    if (index < 0) return;
    // Closing the gap keeps the children's order. The array is not shrunk, as the next insertion
    // allocates a new one anyway.
    for (int i = index + 1; i < mgr->nSlaves; i++) mgr->slaves[i - 1] = mgr->slaves[i];
    --mgr->nSlaves;
    // The handler carries the record as its data, so it must be gone before the record is freed.
    Zu_DeleteEventHandler(slave->slaveWindow, kStructureMask, SlaveEventHandler, slave);
    Zu_UnmaintainGeometry(slave->slaveWindow, mgr->masterWindow);
    // A removal caused by the child's destruction arrives here too, and a dead window must not be
    // unmapped.
    if (!(Zu_WindowFlags(slave->slaveWindow) & ZU_WF_DEAD)) Zu_UnmapWindow(slave->slaveWindow);
    ZuFree(slave);
    ScheduleUpdate(mgr, SZU_MGR_RESIZE_REQUIRED);
}

void SlaveEventHandler(ClientData clientData, XEvent *eventPtr) {
    auto *slave = static_cast<Szu_Slave *>(clientData);
    if (eventPtr->type != DestroyNotify) return;
    Szu_Manager *mgr = slave->manager;
    // Looked up by window because the record does not store its position, which shifts with
    // insertions, removals and reordering.
    int index = Szu_SlaveIndex(mgr, slave->slaveWindow);
    if (index >= 0) RemoveSlave(mgr, index);
}

}  // namespace

extern "C" void Szu_GeometryRequestProc(ClientData clientData, Zu_Window slaveWindow) {
    auto *mgr = static_cast<Szu_Manager *>(clientData);
    int index = Szu_SlaveIndex(mgr, slaveWindow);
    if (index < 0) return;
    // The widget decides whether the child's new request matters; on zero the request has no
    // further effect.
    if (mgr->managerSpec->SlaveRequest(mgr->managerData, index, Zu_ReqWidth(slaveWindow),
                                       Zu_ReqHeight(slaveWindow))) {
        ScheduleUpdate(mgr, SZU_MGR_RESIZE_REQUIRED);
    }
}

// Unlike Szu_ForgetSlave this does not reset the window's geometry manager, so the claim of a new
// one is left standing.
extern "C" void Szu_LostSlaveProc(ClientData clientData, Zu_Window slaveWindow) {
    auto *mgr = static_cast<Szu_Manager *>(clientData);
    int index = Szu_SlaveIndex(mgr, slaveWindow);
    if (index >= 0) RemoveSlave(mgr, index);
}

extern "C" Szu_Manager *Szu_CreateManager(const Szu_ManagerSpec *spec, void *managerData,
                                          Zu_Window masterWindow) {
    auto *mgr = ZuAlloc<Szu_Manager>();
    // The spec is kept by pointer and must outlive the manager.
    mgr->managerSpec = spec;
    mgr->managerData = managerData;
    mgr->masterWindow = masterWindow;
    mgr->flags = 0;
    mgr->nSlaves = 0;
    mgr->slaves = nullptr;
    Zu_CreateEventHandler(masterWindow, kStructureMask, ManagerEventHandler, mgr);
    return mgr;
}

// The widget still hears of each child through SlaveRemoved, so its data must be valid until this
// returns. Children go from the last one down, which needs no shifting.
extern "C" void Szu_DeleteManager(Szu_Manager *mgr) {
    Zu_DeleteEventHandler(mgr->masterWindow, kStructureMask, ManagerEventHandler, mgr);
    while (mgr->nSlaves > 0) Szu_ForgetSlave(mgr, mgr->nSlaves - 1);
    ZuFree(mgr->slaves);
    // Must follow the removals, since these schedule updates; an idle call left queued would run
    // on freed memory.
    if (mgr->flags & SZU_MGR_UPDATE_PENDING) Tcl_CancelIdleCall(ManagerIdleProc, mgr);
    ZuFree(mgr);
}

extern "C" void Szu_InsertSlave(Szu_Manager *mgr, int index, Zu_Window slaveWindow,
                                void *slaveData) {
    auto *slave = ZuAlloc<Szu_Slave>();
    slave->slaveWindow = slaveWindow;
    slave->manager = mgr;
    slave->slaveData = slaveData;
    // A new child stays unmarked, and so is not mapped from here, until Szu_PlaceSlave gives it a
    // place.
    slave->flags = 0;
    // Positions out of range go to the nearest end: with three children, 10 becomes 3 and appends,
    // and -1 becomes 0.
    index = std::clamp(index, 0, mgr->nSlaves);
    auto **slaves = ZuAlloc<Szu_Slave *>(static_cast<size_t>(mgr->nSlaves + 1));
    for (int i = 0; i < index; i++) slaves[i] = mgr->slaves[i];
    slaves[index] = slave;
    for (int i = index; i < mgr->nSlaves; i++) slaves[i + 1] = mgr->slaves[i];
    ZuFree(mgr->slaves);
    mgr->slaves = slaves;
    ++mgr->nSlaves;
    Zu_ManageGeometry(slaveWindow, &mgr->managerSpec->zuGeomMgr, mgr);
    Zu_CreateEventHandler(slaveWindow, kStructureMask, SlaveEventHandler, slave);
    ScheduleUpdate(mgr, SZU_MGR_RESIZE_REQUIRED);
}

extern "C" void Szu_ForgetSlave(Szu_Manager *mgr, int index) {
    if (index < 0 || index >= mgr->nSlaves) return;
    // Fetched first because RemoveSlave frees the record.
    Zu_Window slaveWindow = mgr->slaves[index]->slaveWindow;
    RemoveSlave(mgr, index);
    Zu_ManageGeometry(slaveWindow, nullptr, nullptr);
}

extern "C" void Szu_PlaceSlave(Szu_Manager *mgr, int index, int x, int y, int width, int height) {
    if (index < 0 || index >= mgr->nSlaves) return;
    Szu_Slave *slave = mgr->slaves[index];
    // The mark is set even while the master is unmapped; the map event then shows the child.
    slave->flags |= SZU_SLAVE_MAPPED;
    Zu_MaintainGeometry(slave->slaveWindow, mgr->masterWindow, x, y, width, height);
    if (Zu_IsMapped(mgr->masterWindow)) Zu_MapWindow(slave->slaveWindow);
}

extern "C" void Szu_UnmapSlave(Szu_Manager *mgr, int index) {
    if (index < 0 || index >= mgr->nSlaves) return;
    Szu_Slave *slave = mgr->slaves[index];
    // Without clearing the mark the master's next map event would show the child again. The record
    // keeps its position in the array.
    slave->flags &= ~SZU_SLAVE_MAPPED;
    Zu_UnmaintainGeometry(slave->slaveWindow, mgr->masterWindow);
    Zu_UnmapWindow(slave->slaveWindow);
}

// Places the children again without asking the widget for its size, which Szu_ManagerSizeChanged
// does.
extern "C" void Szu_ManagerLayoutChanged(Szu_Manager *mgr) {
    ScheduleUpdate(mgr, SZU_MGR_RELAYOUT_REQUIRED);
}

extern "C" void Szu_ManagerSizeChanged(Szu_Manager *mgr) {
    ScheduleUpdate(mgr, SZU_MGR_RESIZE_REQUIRED);
}

extern "C" int Szu_NumberSlaves(Szu_Manager *mgr) { return mgr->nSlaves; }

// The index is not checked and must lie between 0 and the number of children less one.
extern "C" void *Szu_SlaveData(Szu_Manager *mgr, int index) {
    return mgr->slaves[index]->slaveData;
}

extern "C" Zu_Window Szu_SlaveWindow(Szu_Manager *mgr, int index) {
    return mgr->slaves[index]->slaveWindow;
}

extern "C" int Szu_SlaveIndex(Szu_Manager *mgr, Zu_Window slaveWindow) {
    for (int i = 0; i < mgr->nSlaves; i++) {
        if (mgr->slaves[i]->slaveWindow == slaveWindow) return i;
    }
    return -1;
}

extern "C" int Szu_GetSlaveIndexFromObj(Tcl_Interp *interp, Szu_Manager *mgr, Tcl_Obj *objPtr,
                                        int *indexPtr) {
    int index;
    const char *string = Tcl_GetString(objPtr);
    // Tried without an interpreter, so that a window path does not leave a number error behind. An
    // integer out of range is an error and is not tried as a path.
    if (Tcl_GetIntFromObj(nullptr, objPtr, &index) == TCL_OK) {
        if (index < 0 || index >= mgr->nSlaves) {
            return ZuError(interp, {"SZU", "SLAVE", "INDEX"}, "Slave index %d out of bounds",
                           index);
        }
        *indexPtr = index;
        return TCL_OK;
    }
    if (string[0] == '.') {
        Zu_Window zuwin = Zu_NameToWindow(interp, string, mgr->masterWindow);
        // The message comes from the name lookup.
        if (zuwin == nullptr) return TCL_ERROR;
        index = Szu_SlaveIndex(mgr, zuwin);
        if (index < 0) {
            return ZuError(interp, {"SZU", "SLAVE", "MANAGER"}, "%s is not managed by %s", string,
                           Zu_PathName(mgr->masterWindow));
        }
        *indexPtr = index;
        return TCL_OK;
    }
    return ZuError(interp, {"SZU", "SLAVE", "SPEC"}, "Invalid slave specification %s", string);
}

extern "C" void Szu_ReorderSlave(Szu_Manager *mgr, int fromIndex, int toIndex) {
    if (fromIndex < 0 || fromIndex >= mgr->nSlaves || toIndex < 0 || toIndex >= mgr->nSlaves) {
        return;
    }
    Szu_Slave *moved = mgr->slaves[fromIndex];
    // The children between the two positions shift by one towards the gap. With A B C D, moving 1
    // to 3 gives A C D B and moving 3 to 0 gives D A B C. Equal positions change nothing but still
    // schedule an update.
    while (fromIndex < toIndex) {
        mgr->slaves[fromIndex] = mgr->slaves[fromIndex + 1];
        ++fromIndex;
    }
    while (fromIndex > toIndex) {
        mgr->slaves[fromIndex] = mgr->slaves[fromIndex - 1];
        --fromIndex;
    }
    mgr->slaves[toIndex] = moved;
    ScheduleUpdate(mgr, SZU_MGR_RESIZE_REQUIRED);
}

// The child's parent must be the master or one of its ancestors, up to and including the nearest
// top-level window. With master .f.g a child .f.b is accepted; a top-level window or the master
// itself is refused.
extern "C" int Szu_Maintainable(Tcl_Interp *interp, Zu_Window slaveWindow, Zu_Window masterWindow) {
    Zu_Window ancestor = masterWindow, parent = Zu_Parent(slaveWindow);
    if (!Zu_IsTopLevel(slaveWindow) && slaveWindow != masterWindow) {
        while (ancestor != nullptr) {
            // Compared before the top-level test, so that the top-level window itself still counts
            // as a valid parent.
            if (ancestor == parent) return 1;
            if (Zu_IsTopLevel(ancestor)) break;
            ancestor = Zu_Parent(ancestor);
        }
    }
    ZuError(interp, {"SZU", "GEOMETRY", "MAINTAINABLE"}, "can't add %s as slave of %s",
            Zu_PathName(slaveWindow), Zu_PathName(masterWindow));
    return 0;
}
