// szuPaned.cc -- the themed panedwindow: child windows (panes) side by
// side along -orient, with a sash between each two that the class
// bindings drag through "sashpos". The panes are managed through the
// themed content manager; the sashes are drawn by the sash sublayout
// ("Horizontal.Sash" or "Vertical.Sash" below the widget's style).
//
// Each pane keeps its size along the orientation. When the window is
// larger or smaller than the panes need, the difference is shared by the
// panes in proportion to their -weight (without weights the last pane
// takes a gain; a loss comes from the last panes first).

#include "szu/szuMiscInt.h"

namespace {

// Type masks beyond the core's.
constexpr int ORIENT_CHANGED = 0x100;

struct Pane {
    Tcl_Obj *weightObj;
    int weight;
    int reqSize;  // the window's requested size along the orientation
    int size;     // its present size along the orientation
};

const Zu_OptionSpec PaneOptionSpecs[] = {
    {ZU_OPTION_INT, "-weight", "weight", "Weight", "0", static_cast<int>(offsetof(Pane, weightObj)),
     static_cast<int>(offsetof(Pane, weight)), 0, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0},
};

struct Paned {
    WidgetCore core;
    Tcl_Obj *orientObj;
    Tcl_Obj *widthObj;
    Tcl_Obj *heightObj;
    Szu_Manager *mgr;
    Zu_OptionTable paneOptionTable;
    Szu_Layout sashLayout;  // NULL when the theme has none
    int placedOrient;       // the orientation the pane sizes are for
    bool placed;            // the panes were laid out in a real window
    Cursor sashCursor;      // shown over a sash, or None
    bool sashCursorShown;
};

#define PW_OFF(field) static_cast<int>(offsetof(Paned, field))

const Zu_OptionSpec PanedOptionSpecs[] = {
    {ZU_OPTION_STRING_TABLE, "-orient", "orient", "Orient", "vertical", PW_OFF(orientObj), -1, 0,
     szuOrientStrings, SZU_STYLE_CHANGED | SZU_GEOMETRY_CHANGED | ORIENT_CHANGED},
    {ZU_OPTION_PIXELS, "-width", "width", "Width", "0", PW_OFF(widthObj), -1, 0, nullptr,
     SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_PIXELS, "-height", "height", "Height", "0", PW_OFF(heightObj), -1, 0, nullptr,
     SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-takefocus", "takeFocus", "TakeFocus", "", SZU_CORE_OFF(takeFocusPtr), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, szuCoreOptionSpecs, 0},
};

Paned *AsPaned(void *recordPtr) { return static_cast<Paned *>(recordPtr); }

int Orient(Paned *pw) { return SzuOrientOf(pw->orientObj); }
bool Vertical(Paned *pw) { return Orient(pw) == ZU_ORIENT_VERTICAL; }
int NumPanes(Paned *pw) { return Szu_NumberSlaves(pw->mgr); }
Pane *PaneAt(Paned *pw, int i) { return static_cast<Pane *>(Szu_SlaveData(pw->mgr, i)); }

int ReqAlong(Paned *pw, Zu_Window zuwin) {
    return Vertical(pw) ? Zu_ReqHeight(zuwin) : Zu_ReqWidth(zuwin);
}

int ReqAcross(Paned *pw, Zu_Window zuwin) {
    return Vertical(pw) ? Zu_ReqWidth(zuwin) : Zu_ReqHeight(zuwin);
}

// The sash's thickness: its sublayout's size along the orientation.
int SashThickness(Paned *pw) {
    if (pw->sashLayout == nullptr) return 0;
    int w = 0, h = 0;
    Szu_LayoutSize(pw->sashLayout, pw->core.state, &w, &h);
    return std::clamp(Vertical(pw) ? h : w, 0, 32767);
}

// Where pane i starts along the orientation.
int PaneStart(Paned *pw, int index) {
    long long pos = 0;
    int sash = SashThickness(pw);
    for (int i = 0; i < index; i++) pos += PaneAt(pw, i)->size + sash;
    return static_cast<int>(std::min(pos, static_cast<long long>(INT_MAX / 2)));
}

// The orientation changed: the sizes along the new one come from the
// panes' requests again.
void ResetSizes(Paned *pw) {
    for (int i = 0; i < NumPanes(pw); i++) {
        Pane *pane = PaneAt(pw, i);
        pane->reqSize = ReqAlong(pw, Szu_SlaveWindow(pw->mgr, i));
        pane->size = pane->reqSize;
    }
    pw->placedOrient = Orient(pw);
    pw->placed = false;
}

// Grow --
//   Shares a gain among the weighted panes (the last weighted one takes
//   what rounding leaves), or gives it to the last pane.
void Grow(Paned *pw, int gain) {
    int n = NumPanes(pw), lastWeighted = -1;
    long long total = 0;
    for (int i = 0; i < n; i++) {
        if (PaneAt(pw, i)->weight > 0) {
            total += PaneAt(pw, i)->weight;
            lastWeighted = i;
        }
    }
    if (lastWeighted < 0) {
        PaneAt(pw, n - 1)->size += gain;
        return;
    }
    int given = 0;
    for (int i = 0; i < n; i++) {
        Pane *pane = PaneAt(pw, i);
        if (pane->weight <= 0) continue;
        int share = i == lastWeighted
                        ? gain - given
                        : static_cast<int>(static_cast<long long>(gain) * pane->weight / total);
        pane->size += share;
        given += share;
    }
}

// Shrink --
//   Takes a loss from the weighted panes in proportion to their weights,
//   each down to nothing; what is still missing comes from the last
//   panes first.
void Shrink(Paned *pw, int loss) {
    int n = NumPanes(pw);
    long long total = 0;
    for (int i = 0; i < n; i++) total += std::max(0, PaneAt(pw, i)->weight);
    if (total > 0) {
        int taken = 0;
        for (int i = 0; i < n; i++) {
            Pane *pane = PaneAt(pw, i);
            if (pane->weight <= 0) continue;
            int share = static_cast<int>(static_cast<long long>(loss) * pane->weight / total);
            share = std::min(share, pane->size);
            pane->size -= share;
            taken += share;
        }
        loss -= taken;
        for (int i = n - 1; i >= 0 && loss > 0; i--) {
            Pane *pane = PaneAt(pw, i);
            if (pane->weight <= 0) continue;
            int take = std::min(loss, pane->size);
            pane->size -= take;
            loss -= take;
        }
    }
    for (int i = n - 1; i >= 0 && loss > 0; i--) {
        Pane *pane = PaneAt(pw, i);
        int take = std::min(loss, pane->size);
        pane->size -= take;
        loss -= take;
    }
}

// FitPanes --
//   Makes the panes and sashes fill the window's extent exactly.
void FitPanes(Paned *pw) {
    int n = NumPanes(pw);
    if (n == 0) return;
    if (pw->placedOrient != Orient(pw)) ResetSizes(pw);
    int extent = Vertical(pw) ? Zu_Height(pw->core.zuwin) : Zu_Width(pw->core.zuwin);
    int room = std::max(0, extent - (n - 1) * SashThickness(pw));
    long long used = 0;
    for (int i = 0; i < n; i++) used += PaneAt(pw, i)->size;
    if (used < room) Grow(pw, static_cast<int>(room - used));
    if (used > room)
        Shrink(pw, static_cast<int>(std::min(used - room, static_cast<long long>(INT_MAX))));
}

// ------------------------------------------------------------------
// The content manager's side.
// ------------------------------------------------------------------

int PanedRequestedSize(void *managerData, int *widthPtr, int *heightPtr) {
    Paned *pw = AsPaned(managerData);
    int n = NumPanes(pw), across = 0;
    long long along = 0;
    for (int i = 0; i < n; i++) {
        Zu_Window zuwin = Szu_SlaveWindow(pw->mgr, i);
        along += ReqAlong(pw, zuwin);
        across = std::max(across, ReqAcross(pw, zuwin));
    }
    if (n > 1) along += static_cast<long long>(n - 1) * SashThickness(pw);
    along = std::min(along, 32767LL);
    *widthPtr = Vertical(pw) ? across : static_cast<int>(along);
    *heightPtr = Vertical(pw) ? static_cast<int>(along) : across;
    int width = SzuPixelsValue(pw->core.zuwin, pw->widthObj, 0);
    int height = SzuPixelsValue(pw->core.zuwin, pw->heightObj, 0);
    if (width > 0) *widthPtr = width;
    if (height > 0) *heightPtr = height;
    return 1;
}

void PanedPlaceSlaves(void *managerData) {
    Paned *pw = AsPaned(managerData);
    Zu_Window zuwin = pw->core.zuwin;
    if (Zu_Width(zuwin) <= 1 && Zu_Height(zuwin) <= 1 && !Zu_IsMapped(zuwin)) return;
    FitPanes(pw);
    pw->placed = true;
    int pos = 0, sash = SashThickness(pw);
    int width = Zu_Width(zuwin), height = Zu_Height(zuwin);
    for (int i = 0; i < NumPanes(pw); i++) {
        int size = PaneAt(pw, i)->size;
        if (size <= 0) {
            Szu_UnmapSlave(pw->mgr, i);
        } else if (Vertical(pw)) {
            Szu_PlaceSlave(pw->mgr, i, 0, pos, width, size);
        } else {
            Szu_PlaceSlave(pw->mgr, i, pos, 0, size, height);
        }
        pos += size + sash;
    }
    SzuRedisplayWidget(&pw->core);
}

int PanedSlaveRequest(void *managerData, int index, int width, int height) {
    Paned *pw = AsPaned(managerData);
    Pane *pane = PaneAt(pw, index);
    pane->reqSize = Vertical(pw) ? height : width;
    // Until the panes were laid out once, they follow their requests.
    if (!pw->placed) pane->size = pane->reqSize;
    return 1;
}

void FreePane(Paned *pw, Pane *pane) {
    Zu_FreeConfigOptions(pane, pw->paneOptionTable, nullptr);
    ZuFree(pane);
}

void PanedSlaveRemoved(void *managerData, int index) {
    Paned *pw = AsPaned(managerData);
    FreePane(pw, PaneAt(pw, index));
    SzuRedisplayWidget(&pw->core);
}

const Szu_ManagerSpec panedManagerSpec = {
    {"panedwindow", Szu_GeometryRequestProc, Szu_LostSlaveProc},
    PanedRequestedSize,
    PanedPlaceSlaves,
    PanedSlaveRequest,
    PanedSlaveRemoved,
};

// ------------------------------------------------------------------
// The pointer over a sash shows a double arrow across it. Done here, not
// in the bindings, because leaving the widget for one of its panes is a
// crossing bindings never see.
// ------------------------------------------------------------------

int SashAt(Paned *pw, int x, int y);

void ShowSashCursor(Paned *pw, bool show) {
    if (show == pw->sashCursorShown) return;
    Zu_Window zuwin = pw->core.zuwin;
    if (show) {
        if (pw->sashCursor == None) {
            const char *name = Vertical(pw) ? "sb_v_double_arrow" : "sb_h_double_arrow";
            pw->sashCursor = Zu_GetCursor(nullptr, zuwin, name);
            if (pw->sashCursor == None) return;
        }
        Zu_DefineCursor(zuwin, pw->sashCursor);
    } else {
        Cursor own = pw->core.cursorObj ? Zu_GetCursorFromObj(zuwin, pw->core.cursorObj) : None;
        if (own != None) {
            Zu_DefineCursor(zuwin, own);
        } else {
            Zu_UndefineCursor(zuwin);
        }
    }
    pw->sashCursorShown = show;
}

void DropSashCursor(Paned *pw) {
    ShowSashCursor(pw, false);
    if (pw->sashCursor != None) Zu_FreeCursor(Zu_Display(pw->core.zuwin), pw->sashCursor);
    pw->sashCursor = None;
}

void PointerEventProc(ClientData clientData, XEvent *eventPtr) {
    Paned *pw = AsPaned(clientData);
    if (pw->core.flags & SZU_WIDGET_DESTROYED) return;
    bool onSash =
        eventPtr->type == MotionNotify && SashAt(pw, eventPtr->xmotion.x, eventPtr->xmotion.y) >= 0;
    // A button held keeps the arrow while a sash is dragged.
    if (!onSash && eventPtr->type == MotionNotify &&
        (eventPtr->xmotion.state & (Button1Mask | Button2Mask | Button3Mask))) {
        return;
    }
    ShowSashCursor(pw, onSash);
}

constexpr unsigned long kPointerMask = PointerMotionMask | LeaveWindowMask;

// ------------------------------------------------------------------
// Widget hooks.
// ------------------------------------------------------------------

void PanedInitialize(Tcl_Interp *interp, void *recordPtr) {
    Paned *pw = AsPaned(recordPtr);
    pw->mgr = Szu_CreateManager(&panedManagerSpec, pw, pw->core.zuwin);
    pw->paneOptionTable = Zu_CreateOptionTable(interp, PaneOptionSpecs);
    pw->sashLayout = nullptr;
    pw->placedOrient = ZU_ORIENT_VERTICAL;
    pw->placed = false;
    pw->sashCursor = None;
    pw->sashCursorShown = false;
    Zu_CreateEventHandler(pw->core.zuwin, kPointerMask, PointerEventProc, pw);
}

void PanedCleanup(void *recordPtr) {
    Paned *pw = AsPaned(recordPtr);
    Zu_DeleteEventHandler(pw->core.zuwin, kPointerMask, PointerEventProc, pw);
    DropSashCursor(pw);
    Szu_DeleteManager(pw->mgr);
    pw->mgr = nullptr;
    Szu_FreeLayout(pw->sashLayout);
    pw->sashLayout = nullptr;
    Zu_DeleteOptionTable(pw->paneOptionTable);
}

// The main layout, and the sash sublayout for the orientation, bound to
// the widget's own options.
Szu_Layout PanedGetLayout(Tcl_Interp *interp, Szu_Theme theme, void *recordPtr) {
    Paned *pw = AsPaned(recordPtr);
    Szu_Layout layout = SzuWidgetGetLayout(interp, theme, recordPtr);
    if (layout == nullptr) return nullptr;
    const char *suffix = Vertical(pw) ? ".Vertical.Sash" : ".Horizontal.Sash";
    Szu_Layout sash = Szu_CreateSublayout(interp, theme, layout, suffix, pw->core.optionTable);
    if (sash) {
        Szu_RebindSublayout(sash, recordPtr);
    } else {
        Tcl_ResetResult(interp);  // sashes without a look are still there
    }
    Szu_FreeLayout(pw->sashLayout);
    pw->sashLayout = sash;
    return layout;
}

int PanedConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    Paned *pw = AsPaned(recordPtr);
    if (SzuCoreConfigure(interp, recordPtr, mask) != TCL_OK) return TCL_ERROR;
    if (mask & ORIENT_CHANGED) {
        ResetSizes(pw);
        DropSashCursor(pw);  // the arrow points the other way now
    }
    Szu_ManagerSizeChanged(pw->mgr);
    Szu_ManagerLayoutChanged(pw->mgr);
    return TCL_OK;
}

// The panedwindow asks for its size through the manager.
int PanedSize(void *recordPtr, int *, int *) {
    Szu_ManagerSizeChanged(AsPaned(recordPtr)->mgr);
    return 0;
}

// The box of sash i in the window.
Szu_Box SashBox(Paned *pw, int index) {
    int pos = PaneStart(pw, index) + PaneAt(pw, index)->size;
    int sash = SashThickness(pw);
    Zu_Window zuwin = pw->core.zuwin;
    return Vertical(pw) ? Szu_MakeBox(0, pos, Zu_Width(zuwin), sash)
                        : Szu_MakeBox(pos, 0, sash, Zu_Height(zuwin));
}

void PanedDisplay(void *recordPtr, Drawable d) {
    Paned *pw = AsPaned(recordPtr);
    SzuWidgetDisplay(recordPtr, d);
    if (pw->sashLayout == nullptr) return;
    for (int i = 0; i + 1 < NumPanes(pw); i++) {
        Szu_PlaceLayout(pw->sashLayout, pw->core.state, SashBox(pw, i));
        Szu_DrawLayout(pw->sashLayout, pw->core.state, d);
    }
}

// ------------------------------------------------------------------
// Subcommands.
// ------------------------------------------------------------------

// ConfigurePane --
//   Sets pane options from words, with rollback when one is bad.
int ConfigurePane(Tcl_Interp *interp, Paned *pw, Pane *pane, int objc, Tcl_Obj *const objv[]) {
    ZuSavedOptionsGuard saved;
    if (Zu_SetOptions(interp, pane, pw->paneOptionTable, objc, objv, pw->core.zuwin, saved.get(),
                      nullptr) != TCL_OK) {
        return TCL_ERROR;
    }
    if (pane->weight < 0) {
        saved.Restore();
        return ZuError(interp, {"SZU", "VALUE", "WEIGHT"}, "-weight must be nonnegative");
    }
    saved.Commit();
    Szu_ManagerLayoutChanged(pw->mgr);
    return TCL_OK;
}

// PaneIndex --
//   A pane given as an index or a window; "end" counts too where
//   endAllowed is set (it is one past the last pane).
int PaneIndex(Tcl_Interp *interp, Paned *pw, Tcl_Obj *objPtr, bool endAllowed, int *indexPtr) {
    if (endAllowed && strcmp(Tcl_GetString(objPtr), "end") == 0) {
        *indexPtr = NumPanes(pw);
        return TCL_OK;
    }
    int index;
    if (endAllowed && Tcl_GetIntFromObj(nullptr, objPtr, &index) == TCL_OK) {
        if (index < 0 || index > NumPanes(pw)) {
            return ZuError(interp, {"SZU", "SLAVE", "INDEX"}, "Slave index %d out of bounds",
                           index);
        }
        *indexPtr = index;
        return TCL_OK;
    }
    return Szu_GetSlaveIndexFromObj(interp, pw->mgr, objPtr, indexPtr);
}

// InsertPane --
//   Makes window the pane at index (moving it when it is a pane already)
//   and applies the option words.
int InsertPane(Tcl_Interp *interp, Paned *pw, int index, Tcl_Obj *windowObj, int objc,
               Tcl_Obj *const objv[]) {
    Zu_Window window = Zu_NameToWindow(interp, Tcl_GetString(windowObj), pw->core.zuwin);
    if (window == nullptr) return TCL_ERROR;
    if (!Szu_Maintainable(interp, window, pw->core.zuwin)) return TCL_ERROR;
    int current = Szu_SlaveIndex(pw->mgr, window);
    if (current >= 0) {
        if (ConfigurePane(interp, pw, PaneAt(pw, current), objc, objv) != TCL_OK) return TCL_ERROR;
        Szu_ReorderSlave(pw->mgr, current, std::min(index, NumPanes(pw) - 1));
        Szu_ManagerLayoutChanged(pw->mgr);
        SzuRedisplayWidget(&pw->core);
        return TCL_OK;
    }
    auto *pane = ZuAlloc<Pane>();
    memset(pane, 0, sizeof(Pane));
    if (Zu_InitOptions(interp, pane, pw->paneOptionTable, pw->core.zuwin) != TCL_OK ||
        ConfigurePane(interp, pw, pane, objc, objv) != TCL_OK) {
        FreePane(pw, pane);
        return TCL_ERROR;
    }
    pane->reqSize = pane->size = ReqAlong(pw, window);
    Szu_InsertSlave(pw->mgr, index, window, pane);
    SzuRaiseChild(window, pw->core.zuwin);
    Szu_ManagerLayoutChanged(pw->mgr);
    SzuRedisplayWidget(&pw->core);
    return TCL_OK;
}

int AddCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Paned *pw = AsPaned(recordPtr);
    if (objc < 3 || objc % 2 == 0) {
        Tcl_WrongNumArgs(interp, 2, objv, "window ?-option value ...?");
        return TCL_ERROR;
    }
    return InsertPane(interp, pw, NumPanes(pw), objv[2], objc - 3, objv + 3);
}

int InsertCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Paned *pw = AsPaned(recordPtr);
    if (objc < 4 || objc % 2 == 1) {
        Tcl_WrongNumArgs(interp, 2, objv, "index window ?-option value ...?");
        return TCL_ERROR;
    }
    int index;
    if (PaneIndex(interp, pw, objv[2], true, &index) != TCL_OK) return TCL_ERROR;
    return InsertPane(interp, pw, index, objv[3], objc - 4, objv + 4);
}

int ForgetCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Paned *pw = AsPaned(recordPtr);
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "pane");
        return TCL_ERROR;
    }
    int index;
    if (PaneIndex(interp, pw, objv[2], false, &index) != TCL_OK) return TCL_ERROR;
    Szu_ForgetSlave(pw->mgr, index);
    Szu_ManagerLayoutChanged(pw->mgr);
    return TCL_OK;
}

int PaneCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Paned *pw = AsPaned(recordPtr);
    const char *usage = "pane ?-option ?value -option value ...??";
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, usage);
        return TCL_ERROR;
    }
    int index, code;
    if (PaneIndex(interp, pw, objv[2], false, &index) != TCL_OK) return TCL_ERROR;
    Pane *pane = PaneAt(pw, index);
    if (SzuChildOptions(interp, pane, PaneOptionSpecs, pw->paneOptionTable, pw->core.zuwin, objc,
                        objv, usage, &code)) {
        return code;
    }
    return ConfigurePane(interp, pw, pane, objc - 3, objv + 3);
}

int PanesCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return SzuSlavePaths(AsPaned(recordPtr)->mgr, interp, objc, objv);
}

// "sashpos index ?newpos?": where sash index starts; with newpos it moves
// there as far as its two neighbouring panes allow, and the result is
// where it went.
int SashposCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Paned *pw = AsPaned(recordPtr);
    if (objc != 3 && objc != 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "index ?newpos?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIntFromObj(interp, objv[2], &index) != TCL_OK) return TCL_ERROR;
    if (index < 0 || index >= NumPanes(pw) - 1) {
        return ZuError(interp, {"SZU", "PANE", "SASH_INDEX"}, "sash index %d out of range", index);
    }
    int newpos = 0;
    if (objc == 4 && Tcl_GetIntFromObj(interp, objv[3], &newpos) != TCL_OK) return TCL_ERROR;
    if (pw->placed) FitPanes(pw);
    Pane *left = PaneAt(pw, index), *right = PaneAt(pw, index + 1);
    int start = PaneStart(pw, index);
    if (objc == 4) {
        int both = left->size + right->size;
        left->size = std::clamp(newpos - start, 0, both);
        right->size = both - left->size;
        Szu_ManagerLayoutChanged(pw->mgr);
        SzuRedisplayWidget(&pw->core);
    }
    Tcl_SetObjResult(interp, Tcl_NewIntObj(start + left->size));
    return TCL_OK;
}

