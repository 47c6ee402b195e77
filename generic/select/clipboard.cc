// clipboard.cc -- the clipboard: a hidden window per display owns CLIPBOARD
// and serves, for each target, the strings scripts appended, so the value
// outlives the widget that copied it. Also the clipboard command.

#include "zuInt.h"

namespace {

// ClipboardHandler --
//   Serves a target's buffers as one value: copies up to maxBytes bytes
//   from byte offset, across buffers. Remembers where it stopped, since
//   pieces are asked for in order.
int ClipboardHandler(ClientData clientData, int offset, char *buffer, int maxBytes) {
    // buffer needs room for maxBytes + 1 bytes, because the terminator is written after the
    // counted data.
    auto *targetPtr = static_cast<ZuClipboardTarget *>(clientData);
    ZuClipboardBuffer *cbPtr = targetPtr->firstBufferPtr;
    long start = 0;
    // The cursor helps only when moving forward; an offset before cursorStart restarts at the
    // first buffer. It cannot outlive its buffer, since FreeTargets frees buffers together with
    // their target.
    if (targetPtr->cursorPtr != nullptr && offset >= targetPtr->cursorStart) {
        cbPtr = targetPtr->cursorPtr;
        start = targetPtr->cursorStart;
    }
    // Skips buffers that end at or before offset, including empty ones. With "abc" and "defgh",
    // offset 4 passes the first (0 + 3 <= 4) and stops in the second with start 3, giving a skip
    // of 1.
    while (cbPtr != nullptr && start + cbPtr->length <= offset) {
        start += cbPtr->length;
        cbPtr = cbPtr->nextPtr;
    }
    int count = 0;
    long skip = offset - start;
    // With maxBytes 4, offset 0 yields "abc" plus "d" and leaves the cursor on the second buffer
    // at start 3. Offset 4 then yields "efgh", and offset 8 yields 0 bytes, which marks the end.
    while (cbPtr != nullptr && count < maxBytes) {
        targetPtr->cursorPtr = cbPtr;
        targetPtr->cursorStart = start;
        long n = std::min(cbPtr->length - skip, static_cast<long>(maxBytes - count));
        memcpy(buffer + count, cbPtr->buffer + skip, static_cast<size_t>(n));
        count += static_cast<int>(n);
        // The piece is full within this buffer, so the cursor stays on it for the next request.
        if (skip + n < cbPtr->length) break;
        start += cbPtr->length;
        cbPtr = cbPtr->nextPtr;
        skip = 0;
    }
    buffer[count] = '\0';
    return count;
}

// ClipboardAppHandler --
//   ZU_APPLICATION: the name of the application that last cleared the
//   clipboard; refused once that application is gone.
int ClipboardAppHandler(ClientData clientData, int offset, char *buffer, int maxBytes) {
    auto *dispPtr = static_cast<ZuDisplay *>(clientData);
    if (dispPtr->clipboardAppPtr == nullptr) return -1;
    const char *name = dispPtr->clipboardAppPtr->appNameUid;
    int length = static_cast<int>(strlen(name));
    // The whole name has been delivered, so a zero count ends the transfer.
    if (offset >= length) {
        buffer[0] = '\0';
        return 0;
    }
    int count = std::min(length - offset, maxBytes);
    memcpy(buffer, name + offset, static_cast<size_t>(count));
    buffer[count] = '\0';
    return count;
}

// ClipboardWindowHandler --
//   ZU_WINDOW: the clipboard stands for the application's main window.
int ClipboardWindowHandler(ClientData, int, char *buffer, int) {
    buffer[0] = '.';
    buffer[1] = '\0';
    return 1;
}

// Only the ownership flag drops; the buffers stay until the next clear, so a later append by the
// same application claims the selection again with its earlier data still present.
void ClipboardLostSel(ClientData clientData) {
    static_cast<ZuDisplay *>(clientData)->clipboardActive = 0;
}

// FreeTargets --
//   Frees every target with its buffers; deletes their handlers while the
//   clipboard window lives.
void FreeTargets(ZuDisplay *dispPtr) {
    while (dispPtr->clipTargetPtr != nullptr) {
        ZuClipboardTarget *targetPtr = dispPtr->clipTargetPtr;
        // The target leaves the list before its memory is released, so the list head does not
        // point at freed memory.
        dispPtr->clipTargetPtr = targetPtr->nextPtr;
        for (ZuClipboardBuffer *cbPtr = targetPtr->firstBufferPtr; cbPtr;) {
            ZuClipboardBuffer *next = cbPtr->nextPtr;
            ZuFree(cbPtr->buffer);
            ZuFree(cbPtr);
            cbPtr = next;
        }
        if (dispPtr->clipWindow != nullptr) {
            // The handler was registered with targetPtr as its data, so it must go before the
            // target is freed.
            Zu_DeleteSelHandler(dispPtr->clipWindow, dispPtr->clipboardAtom, targetPtr->type);
        }
        ZuFree(targetPtr);
    }
}

// Claim --
//   Makes the clipboard window the owner of CLIPBOARD unless it is already.
void Claim(ZuDisplay *dispPtr) {
    if (dispPtr->clipboardActive) return;
    // Set before the call, so that a ClipboardLostSel run during or after it has the last word on
    // the flag.
    dispPtr->clipboardActive = 1;
    Zu_OwnSelection(dispPtr->clipWindow, dispPtr->clipboardAtom, ClipboardLostSel, dispPtr);
}

}  // namespace

