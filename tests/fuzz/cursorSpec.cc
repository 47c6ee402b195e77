// cursorSpec.cc -- fuzz target: cursor descriptions and XBM text. Any
// input must give TCL_OK or a clean TCL_ERROR with a message, never a
// crash or a read past the input.

#include "zuInt.h"

#undef Tcl_CreateInterp
#undef Tcl_FindExecutable

namespace {

Tcl_Interp *FuzzInterp() {
    static Tcl_Interp *interp = nullptr;
    if (interp == nullptr) {
        Tcl_FindExecutable(nullptr);
        interp = Tcl_CreateInterp();
        Tcl_InitStubs(interp, "8.6", 0);
    }
    return interp;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Tcl_Interp *interp = FuzzInterp();
    std::string text(reinterpret_cast<const char *>(data), size);
    for (int safe = 0; safe < 2; safe++) {
        ZuCursorSpec spec;
        if (ZuParseCursorSpec(interp, text.c_str(), safe, &spec) == TCL_OK) {
            if (spec.words.empty()) __builtin_trap();
        } else if (Tcl_GetStringResult(interp) == nullptr) {
            __builtin_trap();
        }
    }
    ZuXbmData xbm;
    if (ZuParseXbm(text, &xbm)) {
        size_t need = static_cast<size_t>((xbm.width + 7) / 8) * static_cast<size_t>(xbm.height);
        if (xbm.bits.size() != need) __builtin_trap();
    }
    return 0;
}
