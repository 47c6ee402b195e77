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

}  // namespace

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
    slavePtr->masterPtr = masterPtr;
    if (prevPtr == nullptr) {
        slavePtr->nextPtr = masterPtr->slavePtr;
        masterPtr->slavePtr = slavePtr;
    } else {
        slavePtr->nextPtr = prevPtr->nextPtr;
        prevPtr->nextPtr = slavePtr;
    }
    if (slavePtr->nextPtr == nullptr) masterPtr->lastSlavePtr = slavePtr;
}

ZuGeomNode *ZuGeomPrevious(const ZuGeomNode *slavePtr) {
    ZuGeomNode *p = slavePtr->masterPtr->slavePtr;
    if (p == slavePtr) return nullptr;
    while (p && p->nextPtr != slavePtr) p = p->nextPtr;
    return p;
}

void ZuGeomUnlink(ZuGeomNode *slavePtr) {
    ZuGeomNode *masterPtr = slavePtr->masterPtr;
    if (masterPtr == nullptr) return;
    ZuGeomNode *prevPtr = nullptr;
    if (masterPtr->slavePtr == slavePtr) {
        masterPtr->slavePtr = slavePtr->nextPtr;
    } else {
        prevPtr = masterPtr->slavePtr;
        while (prevPtr && prevPtr->nextPtr != slavePtr) prevPtr = prevPtr->nextPtr;
        if (prevPtr == nullptr) {
            // The placer has always said it in its own words.
            Tcl_Panic(strcmp(masterPtr->mgrPtr->type.name, "place") == 0
                          ? "UnlinkSlave couldn't find slave to unlink"
                          : "Unlink couldn't find previous window");
        }
        prevPtr->nextPtr = slavePtr->nextPtr;
    }
    if (masterPtr->lastSlavePtr == slavePtr) masterPtr->lastSlavePtr = prevPtr;
    ZuGeomScheduleArrange(masterPtr);
    slavePtr->masterPtr = nullptr;
    slavePtr->nextPtr = nullptr;
    if (masterPtr->mgrPtr->slaveLeftProc) masterPtr->mgrPtr->slaveLeftProc(masterPtr);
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
    if (master && master != ZuHandle(ZuWin(slave)->parentPtr)) {
        Zu_UnmaintainGeometry(slave, master);
    }
}

void ZuGeomRelease(ZuGeomNode *slavePtr) {
    if (slavePtr->masterPtr == nullptr) return;
    Zu_Window slave = slavePtr->zuwin;
    ZuGeomUnmaintain(slave, slavePtr->masterPtr->zuwin);
    ZuGeomUnlink(slavePtr);
    Zu_UnmapWindow(slave);
}

void ZuGeomForget(ZuGeomNode *slavePtr) {
    if (slavePtr->masterPtr == nullptr) return;
    Zu_ManageGeometry(slavePtr->zuwin, nullptr, nullptr);
    ZuGeomRelease(slavePtr);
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
    case UnmapNotify:
        for (ZuGeomNode *s = nodePtr->slavePtr; s; s = s->nextPtr) Zu_UnmapWindow(s->zuwin);
        break;
    case DestroyNotify:
        ZuGeomUnlink(nodePtr);
        for (ZuGeomNode *s = nodePtr->slavePtr; s;) {
            ZuGeomNode *next = s->nextPtr;
            Zu_ManageGeometry(s->zuwin, nullptr, nullptr);
            Zu_UnmapWindow(s->zuwin);
            s->masterPtr = nullptr;
            s->nextPtr = nullptr;
            s = next;
        }
        nodePtr->slavePtr = nullptr;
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
        Zu_UnmaintainGeometry(slave, master);
        Zu_UnmapWindow(slave);
    } else {
        Zu_MaintainGeometry(slave, master, x, y, width, height);
    }
    // Scripts run from map and configure events may have changed the
    // arrangement (and freed the slave's record).
    return abortPtr && *abortPtr;
}

void ZuGeomHideSlave(Zu_Window slave, Zu_Window master) {
    ZuGeomUnmaintain(slave, master);
    Zu_UnmapWindow(slave);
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