// The sash at a point, or -1.
int SashAt(Paned *pw, int x, int y) {
    for (int i = 0; i + 1 < NumPanes(pw); i++) {
        if (Szu_BoxContains(SashBox(pw, i), x, y)) return i;
    }
    return -1;
}

// "identify ?element|sash? x y": the sash at the point (the default), or
// the element there.
int IdentifyCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Paned *pw = AsPaned(recordPtr);
    static const char *const whatTable[] = {"element", "sash", nullptr};
    enum { WHAT_ELEMENT, WHAT_SASH };
    int what = WHAT_SASH, x, y;
    if (SzuIdentifyArgs(interp, objc, objv, whatTable, &what, &x, &y) != TCL_OK) return TCL_ERROR;
    int sash = SashAt(pw, x, y);
    if (what == WHAT_SASH) {
        if (sash >= 0) Tcl_SetObjResult(interp, Tcl_NewIntObj(sash));
        return TCL_OK;
    }
    Szu_Element node = nullptr;
    if (sash >= 0 && pw->sashLayout) {
        Szu_PlaceLayout(pw->sashLayout, pw->core.state, SashBox(pw, sash));
        node = Szu_IdentifyElement(pw->sashLayout, x, y);
    } else if (pw->core.layout) {
        node = Szu_IdentifyElement(pw->core.layout, x, y);
    }
    if (node) Tcl_SetObjResult(interp, Tcl_NewStringObj(Szu_ElementName(node), -1));
    return TCL_OK;
}

