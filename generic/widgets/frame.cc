// frame.cc -- frame, toplevel and labelframe widgets.
//
// For now this holds the creation of the main window "." as a toplevel
// window record with its class, screen, visual and colormap; the widget
// commands and their option tables are completed with the frame widget.

#include "zuInt.h"

namespace {

// MapFrame --
//   Idle time: a new toplevel is mapped once the script that created it has
//   had a chance to configure it.
void MapFrame(ClientData clientData) {
    auto *winPtr = static_cast<ZuWindow *>(clientData);
    Tcl_Release(winPtr);
    if (winPtr->flags & ZU_WF_DEAD) return;
    Zu_MapWindow(ZuHandle(winPtr));
}

}  // namespace

int ZuCreateFrame(ClientData clientData, Tcl_Interp *interp, int argc, const char *const *argv,
                  int toplevel, const char *appName) {
    const char *className = "Toplevel", *screenName = nullptr, *visualName = nullptr,
               *colormapName = nullptr;
    for (int i = 2; i + 1 < argc; i += 2) {
        std::string_view opt(argv[i]);
        if (opt == "-class") className = argv[i + 1];
        else if (opt == "-screen") screenName = argv[i + 1];
        else if (opt == "-visual") visualName = argv[i + 1];
        else if (opt == "-colormap") colormapName = argv[i + 1];
    }
    Zu_Window zuwin = ZuCreateMainWindow(interp, screenName ? screenName : "", appName);
    if (zuwin == nullptr) return TCL_ERROR;
    Zu_SetClass(zuwin, className);
    if (visualName) {
        int depth;
        Colormap cmap;
        Visual *v = Zu_GetVisual(interp, zuwin, visualName, &depth, &cmap);
        if (v == nullptr) {
            Zu_DestroyWindow(zuwin);
            return TCL_ERROR;
        }
        Zu_SetWindowVisual(zuwin, v, depth, cmap);
    }
    if (colormapName) {
        Colormap cmap = Zu_GetColormap(interp, zuwin, colormapName);
        if (cmap == None) {
            Zu_DestroyWindow(zuwin);
            return TCL_ERROR;
        }
        Zu_SetWindowColormap(zuwin, cmap);
    }
    ZuWindow *winPtr = ZuWin(zuwin);
    Tcl_Preserve(winPtr);
    Tcl_DoWhenIdle(MapFrame, winPtr);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(winPtr->pathName, -1));
    return TCL_OK;
}
