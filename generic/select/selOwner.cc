// selOwner.cc -- owning selections and reading them: claims and their
// records, giving up, the server's SelectionClear, and retrieval, which
// calls the owner's handlers directly when the owner is a window of this
// thread and goes through the X server otherwise.

#include "zuInt.h"

// Walks the display's claim records and returns the one for the selection, or null when there is
// none. Zu_OwnSelection adds a record only after this search fails, so a selection has at most one
// record per display.
ZuSelectionInfo *ZuSelFindInfo(ZuDisplay *dispPtr, Atom selection) {
    for (ZuSelectionInfo *i = dispPtr->selectionInfoPtr; i; i = i->nextPtr) {
        if (i->selection == selection) return i;
    }
    return nullptr;
}

// With a null interp the caller gets only TCL_ERROR. The message is the same whether or not the
// owner refused; only a refusal also sets an error code.
int ZuSelNoAnswer(Tcl_Interp *interp, Zu_Window zuwin, Atom selection, Atom target, bool refused) {
    if (interp == nullptr) return TCL_ERROR;
    std::string msg = ZuFormat("%s selection doesn't exist or form \"%s\" not defined",
                               Zu_GetAtomName(zuwin, selection), Zu_GetAtomName(zuwin, target));
    if (refused) return ZuError(interp, {"ZU", "SELECTION", "NONE"}, "%s", msg.c_str());
    Tcl_SetObjResult(interp, Tcl_NewStringObj(msg.data(), static_cast<int>(msg.size())));
    return TCL_ERROR;
}

// Reuses or creates the selection's record, fills in the new claim and tells the server. The
// previous window's callback runs last, so a callback that looks up the owner or claims the
// selection back meets a complete record.
extern "C" void Zu_OwnSelection(Zu_Window zuwin, Atom selection, Zu_LostSelProc *proc,
                                ClientData clientData) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuDisplay *dispPtr = winPtr->dispPtr;
    ZuSelInit(zuwin);
    // The server request below passes winPtr->window, so the X window has to be created first.
    Zu_MakeWindowExist(zuwin);

    Zu_LostSelProc *previousProc = nullptr;
    ClientData previousData = nullptr;
    ZuSelectionInfo *infoPtr = ZuSelFindInfo(dispPtr, selection);
    if (infoPtr == nullptr) {
        infoPtr = ZuAlloc<ZuSelectionInfo>();
        infoPtr->selection = selection;
        infoPtr->nextPtr = dispPtr->selectionInfoPtr;
        dispPtr->selectionInfoPtr = infoPtr;
    } else if (infoPtr->clearProc != nullptr) {
        if (ZuWin(infoPtr->owner) != winPtr) {
            previousProc = infoPtr->clearProc;
            previousData = infoPtr->clearData;
        } else {
            // The same window claims again: the new claim replaces its
            // lost-ownership script without running it.
            ZuSelFreeLostCommand(infoPtr->clearProc, infoPtr->clearData);
        }
    }
    infoPtr->owner = zuwin;
    infoPtr->clearProc = proc;
    infoPtr->clearData = clientData;
    infoPtr->time = CurrentTime;
    // ZuSelClearSelection compares this serial with that of an incoming clear. If the claim is
    // request 120, a clear carrying 115 is ignored and one carrying 125 ends the ownership.
    infoPtr->serial = ZupSetSelectionOwner(winPtr->dispPtr->display, selection, winPtr->window);

    if (previousProc != nullptr) previousProc(previousData);
}

// Drops the record first and runs its callback last, from copies taken before the free. The server
// is told even when no record was found, so a selection held by another application is cleared
// too.
extern "C" void Zu_ClearSelection(Zu_Window zuwin, Atom selection) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuDisplay *dispPtr = winPtr->dispPtr;
    Zu_LostSelProc *clearProc = nullptr;
    ClientData clearData = nullptr;
    for (ZuSelectionInfo **pp = &dispPtr->selectionInfoPtr; *pp; pp = &(*pp)->nextPtr) {
        ZuSelectionInfo *infoPtr = *pp;
        if (infoPtr->selection == selection) {
            *pp = infoPtr->nextPtr;
            clearProc = infoPtr->clearProc;
            clearData = infoPtr->clearData;
            ZuFree(infoPtr);
            break;
        }
    }
    ZupSetSelectionOwner(winPtr->dispPtr->display, selection, None);
    if (clearProc != nullptr) clearProc(clearData);
}

void ZuSelClearSelection(Zu_Window zuwin, XEvent *eventPtr) {
    ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
    for (ZuSelectionInfo **pp = &dispPtr->selectionInfoPtr; *pp; pp = &(*pp)->nextPtr) {
        ZuSelectionInfo *infoPtr = *pp;
        if (infoPtr->selection != eventPtr->xselectionclear.selection) continue;
        // A clear from before our latest claim is about an older claim.
        if (infoPtr->owner != zuwin || eventPtr->xselectionclear.serial < infoPtr->serial) return;
        *pp = infoPtr->nextPtr;
        // The record is already off the list, so a callback that claims the selection again gets a
        // new record, and freeing this one afterwards does not disturb it.
        if (infoPtr->clearProc != nullptr) infoPtr->clearProc(infoPtr->clearData);
        ZuFree(infoPtr);
        return;
    }
}

extern "C" int Zu_GetSelection(Tcl_Interp *interp, Zu_Window zuwin, Atom selection, Atom target,
                               Zu_GetSelProc *proc, ClientData clientData) {
    ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
    ZuSelInit(zuwin);
    ZuSelectionInfo *infoPtr = ZuSelFindInfo(dispPtr, selection);
    if (infoPtr == nullptr) {
        return ZuSelGetSelection(interp, zuwin, selection, target, proc, clientData);
    }

    // The owner is ours: its pieces go to the receiver as they are.
    char buffer[ZU_SEL_PIECE + 1];
    ZuSelHandler *selPtr = ZuSelFindHandler(ZuWin(infoPtr->owner), selection, target);
    if (selPtr == nullptr) {
        Atom type;
        int count = ZuSelDefaultSelection(infoPtr, target, buffer, ZU_SEL_PIECE, &type);
        if (count < 0) return ZuSelNoAnswer(interp, zuwin, selection, target, false);
        buffer[count] = '\0';
        return proc(clientData, interp, buffer);
    }

    // Either procedure called in the loop may run code that deletes or replaces the handler. After
    // the producer returns, selPtr is not dereferenced again until Gone() has been checked.
    ZuSelCall call(selPtr);
    for (int offset = 0;;) {
        int count = selPtr->proc(selPtr->clientData, offset, buffer, ZU_SEL_PIECE);
        if (count < 0) return ZuSelNoAnswer(interp, zuwin, selection, target, false);
        if (count > ZU_SEL_PIECE) ZuSelTooManyBytes();
        buffer[count] = '\0';
        int code = proc(clientData, interp, buffer);
        // A short piece ends the value: 9000 bytes arrive as 4000, 4000 and 1000, at offsets 0,
        // 4000 and 8000. A value of exactly 4000 bytes takes a second call that yields 0 bytes,
        // and the receiver then gets an empty string.
        if (code != TCL_OK || count < ZU_SEL_PIECE) return code;
        // More was to come, but the handler is gone: the value is cut short.
        if (call.Gone()) return ZuSelNoAnswer(interp, zuwin, selection, target, false);
        offset += count;
    }
}
