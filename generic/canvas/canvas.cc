// canvas.cc -- the canvas widget: its record and options, the class
// command, configuration, window events, destruction, the item type
// registry and the services item kinds call.
//
// The widget command is in canvasCmd.cc, redisplay and scrolling in
// canvasDisplay.cc, picking, item bindings, focus and the selection in
// canvasPick.cc, tag search in tagSearch.cc.

#include "zuInt.h"

#include <cstddef>

namespace {

// Yields a field's byte offset in ZuCanvas as the int the spec rows want, so that option values
// land straight in the record. It serves this table alone and is undefined after it.
#define OFF(field) static_cast<int>(offsetof(ZuCanvas, field))

// A row ties an option's name, database name, class and default to one ZuCanvas field. Where the
// default depends on the display, two rows share one name and field, one marked COLOR_ONLY and the
// other MONO_ONLY, so a change to one usually belongs in both. The synonym rows have no field and
// point at the real option through its database name: -bd works only as long as some row is called
// "borderWidth". The ZU_CONFIG_END row must stay last.
const Zu_ConfigSpec configSpecs[] = {
    {ZU_CONFIG_BORDER, "-background", "background", "Background", "#d9d9d9", OFF(bgBorder),
     ZU_CONFIG_COLOR_ONLY, nullptr},
    {ZU_CONFIG_BORDER, "-background", "background", "Background", "#ffffff", OFF(bgBorder),
     ZU_CONFIG_MONO_ONLY, nullptr},
    {ZU_CONFIG_SYNONYM, "-bd", "borderWidth", nullptr, nullptr, 0, 0, nullptr},
    {ZU_CONFIG_SYNONYM, "-bg", "background", nullptr, nullptr, 0, 0, nullptr},
    {ZU_CONFIG_PIXELS, "-borderwidth", "borderWidth", "BorderWidth", "0", OFF(borderWidth), 0,
     nullptr},
    {ZU_CONFIG_DOUBLE, "-closeenough", "closeEnough", "CloseEnough", "1", OFF(closeEnough), 0,
     nullptr},
    {ZU_CONFIG_BOOLEAN, "-confine", "confine", "Confine", "1", OFF(confine), 0, nullptr},
    {ZU_CONFIG_ACTIVE_CURSOR, "-cursor", "cursor", "Cursor", "", OFF(cursor), ZU_CONFIG_NULL_OK,
     nullptr},
    {ZU_CONFIG_PIXELS, "-height", "height", "Height", "7c", OFF(height), 0, nullptr},
    {ZU_CONFIG_COLOR, "-highlightbackground", "highlightBackground", "HighlightBackground",
     "#d9d9d9", OFF(highlightBgColorPtr), 0, nullptr},
    {ZU_CONFIG_COLOR, "-highlightcolor", "highlightColor", "HighlightColor", "#000000",
     OFF(highlightColorPtr), 0, nullptr},
    {ZU_CONFIG_PIXELS, "-highlightthickness", "highlightThickness", "HighlightThickness", "1",
     OFF(highlightWidth), 0, nullptr},
    {ZU_CONFIG_BORDER, "-insertbackground", "insertBackground", "Foreground", "#000000",
     OFF(textInfo.insertBorder), 0, nullptr},
    {ZU_CONFIG_PIXELS, "-insertborderwidth", "insertBorderWidth", "BorderWidth", "0",
     OFF(textInfo.insertBorderWidth), 0, nullptr},
    {ZU_CONFIG_INT, "-insertofftime", "insertOffTime", "OffTime", "300", OFF(insertOffTime), 0,
     nullptr},
    {ZU_CONFIG_INT, "-insertontime", "insertOnTime", "OnTime", "600", OFF(insertOnTime), 0,
     nullptr},
    {ZU_CONFIG_PIXELS, "-insertwidth", "insertWidth", "InsertWidth", "2", OFF(textInfo.insertWidth),
     0, nullptr},
    {ZU_CONFIG_CUSTOM, "-offset", "offset", "Offset", "0,0", OFF(tsoffset), 0,
     &zuCanvasOffsetOption},
    {ZU_CONFIG_RELIEF, "-relief", "relief", "Relief", "flat", OFF(relief), 0, nullptr},
    {ZU_CONFIG_STRING, "-scrollregion", "scrollRegion", "ScrollRegion", "", OFF(regionString),
     ZU_CONFIG_NULL_OK, nullptr},
    {ZU_CONFIG_BORDER, "-selectbackground", "selectBackground", "Foreground", "#c3c3c3",
     OFF(textInfo.selBorder), ZU_CONFIG_COLOR_ONLY, nullptr},
    {ZU_CONFIG_BORDER, "-selectbackground", "selectBackground", "Foreground", "#000000",
     OFF(textInfo.selBorder), ZU_CONFIG_MONO_ONLY, nullptr},
    {ZU_CONFIG_PIXELS, "-selectborderwidth", "selectBorderWidth", "BorderWidth", "1",
     OFF(textInfo.selBorderWidth), ZU_CONFIG_COLOR_ONLY, nullptr},
    {ZU_CONFIG_PIXELS, "-selectborderwidth", "selectBorderWidth", "BorderWidth", "0",
     OFF(textInfo.selBorderWidth), ZU_CONFIG_MONO_ONLY, nullptr},
    {ZU_CONFIG_COLOR, "-selectforeground", "selectForeground", "Background", "#000000",
     OFF(textInfo.selFgColorPtr), ZU_CONFIG_COLOR_ONLY | ZU_CONFIG_NULL_OK, nullptr},
    {ZU_CONFIG_COLOR, "-selectforeground", "selectForeground", "Background", "#ffffff",
     OFF(textInfo.selFgColorPtr), ZU_CONFIG_MONO_ONLY | ZU_CONFIG_NULL_OK, nullptr},
    {ZU_CONFIG_CUSTOM, "-state", "state", "State", "normal", OFF(canvas_state), 0,
     &zuCanvasCanvasStateOption},
    {ZU_CONFIG_STRING, "-takefocus", "takeFocus", "TakeFocus", nullptr, OFF(takeFocus),
     ZU_CONFIG_NULL_OK, nullptr},
    {ZU_CONFIG_PIXELS, "-width", "width", "Width", "10c", OFF(width), 0, nullptr},
    {ZU_CONFIG_STRING, "-xscrollcommand", "xScrollCommand", "ScrollCommand", "", OFF(xScrollCmd),
     ZU_CONFIG_NULL_OK, nullptr},
    {ZU_CONFIG_PIXELS, "-xscrollincrement", "xScrollIncrement", "ScrollIncrement", "0",
     OFF(xScrollIncrement), 0, nullptr},
    {ZU_CONFIG_STRING, "-yscrollcommand", "yScrollCommand", "ScrollCommand", "", OFF(yScrollCmd),
     ZU_CONFIG_NULL_OK, nullptr},
    {ZU_CONFIG_PIXELS, "-yscrollincrement", "yScrollIncrement", "ScrollIncrement", "0",
     OFF(yScrollIncrement), 0, nullptr},
    {ZU_CONFIG_END, nullptr, nullptr, nullptr, nullptr, 0, 0, nullptr},
};

#undef OFF

// The events PreCreateCanvas routes to ZuCanvBindProc for item bindings. PointerMotionMask reports
// motion whether or not a button is down, so the button-motion masks that the bind subcommand
// accepts need no entry here.
constexpr unsigned long canvasBindMask = KeyPressMask | KeyReleaseMask | ButtonPressMask |
                                         ButtonReleaseMask | EnterWindowMask | LeaveWindowMask |
                                         PointerMotionMask | ZU_VIRTUAL_EVENT_MASK;

// The item type registry: process-wide, guarded by a mutex.
Zu_ItemType *typeList = nullptr;
// Guarded by the same mutex as typeList; set once the built-in chain is complete.
bool typesInitialized = false;
TCL_DECLARE_MUTEX(typeListMutex)

void InitTypes() {
    // The caller must hold typeListMutex. The test is needed for more than speed: a second run
    // would restart the list at the rectangle kind and lose whatever Zu_CreateItemType has put in
    // front.
    if (typesInitialized) return;
    // rectangle, text, line, polygon, image, oval, bitmap, arc, window.
    Zu_ItemType *order[] = {&zuRectangleType, &zuTextType,  &zuLineType,
                            &zuPolygonType,   &zuImageType, &zuOvalType,
                            &zuBitmapType,    &zuArcType,   &zuWindowType};
    // tail is the address of the pointer to fill next: first typeList itself, then the nextPtr of
    // the kind just linked. The chain thus comes out in array order, and the head needs no special
    // case.
    Zu_ItemType **tail = &typeList;
    for (Zu_ItemType *t : order) {
        *tail = t;
        tail = &t->nextPtr;
    }
    *tail = nullptr;
    typesInitialized = true;
}

// FreeCanvas --
//   Frees what the record holds once nobody holds it: every item, the id
//   table, the GC, kept tag expressions, the bindings and the index. The
//   options went with the window.
void FreeCanvas(void *recordPtr) {
    auto *c = static_cast<ZuCanvas *>(recordPtr);
    Zu_Canvas canvas = ZuCanvasHandle(c);
    // The successor is read before the body runs, because the item's memory is gone by the end of
    // it.
    for (Zu_Item *item = c->firstItemPtr; item != nullptr;) {
        Zu_Item *next = item->nextPtr;
        // deleteProc comes first, while the item's common fields are still whole. The tag array is
        // freed separately only when it has moved to the heap; staticTagSpace lies inside the item
        // and goes with it.
        item->typePtr->deleteProc(canvas, item, c->core.display);
        if (item->tagPtr != item->staticTagSpace) ZuFree(item->tagPtr);
        ZuCanvFreeItem(item);
        item = next;
    }
    c->firstItemPtr = c->lastItemPtr = nullptr;
    if (c->pixmapGC != nullptr) Zu_FreeGC(c->core.display, c->pixmapGC);
    // BindCmd hands compiled expressions over to this list, which owns them from then on.
    for (TagSearchExpr *e = c->bindTagExprs; e != nullptr;) {
        TagSearchExpr *next = e->next;
        TagSearchExprDestroy(e);
        e = next;
    }
    if (c->bindingTable != nullptr) Zu_DeleteBindingTable(c->bindingTable);
    ZuCanvIndexDestroy(c);
}

// ReleaseCanvas --
//   DestroyNotify: the pending redisplay and the blink timer stop; items
//   are freed with the record, since a running binding may still hold one.
void ReleaseCanvas(void *recordPtr) {
    auto *c = static_cast<ZuCanvas *>(recordPtr);
    // The idle call was queued with the bare record pointer, so it must not stay queued once the
    // record can go. The flag tells whether one is waiting, and is cleared to match.
    if (c->flags & ZU_CANVAS_REDRAW_PENDING) Tcl_CancelIdleCall(ZuCanvDisplay, c);
    c->flags &= ~ZU_CANVAS_REDRAW_PENDING;
    Tcl_DeleteTimerHandler(c->insertBlinkHandler);
    c->insertBlinkHandler = nullptr;
    // Window items get their own release call now, while the canvas window is going away. Nothing
    // is unlinked here, so the list and its items stay intact for FreeCanvas.
    for (Zu_Item *item = c->firstItemPtr; item != nullptr; item = item->nextPtr) {
        if (item->typePtr == &zuWindowType) ZuCanvWindowItemRelease(c, item);
    }
}

// Reconfigures every item (or only those following the canvas state) with
// no options, so that each picks up a changed look; errors are dropped.
void ReconfigureItems(ZuCanvas *c, bool onlyNullState) {
    for (Zu_Item *item = c->firstItemPtr; item != nullptr; item = item->nextPtr) {
        // An item with a state of its own does not look at the canvas state, so a change of that
        // state cannot alter it.
        if (onlyNullState && item->state != ZU_STATE_NULL) continue;
        // Damaged twice on purpose: this call covers the box the item has now, the one after
        // configuring covers the new box. With only one of them, an item that moves or shrinks
        // would leave old pixels behind, or a growing one would be drawn in part.
        ZuCanvEventuallyRedrawItem(c, item);
        ZuCanvItemConfigure(c, item, 0, nullptr, ZU_CONFIG_ARGV_ONLY);
        ZuCanvEventuallyRedrawItem(c, item);
    }
    // A failing item may leave its message in the interpreter, where it would pass for the result
    // of the command that led here.
    Tcl_ResetResult(c->core.interp);
}

void CanvasWorldChanged(void *recordPtr) {
    auto *c = static_cast<ZuCanvas *>(recordPtr);
    // Without a window there is no size to compute the damaged area from.
    if (c->core.zuwin == nullptr) return;
    ReconfigureItems(c, false);
    // Reconfigured items may have new boxes, so the item under the pointer has to be looked up
    // again.
    c->flags |= ZU_CANVAS_REPICK_NEEDED;
    Zu_CanvasEventuallyRedraw(ZuCanvasHandle(c), c->xOrigin, c->yOrigin,
                              ZuCanvAdd(c->xOrigin, Zu_Width(c->core.zuwin)),
                              ZuCanvAdd(c->yOrigin, Zu_Height(c->core.zuwin)));
}

// Damage is given in canvas coordinates, and the origin is the canvas point at the window's top
// left corner. With origin (100, 50) and a window of 400 by 300 the area runs from (100, 50) to
// (500, 350). The window must exist.
void RedrawWholeWindow(ZuCanvas *c) {
    Zu_CanvasEventuallyRedraw(ZuCanvasHandle(c), c->xOrigin, c->yOrigin,
                              ZuCanvAdd(c->xOrigin, Zu_Width(c->core.zuwin)),
                              ZuCanvAdd(c->yOrigin, Zu_Height(c->core.zuwin)));
}

// CanvasEventProc --
//   Every event but DestroyNotify (the base's): exposed areas are damaged
//   precisely, a resize re-confines the origin, an unmap tells the
//   always-redraw items, focus changes move the insertion cursor.
int CanvasEventProc(void *recordPtr, XEvent *eventPtr) {
    auto *c = static_cast<ZuCanvas *>(recordPtr);
    switch (eventPtr->type) {
    case Expose: {
        if (c->core.zuwin == nullptr) return 1;
        // The difference of the serials is taken as signed, so that the order holds even after the
        // counter wraps: serial 10 against copySerial 15 gives -5, an exposure from before the
        // copy. Only a rectangle wholly inside the copied area may be dropped.
        const XExposeEvent &e = eventPtr->xexpose;
        // Moving window items exposes strips of the canvas that the copy
        // of the redrawn area, sent after the moves, has painted already.
        if (static_cast<long>(e.serial - c->copySerial) < 0 && e.x >= c->copyX1 &&
            e.y >= c->copyY1 && e.x + e.width <= c->copyX2 && e.y + e.height <= c->copyY2) {
            break;
        }
        // Window to canvas coordinates: an exposure at x 10 with xOrigin 200 damages from 210.
        int x = ZuCanvAdd(e.x, c->xOrigin), y = ZuCanvAdd(e.y, c->yOrigin);
        Zu_CanvasEventuallyRedraw(ZuCanvasHandle(c), x, y, ZuCanvAdd(x, e.width),
                                  ZuCanvAdd(y, e.height));
        // The border is redrawn only if the exposure reaches into the inset. In a window 100 wide
        // with inset 3, an exposure from 3 to 97 leaves it alone, while one from 2 or up to 98
        // sets the flag.
        if (e.x < c->inset || e.y < c->inset ||
            e.x + e.width > Zu_Width(c->core.zuwin) - c->inset ||
            e.y + e.height > Zu_Height(c->core.zuwin) - c->inset) {
            c->flags |= ZU_CANVAS_REDRAW_BORDERS;
        }
        break;
    }
    case ConfigureNotify:
        if (c->core.zuwin == nullptr) return 1;
        // The visible fraction depends on the window size, so the scrollbars need new values even
        // if the origin stays where it is.
        c->flags |= ZU_CANVAS_UPDATE_SCROLLBARS;
        // Re-applying the origin confines it to the new size.
        ZuCanvSetOrigin(c, c->xOrigin, c->yOrigin);
        RedrawWholeWindow(c);
        c->flags |= ZU_CANVAS_REDRAW_BORDERS;
        break;
    case UnmapNotify:
        // An unmapped canvas gets no redisplay to reach these items, so displayProc is called with
        // None as drawable and an empty area, which is how the item can tell this call from real
        // drawing.
        for (Zu_Item *item = c->firstItemPtr; item != nullptr; item = item->nextPtr) {
            if (item->typePtr->alwaysRedraw & ZU_ITEM_ALWAYS_REDRAW) {
                item->typePtr->displayProc(ZuCanvasHandle(c), item, c->core.display, None, 0, 0, 0,
                                           0);
            }
        }
        break;
    case FocusIn:
        // NotifyInferior means that the focus passed between the canvas and a window inside it,
        // which does not count as the canvas gaining or losing it.
        if (eventPtr->xfocus.detail != NotifyInferior) ZuCanvFocusProc(c, 1);
        break;
    case FocusOut:
        if (eventPtr->xfocus.detail != NotifyInferior) ZuCanvFocusProc(c, 0);
        break;
    }
    return 1;
}

// CanvasApply --
//   Everything that follows from the options: the GC, the inset, the
//   items following a changed canvas state, the scroll region, the stipple
//   offset, the requested size and the origin.
int CanvasApply(void *recordPtr, int) {
    auto *c = static_cast<ZuCanvas *>(recordPtr);
    Tcl_Interp *interp = c->core.interp;
    // appliedState remembers the state the items were last configured for, as canvas_state already
    // holds the new value by the time this runs. The comparison further down needs the old one.
    Zu_State oldState = c->appliedState;
    c->appliedState = c->canvas_state;
    Zu_SetBackgroundFromBorder(c->core.zuwin, c->bgBorder);
    if (c->highlightWidth < 0) c->highlightWidth = 0;
    // The inset is the width of everything drawn around the edge; the size request and the
    // scrolling arithmetic below build on it, so it is set before them.
    c->inset = ZuCanvAdd(c->borderWidth, c->highlightWidth);

    XGCValues gcValues;
    gcValues.function = GXcopy;
    gcValues.graphics_exposures = False;
    gcValues.foreground = Zu_3DBorderColor(c->bgBorder)->pixel;
    // The new GC is fetched before the old one is released, so that if both calls concern one
    // shared GC it does not lose its last user in between.
    GC newGC = Zu_GetGC(c->core.zuwin, GCFunction | GCGraphicsExposures | GCForeground, &gcValues);
    if (c->pixmapGC != nullptr) Zu_FreeGC(c->core.display, c->pixmapGC);
    c->pixmapGC = newGC;

    if (c->canvas_state != oldState) ReconfigureItems(c, true);

    // width and height mean the drawing area, so the inset is added on both sides: 300 with a
    // border of 2 and a highlight of 1 asks for 306. The long long factor keeps the doubling from
    // overflowing, and the clamp keeps the request at 1 or more and within 16 signed bits.
    Zu_GeometryRequest(c->core.zuwin, std::clamp(ZuCanvAdd(c->width, 2LL * c->inset), 1, 32767),
                       std::clamp(ZuCanvAdd(c->height, 2LL * c->inset), 1, 32767));
    if (c->textInfo.gotFocus) ZuCanvFocusProc(c, 1);

    // Cleared before parsing, so that an absent or rejected region leaves four zeros and not a mix
    // of old and new edges.
    c->scrollX1 = c->scrollY1 = c->scrollX2 = c->scrollY2 = 0;
    if (c->regionString != nullptr) {
        int argc;
        const char **argv;
        // Forgets a rejected region string, so that the next configure does not fail on it again.
        // The bad-region message quotes the string and must therefore be built before this runs.
        auto drop = [c]() {
            ZuFree(c->regionString);
            c->regionString = nullptr;
            return TCL_ERROR;
        };
        // On failure Tcl_SplitList allocates nothing, so argv needs freeing only on the later
        // exits.
        if (Tcl_SplitList(interp, c->regionString, &argc, &argv) != TCL_OK) return drop();
        if (argc != 4) {
            ZuError(interp, {"ZU", "CANVAS", "SCROLL_REGION"}, "bad scrollRegion \"%s\"",
                    c->regionString);
            Tcl_Free(reinterpret_cast<char *>(argv));
            return drop();
        }
        // Parsed into a local array first: the record receives the four edges together, or none of
        // them when one is bad.
        int region[4];
        for (int i = 0; i < 4; i++) {
            if (Zu_GetPixels(interp, c->core.zuwin, argv[i], &region[i]) != TCL_OK) {
                Tcl_Free(reinterpret_cast<char *>(argv));
                return drop();
            }
            // A quarter of the int range on either side leaves room for the sum or difference of
            // two edges to fit an int.
            region[i] = std::clamp(region[i], INT_MIN / 4, INT_MAX / 4);
        }
        Tcl_Free(reinterpret_cast<char *>(argv));
        c->scrollX1 = region[0];
        c->scrollY1 = region[1];
        c->scrollX2 = region[2];
        c->scrollY2 = region[3];
    }

    // Offsets given by name follow the size, so they are worked out again on every apply: with
    // width 300, centre gives 150 and right gives 300. Without such a flag the numbers from the
    // option are kept.
    int tf = c->tsoffset.flags;
    if (tf & ZU_OFFSET_LEFT) {
        c->tsoffset.xoffset = 0;
    } else if (tf & ZU_OFFSET_CENTER) {
        c->tsoffset.xoffset = c->width / 2;
    } else if (tf & ZU_OFFSET_RIGHT) {
        c->tsoffset.xoffset = c->width;
    }
    if (tf & ZU_OFFSET_TOP) {
        c->tsoffset.yoffset = 0;
    } else if (tf & ZU_OFFSET_MIDDLE) {
        c->tsoffset.yoffset = c->height / 2;
    } else if (tf & ZU_OFFSET_BOTTOM) {
        c->tsoffset.yoffset = c->height;
    }

    // The scroll region, inset or confinement may have changed, so the present origin is put
    // through the same checks as a new one.
    ZuCanvSetOrigin(c, c->xOrigin, c->yOrigin);
    c->flags |= ZU_CANVAS_UPDATE_SCROLLBARS | ZU_CANVAS_REDRAW_BORDERS;
    RedrawWholeWindow(c);
    return TCL_OK;
}

}  // namespace

