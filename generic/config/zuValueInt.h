// zuValueInt.h -- values shared inside the toolkit: the distance parser and
// its unit tables, window values, pad amounts, state maps, the legacy custom
// options, placement by anchor and background evaluation.

#ifndef ZU_VALUE_INT_H
#define ZU_VALUE_INT_H

// Screen distances ---------------------------------------------------

// Units of a parsed distance, in the order of the "pixel" value type.
enum : int {
    ZU_UNITS_PIXELS = -1,
    ZU_UNITS_MM = 0,
    ZU_UNITS_CM = 1,
    ZU_UNITS_INCH = 2,
    ZU_UNITS_POINT = 3,
};

// How strict the text after the unit letter is: the string form allows only
// white space after it, the value form ignores anything after the letter.
enum class ZuDistanceSyntax { String, Value };

// ZuParseDistance --
//   Parses "number ?unit?" into the number as written and its units
//   (ZU_UNITS_*). Rejects a missing number, non-finite numbers and numbers
//   outside the int range. Returns true on success.
bool ZuParseDistance(const char *string, ZuDistanceSyntax syntax, double *valuePtr, int *unitsPtr);

// ZuDistanceToPixels --
//   Converts a parsed distance to (unrounded) pixels for a screen; the
//   points factor is 25.4/72 for string forms and 0.35278 for value forms.
double ZuDistanceToPixels(double value, int units, const Screen *screen, ZuDistanceSyntax syntax);

// ZuDistanceToMM --
//   Converts a parsed distance to millimetres for a screen.
double ZuDistanceToMM(double value, int units, const Screen *screen, ZuDistanceSyntax syntax);

// ZuRoundPixels --
//   Rounds to the nearest int, halves away from zero; false when the result
//   does not fit in an int (or is not finite).
bool ZuRoundPixels(double d, int *intPtr);

int ZuGetDoublePixels(Tcl_Interp *interp, Zu_Window zuwin, const char *string, double *doublePtr);
int ZuParsePadAmount(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *specObj, int *halfPtr,
                     int *allPtr);

// Window values --------------------------------------------------------

int ZuGetWindowFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr, Zu_Window *windowPtr);
Tcl_Obj *ZuNewWindowObj(Zu_Window zuwin);

// State maps -----------------------------------------------------------

// One entry of a table-driven mapping between numbers and strings; the
// table ends with an entry whose strKey is NULL and whose numKey is the
// value returned for strings not in the table.
struct ZuStateMap {
    int numKey;
    const char *strKey;
};

const char *ZuFindStateString(const ZuStateMap *mapPtr, int numKey);
int ZuFindStateNum(Tcl_Interp *interp, const char *option, const ZuStateMap *mapPtr,
                   const char *strKey);
int ZuFindStateNumObj(Tcl_Interp *interp, Tcl_Obj *optionPtr, const ZuStateMap *mapPtr,
                      Tcl_Obj *keyPtr);

// Legacy custom options ------------------------------------------------

// Client data bits of the state option.
enum : int {
    ZU_STATE_ALLOW_ACTIVE = 0x1,
    ZU_STATE_ALLOW_HIDDEN = 0x2,
    ZU_STATE_IS_DEFAULT = 0x4,
};

Zu_OptionParseProc ZuStateParseProc;
Zu_OptionPrintProc ZuStatePrintProc;
Zu_OptionParseProc ZuOrientParseProc;
Zu_OptionPrintProc ZuOrientPrintProc;
Zu_OptionParseProc ZuOffsetParseProc;
Zu_OptionPrintProc ZuOffsetPrintProc;
Zu_OptionParseProc ZuPixelParseProc;
Zu_OptionPrintProc ZuPixelPrintProc;

// Placement, focus rings, scripts, virtual events ------------------------

void ZuComputeAnchor(Zu_Anchor anchor, Zu_Window zuwin, int padX, int padY, int innerWidth,
                     int innerHeight, int *xPtr, int *yPtr);
void ZuDrawInsetFocusHighlight(Zu_Window zuwin, GC gc, int width, Drawable drawable, int padding);
int ZuBackgroundEvalObjv(Tcl_Interp *interp, int objc, Tcl_Obj *const *objv, int flags);
void ZuSendVirtualEvent(Zu_Window target, const char *eventName);

// The value types of this module and of the bitmap and cursor module, which
// ZuRegisterObjTypes registers at start-up. (The font
// and text-index types stay private to their modules, which register them
// when they start.)
extern const Tcl_ObjType zuPixelObjType;
extern const Tcl_ObjType zuMMObjType;
extern const Tcl_ObjType zuWindowObjType;
extern const Tcl_ObjType zuStateKeyObjType;
extern const Tcl_ObjType zuColorObjType;
extern const Tcl_ObjType zuBorderObjType;
extern const Tcl_ObjType zuBitmapObjType;
extern const Tcl_ObjType zuCursorObjType;

#endif  // ZU_VALUE_INT_H
