// fontdesc.cc -- fuzzes the parsing of font descriptions that needs no
// display: X logical font descriptions, UTF-8 decoding, and the synthesis
// of scaled font names.

#include "zuInt.h"

#include <cstdint>

#undef Tcl_FindExecutable
#undef Tcl_CreateInterp

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static Tcl_Interp *interp = [] {
        Tcl_FindExecutable(nullptr);
        Tcl_Interp *i = Tcl_CreateInterp();
        Tcl_InitStubs(i, "8.6", 0);
        return i;
    }();
    (void)interp;
    std::string s(reinterpret_cast<const char *>(data), size);
    s = s.c_str();  // descriptions are C strings
    ZuFontAttributes fa;
    ZuXLFDAttributes xa;
    ZuFontParseXLFD(s.c_str(), &fa, &xa);
    ZuScaledFontName(s.c_str(), 12);
    const char *p = s.data(), *end = s.data() + s.size();
    while (p < end) {
        int ch;
        int n = ZuUtfToChar(p, end, &ch);
        if (n <= 0 || p + n > end) __builtin_trap();
        p += n;
    }
    ZuGetEncodingAlias(s.c_str());
    ZuFontGetAliasList(s.c_str());
    return 0;
}
