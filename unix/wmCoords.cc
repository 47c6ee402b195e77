// wmCoords.cc -- where windows are on the screen: root coordinates through
// wrappers, frames and virtual roots, the window under a root position,
// the pointer position, and the stacking order of toplevels.

#include "zuUnixInt.h"

#include <unordered_map>

namespace {

// TopWm --
//   The window-manager record of the toplevel a window belongs to.
ZuWmInfo *TopWm(ZuWindow *winPtr) {
    while (winPtr && !(winPtr->flags & ZU_WF_TOPLEVEL)) winPtr = winPtr->parentPtr;
    // Null comes back both when no toplevel is met on the way up and when the toplevel has no
    // record, so callers must test the result.
    return winPtr ? ZU_EXTRA(winPtr, wmInfoPtr) : nullptr;
}

// HasAncestor --
//   True when ancestor is winPtr or one of its ancestors.
bool HasAncestor(ZuWindow *winPtr, ZuWindow *ancestor) {
    for (; winPtr; winPtr = winPtr->parentPtr) {
        if (winPtr == ancestor) return true;
    }
    return false;
}

}  // namespace

// Walks from the window up to its toplevel, adding each level's offset and border width, so the
// result is the corner inside the window's border. A child at x 10 with border 2, in a borderless
// toplevel at x 100 with no virtual root offset, gives 112.
extern "C" void Zu_GetRootCoords(Zu_Window zuwin, int *xPtr, int *yPtr) {
    ZuWindow *winPtr = ZuWin(zuwin);
    int x = 0, y = 0;
    while (winPtr != nullptr) {
        x += winPtr->changes.x + winPtr->changes.border_width;
        y += winPtr->changes.y + winPtr->changes.border_width;
        ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
        // The walk jumps from the menubar straight to its toplevel. With menuHeight 25, a toplevel
        // at y 200 and the menubar at y 0, the sum is -25 + 200 = 175.
        if (wmPtr != nullptr && wmPtr->menubar == winPtr) {
            // A menubar sits above its toplevel inside the wrapper.
            y -= wmPtr->menuHeight;
            winPtr = wmPtr->winPtr;
            continue;
        }
        if (winPtr->flags & ZU_WF_TOP_HIERARCHY) {
            if (!(winPtr->flags & ZU_WF_EMBEDDED)) {
                if (wmPtr != nullptr) {
                    // The offset is cached, so it has to be refreshed before it is added whenever
                    // the stale flag is set.
                    if (wmPtr->flags & ZU_WM_VROOT_OFFSET_STALE) ZuWmUpdateVRootGeometry(wmPtr);
                    x += wmPtr->vRootX;
                    y += wmPtr->vRootY;
                }
                break;
            }
            // When the other half of the embedding is found, the walk carries on from it, so the
            // offsets of its own ancestors are added too.
            ZuWindow *otherPtr = ZupGetOtherWindow(winPtr);
            if (otherPtr != nullptr) {
                winPtr = otherPtr;
                continue;
            }
            // Embedded in another application: ask the server.
            x -= winPtr->changes.x + winPtr->changes.border_width;
            y -= winPtr->changes.y + winPtr->changes.border_width;
            // This window's own offset was just taken back out because the server's answer for its
            // origin already includes it. Offsets gathered from descendants stay in the sum. With
            // no X window yet, nothing more is added.
            if (winPtr->window != None) {
                int rx = 0, ry = 0;
                Window child;
                ZuErrorTrap trap(winPtr->dispPtr->display);
                XTranslateCoordinates(winPtr->dispPtr->display, winPtr->window,
                                      RootWindow(winPtr->dispPtr->display, winPtr->screenNum), 0, 0,
                                      &rx, &ry, &child);
                x += rx;
                y += ry;
            }
            break;
        }
        winPtr = winPtr->parentPtr;
    }
    *xPtr = x;
    *yPtr = y;
}

// Falls back to the full screen at offset 0,0 when the window has no toplevel record.
extern "C" void Zu_GetVRootGeometry(Zu_Window zuwin, int *xPtr, int *yPtr, int *widthPtr,
                                    int *heightPtr) {
    ZuWmInfo *wmPtr = TopWm(ZuWin(zuwin));
    if (wmPtr == nullptr) {
        ZuWindow *winPtr = ZuWin(zuwin);
        Screen *screen = ScreenOfDisplay(winPtr->dispPtr->display, winPtr->screenNum);
        *xPtr = *yPtr = 0;
        *widthPtr = WidthOfScreen(screen);
        *heightPtr = HeightOfScreen(screen);
        return;
    }
    if (wmPtr->flags & ZU_WM_VROOT_OFFSET_STALE) ZuWmUpdateVRootGeometry(wmPtr);
    *xPtr = wmPtr->vRootX;
    *yPtr = wmPtr->vRootY;
    *widthPtr = wmPtr->vRootWidth;
    *heightPtr = wmPtr->vRootHeight;
}

