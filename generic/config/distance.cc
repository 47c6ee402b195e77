// distance.cc -- screen distances: "number ?unit?" in pixels, millimetres,
// centimetres, inches and printer's points, as strings and as the cached
// value types "pixel" and "mm".
//
// A value remembers the distance as written and the last conversion,
// together with the screen and the screen's size in pixels and millimetres
// it was made for: a request for another screen, or after the screen's
// scaling changed, converts again.

#include "zuInt.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace {

// Millimetres per unit, indexed by ZU_UNITS_* (mm, cm, inch, point).
constexpr double kStringMM[] = {1.0, 10.0, 25.4, 25.4 / 72.0};
// The value types use a rounded point, so the two syntaxes differ slightly: 72 points are 25.4 mm
// as a string and 25.40016 mm as a value.
constexpr double kValueMM[] = {1.0, 10.0, 25.4, 0.35278};

// ZU_UNITS_PIXELS has no place in the tables, so callers must deal with pixels before they ask for
// a factor; both conversion functions return early for them.
double MMPerUnit(int units, ZuDistanceSyntax syntax) {
    return (syntax == ZuDistanceSyntax::String ? kStringMM : kValueMM)[units];
}

// Pixels per millimetre of a screen, guarding against a server that
// reports no physical size.
double PixelsPerMM(const Screen *screen) {
    if (screen->mwidth <= 0 || screen->width <= 0) return 1.0;
    // A screen 1920 pixels and 508 mm wide gives about 3.78. This ratio of widths serves for
    // vertical distances too.
    return static_cast<double>(screen->width) / screen->mwidth;
}

// The range is symmetric, so INT_MIN is refused along with larger magnitudes. The finite test
// stops the NaN and infinities that strtod can return.
bool InIntRange(double d) {
    return std::isfinite(d) && d <= static_cast<double>(INT_MAX) &&
           d >= -static_cast<double>(INT_MAX);
}

// The cached conversion of a "pixel" value with units or a fraction.
struct PixelRep {
    double value;    // as written
    int units;       // ZU_UNITS_*
    Screen *screen;  // the screen the cache is for, and its size then
    int screenWidth;
    int screenMM;
    int intValid;  // returnValue fits in an int
    int returnValue;
    double doubleValue;
};

// The cached conversion of an "mm" value.
struct MMRep {
    double value;
    int units;
    Screen *screen;
    int screenWidth;
    int screenMM;
    // Used for values given in pixels; the other units convert to millimetres without a screen and
    // bypass the cache.
    double returnValue;
};

bool CacheMatches(Screen *cached, int width, int mm, const Screen *screen) {
    return cached == screen && width == screen->width && mm == screen->mwidth;
}

// The order must follow ZU_UNITS_*, as in the two factor tables above, so a new unit has to be
// added to all three.
const char kUnitLetters[] = "mcip";

// A null ptr1 marks the plain integer form, whose number sits in ptr2 and needs no freeing.
void FreePixelRep(Tcl_Obj *objPtr) {
    if (objPtr->internalRep.twoPtrValue.ptr1) ZuFree(objPtr->internalRep.twoPtrValue.ptr1);
    objPtr->internalRep.twoPtrValue.ptr1 = nullptr;
}

void DupPixelRep(Tcl_Obj *srcPtr, Tcl_Obj *dupPtr) {
    // This copy is enough for the integer form. A PixelRep must then be cloned, or both values
    // would free the same block.
    dupPtr->internalRep = srcPtr->internalRep;
    if (auto *src = static_cast<PixelRep *>(srcPtr->internalRep.twoPtrValue.ptr1)) {
        auto *rep = ZuAlloc<PixelRep>();
        *rep = *src;
        dupPtr->internalRep.twoPtrValue.ptr1 = rep;
    }
    dupPtr->typePtr = srcPtr->typePtr;
}

