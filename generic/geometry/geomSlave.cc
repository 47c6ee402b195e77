// geomSlave.cc -- the geometry-slave base: node records, the links
// between masters and slaves, scheduling and running arrangements, the
// master claim, releasing slaves, and the window-level steps every
// manager shares (see zuGeomSlave.h).

#include "geometry/zuGeomSlave.h"

namespace {

ZuGeomRegistration *&Registrations() {
    static ZuGeomRegistration *first = nullptr;
    return first;
}

inline ZuWindow *Win(const ZuGeomNode *n) { return ZuWin(n->zuwin); }

// The unmaps a manager's command asked for, waiting for its end (see
// ZuGeomCommandScope). The windows are kept by X id, which the toolkit
// forgets when a window is destroyed (preserving thousands of records at
// once would make each preservation slower).
struct DeferredUnmaps {
    int depth = 0;
    std::vector<std::pair<Display *, Window>> windows;
};

DeferredUnmaps &Deferred() {
    thread_local DeferredUnmaps deferred;
    return deferred;
}

}  // namespace

ZuGeomCommandScope::ZuGeomCommandScope() { Deferred().depth++; }

ZuGeomCommandScope::~ZuGeomCommandScope() {
    DeferredUnmaps &d = Deferred();
    if (--d.depth > 0 || d.windows.empty()) return;
    // The scripts run now may use the managers again, which defer their
    // own unmaps in a list of their own.
    std::vector<std::pair<Display *, Window>> windows;
    windows.swap(d.windows);
    for (auto [display, id] : windows) {
        if (Zu_Window w = Zu_IdToWindow(display, id)) Zu_UnmapWindow(w);
    }
}

void ZuGeomUnmapSlave(Zu_Window slave) {
    DeferredUnmaps &d = Deferred();
    ZuWindow *w = ZuWin(slave);
    // A mapped window has its X window; an unmapped one needs nothing.
    if (d.depth == 0 || !(w->flags & ZU_WF_MAPPED) || w->window == None) {
        Zu_UnmapWindow(slave);
        return;
    }
    d.windows.emplace_back(w->dispPtr->display, w->window);
}

ZuGeomRegistration::ZuGeomRegistration(const ZuGeomManager *m) : mgrPtr(m) {
    nextPtr = Registrations();
    Registrations() = this;
}

ZuGeomNode *ZuGeomFindNode(Zu_Window zuwin, const ZuGeomManager *mgrPtr) {
    for (ZuGeomNode *n = ZuWin(zuwin)->geomNodeList; n; n = n->nextNodePtr) {
        if (n->mgrPtr == mgrPtr) return n;
    }
    return nullptr;
}

ZuGeomNode *ZuGeomGetNode(Zu_Window zuwin, const ZuGeomManager *mgrPtr, size_t size,
                          bool *isNewPtr) {
    *isNewPtr = false;
    if (ZuGeomNode *nodePtr = ZuGeomFindNode(zuwin, mgrPtr)) return nodePtr;
    auto *nodePtr = reinterpret_cast<ZuGeomNode *>(ZuAlloc<char>(size));
    memset(nodePtr, 0, size);
    nodePtr->zuwin = zuwin;
    nodePtr->mgrPtr = mgrPtr;
    nodePtr->doubleBw = 2 * Zu_BorderWidth(zuwin);
    ZuWindow *winPtr = ZuWin(zuwin);
    nodePtr->nextNodePtr = winPtr->geomNodeList;
    winPtr->geomNodeList = nodePtr;
    *isNewPtr = true;
    return nodePtr;
}

void ZuGeomRemoveNode(Zu_Window zuwin, ZuGeomNode *nodePtr) {
    for (ZuGeomNode **pp = &ZuWin(zuwin)->geomNodeList; *pp; pp = &(*pp)->nextNodePtr) {
        if (*pp == nodePtr) {
            *pp = nodePtr->nextNodePtr;
            nodePtr->nextNodePtr = nullptr;
            return;
        }
    }
}

// ---- Scheduling -----------------------------------------------------

void ZuGeomQueueArrange(ZuGeomNode *masterPtr) {
    if (masterPtr->zuwin == nullptr || (masterPtr->flags & ZU_GEOM_ARRANGE_PENDING)) return;
    masterPtr->flags |= ZU_GEOM_ARRANGE_PENDING;
    Tcl_DoWhenIdle(masterPtr->mgrPtr->arrangeProc, masterPtr);
}

void ZuGeomScheduleArrange(ZuGeomNode *masterPtr) {
    if (masterPtr->abortPtr) *masterPtr->abortPtr = 1;
    ZuGeomQueueArrange(masterPtr);
}

