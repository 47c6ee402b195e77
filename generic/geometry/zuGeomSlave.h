// zuGeomSlave.h -- the base every geometry manager of the toolkit builds
// on: the node a manager keeps per window, the steps that link, arrange
// and release slaves, and the window-level steps (hierarchy check,
// placing a slave, hiding it) that managers keeping their slaves in their
// own structures (a widget's panes, canvas items, text segments) use too.
//
// A node is the first member of a manager's record. A window used as
// master has its slaves in `slavePtr` (a doubly linked list in the
// manager's order, so a slave leaves it in constant time); a slave points
// at its master's node. An arrangement runs at idle time
// once per change (ZU_GEOM_ARRANGE_PENDING); while it runs, `abortPtr`
// points at its abort flag, and anything that changes the slaves, a
// slave's request or the master's size sets the flag, so the run stops
// before it touches a slave that an event script may have freed.

#ifndef ZU_GEOM_SLAVE_H
#define ZU_GEOM_SLAVE_H

#include "zuInt.h"

struct ZuGeomManager;

// Flags of a node. Managers use the bits from ZU_GEOM_FIRST_OWN_FLAG up.
enum : int {
    ZU_GEOM_ARRANGE_PENDING = 0x1,  // an arrangement is scheduled
    ZU_GEOM_DONT_PROPAGATE = 0x2,   // the master keeps its size
    ZU_GEOM_CLAIMED = 0x4,          // the manager holds the master claim
    ZU_GEOM_FIRST_OWN_FLAG = 0x100,
};

struct ZuGeomNode {
    Zu_Window zuwin;  // null once the window is destroyed
    const ZuGeomManager *mgrPtr;
    ZuGeomNode *masterPtr;     // the master this slave is arranged in
    ZuGeomNode *nextPtr;       // the next slave of the same master
    ZuGeomNode *prevPtr;       // the slave before it, null for the first
    ZuGeomNode *slavePtr;      // as master: the first slave
    ZuGeomNode *lastSlavePtr;  // as master: the last slave
    int *abortPtr;             // as master: the abort flag of a running arrangement
    unsigned listChanges;      // as master: counts links and unlinks of slaves
    int flags;
    int doubleBw;             // twice the X border width the last arrangement used
    ZuGeomNode *nextNodePtr;  // the window's next manager record (ZuWindow.geomNodeList)
};

// ZuGeomManager --
//   What the base needs to know of a manager. `type` is what
//   Zu_ManageGeometry receives, with the slave's node as client data.
struct ZuGeomManager {
    Zu_GeomMgr type;
    Tcl_IdleProc *arrangeProc;  // lays out a master; client data: its node
    const char *claimName;      // the name masters are claimed under; null: no claims
    // Called after a slave left the master (optional); the slave is
    // already out of the list, its fields are as they were.
    void (*slaveLeftProc)(ZuGeomNode *masterPtr, ZuGeomNode *slavePtr);
    // For managers whose geometry data is not a node: the window a slave
    // is arranged in (optional; nodes answer through masterPtr).
    Zu_Window (*masterOfProc)(ClientData geomData);
    // Structure events of a window with a node of this manager (optional):
    // the event dispatcher calls it after the window's handlers, so the
    // manager needs no handler of its own. On DestroyNotify it may free
    // the node, and no other.
    void (*structureProc)(ZuGeomNode *nodePtr, XEvent *eventPtr);
};

// ZuGeomRegistration --
//   Makes a manager known to ZuGeomMasterOf, so loop checks follow its
//   slaves. One static instance per manager.
struct ZuGeomRegistration {
    const ZuGeomManager *mgrPtr;
    ZuGeomRegistration *nextPtr;
    explicit ZuGeomRegistration(const ZuGeomManager *m);
};

// ---- Records --------------------------------------------------------

