// winfo.cc -- the winfo command: facts about windows, screens, atoms and
// the server.

#include "zuInt.h"

namespace {

// The subcommands in lookup order; the first ones, up to WI_Y, take exactly
// one window argument.
const char *const winfoOptions[] = {"cells",
                                    "children",
                                    "class",
                                    "colormapfull",
                                    "depth",
                                    "geometry",
                                    "height",
                                    "id",
                                    "ismapped",
                                    "manager",
                                    "name",
                                    "parent",
                                    "pointerx",
                                    "pointery",
                                    "pointerxy",
                                    "reqheight",
                                    "reqwidth",
                                    "rootx",
                                    "rooty",
                                    "screen",
                                    "screencells",
                                    "screendepth",
                                    "screenheight",
                                    "screenwidth",
                                    "screenmmheight",
                                    "screenmmwidth",
                                    "screenvisual",
                                    "server",
                                    "toplevel",
                                    "viewable",
                                    "visual",
                                    "visualid",
                                    "vrootheight",
                                    "vrootwidth",
                                    "vrootx",
                                    "vrooty",
                                    "width",
                                    "x",
                                    "y",
                                    "atom",
                                    "atomname",
                                    "containing",
                                    "interps",
                                    "pathname",
                                    "exists",
                                    "fpixels",
                                    "pixels",
                                    "rgb",
                                    "visualsavailable",
                                    nullptr};

// The values must follow winfoOptions entry by entry, because the looked-up position is used
// directly as the enum value: "cells" is 0 and WI_CELLS, "y" is 38 and WI_Y, "atom" is 39 and
// WI_ATOM. Inserting a name in one list only would shift every later subcommand. Where a name
// stands relative to WI_Y also decides which of the two switches handles it.
enum WinfoOption {
    WI_CELLS,
    WI_CHILDREN,
    WI_CLASS,
    WI_COLORMAPFULL,
    WI_DEPTH,
    WI_GEOMETRY,
    WI_HEIGHT,
    WI_ID,
    WI_ISMAPPED,
    WI_MANAGER,
    WI_NAME,
    WI_PARENT,
    WI_POINTERX,
    WI_POINTERY,
    WI_POINTERXY,
    WI_REQHEIGHT,
    WI_REQWIDTH,
    WI_ROOTX,
    WI_ROOTY,
    WI_SCREEN,
    WI_SCREENCELLS,
    WI_SCREENDEPTH,
    WI_SCREENHEIGHT,
    WI_SCREENWIDTH,
    WI_SCREENMMHEIGHT,
    WI_SCREENMMWIDTH,
    WI_SCREENVISUAL,
    WI_SERVER,
    WI_TOPLEVEL,
    WI_VIEWABLE,
    WI_VISUAL,
    WI_VISUALID,
    WI_VROOTHEIGHT,
    WI_VROOTWIDTH,
    WI_VROOTX,
    WI_VROOTY,
    WI_WIDTH,
    WI_X,
    WI_Y,
    WI_ATOM,
    WI_ATOMNAME,
    WI_CONTAINING,
    WI_INTERPS,
    WI_PATHNAME,
    WI_EXISTS,
    WI_FPIXELS,
    WI_PIXELS,
    WI_RGB,
    WI_VISUALSAVAILABLE
};

// Names of the X visual classes.
const char *VisualClassName(int c_class) {
    switch (c_class) {
    case PseudoColor: return "pseudocolor";
    case GrayScale: return "grayscale";
    case DirectColor: return "directcolor";
    case TrueColor: return "truecolor";
    case StaticColor: return "staticcolor";
    case StaticGray: return "staticgray";
    }
    // VisualsAvailable compares against this exact word to decide whether to print a depth, so the
    // two have to change together.
    return "unknown";
}

// In C++ Xlib names this member c_class, since class is a keyword.
int VisualClass(const Visual *visual) { return visual->c_class; }

// PointerCoords --
//   The pointer relative to the virtual root of the window's screen; -1 and
//   -1 when the window has no top of hierarchy or the pointer is elsewhere.
void PointerCoords(ZuWindow *winPtr, int *xPtr, int *yPtr) {
    *xPtr = *yPtr = -1;
    ZuWindow *topPtr = ZuGetTopHierarchy(winPtr);
    // The outputs already hold -1, so skipping the call for a missing top window leaves a defined
    // answer.
    if (topPtr != nullptr) ZuGetPointerCoords(ZuHandle(topPtr), xPtr, yPtr);
}

// GetWindow --
//   A window argument read as a (cached) window value.
Zu_Window GetWindow(Tcl_Interp *interp, Zu_Window mainWin, Tcl_Obj *objPtr) {
    Zu_Window zuwin = nullptr;
    // Failure is reported as a null window, which the callers turn into TCL_ERROR.
    if (ZuGetWindowFromObj(interp, mainWin, objPtr, &zuwin) != TCL_OK) return nullptr;
    return zuwin;
}

Tcl_Obj *PathObj(const ZuWindow *winPtr) {
    // A null window or one without a path becomes an empty string, so callers can pass a parent or
    // top-level lookup straight in without testing it.
    return Tcl_NewStringObj(winPtr && winPtr->pathName ? winPtr->pathName : "", -1);
}

const char *ManagerName(const ZuWindow *winPtr) {
    return winPtr->geomMgrPtr ? winPtr->geomMgrPtr->name : "";
}

// OneWindowInfo --
//   The subcommands that take exactly one existing window.
int OneWindowInfo(Tcl_Interp *interp, int index, ZuWindow *winPtr) {
    Screen *screen = ScreenOfDisplay(winPtr->dispPtr->display, winPtr->screenNum);
    // Each case either assigns this or returns by itself. A new case that does neither would hand
    // a null object to Tcl_SetObjResult at the end.
    Tcl_Obj *result = nullptr;
    int x, y, w, h;
    switch (index) {
    case WI_CELLS: result = Tcl_NewIntObj(winPtr->visual->map_entries); break;
    case WI_CHILDREN:
        result = Tcl_NewListObj(0, nullptr);
        for (ZuWindow *c = winPtr->childList; c; c = c->nextPtr) {
            // Anonymous children are left out of the list, so a script sees fewer children than
            // childList holds.
            if (c->flags & ZU_WF_ANONYMOUS) continue;
            // The interpreter is only needed for an error message, and appending to a list created
            // just above cannot fail.
            Tcl_ListObjAppendElement(nullptr, result, PathObj(c));
        }
        break;
    case WI_CLASS: result = Tcl_NewStringObj(winPtr->classUid ? winPtr->classUid : "", -1); break;
    case WI_COLORMAPFULL:
        result = Tcl_NewBooleanObj(ZupCmapStressed(ZuHandle(winPtr), winPtr->atts.colormap));
        break;
    case WI_DEPTH: result = Tcl_NewIntObj(winPtr->depth); break;
    case WI_GEOMETRY:
        // The plus signs are literal and the offsets are signed, so a 200 by 100 window at x 5 and
        // y -3 gives 200x100+5+-3.
        result = Tcl_ObjPrintf("%dx%d+%d+%d", winPtr->changes.width, winPtr->changes.height,
                               winPtr->changes.x, winPtr->changes.y);
        break;
    case WI_HEIGHT: result = Tcl_NewIntObj(winPtr->changes.height); break;
    case WI_ID: {
        // Making the X window may deliver a ConfigureNotify whose
        // bindings run scripts; the record stays readable meanwhile.
        ZuPreserved keep(winPtr);
        // A dead window is not created again; whatever id the record still holds is printed.
        if (winPtr->window == None && !(winPtr->flags & ZU_WF_DEAD)) {
            Zu_MakeWindowExist(ZuHandle(winPtr));
        }
        // The width of 8 counts the 0x prefix, so id 0x1a prints as 0x00001a. The field is read
        // after creation, when the id has been filled in.
        result = Tcl_ObjPrintf("%#08lx", static_cast<unsigned long>(winPtr->window));
        break;
    }
    // Tcl_NewBooleanObj turns any nonzero flag bit into 1.
    case WI_ISMAPPED: result = Tcl_NewBooleanObj(winPtr->flags & ZU_WF_MAPPED); break;
    case WI_MANAGER: result = Tcl_NewStringObj(ManagerName(winPtr), -1); break;
    case WI_NAME: result = Tcl_NewStringObj(ZuWindowNameOrEmpty(winPtr), -1); break;
    case WI_PARENT: result = PathObj(winPtr->parentPtr); break;
    case WI_POINTERX:
    case WI_POINTERY:
    case WI_POINTERXY:
        // The pointer is queried once for all three forms, so the pair from pointerxy belongs to
        // one moment; separate pointerx and pointery calls may straddle a movement.
        PointerCoords(winPtr, &x, &y);
        if (index == WI_POINTERXY) {
            Tcl_Obj *xy[2] = {Tcl_NewIntObj(x), Tcl_NewIntObj(y)};
            result = Tcl_NewListObj(2, xy);
        } else {
            result = Tcl_NewIntObj(index == WI_POINTERX ? x : y);
        }
        break;
    case WI_REQHEIGHT: result = Tcl_NewIntObj(winPtr->reqHeight); break;
    case WI_REQWIDTH: result = Tcl_NewIntObj(winPtr->reqWidth); break;
    case WI_ROOTX:
    case WI_ROOTY:
        Zu_GetRootCoords(ZuHandle(winPtr), &x, &y);
        result = Tcl_NewIntObj(index == WI_ROOTX ? x : y);
        break;
    case WI_SCREEN:
        // A display name of :0 and screen number 1 give :0.1.
        result = Tcl_ObjPrintf("%s.%d", winPtr->dispPtr->name, winPtr->screenNum);
        break;
    // The screen subcommands use the screen's default visual and depth, which may differ from
    // those of the window; cells, depth and visual report the window's own.
    case WI_SCREENCELLS: result = Tcl_NewIntObj(DefaultVisualOfScreen(screen)->map_entries); break;
    case WI_SCREENDEPTH: result = Tcl_NewIntObj(DefaultDepthOfScreen(screen)); break;
    case WI_SCREENHEIGHT: result = Tcl_NewIntObj(HeightOfScreen(screen)); break;
    case WI_SCREENWIDTH: result = Tcl_NewIntObj(WidthOfScreen(screen)); break;
    case WI_SCREENMMHEIGHT: result = Tcl_NewIntObj(HeightMMOfScreen(screen)); break;
    case WI_SCREENMMWIDTH: result = Tcl_NewIntObj(WidthMMOfScreen(screen)); break;
    case WI_SCREENVISUAL:
        result = Tcl_NewStringObj(VisualClassName(VisualClass(DefaultVisualOfScreen(screen))), -1);
        break;
    // This case returns directly because the helper is given the interpreter and result is still
    // null here.
    case WI_SERVER: ZuGetServerInfo(interp, ZuHandle(winPtr)); return TCL_OK;
    case WI_TOPLEVEL: result = PathObj(ZuGetTopHierarchy(winPtr)); break;
    case WI_VIEWABLE: {
        bool viewable = false;
        // Climbs from the window to its top of hierarchy, and every window on the way must be
        // mapped. The mapped test comes first, so an unmapped top-level gives false even though it
        // carries the hierarchy flag. Running out of parents before finding a top also gives
        // false.
        for (ZuWindow *p = winPtr; p; p = p->parentPtr) {
            if (!(p->flags & ZU_WF_MAPPED)) break;
            if (p->flags & ZU_WF_TOP_HIERARCHY) {
                viewable = true;
                break;
            }
        }
        result = Tcl_NewBooleanObj(viewable);
        break;
    }
    case WI_VISUAL:
        result = Tcl_NewStringObj(VisualClassName(VisualClass(winPtr->visual)), -1);
        break;
    case WI_VISUALID:
        result = Tcl_ObjPrintf("0x%x", static_cast<unsigned>(XVisualIDFromVisual(winPtr->visual)));
        break;
    case WI_VROOTHEIGHT:
    case WI_VROOTWIDTH:
    case WI_VROOTX:
    case WI_VROOTY:
        // One call fetches all four values, and the index then picks the one asked for.
        Zu_GetVRootGeometry(ZuHandle(winPtr), &x, &y, &w, &h);
        result = Tcl_NewIntObj(index == WI_VROOTHEIGHT  ? h
                               : index == WI_VROOTWIDTH ? w
                               : index == WI_VROOTX     ? x
                                                        : y);
        break;
    case WI_WIDTH: result = Tcl_NewIntObj(winPtr->changes.width); break;
    case WI_X: result = Tcl_NewIntObj(winPtr->changes.x); break;
    case WI_Y: result = Tcl_NewIntObj(winPtr->changes.y); break;
    }
    Tcl_SetObjResult(interp, result);
    return TCL_OK;
}

int VisualsAvailable(Tcl_Interp *interp, ZuWindow *winPtr, bool includeIds) {
    XVisualInfo templ;
    // VisualScreenMask makes Xlib match on the screen alone, so the other members of the template
    // may stay unset.
    templ.screen = winPtr->screenNum;
    int count = 0;
    XVisualInfo *list = XGetVisualInfo(winPtr->dispPtr->display, VisualScreenMask, &templ, &count);
    // Both a null list and an empty one count as failure; an empty but allocated list still has to
    // be freed.
    if (list == nullptr || count == 0) {
        if (list) XFree(list);
        return ZuError(interp, {"ZU", "VISUAL", "NONE"}, "can't find any visuals for screen");
    }
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    for (int i = 0; i < count; i++) {
        const char *name = VisualClassName(list[i].c_class);
        // A known class is followed by its depth, such as "truecolor 24", and with ids "truecolor
        // 24 0x21". An unknown class has no depth and gives "unknown" or "unknown 0x21".
        std::string text =
            strcmp(name, "unknown") == 0 ? name : ZuFormat("%s %d", name, list[i].depth);
        if (includeIds) text += ZuFormat(" 0x%x", static_cast<unsigned>(list[i].visualid));
        Tcl_ListObjAppendElement(nullptr, result, Tcl_NewStringObj(text.c_str(), -1));
    }
    // The list from XGetVisualInfo belongs to the caller. By now its contents have been copied
    // into the result strings.
    XFree(list);
    Tcl_SetObjResult(interp, result);
    return TCL_OK;
}

int Rgb(Tcl_Interp *interp, Zu_Window zuwin, const char *name) {
    XColor *colorPtr = Zu_GetColor(interp, zuwin, Zu_GetUid(name));
    if (colorPtr == nullptr) return TCL_ERROR;
    // XColor components are 16 bits wide, so each number runs from 0 to 65535 and white is "65535
    // 65535 65535". The text is made before the colour is released, as colorPtr must not be read
    // after that.
    Tcl_SetObjResult(interp,
                     Tcl_ObjPrintf("%d %d %d", colorPtr->red, colorPtr->green, colorPtr->blue));
    Zu_FreeColor(colorPtr);
    return TCL_OK;
}

}  // namespace