// Regenerates the text of a value whose string was discarded.
void SetStringFromDistance(Tcl_Obj *objPtr, double value, int units) {
    char buf[TCL_DOUBLE_SPACE + 2];
    Tcl_PrintDouble(nullptr, value, buf);
    size_t n = strlen(buf);
    // Pixels have a negative unit code and get no letter. The value 2.5 in centimetres becomes
    // "2.5c", without any space the user may have typed.
    if (units >= 0) {
        buf[n++] = kUnitLetters[units];
        buf[n] = '\0';
    }
    objPtr->bytes = Tcl_Alloc(static_cast<unsigned>(n + 1));
    memcpy(objPtr->bytes, buf, n + 1);
    objPtr->length = static_cast<int>(n);
}

void UpdateStringOfPixel(Tcl_Obj *objPtr) {
    if (auto *rep = static_cast<PixelRep *>(objPtr->internalRep.twoPtrValue.ptr1)) {
        SetStringFromDistance(objPtr, rep->value, rep->units);
        return;
    }
    std::string s = std::to_string(
        static_cast<int>(reinterpret_cast<intptr_t>(objPtr->internalRep.twoPtrValue.ptr2)));
    objPtr->bytes = Tcl_Alloc(static_cast<unsigned>(s.size() + 1));
    memcpy(objPtr->bytes, s.c_str(), s.size() + 1);
    objPtr->length = static_cast<int>(s.size());
}

void FreeMMRep(Tcl_Obj *objPtr) {
    ZuFree(objPtr->internalRep.twoPtrValue.ptr1);
    objPtr->internalRep.twoPtrValue.ptr1 = nullptr;
}

void DupMMRep(Tcl_Obj *srcPtr, Tcl_Obj *dupPtr) {
    // An mm value has no form without a record, so ptr1 is used here without the null test that
    // pixel values need.
    auto *rep = ZuAlloc<MMRep>();
    *rep = *static_cast<MMRep *>(srcPtr->internalRep.twoPtrValue.ptr1);
    dupPtr->internalRep.twoPtrValue.ptr1 = rep;
    dupPtr->typePtr = srcPtr->typePtr;
}

void UpdateStringOfMM(Tcl_Obj *objPtr) {
    auto *rep = static_cast<MMRep *>(objPtr->internalRep.twoPtrValue.ptr1);
    SetStringFromDistance(objPtr, rep->value, rep->units);
}

// The caller must have the text ready before this, because the internal form freed here may be the
// only source of it.
void ReplaceIntRep(Tcl_Obj *objPtr) {
    const Tcl_ObjType *typePtr = objPtr->typePtr;
    if (typePtr && typePtr->freeIntRepProc) typePtr->freeIntRepProc(objPtr);
    objPtr->typePtr = nullptr;
}

// The lookup by name is done once and kept. Tcl_GetObjType gives NULL for a type that Tcl does not
// register; HeldNumber turns untyped values away first, so such a NULL matches nothing.
const Tcl_ObjType *DoubleType() {
    static const Tcl_ObjType *t = Tcl_GetObjType("double");
    return t;
}
const Tcl_ObjType *IntType() {
    static const Tcl_ObjType *t = Tcl_GetObjType("int");
    return t;
}
const Tcl_ObjType *WideType() {
    static const Tcl_ObjType *t = Tcl_GetObjType("wideInt");
    return t;
}

// A Tcl number the value already holds, if any: 1 double, 2 integer.
int HeldNumber(Tcl_Obj *objPtr, double *dPtr) {
    // Reading a number that is already there leaves the value its own type, so it does not flip
    // between "pixel" and a number when a script also calculates with it.
    const Tcl_ObjType *t = objPtr->typePtr;
    if (t == nullptr) return 0;
    if (t == DoubleType()) {
        Tcl_GetDoubleFromObj(nullptr, objPtr, dPtr);
        return 1;
    }
    if (t == IntType() || t == WideType()) {
        Tcl_WideInt w;
        if (Tcl_GetWideIntFromObj(nullptr, objPtr, &w) != TCL_OK) return 0;
        *dPtr = static_cast<double>(w);
        return 2;
    }
    return 0;
}

