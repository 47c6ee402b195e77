// panedwindow.cc -- the panedwindow widget: a container that arranges its
// panes side by side along one axis, with sashes (and handles) between
// them that the bindings drag, and a proxy window the bindings show as a
// ghost sash. Its panes are managed through the geometry protocol as the
// manager "panedwindow"; the layout arithmetic is in panedLayout.cc.

#include "widgets/zuPanedInt.h"

#include "geometry/zuGeomSlave.h"

namespace {

// Implements the panedwindow command: its options, its subcommands, its role as geometry manager
// for the panes, and its drawing. Subcommands and window events change the pane array or the
// stored sizes, then call ZuPanedComputeGeometry, which requests a size and schedules a redraw;
// DisplayPanedWindow arranges the panes first if the layout is stale. Changes to the array bump
// the generation counter, which makes a running arrangement stop. A pane record is reached through
// its window's handler and its manager data, so both ties matter when it is freed. The proxy is a
// separate window that only ProxyCmd shows.
enum : int {
    PW_GEOMETRY = 0x1,    // the option changes the layout
    PW_SASHCURSOR = 0x2,  // the sash cursor is looked up again
};

// A word's position is the value kept in the record: the code tests orient == 0 for horizontal,
// and the stretch words must keep the order of the ZU_STRETCH_ values.
const char *const orientStrings[] = {"horizontal", "vertical", nullptr};
const char *const stretchStrings[] = {"always", "first", "last", "middle", "never", nullptr};

// ---- The sticky option ------------------------------------------------

int SetSticky(ClientData, Tcl_Interp *interp, Zu_Window, Tcl_Obj **valuePtr, char *recordPtr,
              int internalOffset, char *saveInternalPtr, int) {
    // Letters accumulate in any order and case, with blanks and commas skipped, so "n, S" sticks
    // to both top and bottom. An empty string leaves 0, which centres the window.
    int sticky = 0;
    if (*valuePtr != nullptr) {
        const char *text = Tcl_GetString(*valuePtr);
        for (const char *c = text; *c; c++) {
            switch (*c) {
            case 'n':
            case 'N': sticky |= ZU_STICK_N; break;
            case 'e':
            case 'E': sticky |= ZU_STICK_E; break;
            case 's':
            case 'S': sticky |= ZU_STICK_S; break;
            case 'w':
            case 'W': sticky |= ZU_STICK_W; break;
            case ' ':
            case ',':
            case '\t':
            case '\r':
            case '\n': break;
            default:
                // Returned before the record is written, so a bad value leaves the old setting as
                // it was.
                return ZuError(interp, {"ZU", "VALUE", "STICKY"},
                               "bad stickyness value \"%s\": must be a string containing zero or "
                               "more of n, e, s, and w",
                               text);
            }
        }
    }
    // A negative offset means there is no field to fill, so the value is only checked. Otherwise
    // the old value is saved first for RestoreSticky.
    if (internalOffset >= 0) {
        int *internalPtr = reinterpret_cast<int *>(recordPtr + internalOffset);
        *reinterpret_cast<int *>(saveInternalPtr) = *internalPtr;
        *internalPtr = sticky;
    }
    return TCL_OK;
}

Tcl_Obj *GetSticky(ClientData, Zu_Window, char *recordPtr, int internalOffset) {
    int sticky = *reinterpret_cast<int *>(recordPtr + internalOffset);
    // Four letters at most. The length is passed along, so no terminator is needed. The order is
    // fixed: a value set as "WN" reads back as "nw".
    char buf[5];
    int n = 0;
    if (sticky & ZU_STICK_N) buf[n++] = 'n';
    if (sticky & ZU_STICK_E) buf[n++] = 'e';
    if (sticky & ZU_STICK_S) buf[n++] = 's';
    if (sticky & ZU_STICK_W) buf[n++] = 'w';
    return Tcl_NewStringObj(buf, n);
}

// Puts back what SetSticky saved when a later option in the same call fails.
void RestoreSticky(ClientData, Zu_Window, char *internalPtr, char *saveInternalPtr) {
    *reinterpret_cast<int *>(internalPtr) = *reinterpret_cast<int *>(saveInternalPtr);
}

const Zu_ObjCustomOption stickyOption = {"sticky",      SetSticky, GetSticky,
                                         RestoreSticky, nullptr,   nullptr};

// ---- Option templates -------------------------------------------------

#define P(field) ZU_OFFSET(ZuPanedWindow, field)
#define S(field) ZU_OFFSET(ZuPane, field)

// PW_GEOMETRY marks the options after which PanedWindowApply requests a new size; colours, cursor
// and reliefs need just the redraw. An empty -width or -height means that axis follows the panes.
const Zu_OptionSpec pwOptSpec[] = {
    ZuOptBorder("-background", "background", "Background", "#d9d9d9", P(background))
        .Mono("#ffffff"),
    ZuOptSynonym("-bd", "-borderwidth"),
    ZuOptSynonym("-bg", "-background"),
    ZuOptPixels("-borderwidth", "borderWidth", "BorderWidth", "1", P(borderWidth))
        .Mask(PW_GEOMETRY),
    ZuOptCursor("-cursor", "cursor", "Cursor", "", P(cursor)).NullOk(),
    ZuOptPixels("-handlepad", "handlePad", "HandlePad", "8", P(handlePad)).Mask(PW_GEOMETRY),
    ZuOptPixels("-handlesize", "handleSize", "HandleSize", "8", P(handleSize))
        .Obj(P(handleSizePtr))
        .Mask(PW_GEOMETRY),
    ZuOptPixels("-height", "height", "Height", "", P(height))
        .Obj(P(heightPtr))
        .NullOk()
        .Mask(PW_GEOMETRY),
    ZuOptBoolean("-opaqueresize", "opaqueResize", "OpaqueResize", "1", P(resizeOpaque)),
    ZuOptStringTable("-orient", "orient", "Orient", "horizontal", P(orient), orientStrings)
        .Mask(PW_GEOMETRY),
    ZuOptRelief("-relief", "relief", "Relief", "flat", P(relief)),
    // A cursor for the bindings, not the window's own: kept as text and
    // looked up by Apply.
    ZuOptString("-sashcursor", "sashCursor", "Cursor", "", -1)
        .Obj(P(sashCursorPtr))
        .NullOk()
        .Mask(PW_SASHCURSOR),
    ZuOptPixels("-sashpad", "sashPad", "SashPad", "0", P(sashPad))
        .Obj(P(sashPadPtr))
        .Mask(PW_GEOMETRY),
    ZuOptRelief("-sashrelief", "sashRelief", "Relief", "flat", P(sashRelief)),
    ZuOptPixels("-sashwidth", "sashWidth", "Width", "3", P(sashWidth))
        .Obj(P(sashWidthPtr))
        .Mask(PW_GEOMETRY),
    ZuOptBoolean("-showhandle", "showHandle", "ShowHandle", "0", P(showHandle)).Mask(PW_GEOMETRY),
    ZuOptPixels("-width", "width", "Width", "", P(width))
        .Obj(P(widthPtr))
        .NullOk()
        .Mask(PW_GEOMETRY),
    ZuOptEnd(),
};

// -after and -before act as instructions to ConfigureSlaves, yet they stay in the pane's record
// like the others, which is why Unlink has to clear them when the named window leaves.
const Zu_OptionSpec paneOptSpec[] = {
    ZuOptWindow("-after", nullptr, nullptr, "", S(after)).NullOk(),
    ZuOptWindow("-before", nullptr, nullptr, "", S(before)).NullOk(),
    ZuOptPixels("-height", nullptr, nullptr, "", S(height)).Obj(S(heightPtr)).NullOk(),
    ZuOptBoolean("-hide", "hide", "Hide", "0", S(hide)),
    ZuOptPixels("-minsize", nullptr, nullptr, "0", S(minSize)),
    ZuOptPixels("-padx", nullptr, nullptr, "0", S(padx)),
    ZuOptPixels("-pady", nullptr, nullptr, "0", S(pady)),
    ZuOptCustom("-sticky", nullptr, nullptr, "nsew", S(sticky), &stickyOption),
    ZuOptStringTable("-stretch", nullptr, nullptr, "last", S(stretch), stretchStrings),
    ZuOptPixels("-width", nullptr, nullptr, "", S(width)).Obj(S(widthPtr)).NullOk(),
    ZuOptEnd(),
};

ZuPanedWindow *Rec(void *recordPtr) { return static_cast<ZuPanedWindow *>(recordPtr); }

// ---- The panes as a geometry manager ----------------------------------

void PanedWindowReqProc(ClientData clientData, Zu_Window zuwin);
void PanedWindowLostSlaveProc(ClientData clientData, Zu_Window zuwin);

// The manager data of a pane's window is its ZuPane, so the callbacks start from the pane and find
// the panedwindow through masterPtr.
const ZuGeomManager paneManager = {{"panedwindow", PanedWindowReqProc, PanedWindowLostSlaveProc},
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   [](ClientData d) -> Zu_Window {
                                       // A pane already unlinked has no master, and the answer is
                                       // then null.
                                       ZuPanedWindow *pw = static_cast<ZuPane *>(d)->masterPtr;
                                       return pw ? pw->core.zuwin : nullptr;
                                   }};
ZuGeomRegistration registration(&paneManager);

void SlaveStructureProc(ClientData clientData, XEvent *eventPtr);

// Sizes beyond what a window can be are cut to that, so sums stay in range.
constexpr int maxSize = 32767;

// Runs after options are applied to a real pane. The minimum may not be negative, while pads may;
// a width or height of 0 or less counts as not set.
void ClampPane(ZuPane *p) {
    p->minSize = std::clamp(p->minSize, 0, maxSize);
    p->padx = std::clamp(p->padx, -maxSize, maxSize);
    p->pady = std::clamp(p->pady, -maxSize, maxSize);
    p->width = std::clamp(p->width, -maxSize, maxSize);
    p->height = std::clamp(p->height, -maxSize, maxSize);
}

void FreePane(ZuPanedWindow *pw, ZuPane *p) {
    // The options are freed through the table, so slaveOpts must still exist; PanedWindowRelease
    // therefore deletes the table after the panes.
    Zu_FreeConfigOptions(reinterpret_cast<char *>(p), pw->slaveOpts, pw->core.zuwin);
    ZuFree(p);
}

// Unlink --
//   Takes a pane out of its panedwindow; other panes' -after and -before
//   naming its window are cleared; the panes are arranged again.
void Unlink(ZuPane *p) {
    ZuPanedWindow *pw = p->masterPtr;
    // A pane without a master is already out, which makes a second call harmless.
    if (pw == nullptr) return;
    int i = 0;
    while (i < pw->numSlaves && pw->slaves[i] != p) i++;
    if (i == pw->numSlaves) return;
    // Closes the gap without changing the order, so sash indexes after the removed pane drop by
    // one.
    for (int j = i; j + 1 < pw->numSlaves; j++) pw->slaves[j] = pw->slaves[j + 1];
    pw->numSlaves--;
    for (int j = 0; j < pw->numSlaves; j++) {
        ZuPane *other = pw->slaves[j];
        // The leaving window may be about to be destroyed, and the option would go on naming it.
        if (other->after == p->zuwin) other->after = nullptr;
        if (other->before == p->zuwin) other->before = nullptr;
    }
    pw->flags |= ZU_PW_RELAYOUT;
    // A ZuPanedArrangePanes further up the stack compares this counter and returns before it
    // touches the shifted array.
    pw->generation++;
    ZuPanedEventuallyRedraw(pw);
    p->masterPtr = nullptr;
}

// ReleasePane --
//   A pane's window leaves the panedwindow (forget, or another manager
//   took it): no handler, not maintained, unmapped, record freed.
void ReleasePane(ZuPanedWindow *pw, ZuPane *p) {
    // Copied out because the record is freed at the end while the window lives on.
    Zu_Window slave = p->zuwin;
    if (pw->core.zuwin) ZuGeomUnmaintain(slave, pw->core.zuwin);
    Unlink(p);
    // The handler carries the pane as its data, so it has to go before the record does.
    Zu_DeleteEventHandler(slave, StructureNotifyMask, SlaveStructureProc, p);
    Zu_UnmapWindow(slave);
    FreePane(pw, p);
}

// The pending flag is cleared inside ZuPanedArrangePanes, so new requests can queue this again.
void ArrangeWhenIdle(ClientData clientData) { ZuPanedArrangePanes(Rec(clientData)); }

void PanedWindowReqProc(ClientData clientData, Zu_Window) {
    auto *p = static_cast<ZuPane *>(clientData);
    ZuPanedWindow *pw = p->masterPtr;
    if (pw == nullptr || pw->core.zuwin == nullptr) return;
    // Once shown, a pane's request does not alter the stored sizes or the panedwindow's own
    // request; the panes are just fitted again into the present size. The flag folds many requests
    // into one idle call.
    if (Zu_IsMapped(pw->core.zuwin)) {
        if (!(pw->flags & ZU_PW_ARRANGE_PENDING)) {
            pw->flags |= ZU_PW_ARRANGE_PENDING;
            Tcl_DoWhenIdle(ArrangeWhenIdle, pw);
        }
        return;
    }
    // Before the first showing, a stored size still follows the window, but only on an axis where
    // no explicit size was given.
    int bw2 = 2 * Zu_BorderWidth(p->zuwin);
    if (p->width <= 0) p->paneWidth = Zu_ReqWidth(p->zuwin) + bw2;
    if (p->height <= 0) p->paneHeight = Zu_ReqHeight(p->zuwin) + bw2;
    ZuPanedComputeGeometry(pw);
}

void PanedWindowLostSlaveProc(ClientData clientData, Zu_Window) {
    auto *p = static_cast<ZuPane *>(clientData);
    ZuPanedWindow *pw = p->masterPtr;
    if (pw == nullptr) return;
    // The panedwindow is used after the pane is released, so its record is held until then.
    ZuPreserved keep(pw);
    ReleasePane(pw, p);
    ZuPanedComputeGeometry(pw);
}

// The window is already being destroyed, so unlike ReleasePane this does not unmap it or remove
// the handler; it just drops the record and closes the gap.
void SlaveStructureProc(ClientData clientData, XEvent *eventPtr) {
    if (eventPtr->type != DestroyNotify) return;
    auto *p = static_cast<ZuPane *>(clientData);
    ZuPanedWindow *pw = p->masterPtr;
    if (pw == nullptr) return;
    ZuPreserved keep(pw);
    Unlink(p);
    FreePane(pw, p);
    ZuPanedComputeGeometry(pw);
}

// The index counts hidden panes too and is the same number the sash commands use. The result is -1
// when the window is not a pane here.
int IndexOf(const ZuPanedWindow *pw, Zu_Window zuwin) {
    for (int i = 0; i < pw->numSlaves; i++) {
        if (pw->slaves[i]->zuwin == zuwin) return i;
    }
    return -1;
}

// ConfigureSlaves --
//   add, and paneconfigure with options: every named window is checked,
//   then the options (on a scratch record) and the -after or -before
//   target, before anything changes. Panes already there take the options
//   (and move when -after or -before is given); new windows become panes,
//   at the insertion point or at the end.
int ConfigureSlaves(ZuPanedWindow *pw, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Zu_Window zuwin = pw->core.zuwin;
    // Words 0 and 1 are the widget and the subcommand. In ".p add .a .b -minsize 20" the windows
    // are words 2 and 3, and firstOption becomes 4.
    int firstOption = 2;
    while (firstOption < objc && Tcl_GetString(objv[firstOption])[0] != '-') firstOption++;
    std::vector<Zu_Window> windows;
    for (int i = 2; i < firstOption; i++) {
        const char *name = Tcl_GetString(objv[i]);
        Zu_Window slave = Zu_NameToWindow(interp, name, zuwin);
        if (slave == nullptr) return TCL_ERROR;
        if (slave == zuwin) {
            return ZuError(interp, {"ZU", "GEOMETRY", "SELF"}, "can't add %s to itself", name);
        }
        if (Zu_IsTopLevel(slave)) {
            return ZuError(interp, {"ZU", "GEOMETRY", "TOPLEVEL"}, "can't add toplevel %s to %s",
                           name, Zu_PathName(zuwin));
        }
        // The two refusals share a message and differ in the error code, so scripts can tell a
        // management loop from a misplaced window.
        switch (ZuGeomCheckHierarchy(slave, zuwin, true)) {
        case ZU_GEOM_FITS: break;
        case ZU_GEOM_LOOP:
            return ZuError(interp, {"ZU", "GEOMETRY", "LOOP"}, "can't add %s to %s", name,
                           Zu_PathName(zuwin));
        default:
            return ZuError(interp, {"ZU", "GEOMETRY", "HIERARCHY"}, "can't add %s to %s", name,
                           Zu_PathName(zuwin));
        }
        windows.push_back(slave);
    }

    // The options on a scratch record: checks them and finds the target.
    ZuPane scratch;
    // Zeroed so the guard can free the record even if parsing stops at the first option.
    memset(static_cast<void *>(&scratch), 0, sizeof scratch);
    int nOptions = objc - firstOption;
    Tcl_Obj *const *options = objv + firstOption;
    // Frees the scratch options on every return below, error or not.
    struct ScratchGuard {
        ZuPanedWindow *pw;
        ZuPane *p;
        ~ScratchGuard() {
            Zu_FreeConfigOptions(reinterpret_cast<char *>(p), pw->slaveOpts, pw->core.zuwin);
        }
    } scratchGuard{pw, &scratch};
    if (Zu_SetOptions(interp, reinterpret_cast<char *>(&scratch), pw->slaveOpts, nOptions, options,
                      zuwin, nullptr, nullptr) != TCL_OK) {
        return TCL_ERROR;
    }
    int insertIndex = -1;
    // When both are given, -after wins.
    Zu_Window target = scratch.after ? scratch.after : scratch.before;
    if (target != nullptr) {
        int index = IndexOf(pw, target);
        if (index < 0) {
            return ZuError(interp, {"ZU", "PANEDWINDOW", "UNMANAGED"},
                           "window \"%s\" is not managed by %s", Zu_PathName(target),
                           Zu_PathName(zuwin));
        }
        // An index into the order before the change: with the target at 1, -after gives 2 and
        // -before gives 1.
        insertIndex = scratch.after ? index + 1 : index;
    }

    std::vector<ZuPane *> inserts;
    // A copy of the present order. A pane that moves is replaced by null here instead of being
    // erased, so insertIndex keeps its meaning.
    std::vector<ZuPane *> old(pw->slaves, pw->slaves + pw->numSlaves);
    int created = 0;
    for (Zu_Window slave : windows) {
        bool found = false;
        for (ZuPane *&p : old) {
            if (p == nullptr || p->zuwin != slave) continue;
            // The result is not checked, because the same options were already accepted on the
            // scratch record.
            Zu_SetOptions(interp, reinterpret_cast<char *>(p), pw->slaveOpts, nOptions, options,
                          zuwin, nullptr, nullptr);
            ClampPane(p);
            // Without a target the pane takes its new options and keeps its place.
            if (insertIndex >= 0) {
                inserts.push_back(p);
                p = nullptr;
            }
            found = true;
            break;
        }
        if (found) continue;
        // A window named twice in one call: its pane is already waiting in inserts, and a second
        // record for it must not be made.
        bool named = false;
        for (ZuPane *p : inserts) named = named || p->zuwin == slave;
        if (named) continue;
        auto *p = ZuAlloc<ZuPane>();
        memset(static_cast<void *>(p), 0, sizeof *p);
        // Defaults first, then the given options on top; fields set by hand follow, since both
        // calls work on the zeroed record.
        Zu_InitOptions(interp, reinterpret_cast<char *>(p), pw->slaveOpts, zuwin);
        Zu_SetOptions(interp, reinterpret_cast<char *>(p), pw->slaveOpts, nOptions, options, zuwin,
                      nullptr, nullptr);
        ClampPane(p);
        p->zuwin = slave;
        p->masterPtr = pw;
        int bw2 = 2 * Zu_BorderWidth(slave);
        // The starting size is the explicit one or the window's request with its X border; later
        // changes come from requests before the first showing, or from sash moves.
        p->paneWidth = p->width > 0 ? p->width : Zu_ReqWidth(slave) + bw2;
        p->paneHeight = p->height > 0 ? p->height : Zu_ReqHeight(slave) + bw2;
        Zu_CreateEventHandler(slave, StructureNotifyMask, SlaveStructureProc, p);
        // Takes the window over from any earlier manager, whose lost-slave procedure may run at
        // this point. The pane is already filled in by then.
        Zu_ManageGeometry(slave, &paneManager.type, p);
        inserts.push_back(p);
        created++;
    }
    // Drops anything the option calls left as a result, so a successful call returns an empty
    // string.
    Tcl_ResetResult(interp);

    // The new order.
    std::vector<ZuPane *> order;
    if (insertIndex < 0) {
        for (ZuPane *p : old) {
            if (p) order.push_back(p);
        }
        order.insert(order.end(), inserts.begin(), inserts.end());
    } else {
        // Old order a, b, c, d with d moved after a: insertIndex is 1 and d's slot is null, so
        // this copies a, then d follows, then b and c.
        for (int i = 0; i < insertIndex && i < static_cast<int>(old.size()); i++) {
            if (old[i]) order.push_back(old[i]);
        }
        order.insert(order.end(), inserts.begin(), inserts.end());
        for (int i = insertIndex; i < static_cast<int>(old.size()); i++) {
            if (old[i]) order.push_back(old[i]);
        }
    }
    // A window that another panedwindow gave up while being taken (its
    // lost-slave procedure) is in no list twice; the array is rebuilt
    // whole.
    if (static_cast<int>(order.size()) > pw->sizeofSlaves) {
        // At least doubled, so adding panes one at a time does not reallocate on each call. The
        // old contents are not copied, because the array is refilled from order.
        int size = std::max(static_cast<int>(order.size()), 2 * pw->sizeofSlaves);
        auto *slaves = ZuAlloc<ZuPane *>(static_cast<size_t>(size));
        if (pw->slaves) ZuFree(pw->slaves);
        pw->slaves = slaves;
        pw->sizeofSlaves = size;
    }
    for (size_t i = 0; i < order.size(); i++) pw->slaves[i] = order[i];
    pw->numSlaves = static_cast<int>(order.size());
    pw->generation++;
    (void)created;
    ZuPanedComputeGeometry(pw);
    return TCL_OK;
}

// ---- Display ----------------------------------------------------------

void DisplayPanedWindow(void *recordPtr) {
    ZuPanedWindow *pw = Rec(recordPtr);
    // The sash positions drawn below come from the arrangement, so a stale layout is settled
    // first. Scripts run by it may destroy or unmap the window, hence the second test.
    if (pw->flags & ZU_PW_RELAYOUT) {
        ZuPreserved keep(pw);
        ZuPanedArrangePanes(pw);
        if (pw->core.zuwin == nullptr || !Zu_IsMapped(pw->core.zuwin)) return;
    }
    Zu_Window zuwin = pw->core.zuwin;
    int winW = Zu_Width(zuwin), winH = Zu_Height(zuwin);
    if (winW <= 0 || winH <= 0) return;
    ZuWindowBuffer buffer(zuwin, pw->gc);
    Drawable d = buffer.drawable();
    Zu_Fill3DRectangle(zuwin, d, pw->background, 0, 0, winW, winH, pw->borderWidth, pw->relief);
    int border = Zu_InternalBorderLeft(zuwin);
    int sashW, sashH;
    // In a horizontal panedwindow the sash is an upright bar: sashWidth across and the full inner
    // height. The vertical case swaps the two.
    if (pw->orient == 0) {
        sashW = pw->sashWidth;
        sashH = winH - 2 * border;
    } else {
        sashW = winW - 2 * border;
        sashH = pw->sashWidth;
    }
    // A flat sash is the background the whole window was filled with: only
    // sashes with a relief are drawn over it.
    bool drawSashes = pw->sashRelief != ZU_RELIEF_FLAT && sashW > 0 && sashH > 0;
    // A sash belongs to the pane before it, so the final array entry draws none.
    for (int i = 0; i < pw->numSlaves - 1; i++) {
        ZuPane *p = pw->slaves[i];
        if (p->hide) continue;
        if (drawSashes) {
            Zu_Fill3DRectangle(zuwin, d, pw->background, p->sashx, p->sashy, sashW, sashH, 1,
                               pw->sashRelief);
        }
        // Drawn after the sash so it lies on top, and raised whatever -sashrelief says.
        if (pw->showHandle) {
            Zu_Fill3DRectangle(zuwin, d, pw->background, p->handlex, p->handley, pw->handleSize,
                               pw->handleSize, 1, ZU_RELIEF_RAISED);
        }
    }
}

void DisplayProxyWindow(ClientData clientData) {
    ZuPanedWindow *pw = Rec(clientData);
    // Cleared before the early returns; if it stayed set, later exposures would not schedule a
    // redraw.
    pw->flags &= ~ZU_PW_PROXY_REDRAW;
    Zu_Window proxy = pw->proxywin;
    if (proxy == nullptr || !Zu_IsMapped(proxy)) return;
    int w = Zu_Width(proxy), h = Zu_Height(proxy);
    if (w <= 0 || h <= 0) return;
    ZuWindowBuffer buffer(proxy, pw->gc);
    Zu_Fill3DRectangle(proxy, buffer.drawable(), pw->background, 0, 0, w, h, 2, pw->sashRelief);
}

void ProxyWindowEventProc(ClientData clientData, XEvent *eventPtr) {
    ZuPanedWindow *pw = Rec(clientData);
    // Several exposures before the next idle moment lead to a single redraw.
    if (eventPtr->type == Expose && !(pw->flags & ZU_PW_PROXY_REDRAW)) {
        pw->flags |= ZU_PW_PROXY_REDRAW;
        Tcl_DoWhenIdle(DisplayProxyWindow, pw);
    }
}

// MakeProxy --
//   The ghost sash: an anonymous window in the nearest toplevel, with the
//   panedwindow's visual, saving what it covers.
int MakeProxy(ZuPanedWindow *pw) {
    Zu_Window zuwin = pw->core.zuwin;
    Zu_Window parent = zuwin;
    while (parent != nullptr && !Zu_IsTopLevel(parent)) parent = Zu_Parent(parent);
    // If no toplevel is found on the way up, the panedwindow itself serves as parent.
    if (parent == nullptr) parent = zuwin;
    Zu_Window proxy = Zu_CreateAnonymousWindow(pw->core.interp, parent, nullptr);
    if (proxy == nullptr) return TCL_ERROR;
    // The proxy is drawn with the panedwindow's background and copy GC, and X requires a GC to
    // match the depth of the drawable it is used on.
    Zu_SetWindowVisual(proxy, Zu_Visual(zuwin), Zu_Depth(zuwin), Zu_Colormap(zuwin));
    XSetWindowAttributes atts;
    atts.save_under = True;
    Zu_ChangeWindowAttributes(proxy, CWSaveUnder, &atts);
    Zu_CreateEventHandler(proxy, ExposureMask, ProxyWindowEventProc, pw);
    pw->proxywin = proxy;
    return TCL_OK;
}

// PanedWindowWorldChanged --
//   The copy GC and window background from -background, the internal
//   border from -borderwidth, an explicit size; then a redisplay.
void PanedWindowWorldChanged(void *recordPtr) {
    ZuPanedWindow *pw = Rec(recordPtr);
    Zu_Window zuwin = pw->core.zuwin;
    if (zuwin == nullptr) return;
    XGCValues values;
    values.background = Zu_3DBorderColor(pw->background)->pixel;
    values.graphics_exposures = False;
    GC gc = Zu_GetGC(zuwin, GCBackground | GCGraphicsExposures, &values);
    if (pw->gc) Zu_FreeGC(pw->core.display, pw->gc);
    pw->gc = gc;
    Zu_SetBackgroundFromBorder(zuwin, pw->background);
    Zu_SetInternalBorder(zuwin, std::max(pw->borderWidth, 0));
    // Needs both sizes. With one or none set, the request is left to ZuPanedComputeGeometry, which
    // fills in the other axis from the panes.
    if (pw->width > 0 && pw->height > 0) Zu_GeometryRequest(zuwin, pw->width, pw->height);
    ZuPanedEventuallyRedraw(pw);
}

int PanedWindowApply(void *recordPtr, int mask) {
    ZuPanedWindow *pw = Rec(recordPtr);
    if (mask & ZU_WIDGET_CREATING) {
        // Made once, when the widget is created: ConfigureSlaves and FreePane depend on this
        // table, and the proxy is kept for the widget's life.
        pw->slaveOpts = Zu_CreateOptionTable(pw->core.interp, paneOptSpec);
        if (MakeProxy(pw) != TCL_OK) return TCL_ERROR;
    }
    if (mask & PW_SASHCURSOR) {
        Cursor cursor = None;
        if (pw->sashCursorPtr != nullptr && Tcl_GetString(pw->sashCursorPtr)[0] != '\0') {
            // The new cursor is allocated before the old one is released, so an invalid name
            // leaves the current cursor in use. An empty value means no cursor.
            cursor = Zu_AllocCursorFromObj(pw->core.interp, pw->core.zuwin, pw->sashCursorPtr);
            if (cursor == None) return TCL_ERROR;
        }
        if (pw->sashCursor != None) Zu_FreeCursor(pw->core.display, pw->sashCursor);
        pw->sashCursor = cursor;
    }
    // Cut before any geometry is computed, so sums of these values stay within an int.
    pw->borderWidth = std::clamp(pw->borderWidth, -maxSize, maxSize);
    pw->sashWidth = std::clamp(pw->sashWidth, -maxSize, maxSize);
    pw->sashPad = std::clamp(pw->sashPad, -maxSize, maxSize);
    pw->handleSize = std::clamp(pw->handleSize, -maxSize, maxSize);
    pw->handlePad = std::clamp(pw->handlePad, -maxSize, maxSize);
    PanedWindowWorldChanged(pw);
    // Comes after PanedWindowWorldChanged, because the computation reads the internal border that
    // was set there.
    if (mask & PW_GEOMETRY) ZuPanedComputeGeometry(pw);
    return TCL_OK;
}

int PanedWindowEvent(void *recordPtr, XEvent *eventPtr) {
    ZuPanedWindow *pw = Rec(recordPtr);
    // Only marks the layout; the arrangement happens when the widget is next displayed.
    if (eventPtr->type == ConfigureNotify) pw->flags |= ZU_PW_RELAYOUT;
    return 0;
}

// PanedWindowRelease --
//   Destruction: every pane is let go, the pending arrangement cancelled,
//   and the proxy destroyed with its handler (it would otherwise outlive
//   the record until its toplevel goes).
void PanedWindowRelease(void *recordPtr) {
    ZuPanedWindow *pw = Rec(recordPtr);
    // From here on ZuPanedEventuallyRedraw does nothing, so the calls below cannot schedule a
    // redraw of a dying widget.
    pw->flags |= ZU_PW_DELETED;
    // Both idle calls carry the record as their data and must not run after it is freed.
    if (pw->flags & ZU_PW_ARRANGE_PENDING) Tcl_CancelIdleCall(ArrangeWhenIdle, pw);
    if (pw->flags & ZU_PW_PROXY_REDRAW) Tcl_CancelIdleCall(DisplayProxyWindow, pw);
    pw->flags &= ~(ZU_PW_ARRANGE_PENDING | ZU_PW_PROXY_REDRAW);
    for (int i = 0; i < pw->numSlaves; i++) {
        ZuPane *p = pw->slaves[i];
        // The handler and the manager tie both point at the pane, so they are cut before FreePane.
        // Unlink is not used, since the whole array goes and no order needs keeping.
        Zu_DeleteEventHandler(p->zuwin, StructureNotifyMask, SlaveStructureProc, p);
        Zu_ManageGeometry(p->zuwin, nullptr, nullptr);
        ZuGeomUnmaintain(p->zuwin, pw->core.zuwin);
        p->masterPtr = nullptr;
        FreePane(pw, p);
    }
    pw->numSlaves = 0;
    pw->generation++;
    if (pw->slaves) ZuFree(pw->slaves);
    pw->slaves = nullptr;
    if (pw->proxywin != nullptr) {
        Zu_Window proxy = pw->proxywin;
        // Cleared before the window is destroyed, so code that runs meanwhile finds no proxy
        // instead of a dying one.
        pw->proxywin = nullptr;
        Zu_DeleteEventHandler(proxy, ExposureMask, ProxyWindowEventProc, pw);
        ZuGeomUnmaintain(proxy, pw->core.zuwin);
        Zu_DestroyWindow(proxy);
    }
    // Deleted last because freeing the panes above still needed it.
    if (pw->slaveOpts) Zu_DeleteOptionTable(pw->slaveOpts);
    pw->slaveOpts = nullptr;
}

// Frees what PanedWindowRelease leaves in the record: the copy GC and the sash cursor.
void FreePanedWindow(void *recordPtr) {
    ZuPanedWindow *pw = Rec(recordPtr);
    if (pw->gc) Zu_FreeGC(pw->core.display, pw->gc);
    if (pw->sashCursor != None) Zu_FreeCursor(pw->core.display, pw->sashCursor);
}

// ---- The widget command -----------------------------------------------

ZuPane *FindPane(ZuPanedWindow *pw, Tcl_Interp *interp, Tcl_Obj *nameObj) {
    // Null has two meanings, no such window or a window that is not a pane here. The lookup itself
    // reports just the first, so callers pass a null interpreter and decide on the message
    // themselves.
    Zu_Window slave = Zu_NameToWindow(interp, Tcl_GetString(nameObj), pw->core.zuwin);
    if (slave == nullptr) return nullptr;
    int index = IndexOf(pw, slave);
    return index < 0 ? nullptr : pw->slaves[index];
}

int AddCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "widget ?widget ...?");
        return TCL_ERROR;
    }
    return ConfigureSlaves(Rec(recordPtr), interp, objc, objv);
}

int ForgetCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuPanedWindow *pw = Rec(recordPtr);
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "widget ?widget ...?");
        return TCL_ERROR;
    }
    bool removed = false;
    for (int i = 2; i < objc; i++) {
        // Names that match no window or no pane are skipped without an error, so forgetting twice
        // is allowed.
        Zu_Window slave = Zu_NameToWindow(nullptr, Tcl_GetString(objv[i]), pw->core.zuwin);
        if (slave == nullptr) continue;
        int index = IndexOf(pw, slave);
        if (index < 0) continue;
        ZuPane *p = pw->slaves[index];
        // The manager tie is cut first, while the pane record it points to still exists;
        // ReleasePane then frees that record.
        Zu_ManageGeometry(slave, nullptr, nullptr);
        ReleasePane(pw, p);
        removed = true;
    }
    // One new request after the whole list, not one for each pane.
    if (removed) ZuPanedComputeGeometry(pw);
    return TCL_OK;
}

// Expects the x word at objv[0] and y at objv[1]. On failure *xPtr may already be written, so
// callers read into locals.
int GetPoint(Tcl_Interp *interp, Tcl_Obj *const objv[], int *xPtr, int *yPtr) {
    if (Tcl_GetIntFromObj(interp, objv[0], xPtr) != TCL_OK ||
        Tcl_GetIntFromObj(interp, objv[1], yPtr) != TCL_OK) {
        return TCL_ERROR;
    }
    return TCL_OK;
}

