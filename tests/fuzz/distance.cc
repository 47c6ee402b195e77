// distance.cc -- fuzzes the screen-distance parsers, string and value
// forms, and pad amounts.

#include "fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Tcl_Interp *interp = FuzzInterp();
    static FuzzScreen fs;
    std::string s(reinterpret_cast<const char *>(data), size);
    s = s.c_str();  // stop at a NUL, as C strings do
    double d;
    int i, units;
    ZuParseDistance(s.c_str(), ZuDistanceSyntax::String, &d, &units);
    ZuParseDistance(s.c_str(), ZuDistanceSyntax::Value, &d, &units);
    Zu_GetPixels(interp, fs.handle(), s.c_str(), &i);
    Zu_GetScreenMM(interp, fs.handle(), s.c_str(), &d);
    // The reference held here keeps the object alive through the conversions below, which all work
    // on this one object.
    Tcl_Obj *o = Tcl_NewStringObj(s.c_str(), -1);
    Tcl_IncrRefCount(o);
    Zu_GetPixelsFromObj(interp, fs.handle(), o, &i);
    Zu_GetDoublePixelsFromObj(interp, fs.handle(), o, &d);
    // Same object, now without a window, after two conversions against the screen.
    Zu_GetPixelsFromObj(interp, nullptr, o, &i);
    // The copy takes along any internal representation the pixel calls left, so the millimetre
    // conversion starts from that and leaves o's own alone.
    Tcl_Obj *m = Tcl_DuplicateObj(o);
    Tcl_IncrRefCount(m);
    Zu_GetMMFromObj(interp, fs.handle(), m, &d);
    int half, all;
    ZuParsePadAmount(interp, fs.handle(), o, &half, &all);
    Tcl_DecrRefCount(m);
    Tcl_DecrRefCount(o);
    Tcl_ResetResult(interp);
    return 0;
}
