// xevent.cc -- the X event source: every display connection of the thread
// is a Tcl event source and file handler; events read from the server pass
// the input method and join Tcl's queue as window events. Also opening and
// closing connections, creating X windows and waiting with a deadline.

#include "zuUnixInt.h"

#include <csignal>
#include <clocale>
#include <sys/select.h>

namespace {

struct SourceThreadData {
    int initialized;
    // When Tcl's notifier last looked at the thread's file handlers (the
    // check after a wait), and whether the setup and check running now are
    // update's traversal, which did not wait (ZupServiceSources).
    Tcl_WideInt lastWaitUs;
    int servicingSources;
};
Tcl_ThreadDataKey sourceDataKey;

Tcl_WideInt NowUs() {
    Tcl_Time now;
    Tcl_GetTime(&now);
    return static_cast<Tcl_WideInt>(now.sec) * 1000000 + now.usec;
}

SourceThreadData *SourceData() {
    return static_cast<SourceThreadData *>(
        Tcl_GetThreadData(&sourceDataKey, sizeof(SourceThreadData)));
}

// SetupProc --
//   Before Tcl blocks: flush every display, and do not block when Xlib
//   already holds events. Not in the traversal of update's servicing of
//   the other sources (ZupServiceSources): update reads, transfers and
//   syncs the displays itself, and each flush here costs a read of the
//   connection.
void SetupProc(ClientData, int flags) {
    if (!(flags & TCL_WINDOW_EVENTS) || SourceData()->servicingSources) return;
    static Tcl_Time dontBlock = {0, 0};
    for (ZuDisplay *d = ZuGetDisplayList(); d; d = d->nextPtr) {
        XFlush(d->display);
        if (QLength(d->display) > 0) Tcl_SetMaxBlockTime(&dontBlock);
    }
}

// CheckProc --
//   After Tcl wakes: move what Xlib has queued into Tcl's queue. In update's
//   traversal (see SetupProc) nothing, and the traversal ends here: the
//   events and handlers serviced next may wait for X events themselves
//   (vwait in a timer script), and must find this source at work.
void CheckProc(ClientData, int flags) {
    SourceThreadData *tsdPtr = SourceData();
    if (tsdPtr->servicingSources) {
        tsdPtr->servicingSources = 0;
        return;
    }
    tsdPtr->lastWaitUs = NowUs();
    if (!(flags & TCL_WINDOW_EVENTS)) return;
    for (ZuDisplay *d = ZuGetDisplayList(); d; d = d->nextPtr) {
        XFlush(d->display);
        ZupTransferEvents(d->display);
    }
}

void ExitSource(ClientData) { Tcl_DeleteEventSource(SetupProc, CheckProc, nullptr); }

// DisplayFileProc --
//   The connection is readable. When Xlib finds nothing to read, a no-op
//   request with SIGPIPE ignored lets a dead server surface through Xlib's
//   I/O error handling rather than a signal.
void DisplayFileProc(ClientData clientData, int mask) {
    auto *dispPtr = static_cast<ZuDisplay *>(clientData);
    Display *display = dispPtr->display;
    XFlush(display);
    if (XEventsQueued(display, QueuedAfterReading) == 0) {
        void (*oldHandler)(int) = signal(SIGPIPE, SIG_IGN);
        XNoOp(display);
        XFlush(display);
        signal(SIGPIPE, oldHandler);
    }
    ZupTransferEvents(display);
}

void OpenIM(ZuDisplay *dispPtr) {
    dispPtr->imOpened = 1;
    XSetLocaleModifiers("");
    dispPtr->inputMethod = XOpenIM(dispPtr->display, nullptr, nullptr, nullptr);
    if (dispPtr->inputMethod == nullptr) return;
    XIMStyles *styles = nullptr;
    if (XGetIMValues(dispPtr->inputMethod, XNQueryInputStyle, &styles, nullptr) != nullptr ||
        styles == nullptr) {
        XCloseIM(dispPtr->inputMethod);
        dispPtr->inputMethod = nullptr;
        return;
    }
    dispPtr->inputStyle = 0;
    for (int i = 0; i < styles->count_styles; i++) {
        XIMStyle s = styles->supported_styles[i];
        if (s == (XIMPreeditPosition | XIMStatusNothing)) {
            dispPtr->inputStyle = s;
            break;
        }
        if (s == (XIMPreeditNothing | XIMStatusNothing)) dispPtr->inputStyle = s;
    }
    XFree(styles);
    if (dispPtr->inputStyle == 0) {
        XCloseIM(dispPtr->inputMethod);
        dispPtr->inputMethod = nullptr;
        return;
    }
    if (dispPtr->inputStyle & XIMPreeditPosition) {
        char **missing = nullptr;
        int numMissing = 0;
        char *defString = nullptr;
        dispPtr->inputXfs = XCreateFontSet(dispPtr->display, "-*-*-*-R-Normal--14-130-75-75-*-*",
                                           &missing, &numMissing, &defString);
        if (missing) XFreeStringList(missing);
    }
}

}  // namespace