Tcl_Obj *Pair(int a, int b) {
    Tcl_Obj *words[2] = {Tcl_NewIntObj(a), Tcl_NewIntObj(b)};
    return Tcl_NewListObj(2, words);
}

// IdentifyCoords --
//   The sash or handle at a point, as {index sash|handle}, or nothing.
int IdentifyCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuPanedWindow *pw = Rec(recordPtr);
    if (objc != 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "x y");
        return TCL_ERROR;
    }
    int x, y;
    if (GetPoint(interp, objv + 2, &x, &y) != TCL_OK) return TCL_ERROR;
    Zu_Window zuwin = pw->core.zuwin;
    int border = Zu_InternalBorderLeft(zuwin);
    // Before the window is shown its real size means little, so the requested size stands in for
    // it below.
    bool mapped = Zu_IsMapped(zuwin) != 0;
    int sashWidth, sashHeight, lpad, rpad, tpad, bpad;
    bool bigHandle = pw->showHandle && pw->handleSize > pw->sashWidth;
    // The hit area is the sash's whole space: its pads on both sides, and
    // with a handle wider than the sash the handle's extent around it (the
    // far pad then reaches from the sash's start to the space's end).
    int near = bigHandle ? (pw->handleSize - pw->sashWidth) / 2 + pw->sashPad : pw->sashPad;
    // Handle 8, sash 3, pad 0: near is 2, far is 6 and thick is 0, so the hit area runs from 2
    // before the sash's start to 6 after it, the full 8 of the space.
    int far = bigHandle ? pw->handleSize - (pw->handleSize - pw->sashWidth) / 2 + pw->sashPad
                        : pw->sashPad;
    int thick = bigHandle ? 0 : pw->sashWidth;
    // Near and far apply across the sash; along it the whole inner length counts and no pads are
    // added.
    if (pw->orient == 0) {
        sashHeight = (mapped ? Zu_Height(zuwin) : Zu_ReqHeight(zuwin)) - 2 * border;
        sashWidth = thick;
        lpad = near;
        rpad = far;
        tpad = bpad = 0;
    } else {
        sashWidth = (mapped ? Zu_Width(zuwin) : Zu_ReqWidth(zuwin)) - 2 * border;
        sashHeight = thick;
        tpad = near;
        bpad = far;
        lpad = rpad = 0;
    }
    // The first hit wins, and the index returned can be passed straight to the sash subcommand.
    for (int i = 0; i < pw->numSlaves - 1; i++) {
        ZuPane *p = pw->slaves[i];
        if (p->hide) continue;
        if (p->sashx - lpad <= x && x <= p->sashx + rpad + sashWidth && p->sashy - tpad <= y &&
            y <= p->sashy + bpad + sashHeight) {
            bool handle = false;
            // The point is already known to lie across the sash, so only the position along it
            // tells handle from sash.
            if (pw->showHandle) {
                handle = pw->orient == 0 ? (p->handley <= y && y <= p->handley + pw->handleSize)
                                         : (p->handlex <= x && x <= p->handlex + pw->handleSize);
            }
            Tcl_Obj *words[2] = {Tcl_NewIntObj(i),
                                 Tcl_NewStringObj(handle ? "handle" : "sash", -1)};
            Tcl_SetObjResult(interp, Tcl_NewListObj(2, words));
            return TCL_OK;
        }
    }
    // A miss is not an error; the result stays empty.
    return TCL_OK;
}

int PanecgetCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuPanedWindow *pw = Rec(recordPtr);
    if (objc != 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "pane option");
        return TCL_ERROR;
    }
    // The lookup's own message is suppressed, because both kinds of failure get the one error
    // below.
    ZuPane *p = FindPane(pw, nullptr, objv[2]);
    if (p == nullptr) {
        return ZuError(interp, {"ZU", "PANEDWINDOW", "UNMANAGED"}, "not managed by this window");
    }
    Tcl_Obj *value = Zu_GetOptionValue(interp, reinterpret_cast<char *>(p), pw->slaveOpts, objv[3],
                                       pw->core.zuwin);
    if (value == nullptr) return TCL_ERROR;
    Tcl_SetObjResult(interp, value);
    return TCL_OK;
}

int PaneconfigureCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuPanedWindow *pw = Rec(recordPtr);
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "pane ?option? ?value option value ...?");
        return TCL_ERROR;
    }
    // Three words ask for every option and four for a single one. A window that is not a pane
    // gives an empty result, not an error.
    if (objc <= 4) {
        ZuPane *p = FindPane(pw, nullptr, objv[2]);
        if (p == nullptr) return TCL_OK;
        Tcl_Obj *info = Zu_GetOptionInfo(interp, reinterpret_cast<char *>(p), pw->slaveOpts,
                                         objc == 4 ? objv[3] : nullptr, pw->core.zuwin);
        if (info == nullptr) return TCL_ERROR;
        Tcl_SetObjResult(interp, info);
        return TCL_OK;
    }
    // With a value given this is the same path as add, so a window that is not yet a pane becomes
    // one.
    return ConfigureSlaves(pw, interp, objc, objv);
}

