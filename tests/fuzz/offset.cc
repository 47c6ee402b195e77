// offset.cc -- fuzzes the stipple-offset option and the fractional pixel
// option: parse, then print what was parsed.

#include "fuzz.h"

// Takes the text through a parse procedure and, only if that succeeds, hands the stored value to
// the matching print procedure, first for offsets and then for fractional pixels. The printed text
// is not compared with the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Tcl_Interp *interp = FuzzInterp();
    static FuzzScreen fs;
    std::string s(reinterpret_cast<const char *>(data), size);
    s = s.c_str();
    // Values 0 to 3 cover both low flag bits, each round starting from a zeroed offset.
    for (intptr_t flags = 0; flags < 4; flags++) {
        Zu_TSOffset ts{};
        if (ZuOffsetParseProc(reinterpret_cast<ClientData>(flags), interp, fs.handle(), s.c_str(),
                              reinterpret_cast<char *>(&ts), 0) == TCL_OK) {
            Tcl_FreeProc *fp = nullptr;
            const char *p =
                ZuOffsetPrintProc(nullptr, fs.handle(), reinterpret_cast<char *>(&ts), 0, &fp);
            // TCL_DYNAMIC hands the string's ownership to the caller; with fp still null there is
            // nothing to free.
            if (fp == TCL_DYNAMIC) Tcl_Free(const_cast<char *>(p));
        }
    }
    double d;
    // d has no initial value, so it is read only after TCL_OK.
    if (ZuPixelParseProc(nullptr, interp, fs.handle(), s.c_str(), reinterpret_cast<char *>(&d),
                         0) == TCL_OK) {
        Tcl_FreeProc *fp = nullptr;
        const char *p =
            ZuPixelPrintProc(nullptr, fs.handle(), reinterpret_cast<char *>(&d), 0, &fp);
        if (fp == TCL_DYNAMIC) Tcl_Free(const_cast<char *>(p));
    }
    // The interpreter outlives this input, so drop any error message left in it.
    Tcl_ResetResult(interp);
    return 0;
}