// Reports the pointer relative to the virtual root if there is one, otherwise to the real root.
// Both values are -1 when the pointer is on another screen.
void ZuGetPointerCoords(Zu_Window zuwin, int *xPtr, int *yPtr) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuWmInfo *wmPtr = TopWm(winPtr);
    Window w = (wmPtr && wmPtr->vRoot != None)
                   ? wmPtr->vRoot
                   : RootWindow(winPtr->dispPtr->display, winPtr->screenNum);
    Window root, child;
    int rootX, rootY, winX, winY;
    unsigned int mask;
    if (!XQueryPointer(winPtr->dispPtr->display, w, &root, &child, &rootX, &rootY, &winX, &winY,
                       &mask)) {
        *xPtr = -1;
        *yPtr = -1;
        return;
    }
    *xPtr = winX;
    *yPtr = winY;
}

// Works in two stages: the server names the root's child under the point, which is matched to a
// toplevel of the same application, and then the stored geometry is searched downwards. Returns
// null if no such toplevel is there.
extern "C" Zu_Window Zu_CoordsToWindow(int rootX, int rootY, Zu_Window zuwin) {
    ZuWindow *refPtr = ZuWin(zuwin);
    Display *display = refPtr->dispPtr->display;
    ZuDisplay *dispPtr = refPtr->dispPtr;
    Window root = RootWindow(display, refPtr->screenNum);
    ZuWmInfo *refWm = TopWm(refPtr);
    Window parent = (refWm && refWm->vRoot != None) ? refWm->vRoot : root;

    // The child of the (virtual) root under the point: a frame or wrapper.
    int x, y;
    Window child = None;
    {
        ZuErrorTrap trap(display);
        if (!XTranslateCoordinates(display, root, parent, rootX, rootY, &x, &y, &child))
            child = None;
    }
    if (child == None) return nullptr;
    ZuWindow *winPtr = nullptr;
    for (ZuWmInfo *wmPtr = dispPtr->firstWmPtr; wmPtr; wmPtr = wmPtr->nextPtr) {
        // Records without a wrapper must be skipped here, since the next test dereferences
        // wrapperPtr.
        if (wmPtr->winPtr->mainPtr != refPtr->mainPtr || wmPtr->wrapperPtr == nullptr) continue;
        // The root's direct child is the outer frame if the toplevel was reparented, and otherwise
        // the wrapper itself, so both are compared.
        if (wmPtr->reparent == child || wmPtr->wrapperPtr->window == child) {
            winPtr = wmPtr->winPtr;
            break;
        }
    }
    if (winPtr == nullptr) return nullptr;

    int topX, topY;
    Zu_GetRootCoords(ZuHandle(winPtr), &topX, &topY);
    x = rootX - topX;
    y = rootY - topY;
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    // The menubar occupies negative y. With menuHeight 25, y -10 becomes 15 inside the menubar,
    // while y -26 falls through and is rejected.
    if (y < 0 && wmPtr->menubar != nullptr && y >= -wmPtr->menuHeight) {
        winPtr = wmPtr->menubar;
        y += wmPtr->menuHeight;
    } else if (x < 0 || y < 0 || x >= winPtr->changes.width || y >= winPtr->changes.height) {
        return nullptr;
    }
    // On each pass x and y are relative to the inside corner of winPtr. The descent ends when no
    // child contains the point.
    for (;;) {
        ZuWindow *found = nullptr;
        for (ZuWindow *c = winPtr->childList; c; c = c->nextPtr) {
            if (!(c->flags & ZU_WF_MAPPED) ||
                (c->flags & (ZU_WF_TOP_HIERARCHY | ZU_WF_REPARENTED))) {
                continue;
            }
            int cx = c->changes.x, cy = c->changes.y;
            // A child's x and y mark its outer corner, so both borders count. At x 10 with width
            // 50 and border 2 it covers 10 through 63.
            int cw = c->changes.width + 2 * c->changes.border_width;
            int ch = c->changes.height + 2 * c->changes.border_width;
            if (x >= cx && x < cx + cw && y >= cy && y < cy + ch) found = c;  // highest wins
        }
        if (found != nullptr) {
            x -= found->changes.x + found->changes.border_width;
            y -= found->changes.y + found->changes.border_width;
            winPtr = found;
            continue;
        }
        // With both halves of an embedding in this process, the search crosses into the other
        // half, keeping x and y unchanged.
        if ((winPtr->flags & (ZU_WF_CONTAINER | ZU_WF_BOTH_HALVES)) ==
            (ZU_WF_CONTAINER | ZU_WF_BOTH_HALVES)) {
            ZuWindow *otherPtr = ZupGetOtherWindow(winPtr);
            if (otherPtr != nullptr && otherPtr != winPtr) {
                winPtr = otherPtr;
                continue;
            }
        }
        break;
    }
    return ZuHandle(winPtr);
}