int PanesCmd(void *recordPtr, Tcl_Interp *interp, int, Tcl_Obj *const[]) {
    ZuPanedWindow *pw = Rec(recordPtr);
    // Lists hidden panes too, so positions in the list match the sash indexes.
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    for (int i = 0; i < pw->numSlaves; i++) {
        Tcl_ListObjAppendElement(nullptr, list, ZuNewWindowObj(pw->slaves[i]->zuwin));
    }
    Tcl_SetObjResult(interp, list);
    return TCL_OK;
}

int ProxyCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuPanedWindow *pw = Rec(recordPtr);
    static const char *const options[] = {"coord", "forget", "place", nullptr};
    enum { COORD, FORGET, PLACE };
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "option ?arg ...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[2], options, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    Zu_Window zuwin = pw->core.zuwin, proxy = pw->proxywin;
    switch (index) {
    case COORD:
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 3, objv, nullptr);
            return TCL_ERROR;
        }
        // The last placed position; it is kept after the proxy has been hidden.
        Tcl_SetObjResult(interp, Pair(pw->proxyx, pw->proxyy));
        return TCL_OK;
    case FORGET:
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 3, objv, nullptr);
            return TCL_ERROR;
        }
        // Unmapped and no longer maintained: as long as it is maintained, its position follows the
        // panedwindow.
        if (proxy != nullptr && Zu_IsMapped(proxy)) {
            Zu_UnmapWindow(proxy);
            Zu_UnmaintainGeometry(proxy, zuwin);
        }
        return TCL_OK;
    default: break;
    }
    if (objc != 5) {
        Tcl_WrongNumArgs(interp, 3, objv, "x y");
        return TCL_ERROR;
    }
    int x, y;
    if (GetPoint(interp, objv + 3, &x, &y) != TCL_OK) return TCL_ERROR;
    int border = Zu_InternalBorderLeft(zuwin);
    int width, height;
    // The proxy moves along one axis only; the other coordinate is pinned to the border and the
    // given value is ignored.
    if (pw->orient == 0) {
        x = std::max(x, 0);
        y = border;
        width = pw->sashWidth;
        height = Zu_Height(zuwin) - 2 * border;
    } else {
        y = std::max(y, 0);
        x = border;
        height = pw->sashWidth;
        width = Zu_Width(zuwin) - 2 * border;
    }
    // X does not allow a window of zero width or height, which a zero -sashwidth or a tiny
    // panedwindow would ask for.
    width = std::max(width, 1);
    height = std::max(height, 1);
    pw->proxyx = x;
    pw->proxyy = y;
    if (proxy == nullptr) return TCL_OK;
    // Raised above its siblings first, so the panes do not cover it when it appears.
    Zu_RestackWindow(proxy, Above, nullptr);
    // The proxy's parent is normally the toplevel, so x and y, given relative to the panedwindow,
    // have to be translated and kept up to date as windows move.
    Zu_MaintainGeometry(proxy, zuwin, x, y, width, height);
    return TCL_OK;
}

