// pack.cc -- the packer: arranges slaves along the sides of a shrinking
// cavity.
//
// A master's slaves are kept in packing order. An arrangement runs at idle
// time; it first asks for the master size the slaves need and, when that
// request differs, stops and runs again once the master has its new size.
// While slaves are moved and mapped, scripts bound to their Configure and
// Map events may repack anything: every such change aborts the running
// arrangement through the master's abort flag and schedules a fresh one.

#include "zuInt.h"

namespace {

enum Side { TOP, BOTTOM, LEFT, RIGHT };
const char *const sideNames[] = {"top", "bottom", "left", "right", nullptr};

struct Packer {
    Zu_Window zuwin;
    Packer *masterPtr;
    Packer *nextPtr;
    Packer *slavePtr;
    Packer *lastSlavePtr;  // the end of the slave list, so appending is cheap
    Side side;
    Zu_Anchor anchor;
    int padX, padY;
    int padLeft, padTop;
    int iPadX, iPadY;
    int doubleBw;
    int *abortPtr;
    int flags;
};

// Packer flags.
enum : int {
    REQUESTED_REPACK = 0x1,
    FILLX = 0x2,
    FILLY = 0x4,
    EXPAND = 0x8,
    OLD_STYLE = 0x10,
    DONT_PROPAGATE = 0x20,
    ALLOCED_MASTER = 0x40,
};

void PackReqProc(ClientData clientData, Zu_Window zuwin);
void PackLostSlaveProc(ClientData clientData, Zu_Window zuwin);

const Zu_GeomMgr packerType = {"pack", PackReqProc, PackLostSlaveProc};

void ArrangePacking(ClientData clientData);
void PackStructureProc(ClientData clientData, XEvent *eventPtr);

inline ZuWindow *Win(const Packer *p) { return ZuWin(p->zuwin); }

// GetPacker --
//   The packer record of a window, created on first use with the default
//   settings and a structure handler.
Packer *GetPacker(Zu_Window zuwin) {
    ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
    if (!dispPtr->packInit) {
        dispPtr->packInit = 1;
        Tcl_InitHashTable(&dispPtr->packerHashTable, TCL_ONE_WORD_KEYS);
    }
    int isNew;
    Tcl_HashEntry *hPtr =
        Tcl_CreateHashEntry(&dispPtr->packerHashTable, reinterpret_cast<char *>(zuwin), &isNew);
    if (!isNew) return static_cast<Packer *>(Tcl_GetHashValue(hPtr));
    auto *packPtr = ZuAlloc<Packer>();
    memset(packPtr, 0, sizeof(Packer));
    packPtr->zuwin = zuwin;
    packPtr->side = TOP;
    packPtr->anchor = ZU_ANCHOR_CENTER;
    packPtr->doubleBw = 2 * Zu_BorderWidth(zuwin);
    Tcl_SetHashValue(hPtr, packPtr);
    Zu_CreateEventHandler(zuwin, StructureNotifyMask, PackStructureProc, packPtr);
    return packPtr;
}

// FindPacker --
//   The packer record of a window if it has one.
Packer *FindPacker(Zu_Window zuwin) {
    ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
    if (!dispPtr->packInit) return nullptr;
    Tcl_HashEntry *hPtr =
        Tcl_FindHashEntry(&dispPtr->packerHashTable, reinterpret_cast<char *>(zuwin));
    return hPtr ? static_cast<Packer *>(Tcl_GetHashValue(hPtr)) : nullptr;
}

// ScheduleArrange --
//   Aborts a running arrangement of the master and schedules one at idle
//   time unless one is pending.
void ScheduleArrange(Packer *masterPtr) {
    if (masterPtr->abortPtr) *masterPtr->abortPtr = 1;
    if (!(masterPtr->flags & REQUESTED_REPACK)) {
        masterPtr->flags |= REQUESTED_REPACK;
        Tcl_DoWhenIdle(ArrangePacking, masterPtr);
    }
}

Packer *LastSlave(Packer *masterPtr) { return masterPtr->lastSlavePtr; }

Packer *PreviousSlave(Packer *slavePtr) {
    Packer *masterPtr = slavePtr->masterPtr;
    if (masterPtr->slavePtr == slavePtr) return nullptr;
    Packer *p = masterPtr->slavePtr;
    while (p && p->nextPtr != slavePtr) p = p->nextPtr;
    return p;
}

// Unlink --
//   Removes a slave from its master's list, schedules the master's
//   arrangement and releases the master claim once no slave is left.
void Unlink(Packer *packPtr) {
    Packer *masterPtr = packPtr->masterPtr;
    if (masterPtr == nullptr) return;
    Packer *prevPtr = nullptr;
    if (masterPtr->slavePtr == packPtr) {
        masterPtr->slavePtr = packPtr->nextPtr;
    } else {
        prevPtr = masterPtr->slavePtr;
        while (prevPtr && prevPtr->nextPtr != packPtr) prevPtr = prevPtr->nextPtr;
        if (prevPtr == nullptr) Tcl_Panic("Unlink couldn't find previous window");
        prevPtr->nextPtr = packPtr->nextPtr;
    }
    if (masterPtr->lastSlavePtr == packPtr) masterPtr->lastSlavePtr = prevPtr;
    if (masterPtr->zuwin) ScheduleArrange(masterPtr);
    packPtr->masterPtr = nullptr;
    packPtr->nextPtr = nullptr;
    if (masterPtr->slavePtr == nullptr && (masterPtr->flags & ALLOCED_MASTER)) {
        if (masterPtr->zuwin) ZuFreeGeometryMaster(masterPtr->zuwin, "pack");
        masterPtr->flags &= ~ALLOCED_MASTER;
    }
}

// Unpack --
//   Takes a slave out of its master for good (pack forget): no manager,
//   not maintained, unmapped.
void Unpack(Packer *slavePtr) {
    if (slavePtr->masterPtr == nullptr) return;
    Zu_Window slave = slavePtr->zuwin;
    if (slavePtr->masterPtr->zuwin != ZuHandle(ZuWin(slave)->parentPtr)) {
        Zu_UnmaintainGeometry(slave, slavePtr->masterPtr->zuwin);
    }
    Zu_ManageGeometry(slave, nullptr, nullptr);
    Unlink(slavePtr);
    Zu_UnmapWindow(slave);
}

// XExpansion --
//   The extra width an expanding left/right slave gets: an equal share of
//   what is left after the natural widths of it and all later slaves,
//   limited so that later top/bottom slaves still fit.
int XExpansion(Packer *slavePtr, int cavityWidth) {
    int minExpand = cavityWidth, numExpand = 0;
    for (; slavePtr; slavePtr = slavePtr->nextPtr) {
        int childWidth =
            Win(slavePtr)->reqWidth + slavePtr->doubleBw + slavePtr->padX + slavePtr->iPadX;
        if (slavePtr->side == TOP || slavePtr->side == BOTTOM) {
            if (numExpand) {
                int curExpand = (cavityWidth - childWidth) / numExpand;
                if (curExpand < minExpand) minExpand = curExpand;
            }
        } else {
            cavityWidth -= childWidth;
            if (slavePtr->flags & EXPAND) numExpand++;
        }
    }
    if (numExpand) {
        int curExpand = cavityWidth / numExpand;
        if (curExpand < minExpand) minExpand = curExpand;
    }
    return minExpand < 0 ? 0 : minExpand;
}

// YExpansion --
//   XExpansion for heights of top/bottom slaves.
int YExpansion(Packer *slavePtr, int cavityHeight) {
    int minExpand = cavityHeight, numExpand = 0;
    for (; slavePtr; slavePtr = slavePtr->nextPtr) {
        int childHeight =
            Win(slavePtr)->reqHeight + slavePtr->doubleBw + slavePtr->padY + slavePtr->iPadY;
        if (slavePtr->side == LEFT || slavePtr->side == RIGHT) {
            if (numExpand) {
                int curExpand = (cavityHeight - childHeight) / numExpand;
                if (curExpand < minExpand) minExpand = curExpand;
            }
        } else {
            cavityHeight -= childHeight;
            if (slavePtr->flags & EXPAND) numExpand++;
        }
    }
    if (numExpand) {
        int curExpand = cavityHeight / numExpand;
        if (curExpand < minExpand) minExpand = curExpand;
    }
    return minExpand < 0 ? 0 : minExpand;
}

// PlaceInParcel --
//   Position of a slave of the given size inside its parcel by its anchor.
void PlaceInParcel(const Packer *s, int frameX, int frameY, int frameWidth, int frameHeight,
                   int width, int height, int borders[4], int *xPtr, int *yPtr) {
    int bl = borders[0], br = borders[1], bt = borders[2], bb = borders[3];
    int left = frameX + bl, right = frameX + frameWidth - width - br;
    int midX = frameX + (bl + frameWidth - width - br) / 2;
    int top = frameY + bt, bottom = frameY + frameHeight - height - bb;
    int midY = frameY + (bt + frameHeight - height - bb) / 2;
    switch (s->anchor) {
    case ZU_ANCHOR_N:
        *xPtr = midX;
        *yPtr = top;
        break;
    case ZU_ANCHOR_NE:
        *xPtr = right;
        *yPtr = top;
        break;
    case ZU_ANCHOR_E:
        *xPtr = right;
        *yPtr = midY;
        break;
    case ZU_ANCHOR_SE:
        *xPtr = right;
        *yPtr = bottom;
        break;
    case ZU_ANCHOR_S:
        *xPtr = midX;
        *yPtr = bottom;
        break;
    case ZU_ANCHOR_SW:
        *xPtr = left;
        *yPtr = bottom;
        break;
    case ZU_ANCHOR_W:
        *xPtr = left;
        *yPtr = midY;
        break;
    case ZU_ANCHOR_NW:
        *xPtr = left;
        *yPtr = top;
        break;
    default:
        *xPtr = midX;
        *yPtr = midY;
        break;
    }
}

// ArrangePacking --
//   Lays out every slave of a master. Requests a new size for the master
//   first when propagation is on; returns early if that request may have
//   changed the size, leaving a new arrangement scheduled.
void ArrangePacking(ClientData clientData) {
    auto *masterPtr = static_cast<Packer *>(clientData);
    masterPtr->flags &= ~REQUESTED_REPACK;
    if (masterPtr->zuwin == nullptr || masterPtr->slavePtr == nullptr) return;

    if (masterPtr->abortPtr) *masterPtr->abortPtr = 1;
    int abort = 0;
    masterPtr->abortPtr = &abort;
    ZuPreserved keep(masterPtr);
    ZuWindow *master = Win(masterPtr);

    // Pass 1: the size the slaves need.
    // Summed wide: each term fits in an int, their sum may not.
    long long width = master->internalBorderLeft + master->internalBorderRight;
    long long height = master->internalBorderTop + master->internalBorderBottom;
    long long maxWidth = width, maxHeight = height;
    for (Packer *s = masterPtr->slavePtr; s; s = s->nextPtr) {
        ZuWindow *w = Win(s);
        if (s->side == TOP || s->side == BOTTOM) {
            long long tmp = 0LL + w->reqWidth + s->doubleBw + s->padX + s->iPadX + width;
            if (tmp > maxWidth) maxWidth = tmp;
            height += 0LL + w->reqHeight + s->doubleBw + s->padY + s->iPadY;
        } else {
            long long tmp = 0LL + w->reqHeight + s->doubleBw + s->padY + s->iPadY + height;
            if (tmp > maxHeight) maxHeight = tmp;
            width += 0LL + w->reqWidth + s->doubleBw + s->padX + s->iPadX;
        }
    }
    if (width > maxWidth) maxWidth = width;
    if (height > maxHeight) maxHeight = height;
    if (maxWidth < master->minReqWidth) maxWidth = master->minReqWidth;
    if (maxHeight < master->minReqHeight) maxHeight = master->minReqHeight;
    int reqWidth = ZuClampSize(maxWidth), reqHeight = ZuClampSize(maxHeight);

    if (!(masterPtr->flags & DONT_PROPAGATE) &&
        (reqWidth != master->reqWidth || reqHeight != master->reqHeight)) {
        Zu_GeometryRequest(masterPtr->zuwin, reqWidth, reqHeight);
        if (masterPtr->zuwin && !(masterPtr->flags & REQUESTED_REPACK)) {
            masterPtr->flags |= REQUESTED_REPACK;
            Tcl_DoWhenIdle(ArrangePacking, masterPtr);
        }
        if (masterPtr->abortPtr == &abort) masterPtr->abortPtr = nullptr;
        return;
    }

    // Pass 2: place each slave in its parcel of the shrinking cavity.
    int cavityX = master->internalBorderLeft, cavityY = master->internalBorderTop;
    int cavityWidth =
        master->changes.width - master->internalBorderLeft - master->internalBorderRight;
    int cavityHeight =
        master->changes.height - master->internalBorderTop - master->internalBorderBottom;
    for (Packer *s = masterPtr->slavePtr; s; s = s->nextPtr) {
        ZuWindow *w = Win(s);
        int frameX, frameY, frameWidth, frameHeight;
        if (s->side == TOP || s->side == BOTTOM) {
            frameWidth = cavityWidth;
            frameHeight = w->reqHeight + s->doubleBw + s->padY + s->iPadY;
            if (s->flags & EXPAND) frameHeight += YExpansion(s, cavityHeight);
            cavityHeight -= frameHeight;
            if (cavityHeight < 0) {
                frameHeight += cavityHeight;
                cavityHeight = 0;
            }
            frameX = cavityX;
            if (s->side == TOP) {
                frameY = cavityY;
                cavityY += frameHeight;
            } else {
                frameY = cavityY + cavityHeight;
            }
        } else {
            frameHeight = cavityHeight;
            frameWidth = w->reqWidth + s->doubleBw + s->padX + s->iPadX;
            if (s->flags & EXPAND) frameWidth += XExpansion(s, cavityWidth);
            cavityWidth -= frameWidth;
            if (cavityWidth < 0) {
                frameWidth += cavityWidth;
                cavityWidth = 0;
            }
            frameY = cavityY;
            if (s->side == LEFT) {
                frameX = cavityX;
                cavityX += frameWidth;
            } else {
                frameX = cavityX + cavityWidth;
            }
        }

        // Old-style slaves: pads only enlarge the parcel.
        int borders[4] = {0, 0, 0, 0}, borderX = 0, borderY = 0;
        if (!(s->flags & OLD_STYLE)) {
            borders[0] = s->padLeft;
            borders[1] = s->padX - s->padLeft;
            borders[2] = s->padTop;
            borders[3] = s->padY - s->padTop;
            borderX = s->padX;
            borderY = s->padY;
        }
        int width = w->reqWidth + s->doubleBw + s->iPadX;
        if ((s->flags & FILLX) || width > frameWidth - borderX) width = frameWidth - borderX;
        int height = w->reqHeight + s->doubleBw + s->iPadY;
        if ((s->flags & FILLY) || height > frameHeight - borderY) height = frameHeight - borderY;
        int x, y;
        PlaceInParcel(s, frameX, frameY, frameWidth, frameHeight, width, height, borders, &x, &y);
        width -= s->doubleBw;
        height -= s->doubleBw;

        if (masterPtr->zuwin == ZuHandle(w->parentPtr)) {
            if (width <= 0 || height <= 0) {
                Zu_UnmapWindow(s->zuwin);
            } else {
                if (x != w->changes.x || y != w->changes.y || width != w->changes.width ||
                    height != w->changes.height) {
                    Zu_MoveResizeWindow(s->zuwin, x, y, width, height);
                }
                if (abort) break;
                if (master->flags & ZU_WF_MAPPED) Zu_MapWindow(s->zuwin);
            }
        } else {
            if (width <= 0 || height <= 0) {
                Zu_UnmaintainGeometry(s->zuwin, masterPtr->zuwin);
                Zu_UnmapWindow(s->zuwin);
            } else {
                Zu_MaintainGeometry(s->zuwin, masterPtr->zuwin, x, y, width, height);
            }
        }
        // Scripts run from map and configure events may have changed the
        // packing (and freed s): stop before touching the list again.
        if (abort) break;
    }
    if (masterPtr->abortPtr == &abort) masterPtr->abortPtr = nullptr;
}

// CheckHierarchy --
//   A slave may be packed in master only if its parent is master or an
//   ancestor of master below any top-level window, master is not the
//   slave, and master's place does not depend on the slave's.
int CheckHierarchy(Tcl_Interp *interp, Packer *slavePtr, Packer *masterPtr, const char *slaveName) {
    ZuWindow *slave = Win(slavePtr), *master = Win(masterPtr);
    for (ZuWindow *a = master;; a = a->parentPtr) {
        if (a == slave->parentPtr) break;
        if (a == nullptr || (a->flags & (ZU_WF_TOPLEVEL | ZU_WF_TOP_HIERARCHY)) || a == slave) {
            if (a == slave) break;  // reported as self or loop below
            return ZuError(interp, {"ZU", "GEOMETRY", "HIERARCHY"}, "can't pack %s inside %s",
                           slaveName, master->pathName);
        }
    }
    if (slave == master) {
        return ZuError(interp, {"ZU", "GEOMETRY", "SELF"}, "can't pack %s inside itself",
                       slaveName);
    }
    if (ZuGeomWouldLoop(slavePtr->zuwin, masterPtr->zuwin)) {
        return ZuError(interp, {"ZU", "GEOMETRY", "LOOP"},
                       "can't put %s inside %s, would cause management loop", slaveName,
                       master->pathName);
    }
    return TCL_OK;
}

// Insert --
//   Puts a slave into master's list after prevPtr (at the front when
//   prevPtr is null), makes the packer its manager and claims the master.
int Insert(Tcl_Interp *interp, Packer *slavePtr, Packer *masterPtr, Packer *prevPtr) {
    if (slavePtr->masterPtr) {
        Packer *old = slavePtr->masterPtr;
        if (old->zuwin != ZuHandle(Win(slavePtr)->parentPtr)) {
            Zu_UnmaintainGeometry(slavePtr->zuwin, old->zuwin);
        }
        Unlink(slavePtr);
    }
    slavePtr->masterPtr = masterPtr;
    if (prevPtr == nullptr) {
        slavePtr->nextPtr = masterPtr->slavePtr;
        masterPtr->slavePtr = slavePtr;
    } else {
        slavePtr->nextPtr = prevPtr->nextPtr;
        prevPtr->nextPtr = slavePtr;
    }
    if (slavePtr->nextPtr == nullptr) masterPtr->lastSlavePtr = slavePtr;
    Zu_ManageGeometry(slavePtr->zuwin, &packerType, slavePtr);
    if (!(masterPtr->flags & DONT_PROPAGATE)) {
        if (ZuSetGeometryMaster(interp, masterPtr->zuwin, "pack") != TCL_OK) {
            Zu_ManageGeometry(slavePtr->zuwin, nullptr, nullptr);
            Unlink(slavePtr);
            return TCL_ERROR;
        }
        masterPtr->flags |= ALLOCED_MASTER;
    }
    return TCL_OK;
}

int NotPacked(Tcl_Interp *interp, const char *name) {
    return ZuError(interp, {"ZU", "PACK", "NOT_PACKED"}, "window \"%s\" isn't packed", name);
}

// ConfigureSlaves --
//   pack configure: the leading words that start with "." are windows,
//   the rest option/value pairs applied to each window in turn.
int ConfigureSlaves(Tcl_Interp *interp, Zu_Window mainWin, int objc, Tcl_Obj *const objv[]) {
    static const char *const optionStrings[] = {"-after", "-anchor", "-before", "-expand",
                                                "-fill",  "-in",     "-ipadx",  "-ipady",
                                                "-padx",  "-pady",   "-side",   nullptr};
    enum {
        CONF_AFTER,
        CONF_ANCHOR,
        CONF_BEFORE,
        CONF_EXPAND,
        CONF_FILL,
        CONF_IN,
        CONF_IPADX,
        CONF_IPADY,
        CONF_PADX,
        CONF_PADY,
        CONF_SIDE
    };

    int numWindows = 0;
    while (numWindows < objc && Tcl_GetString(objv[numWindows])[0] == '.') numWindows++;
    int firstOption = numWindows;

    Packer *masterPtr = nullptr, *prevPtr = nullptr;
    bool positionGiven = false;
    for (int j = 0; j < numWindows; j++) {
        const char *slaveName = Tcl_GetString(objv[j]);
        Zu_Window slave = Zu_NameToWindow(interp, slaveName, mainWin);
        if (slave == nullptr) return TCL_ERROR;
        if (Zu_IsTopLevel(slave)) {
            return ZuError(interp, {"ZU", "GEOMETRY", "TOPLEVEL"},
                           "can't pack \"%s\": it's a top-level window", slaveName);
        }
        Packer *slavePtr = GetPacker(slave);
        slavePtr->flags &= ~OLD_STYLE;
        if (slavePtr->masterPtr == nullptr) {
            slavePtr->side = TOP;
            slavePtr->anchor = ZU_ANCHOR_CENTER;
            slavePtr->padX = slavePtr->padY = slavePtr->padLeft = slavePtr->padTop = 0;
            slavePtr->iPadX = slavePtr->iPadY = 0;
            slavePtr->flags &= ~(FILLX | FILLY | EXPAND);
        }

        for (int i = firstOption; i < objc; i += 2) {
            if (i == objc - 1) {
                return ZuError(interp, {"ZU", "PACK", "BAD_PARAMETER"},
                               "extra option \"%s\" (option with no value?)",
                               Tcl_GetString(objv[i]));
            }
            int index;
            if (Tcl_GetIndexFromObj(interp, objv[i], optionStrings, "option", 0, &index) !=
                TCL_OK) {
                return TCL_ERROR;
            }
            Tcl_Obj *value = objv[i + 1];
            const char *string = Tcl_GetString(value);
            int tmp;
            switch (index) {
            case CONF_AFTER:
            case CONF_BEFORE: {
                if (j != 0) break;
                Zu_Window other = Zu_NameToWindow(interp, string, mainWin);
                if (other == nullptr) return TCL_ERROR;
                Packer *otherPtr = GetPacker(other);
                if (otherPtr->masterPtr == nullptr) return NotPacked(interp, string);
                masterPtr = otherPtr->masterPtr;
                prevPtr = (index == CONF_AFTER) ? otherPtr : PreviousSlave(otherPtr);
                positionGiven = true;
                break;
            }
            case CONF_ANCHOR:
                if (Zu_GetAnchorFromObj(interp, value, &slavePtr->anchor) != TCL_OK) {
                    return TCL_ERROR;
                }
                break;
            case CONF_EXPAND:
                if (Tcl_GetBooleanFromObj(interp, value, &tmp) != TCL_OK) return TCL_ERROR;
                slavePtr->flags = tmp ? (slavePtr->flags | EXPAND) : (slavePtr->flags & ~EXPAND);
                break;
            case CONF_FILL: {
                std::string_view v(string);
                int fill;
                if (v == "none")
                    fill = 0;
                else if (v == "x")
                    fill = FILLX;
                else if (v == "y")
                    fill = FILLY;
                else if (v == "both")
                    fill = FILLX | FILLY;
                else
                    return ZuError(interp, {"ZU", "VALUE", "FILL"},
                                   "bad fill style \"%s\": must be none, x, y, or both", string);
                slavePtr->flags = (slavePtr->flags & ~(FILLX | FILLY)) | fill;
                break;
            }
            case CONF_IN: {
                if (j != 0) break;
                Zu_Window other = Zu_NameToWindow(interp, string, mainWin);
                if (other == nullptr) return TCL_ERROR;
                masterPtr = GetPacker(other);
                prevPtr = LastSlave(masterPtr);
                positionGiven = true;
                break;
            }
            case CONF_IPADX:
            case CONF_IPADY:
                if (Zu_GetPixelsFromObj(nullptr, slave, value, &tmp) != TCL_OK || tmp < 0 ||
                    tmp > 32767) {  // at most a window's size on each side
                    return ZuError(interp, {"ZU", "VALUE", "INT_PAD"},
                                   "bad %s value \"%s\": must be positive screen distance",
                                   index == CONF_IPADX ? "ipadx" : "ipady", string);
                }
                (index == CONF_IPADX ? slavePtr->iPadX : slavePtr->iPadY) = 2 * tmp;
                break;
            case CONF_PADX:
                if (ZuParsePadAmount(interp, slave, value, &slavePtr->padLeft, &slavePtr->padX) !=
                    TCL_OK) {
                    return TCL_ERROR;
                }
                break;
            case CONF_PADY:
                if (ZuParsePadAmount(interp, slave, value, &slavePtr->padTop, &slavePtr->padY) !=
                    TCL_OK) {
                    return TCL_ERROR;
                }
                break;
            case CONF_SIDE: {
                int side = -1;
                for (int k = 0; sideNames[k]; k++) {
                    if (strcmp(string, sideNames[k]) == 0) side = k;
                }
                if (side < 0) {
                    return ZuError(interp, {"ZU", "VALUE", "PACK_SIDE"},
                                   "bad side \"%s\": must be top, bottom, left, or right", string);
                }
                slavePtr->side = static_cast<Side>(side);
                break;
            }
            }
        }

        // Where the slave goes: kept where it is, or after prevPtr.
        if (!(slavePtr->masterPtr && !positionGiven) && prevPtr != slavePtr) {
            if (masterPtr == nullptr) {
                masterPtr = GetPacker(ZuHandle(ZuWin(slave)->parentPtr));
                prevPtr = LastSlave(masterPtr);
            }
            if (CheckHierarchy(interp, slavePtr, masterPtr, slaveName) != TCL_OK) {
                return TCL_ERROR;
            }
            if (Insert(interp, slavePtr, masterPtr, prevPtr) != TCL_OK) return TCL_ERROR;
        }
        if (slavePtr->masterPtr) ScheduleArrange(slavePtr->masterPtr);
        prevPtr = slavePtr;
    }
    return TCL_OK;
}

// PackAfter --
//   The old syntax: pairs of a window and a list of words, inserted one
//   after another after prevPtr (at the front when null).
int PackAfter(Tcl_Interp *interp, Packer *prevPtr, Packer *masterPtr, int objc,
              Tcl_Obj *const objv[], Zu_Window mainWin) {
    for (int i = 0; i < objc; i += 2) {
        const char *name = Tcl_GetString(objv[i]);
        if (i + 1 >= objc) {
            return ZuError(interp, {"TCL", "WRONGARGS"},
                           "wrong # args: window \"%s\" should be followed by options", name);
        }
        Zu_Window zuwin = Zu_NameToWindow(interp, name, mainWin);
        if (zuwin == nullptr) return TCL_ERROR;
        Packer *packPtr = GetPacker(zuwin);
        if (Zu_IsTopLevel(zuwin)) {
            return ZuError(interp, {"ZU", "GEOMETRY", "TOPLEVEL"},
                           "can't pack \"%s\": it's a top-level window", name);
        }
        if (CheckHierarchy(interp, packPtr, masterPtr, name) != TCL_OK) return TCL_ERROR;

        int optc;
        Tcl_Obj **optv;
        if (Tcl_ListObjGetElements(interp, objv[i + 1], &optc, &optv) != TCL_OK) return TCL_ERROR;
        packPtr->side = TOP;
        packPtr->anchor = ZU_ANCHOR_CENTER;
        packPtr->padX = packPtr->padY = packPtr->padLeft = packPtr->padTop = 0;
        packPtr->iPadX = packPtr->iPadY = 0;
        packPtr->flags &= ~(FILLX | FILLY | EXPAND);
        packPtr->flags |= OLD_STYLE;
        for (int k = 0; k < optc; k++) {
            const char *word = Tcl_GetString(optv[k]);
            size_t len = strlen(word);
            auto prefix = [&](const char *full) {
                return len > 0 && strncmp(word, full, len) == 0;
            };
            if (prefix("top")) {
                packPtr->side = TOP;
            } else if (prefix("bottom")) {
                packPtr->side = BOTTOM;
            } else if (prefix("left")) {
                packPtr->side = LEFT;
            } else if (prefix("right")) {
                packPtr->side = RIGHT;
            } else if (prefix("expand")) {
                packPtr->flags |= EXPAND;
            } else if (strcmp(word, "fill") == 0) {
                packPtr->flags |= FILLX | FILLY;
            } else if (strcmp(word, "fillx") == 0) {
                packPtr->flags |= FILLX;
            } else if (strcmp(word, "filly") == 0) {
                packPtr->flags |= FILLY;
            } else if (strcmp(word, "padx") == 0 || strcmp(word, "pady") == 0) {
                if (k + 1 >= optc) {
                    return ZuError(interp, {"ZU", "OLDPACK", "BAD_PARAMETER"},
                                   "wrong # args: \"%s\" option must be followed by screen "
                                   "distance",
                                   word);
                }
                int tmp;
                k++;
                if (Zu_GetPixelsFromObj(nullptr, zuwin, optv[k], &tmp) != TCL_OK || tmp < 0) {
                    return ZuError(interp, {"ZU", "VALUE", "PADDING", "DIST"},
                                   "bad pad value \"%s\": must be positive screen distance",
                                   Tcl_GetString(optv[k]));
                }
                if (word[3] == 'x') {
                    packPtr->padX = tmp;
                    packPtr->padLeft = tmp / 2;
                    packPtr->iPadX = 0;
                } else {
                    packPtr->padY = tmp;
                    packPtr->padTop = tmp / 2;
                    packPtr->iPadY = 0;
                }
            } else if (strcmp(word, "frame") == 0) {
                if (k + 1 >= optc) {
                    return ZuError(interp, {"ZU", "OLDPACK", "BAD_PARAMETER"},
                                   "wrong # args: \"frame\" option must be followed by anchor "
                                   "point");
                }
                k++;
                if (Zu_GetAnchorFromObj(interp, optv[k], &packPtr->anchor) != TCL_OK)
                    return TCL_ERROR;
            } else {
                return ZuError(interp, {"ZU", "OLDPACK", "BAD_PARAMETER"},
                               "bad option \"%s\": should be top, bottom, left, right, expand, "
                               "fill, fillx, filly, padx, pady, or frame",
                               word);
            }
        }

        if (packPtr != prevPtr) {
            if (Insert(interp, packPtr, masterPtr, prevPtr) != TCL_OK) return TCL_ERROR;
        }
        ScheduleArrange(masterPtr);
        prevPtr = packPtr;
    }
    return TCL_OK;
}

// PackStructureProc --
//   Structure events of packers and packed windows.
void PackStructureProc(ClientData clientData, XEvent *eventPtr) {
    auto *packPtr = static_cast<Packer *>(clientData);
    switch (eventPtr->type) {
    case ConfigureNotify: {
        // A running pass works with the old size: stop it.
        if (packPtr->slavePtr && packPtr->abortPtr) *packPtr->abortPtr = 1;
        if (packPtr->slavePtr && !(packPtr->flags & REQUESTED_REPACK)) {
            packPtr->flags |= REQUESTED_REPACK;
            Tcl_DoWhenIdle(ArrangePacking, packPtr);
        }
        int bw = Zu_BorderWidth(packPtr->zuwin);
        if (packPtr->masterPtr && packPtr->doubleBw != 2 * bw) {
            Packer *m = packPtr->masterPtr;
            if (!(m->flags & REQUESTED_REPACK)) {
                m->flags |= REQUESTED_REPACK;
                Tcl_DoWhenIdle(ArrangePacking, m);
            }
            packPtr->doubleBw = 2 * bw;
        }
        break;
    }
    case MapNotify:
        if (packPtr->slavePtr && !(packPtr->flags & REQUESTED_REPACK)) {
            packPtr->flags |= REQUESTED_REPACK;
            Tcl_DoWhenIdle(ArrangePacking, packPtr);
        }
        break;
    case UnmapNotify:
        for (Packer *s = packPtr->slavePtr; s; s = s->nextPtr) Zu_UnmapWindow(s->zuwin);
        break;
    case DestroyNotify: {
        if (packPtr->masterPtr) Unlink(packPtr);
        for (Packer *s = packPtr->slavePtr; s;) {
            Packer *next = s->nextPtr;
            Zu_ManageGeometry(s->zuwin, nullptr, nullptr);
            Zu_UnmapWindow(s->zuwin);
            s->masterPtr = nullptr;
            s->nextPtr = nullptr;
            s = next;
        }
        packPtr->slavePtr = nullptr;
        packPtr->lastSlavePtr = nullptr;
        ZuDisplay *dispPtr = Win(packPtr)->dispPtr;
        Tcl_HashEntry *hPtr =
            Tcl_FindHashEntry(&dispPtr->packerHashTable, reinterpret_cast<char *>(packPtr->zuwin));
        if (hPtr) Tcl_DeleteHashEntry(hPtr);
        if (packPtr->flags & REQUESTED_REPACK) {
            Tcl_CancelIdleCall(ArrangePacking, packPtr);
            packPtr->flags &= ~REQUESTED_REPACK;
        }
        if (packPtr->abortPtr) *packPtr->abortPtr = 1;
        Zu_DeleteEventHandler(packPtr->zuwin, StructureNotifyMask, PackStructureProc, packPtr);
        packPtr->zuwin = nullptr;
        Tcl_EventuallyFree(packPtr, TCL_DYNAMIC);
        break;
    }
    default: break;
    }
}

// PackReqProc --
//   A slave's requested size changed: lay its master out again (stopping
//   a pass that is running with the old sizes).
void PackReqProc(ClientData clientData, Zu_Window) {
    auto *packPtr = static_cast<Packer *>(clientData);
    Packer *m = packPtr->masterPtr;
    if (m && m->abortPtr) *m->abortPtr = 1;  // a running pass is out of date
    if (m && !(m->flags & REQUESTED_REPACK)) {
        m->flags |= REQUESTED_REPACK;
        Tcl_DoWhenIdle(ArrangePacking, m);
    }
}

// PackLostSlaveProc --
//   Another manager took the slave.
void PackLostSlaveProc(ClientData clientData, Zu_Window zuwin) {
    auto *slavePtr = static_cast<Packer *>(clientData);
    if (slavePtr->masterPtr == nullptr) return;
    if (slavePtr->masterPtr->zuwin != ZuHandle(ZuWin(zuwin)->parentPtr)) {
        Zu_UnmaintainGeometry(zuwin, slavePtr->masterPtr->zuwin);
    }
    Unlink(slavePtr);
    Zu_UnmapWindow(zuwin);
}

// InfoObj --
//   pack info: the slave's settings as a dictionary.
Tcl_Obj *InfoObj(Packer *s) {
    static const char *const fillNames[] = {"none", "x", "y", "both"};
    Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
    auto add = [r](const char *key, Tcl_Obj *value) {
        Tcl_ListObjAppendElement(nullptr, r, Tcl_NewStringObj(key, -1));
        Tcl_ListObjAppendElement(nullptr, r, value);
    };
    add("-in", Tcl_NewStringObj(Zu_PathName(s->masterPtr->zuwin), -1));
    add("-anchor", Tcl_NewStringObj(Zu_NameOfAnchor(s->anchor), -1));
    add("-expand", Tcl_NewIntObj((s->flags & EXPAND) != 0));
    add("-fill", Tcl_NewStringObj(fillNames[(s->flags & (FILLX | FILLY)) >> 1], -1));
    add("-ipadx", Tcl_NewIntObj(s->iPadX / 2));
    add("-ipady", Tcl_NewIntObj(s->iPadY / 2));
    ZuAppendPadAmount(r, "-padx", s->padLeft, s->padX);
    ZuAppendPadAmount(r, "-pady", s->padTop, s->padY);
    add("-side", Tcl_NewStringObj(sideNames[s->side], -1));
    return r;
}

}  // namespace

