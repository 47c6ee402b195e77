// textVariable.cc -- a widget's text coupled to a global variable
// (-textvariable) for widgets that keep their text as an owned string
// (messages and menubuttons): the variable's value becomes the text, and
// writes to it show; unsetting it brings it back with the text shown.

#include "zuInt.h"

namespace {

constexpr int traceFlags = TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS;

char *CopyString(const char *s) {
    size_t n = strlen(s) + 1;
    char *copy = Tcl_Alloc(static_cast<unsigned>(n));
    memcpy(copy, s, n);
    return copy;
}

}  // namespace

void ZuTextVarSetText(char **textPtr, const char *value) {
    char *copy = CopyString(value ? value : "");
    if (*textPtr) ZuFree(*textPtr);
    *textPtr = copy;
}

int ZuTextVarCouple(ZuTextVar *tv, const char *varName, char **textPtr) {
    ZuTextVarUncouple(tv);
    if (varName == nullptr) return TCL_OK;
    Tcl_Interp *interp = tv->interp;
    const char *value = Tcl_GetVar2(interp, varName, nullptr, TCL_GLOBAL_ONLY);
    if (value != nullptr) {
        ZuTextVarSetText(textPtr, value);
    } else if (Tcl_SetVar2(interp, varName, nullptr, *textPtr ? *textPtr : "",
                           TCL_GLOBAL_ONLY | TCL_LEAVE_ERR_MSG) == nullptr) {
        return TCL_ERROR;
    }
    // A name that cannot be traced was reported by the set already.
    Tcl_InterpState state = Tcl_SaveInterpState(interp, TCL_OK);
    Tcl_Obj *name = Tcl_NewStringObj(varName, -1);
    Tcl_IncrRefCount(name);
    ZuWidgetTraceVariable(tv->record, &tv->traced, name, tv->proc);
    Tcl_DecrRefCount(name);
    Tcl_RestoreInterpState(interp, state);
    return TCL_OK;
}

void ZuTextVarUncouple(ZuTextVar *tv) {
    if (tv->traced != nullptr) ZuWidgetTraceVariable(tv->record, &tv->traced, nullptr, tv->proc);
}

bool ZuTextVarTraced(ZuTextVar *tv, int flags, char **textPtr) {
    if (tv->traced == nullptr) return false;
    Tcl_Interp *interp = tv->interp;
    if (flags & TCL_TRACE_UNSETS) {
        if ((flags & TCL_TRACE_DESTROYED) && !(flags & TCL_INTERP_DESTROYED) &&
            !Tcl_InterpDeleted(interp)) {
            const char *name = Tcl_GetString(tv->traced);
            Tcl_SetVar2(interp, name, nullptr, *textPtr ? *textPtr : "", TCL_GLOBAL_ONLY);
            Tcl_TraceVar2(interp, name, nullptr, traceFlags, tv->proc, tv->record);
        }
        return false;
    }
    ZuTextVarSetText(textPtr,
                     Tcl_GetVar2(interp, Tcl_GetString(tv->traced), nullptr, TCL_GLOBAL_ONLY));
    return true;
}
