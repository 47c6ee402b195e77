// geomMgr.cc -- the protocol between windows and geometry managers:
// requested sizes, internal borders, minimum sizes, which manager owns a
// window as slave and which claims it as master, and the maintenance of
// slaves placed in a master that is not their parent.
//
// A maintained slave is positioned in its own parent at the master's
// position plus the offsets of every window between them; structure
// handlers on the master and those windows schedule one idle check that
// moves the slaves along and maps or unmaps them with their master. A
// master finds a slave's record by hash and unlinks it in constant time, so
// maintaining many slaves in one master stays linear. Moving and mapping
// a slave runs event scripts, which may end the maintenance of any slave
// or destroy any window: every step finds its slave again afterwards.

#include "zuInt.h"

#include <unordered_set>

namespace {

struct MaintainSlave {
    ZuWindow *slave;
    ZuWindow *master;
    int x, y, width, height;
    MaintainSlave *nextPtr;
    MaintainSlave *prevPtr;
};

struct MaintainMaster {
    ZuWindow *ancestor;  // first window up from the master without a handler
    int checkScheduled;
    MaintainSlave *slavePtr;
    Tcl_HashTable slaves;  // slave window -> its MaintainSlave
    bool gone;             // the last slave left; freed once nobody holds it
};

// FindMaintained --
//   The record of a slave maintained in masterPtr, or null. slave is only
//   a key here: it may be a window an event script has freed.
MaintainSlave *FindMaintained(MaintainMaster *masterPtr, ZuWindow *slave) {
    if (masterPtr->gone) return nullptr;
    Tcl_HashEntry *hPtr = Tcl_FindHashEntry(&masterPtr->slaves, reinterpret_cast<char *>(slave));
    return hPtr ? static_cast<MaintainSlave *>(Tcl_GetHashValue(hPtr)) : nullptr;
}

Tcl_HashTable *MaintainTable(ZuDisplay *dispPtr) {
    if (!dispPtr->geomInit) {
        dispPtr->geomInit = 1;
        Tcl_InitHashTable(&dispPtr->maintainHashTable, TCL_ONE_WORD_KEYS);
    }
    return &dispPtr->maintainHashTable;
}

// SlavePosition --
//   The slave's position in its parent for an offset (x, y) inside master,
//   and whether the master and every window between it and the slave's
//   parent are mapped.
bool SlavePosition(const MaintainSlave *s, int *xPtr, int *yPtr) {
    int x = s->x, y = s->y;
    bool map = true;
    ZuWindow *parent = s->slave->parentPtr;
    for (ZuWindow *w = s->master; w && w != parent; w = w->parentPtr) {
        x += w->changes.x + w->changes.border_width;
        y += w->changes.y + w->changes.border_width;
        if (!(w->flags & ZU_WF_MAPPED)) map = false;
    }
    *xPtr = x;
    *yPtr = y;
    return map;
}

void MaintainCheckProc(ClientData clientData);

// MaintainMasterProc --
//   Structure events of a master or of a window between it and its slaves'
//   parents: geometry and map changes schedule one check; destruction ends
//   the maintenance of every slave.
void MaintainMasterProc(ClientData clientData, XEvent *eventPtr) {
    auto *masterPtr = static_cast<MaintainMaster *>(clientData);
    switch (eventPtr->type) {
    case ConfigureNotify:
    case MapNotify:
    case UnmapNotify:
        if (!masterPtr->checkScheduled) {
            masterPtr->checkScheduled = 1;
            Tcl_DoWhenIdle(MaintainCheckProc, masterPtr);
        }
        break;
    case DestroyNotify: {
        // Unmapping a slave may run scripts that end the maintenance of
        // others; the last one leaving marks the record gone.
        ZuPreserved keep(masterPtr);
        while (!masterPtr->gone && masterPtr->slavePtr) {
            MaintainSlave *s = masterPtr->slavePtr;
            Zu_UnmaintainGeometry(ZuHandle(s->slave), ZuHandle(s->master));
            if (!masterPtr->gone && masterPtr->slavePtr == s) break;  // not ours: stop
        }
        break;
    }
    default: break;
    }
}

// MaintainSlaveProc --
//   A maintained slave that is destroyed stops being maintained.
void MaintainSlaveProc(ClientData clientData, XEvent *eventPtr) {
    auto *s = static_cast<MaintainSlave *>(clientData);
    if (eventPtr->type == DestroyNotify) {
        Zu_UnmaintainGeometry(ZuHandle(s->slave), ZuHandle(s->master));
    }
}

// MaintainCheckProc --
//   Idle time: moves every slave of a master to follow it, and maps or
//   unmaps each with the master's chain of windows.
void MaintainCheckProc(ClientData clientData) {
    auto *masterPtr = static_cast<MaintainMaster *>(clientData);
    masterPtr->checkScheduled = 0;
    // Works through a copy of the list: scripts run by the moves and maps
    // may take any slave out of it.
    ZuPreserved keep(masterPtr);
    std::vector<ZuWindow *> slaves;
    for (MaintainSlave *s = masterPtr->slavePtr; s; s = s->nextPtr) slaves.push_back(s->slave);
    for (ZuWindow *slave : slaves) {
        MaintainSlave *s = FindMaintained(masterPtr, slave);
        if (s == nullptr) continue;
        int x, y;
        bool map = SlavePosition(s, &x, &y);
        if (x != slave->changes.x || y != slave->changes.y) {
            Zu_MoveWindow(ZuHandle(slave), x, y);
            if (FindMaintained(masterPtr, slave) == nullptr) continue;
        }
        if (map) {
            Zu_MapWindow(ZuHandle(slave));
        } else {
            Zu_UnmapWindow(ZuHandle(slave));
        }
    }
}

}  // namespace