int SashCmd(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    ZuPanedWindow *pw = Rec(recordPtr);
    static const char *const options[] = {"coord", "dragto", "mark", "place", nullptr};
    enum { COORD, DRAGTO, MARK, PLACE };
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "option ?arg ...?");
        return TCL_ERROR;
    }
    int option;
    if (Tcl_GetIndexFromObj(interp, objv[2], options, "option", 0, &option) != TCL_OK) {
        return TCL_ERROR;
    }
    const char *usage = option == COORD ? "index" : option == MARK ? "index ?x y?" : "index x y";
    // mark has two forms: four words read the mark and six set it. The others have one fixed count
    // each.
    bool countOk = option == COORD  ? objc == 4
                   : option == MARK ? (objc == 4 || objc == 6)
                                    : objc == 6;
    if (!countOk) {
        Tcl_WrongNumArgs(interp, 3, objv, usage);
        return TCL_ERROR;
    }
    int sash;
    if (Tcl_GetIntFromObj(interp, objv[3], &sash) != TCL_OK) return TCL_ERROR;
    // There is one sash fewer than panes, so with no pane or a single one every index is refused.
    if (sash < 0 || sash >= pw->numSlaves - 1) {
        return ZuError(interp, {"ZU", "VALUE", "SASH_INDEX"}, "invalid sash index");
    }
    ZuPane *p = pw->slaves[sash];
    if (option == COORD) {
        Tcl_SetObjResult(interp, Pair(p->sashx, p->sashy));
        return TCL_OK;
    }
    if (option == MARK && objc == 4) {
        Tcl_SetObjResult(interp, Pair(p->markx, p->marky));
        return TCL_OK;
    }
    int x, y;
    if (GetPoint(interp, objv + 4, &x, &y) != TCL_OK) return TCL_ERROR;
    if (option == MARK) {
        p->markx = x;
        p->marky = y;
        return TCL_OK;
    }
    // dragto measures from the mark, place from the sash itself. With the sash at 100 and the mark
    // at 105, going to 125 gives 20 by dragto and 25 by place. The mark is left alone, so a caller
    // dragging in steps sets it again.
    long long diff;
    if (pw->orient == 0) {
        diff = static_cast<long long>(x) - (option == DRAGTO ? p->markx : p->sashx);
    } else {
        diff = static_cast<long long>(y) - (option == DRAGTO ? p->marky : p->sashy);
    }
    // The difference of two ints can exceed an int, so it is cut before the cast below.
    diff = std::clamp<long long>(diff, -INT_MAX / 2, INT_MAX / 2);
    // This changes just the stored sizes; the next call turns them into sash positions, a size
    // request and a redraw.
    ZuPanedMoveSash(pw, sash, static_cast<int>(diff));
    ZuPanedComputeGeometry(pw);
    return TCL_OK;
}