void ZuGeomCancelArrange(ZuGeomNode *masterPtr) {
    if (!(masterPtr->flags & ZU_GEOM_ARRANGE_PENDING)) return;
    Tcl_CancelIdleCall(masterPtr->mgrPtr->arrangeProc, masterPtr);
    masterPtr->flags &= ~ZU_GEOM_ARRANGE_PENDING;
}

ZuGeomArrangement::ZuGeomArrangement(ZuGeomNode *masterPtr) : masterPtr_(masterPtr) {
    Tcl_Preserve(masterPtr_);
    masterPtr_->flags &= ~ZU_GEOM_ARRANGE_PENDING;
    if (masterPtr_->abortPtr) *masterPtr_->abortPtr = 1;
    masterPtr_->abortPtr = &abort_;
}

ZuGeomArrangement::~ZuGeomArrangement() {
    if (masterPtr_->abortPtr == &abort_) masterPtr_->abortPtr = nullptr;
    Tcl_Release(masterPtr_);
}

// ---- Links ----------------------------------------------------------

void ZuGeomLink(ZuGeomNode *slavePtr, ZuGeomNode *masterPtr, ZuGeomNode *prevPtr) {
    ZuWin(masterPtr->zuwin)->flags |= ZU_WF_GEOM_MASTER;
    masterPtr->listChanges++;
    slavePtr->masterPtr = masterPtr;
    slavePtr->prevPtr = prevPtr;
    ZuGeomNode **linkPtr = prevPtr ? &prevPtr->nextPtr : &masterPtr->slavePtr;
    slavePtr->nextPtr = *linkPtr;
    *linkPtr = slavePtr;
    if (slavePtr->nextPtr) {
        slavePtr->nextPtr->prevPtr = slavePtr;
    } else {
        masterPtr->lastSlavePtr = slavePtr;
    }
}

ZuGeomNode *ZuGeomPrevious(const ZuGeomNode *slavePtr) { return slavePtr->prevPtr; }

void ZuGeomUnlink(ZuGeomNode *slavePtr) {
    ZuGeomNode *masterPtr = slavePtr->masterPtr;
    if (masterPtr == nullptr) return;
    ZuGeomNode *prevPtr = slavePtr->prevPtr, *nextPtr = slavePtr->nextPtr;
    ZuGeomNode **linkPtr = prevPtr ? &prevPtr->nextPtr : &masterPtr->slavePtr;
    ZuGeomNode **backPtr = nextPtr ? &nextPtr->prevPtr : &masterPtr->lastSlavePtr;
    if (*linkPtr != slavePtr || *backPtr != slavePtr) {
        // The placer has always said it in its own words.
        Tcl_Panic(strcmp(masterPtr->mgrPtr->type.name, "place") == 0
                      ? "UnlinkSlave couldn't find slave to unlink"
                      : "Unlink couldn't find previous window");
    }
    *linkPtr = nextPtr;
    *backPtr = prevPtr;
    masterPtr->listChanges++;
    ZuGeomScheduleArrange(masterPtr);
    slavePtr->masterPtr = nullptr;
    slavePtr->nextPtr = slavePtr->prevPtr = nullptr;
    if (masterPtr->mgrPtr->slaveLeftProc) masterPtr->mgrPtr->slaveLeftProc(masterPtr, slavePtr);
    if (masterPtr->slavePtr == nullptr) ZuGeomUnclaim(masterPtr);
}

// ---- The master claim -----------------------------------------------

int ZuGeomClaim(Tcl_Interp *interp, ZuGeomNode *masterPtr) {
    const char *name = masterPtr->mgrPtr->claimName;
    if (name == nullptr || (masterPtr->flags & ZU_GEOM_DONT_PROPAGATE)) return TCL_OK;
    if (ZuSetGeometryMaster(interp, masterPtr->zuwin, name) != TCL_OK) return TCL_ERROR;
    masterPtr->flags |= ZU_GEOM_CLAIMED;
    return TCL_OK;
}

void ZuGeomUnclaim(ZuGeomNode *masterPtr) {
    if (!(masterPtr->flags & ZU_GEOM_CLAIMED)) return;
    if (masterPtr->zuwin) ZuFreeGeometryMaster(masterPtr->zuwin, masterPtr->mgrPtr->claimName);
    masterPtr->flags &= ~ZU_GEOM_CLAIMED;
}