// Makes an unmapped-by-this-code toplevel without a parent. The caller receives it preserved and
// owes a Tcl_Release after destroying it, as ZuClipCleanup does.
ZuWindow *ZuHiddenWindow(ZuDisplay *dispPtr) {
    ZuWindow *winPtr = ZuAllocWindow(dispPtr, DefaultScreen(dispPtr->display), nullptr);
    Tcl_Preserve(winPtr);
    winPtr->flags |= ZU_WF_TOP_HIERARCHY | ZU_WF_WM_MANAGED | ZU_WF_HAS_WRAPPER | ZU_WF_TOPLEVEL;
    ZuWmNewWindow(winPtr);
    // override_redirect keeps window managers from handling the window. It is set, and marked
    // dirty, before Zu_MakeWindowExist so that it is in place when the X window is made.
    ZuWinExtra(winPtr)->atts.override_redirect = True;
    winPtr->dirtyAtts |= CWOverrideRedirect;
    Zu_MakeWindowExist(ZuHandle(winPtr));
    return winPtr;
}

// Sets up the display's clipboard state and its two permanent targets. It resets the target list
// without freeing anything, so it must run only when no targets are held.
int ZuClipInit(Tcl_Interp *interp, ZuDisplay *dispPtr) {
    dispPtr->clipTargetPtr = nullptr;
    dispPtr->clipboardActive = 0;
    dispPtr->clipboardAppPtr = nullptr;

    dispPtr->clipWindow = ZuHandle(ZuHiddenWindow(dispPtr));

    // Comes before the registrations below, which read the display's selection atoms.
    ZuSelInit(dispPtr->clipWindow);
    Zu_CreateSelHandler(dispPtr->clipWindow, dispPtr->clipboardAtom, dispPtr->applicationAtom,
                        ClipboardAppHandler, dispPtr, XA_STRING);
    Zu_CreateSelHandler(dispPtr->clipWindow, dispPtr->clipboardAtom, dispPtr->windowAtom,
                        ClipboardWindowHandler, dispPtr, XA_STRING);
    return TCL_OK;
}

// Does nothing when there is no clipboard window, so a repeated call is harmless. Targets and
// handlers go while the window still exists, since deleting a handler needs it.
void ZuClipCleanup(ZuDisplay *dispPtr) {
    if (dispPtr->clipWindow == nullptr) return;
    FreeTargets(dispPtr);
    Zu_Window clipWindow = dispPtr->clipWindow;
    Zu_DeleteSelHandler(clipWindow, dispPtr->clipboardAtom, dispPtr->applicationAtom);
    Zu_DeleteSelHandler(clipWindow, dispPtr->clipboardAtom, dispPtr->windowAtom);
    Zu_DestroyWindow(clipWindow);
    Tcl_Release(clipWindow);
    // The null marks the clipboard as not set up; Zu_ClipboardClear would build it again.
    dispPtr->clipWindow = nullptr;
}