const Szu_Ensemble panedCommands[] = {
    {"add", AddCommand, nullptr},
    {"configure", SzuWidgetConfigureCommand, nullptr},
    {"cget", SzuWidgetCgetCommand, nullptr},
    {"forget", ForgetCommand, nullptr},
    {"identify", IdentifyCommand, nullptr},
    {"insert", InsertCommand, nullptr},
    {"instate", SzuWidgetInstateCommand, nullptr},
    {"pane", PaneCommand, nullptr},
    {"panes", PanesCommand, nullptr},
    {"sashpos", SashposCommand, nullptr},
    {"state", SzuWidgetStateCommand, nullptr},
    {nullptr, nullptr, nullptr},
};

WidgetSpec panedWidgetSpec = {
    "SPanedwindow",  sizeof(Paned), PanedOptionSpecs,  panedCommands,
    PanedInitialize, PanedCleanup,  PanedConfigure,    SzuNullPostConfigure,
    PanedGetLayout,  PanedSize,     SzuWidgetDoLayout, PanedDisplay,
};

constexpr unsigned ALL = SZU_FILL_BOTH;

SZU_LAYOUT_TABLE(panedLayouts)
SZU_LAYOUT_NAMED("SPanedwindow")
SZU_NODE("Panedwindow.background", ALL)
SZU_LAYOUT_NAMED("Horizontal.Sash")
SZU_NODE("Sash.vsash", ALL)
SZU_LAYOUT_NAMED("Vertical.Sash")
SZU_NODE("Sash.hsash", ALL)
SZU_LAYOUT_TABLE_END

}  // namespace

void SzuPaned_Init(Tcl_Interp *interp) {
    Szu_RegisterLayouts(Szu_GetDefaultTheme(interp), panedLayouts);
    Tcl_CreateObjCommand(interp, "::szu::panedwindow", SzuWidgetConstructorObjCmd, &panedWidgetSpec,
                         nullptr);
}