// SetPixelFromAny --
//   Converts a value to the "pixel" type: integral unit-less numbers to
//   the plain integer form, anything else to a PixelRep.
int SetPixelFromAny(Tcl_Interp *interp, Tcl_Obj *objPtr) {
    const char *string = Tcl_GetString(objPtr);
    double d;
    int units;
    if (!ZuParseDistance(string, ZuDistanceSyntax::Value, &d, &units)) {
        return ZuError(interp, {"ZU", "VALUE", "PIXELS"}, "bad screen distance \"%.50s\"", string);
    }
    // The parse has succeeded by now; a value with bad text returned above with its old type
    // intact.
    ReplaceIntRep(objPtr);
    // "12" and "12.0" both become the integer 12 in ptr2 without an allocation, while "12.5" and
    // "12c" need a PixelRep. The parser has refused anything outside the int range, so the cast
    // below is exact.
    if (units == ZU_UNITS_PIXELS && d == std::trunc(d)) {
        objPtr->internalRep.twoPtrValue.ptr1 = nullptr;
        objPtr->internalRep.twoPtrValue.ptr2 =
            reinterpret_cast<void *>(static_cast<intptr_t>(static_cast<int>(d)));
    } else {
        auto *rep = ZuAlloc<PixelRep>();
        // The zeroed screen pointer matches no real screen, so the first request with a window
        // fills the cache.
        memset(rep, 0, sizeof *rep);
        rep->value = d;
        rep->units = units;
        // Fractional pixels need no screen and are settled here: 12.5 gives a doubleValue of 12.5
        // and a returnValue of 13. PixelRepResolve relies on this.
        if (units == ZU_UNITS_PIXELS) {
            rep->doubleValue = d;
            rep->intValid = ZuRoundPixels(d, &rep->returnValue);
        }
        objPtr->internalRep.twoPtrValue.ptr1 = rep;
        objPtr->internalRep.twoPtrValue.ptr2 = nullptr;
    }
    objPtr->typePtr = &zuPixelObjType;
    return TCL_OK;
}

int SetPixelFromAnyProc(Tcl_Interp *interp, Tcl_Obj *objPtr) {
    return SetPixelFromAny(interp, objPtr);
}

// Declared ahead because zuMMObjType names it before its body appears.
int SetMMFromAnyProc(Tcl_Interp *interp, Tcl_Obj *objPtr);

// PixelRepResolve --
//   Brings a PixelRep's cache up to date for the window's screen. Returns
//   false when the distance needs a screen and there is none.
bool PixelRepResolve(PixelRep *rep, Zu_Window zuwin) {
    if (rep->units == ZU_UNITS_PIXELS) {
        return true;  // filled in when parsed: plain pixels do not scale
    }
    if (zuwin == nullptr) return false;
    Screen *screen = Zu_Screen(zuwin);
    if (!CacheMatches(rep->screen, rep->screenWidth, rep->screenMM, screen)) {
        rep->doubleValue =
            ZuDistanceToPixels(rep->value, rep->units, screen, ZuDistanceSyntax::Value);
        // The verdict is cached with the numbers, so a distance too large for this screen fails
        // again without a new conversion but gets a fresh try on another.
        rep->intValid = ZuRoundPixels(rep->doubleValue, &rep->returnValue);
        rep->screen = screen;
        rep->screenWidth = screen->width;
        rep->screenMM = screen->mwidth;
    }
    return true;
}

}  // namespace

const Tcl_ObjType zuPixelObjType = {"pixel", FreePixelRep, DupPixelRep, UpdateStringOfPixel,
                                    SetPixelFromAnyProc};
const Tcl_ObjType zuMMObjType = {"mm", FreeMMRep, DupMMRep, UpdateStringOfMM, SetMMFromAnyProc};

