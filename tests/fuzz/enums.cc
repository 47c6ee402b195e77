// enums.cc -- fuzzes the enumeration parsers (string and value forms), the
// state and orientation options, state maps and placement by anchor.

#include "fuzz.h"

// Offers one text to each enumeration parser, first as a C string and then as an object that
// several parsers convert in turn. The option parse procedures follow, and last an anchor
// placement driven by the input's length instead of its text. Statuses and parsed values are
// ignored.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Tcl_Interp *interp = FuzzInterp();
    static FuzzScreen fs;
    std::string s(reinterpret_cast<const char *>(data), size);
    s = s.c_str();
    const char *v = s.c_str();
    Zu_Anchor a;
    Zu_Justify j;
    int n;
    Zu_GetAnchor(interp, v, &a);
    Zu_GetJustify(interp, v, &j);
    Zu_GetRelief(interp, v, &n);
    Zu_GetCapStyle(interp, v, &n);
    Zu_GetJoinStyle(interp, v, &n);
    Tcl_Obj *o = Tcl_NewStringObj(v, -1);
    Tcl_IncrRefCount(o);
    Zu_GetAnchorFromObj(interp, o, &a);
    Zu_GetReliefFromObj(interp, o, &n);
    Zu_GetJustifyFromObj(interp, o, &j);
    // The entry with the null name ends the map.
    static const ZuStateMap map[] = {{1, "one"}, {2, "two"}, {0, nullptr}};
    // The input serves both as the option name and as the key looked up.
    ZuFindStateNumObj(interp, o, map, o);
    ZuFindStateNum(interp, v, map, v);

    // Client data carries the flags as an integer; 0 to 7 covers every combination of the three
    // low bits.
    for (intptr_t flags = 0; flags < 8; flags++) {
        int state;
        ZuStateParseProc(reinterpret_cast<ClientData>(flags), interp, fs.handle(), v,
                         reinterpret_cast<char *>(&state), 0);
    }
    int orient;
    ZuOrientParseProc(nullptr, interp, fs.handle(), v, reinterpret_cast<char *>(&orient), 0);

    Tcl_DecrRefCount(o);
    int x, y;
    // Only the length matters here: 23 bytes give anchor value 3 and pass 23 as a size.
    ZuComputeAnchor(static_cast<Zu_Anchor>(size % 10), fs.handle(), 2, 3, static_cast<int>(size), 7,
                    &x, &y);
    Tcl_ResetResult(interp);
    return 0;
}
