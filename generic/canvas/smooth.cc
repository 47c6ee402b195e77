// smooth.cc -- the smoothing methods behind -smooth: a per-interpreter list
// that starts with "raw" and the Bezier method "true", extended by
// Zu_CreateSmoothMethod, and the option's parse and print procedures.

#include "zuInt.h"

namespace {

const Zu_SmoothMethod rawMethod = {"raw", ZuMakeRawCurve, ZuMakeRawCurvePostscript};
const Zu_SmoothMethod bezierMethod = {"true", ZuMakeBezierCurve, ZuMakeBezierPostscript};

// Replaced methods stay in the list, retired, until the interpreter goes:
// items may still point at them.
struct SmoothAssocData {
    SmoothAssocData *nextPtr;
    Zu_SmoothMethod smooth;
    bool retired;
};

void SmoothMethodCleanupProc(ClientData clientData, Tcl_Interp *) {
    auto *ptr = static_cast<SmoothAssocData *>(clientData);
    while (ptr != nullptr) {
        SmoothAssocData *next = ptr->nextPtr;
        ZuFree(ptr);
        ptr = next;
    }
}

SmoothAssocData *Prepend(SmoothAssocData *list, const Zu_SmoothMethod *m) {
    auto *ptr = ZuAlloc<SmoothAssocData>();
    ptr->smooth = *m;
    ptr->nextPtr = list;
    ptr->retired = false;
    return ptr;
}

// The interpreter's methods, made on first use.
SmoothAssocData *Methods(Tcl_Interp *interp) {
    auto *list = static_cast<SmoothAssocData *>(Tcl_GetAssocData(interp, "smoothMethod", nullptr));
    if (list == nullptr) {
        list = Prepend(Prepend(nullptr, &bezierMethod), &rawMethod);
        Tcl_SetAssocData(interp, "smoothMethod", SmoothMethodCleanupProc, list);
    }
    return list;
}

}  // namespace

const Zu_SmoothMethod *ZuBezierSmoothMethod() { return &bezierMethod; }

extern "C" void Zu_CreateSmoothMethod(Tcl_Interp *interp, const Zu_SmoothMethod *smooth) {
    SmoothAssocData *list = Methods(interp);
    // A method of the same name is retired first.
    for (SmoothAssocData *p = list; p != nullptr; p = p->nextPtr) {
        if (!p->retired && strcmp(p->smooth.name, smooth->name) == 0) p->retired = true;
    }
    list = Prepend(list, smooth);
    Tcl_SetAssocData(interp, "smoothMethod", SmoothMethodCleanupProc, list);
}

int ZuSmoothParseProc(ClientData clientData, Tcl_Interp *interp, Zu_Window zuwin, const char *value,
                      char *widgRec, int offset) {
    auto *smoothPtr = reinterpret_cast<const Zu_SmoothMethod **>(widgRec + offset);
    if (value == nullptr || *value == '\0') {
        *smoothPtr = nullptr;
        return TCL_OK;
    }
    size_t length = strlen(value);
    const Zu_SmoothMethod *smooth = nullptr;
    if (strncmp(value, "bezier", length) == 0) smooth = &bezierMethod;
    // The built-in methods are used through their static records.
    auto canonical = [](const Zu_SmoothMethod *m) {
        for (const Zu_SmoothMethod *b : {&rawMethod, &bezierMethod}) {
            if (m->coordProc == b->coordProc && strcmp(m->name, b->name) == 0) return b;
        }
        return m;
    };
    auto consider = [&](const Zu_SmoothMethod *m) {
        if (strncmp(m->name, value, length) != 0) return true;
        m = canonical(m);
        if (smooth != nullptr && smooth != m) {
            ZuError(interp, {"ZU", "LOOKUP", "SMOOTH", value}, "ambiguous smooth method \"%s\"",
                    value);
            return false;
        }
        smooth = m;
        return true;
    };
    if (interp != nullptr) {
        for (SmoothAssocData *p = Methods(interp); p != nullptr; p = p->nextPtr) {
            if (!p->retired && !consider(&p->smooth)) return TCL_ERROR;
        }
    } else {
        for (const Zu_SmoothMethod *m : {&rawMethod, &bezierMethod}) {
            if (!consider(m)) return TCL_ERROR;
        }
    }
    if (smooth != nullptr) {
        // Registered methods live in the interpreter's list, which keeps
        // them for as long as the interpreter lives.
        *smoothPtr = smooth;
        return TCL_OK;
    }
    int b;
    if (Tcl_GetBoolean(interp, value, &b) != TCL_OK) return TCL_ERROR;
    *smoothPtr = b ? &bezierMethod : nullptr;
    return TCL_OK;
}

const char *ZuSmoothPrintProc(ClientData clientData, Zu_Window zuwin, char *widgRec, int offset,
                              Tcl_FreeProc **freeProcPtr) {
    auto *smooth = *reinterpret_cast<const Zu_SmoothMethod **>(widgRec + offset);
    return smooth ? smooth->name : "";
}