// Accepts any abbreviation that fits exactly one registered kind: with the built-in kinds "t"
// finds text. An empty name, no match and several matches come back as nullptr alike, which is why
// the create subcommand reports "unknown or ambiguous".
Zu_ItemType *ZuCanvFindItemType(const char *name) {
    Tcl_MutexLock(&typeListMutex);
    InitTypes();
    size_t length = strlen(name);
    Zu_ItemType *match = nullptr;
    int matches = 0;
    if (length > 0) {
        for (Zu_ItemType *t = typeList; t != nullptr; t = t->nextPtr) {
            if (t->name[0] == name[0] && strncmp(t->name, name, length) == 0) {
                match = t;
                matches++;
            }
        }
    }
    Tcl_MutexUnlock(&typeListMutex);
    return matches == 1 ? match : nullptr;
}

namespace {

// PreCreateCanvas --
//   Makes the window and sets up what options do not cover: the item
//   index, the pick state, the resolution and the handlers of item
//   bindings and the selection.
int PreCreateCanvas(void *recordPtr, ZuWidgetCreation *creation) {
    Tcl_MutexLock(&typeListMutex);
    InitTypes();
    Tcl_MutexUnlock(&typeListMutex);
    // Everything below needs the window, so this comes first; on failure nothing has been set up
    // that would need undoing here.
    if (ZuWidgetMakeWindow(creation, nullptr) != TCL_OK) return TCL_ERROR;
    Zu_Window zuwin = creation->zuwin;
    auto *c = static_cast<ZuCanvas *>(recordPtr);
    c->relief = ZU_RELIEF_FLAT;
    // -1 marks an empty selection, since 0 would be a real character index.
    c->textInfo.selectFirst = -1;
    c->textInfo.selectLast = -1;
    // Until the first real event the pointer counts as outside the canvas.
    c->pickEvent.type = LeaveNotify;
    c->canvas_state = ZU_STATE_NORMAL;
    // Equal to canvas_state, so that the first CanvasApply reconfigures items only if -state asks
    // for something other than normal.
    c->appliedState = ZU_STATE_NORMAL;
    c->nextId = 1;
    Screen *screen = Zu_Screen(zuwin);
    // Screen pixels per millimetre: 1920 pixels over 480 mm give 4.0.
    c->pixelsPerMM = static_cast<double>(WidthOfScreen(screen)) / WidthMMOfScreen(screen);
    ZuCanvIndexCreate(c);
    Zu_CreateEventHandler(zuwin, canvasBindMask, ZuCanvBindProc, c);
    Zu_CreateSelHandler(zuwin, XA_PRIMARY, XA_STRING, ZuCanvFetchSelection, c, XA_STRING);
    return TCL_OK;
}

// What the shared widget base calls and when: preCreateProc makes the window, applyProc follows
// option changes, releaseProc runs when the window goes, and freeProc once nobody holds the
// record.
const ZuWidgetClass canvasWidgetClass = {
    .className = "Canvas",
    .recordSize = sizeof(ZuCanvas),
    .commands = zuCanvasCommands,
    .preCreateProc = PreCreateCanvas,
    .applyProc = CanvasApply,
    .worldChangedProc = CanvasWorldChanged,
    .eventProc = CanvasEventProc,
    .releaseProc = ReleaseCanvas,
    .freeProc = FreeCanvas,
    .configSpecs = configSpecs,
};

}  // namespace

