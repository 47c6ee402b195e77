// xerror.cc -- per-display X error handlers: each covers a range of request
// serials and may swallow matching errors, so a bad request never kills
// the application unless nothing claims it.

#include "zuInt.h"

namespace {

XErrorHandler defaultHandler = nullptr;

// ErrorProc --
//   The toolkit's X error procedure: newest handler first; errors nobody
//   claims on windows the toolkit still knows (destroyed by the server
//   along with an ancestor) are ignored; the rest go to Xlib's default.
int ErrorProc(Display *display, XErrorEvent *errEventPtr) {
    ZuDisplay *dispPtr = ZuGetDisplay(display);
    if (dispPtr != nullptr) {
        for (ZuErrorHandler *h = dispPtr->errorPtr; h; h = h->nextPtr) {
            if (errEventPtr->serial < h->firstRequest || errEventPtr->serial > h->lastRequest)
                continue;
            if (h->error != -1 && h->error != errEventPtr->error_code) continue;
            if (h->request != -1 && h->request != errEventPtr->request_code) continue;
            if (h->minorCode != -1 && h->minorCode != errEventPtr->minor_code) continue;
            if (h->errorProc == nullptr) return 0;
            if (h->errorProc(h->clientData, errEventPtr) == 0) return 0;
        }
        if (errEventPtr->error_code == BadWindow &&
            Zu_IdToWindow(display, static_cast<Window>(errEventPtr->resourceid)) != nullptr) {
            return 0;
        }
    }
    return defaultHandler ? defaultHandler(display, errEventPtr) : 0;
}

}  // namespace

void ZuInstallErrorProc() {
    if (defaultHandler == nullptr) defaultHandler = XSetErrorHandler(ErrorProc);
}

extern "C" Zu_ErrorHandler Zu_CreateErrorHandler(Display *display, int error, int request,
                                                 int minorCode, Zu_ErrorProc *errorProc,
                                                 ClientData clientData) {
    ZuDisplay *dispPtr = ZuGetDisplay(display);
    if (dispPtr == nullptr) Tcl_Panic("Unknown display passed to Zu_CreateErrorHandler");
    ZuInstallErrorProc();
    auto *h = ZuAlloc<ZuErrorHandler>();
    h->dispPtr = dispPtr;
    h->firstRequest = NextRequest(display);
    h->lastRequest = static_cast<unsigned long>(-1);
    h->error = error;
    h->request = request;
    h->minorCode = minorCode;
    h->errorProc = errorProc;
    h->clientData = clientData;
    h->nextPtr = dispPtr->errorPtr;
    dispPtr->errorPtr = h;
    return reinterpret_cast<Zu_ErrorHandler>(h);
}

extern "C" void Zu_DeleteErrorHandler(Zu_ErrorHandler handler) {
    auto *h = reinterpret_cast<ZuErrorHandler *>(handler);
    ZuDisplay *dispPtr = h->dispPtr;
    h->lastRequest = NextRequest(dispPtr->display) - 1;

    // Every tenth deletion, free closed handlers the server is done with.
    if (++dispPtr->deleteCount < 10) return;
    dispPtr->deleteCount = 0;
    unsigned long lastSerial = LastKnownRequestProcessed(dispPtr->display);
    ZuErrorHandler **pp = &dispPtr->errorPtr;
    while (*pp) {
        ZuErrorHandler *e = *pp;
        if (e->lastRequest != static_cast<unsigned long>(-1) && e->lastRequest <= lastSerial) {
            *pp = e->nextPtr;
            ZuFree(e);
        } else {
            pp = &e->nextPtr;
        }
    }
}

void ZuFreeErrorHandlers(ZuDisplay *dispPtr) {
    while (dispPtr->errorPtr) {
        ZuErrorHandler *e = dispPtr->errorPtr;
        dispPtr->errorPtr = e->nextPtr;
        ZuFree(e);
    }
}
