// valueMisc.cc -- small shared helpers: the arguments of the xview/yview
// scroll commands, placement of content by anchor, background evaluation
// of scripts, virtual events, and registration of the value types.

#include "zuInt.h"

#include <algorithm>

namespace {

bool IsPrefix(const char *value, const char *word) {
    size_t n = strlen(value);
    return n > 0 && strncmp(value, word, n) == 0;
}

// The shared core of both scroll parsers; words[0..n) are the command
// words as strings, objv (when given) the same words as values.
int ScrollInfo(Tcl_Interp *interp, int n, const char *const *words, Tcl_Obj *const *objv,
               double *dblPtr, int *intPtr) {
    auto wrongArgs = [&](const char *msg) {
        int prefix = n < 2 ? n : 2;  // the widget and its subcommand, when present
        if (objv) {
            Tcl_WrongNumArgs(interp, prefix, objv, msg);
        } else {
            std::string cmd;
            for (int i = 0; i < prefix; i++) cmd += std::string(words[i]) + " ";
            ZuError(interp, {"TCL", "WRONGARGS"}, "wrong # args: should be \"%s%s\"", cmd.c_str(),
                    msg);
        }
        return ZU_SCROLL_ERROR;
    };
    if (n < 3) return wrongArgs("moveto|scroll ?arg ...?");
    const char *request = words[2];
    if (request[0] == 'm' && IsPrefix(request, "moveto")) {
        if (n != 4) return wrongArgs("moveto fraction");
        int code = objv ? Tcl_GetDoubleFromObj(interp, objv[3], dblPtr)
                        : Tcl_GetDouble(interp, words[3], dblPtr);
        return code == TCL_OK ? ZU_SCROLL_MOVETO : ZU_SCROLL_ERROR;
    }
    if (request[0] == 's' && IsPrefix(request, "scroll")) {
        if (n != 5) return wrongArgs("scroll number units|pages");
        int code = objv ? Tcl_GetIntFromObj(interp, objv[3], intPtr)
                        : Tcl_GetInt(interp, words[3], intPtr);
        if (code != TCL_OK) return ZU_SCROLL_ERROR;
        const char *what = words[4];
        if (what[0] == 'p' && IsPrefix(what, "pages")) return ZU_SCROLL_PAGES;
        if (what[0] == 'u' && IsPrefix(what, "units")) return ZU_SCROLL_UNITS;
        ZuError(interp, {"ZU", "VALUE", "SCROLL_UNITS"},
                "bad argument \"%s\": must be units or pages", what);
        return ZU_SCROLL_ERROR;
    }
    ZuError(interp, {"TCL", "LOOKUP", "INDEX", "option", request},
            "unknown option \"%s\": must be moveto or scroll", request);
    return ZU_SCROLL_ERROR;
}

}  // namespace

extern "C" int Zu_GetScrollInfo(Tcl_Interp *interp, int argc, const char **argv, double *dblPtr,
                                int *intPtr) {
    return ScrollInfo(interp, argc, argv, nullptr, dblPtr, intPtr);
}

extern "C" int Zu_GetScrollInfoObj(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
                                   double *dblPtr, int *intPtr) {
    std::vector<const char *> words(static_cast<size_t>(objc > 0 ? objc : 0));
    for (int i = 0; i < objc; i++) words[static_cast<size_t>(i)] = Tcl_GetString(objv[i]);
    return ScrollInfo(interp, objc, words.data(), objv, dblPtr, intPtr);
}

void ZuComputeAnchor(Zu_Anchor anchor, Zu_Window zuwin, int padX, int padY, int innerWidth,
                     int innerHeight, int *xPtr, int *yPtr) {
    // Wide arithmetic: sizes and paddings come from scripts.
    ZuWindow *w = ZuWin(zuwin);
    long long left = ZU_EXTRA(w, internalBorderLeft), right = ZU_EXTRA(w, internalBorderRight);
    long long top = ZU_EXTRA(w, internalBorderTop), bottom = ZU_EXTRA(w, internalBorderBottom);
    long long width = w->changes.width, height = w->changes.height;
    long long x, y;
    switch (anchor) {
    case ZU_ANCHOR_NW:
    case ZU_ANCHOR_W:
    case ZU_ANCHOR_SW: x = left + padX; break;
    case ZU_ANCHOR_N:
    case ZU_ANCHOR_CENTER:
    case ZU_ANCHOR_S: x = left + (width - innerWidth - left - right) / 2; break;
    default: x = width - innerWidth - right - padX; break;
    }
    switch (anchor) {
    case ZU_ANCHOR_NW:
    case ZU_ANCHOR_N:
    case ZU_ANCHOR_NE: y = top + padY; break;
    case ZU_ANCHOR_W:
    case ZU_ANCHOR_CENTER:
    case ZU_ANCHOR_E: y = top + (height - innerHeight - top - bottom) / 2; break;
    default: y = height - innerHeight - bottom - padY; break;
    }
    auto clamp = [](long long v) {
        return static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(v, INT_MAX)));
    };
    *xPtr = clamp(x);
    *yPtr = clamp(y);
}

// ZuBackgroundEvalObjv --
//   Evaluates a command for an event handler: errors go to the background
//   error handler and the interpreter's result and state are left as the
//   caller had them. Returns the evaluation's code.
int ZuBackgroundEvalObjv(Tcl_Interp *interp, int objc, Tcl_Obj *const *objv, int flags) {
    Tcl_Preserve(interp);
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    for (int i = 0; i < objc; i++) Tcl_IncrRefCount(objv[i]);
    int code = Tcl_EvalObjv(interp, objc, objv, flags);
    for (int i = 0; i < objc; i++) Tcl_DecrRefCount(objv[i]);
    if (code == TCL_ERROR) {
        Tcl_AddErrorInfo(interp, "\n    (background event handler)");
        Tcl_BackgroundException(interp, code);
    }
    Tcl_RestoreInterpState(interp, state);
    Tcl_Release(interp);
    return code;
}

// ZuSendVirtualEvent --
//   Queues the virtual event <<eventName>> for a window.
void ZuSendVirtualEvent(Zu_Window target, const char *eventName) {
    ZuWindow *winPtr = ZuWin(target);
    ZuEvent event;
    memset(&event, 0, sizeof event);
    event.virt.type = ZU_VIRTUAL_EVENT;
    event.virt.serial = NextRequest(winPtr->dispPtr->display);
    event.virt.send_event = False;
    event.virt.display = winPtr->dispPtr->display;
    event.virt.event = winPtr->window;
    event.virt.name = Zu_GetUid(eventName);
    Zu_QueueWindowEvent(&event.general, TCL_QUEUE_TAIL);
}

// ZuRegisterObjTypes --
//   Start-up: makes the toolkit's value types known to Tcl by name.
void ZuRegisterObjTypes() {
    const Tcl_ObjType *types[] = {
        &zuBorderObjType, &zuBitmapObjType, &zuColorObjType,    &zuCursorObjType,
        &zuMMObjType,     &zuPixelObjType,  &zuStateKeyObjType, &zuWindowObjType,
    };
    for (const Tcl_ObjType *t : types) Tcl_RegisterObjType(t);
}
