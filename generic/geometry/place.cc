// place.cc -- the placer: the place geometry manager.
//
// Each slave is placed on its own, at an absolute and/or relative position
// inside its master, with an absolute and/or relative size or its requested
// size, anchored at one of nine points. The placer never changes a master's
// size and does not claim its masters, so placed slaves can live next to
// packed or gridded ones. A placement runs at idle time and stops early
// when moving a slave destroys or re-places things under it.

#include "geometry/zuGeomSlave.h"

#include <cmath>

// The place command (registered by the core's table of built-ins).
int Zu_PlaceObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);

namespace {

enum BorderMode { BM_INSIDE = 0, BM_OUTSIDE = 1, BM_IGNORE = 2 };

// Slave flags: which sizes were given (recomputed after every configure).
enum : int {
    CHILD_WIDTH = 0x1,
    CHILD_REL_WIDTH = 0x2,
    CHILD_HEIGHT = 0x4,
    CHILD_REL_HEIGHT = 0x8,
};

struct Slave {
    ZuGeomNode node;    // first: the record is the slave's node
    Zu_Window inZuwin;  // -in: the master (the parent when no -in was given)
    int x, y;
    Tcl_Obj *xPtr, *yPtr;
    double relX, relY;
    int width, height;
    Tcl_Obj *widthPtr, *heightPtr;  // null when not given
    double relWidth, relHeight;
    Tcl_Obj *relWidthPtr, *relHeightPtr;  // null when not given
    Zu_Anchor anchor;
    BorderMode borderMode;
    int flags;
};
static_assert(offsetof(Slave, node) == 0, "a slave record is its node");

// A master's record: its node holds the slaves (most recently placed
// first) and the abort flag of a running placement.
struct Master {
    ZuGeomNode node;
};
static_assert(offsetof(Master, node) == 0, "a master record is its node");

void PlaceRequestProc(ClientData clientData, Zu_Window zuwin);
void PlaceLostSlaveProc(ClientData clientData, Zu_Window zuwin);
void RecomputePlacement(ClientData clientData);

const ZuGeomManager placer = {
    {"place", PlaceRequestProc, PlaceLostSlaveProc}, RecomputePlacement, nullptr, nullptr, nullptr};
ZuGeomRegistration registration(&placer);
// The placer's master records: a descriptor of their own, so that a
// window's master and slave records are told apart.
const ZuGeomManager placeMasters = {
    {"place", nullptr, nullptr}, RecomputePlacement, nullptr, nullptr, nullptr};

inline Slave *S(ZuGeomNode *n) { return reinterpret_cast<Slave *>(n); }
inline Master *MasterOf(const Slave *s) { return reinterpret_cast<Master *>(s->node.masterPtr); }
inline Slave *Next(const Slave *s) { return S(s->node.nextPtr); }
inline Slave *FirstSlave(const Master *m) { return S(m->node.slavePtr); }
inline Zu_Window WinOf(const Slave *s) { return s->node.zuwin; }
inline Zu_Window WinOf(const Master *m) { return m->node.zuwin; }

void SlaveStructureProc(ClientData clientData, XEvent *eventPtr);
void MasterStructureProc(ClientData clientData, XEvent *eventPtr);

// The options, in the order the info lists follow.
const char *const optionNames[] = {"-anchor",    "-bordermode", "-height", "-in",
                                   "-relheight", "-relwidth",   "-relx",   "-rely",
                                   "-width",     "-x",          "-y",      nullptr};
enum {
    OPT_ANCHOR,
    OPT_BORDERMODE,
    OPT_HEIGHT,
    OPT_IN,
    OPT_RELHEIGHT,
    OPT_RELWIDTH,
    OPT_RELX,
    OPT_RELY,
    OPT_WIDTH,
    OPT_X,
    OPT_Y
};
const char *const optionDefaults[] = {"nw", "inside", "", "", "", "", "0", "0", "", "0", "0"};
const char *const borderModeNames[] = {"inside", "outside", "ignore", nullptr};

void SetObj(Tcl_Obj **slot, Tcl_Obj *value) {
    if (value) Tcl_IncrRefCount(value);
    if (*slot) Tcl_DecrRefCount(*slot);
    *slot = value;
}

// FindSlave --
//   The placer's record of a window, or null.
Slave *FindSlave(Zu_Window zuwin) { return S(ZuGeomFindNode(zuwin, &placer)); }

// CreateSlave --
//   The placer's record of a window, made on first use: anchored nw,
//   border mode inside, no master yet.
Slave *CreateSlave(Zu_Window zuwin) {
    bool isNew;
    Slave *slavePtr = S(ZuGeomGetNode(zuwin, &placer, sizeof(Slave), &isNew));
    if (isNew) {
        SetObj(&slavePtr->xPtr, Tcl_NewStringObj("0", -1));
        SetObj(&slavePtr->yPtr, Tcl_NewStringObj("0", -1));
        slavePtr->anchor = ZU_ANCHOR_NW;
        slavePtr->borderMode = BM_INSIDE;
        Zu_CreateEventHandler(zuwin, StructureNotifyMask, SlaveStructureProc, slavePtr);
    }
    return slavePtr;
}

// FreeSlave --
//   Drops a slave's record, already unlinked from its master.
void FreeSlave(Slave *slavePtr) {
    ZuGeomRemoveNode(WinOf(slavePtr), &slavePtr->node);
    Tcl_Obj **objs[] = {&slavePtr->xPtr,      &slavePtr->yPtr,        &slavePtr->widthPtr,
                        &slavePtr->heightPtr, &slavePtr->relWidthPtr, &slavePtr->relHeightPtr};
    for (Tcl_Obj **slot : objs) SetObj(slot, nullptr);
    // Kept while a caller holds it (ZuGeomTakeSlave), with no window.
    slavePtr->node.zuwin = nullptr;
    Tcl_EventuallyFree(slavePtr, TCL_DYNAMIC);
}

void ScheduleRecompute(Master *masterPtr) {
    if (masterPtr) ZuGeomQueueArrange(&masterPtr->node);
}

// CreateMaster --
//   The placer's record of a master window, made on first use.
Master *CreateMaster(Zu_Window zuwin) {
    bool isNew;
    auto *masterPtr =
        reinterpret_cast<Master *>(ZuGeomGetNode(zuwin, &placeMasters, sizeof(Master), &isNew));
    if (isNew) Zu_CreateEventHandler(zuwin, StructureNotifyMask, MasterStructureProc, masterPtr);
    return masterPtr;
}

Master *FindMaster(Zu_Window zuwin) {
    return reinterpret_cast<Master *>(ZuGeomFindNode(zuwin, &placeMasters));
}

// DropSlave --
//   The slave's record and handler go; it left its master already.
void DropSlave(Slave *slavePtr) {
    Zu_DeleteEventHandler(WinOf(slavePtr), StructureNotifyMask, SlaveStructureProc, slavePtr);
    FreeSlave(slavePtr);
}

// RoundToInt --
//   Rounds half away from zero, held inside a range where later sums of
//   coordinates and sizes cannot overflow.
int RoundToInt(double value) {
    constexpr double limit = INT_MAX / 4;
    if (!(value > -limit)) return static_cast<int>(-limit);
    if (!(value < limit)) return static_cast<int>(limit);
    return static_cast<int>(std::lround(value));
}

int ClampSum(long long value) {
    constexpr long long limit = INT_MAX / 4;
    return static_cast<int>(value < -limit ? -limit : value > limit ? limit : value);
}

// RecomputePlacement --
//   Idle time: computes and applies the geometry of every slave of a
//   master, in list order, until something aborts the run.
void RecomputePlacement(ClientData clientData) {
    auto *masterPtr = static_cast<Master *>(clientData);
    masterPtr->node.flags &= ~ZU_GEOM_ARRANGE_PENDING;
    if (WinOf(masterPtr) == nullptr) return;
    ZuGeomArrangement run(&masterPtr->node);

    Slave *slavePtr = FirstSlave(masterPtr);
    while (slavePtr != nullptr && !run.Aborted()) {
        Zu_Window master = WinOf(masterPtr);
        Zu_Window slave = WinOf(slavePtr);

        // The area the relative values refer to.
        int masterX, masterY, masterWidth, masterHeight;
        switch (slavePtr->borderMode) {
        case BM_INSIDE:
            masterX = Zu_InternalBorderLeft(master);
            masterY = Zu_InternalBorderTop(master);
            masterWidth = Zu_Width(master) - masterX - Zu_InternalBorderRight(master);
            masterHeight = Zu_Height(master) - masterY - Zu_InternalBorderBottom(master);
            break;
        case BM_OUTSIDE:
            masterX = masterY = -Zu_BorderWidth(master);
            masterWidth = Zu_Width(master) + 2 * Zu_BorderWidth(master);
            masterHeight = Zu_Height(master) + 2 * Zu_BorderWidth(master);
            break;
        default:
            masterX = masterY = 0;
            masterWidth = Zu_Width(master);
            masterHeight = Zu_Height(master);
            break;
        }

        double x1 = slavePtr->x + masterX + slavePtr->relX * masterWidth;
        int x = RoundToInt(x1);
        double y1 = slavePtr->y + masterY + slavePtr->relY * masterHeight;
        int y = RoundToInt(y1);

        // A relative size rounds the far edge, not the size, so that
        // adjacent slaves meet without gaps.
        int width, height;
        if (slavePtr->flags & (CHILD_WIDTH | CHILD_REL_WIDTH)) {
            long long w = (slavePtr->flags & CHILD_WIDTH) ? slavePtr->width : 0;
            if (slavePtr->flags & CHILD_REL_WIDTH) {
                w += static_cast<long long>(RoundToInt(x1 + slavePtr->relWidth * masterWidth)) - x;
            }
            width = ClampSum(w);
        } else {
            width = Zu_ReqWidth(slave) + 2 * Zu_BorderWidth(slave);
        }
        if (slavePtr->flags & (CHILD_HEIGHT | CHILD_REL_HEIGHT)) {
            long long h = (slavePtr->flags & CHILD_HEIGHT) ? slavePtr->height : 0;
            if (slavePtr->flags & CHILD_REL_HEIGHT) {
                h +=
                    static_cast<long long>(RoundToInt(y1 + slavePtr->relHeight * masterHeight)) - y;
            }
            height = ClampSum(h);
        } else {
            height = Zu_ReqHeight(slave) + 2 * Zu_BorderWidth(slave);
        }

        switch (slavePtr->anchor) {
        case ZU_ANCHOR_N: x -= width / 2; break;
        case ZU_ANCHOR_NE: x -= width; break;
        case ZU_ANCHOR_E:
            x -= width;
            y -= height / 2;
            break;
        case ZU_ANCHOR_SE:
            x -= width;
            y -= height;
            break;
        case ZU_ANCHOR_S:
            x -= width / 2;
            y -= height;
            break;
        case ZU_ANCHOR_SW: y -= height; break;
        case ZU_ANCHOR_W: y -= height / 2; break;
        case ZU_ANCHOR_NW: break;
        case ZU_ANCHOR_CENTER:
            x -= width / 2;
            y -= height / 2;
            break;
        }

        // The size of the window proper, inside its X border.
        width -= 2 * Zu_BorderWidth(slave);
        height -= 2 * Zu_BorderWidth(slave);
        if (width <= 0) width = 1;
        if (height <= 0) height = 1;

        if (ZuGeomPlaceSlave(slave, master, x, y, width, height, run.AbortFlag())) break;
        slavePtr = Next(slavePtr);
    }
}

// PlaceRequestProc --
//   A slave's requested size changed: it matters unless both its width and
//   its height are given.
void PlaceRequestProc(ClientData clientData, Zu_Window) {
    auto *slavePtr = static_cast<Slave *>(clientData);
    if ((slavePtr->flags & (CHILD_WIDTH | CHILD_REL_WIDTH)) &&
        (slavePtr->flags & (CHILD_HEIGHT | CHILD_REL_HEIGHT))) {
        return;
    }
    ScheduleRecompute(MasterOf(slavePtr));
}

// PlaceLostSlaveProc --
//   Another geometry manager took the slave.
void PlaceLostSlaveProc(ClientData clientData, Zu_Window zuwin) {
    auto *slavePtr = static_cast<Slave *>(clientData);
    Master *masterPtr = MasterOf(slavePtr);
    Zu_Window master = masterPtr ? WinOf(masterPtr) : nullptr;
    // The record goes before the slave is hidden: its Unmap scripts may
    // destroy it.
    ZuGeomUnlink(&slavePtr->node);
    DropSlave(slavePtr);
    if (masterPtr) ZuGeomHideSlave(zuwin, master);
}

// SlaveStructureProc --
//   A destroyed slave leaves its master and its record goes.
void SlaveStructureProc(ClientData clientData, XEvent *eventPtr) {
    if (eventPtr->type != DestroyNotify) return;
    auto *slavePtr = static_cast<Slave *>(clientData);
    ZuGeomUnlink(&slavePtr->node);
    FreeSlave(slavePtr);
}

// MasterStructureProc --
//   Follows the master: a new size or mapping means a new placement,
//   unmapping hides the slaves, destruction detaches them (they stay the
//   placer's, without a master).
void MasterStructureProc(ClientData clientData, XEvent *eventPtr) {
    auto *masterPtr = static_cast<Master *>(clientData);
    Zu_Window zuwin = WinOf(masterPtr);
    if (eventPtr->type == DestroyNotify) {
        for (Slave *s = FirstSlave(masterPtr), *next; s != nullptr; s = next) {
            next = Next(s);
            s->node.masterPtr = nullptr;
            s->node.nextPtr = s->node.prevPtr = nullptr;
            s->inZuwin = nullptr;  // the window is going away
        }
        masterPtr->node.slavePtr = masterPtr->node.lastSlavePtr = nullptr;
    }
    ZuGeomStructureEvent(&masterPtr->node, eventPtr);
    if (eventPtr->type != DestroyNotify) return;
    ZuGeomRemoveNode(zuwin, &masterPtr->node);
    Tcl_EventuallyFree(masterPtr, TCL_DYNAMIC);
}

// The option values of a slave, saved while a configure call applies new
// ones and put back when it fails.
struct SavedOptions {
    int x, y;
    Tcl_Obj *xPtr, *yPtr;
    double relX, relY;
    int width, height;
    Tcl_Obj *widthPtr, *heightPtr;
    double relWidth, relHeight;
    Tcl_Obj *relWidthPtr, *relHeightPtr;
    Zu_Anchor anchor;
    BorderMode borderMode;