// ZuGeomFindNode --
//   The window's record kept for mgrPtr, or null. Records hang off the
//   window (ZuWindow.geomNodeList), one per manager descriptor (the
//   placer keeps its master records under a descriptor of their own).
ZuGeomNode *ZuGeomFindNode(Zu_Window zuwin, const ZuGeomManager *mgrPtr);
// ZuGeomGetNode --
//   The same, made on first use: `size` bytes, zeroed, the node set up
//   for mgrPtr; *isNewPtr tells whether it was made.
ZuGeomNode *ZuGeomGetNode(Zu_Window zuwin, const ZuGeomManager *mgrPtr, size_t size,
                          bool *isNewPtr);
// ZuGeomRemoveNode --
//   Takes a record off its window before it is freed (zuwin: the window,
//   as the node may have forgotten it already).
void ZuGeomRemoveNode(Zu_Window zuwin, ZuGeomNode *nodePtr);

// ---- Masters and their slaves ---------------------------------------

// ZuGeomScheduleArrange --
//   Stops a running arrangement of the master (it works with stale data)
//   and schedules one unless one is pending.
void ZuGeomScheduleArrange(ZuGeomNode *masterPtr);
// ZuGeomQueueArrange --
//   Schedules an arrangement unless one is pending, leaving a running one
//   alone.
void ZuGeomQueueArrange(ZuGeomNode *masterPtr);
void ZuGeomCancelArrange(ZuGeomNode *masterPtr);

// ZuGeomLink --
//   Puts the slave into the master's list after prevPtr (first when null).
//   Linking, unlinking and ZuGeomPrevious take constant time.
void ZuGeomLink(ZuGeomNode *slavePtr, ZuGeomNode *masterPtr, ZuGeomNode *prevPtr);
// ZuGeomPrevious --
//   The slave before this one in its master's list, or null.
ZuGeomNode *ZuGeomPrevious(const ZuGeomNode *slavePtr);
// ZuGeomUnlink --
//   Takes the slave out of its master's list; the master is arranged
//   again and its claim is released when its last slave went.
void ZuGeomUnlink(ZuGeomNode *slavePtr);

// ZuGeomClaim --
//   Claims the master for the manager (unless it does not propagate);
//   fails with the "fight" error when another manager holds it.
int ZuGeomClaim(Tcl_Interp *interp, ZuGeomNode *masterPtr);
void ZuGeomUnclaim(ZuGeomNode *masterPtr);

// ZuGeomPropagate --
//   The propagate subcommand: with valueObj null the result is whether
//   the master propagates; else it is set.
int ZuGeomPropagate(Tcl_Interp *interp, ZuGeomNode *masterPtr, Tcl_Obj *valueObj);

// ZuGeomRelease --
//   The slave leaves its master (forget, another manager took it): it is
//   unlinked, no longer maintained and unmapped (last: the unmapping runs
//   scripts). ZuGeomForget also gives up the management.
void ZuGeomRelease(ZuGeomNode *slavePtr);
void ZuGeomForget(ZuGeomNode *slavePtr);

// ZuGeomTakeSlave --
//   Makes the slave's manager its window's manager (Zu_ManageGeometry),
//   the slave being linked to masterPtr already. Fails with the error of a
//   window that no longer exists when the old manager's letting go ran
//   scripts that destroyed the slave or the master; the caller then stops
//   and touches neither record again.
int ZuGeomTakeSlave(Tcl_Interp *interp, ZuGeomNode *slavePtr, ZuGeomNode *masterPtr);

// The request and lost-slave procedures of a node manager: the master is
// arranged again; the slave is released.
void ZuGeomRequestProc(ClientData clientData, Zu_Window zuwin);
void ZuGeomLostSlaveProc(ClientData clientData, Zu_Window zuwin);