void ZuCreateXEventSource() {
    SourceThreadData *tsdPtr = SourceData();
    if (tsdPtr->initialized) return;
    tsdPtr->initialized = 1;
    Tcl_CreateEventSource(SetupProc, CheckProc, nullptr);
    ZuCreateExitHandler(ExitSource, nullptr);
}

// ZupTransferEvents --
//   Moves a batch of what Xlib has queued into Tcl's queue. A burst of
//   events waits in Xlib's queue and comes over a batch at a time, as Tcl
//   services the previous one, so the memory of queued events does not
//   grow with the burst.
void ZupTransferEvents(Display *display) {
    constexpr int BATCH = 64;
    ZuDisplay *dispPtr = ZuGetDisplay(display);
    for (int n = 0; n < BATCH && QLength(display) > 0; n++) {
        ZuEvent event;
        memset(&event, 0, sizeof event);
        XNextEvent(display, &event.general);
        if (event.general.type == GenericEvent) {
            // Another library on this connection selected these; not ours.
            continue;
        }
        Window w = None;
        if (event.general.type == KeyPress || event.general.type == KeyRelease) {
            ZuWindow *focusPtr = dispPtr ? ZuGetFocusWin(dispPtr) : nullptr;
            if (focusPtr) w = focusPtr->window;
        }
        if (XFilterEvent(&event.general, w)) continue;
        if (event.general.type == KeyPress || event.general.type == KeyRelease) {
            event.key.charValuePtr = nullptr;
            event.key.charValueLen = 0;
            event.key.keysym = NoSymbol;
            if (event.general.type == KeyPress && dispPtr && (dispPtr->flags & ZU_DISPLAY_USE_IM)) {
                ZuWindow *focusPtr = ZuGetFocusWin(dispPtr);
                if (focusPtr && ZU_EXTRA(focusPtr, inputContext)) {
                    Tcl_DString ds;
                    Tcl_DStringInit(&ds);
                    ZupGetString(focusPtr, &event.general, &ds);
                    Tcl_DStringFree(&ds);
                }
            }
        }
        Zu_QueueWindowEvent(&event.general, TCL_QUEUE_TAIL);
    }
}

ZuDisplay *ZupOpenDisplay(const char *displayName) {
    Display *display = XOpenDisplay(displayName);
    if (display == nullptr) return nullptr;
    ZuInstallErrorProc();
    auto *dispPtr = ZuAlloc<ZuDisplay>();
    memset(dispPtr, 0, sizeof(ZuDisplay));
    dispPtr->display = display;
    // The input method is opened when input methods are switched on
    // (ZupUseInputMethods): reading the locale's compose table costs more
    // than the rest of start-up, and nothing uses it until then.
    Tcl_CreateFileHandler(ConnectionNumber(display), TCL_READABLE, DisplayFileProc, dispPtr);
    return dispPtr;
}

void ZupUseInputMethods(ZuDisplay *dispPtr) {
    if (!dispPtr->imOpened) OpenIM(dispPtr);
}

void ZupCloseDisplay(ZuDisplay *dispPtr) {
    ZuSendCleanup(dispPtr);
    ZuWmCleanup(dispPtr);
    if (dispPtr->inputXfs) XFreeFontSet(dispPtr->display, dispPtr->inputXfs);
    if (dispPtr->inputMethod) XCloseIM(dispPtr->inputMethod);
    Tcl_DeleteFileHandler(ConnectionNumber(dispPtr->display));
    XSync(dispPtr->display, False);
    XCloseDisplay(dispPtr->display);
}

void ZupSync(Display *display) {
    XSync(display, False);
    ZuDisplay *dispPtr = ZuGetDisplay(display);
    if (dispPtr) dispPtr->syncedRequest = NextRequest(display) - 1;
    ZupTransferEvents(display);
}

int ZupReadEvents() {
    int found = 0;
    for (ZuDisplay *d = ZuGetDisplayList(); d; d = d->nextPtr) {
        if (XEventsQueued(d->display, QueuedAfterFlush) > 0) {
            ZupTransferEvents(d->display);
            found = 1;
        }
    }
    return found;
}

int ZupTransferQueued() {
    int found = 0;
    for (ZuDisplay *d = ZuGetDisplayList(); d; d = d->nextPtr) {
        if (QLength(d->display) > 0) {
            ZupTransferEvents(d->display);
            found = 1;
        }
    }
    return found;
}