extern "C" void Zu_ManageGeometry(Zu_Window zuwin, const Zu_GeomMgr *mgrPtr,
                                  ClientData clientData) {
    ZuWindow *winPtr = ZuWin(zuwin);
    const Zu_GeomMgr *oldPtr = winPtr->geomMgrPtr;
    if (oldPtr && mgrPtr && (oldPtr != mgrPtr || winPtr->geomData != clientData) &&
        oldPtr->lostSlaveProc) {
        // The old manager may unmap the window, and its Unmap scripts may
        // destroy it: a destroyed window gets no manager.
        ZuPreserved keep(winPtr);
        oldPtr->lostSlaveProc(winPtr->geomData, zuwin);
        if (winPtr->flags & ZU_WF_DEAD) {
            winPtr->geomMgrPtr = nullptr;
            winPtr->geomData = nullptr;
            return;
        }
    }
    winPtr->geomMgrPtr = mgrPtr;
    winPtr->geomData = clientData;
}

extern "C" void Zu_GeometryRequest(Zu_Window zuwin, int reqWidth, int reqHeight) {
    ZuWindow *winPtr = ZuWin(zuwin);
    // Clamped to what an X window can be, which keeps the managers' sums
    // of sizes and pads from overflowing.
    reqWidth = ZuClampSize(reqWidth);
    reqHeight = ZuClampSize(reqHeight);
    if (reqWidth == winPtr->reqWidth && reqHeight == winPtr->reqHeight) return;
    winPtr->reqWidth = reqWidth;
    winPtr->reqHeight = reqHeight;
    if (winPtr->geomMgrPtr && winPtr->geomMgrPtr->requestProc) {
        winPtr->geomMgrPtr->requestProc(winPtr->geomData, zuwin);
    }
}

extern "C" void Zu_SetInternalBorderEx(Zu_Window zuwin, int left, int right, int top, int bottom) {
    ZuWindow *winPtr = ZuWin(zuwin);
    if (left < 0) left = 0;
    if (right < 0) right = 0;
    if (top < 0) top = 0;
    if (bottom < 0) bottom = 0;
    if (left == ZU_EXTRA(winPtr, internalBorderLeft) &&
        right == ZU_EXTRA(winPtr, internalBorderRight) &&
        top == ZU_EXTRA(winPtr, internalBorderTop) &&
        bottom == ZU_EXTRA(winPtr, internalBorderBottom)) {
        return;
    }
    ZuWinExtra(winPtr)->internalBorderLeft = left;
    ZuWinExtra(winPtr)->internalBorderRight = right;
    ZuWinExtra(winPtr)->internalBorderTop = top;
    ZuWinExtra(winPtr)->internalBorderBottom = bottom;
    // A resize to the same size sends a ConfigureNotify, which makes every
    // manager using this window as master lay it out again.
    Zu_ResizeWindow(zuwin, winPtr->changes.width, winPtr->changes.height);
}

extern "C" void Zu_SetInternalBorder(Zu_Window zuwin, int width) {
    Zu_SetInternalBorderEx(zuwin, width, width, width, width);
}

extern "C" void Zu_SetMinimumRequestSize(Zu_Window zuwin, int minWidth, int minHeight) {
    ZuWindow *winPtr = ZuWin(zuwin);
    minWidth = std::min(minWidth, ZU_MAX_SIZE);
    minHeight = std::min(minHeight, ZU_MAX_SIZE);
    if (minWidth == ZU_EXTRA(winPtr, minReqWidth) && minHeight == ZU_EXTRA(winPtr, minReqHeight))
        return;
    ZuWinExtra(winPtr)->minReqWidth = minWidth;
    ZuWinExtra(winPtr)->minReqHeight = minHeight;
    Zu_ResizeWindow(zuwin, winPtr->changes.width, winPtr->changes.height);
}