// Empties the clipboard, takes ownership and records the application. The window is created on
// first use, and this also happens when nothing is appended afterwards.
extern "C" int Zu_ClipboardClear(Tcl_Interp *interp, Zu_Window zuwin) {
    ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
    if (dispPtr->clipWindow == nullptr && ZuClipInit(interp, dispPtr) != TCL_OK) return TCL_ERROR;
    FreeTargets(dispPtr);
    Claim(dispPtr);
    dispPtr->clipboardAppPtr = ZuWin(zuwin)->mainPtr;
    return TCL_OK;
}

// Adds a copy of the string to the target's buffers; the caller keeps its own. Data of one type
// accumulates in order, while each new type gets its own target and handler.
extern "C" int Zu_ClipboardAppend(Tcl_Interp *interp, Zu_Window zuwin, Atom type, Atom format,
                                  const char *buffer) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuDisplay *dispPtr = winPtr->dispPtr;
    // Another application's contents are replaced, not added to.
    if (dispPtr->clipWindow == nullptr || dispPtr->clipboardAppPtr != winPtr->mainPtr) {
        // Clearing also creates the window if needed and records this application, so the next
        // append from it takes the other branch.
        if (Zu_ClipboardClear(interp, zuwin) != TCL_OK) return TCL_ERROR;
    } else {
        Claim(dispPtr);
    }

    ZuClipboardTarget *targetPtr = dispPtr->clipTargetPtr;
    while (targetPtr != nullptr && targetPtr->type != type) targetPtr = targetPtr->nextPtr;
    // A target's handler is registered with a single format, so all its buffers must share it.
    // Only a clear lets the type take another format.
    if (targetPtr != nullptr && targetPtr->format != format) {
        return ZuError(interp, {"ZU", "CLIPBOARD", "FORMAT_MISMATCH"},
                       "format \"%s\" does not match current format \"%s\" for %s",
                       Zu_GetAtomName(zuwin, format), Zu_GetAtomName(zuwin, targetPtr->format),
                       Zu_GetAtomName(zuwin, type));
    }
    if (targetPtr == nullptr) {
        targetPtr = ZuAlloc<ZuClipboardTarget>();
        // The zeroed fields matter: null buffer pointers mean an empty list, and a null cursor
        // makes ClipboardHandler start at the first buffer.
        memset(targetPtr, 0, sizeof *targetPtr);
        targetPtr->type = type;
        targetPtr->format = format;
        targetPtr->nextPtr = dispPtr->clipTargetPtr;
        dispPtr->clipTargetPtr = targetPtr;
        Zu_CreateSelHandler(dispPtr->clipWindow, dispPtr->clipboardAtom, type, ClipboardHandler,
                            targetPtr, format);
    }

    auto *cbPtr = ZuAlloc<ZuClipboardBuffer>();
    // The length leaves out the terminator, which is still copied. An empty string gives a buffer
    // of length 0, which the handler steps over.
    cbPtr->length = static_cast<long>(strlen(buffer));
    cbPtr->buffer = ZuAlloc<char>(static_cast<size_t>(cbPtr->length) + 1);
    memcpy(cbPtr->buffer, buffer, static_cast<size_t>(cbPtr->length) + 1);
    cbPtr->nextPtr = nullptr;
    // The tail pointer puts each append at the end without walking the list; both pointers are
    // null only before the first buffer.
    if (targetPtr->lastBufferPtr != nullptr) {
        targetPtr->lastBufferPtr->nextPtr = cbPtr;
    } else {
        targetPtr->firstBufferPtr = cbPtr;
    }
    targetPtr->lastBufferPtr = cbPtr;
    return TCL_OK;
}