// Splits the text into a number and a unit without needing a screen. "2.5 c" gives 2.5 and
// ZU_UNITS_CM, "12" gives 12 and ZU_UNITS_PIXELS, and "c" fails because strtod reads nothing. The
// outputs are untouched on failure.
bool ZuParseDistance(const char *string, ZuDistanceSyntax syntax, double *valuePtr, int *unitsPtr) {
    if (string == nullptr) return false;
    char *end;
    // strtod may set errno, and putting the old value back hides that from the caller. Overflow is
    // caught by the range test instead.
    int savedErrno = errno;
    double d = strtod(string, &end);
    errno = savedErrno;
    if (end == string || !InIntRange(d)) return false;
    while (isspace(static_cast<unsigned char>(*end))) end++;
    int units;
    switch (*end) {
    case '\0': units = ZU_UNITS_PIXELS; break;
    case 'm': units = ZU_UNITS_MM; break;
    case 'c': units = ZU_UNITS_CM; break;
    case 'i': units = ZU_UNITS_INCH; break;
    case 'p': units = ZU_UNITS_POINT; break;
    default: return false;
    }
    // The String syntax allows nothing but white space after the unit letter, so "3c " passes and
    // "3cm" fails. The Value syntax stops reading at the letter.
    if (*end != '\0' && syntax == ZuDistanceSyntax::String) {
        end++;
        while (isspace(static_cast<unsigned char>(*end))) end++;
        if (*end != '\0') return false;
    }
    *valuePtr = d;
    *unitsPtr = units;
    return true;
}

// One inch on a screen with 4 pixels per millimetre is 1 * 25.4 * 4 = 101.6 pixels.
double ZuDistanceToPixels(double value, int units, const Screen *screen, ZuDistanceSyntax syntax) {
    if (units == ZU_UNITS_PIXELS) return value;
    return value * MMPerUnit(units, syntax) * PixelsPerMM(screen);
}

// The screen is read for pixels alone, the reverse of ZuDistanceToPixels, so a null screen is
// allowed with the other units.
double ZuDistanceToMM(double value, int units, const Screen *screen, ZuDistanceSyntax syntax) {
    if (units == ZU_UNITS_PIXELS) return value / PixelsPerMM(screen);
    return value * MMPerUnit(units, syntax);
}

bool ZuRoundPixels(double d, int *intPtr) {
    if (!InIntRange(d)) return false;
    // Halves go away from zero, because the cast below cuts the fraction off: 2.5 becomes 3.0 and
    // then 3, and -2.5 becomes -3.0 and then -3.
    double r = d >= 0 ? d + 0.5 : d - 0.5;
    if (r >= 2147483648.0) r = INT_MAX;
    if (r <= -2147483648.0) r = -INT_MAX;
    *intPtr = static_cast<int>(r);
    return true;
}

// String forms ---------------------------------------------------------

int ZuGetDoublePixels(Tcl_Interp *interp, Zu_Window zuwin, const char *string, double *doublePtr) {
    double d;
    int units;
    if (ZuParseDistance(string, ZuDistanceSyntax::String, &d, &units) &&
        (units == ZU_UNITS_PIXELS || zuwin != nullptr)) {
        double px = units == ZU_UNITS_PIXELS
                        ? d
                        : ZuDistanceToPixels(d, units, Zu_Screen(zuwin), ZuDistanceSyntax::String);
        // A number that passed the parser can leave the range once scaled: "1000000000i" is in
        // range as written, but not after multiplying by 25.4 and, say, 4 pixels per millimetre.
        if (InIntRange(px)) {
            *doublePtr = px;
            return TCL_OK;
        }
    }
    return ZuError(interp, {"ZU", "VALUE", "FRACTIONAL_PIXELS"}, "bad screen distance \"%s\"",
                   string ? string : "");
}

extern "C" int Zu_GetPixels(Tcl_Interp *interp, Zu_Window zuwin, const char *string, int *intPtr) {
    double d;
    if (ZuGetDoublePixels(interp, zuwin, string, &d) != TCL_OK) return TCL_ERROR;
    // The result needs no test, because ZuGetDoublePixels has already kept d inside the range that
    // ZuRoundPixels accepts.
    ZuRoundPixels(d, intPtr);
    return TCL_OK;
}