int Zu_CanvasObjCmd(ClientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuWidgetCreate(&canvasWidgetClass, interp, objc, objv);
}

// Items: the kind's procedures with its word convention ---------------------

namespace {

// Calls proc with objv as given, or as a NULL-terminated string array for
// kinds that take strings.
template <class F>
int WithWords(Zu_Item *item, int objc, Tcl_Obj *const objv[], F call) {
    // The kind declares its word convention by a bit in alwaysRedraw, which serves as a general
    // flag field.
    if (item->typePtr->alwaysRedraw & ZU_CONFIG_OBJS_ITEM) return call(objv);
    // One slot more than objc, filled with nullptr, ends the array. The strings belong to the
    // objects in objv, so the array is good only for the duration of the call.
    std::vector<const char *> argv(static_cast<size_t>(objc) + 1, nullptr);
    for (int i = 0; i < objc; i++) argv[static_cast<size_t>(i)] = Tcl_GetString(objv[i]);
    // The cast merely fits the common signature; a kind without the flag reads the words as
    // strings.
    return call(reinterpret_cast<Tcl_Obj *const *>(const_cast<char **>(argv.data())));
}

}  // namespace

int ZuCanvItemConfigure(ZuCanvas *c, Zu_Item *item, int objc, Tcl_Obj *const objv[], int flags) {
    int code = WithWords(item, objc, objv, [&](Tcl_Obj *const *words) {
        return item->typePtr->configProc(c->core.interp, ZuCanvasHandle(c), item, objc, words,
                                         flags);
    });
    // Done even after an error, since the procedure may have changed the box before it failed, and
    // the index has to agree with it.
    ZuCanvasReindexItem(c, item);
    return code;
}