Zu_Window ZuPackMasterOf(Zu_Window zuwin) {
    Packer *p = FindPacker(zuwin);
    return (p && p->masterPtr) ? p->masterPtr->zuwin : nullptr;
}

int Zu_PackObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const allNames[] = {"after", "append",    "before", "configure", "forget",
                                           "info",  "propagate", "slaves", "unpack",    nullptr};
    static const char *const shownNames[] = {"configure", "forget", "info",
                                             "propagate", "slaves", nullptr};
    enum {
        PACK_AFTER,
        PACK_APPEND,
        PACK_BEFORE,
        PACK_CONFIGURE,
        PACK_FORGET,
        PACK_INFO,
        PACK_PROPAGATE,
        PACK_SLAVES,
        PACK_UNPACK
    };
    auto mainWin = static_cast<Zu_Window>(clientData);

    if (objc >= 2 && Tcl_GetString(objv[1])[0] == '.') {
        return ConfigureSlaves(interp, mainWin, objc - 1, objv + 1);
    }
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 1, objv, "option arg ?arg ...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(nullptr, objv[1], allNames, "option", 0, &index) != TCL_OK) {
        int shown;
        if (Tcl_GetIndexFromObj(interp, objv[1], shownNames, "option", 0, &shown) != TCL_OK) {
            return TCL_ERROR;
        }
        index = PACK_CONFIGURE + shown;
    }
    const char *arg2 = Tcl_GetString(objv[2]);

    switch (index) {
    case PACK_AFTER:
    case PACK_BEFORE: {
        Zu_Window zuwin = Zu_NameToWindow(interp, arg2, mainWin);
        if (zuwin == nullptr) return TCL_ERROR;
        Packer *packPtr = FindPacker(zuwin);
        if (packPtr == nullptr || packPtr->masterPtr == nullptr) return NotPacked(interp, arg2);
        Packer *prevPtr = (index == PACK_AFTER) ? packPtr : PreviousSlave(packPtr);
        return PackAfter(interp, prevPtr, packPtr->masterPtr, objc - 3, objv + 3, mainWin);
    }
    case PACK_APPEND: {
        Zu_Window master = Zu_NameToWindow(interp, arg2, mainWin);
        if (master == nullptr) return TCL_ERROR;
        Packer *masterPtr = GetPacker(master);
        return PackAfter(interp, LastSlave(masterPtr), masterPtr, objc - 3, objv + 3, mainWin);
    }
    case PACK_CONFIGURE:
        if (arg2[0] != '.') {
            return ZuError(interp, {"ZU", "VALUE", "WINDOW_PATH"},
                           "bad argument \"%s\": must be name of window", arg2);
        }
        return ConfigureSlaves(interp, mainWin, objc - 2, objv + 2);
    case PACK_FORGET:
    case PACK_UNPACK:
        if (index == PACK_UNPACK && objc != 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "window");
            return TCL_ERROR;
        }
        for (int i = 2; i < objc; i++) {
            Zu_Window slave = Zu_NameToWindow(nullptr, Tcl_GetString(objv[i]), mainWin);
            if (slave == nullptr) continue;
            Packer *slavePtr = FindPacker(slave);
            if (slavePtr && slavePtr->masterPtr) Unpack(slavePtr);
        }
        Tcl_ResetResult(interp);
        return TCL_OK;
    case PACK_INFO: {
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "window");
            return TCL_ERROR;
        }
        Zu_Window slave = Zu_NameToWindow(interp, arg2, mainWin);
        if (slave == nullptr) return TCL_ERROR;
        Packer *slavePtr = FindPacker(slave);
        if (slavePtr == nullptr || slavePtr->masterPtr == nullptr) return NotPacked(interp, arg2);
        Tcl_SetObjResult(interp, InfoObj(slavePtr));
        return TCL_OK;
    }
    case PACK_PROPAGATE: {
        if (objc > 4) {
            Tcl_WrongNumArgs(interp, 2, objv, "window ?boolean?");
            return TCL_ERROR;
        }
        Zu_Window master = Zu_NameToWindow(interp, arg2, mainWin);
        if (master == nullptr) return TCL_ERROR;
        Packer *masterPtr = GetPacker(master);
        if (objc == 3) {
            Tcl_SetObjResult(interp, Tcl_NewBooleanObj(!(masterPtr->flags & DONT_PROPAGATE)));
            return TCL_OK;
        }
        int propagate;
        if (Tcl_GetBooleanFromObj(interp, objv[3], &propagate) != TCL_OK) return TCL_ERROR;
        if (propagate) {
            if (masterPtr->slavePtr) {
                if (ZuSetGeometryMaster(interp, master, "pack") != TCL_OK) return TCL_ERROR;
                masterPtr->flags |= ALLOCED_MASTER;
            }
            masterPtr->flags &= ~DONT_PROPAGATE;
            if (masterPtr->slavePtr) ScheduleArrange(masterPtr);
        } else {
            if (masterPtr->flags & ALLOCED_MASTER) {
                ZuFreeGeometryMaster(master, "pack");
                masterPtr->flags &= ~ALLOCED_MASTER;
            }
            masterPtr->flags |= DONT_PROPAGATE;
        }
        return TCL_OK;
    }
    case PACK_SLAVES: {
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "window");
            return TCL_ERROR;
        }
        Zu_Window master = Zu_NameToWindow(interp, arg2, mainWin);
        if (master == nullptr) return TCL_ERROR;
        Tcl_Obj *r = Tcl_NewListObj(0, nullptr);
        if (Packer *masterPtr = FindPacker(master)) {
            for (Packer *s = masterPtr->slavePtr; s; s = s->nextPtr) {
                Tcl_ListObjAppendElement(nullptr, r, Tcl_NewStringObj(Zu_PathName(s->zuwin), -1));
            }
        }
        Tcl_SetObjResult(interp, r);
        return TCL_OK;
    }
    }
    return ZuError(interp, {"ZU", "API_ABUSE"}, "internal error in pack");
}