extern "C" int Zu_GetScreenMM(Tcl_Interp *interp, Zu_Window zuwin, const char *string,
                              double *doublePtr) {
    double d;
    int units;
    // A window is required here for any unit, while Zu_GetMMFromObj asks for one for pixels alone.
    if (ZuParseDistance(string, ZuDistanceSyntax::String, &d, &units) && zuwin != nullptr) {
        *doublePtr = ZuDistanceToMM(d, units, Zu_Screen(zuwin), ZuDistanceSyntax::String);
        return TCL_OK;
    }
    return ZuError(interp, {"ZU", "VALUE", "SCREEN_DISTANCE"}, "bad screen distance \"%s\"",
                   string ? string : "");
}

// Value forms ----------------------------------------------------------

extern "C" int Zu_GetPixelsFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr,
                                   int *intPtr) {
    double d;
    if (objPtr->typePtr != &zuPixelObjType && HeldNumber(objPtr, &d)) {
        if (ZuRoundPixels(d, intPtr)) return TCL_OK;
        return ZuError(interp, {"ZU", "VALUE", "PIXELS"}, "bad screen distance \"%.50s\"",
                       Tcl_GetString(objPtr));
    }
    if (objPtr->typePtr != &zuPixelObjType && SetPixelFromAny(interp, objPtr) != TCL_OK) {
        return TCL_ERROR;
    }
    auto *rep = static_cast<PixelRep *>(objPtr->internalRep.twoPtrValue.ptr1);
    // This is the integer form, which is good for any screen, so the window may be null.
    if (rep == nullptr) {
        *intPtr =
            static_cast<int>(reinterpret_cast<intptr_t>(objPtr->internalRep.twoPtrValue.ptr2));
        return TCL_OK;
    }
    if (!PixelRepResolve(rep, zuwin) || !rep->intValid) {
        return ZuError(interp, {"ZU", "VALUE", "PIXELS"}, "bad screen distance \"%.50s\"",
                       Tcl_GetString(objPtr));
    }
    *intPtr = rep->returnValue;
    return TCL_OK;
}

// Follows the same path as Zu_GetPixelsFromObj but keeps the fraction: "12.5" gives 12.5 here and
// 13 there. Both read one cache in the value, so a call to either fills it for the other.
extern "C" int Zu_GetDoublePixelsFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr,
                                         double *doublePtr) {
    double d;
    if (objPtr->typePtr != &zuPixelObjType && HeldNumber(objPtr, &d)) {
        if (InIntRange(d)) {
            *doublePtr = d;
            return TCL_OK;
        }
        return ZuError(interp, {"ZU", "VALUE", "PIXELS"}, "bad screen distance \"%.50s\"",
                       Tcl_GetString(objPtr));
    }
    if (objPtr->typePtr != &zuPixelObjType && SetPixelFromAny(interp, objPtr) != TCL_OK) {
        return TCL_ERROR;
    }
    auto *rep = static_cast<PixelRep *>(objPtr->internalRep.twoPtrValue.ptr1);
    if (rep == nullptr) {
        *doublePtr =
            static_cast<int>(reinterpret_cast<intptr_t>(objPtr->internalRep.twoPtrValue.ptr2));
        return TCL_OK;
    }
    if (!PixelRepResolve(rep, zuwin) || !InIntRange(rep->doubleValue)) {
        return ZuError(interp, {"ZU", "VALUE", "PIXELS"}, "bad screen distance \"%.50s\"",
                       Tcl_GetString(objPtr));
    }
    *doublePtr = rep->doubleValue;
    return TCL_OK;
}

namespace {

int SetMMFromAnyProc(Tcl_Interp *interp, Tcl_Obj *objPtr) {
    double d;
    int units;
    if (HeldNumber(objPtr, &d)) {
        units = ZU_UNITS_PIXELS;
        if (!InIntRange(d)) {
            return ZuError(interp, {"ZU", "VALUE", "DISTANCE"}, "bad screen distance \"%s\"",
                           Tcl_GetString(objPtr));
        }
    } else {
        const char *string = Tcl_GetString(objPtr);
        if (!ZuParseDistance(string, ZuDistanceSyntax::Value, &d, &units)) {
            return ZuError(interp, {"ZU", "VALUE", "DISTANCE"}, "bad screen distance \"%s\"",
                           string);
        }
    }
    // A value read through HeldNumber may have no text yet, and the number it would be made from
    // is about to be discarded.
    if (objPtr->bytes == nullptr) Tcl_GetString(objPtr);
    ReplaceIntRep(objPtr);
    auto *rep = ZuAlloc<MMRep>();
    memset(rep, 0, sizeof *rep);
    rep->value = d;
    rep->units = units;
    objPtr->internalRep.twoPtrValue.ptr1 = rep;
    objPtr->typePtr = &zuMMObjType;
    return TCL_OK;
}

}  // namespace