int Zu_WinfoObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    // The command is registered with the application's main window, against which path names are
    // resolved and which is the default for -displayof.
    Zu_Window mainWin = static_cast<Zu_Window>(clientData);
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "option ?arg?");
        return TCL_ERROR;
    }
    int index;
    // Flags of 0 allow unique abbreviations, so "child" means children. An exact match wins over
    // longer names, which keeps "pointerx" usable beside "pointerxy" and "visual" beside
    // "visualid".
    if (Tcl_GetIndexFromObj(interp, objv[1], winfoOptions, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }

    if (index <= WI_Y) {
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "window");
            return TCL_ERROR;
        }
        // The window must exist for this whole group; a bad path ends the command before
        // OneWindowInfo runs.
        Zu_Window zuwin = Zu_NameToWindow(interp, Tcl_GetString(objv[2]), mainWin);
        if (zuwin == nullptr) return TCL_ERROR;
        return OneWindowInfo(interp, index, ZuWin(zuwin));
    }

    Zu_Window zuwin = mainWin;
    int skip;
    switch (index) {
    case WI_ATOM: {
        // The helper returns how many words the option took up, or a negative number on error, and
        // may replace zuwin. For "winfo atom -displayof .t NAME" objc is 5 and the skip 2, so 5 -
        // 2 is 3 and the name is objv[4]. The other -displayof subcommands count the same way.
        skip = ZuGetDisplayOf(interp, objc - 2, objv + 2, &zuwin);
        if (skip < 0) return TCL_ERROR;
        if (objc - skip != 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "?-displayof window? name");
            return TCL_ERROR;
        }
        Atom atom = Zu_InternAtom(zuwin, Tcl_GetString(objv[2 + skip]));
        // An Atom is an unsigned long in Xlib, so a wide integer is used to hold it.
        Tcl_SetObjResult(interp, Tcl_NewWideIntObj(static_cast<Tcl_WideInt>(atom)));
        return TCL_OK;
    }
    case WI_ATOMNAME: {
        skip = ZuGetDisplayOf(interp, objc - 2, objv + 2, &zuwin);
        if (skip < 0) return TCL_ERROR;
        if (objc - skip != 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "?-displayof window? id");
            return TCL_ERROR;
        }
        Tcl_WideInt id;
        if (Tcl_GetWideIntFromObj(interp, objv[2 + skip], &id) != TCL_OK) return TCL_ERROR;
        const char *name = nullptr;
        // Atoms are 29-bit values; anything else cannot name one.
        if (id > 0 && id <= 0x1fffffff) name = Zu_GetAtomName(zuwin, static_cast<Atom>(id));
        // The lookup marks an unknown atom by this text rather than by null, so both are checked;
        // name is null when the range test failed.
        if (name == nullptr || strcmp(name, "?bad atom?") == 0) {
            const char *idText = Tcl_GetString(objv[2 + skip]);
            return ZuError(interp, {"ZU", "LOOKUP", "ATOM", idText},
                           "no atom exists with id \"%s\"", idText);
        }
        Tcl_SetObjResult(interp, Tcl_NewStringObj(name, -1));
        return TCL_OK;
    }
    case WI_CONTAINING: {
        skip = ZuGetDisplayOf(interp, objc - 2, objv + 2, &zuwin);
        if (skip < 0) return TCL_ERROR;
        if (objc - skip != 4) {
            Tcl_WrongNumArgs(interp, 2, objv, "?-displayof window? rootX rootY");
            return TCL_ERROR;
        }
        int x, y;
        // The second coordinate is not parsed if the first one fails, so x and y are used only
        // when both were set.
        if (Zu_GetPixels(interp, zuwin, Tcl_GetString(objv[2 + skip]), &x) != TCL_OK ||
            Zu_GetPixels(interp, zuwin, Tcl_GetString(objv[3 + skip]), &y) != TCL_OK) {
            return TCL_ERROR;
        }
        ZuWindow *found = ZuWin(Zu_CoordsToWindow(x, y, zuwin));
        // A point with no window of the application under it is not an error: the command succeeds
        // and this case sets no result.
        if (found) Tcl_SetObjResult(interp, PathObj(found));
        return TCL_OK;
    }
    case WI_INTERPS:
        skip = ZuGetDisplayOf(interp, objc - 2, objv + 2, &zuwin);
        if (skip < 0) return TCL_ERROR;
        if (objc - skip != 2) {
            Tcl_WrongNumArgs(interp, 2, objv, "?-displayof window?");
            return TCL_ERROR;
        }
        return ZuGetInterpNames(interp, zuwin);
    case WI_PATHNAME: {
        skip = ZuGetDisplayOf(interp, objc - 2, objv + 2, &zuwin);
        if (skip < 0) return TCL_ERROR;
        if (objc - skip != 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "?-displayof window? id");
            return TCL_ERROR;
        }
        const char *idText = Tcl_GetString(objv[2 + skip]);
        Window id;
        if (ZupScanWindowId(interp, idText, &id) != TCL_OK) return TCL_ERROR;
        ZuWindow *winPtr = ZuWin(Zu_IdToWindow(Zu_Display(zuwin), id));
        // The id is looked up for the whole display, so it can belong to another application in
        // the same process. That counts as not found, just like an unknown id. The null test has
        // to come first.
        if (winPtr == nullptr || winPtr->mainPtr != ZuWin(zuwin)->mainPtr) {
            return ZuError(interp, {"ZU", "LOOKUP", "WINDOW", idText},
                           "window id \"%s\" doesn't exist in this application", idText);
        }
        Tcl_SetObjResult(interp, PathObj(winPtr));
        return TCL_OK;
    }
    case WI_EXISTS: {
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 2, objv, "window");
            return TCL_ERROR;
        }
        // A null interpreter keeps a failed lookup from leaving an error message, since a missing
        // window is a normal answer here and not a failure.
        Zu_Window w = Zu_NameToWindow(nullptr, Tcl_GetString(objv[2]), mainWin);
        // A window being destroyed can still be found by name, so the dead flag is tested too and
        // such a window is reported as not existing.
        Tcl_SetObjResult(interp,
                         Tcl_NewBooleanObj(w != nullptr && !(ZuWin(w)->flags & ZU_WF_DEAD)));
        return TCL_OK;
    }
    case WI_FPIXELS:
    case WI_PIXELS: {
        if (objc != 4) {
            Tcl_WrongNumArgs(interp, 2, objv, "window number");
            return TCL_ERROR;
        }
        Zu_Window w = GetWindow(interp, mainWin, objv[2]);
        if (w == nullptr) return TCL_ERROR;
        const char *string = Tcl_GetString(objv[3]);
        if (index == WI_PIXELS) {
            int pixels;
            if (Zu_GetPixels(interp, w, string, &pixels) != TCL_OK) return TCL_ERROR;
            Tcl_SetObjResult(interp, Tcl_NewIntObj(pixels));
        } else {
            double mm;
            if (Zu_GetScreenMM(interp, w, string, &mm) != TCL_OK) return TCL_ERROR;
            Screen *screen = Zu_Screen(w);
            // The distance goes through millimetres to keep its fraction. On a screen 1000 pixels
            // and 250 mm wide, 10 mm gives 10 * 1000 / 250 = 40.0. The order matters: mm is a
            // double and comes first, whereas dividing the two integer screen sizes first would
            // cut off the fraction.
            Tcl_SetObjResult(
                interp, Tcl_NewDoubleObj(mm * WidthOfScreen(screen) / WidthMMOfScreen(screen)));
        }
        return TCL_OK;
    }
    case WI_RGB: {
        if (objc != 4) {
            Tcl_WrongNumArgs(interp, 2, objv, "window colorName");
            return TCL_ERROR;
        }
        Zu_Window w = GetWindow(interp, mainWin, objv[2]);
        if (w == nullptr) return TCL_ERROR;
        return Rgb(interp, w, Tcl_GetString(objv[3]));
    }
    case WI_VISUALSAVAILABLE: {
        // The extra word must be exactly "includeids"; unlike subcommand names it cannot be
        // abbreviated.
        if (objc != 3 && !(objc == 4 && strcmp(Tcl_GetString(objv[3]), "includeids") == 0)) {
            Tcl_WrongNumArgs(interp, 2, objv, "window ?includeids?");
            return TCL_ERROR;
        }
        Zu_Window w = GetWindow(interp, mainWin, objv[2]);
        if (w == nullptr) return TCL_ERROR;
        // After the check above, four words can only mean that includeids was given.
        return VisualsAvailable(interp, ZuWin(w), objc == 4);
    }
    }
    // Every subcommand after WI_Y has a case that returns, so control gets here only if a new one
    // is added to the tables without a case, and it would then succeed silently.
    return TCL_OK;
}
