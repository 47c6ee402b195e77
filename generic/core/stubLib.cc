// stubLib.cc -- the stub library extensions link: binds to the toolkit's
// function table through the package's client data.

#include "zu.h"

extern "C" {

const ZuStubs *zuStubsPtr = nullptr;

// Zu_InitStubs --
//   Requires the package, takes its function table and lets the toolkit
//   itself check the version; returns the version or NULL with an error.
ZUAPI const char *Zu_InitStubs(Tcl_Interp *interp, const char *version, int exact) {
    ClientData data = nullptr;
    const char *actual = Tcl_PkgRequireEx(interp, "Zu", version, 0, &data);
    if (actual == nullptr) return nullptr;
    const auto *stubs = static_cast<const ZuStubs *>(data);
    if (stubs == nullptr || stubs->magic != ZU_STUBS_MAGIC) {
        Tcl_SetObjResult(interp,
                         Tcl_NewStringObj("this implementation of Zu does not support stubs", -1));
        return nullptr;
    }
    zuStubsPtr = stubs;
    return zuStubsPtr->zu_PkgInitStubsCheck(interp, version, exact);
}
}
