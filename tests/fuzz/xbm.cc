// xbm.cc -- fuzz target: XBM text through the bitmap data reader that
// bitmap images, bitmaps and cursors share.

#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Tcl_Interp *interp = FuzzInterp();
    std::string text(reinterpret_cast<const char *>(data), size);
    ZuXbmData xbm;
    if (ZuParseXbmText(text, &xbm) == ZU_XBM_OK) {
        size_t need = static_cast<size_t>((xbm.width + 7) / 8) * static_cast<size_t>(xbm.height);
        if (xbm.bits.size() != need) __builtin_trap();
    }
    int w, h, hx, hy;
    char *bits = nullptr;
    if (ZuGetBitmapData(interp, text.c_str(), nullptr, &w, &h, &hx, &hy, &bits) == TCL_OK) {
        if (w <= 0 || h <= 0 || bits == nullptr) __builtin_trap();
        ZuFree(bits);
    } else if (Tcl_GetStringResult(interp)[0] == '\0') {
        __builtin_trap();
    }
    Tcl_ResetResult(interp);
    return 0;
}
