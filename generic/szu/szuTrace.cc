// szuTrace.cc -- variable traces for themed widgets: a widget hears the
// new value of a global variable on every write, and "no value" when the
// variable is unset, after which the trace stays in place for the next
// time the variable is set.
//
// An unset removes Tcl's trace before our procedure runs; an untrace
// during that callback therefore finds nothing to remove and only clears
// the handle's interpreter, and the unset handling frees the handle.

#include "szu/szuInt.h"

namespace {

constexpr int kTraceFlags = TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS;

void FreeHandle(Szu_TraceHandle *h) {
    Tcl_DecrRefCount(h->varnameObj);
    ZuFree(h);
}

char *VarTraceProc(ClientData clientData, Tcl_Interp *interp, const char *, const char *,
                   int flags) {
    auto *h = static_cast<Szu_TraceHandle *>(clientData);
    if (flags & TCL_INTERP_DESTROYED) return nullptr;
    const char *name = Tcl_GetString(h->varnameObj);
    if (flags & TCL_TRACE_DESTROYED) {
        if (h->interp == nullptr) {
            FreeHandle(h);
            return nullptr;
        }
        h->callback(h->clientData, nullptr);
        if (h->interp == nullptr) {
            FreeHandle(h);  // untraced during the callback
        } else {
            Tcl_TraceVar2(interp, name, nullptr, kTraceFlags, VarTraceProc, h);
        }
        return nullptr;
    }
    if (h->interp == nullptr) return nullptr;
    h->callback(h->clientData, Tcl_GetVar2(interp, name, nullptr, TCL_GLOBAL_ONLY));
    return nullptr;
}

// Installed --
//   Whether the handle's trace is on its variable right now.
bool Installed(Szu_TraceHandle *h) {
    ClientData cd = nullptr;
    const char *name = Tcl_GetString(h->varnameObj);
    while ((cd = Tcl_VarTraceInfo2(h->interp, name, nullptr, TCL_GLOBAL_ONLY, VarTraceProc, cd))) {
        if (cd == h) return true;
    }
    return false;
}

}  // namespace

extern "C" Szu_TraceHandle *Szu_TraceVariable(Tcl_Interp *interp, Tcl_Obj *varnameObj,
                                              Szu_TraceProc callback, void *clientData) {
    auto *h = ZuAlloc<Szu_TraceHandle>();
    h->interp = interp;
    h->varnameObj = Tcl_DuplicateObj(varnameObj);
    Tcl_IncrRefCount(h->varnameObj);
    h->callback = callback;
    h->clientData = clientData;
    if (Tcl_TraceVar2(interp, Tcl_GetString(h->varnameObj), nullptr, kTraceFlags, VarTraceProc,
                      h) != TCL_OK) {
        FreeHandle(h);
        return nullptr;
    }
    return h;
}

extern "C" void Szu_UntraceVariable(Szu_TraceHandle *h) {
    if (h == nullptr || h->interp == nullptr) return;
    if (Tcl_InterpDeleted(h->interp)) {
        // The interpreter's variables are going or gone, with their traces.
        Tcl_UntraceVar2(h->interp, Tcl_GetString(h->varnameObj), nullptr, kTraceFlags, VarTraceProc,
                        h);
        FreeHandle(h);
        return;
    }
    if (!Installed(h)) {
        h->interp = nullptr;  // the pending unset handling frees it
        return;
    }
    Tcl_UntraceVar2(h->interp, Tcl_GetString(h->varnameObj), nullptr, kTraceFlags, VarTraceProc, h);
    FreeHandle(h);
}

extern "C" int Szu_FireTrace(Szu_TraceHandle *h) {
    if (h == nullptr || h->interp == nullptr) return TCL_OK;
    const char *value =
        Tcl_GetVar2(h->interp, Tcl_GetString(h->varnameObj), nullptr, TCL_GLOBAL_ONLY);
    h->callback(h->clientData, value);
    return TCL_OK;
}