const ZuWidgetCommand pwCommands[] = {
    {"add", AddCmd},
    {"forget", ForgetCmd},
    {"identify", IdentifyCmd},
    {"panecget", PanecgetCmd},
    {"paneconfigure", PaneconfigureCmd},
    {"panes", PanesCmd},
    {"proxy", ProxyCmd},
    {"sash", SashCmd},
    {nullptr, nullptr},
};

const ZuWidgetClass pwClass = {
    .className = "Panedwindow",
    .recordSize = sizeof(ZuPanedWindow),
    .optionSpecs = pwOptSpec,
    .commands = pwCommands,
    .applyProc = PanedWindowApply,
    .displayProc = DisplayPanedWindow,
    .worldChangedProc = PanedWindowWorldChanged,
    .eventProc = PanedWindowEvent,
    .releaseProc = PanedWindowRelease,
    .freeProc = FreePanedWindow,
    .commandNoun = "command",
};

}  // namespace

void ZuPanedEventuallyRedraw(ZuPanedWindow *pw) {
    // After release has begun the record has no panes, so nothing more may be scheduled for it.
    if (pw->flags & ZU_PW_DELETED) return;
    ZuWidgetEventuallyRedraw(pw);
}

int Zu_PanedWindowObjCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuWidgetCreate(&pwClass, interp, objc, objv);
}