int ZuSetGeometryMaster(Tcl_Interp *interp, Zu_Window zuwin, const char *name) {
    ZuWindow *winPtr = ZuWin(zuwin);
    if (ZU_EXTRA(winPtr, geometryMaster) != nullptr) {
        if (strcmp(ZU_EXTRA(winPtr, geometryMaster), name) == 0) return TCL_OK;
        return ZuError(interp, {"ZU", "GEOMETRY", "FIGHT"},
                       "cannot use geometry manager %s inside %s which already has slaves "
                       "managed by %s",
                       name, winPtr->pathName, ZU_EXTRA(winPtr, geometryMaster));
    }
    size_t len = strlen(name) + 1;
    ZuWinExtra(winPtr)->geometryMaster = ZuAlloc<char>(len);
    memcpy(ZU_EXTRA(winPtr, geometryMaster), name, len);
    return TCL_OK;
}

void ZuFreeGeometryMaster(Zu_Window zuwin, const char *name) {
    ZuWindow *winPtr = ZuWin(zuwin);
    if (ZU_EXTRA(winPtr, geometryMaster) == nullptr) return;
    if (strcmp(ZU_EXTRA(winPtr, geometryMaster), name) != 0) {
        Tcl_Panic("Trying to free %s from geometry manager %s", ZU_EXTRA(winPtr, geometryMaster),
                  name);
    }
    ZuFree(ZU_EXTRA(winPtr, geometryMaster));
    if (winPtr->extra) winPtr->extra->geometryMaster = nullptr;
}

extern "C" void Zu_MaintainGeometry(Zu_Window slave, Zu_Window master, int x, int y, int width,
                                    int height) {
    ZuWindow *slavePtr = ZuWin(slave), *masterWin = ZuWin(master);
    ZuWindow *parent = slavePtr->parentPtr;
    masterWin->flags |= ZU_WF_GEOM_MASTER;
    if (masterWin == parent) {
        // A Configure script may destroy the slave (and with it the
        // master's hold on it).
        ZuPreserved keep(slavePtr);
        if (x != slavePtr->changes.x || y != slavePtr->changes.y ||
            width != slavePtr->changes.width || height != slavePtr->changes.height) {
            Zu_MoveResizeWindow(slave, x, y, width, height);
        }
        if (!(slavePtr->flags & ZU_WF_DEAD) && (masterWin->flags & ZU_WF_MAPPED)) {
            Zu_MapWindow(slave);
        }
        return;
    }

    Tcl_HashTable *table = MaintainTable(slavePtr->dispPtr);
    int isNew;
    Tcl_HashEntry *hPtr = Tcl_CreateHashEntry(table, reinterpret_cast<char *>(masterWin), &isNew);
    MaintainMaster *mPtr;
    if (isNew) {
        mPtr = ZuAlloc<MaintainMaster>();
        mPtr->ancestor = masterWin;
        mPtr->checkScheduled = 0;
        mPtr->slavePtr = nullptr;
        mPtr->gone = false;
        Tcl_InitHashTable(&mPtr->slaves, TCL_ONE_WORD_KEYS);
        Tcl_SetHashValue(hPtr, mPtr);
    } else {
        mPtr = static_cast<MaintainMaster *>(Tcl_GetHashValue(hPtr));
    }

    Tcl_HashEntry *sPtr =
        Tcl_CreateHashEntry(&mPtr->slaves, reinterpret_cast<char *>(slavePtr), &isNew);
    MaintainSlave *s;
    if (!isNew) {
        s = static_cast<MaintainSlave *>(Tcl_GetHashValue(sPtr));
    } else {
        s = ZuAlloc<MaintainSlave>();
        s->slave = slavePtr;
        s->master = masterWin;
        s->prevPtr = nullptr;
        s->nextPtr = mPtr->slavePtr;
        if (s->nextPtr) s->nextPtr->prevPtr = s;
        mPtr->slavePtr = s;
        Tcl_SetHashValue(sPtr, s);
        Zu_CreateEventHandler(slave, StructureNotifyMask, MaintainSlaveProc, s);
        // Handlers on the master and every window up to (not including)
        // the slave's parent; some may be there already for other slaves.
        for (ZuWindow *w = masterWin; w && w != parent; w = w->parentPtr) {
            if (w == mPtr->ancestor) {
                Zu_CreateEventHandler(ZuHandle(w), StructureNotifyMask, MaintainMasterProc, mPtr);
                mPtr->ancestor = w->parentPtr;
            }
        }
    }
    s->x = x;
    s->y = y;
    s->width = width;
    s->height = height;

    int px, py;
    bool map = SlavePosition(s, &px, &py);
    if (px != slavePtr->changes.x || py != slavePtr->changes.y ||
        width != slavePtr->changes.width || height != slavePtr->changes.height) {
        // A Configure script may end the maintenance or destroy the slave.
        ZuPreserved keep(mPtr);
        Zu_MoveResizeWindow(slave, px, py, width, height);
        if (FindMaintained(mPtr, slavePtr) == nullptr) return;
    }
    if (map) {
        Zu_MapWindow(slave);
    } else {
        Zu_UnmapWindow(slave);
    }
}