int ZuCanvItemCoords(ZuCanvas *c, Zu_Item *item, int objc, Tcl_Obj *const objv[]) {
    int code = WithWords(item, objc, objv, [&](Tcl_Obj *const *words) {
        return item->typePtr->coordProc(c->core.interp, ZuCanvasHandle(c), item, objc, words);
    });
    // As with configuring, the index follows the box whatever the outcome.
    ZuCanvasReindexItem(c, item);
    return code;
}

// Builds the item completely before linking it: until createProc has succeeded, neither the list,
// the id table nor the index knows of it, so a failure only has to free memory. The id is used up
// all the same; if creating item 7 fails, the next item is 8.
int ZuCanvCreateItem(ZuCanvas *c, Zu_ItemType *typePtr, int objc, Tcl_Obj *const objv[]) {
    Zu_Item *item = ZuCanvAllocItem(typePtr->itemSize);
    item->id = c->nextId;
    if (c->nextId < INT_MAX) c->nextId++;
    // Tags start out in the space inside the item; ZuCanvDoItemAddTag moves them to the heap when
    // they outgrow it.
    item->tagPtr = item->staticTagSpace;
    item->tagSpace = 3;
    item->numTags = 0;
    item->typePtr = typePtr;
    item->state = ZU_STATE_NULL;
    item->redraw_flags = 0;
    int code = WithWords(item, objc, objv, [&](Tcl_Obj *const *words) {
        return typePtr->createProc(c->core.interp, ZuCanvasHandle(c), item, objc, words);
    });
    if (code != TCL_OK) {
        if (item->tagPtr != item->staticTagSpace) ZuFree(item->tagPtr);
        ZuCanvFreeItem(item);
        return TCL_ERROR;
    }
    ZuCanvIdSet(c, item->id, item);
    // Appended at the end of the list, which is the top of the stacking order.
    item->prevPtr = c->lastItemPtr;
    item->nextPtr = nullptr;
    if (c->lastItemPtr == nullptr) {
        c->firstItemPtr = item;
    } else {
        c->lastItemPtr->nextPtr = item;
    }
    c->lastItemPtr = item;
    c->numItems++;
    c->hotPtr = item;
    c->hotPrevPtr = item->prevPtr;
    ZuCanvIndexLinked(c, item);
    // A new item has no earlier picture to damage, so it is marked for drawing directly and the
    // redisplay is queued here if none is pending.
    item->redraw_flags |= ZU_ITEM_FORCED_REDRAW;
    ZuCanvFlagItem(c, item);
    if (!(c->flags & ZU_CANVAS_REDRAW_PENDING) && c->core.zuwin != nullptr) {
        Tcl_DoWhenIdle(ZuCanvDisplay, c);
        c->flags |= ZU_CANVAS_REDRAW_PENDING;
    }
    c->flags |= ZU_CANVAS_REPICK_NEEDED;
    Tcl_SetObjResult(c->core.interp, Tcl_NewIntObj(item->id));
    return TCL_OK;
}