int ZuGeomPropagate(Tcl_Interp *interp, ZuGeomNode *masterPtr, Tcl_Obj *valueObj) {
    if (valueObj == nullptr) {
        Tcl_SetObjResult(interp, Tcl_NewBooleanObj(!(masterPtr->flags & ZU_GEOM_DONT_PROPAGATE)));
        return TCL_OK;
    }
    int propagate;
    if (Tcl_GetBooleanFromObj(interp, valueObj, &propagate) != TCL_OK) return TCL_ERROR;
    if (!propagate == ((masterPtr->flags & ZU_GEOM_DONT_PROPAGATE) != 0)) return TCL_OK;
    if (propagate) {
        masterPtr->flags &= ~ZU_GEOM_DONT_PROPAGATE;
        if (masterPtr->slavePtr && ZuGeomClaim(interp, masterPtr) != TCL_OK) {
            masterPtr->flags |= ZU_GEOM_DONT_PROPAGATE;
            return TCL_ERROR;
        }
    } else {
        ZuGeomUnclaim(masterPtr);
        masterPtr->flags |= ZU_GEOM_DONT_PROPAGATE;
    }
    if (masterPtr->slavePtr) ZuGeomScheduleArrange(masterPtr);
    return TCL_OK;
}

// ---- Releasing slaves -----------------------------------------------

void ZuGeomUnmaintain(Zu_Window slave, Zu_Window master) {
    if (master && master != ZuHandle(ZuWin(slave)->parentPtr)) ZuGeomHideSlave(slave, master);
}

void ZuGeomRelease(ZuGeomNode *slavePtr) {
    if (slavePtr->masterPtr == nullptr) return;
    Zu_Window slave = slavePtr->zuwin, master = slavePtr->masterPtr->zuwin;
    // Unlinked first: unmapping runs scripts, which may destroy the slave.
    ZuGeomUnlink(slavePtr);
    ZuGeomHideSlave(slave, master);
}

void ZuGeomForget(ZuGeomNode *slavePtr) {
    if (slavePtr->masterPtr == nullptr) return;
    Zu_ManageGeometry(slavePtr->zuwin, nullptr, nullptr);
    ZuGeomRelease(slavePtr);
}

int ZuGeomTakeSlave(Tcl_Interp *interp, ZuGeomNode *slavePtr, ZuGeomNode *masterPtr) {
    Zu_Window slave = slavePtr->zuwin;
    ZuWindow *w = ZuWin(slave);
    const Zu_GeomMgr *type = &slavePtr->mgrPtr->type;
    if (w->geomMgrPtr == nullptr || (w->geomMgrPtr == type && w->geomData == slavePtr)) {
        Zu_ManageGeometry(slave, type, slavePtr);  // nobody loses it: nothing runs
        return TCL_OK;
    }
    // The old manager lets the slave go. A widget keeping its slaves its
    // own way may unmap it at once, and the slave's Unmap scripts may
    // destroy the slave or the master (whose destruction releases it).
    ZuPreserved keepSlave(slavePtr), keepMaster(masterPtr);
    std::string slaveName = Zu_PathName(slave), masterName = Zu_PathName(masterPtr->zuwin);
    Zu_ManageGeometry(slave, type, slavePtr);
    const std::string *gone = slavePtr->zuwin == nullptr    ? &slaveName
                              : masterPtr->zuwin == nullptr ? &masterName
                                                            : nullptr;
    if (gone == nullptr) return TCL_OK;
    if (slavePtr->zuwin) Zu_ManageGeometry(slave, nullptr, nullptr);
    return ZuError(interp, {"ZU", "LOOKUP", "WINDOW", gone->c_str()}, "bad window path name \"%s\"",
                   gone->c_str());
}

void ZuGeomRequestProc(ClientData clientData, Zu_Window) {
    auto *slavePtr = static_cast<ZuGeomNode *>(clientData);
    if (slavePtr->masterPtr) ZuGeomScheduleArrange(slavePtr->masterPtr);
}

void ZuGeomLostSlaveProc(ClientData clientData, Zu_Window) {
    ZuGeomRelease(static_cast<ZuGeomNode *>(clientData));
}

// ---- Structure events -----------------------------------------------

void ZuGeomNodesEvent(ZuWindow *winPtr, XEvent *eventPtr) {
    // In the order the nodes were made (the list is newest first); a
    // window has a node for each of a few managers at most.
    constexpr int MAX_NODES = 8;
    ZuGeomNode *nodes[MAX_NODES];
    int n = 0;
    for (ZuGeomNode *p = winPtr->geomNodeList; p && n < MAX_NODES; p = p->nextNodePtr) {
        if (p->mgrPtr->structureProc) nodes[n++] = p;
    }
    while (n-- > 0) nodes[n]->mgrPtr->structureProc(nodes[n], eventPtr);
}