void ZuDropMaintenance(Zu_Window slave, Zu_Window master) {
    ZuWindow *slavePtr = ZuWin(slave), *masterWin = ZuWin(master);
    if (masterWin == slavePtr->parentPtr) return;
    Tcl_HashTable *table = MaintainTable(slavePtr->dispPtr);
    Tcl_HashEntry *hPtr = Tcl_FindHashEntry(table, reinterpret_cast<char *>(masterWin));
    if (hPtr == nullptr) return;
    auto *mPtr = static_cast<MaintainMaster *>(Tcl_GetHashValue(hPtr));
    Tcl_HashEntry *sPtr = Tcl_FindHashEntry(&mPtr->slaves, reinterpret_cast<char *>(slavePtr));
    if (sPtr == nullptr) return;
    auto *s = static_cast<MaintainSlave *>(Tcl_GetHashValue(sPtr));
    Tcl_DeleteHashEntry(sPtr);
    (s->prevPtr ? s->prevPtr->nextPtr : mPtr->slavePtr) = s->nextPtr;
    if (s->nextPtr) s->nextPtr->prevPtr = s->prevPtr;
    Zu_DeleteEventHandler(slave, StructureNotifyMask, MaintainSlaveProc, s);
    ZuFree(s);
    if (mPtr->slavePtr != nullptr) return;

    for (ZuWindow *w = masterWin; w && w != mPtr->ancestor; w = w->parentPtr) {
        Zu_DeleteEventHandler(ZuHandle(w), StructureNotifyMask, MaintainMasterProc, mPtr);
    }
    if (mPtr->checkScheduled) Tcl_CancelIdleCall(MaintainCheckProc, mPtr);
    Tcl_DeleteHashEntry(hPtr);
    Tcl_DeleteHashTable(&mPtr->slaves);
    mPtr->gone = true;
    Tcl_EventuallyFree(mPtr, TCL_DYNAMIC);
}

extern "C" void Zu_UnmaintainGeometry(Zu_Window slave, Zu_Window master) {
    ZuWindow *slavePtr = ZuWin(slave);
    if (ZuWin(master) == slavePtr->parentPtr) return;
    // The records go before the slave is unmapped: its Unmap scripts may
    // destroy the slave or the master.
    ZuDropMaintenance(slave, master);
    if (!(slavePtr->flags & ZU_WF_DEAD)) Zu_UnmapWindow(slave);
}

bool ZuGeomWouldLoop(Zu_Window slave, Zu_Window master) {
    // Nothing can depend on a window without children that arranges no
    // slaves (no manager names it as master).
    ZuWindow *slavePtr = ZuWin(slave);
    if (slavePtr->childList == nullptr && !(slavePtr->flags & ZU_WF_GEOM_MASTER)) return false;
    // Everything the master's place depends on: its parents and its
    // manager's master, and theirs in turn. Small walks stay on the stack.
    constexpr size_t IN_PLACE = 32;
    ZuWindow *stackBuf[IN_PLACE], *seenBuf[IN_PLACE];
    std::vector<ZuWindow *> stackMore;
    std::unordered_set<ZuWindow *> seenMore;
    size_t numStack = 0, numSeen = 0;
    auto push = [&](ZuWindow *w) {
        if (w == nullptr) return;
        if (numStack < IN_PLACE) {
            stackBuf[numStack++] = w;
        } else {
            stackMore.push_back(w);
        }
    };
    auto pop = [&]() -> ZuWindow * {
        if (!stackMore.empty()) {
            ZuWindow *w = stackMore.back();
            stackMore.pop_back();
            return w;
        }
        return numStack ? stackBuf[--numStack] : nullptr;
    };
    auto firstVisit = [&](ZuWindow *w) {
        for (size_t i = 0; i < numSeen; i++) {
            if (seenBuf[i] == w) return false;
        }
        if (numSeen < IN_PLACE) {
            seenBuf[numSeen++] = w;
            return true;
        }
        return seenMore.insert(w).second;
    };
    push(ZuWin(master));
    while (ZuWindow *w = pop()) {
        if (!firstVisit(w)) continue;
        if (w == slavePtr) return true;
        push(w->parentPtr);
        if (w->geomMgrPtr) push(ZuWin(ZuGeomMasterOf(ZuHandle(w))));
    }
    return false;
}
