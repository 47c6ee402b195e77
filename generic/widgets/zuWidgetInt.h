// zuWidgetInt.h -- the classic widgets' shared life cycle.
//
// Every classic widget record starts with the fields of ZuWidgetCore, in
// that order, so the helpers here can serve all of them: creating the
// window, the widget command's cget/configure forms, configuring with
// rollback, the idle redisplay guarded by a pending bit, and the
// destruction sequence after DestroyNotify.

#ifndef ZU_WIDGET_INT_H
#define ZU_WIDGET_INT_H

struct ZuWidgetCore {
    Zu_Window zuwin;   // NULL once the window is destroyed
    Display *display;  // kept to free resources after zuwin is gone
    Tcl_Interp *interp;
    Tcl_Command widgetCmd;
    Zu_OptionTable optionTable;
};

// ZuWidgetCreateWindow --
//   Creates a widget's window for a class command: under the application's
//   main window, or the main window itself at start-up (appName set).
//   screenName NULL makes an internal window, "" a toplevel on the
//   application's screen. NULL with a message on failure.
Zu_Window ZuWidgetCreateWindow(Tcl_Interp *interp, const char *pathName, const char *screenName,
                               const char *appName);

// ZuWidgetInit --
//   Fills a freshly allocated record's core, creates the widget command
//   named after the window, and installs the class procedures and the
//   event handler.
void ZuWidgetInit(ZuWidgetCore *core, Tcl_Interp *interp, Zu_Window zuwin,
                  Zu_OptionTable optionTable, Tcl_ObjCmdProc *cmdProc,
                  Tcl_CmdDeleteProc *deleteProc, const Zu_ClassProcs *classProcs,
                  unsigned long eventMask, Zu_EventProc *eventProc);

// ZuWidgetCget --
//   "cget option": objv[0] is the widget, objv[1] the subcommand.
int ZuWidgetCget(ZuWidgetCore *core, void *record, int objc, Tcl_Obj *const objv[]);

// ZuWidgetConfigureInfo --
//   "configure" with no option (all descriptions) or one (its description).
int ZuWidgetConfigureInfo(ZuWidgetCore *core, void *record, Tcl_Obj *optionPtr);

// ZuWidgetEventuallyRedraw --
//   Schedules displayProc once at idle time; pendingBit in *flagsPtr says
//   it is scheduled. Nothing happens for a destroyed widget.
void ZuWidgetEventuallyRedraw(ZuWidgetCore *core, int *flagsPtr, int pendingBit,
                              Tcl_IdleProc *displayProc);

// ZuWidgetDestroyed --
//   The common tail of DestroyNotify: removes the event handler, forgets
//   the window, deletes the widget command, cancels the pending redisplay
//   and frees the record through Tcl_EventuallyFree once nobody holds it.
void ZuWidgetDestroyed(ZuWidgetCore *core, Zu_EventProc *eventProc, unsigned long eventMask,
                       int *flagsPtr, int pendingBit, Tcl_IdleProc *displayProc,
                       Tcl_FreeProc *freeProc);

// Configuration with rollback uses ZuSavedOptionsGuard (config/zuOptionInt.h).

// Frames (frame.cc): entry points for the window manager and images.
void ZuMapTopFrame(Zu_Window zuwin);
Zu_Window ZuToplevelWindowForCommand(Tcl_Interp *interp, const char *cmdName);
void ZuInstallFrameMenu(Zu_Window zuwin);

// Frame drawing on X (unix/frameDraw.cc).
void ZupDrawFrame(Zu_Window zuwin, Zu_3DBorder border, int highlightWidth, int borderWidth,
                  int relief);
void ZupDrawHighlightBorder(Zu_Window zuwin, GC fgGC, GC bgGC, int highlightWidth,
                            Drawable drawable);

// Menus and embedding, built later.
ZU_LATER void ZuSetWindowMenuBar(Tcl_Interp *interp, Zu_Window zuwin, const char *oldMenuName,
                                 const char *menuName);

// Embedding (unix/embed.cc).
int ZupUseWindow(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *string);
void ZupMakeContainer(Zu_Window zuwin);

#endif  // ZU_WIDGET_INT_H