    explicit SavedOptions(const Slave *s)
        : x(s->x),
          y(s->y),
          xPtr(s->xPtr),
          yPtr(s->yPtr),
          relX(s->relX),
          relY(s->relY),
          width(s->width),
          height(s->height),
          widthPtr(s->widthPtr),
          heightPtr(s->heightPtr),
          relWidth(s->relWidth),
          relHeight(s->relHeight),
          relWidthPtr(s->relWidthPtr),
          relHeightPtr(s->relHeightPtr),
          anchor(s->anchor),
          borderMode(s->borderMode) {
        for (Tcl_Obj *o : {xPtr, yPtr, widthPtr, heightPtr, relWidthPtr, relHeightPtr}) {
            if (o) Tcl_IncrRefCount(o);
        }
    }
    ~SavedOptions() {
        for (Tcl_Obj *o : {xPtr, yPtr, widthPtr, heightPtr, relWidthPtr, relHeightPtr}) {
            if (o) Tcl_DecrRefCount(o);
        }
    }
    SavedOptions(const SavedOptions &) = delete;
    SavedOptions &operator=(const SavedOptions &) = delete;

    void Restore(Slave *s) const {
        s->x = x, s->y = y, s->relX = relX, s->relY = relY;
        s->width = width, s->height = height, s->relWidth = relWidth, s->relHeight = relHeight;
        s->anchor = anchor, s->borderMode = borderMode;
        SetObj(&s->xPtr, xPtr);
        SetObj(&s->yPtr, yPtr);
        SetObj(&s->widthPtr, widthPtr);
        SetObj(&s->heightPtr, heightPtr);
        SetObj(&s->relWidthPtr, relWidthPtr);
        SetObj(&s->relHeightPtr, relHeightPtr);
    }
};

bool IsEmpty(Tcl_Obj *obj) {
    int length;
    Tcl_GetStringFromObj(obj, &length);
    return length == 0;
}

// LookupOption --
//   An option name or a unique prefix of one.
int LookupOption(Tcl_Interp *interp, Tcl_Obj *nameObj, int *indexPtr) {
    if (Tcl_GetIndexFromObj(nullptr, nameObj, optionNames, "option", 0, indexPtr) == TCL_OK) {
        return TCL_OK;
    }
    const char *name = Tcl_GetString(nameObj);
    return ZuError(interp, {"ZU", "LOOKUP", "OPTION", name}, "unknown option \"%s\"", name);
}

// ApplyOption --
//   Parses one value into the slave's record; -in only reports the window.
int ApplyOption(Tcl_Interp *interp, Slave *s, int index, Tcl_Obj *value, Zu_Window *inPtr) {
    switch (index) {
    case OPT_ANCHOR: return Zu_GetAnchorFromObj(interp, value, &s->anchor);
    case OPT_BORDERMODE: {
        int mode;
        if (Tcl_GetIndexFromObj(interp, value, borderModeNames, "bordermode", 0, &mode) != TCL_OK) {
            return TCL_ERROR;
        }
        s->borderMode = static_cast<BorderMode>(mode);
        return TCL_OK;
    }
    case OPT_HEIGHT:
    case OPT_WIDTH: {
        int *field = index == OPT_WIDTH ? &s->width : &s->height;
        Tcl_Obj **slot = index == OPT_WIDTH ? &s->widthPtr : &s->heightPtr;
        if (IsEmpty(value)) {
            *field = 0;
            SetObj(slot, nullptr);
            return TCL_OK;
        }
        if (Zu_GetPixelsFromObj(interp, WinOf(s), value, field) != TCL_OK) return TCL_ERROR;
        SetObj(slot, value);
        return TCL_OK;
    }
    case OPT_RELHEIGHT:
    case OPT_RELWIDTH: {
        double *field = index == OPT_RELWIDTH ? &s->relWidth : &s->relHeight;
        Tcl_Obj **slot = index == OPT_RELWIDTH ? &s->relWidthPtr : &s->relHeightPtr;
        if (IsEmpty(value)) {
            *field = 0.0;
            SetObj(slot, nullptr);
            return TCL_OK;
        }
        if (Tcl_GetDoubleFromObj(interp, value, field) != TCL_OK) return TCL_ERROR;
        SetObj(slot, value);
        return TCL_OK;
    }
    case OPT_RELX: return Tcl_GetDoubleFromObj(interp, value, &s->relX);
    case OPT_RELY: return Tcl_GetDoubleFromObj(interp, value, &s->relY);
    case OPT_X:
    case OPT_Y: {
        int *field = index == OPT_X ? &s->x : &s->y;
        if (Zu_GetPixelsFromObj(interp, WinOf(s), value, field) != TCL_OK) return TCL_ERROR;
        SetObj(index == OPT_X ? &s->xPtr : &s->yPtr, value);
        return TCL_OK;
    }
    case OPT_IN: {
        Zu_Window in = Zu_NameToWindow(interp, Tcl_GetString(value), WinOf(s));
        if (in == nullptr) return TCL_ERROR;
        *inPtr = in;
        return TCL_OK;
    }
    }
    return TCL_OK;
}

// ConfigureSlave --
//   Applies option/value pairs to a window's placement and attaches it to
//   its master; on any error the slave's options are as before.
int ConfigureSlave(Tcl_Interp *interp, Zu_Window zuwin, int objc, Tcl_Obj *const objv[]) {
    if (Zu_IsTopLevel(zuwin)) {
        return ZuError(interp, {"ZU", "GEOMETRY", "TOPLEVEL"},
                       "can't use placer on top-level window \"%s\"; use wm command instead",
                       Zu_PathName(zuwin));
    }
    Slave *slavePtr = CreateSlave(zuwin);
    SavedOptions saved(slavePtr);
    Zu_Window in = nullptr;

    for (int i = 0; i < objc; i += 2) {
        int index;
        if (LookupOption(interp, objv[i], &index) != TCL_OK) {
            saved.Restore(slavePtr);
            return TCL_ERROR;
        }
        if (i + 1 >= objc) {
            saved.Restore(slavePtr);
            return ZuError(interp, {"ZU", "VALUE_MISSING"}, "value for \"%s\" missing",
                           Tcl_GetString(objv[i]));
        }
        if (ApplyOption(interp, slavePtr, index, objv[i + 1], &in) != TCL_OK) {
            Tcl_AppendObjToErrorInfo(interp, Tcl_ObjPrintf("\n    (processing \"%.40s\" option)",
                                                           Tcl_GetString(objv[i])));
            saved.Restore(slavePtr);
            return TCL_ERROR;
        }
    }
    slavePtr->flags =
        (slavePtr->widthPtr ? CHILD_WIDTH : 0) | (slavePtr->relWidthPtr ? CHILD_REL_WIDTH : 0) |
        (slavePtr->heightPtr ? CHILD_HEIGHT : 0) | (slavePtr->relHeightPtr ? CHILD_REL_HEIGHT : 0);

    Zu_Window parent = Zu_Parent(zuwin);
    if (in == nullptr) {
        if (MasterOf(slavePtr) != nullptr) {
            ScheduleRecompute(MasterOf(slavePtr));
            return TCL_OK;
        }
        in = parent;
    } else {
        // The master must be the parent or one of its descendants, below
        // any top-level window, and neither the slave nor inside it (the
        // slave would move its own master on every placement).
        switch (ZuGeomCheckHierarchy(zuwin, in, false)) {
        case ZU_GEOM_FITS: break;
        case ZU_GEOM_SELF:
            saved.Restore(slavePtr);
            return ZuError(interp, {"ZU", "GEOMETRY", "LOOP"}, "can't place %s relative to itself",
                           Zu_PathName(zuwin));
        default:
            saved.Restore(slavePtr);
            return ZuError(interp, {"ZU", "GEOMETRY", "HIERARCHY"}, "can't place %s relative to %s",
                           Zu_PathName(zuwin), Zu_PathName(in));
        }
        Master *old = MasterOf(slavePtr);
        if (old != nullptr && WinOf(old) == in) {
            ScheduleRecompute(old);
            return TCL_OK;
        }
        if (old != nullptr) {
            ZuGeomUnmaintain(zuwin, WinOf(old));
            ZuGeomUnlink(&slavePtr->node);
        }
    }

    slavePtr->inZuwin = in;
    if (MasterOf(slavePtr) == nullptr) {
        Master *masterPtr = CreateMaster(in);
        ZuGeomLink(&slavePtr->node, &masterPtr->node, nullptr);
        if (ZuGeomTakeSlave(interp, &slavePtr->node, &masterPtr->node) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    ScheduleRecompute(MasterOf(slavePtr));
    return TCL_OK;
}

// OptionValue --
//   The current value of one option, as configure reports it.
Tcl_Obj *OptionValue(const Slave *s, int index) {
    switch (index) {
    case OPT_ANCHOR: return Tcl_NewStringObj(Zu_NameOfAnchor(s->anchor), -1);
    case OPT_BORDERMODE: return Tcl_NewStringObj(borderModeNames[s->borderMode], -1);
    case OPT_HEIGHT: return s->heightPtr ? s->heightPtr : Tcl_NewObj();
    case OPT_IN: return Tcl_NewStringObj(s->inZuwin ? Zu_PathName(s->inZuwin) : "", -1);
    case OPT_RELHEIGHT: return s->relHeightPtr ? s->relHeightPtr : Tcl_NewObj();
    case OPT_RELWIDTH: return s->relWidthPtr ? s->relWidthPtr : Tcl_NewObj();
    case OPT_RELX: return Tcl_NewDoubleObj(s->relX);
    case OPT_RELY: return Tcl_NewDoubleObj(s->relY);
    case OPT_WIDTH: return s->widthPtr ? s->widthPtr : Tcl_NewObj();
    case OPT_X: return s->xPtr;
    case OPT_Y: return s->yPtr;
    }
    return Tcl_NewObj();
}

// OptionInfo --
//   {name dbName dbClass default current} of one option; the placer's
//   options have no database names.
Tcl_Obj *OptionInfo(const Slave *s, int index) {
    Tcl_Obj *elems[5] = {Tcl_NewStringObj(optionNames[index], -1), Tcl_NewObj(), Tcl_NewObj(),
                         Tcl_NewStringObj(optionDefaults[index], -1), OptionValue(s, index)};
    return Tcl_NewListObj(5, elems);
}

// PlaceInfo --
//   The settings of a placed slave as a list of options and values.
void PlaceInfo(Tcl_Interp *interp, const Slave *s) {
    std::string info = ZuFormat("-in %s -x %d -relx %.4g -y %d -rely %.4g",
                                Zu_PathName(WinOf(MasterOf(s))), s->x, s->relX, s->y, s->relY);
    info += (s->flags & CHILD_WIDTH) ? ZuFormat(" -width %d", s->width) : " -width {}";
    info +=
        (s->flags & CHILD_REL_WIDTH) ? ZuFormat(" -relwidth %.4g", s->relWidth) : " -relwidth {}";
    info += (s->flags & CHILD_HEIGHT) ? ZuFormat(" -height %d", s->height) : " -height {}";
    info += (s->flags & CHILD_REL_HEIGHT) ? ZuFormat(" -relheight %.4g", s->relHeight)
                                          : " -relheight {}";
    info += ZuFormat(" -anchor %s -bordermode %s", Zu_NameOfAnchor(s->anchor),
                     borderModeNames[s->borderMode]);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(info.data(), static_cast<int>(info.size())));
}

}  // namespace

int Zu_PlaceObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Zu_Window mainWin = ZuHandle(static_cast<ZuWindow *>(clientData));
    ZuGeomCommandScope scope;
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "option|pathName args");
        return TCL_ERROR;
    }
    if (Tcl_GetString(objv[1])[0] == '.') {
        Zu_Window zuwin = Zu_NameToWindow(interp, Tcl_GetString(objv[1]), mainWin);
        if (zuwin == nullptr) return TCL_ERROR;
        return ConfigureSlave(interp, zuwin, objc - 2, objv + 2);
    }

    static const char *const subcommands[] = {"configure", "forget", "info", "slaves", nullptr};
    enum { PLACE_CONFIGURE, PLACE_FORGET, PLACE_INFO, PLACE_SLAVES };
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], subcommands, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    if (index != PLACE_CONFIGURE && objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "pathName");
        return TCL_ERROR;
    }
    Zu_Window zuwin = Zu_NameToWindow(interp, Tcl_GetString(objv[2]), mainWin);
    if (zuwin == nullptr) return TCL_ERROR;

    switch (index) {
    case PLACE_CONFIGURE: {
        if (objc > 4) return ConfigureSlave(interp, zuwin, objc - 3, objv + 3);
        Slave *slavePtr = FindSlave(zuwin);
        if (slavePtr == nullptr) return TCL_OK;
        if (objc == 4) {
            int opt;
            if (LookupOption(interp, objv[3], &opt) != TCL_OK) return TCL_ERROR;
            Tcl_SetObjResult(interp, OptionInfo(slavePtr, opt));
            return TCL_OK;
        }
        Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
        for (int i = 0; optionNames[i] != nullptr; i++) {
            Tcl_ListObjAppendElement(nullptr, result, OptionInfo(slavePtr, i));
        }
        Tcl_SetObjResult(interp, result);
        return TCL_OK;
    }
    case PLACE_FORGET: {
        Slave *slavePtr = FindSlave(zuwin);
        if (slavePtr == nullptr) return TCL_OK;
        // Only a window the placer manages is released and hidden: a
        // record left by a failed configure must not disturb another
        // manager's slave.
        bool managed = ZuWin(zuwin)->geomMgrPtr == &placer.type;
        Zu_Window master = MasterOf(slavePtr) ? WinOf(MasterOf(slavePtr)) : nullptr;
        ZuGeomUnlink(&slavePtr->node);
        DropSlave(slavePtr);
        if (managed) {
            Zu_ManageGeometry(zuwin, nullptr, nullptr);
            ZuGeomHideSlave(zuwin, master);
        } else {
            ZuGeomUnmaintain(zuwin, master);
        }
        return TCL_OK;
    }
    case PLACE_INFO: {
        Slave *slavePtr = FindSlave(zuwin);
        if (slavePtr != nullptr && MasterOf(slavePtr) != nullptr) PlaceInfo(interp, slavePtr);
        return TCL_OK;
    }
    case PLACE_SLAVES: {
        Master *masterPtr = FindMaster(zuwin);
        Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
        if (masterPtr != nullptr) {
            for (Slave *s = FirstSlave(masterPtr); s != nullptr; s = Next(s)) {
                Tcl_ListObjAppendElement(nullptr, result,
                                         Tcl_NewStringObj(Zu_PathName(WinOf(s)), -1));
            }
        }
        Tcl_SetObjResult(interp, result);
        return TCL_OK;
    }
    }
    return TCL_OK;
}