// The order matters: the redraw request needs the box, the bindings are keyed by the item's
// address, and the neighbours are joined through its own links, so the memory goes last. Every
// pointer the record holds to the item is cleared on the way.
void ZuCanvDeleteItem(ZuCanvas *c, Zu_Item *item) {
    ZuCanvEventuallyRedrawItem(c, item);
    if (c->bindingTable != nullptr) Zu_DeleteAllBindings(c->bindingTable, item);
    item->typePtr->deleteProc(ZuCanvasHandle(c), item, c->core.display);
    if (item->tagPtr != item->staticTagSpace) ZuFree(item->tagPtr);
    ZuCanvIdSet(c, item->id, nullptr);
    ZuCanvIndexRemove(c, item);
    if (item->nextPtr != nullptr) item->nextPtr->prevPtr = item->prevPtr;
    if (item->prevPtr != nullptr) item->prevPtr->nextPtr = item->nextPtr;
    if (c->firstItemPtr == item) c->firstItemPtr = item->nextPtr;
    if (c->lastItemPtr == item) c->lastItemPtr = item->prevPtr;
    c->numItems--;
    if (c->currentItemPtr == item) {
        c->currentItemPtr = nullptr;
        c->flags |= ZU_CANVAS_REPICK_NEEDED;
    }
    if (c->newCurrentPtr == item) {
        c->newCurrentPtr = nullptr;
        c->flags |= ZU_CANVAS_REPICK_NEEDED;
    }
    if (c->textInfo.focusItemPtr == item) c->textInfo.focusItemPtr = nullptr;
    if (c->textInfo.selItemPtr == item) c->textInfo.selItemPtr = nullptr;
    if (c->textInfo.anchorItemPtr == item) c->textInfo.anchorItemPtr = nullptr;
    // The id cache is a pair of an item and its predecessor, so losing either one makes both
    // useless.
    if (c->hotPtr == item || c->hotPrevPtr == item) c->hotPtr = c->hotPrevPtr = nullptr;
    ZuCanvFreeItem(item);
}

