// zuFocusInt.h -- keyboard focus and pointer grabs: the per-toplevel and
// per-display focus records and the calls other modules make into them.

#ifndef ZU_FOCUS_INT_H
#define ZU_FOCUS_INT_H

// The window inside a toplevel that has, or last had, the focus.
struct ZuToplevelFocusInfo {
    ZuWindow *topLevelPtr;
    ZuWindow *focusWinPtr;
    ZuToplevelFocusInfo *nextPtr;
};

// An application's focus on one display.
struct ZuDisplayFocusInfo {
    ZuDisplay *dispPtr;
    ZuWindow *focusWinPtr;
    ZuWindow *focusOnMapPtr;
    int forceFocus;
    unsigned long focusSerial;
    ZuDisplayFocusInfo *nextPtr;
};

// Marks in send_event of the events this module makes itself.
enum : unsigned int {
    ZU_GENERATED_FOCUS_EVENT_MAGIC = 0x547321ac,
    ZU_GENERATED_CROSSING_EVENT_MAGIC = 0x547321ad,
};

// The embedded-application focus request (FocusIn mode).
enum { ZU_EMBEDDED_FOCUS_MODE = 20 };

// Grab flags (ZuDisplay.grabFlags).
enum : int {
    ZU_GRAB_GLOBAL = 0x1,
    ZU_GRAB_TEMP_GLOBAL = 0x4,
};

// ZuGrabState results.
enum {
    ZU_GRAB_NONE = 0,
    ZU_GRAB_IN_TREE = 1,
    ZU_GRAB_ANCESTOR = 2,
    ZU_GRAB_EXCLUDED = 3,
};

// focus.cc
void ZuSetFocusWin(ZuWindow *winPtr, int force);
void ZuFocusSplit(ZuWindow *winPtr);
void ZuFocusJoin(ZuWindow *winPtr);

// grab.cc
int ZuGrabState(ZuWindow *winPtr);
int ZuPositionInTree(ZuWindow *winPtr, ZuWindow *treePtr);
void ZuInOutEvents(XEvent *eventPtr, ZuWindow *sourcePtr, ZuWindow *destPtr, int leaveType,
                   int enterType, Tcl_QueuePosition position);
void ZuChangeEventWindow(XEvent *eventPtr, ZuWindow *winPtr);
// Keeps queued grab changes waiting while a restricted wait defers the
// events queued before them (nesting; hold 1 to start, 0 to end).
void ZuHoldGrabChanges(int hold);

// The X side (unix/xfocus.cc).
unsigned long ZupChangeFocus(ZuWindow *winPtr, int force);
int ZupGrabPointer(ZuWindow *winPtr, unsigned int eventMask, int attempts);
int ZupGrabKeyboard(ZuWindow *winPtr);
void ZupUngrabPointer(Display *display);
void ZupUngrabPointerAndKeyboard(Display *display);
void ZupSetFocusToPointerRoot(Display *display);
bool ZupQueryPointer(ZuWindow *winPtr, int *rootX, int *rootY, unsigned int *state);

// Embedding (unix/embed.cc).
void ZupClaimFocus(ZuWindow *topLevelPtr, int force);
void ZupRedirectKeyEvent(ZuWindow *winPtr, XEvent *eventPtr);

#endif  // ZU_FOCUS_INT_H