// ZuGeomStructureEvent --
//   The structure events every node follows: a master's new size or
//   mapping arranges it again (a slave's new X border its master),
//   unmapping hides its slaves. DestroyNotify detaches the node: unlinked
//   as slave, every slave released from the manager and unmapped, the
//   pending arrangement cancelled, a running one stopped, zuwin null.
//   The caller then drops its table entry and frees the record.
void ZuGeomStructureEvent(ZuGeomNode *nodePtr, XEvent *eventPtr);

// ZuGeomArrangement --
//   The frame of one arrangement of a master: clears the pending flag,
//   stops a running one, registers its abort flag and keeps the record
//   alive until the end.
class ZuGeomArrangement {
 public:
    explicit ZuGeomArrangement(ZuGeomNode *masterPtr);
    ~ZuGeomArrangement();
    ZuGeomArrangement(const ZuGeomArrangement &) = delete;
    ZuGeomArrangement &operator=(const ZuGeomArrangement &) = delete;
    bool Aborted() const { return abort_ != 0; }
    const int *AbortFlag() const { return &abort_; }

 private:
    ZuGeomNode *masterPtr_;
    int abort_ = 0;
};

// ---- Window steps ---------------------------------------------------

// ZuGeomCheckHierarchy --
//   Whether slave may be arranged in master: the slave's parent must be
//   reached walking up from master before any top-level window.
enum ZuGeomFit {
    ZU_GEOM_FITS,
    ZU_GEOM_SELF,     // master is the slave
    ZU_GEOM_INSIDE,   // master lies inside the slave
    ZU_GEOM_OUTSIDE,  // master is not inside the slave's parent
    ZU_GEOM_LOOP,     // with checkLoop: the managers would place each other
};
ZuGeomFit ZuGeomCheckHierarchy(Zu_Window slave, Zu_Window master, bool checkLoop);

// ZuGeomPlaceSlave --
//   Gives a slave its geometry inside master (x, y relative to master):
//   a child of master is unmapped when the size is empty, else moved or
//   resized when it differs and mapped when master is; a slave of a master
//   that is not its parent is maintained, or unmaintained and unmapped
//   when empty. Returns true when the arrangement must stop: *abortPtr
//   (may be null) was set by an event script the move or map ran.
bool ZuGeomPlaceSlave(Zu_Window slave, Zu_Window master, int x, int y, int width, int height,
                      const int *abortPtr);

// ZuGeomHideSlave --
//   Takes a slave off the screen: no longer maintained when master is not
//   its parent, and unmapped (ZuGeomUnmapSlave).
void ZuGeomHideSlave(Zu_Window slave, Zu_Window master);

// ZuGeomUnmapSlave --
//   Unmaps a slave a manager let go, at once or, while a ZuGeomCommandScope
//   is open, when the outermost one closes.
void ZuGeomUnmapSlave(Zu_Window slave);

// ZuGeomCommandScope --
//   Open while a manager's command runs: the unmaps its steps ask for
//   through ZuGeomUnmapSlave wait for the end of the command. Unmap
//   scripts may destroy any window; run at the end, they find every
//   manager's records whole and nothing touches the windows after them.
class ZuGeomCommandScope {
 public:
    ZuGeomCommandScope();
    ~ZuGeomCommandScope();
    ZuGeomCommandScope(const ZuGeomCommandScope &) = delete;
    ZuGeomCommandScope &operator=(const ZuGeomCommandScope &) = delete;
};

// ZuGeomParseIPad --
//   An internal pad (-ipadx when x, else -ipady): a screen distance from 0
//   to a window's size, stored doubled (it counts on both sides).
int ZuGeomParseIPad(Tcl_Interp *interp, Zu_Window slave, Tcl_Obj *value, bool x, int *iPadPtr);

// ZuGeomUnmaintain --
//   Ends the maintenance of a slave whose master is not its parent, which
//   unmaps it (ZuGeomUnmapSlave).
void ZuGeomUnmaintain(Zu_Window slave, Zu_Window master);

#endif  // ZU_GEOM_SLAVE_H