void ZuCanvDoItemAddTag(Zu_Item *item, Zu_Uid tag) {
    if (ZuItemHasTag(item, tag)) return;
    if (item->numTags == item->tagSpace) {
        // Grows by five at a time: from the 3 built-in places to 8, then 13. The old array is
        // freed only if it was on the heap.
        int space = item->tagSpace + 5;
        Zu_Uid *newPtr = ZuAlloc<Zu_Uid>(static_cast<size_t>(space));
        memcpy(newPtr, item->tagPtr, sizeof(Zu_Uid) * static_cast<size_t>(item->numTags));
        if (item->tagPtr != item->staticTagSpace) ZuFree(item->tagPtr);
        item->tagPtr = newPtr;
        item->tagSpace = space;
    }
    item->tagPtr[item->numTags++] = tag;
}

// The registry and services for item kinds ------------------------------

extern "C" void Zu_CreateItemType(Zu_ItemType *typePtr) {
    Tcl_MutexLock(&typeListMutex);
    InitTypes();
    // A kind registered under an existing name replaces it. Walking by the address of the link
    // removes the first entry as easily as a later one.
    for (Zu_ItemType **pp = &typeList; *pp != nullptr; pp = &(*pp)->nextPtr) {
        if (strcmp((*pp)->name, typePtr->name) == 0) {
            *pp = (*pp)->nextPtr;
            break;
        }
    }
    // New kinds go to the front, so a search meets them before the built-in ones.
    typePtr->nextPtr = typeList;
    typeList = typePtr;
    Tcl_MutexUnlock(&typeListMutex);
}

// Returns the live list and not a copy; the mutex covers only the reading of its head.
extern "C" Zu_ItemType *Zu_GetItemTypes(void) {
    Tcl_MutexLock(&typeListMutex);
    InitTypes();
    Zu_ItemType *head = typeList;
    Tcl_MutexUnlock(&typeListMutex);
    return head;
}

extern "C" Zu_Window Zu_CanvasZuwin(Zu_Canvas canvas) { return ZuCanvasOf(canvas)->core.zuwin; }

extern "C" Zu_CanvasTextInfo *Zu_CanvasGetTextInfo(Zu_Canvas canvas) {
    return &ZuCanvasOf(canvas)->textInfo;
}