int ZupSyncIfSent() {
    int synced = 0;
    for (ZuDisplay *d = ZuGetDisplayList(); d; d = d->nextPtr) {
        // Every request up to our last sync has been answered, and with
        // it every event the server sent before the answer.
        if (NextRequest(d->display) - 1 == d->syncedRequest) continue;
        ZupSync(d->display);
        synced = 1;
    }
    return synced;
}

int ZupServiceSources() {
    SourceThreadData *tsdPtr = SourceData();
    tsdPtr->servicingSources = 1;
    // Inside an event handler Tcl's service mode is off, and Tcl_ServiceAll
    // would do nothing.
    int oldMode = Tcl_SetServiceMode(TCL_SERVICE_ALL);
    int result = Tcl_ServiceAll();
    Tcl_SetServiceMode(oldMode);
    tsdPtr->servicingSources = 0;  // CheckProc has cleared it already
    return result;
}

int ZupNotifierPollDue() {
    // The threaded notifier answers a poll from its own thread, two thread
    // switches that cost far more than the events a busy update loop has to
    // service; file handlers other than the displays' are therefore looked
    // at once this long after the last wait.
    constexpr Tcl_WideInt POLL_INTERVAL_US = 10000;
    SourceThreadData *tsdPtr = SourceData();
    return NowUs() - tsdPtr->lastWaitUs >= POLL_INTERVAL_US;
}

int ZuUnixDoOneXEvent(Tcl_Time *timePtr) {
    if (Tcl_ServiceEvent(TCL_WINDOW_EVENTS)) return 1;
    for (;;) {
        fd_set readFds;
        FD_ZERO(&readFds);
        int maxFd = -1;
        bool queued = false;
        for (ZuDisplay *d = ZuGetDisplayList(); d; d = d->nextPtr) {
            XFlush(d->display);
            if (QLength(d->display) > 0) queued = true;
            int fd = ConnectionNumber(d->display);
            FD_SET(fd, &readFds);
            if (fd > maxFd) maxFd = fd;
        }
        struct timeval tv, *tvPtr = nullptr;
        if (queued) {
            tv = {0, 0};
            tvPtr = &tv;
        } else if (timePtr) {
            Tcl_Time now;
            Tcl_GetTime(&now);
            long sec = timePtr->sec - now.sec, usec = timePtr->usec - now.usec;
            if (usec < 0) {
                usec += 1000000;
                sec--;
            }
            if (sec < 0) {
                sec = 0;
                usec = 0;
            }
            tv = {sec, usec};
            tvPtr = &tv;
        }
        int n = (maxFd >= 0) ? select(maxFd + 1, &readFds, nullptr, nullptr, tvPtr) : 0;
        for (ZuDisplay *d = ZuGetDisplayList(); d; d = d->nextPtr) {
            if (queued || (n > 0 && FD_ISSET(ConnectionNumber(d->display), &readFds))) {
                DisplayFileProc(d, TCL_READABLE);
            }
        }
        if (Tcl_ServiceEvent(TCL_WINDOW_EVENTS)) return 1;
        if (timePtr) {
            Tcl_Time now;
            Tcl_GetTime(&now);
            if (now.sec > timePtr->sec || (now.sec == timePtr->sec && now.usec >= timePtr->usec)) {
                return 0;
            }
        }
    }
}

void ZupWarpPointer(ZuDisplay *dispPtr) {
    Window w;
    if (dispPtr->warpWindow) {
        w = Zu_WindowId(dispPtr->warpWindow);
    } else {
        w = RootWindowOfScreen(Zu_Screen(dispPtr->warpMainwin));
    }
    XWarpPointer(dispPtr->display, None, w, 0, 0, 0, 0, dispPtr->warpX, dispPtr->warpY);
}

Window ZupMakeWindow(ZuWindow *winPtr, Window parent) {
    // An embedded toplevel's own window starts on the container's root: the
    // container takes every new child of its window for the wrapper.
    if (winPtr->flags & ZU_WF_EMBEDDED) parent = ZuEmbedParentRoot(winPtr);
    XSetWindowAttributes atts;
    ZuFullAtts(winPtr, &atts);
    return XCreateWindow(winPtr->dispPtr->display, parent, winPtr->changes.x, winPtr->changes.y,
                         static_cast<unsigned>(winPtr->changes.width),
                         static_cast<unsigned>(winPtr->changes.height),
                         static_cast<unsigned>(winPtr->changes.border_width), winPtr->depth,
                         InputOutput, winPtr->visual, winPtr->dirtyAtts, &atts);
}
