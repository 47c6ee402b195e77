// error.cc -- the toolkit's one way of reporting a script-level error:
// message and error code are always set together.

#include "zuInt.h"

#include <cstdio>

namespace {

// The first pass goes into a 256-byte stack buffer. vsnprintf returns the length the whole text
// needs, so up to 255 characters finish there; 256 or more take a second pass into a string one
// byte longer, for the terminating null.
std::string VFormat(const char *fmt, va_list ap) {
    va_list copy;
    // A pass uses up its argument list, so the first works on a copy and ap stays intact for the
    // second.
    va_copy(copy, ap);
    char buf[256];
    int n = vsnprintf(buf, sizeof buf, fmt, copy);
    va_end(copy);
    if (n < 0) return std::string();
    if (static_cast<size_t>(n) < sizeof buf) return std::string(buf, n);
    std::string s(static_cast<size_t>(n) + 1, '\0');
    vsnprintf(s.data(), s.size(), fmt, ap);
    s.resize(n);
    return s;
}

}  // namespace

std::string ZuFormat(const char *fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = VFormat(fmt, ap);
    va_end(ap);
    return s;
}

int ZuError(Tcl_Interp *interp, std::initializer_list<const char *> code, const char *fmt, ...) {
    // Without an interpreter there is nowhere to store a message.
    if (interp == nullptr) return TCL_ERROR;
    va_list ap;
    va_start(ap, fmt);
    std::string msg = VFormat(fmt, ap);
    va_end(ap);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(msg.data(), static_cast<int>(msg.size())));
    Tcl_Obj *codeObj = Tcl_NewListObj(0, nullptr);
    for (const char *word : code) {
        Tcl_ListObjAppendElement(nullptr, codeObj, Tcl_NewStringObj(word ? word : "", -1));
    }
    Tcl_SetObjErrorCode(interp, codeObj);
    return TCL_ERROR;
}