void ZuGeomStructureEvent(ZuGeomNode *nodePtr, XEvent *eventPtr) {
    switch (eventPtr->type) {
    case ConfigureNotify: {
        // A running pass works with the old size: stop it.
        if (nodePtr->slavePtr) ZuGeomScheduleArrange(nodePtr);
        int doubleBw = 2 * Zu_BorderWidth(nodePtr->zuwin);
        if (nodePtr->masterPtr && nodePtr->doubleBw != doubleBw) {
            ZuGeomQueueArrange(nodePtr->masterPtr);
            nodePtr->doubleBw = doubleBw;
        }
        break;
    }
    case MapNotify:
        if (nodePtr->slavePtr) ZuGeomQueueArrange(nodePtr);
        break;
    case UnmapNotify: {
        // Unmapping a slave runs its scripts, which may take any slave out
        // of the list and free it: after a change start over (slaves
        // already unmapped are passed at once).
        ZuPreserved keep(nodePtr);
        for (ZuGeomNode *s = nodePtr->slavePtr; s;) {
            unsigned changes = nodePtr->listChanges;
            Zu_UnmapWindow(s->zuwin);
            s = nodePtr->listChanges == changes ? s->nextPtr : nodePtr->slavePtr;
        }
        break;
    }
    case DestroyNotify:
        ZuGeomUnlink(nodePtr);
        // Each slave leaves the list before its Unmap scripts run, so that
        // whatever they destroy finds the list whole.
        while (ZuGeomNode *s = nodePtr->slavePtr) {
            nodePtr->slavePtr = s->nextPtr;
            if (s->nextPtr) s->nextPtr->prevPtr = nullptr;
            s->masterPtr = nullptr;
            s->nextPtr = s->prevPtr = nullptr;
            nodePtr->listChanges++;
            Zu_ManageGeometry(s->zuwin, nullptr, nullptr);
            Zu_UnmapWindow(s->zuwin);
        }
        nodePtr->lastSlavePtr = nullptr;
        ZuGeomCancelArrange(nodePtr);
        if (nodePtr->abortPtr) *nodePtr->abortPtr = 1;
        nodePtr->zuwin = nullptr;
        break;
    default: break;
    }
}

// ---- Window steps ---------------------------------------------------

ZuGeomFit ZuGeomCheckHierarchy(Zu_Window slave, Zu_Window master, bool checkLoop) {
    ZuWindow *slaveWin = ZuWin(slave), *masterWin = ZuWin(master);
    if (slaveWin == masterWin) return ZU_GEOM_SELF;
    for (ZuWindow *a = masterWin; a != slaveWin->parentPtr; a = a->parentPtr) {
        if (a == slaveWin) return ZU_GEOM_INSIDE;
        if (a == nullptr || (a->flags & (ZU_WF_TOPLEVEL | ZU_WF_TOP_HIERARCHY))) {
            return ZU_GEOM_OUTSIDE;
        }
    }
    if (checkLoop && ZuGeomWouldLoop(slave, master)) return ZU_GEOM_LOOP;
    return ZU_GEOM_FITS;
}

bool ZuGeomPlaceSlave(Zu_Window slave, Zu_Window master, int x, int y, int width, int height,
                      const int *abortPtr) {
    ZuWindow *w = ZuWin(slave);
    bool empty = width <= 0 || height <= 0;
    if (master == ZuHandle(w->parentPtr)) {
        if (empty) {
            Zu_UnmapWindow(slave);
        } else {
            if (x != w->changes.x || y != w->changes.y || width != w->changes.width ||
                height != w->changes.height) {
                Zu_MoveResizeWindow(slave, x, y, width, height);
            }
            if (abortPtr && *abortPtr) return true;
            if (ZuWin(master)->flags & ZU_WF_MAPPED) Zu_MapWindow(slave);
        }
    } else if (empty) {
        Zu_UnmaintainGeometry(slave, master);  // which unmaps it
    } else {
        Zu_MaintainGeometry(slave, master, x, y, width, height);
    }
    // Scripts run from map and configure events may have changed the
    // arrangement (and freed the slave's record).
    return abortPtr && *abortPtr;
}

void ZuGeomHideSlave(Zu_Window slave, Zu_Window master) {
    if (master && master != ZuHandle(ZuWin(slave)->parentPtr)) ZuDropMaintenance(slave, master);
    ZuGeomUnmapSlave(slave);
}

// ---- Which window a slave is arranged in ----------------------------

Zu_Window ZuGeomMasterOf(Zu_Window zuwin) {
    ZuWindow *winPtr = ZuWin(zuwin);
    if (winPtr->geomMgrPtr == nullptr) return nullptr;
    for (ZuGeomRegistration *r = Registrations(); r; r = r->nextPtr) {
        if (&r->mgrPtr->type != winPtr->geomMgrPtr) continue;
        if (r->mgrPtr->masterOfProc) return r->mgrPtr->masterOfProc(winPtr->geomData);
        auto *nodePtr = static_cast<ZuGeomNode *>(winPtr->geomData);
        return (nodePtr && nodePtr->masterPtr) ? nodePtr->masterPtr->zuwin : nullptr;
    }
    return nullptr;
}
