// pack.cc -- the packer: arranges slaves along the sides of a shrinking
// cavity.
//
// A master's slaves are kept in packing order. An arrangement runs at idle
// time; it first asks for the master size the slaves need and, when that
// request differs, stops and runs again once the master has its new size.
// While slaves are moved and mapped, scripts bound to their Configure and
// Map events may repack anything: every such change aborts the running
// arrangement through the master's abort flag and schedules a fresh one.

#include "geometry/zuGeomSlave.h"

namespace {

enum Side { TOP, BOTTOM, LEFT, RIGHT };
const char *const sideNames[] = {"top", "bottom", "left", "right", nullptr};

struct Packer {
    ZuGeomNode node;  // first: the packer's records are nodes
    Side side;
    Zu_Anchor anchor;
    int padX, padY;
    int padLeft, padTop;
    int iPadX, iPadY;
};
static_assert(offsetof(Packer, node) == 0, "a packer record is its node");

// Packer flags, beside the base's.
enum : int {
    FILLX = ZU_GEOM_FIRST_OWN_FLAG,
    FILLY = ZU_GEOM_FIRST_OWN_FLAG << 1,
    EXPAND = ZU_GEOM_FIRST_OWN_FLAG << 2,
    OLD_STYLE = ZU_GEOM_FIRST_OWN_FLAG << 3,
};

void ArrangePacking(ClientData clientData);
void PackStructureProc(ZuGeomNode *nodePtr, XEvent *eventPtr);

const ZuGeomManager packer = {{"pack", ZuGeomRequestProc, ZuGeomLostSlaveProc},
                              ArrangePacking,
                              "pack",
                              nullptr,
                              nullptr,
                              PackStructureProc};
ZuGeomRegistration registration(&packer);

inline Packer *P(ZuGeomNode *n) { return reinterpret_cast<Packer *>(n); }
inline Packer *MasterOf(const Packer *p) { return P(p->node.masterPtr); }
inline Packer *Next(const Packer *p) { return P(p->node.nextPtr); }
inline Packer *FirstSlave(const Packer *p) { return P(p->node.slavePtr); }
inline Zu_Window WinOf(const Packer *p) { return p->node.zuwin; }
inline ZuWindow *Win(const Packer *p) { return ZuWin(p->node.zuwin); }

// GetPacker --
//   The packer record of a window, created on first use with the default
//   settings.
Packer *GetPacker(Zu_Window zuwin) {
    bool isNew;
    auto *packPtr = P(ZuGeomGetNode(zuwin, &packer, sizeof(Packer), &isNew));
    if (isNew) {
        packPtr->side = TOP;
        packPtr->anchor = ZU_ANCHOR_CENTER;
    }
    return packPtr;
}

// FindPacker --
//   The packer record of a window if it has one.
Packer *FindPacker(Zu_Window zuwin) { return P(ZuGeomFindNode(zuwin, &packer)); }

Packer *LastSlave(Packer *masterPtr) { return P(masterPtr->node.lastSlavePtr); }

// XExpansion --
//   The extra width an expanding left/right slave gets: an equal share of
//   what is left after the natural widths of it and all later slaves,
//   limited so that later top/bottom slaves still fit.
int XExpansion(Packer *slavePtr, int cavityWidth) {
    int minExpand = cavityWidth, numExpand = 0;
    for (; slavePtr; slavePtr = Next(slavePtr)) {
        int childWidth =
            Win(slavePtr)->reqWidth + slavePtr->node.doubleBw + slavePtr->padX + slavePtr->iPadX;
        if (slavePtr->side == TOP || slavePtr->side == BOTTOM) {
            if (numExpand) {
                int curExpand = (cavityWidth - childWidth) / numExpand;
                if (curExpand < minExpand) minExpand = curExpand;
            }
        } else {
            cavityWidth -= childWidth;
            if (slavePtr->node.flags & EXPAND) numExpand++;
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
    for (; slavePtr; slavePtr = Next(slavePtr)) {
        int childHeight =
            Win(slavePtr)->reqHeight + slavePtr->node.doubleBw + slavePtr->padY + slavePtr->iPadY;
        if (slavePtr->side == LEFT || slavePtr->side == RIGHT) {
            if (numExpand) {
                int curExpand = (cavityHeight - childHeight) / numExpand;
                if (curExpand < minExpand) minExpand = curExpand;
            }
        } else {
            cavityHeight -= childHeight;
            if (slavePtr->node.flags & EXPAND) numExpand++;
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
    masterPtr->node.flags &= ~ZU_GEOM_ARRANGE_PENDING;
    if (WinOf(masterPtr) == nullptr || FirstSlave(masterPtr) == nullptr) return;
    ZuGeomArrangement run(&masterPtr->node);
    ZuWindow *master = Win(masterPtr);

    // Pass 1: the size the slaves need.
    // Summed wide: each term fits in an int, their sum may not.
    long long width = ZU_EXTRA(master, internalBorderLeft) + ZU_EXTRA(master, internalBorderRight);
    long long height = ZU_EXTRA(master, internalBorderTop) + ZU_EXTRA(master, internalBorderBottom);
    long long maxWidth = width, maxHeight = height;
    for (Packer *s = FirstSlave(masterPtr); s; s = Next(s)) {
        ZuWindow *w = Win(s);
        if (s->side == TOP || s->side == BOTTOM) {
            long long tmp = 0LL + w->reqWidth + s->node.doubleBw + s->padX + s->iPadX + width;
            if (tmp > maxWidth) maxWidth = tmp;
            height += 0LL + w->reqHeight + s->node.doubleBw + s->padY + s->iPadY;
        } else {
            long long tmp = 0LL + w->reqHeight + s->node.doubleBw + s->padY + s->iPadY + height;
            if (tmp > maxHeight) maxHeight = tmp;
            width += 0LL + w->reqWidth + s->node.doubleBw + s->padX + s->iPadX;
        }
    }
    if (width > maxWidth) maxWidth = width;
    if (height > maxHeight) maxHeight = height;
    if (maxWidth < ZU_EXTRA(master, minReqWidth)) maxWidth = ZU_EXTRA(master, minReqWidth);
    if (maxHeight < ZU_EXTRA(master, minReqHeight)) maxHeight = ZU_EXTRA(master, minReqHeight);
    int reqWidth = ZuClampSize(maxWidth), reqHeight = ZuClampSize(maxHeight);

    if (!(masterPtr->node.flags & ZU_GEOM_DONT_PROPAGATE) &&
        (reqWidth != master->reqWidth || reqHeight != master->reqHeight)) {
        Zu_GeometryRequest(WinOf(masterPtr), reqWidth, reqHeight);
        ZuGeomQueueArrange(&masterPtr->node);
        return;
    }

    // Pass 2: place each slave in its parcel of the shrinking cavity.
    int cavityX = ZU_EXTRA(master, internalBorderLeft),
        cavityY = ZU_EXTRA(master, internalBorderTop);
    int cavityWidth = master->changes.width - ZU_EXTRA(master, internalBorderLeft) -
                      ZU_EXTRA(master, internalBorderRight);
    int cavityHeight = master->changes.height - ZU_EXTRA(master, internalBorderTop) -
                       ZU_EXTRA(master, internalBorderBottom);
    for (Packer *s = FirstSlave(masterPtr); s; s = Next(s)) {
        ZuWindow *w = Win(s);
        int frameX, frameY, frameWidth, frameHeight;
        if (s->side == TOP || s->side == BOTTOM) {
            frameWidth = cavityWidth;
            frameHeight = w->reqHeight + s->node.doubleBw + s->padY + s->iPadY;
            if (s->node.flags & EXPAND) frameHeight += YExpansion(s, cavityHeight);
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
            frameWidth = w->reqWidth + s->node.doubleBw + s->padX + s->iPadX;
            if (s->node.flags & EXPAND) frameWidth += XExpansion(s, cavityWidth);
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
        if (!(s->node.flags & OLD_STYLE)) {
            borders[0] = s->padLeft;
            borders[1] = s->padX - s->padLeft;
            borders[2] = s->padTop;
            borders[3] = s->padY - s->padTop;
            borderX = s->padX;
            borderY = s->padY;
        }
        int width = w->reqWidth + s->node.doubleBw + s->iPadX;
        if ((s->node.flags & FILLX) || width > frameWidth - borderX) width = frameWidth - borderX;
        int height = w->reqHeight + s->node.doubleBw + s->iPadY;
        if ((s->node.flags & FILLY) || height > frameHeight - borderY)
            height = frameHeight - borderY;
        int x, y;
        PlaceInParcel(s, frameX, frameY, frameWidth, frameHeight, width, height, borders, &x, &y);
        width -= s->node.doubleBw;
        height -= s->node.doubleBw;

        if (ZuGeomPlaceSlave(WinOf(s), WinOf(masterPtr), x, y, width, height, run.AbortFlag())) {
            break;
        }
    }
}

// CheckHierarchy --
//   A slave may be packed in master only if its parent is master or an
//   ancestor of master below any top-level window, master is not the
//   slave, and master's place does not depend on the slave's.
int CheckHierarchy(Tcl_Interp *interp, Packer *slavePtr, Packer *masterPtr, const char *slaveName) {
    const char *masterName = Win(masterPtr)->pathName;
    switch (ZuGeomCheckHierarchy(WinOf(slavePtr), WinOf(masterPtr), true)) {
    case ZU_GEOM_FITS: return TCL_OK;
    case ZU_GEOM_OUTSIDE:
        return ZuError(interp, {"ZU", "GEOMETRY", "HIERARCHY"}, "can't pack %s inside %s",
                       slaveName, masterName);
    case ZU_GEOM_SELF:
        return ZuError(interp, {"ZU", "GEOMETRY", "SELF"}, "can't pack %s inside itself",
                       slaveName);
    default:
        return ZuError(interp, {"ZU", "GEOMETRY", "LOOP"},
                       "can't put %s inside %s, would cause management loop", slaveName,
                       masterName);
    }
}

// Insert --
//   Puts a slave into master's list after prevPtr (at the front when
//   prevPtr is null), makes the packer its manager and claims the master.
int Insert(Tcl_Interp *interp, Packer *slavePtr, Packer *masterPtr, Packer *prevPtr) {
    if (MasterOf(slavePtr)) {
        ZuGeomUnmaintain(WinOf(slavePtr), WinOf(MasterOf(slavePtr)));
        ZuGeomUnlink(&slavePtr->node);
    }
    ZuGeomLink(&slavePtr->node, &masterPtr->node, prevPtr ? &prevPtr->node : nullptr);
    if (ZuGeomTakeSlave(interp, &slavePtr->node, &masterPtr->node) != TCL_OK) return TCL_ERROR;
    if (ZuGeomClaim(interp, &masterPtr->node) != TCL_OK) {
        Zu_ManageGeometry(WinOf(slavePtr), nullptr, nullptr);
        ZuGeomUnlink(&slavePtr->node);
        return TCL_ERROR;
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
        slavePtr->node.flags &= ~OLD_STYLE;
        if (MasterOf(slavePtr) == nullptr) {
            slavePtr->side = TOP;
            slavePtr->anchor = ZU_ANCHOR_CENTER;
            slavePtr->padX = slavePtr->padY = slavePtr->padLeft = slavePtr->padTop = 0;
            slavePtr->iPadX = slavePtr->iPadY = 0;
            slavePtr->node.flags &= ~(FILLX | FILLY | EXPAND);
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
                if (MasterOf(otherPtr) == nullptr) return NotPacked(interp, string);
                masterPtr = MasterOf(otherPtr);
                prevPtr = (index == CONF_AFTER) ? otherPtr : P(ZuGeomPrevious(&otherPtr->node));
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
                slavePtr->node.flags =
                    tmp ? (slavePtr->node.flags | EXPAND) : (slavePtr->node.flags & ~EXPAND);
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
                slavePtr->node.flags = (slavePtr->node.flags & ~(FILLX | FILLY)) | fill;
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
                if (ZuGeomParseIPad(interp, slave, value, index == CONF_IPADX,
                                    index == CONF_IPADX ? &slavePtr->iPadX : &slavePtr->iPadY) !=
                    TCL_OK) {
                    return TCL_ERROR;
                }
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
        if (!(MasterOf(slavePtr) && !positionGiven) && prevPtr != slavePtr) {
            if (masterPtr == nullptr) {
                masterPtr = GetPacker(ZuHandle(ZuWin(slave)->parentPtr));
                prevPtr = LastSlave(masterPtr);
            }
            if (CheckHierarchy(interp, slavePtr, masterPtr, slaveName) != TCL_OK) {
                return TCL_ERROR;
            }
            if (Insert(interp, slavePtr, masterPtr, prevPtr) != TCL_OK) return TCL_ERROR;
        }
        if (MasterOf(slavePtr)) ZuGeomScheduleArrange(&MasterOf(slavePtr)->node);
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
        packPtr->node.flags &= ~(FILLX | FILLY | EXPAND);
        packPtr->node.flags |= OLD_STYLE;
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
                packPtr->node.flags |= EXPAND;
            } else if (strcmp(word, "fill") == 0) {
                packPtr->node.flags |= FILLX | FILLY;
            } else if (strcmp(word, "fillx") == 0) {
                packPtr->node.flags |= FILLX;
            } else if (strcmp(word, "filly") == 0) {
                packPtr->node.flags |= FILLY;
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
        ZuGeomScheduleArrange(&masterPtr->node);
        prevPtr = packPtr;
    }
    return TCL_OK;
}

// PackStructureProc --
//   Structure events of packers and packed windows.
void PackStructureProc(ZuGeomNode *nodePtr, XEvent *eventPtr) {
    Zu_Window zuwin = nodePtr->zuwin;
    ZuGeomStructureEvent(nodePtr, eventPtr);
    if (eventPtr->type != DestroyNotify) return;
    ZuGeomRemoveNode(zuwin, nodePtr);
    Tcl_EventuallyFree(nodePtr, TCL_DYNAMIC);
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
    add("-in", Tcl_NewStringObj(Zu_PathName(WinOf(MasterOf(s))), -1));
    add("-anchor", Tcl_NewStringObj(Zu_NameOfAnchor(s->anchor), -1));
    add("-expand", Tcl_NewIntObj((s->node.flags & EXPAND) != 0));
    add("-fill", Tcl_NewStringObj(fillNames[(s->node.flags & (FILLX | FILLY)) / FILLX], -1));
    add("-ipadx", Tcl_NewIntObj(s->iPadX / 2));
    add("-ipady", Tcl_NewIntObj(s->iPadY / 2));
    ZuAppendPadAmount(r, "-padx", s->padLeft, s->padX);
    ZuAppendPadAmount(r, "-pady", s->padTop, s->padY);
    add("-side", Tcl_NewStringObj(sideNames[s->side], -1));
    return r;
}

}  // namespace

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
    ZuGeomCommandScope scope;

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
        if (packPtr == nullptr || MasterOf(packPtr) == nullptr) return NotPacked(interp, arg2);
        Packer *prevPtr = (index == PACK_AFTER) ? packPtr : P(ZuGeomPrevious(&packPtr->node));
        return PackAfter(interp, prevPtr, MasterOf(packPtr), objc - 3, objv + 3, mainWin);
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
            if (slavePtr) ZuGeomForget(&slavePtr->node);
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
        if (slavePtr == nullptr || MasterOf(slavePtr) == nullptr) return NotPacked(interp, arg2);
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
        return ZuGeomPropagate(interp, &GetPacker(master)->node, objc == 4 ? objv[3] : nullptr);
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
            for (Packer *s = FirstSlave(masterPtr); s; s = Next(s)) {
                Tcl_ListObjAppendElement(nullptr, r, Tcl_NewStringObj(Zu_PathName(WinOf(s)), -1));
            }
        }
        Tcl_SetObjResult(interp, r);
        return TCL_OK;
    }
    }
    return ZuError(interp, {"ZU", "API_ABUSE"}, "internal error in pack");
}