// Runs the clipboard command. Options are gathered into zuwin, typeObj and formatObj, which
// parseOption changes by reference, before the selected operation uses them.
int Zu_ClipboardObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const subcommands[] = {"append", "clear", "get", nullptr};
    enum { CLIP_APPEND, CLIP_CLEAR, CLIP_GET };
    auto mainwin = static_cast<Zu_Window>(clientData);
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "option ?arg ...?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], subcommands, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }

    Zu_Window zuwin = mainwin;
    Tcl_Obj *typeObj = nullptr, *formatObj = nullptr;
    // ParseOption --
    //   Looks up the option at objv[i] in table, then takes its value.
    //   Returns the index of the value, or -1 with a message.
    auto parseOption = [&](int i, const char *const *table) -> int {
        int opt;
        if (Tcl_GetIndexFromObj(interp, objv[i], table, "option", 0, &opt) != TCL_OK) return -1;
        if (i + 1 >= objc) {
            ZuError(interp, {"ZU", "CLIPBOARD", "VALUE"}, "value for \"%s\" missing",
                    Tcl_GetString(objv[i]));
            return -1;
        }
        // Tcl_GetIndexFromObj accepts unique abbreviations, so the full name is taken from the
        // table: "-t" arrives here as "-type".
        std::string_view name = table[opt];
        if (name == "-displayof") {
            zuwin = Zu_NameToWindow(interp, Tcl_GetString(objv[i + 1]), mainwin);
            if (zuwin == nullptr) return -1;
        } else if (name == "-type") {
            typeObj = objv[i + 1];
        } else if (name == "-format") {
            formatObj = objv[i + 1];
        }
        return i + 1;
    };

    switch (index) {
    case CLIP_APPEND: {
        static const char *const options[] = {"-displayof", "-format", "-type", nullptr};
        int i;
        // The last word is left out of option parsing, so "clipboard append -x" stores "-x". With
        // "append -type STRING" the option uses up both words, nothing is left as data, and the
        // usage error follows.
        for (i = 2; i < objc - 1; i++) {
            const char *word = Tcl_GetString(objv[i]);
            if (word[0] != '-') break;
            if (strcmp(word, "--") == 0) {
                i++;
                break;
            }
            // The index moves to the option's value, and the loop's increment then steps past it.
            i = parseOption(i, options);
            if (i < 0) return TCL_ERROR;
        }
        if (objc - i != 1) {
            Tcl_WrongNumArgs(interp, 2, objv, "?-option value ...? data");
            return TCL_ERROR;
        }
        Atom type, format;
        if (ZuSelAtom(interp, zuwin, typeObj, "STRING", &type) != TCL_OK ||
            ZuSelAtom(interp, zuwin, formatObj, "STRING", &format) != TCL_OK) {
            return TCL_ERROR;
        }
        return Zu_ClipboardAppend(interp, zuwin, type, format, Tcl_GetString(objv[i]));
    }
    case CLIP_CLEAR: {
        static const char *const options[] = {"-displayof", nullptr};
        // Only the bare command or one option with its value fits, so the count is settled before
        // parsing.
        if (objc != 2 && objc != 4) {
            Tcl_WrongNumArgs(interp, 2, objv, "?-displayof window?");
            return TCL_ERROR;
        }
        if (objc == 4 && parseOption(2, options) < 0) return TCL_ERROR;
        return Zu_ClipboardClear(interp, zuwin);
    }
    case CLIP_GET: {
        static const char *const options[] = {"-displayof", "-type", nullptr};
        int i;
        // Unlike append, every word is examined here, because get needs no data word; the first
        // one without a dash ends the options.
        for (i = 2; i < objc; i++) {
            if (Tcl_GetString(objv[i])[0] != '-') break;
            i = parseOption(i, options);
            if (i < 0) return TCL_ERROR;
        }
        if (objc - i > 1) {
            Tcl_WrongNumArgs(interp, 2, objv, "?-option value ...?");
            return TCL_ERROR;
        }
        // A single trailing word names the type and overrides an earlier -type.
        if (objc - i == 1) typeObj = objv[i];
        // Read only after the options, since -displayof may have moved zuwin to another display.
        ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
        ZuSelInit(zuwin);
        Atom target;
        if (ZuSelAtom(interp, zuwin, typeObj, "STRING", &target) != TCL_OK) return TCL_ERROR;
        return ZuSelGetToResult(interp, zuwin, dispPtr->clipboardAtom, target);
    }
    }
    return TCL_OK;
}