// Mapping comes first for a toplevel that was never mapped, because restacking acts on its
// wrapper. Without a usable sibling, aboveBelow applies to the whole stack.
void ZuWmRestackToplevel(ZuWindow *winPtr, int aboveBelow, ZuWindow *otherPtr) {
    ZuWmInfo *wmPtr = ZU_EXTRA(winPtr, wmInfoPtr);
    if (wmPtr == nullptr) return;
    if (wmPtr->flags & ZU_WM_NEVER_MAPPED) ZuWmMapWindow(winPtr);
    if (wmPtr->wrapperPtr == nullptr) return;
    XWindowChanges changes;
    unsigned int mask = CWStackMode;
    changes.stack_mode = aboveBelow;
    if (otherPtr != nullptr && ZU_EXTRA(otherPtr, wmInfoPtr) != nullptr) {
        ZuWmInfo *otherWm = ZU_EXTRA(otherPtr, wmInfoPtr);
        if (otherWm->flags & ZU_WM_NEVER_MAPPED) ZuWmMapWindow(otherPtr);
        if (otherWm->wrapperPtr != nullptr) {
            changes.sibling = otherWm->wrapperPtr->window;
            mask |= CWSibling;
        }
    }
    // This call is used instead of a plain configure because framed wrappers may not be siblings;
    // Xlib then passes the request to the window manager.
    XReconfigureWMWindow(winPtr->dispPtr->display, wmPtr->wrapperPtr->window, winPtr->screenNum,
                         mask, &changes);
}

// Returns a null-terminated array, lowest window first, which the caller must free. It covers
// parentPtr and its descendants that are mapped, non-embedded toplevels. A failed query gives
// null, whereas no matches gives an array holding just the terminator.
ZuWindow **ZuWmStackorderToplevel(ZuWindow *parentPtr) {
    std::unordered_map<Window, ZuWindow *> table;
    Window vRoot = None;
    for (ZuWmInfo *wmPtr = parentPtr->dispPtr->firstWmPtr; wmPtr; wmPtr = wmPtr->nextPtr) {
        ZuWindow *t = wmPtr->winPtr;
        if (!(t->flags & ZU_WF_MAPPED) || (t->flags & ZU_WF_EMBEDDED) ||
            wmPtr->wrapperPtr == nullptr) {
            continue;
        }
        if (t->mainPtr != parentPtr->mainPtr || !HasAncestor(t, parentPtr)) continue;
        // Keyed by the outermost window, since that is what appears among the root's children.
        table[wmPtr->reparent != None ? wmPtr->reparent : wmPtr->wrapperPtr->window] = t;
        if (wmPtr->vRoot != None) vRoot = wmPtr->vRoot;
    }
    Window root =
        vRoot != None ? vRoot : RootWindow(parentPtr->dispPtr->display, parentPtr->screenNum);
    Window r, p, *children = nullptr;
    unsigned int n = 0;
    Status ok;
    {
        ZuErrorTrap trap(parentPtr->dispPtr->display);
        ok = XQueryTree(parentPtr->dispPtr->display, root, &r, &p, &children, &n);
    }
    if (!ok) return nullptr;
    auto **result = ZuAlloc<ZuWindow *>(table.size() + 1);
    size_t k = 0;
    // XQueryTree lists children from bottom to top, so copying matches in that order yields the
    // stacking order. The loop stops early once every table entry is placed.
    for (unsigned int i = 0; i < n && k < table.size(); i++) {
        auto it = table.find(children[i]);
        if (it != table.end()) result[k++] = it->second;
    }
    result[k] = nullptr;
    if (children) XFree(children);
    return result;
}
