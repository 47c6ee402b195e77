// scroll.cc -- fuzzes the scroll-command parsers with the input split into
// words as a Tcl list, in both the value and the string form.

#include "fuzz.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Tcl_Interp *interp = FuzzInterp();
    Tcl_Obj *o = Tcl_NewStringObj(reinterpret_cast<const char *>(data), static_cast<int>(size));
    Tcl_IncrRefCount(o);
    int objc;
    Tcl_Obj **objv;
    if (Tcl_ListObjGetElements(nullptr, o, &objc, &objv) == TCL_OK) {
        std::vector<Tcl_Obj *> words(objv, objv + objc);
        double d;
        int count;
        Zu_GetScrollInfoObj(interp, static_cast<int>(words.size()), words.data(), &d, &count);
        std::vector<const char *> argv;
        for (Tcl_Obj *w : words) argv.push_back(Tcl_GetString(w));
        Zu_GetScrollInfo(interp, static_cast<int>(argv.size()), argv.data(), &d, &count);
    }
    Tcl_DecrRefCount(o);
    Tcl_ResetResult(interp);
    return 0;
}