extern "C" int Zu_GetMMFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr,
                               double *doublePtr) {
    if (objPtr->typePtr != &zuMMObjType && SetMMFromAnyProc(interp, objPtr) != TCL_OK) {
        return TCL_ERROR;
    }
    auto *rep = static_cast<MMRep *>(objPtr->internalRep.twoPtrValue.ptr1);
    // Physical units mean the same on any screen, so "2.5c" is 25 mm even without a window, and
    // the cache is not consulted.
    if (rep->units != ZU_UNITS_PIXELS) {
        *doublePtr = ZuDistanceToMM(rep->value, rep->units, nullptr, ZuDistanceSyntax::Value);
        return TCL_OK;
    }
    if (zuwin == nullptr) {
        return ZuError(interp, {"ZU", "VALUE", "DISTANCE"}, "bad screen distance \"%s\"",
                       Tcl_GetString(objPtr));
    }
    Screen *screen = Zu_Screen(zuwin);
    if (!CacheMatches(rep->screen, rep->screenWidth, rep->screenMM, screen)) {
        rep->returnValue = ZuDistanceToMM(rep->value, rep->units, screen, ZuDistanceSyntax::Value);
        rep->screen = screen;
        rep->screenWidth = screen->width;
        rep->screenMM = screen->mwidth;
    }
    *doublePtr = rep->returnValue;
    return TCL_OK;
}

// Pad amounts ----------------------------------------------------------

// The widest pad on one side: a window's size in X; the geometry managers
// add pads to sizes and must not overflow.
constexpr int kMaxPad = 32767;

// Reads one or two distances: "3" gives 3 for the first side and 6 in all, "3 5" gives 3 and 8.
// The caller may pass a null halfPtr but not a null allPtr.
int ZuParsePadAmount(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *specObj, int *halfPtr,
                     int *allPtr) {
    int objc;
    Tcl_Obj **objv;
    Tcl_Obj *single = specObj;
    // Asking such a value for list elements would replace its cached pixel form with a list, so it
    // is taken as a single part through a one-element array.
    if (specObj->typePtr == &zuPixelObjType) {
        objc = 1;
        objv = &single;
    } else if (Tcl_ListObjGetElements(nullptr, specObj, &objc, &objv) != TCL_OK || objc < 1 ||
               objc > 2) {
        return ZuError(interp, {"ZU", "VALUE", "PADDING", "PARTS"},
                       "wrong number of parts to pad specification");
    }
    int first, second;
    // The null interp suppresses the inner message, since the pad message replaces it. Zero passes
    // this test.
    if (Zu_GetPixelsFromObj(nullptr, zuwin, objv[0], &first) != TCL_OK || first < 0 ||
        first > kMaxPad) {
        return ZuError(interp, {"ZU", "VALUE", "PADDING", "DIST"},
                       "bad pad value \"%s\": must be positive screen distance",
                       Tcl_GetString(objv[0]));
    }
    if (objc == 1) {
        second = first;
    } else if (Zu_GetPixelsFromObj(nullptr, zuwin, objv[1], &second) != TCL_OK || second < 0 ||
               second > kMaxPad) {
        return ZuError(interp, {"ZU", "VALUE", "PADDING", "DIST"},
                       "bad 2nd pad value \"%s\": must be positive screen distance",
                       Tcl_GetString(objv[1]));
    }
    // With both sides capped, the sum is at most 65534.
    if (halfPtr) *halfPtr = first;
    *allPtr = first + second;
    return TCL_OK;
}
