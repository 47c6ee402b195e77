// enums.cc -- the enumerated values every widget shares: anchor positions,
// justification, reliefs, cap and join styles. String forms follow the
// historical abbreviation rules; value forms use Tcl_GetIndexFromObj, which
// caches the index in the value.

#include "zuInt.h"

namespace {

// Each list runs in the order of its enumeration, because the code casts a word's position to the
// enum value and indexes the list with the value on the way back. A word added or moved here needs
// the same change in the enumeration. The closing null ends the search in Tcl_GetIndexFromObj.
const char *const anchorNames[] = {"n", "ne", "e", "se", "s", "sw", "w", "nw", "center", nullptr};
const char *const justifyNames[] = {"left", "right", "center", nullptr};
const char *const reliefNames[] = {"flat", "groove", "raised", "ridge", "solid", "sunken", nullptr};

// True when string is a non-empty prefix of word.
bool IsPrefix(const char *string, const char *word) {
    size_t n = strlen(string);
    // n covers all of string, so extra letters cannot match: "cent" fits "center", but "centers"
    // compares its last s with the terminator of "center" and fails. Without the n > 0 test the
    // empty string would match every word.
    return n > 0 && strncmp(string, word, n) == 0;
}

}  // namespace

// Compass points must be given exactly, since "n" and "s" are whole names as well as prefixes of
// others. Only "center" may be shortened, down to "c". On failure *anchorPtr keeps its old value.
extern "C" int Zu_GetAnchor(Tcl_Interp *interp, const char *string, Zu_Anchor *anchorPtr) {
    // The bound stops short of "center", the last entry, which gets its own test for abbreviations
    // below.
    for (int i = 0; i < ZU_ANCHOR_CENTER; i++) {
        if (strcmp(string, anchorNames[i]) == 0) {
            *anchorPtr = static_cast<Zu_Anchor>(i);
            return TCL_OK;
        }
    }
    if (string[0] == 'c' && IsPrefix(string, "center")) {
        *anchorPtr = ZU_ANCHOR_CENTER;
        return TCL_OK;
    }
    return ZuError(interp, {"ZU", "VALUE", "ANCHOR"},
                   "bad anchor position \"%s\": must be n, ne, e, se, s, sw, w, nw, or center",
                   string);
}

extern "C" int Zu_GetAnchorFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, Zu_Anchor *anchorPtr) {
    int index;
    // Flags of 0 allow unique abbreviations, and an exact word wins over longer ones, so "n" is
    // found although "ne" and "nw" begin with it.
    if (Tcl_GetIndexFromObj(interp, objPtr, anchorNames, "anchor", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    *anchorPtr = static_cast<Zu_Anchor>(index);
    return TCL_OK;
}

extern "C" const char *Zu_NameOfAnchor(Zu_Anchor anchor) {
    // The range test must come before the array read, as the caller may pass any integer cast to
    // the enum.
    if (anchor < ZU_ANCHOR_N || anchor > ZU_ANCHOR_CENTER) return "unknown anchor position";
    return anchorNames[anchor];
}

extern "C" int Zu_GetJustify(Tcl_Interp *interp, const char *string, Zu_Justify *justifyPtr) {
    // The three words start with different letters, so one letter is enough: "l" gives left. An
    // empty string has the terminator as its first character, matches no case and ends in the
    // error.
    switch (string[0]) {
    case 'l':
        if (IsPrefix(string, "left")) {
            *justifyPtr = ZU_JUSTIFY_LEFT;
            return TCL_OK;
        }
        break;
    case 'r':
        if (IsPrefix(string, "right")) {
            *justifyPtr = ZU_JUSTIFY_RIGHT;
            return TCL_OK;
        }
        break;
    case 'c':
        if (IsPrefix(string, "center")) {
            *justifyPtr = ZU_JUSTIFY_CENTER;
            return TCL_OK;
        }
        break;
    }
    return ZuError(interp, {"ZU", "VALUE", "JUSTIFY"},
                   "bad justification \"%s\": must be left, right, or center", string);
}

extern "C" int Zu_GetJustifyFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, Zu_Justify *justifyPtr) {
    int index;
    if (Tcl_GetIndexFromObj(interp, objPtr, justifyNames, "justification", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    *justifyPtr = static_cast<Zu_Justify>(index);
    return TCL_OK;
}

extern "C" const char *Zu_NameOfJustify(Zu_Justify justify) {
    if (justify < ZU_JUSTIFY_LEFT || justify > ZU_JUSTIFY_CENTER)
        return "unknown justification style";
    return justifyNames[justify];
}

extern "C" int Zu_GetRelief(Tcl_Interp *interp, const char *string, int *reliefPtr) {
    size_t length = strlen(string);
    char c = string[0];
    // -2 marks "nothing matched" and never reaches the caller; *reliefPtr is written only after a
    // match.
    int relief = -2;
    // The length tests and the order settle the short forms. "r" is too short for raised and
    // becomes ridge, while "ra" is raised; "s" meets solid before sunken; "g" alone is refused,
    // "gr" is groove.
    if (c == 'f' && IsPrefix(string, "flat")) {
        relief = ZU_RELIEF_FLAT;
    } else if (c == 'g' && length >= 2 && IsPrefix(string, "groove")) {
        relief = ZU_RELIEF_GROOVE;
    } else if (c == 'r' && length >= 2 && IsPrefix(string, "raised")) {
        relief = ZU_RELIEF_RAISED;
    } else if (c == 'r' && IsPrefix(string, "ridge")) {
        relief = ZU_RELIEF_RIDGE;
    } else if (c == 's' && IsPrefix(string, "solid")) {
        relief = ZU_RELIEF_SOLID;
    } else if (c == 's' && IsPrefix(string, "sunken")) {
        relief = ZU_RELIEF_SUNKEN;
    }
    if (relief == -2) {
        return ZuError(interp, {"ZU", "VALUE", "RELIEF"}, "bad relief \"%.50s\": must be %s",
                       string, "flat, groove, raised, ridge, solid, or sunken");
    }
    *reliefPtr = relief;
    return TCL_OK;
}

extern "C" int Zu_GetReliefFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, int *reliefPtr) {
    // Abbreviations differ from the string form: "r" and "s" each fit two words and fail here as
    // ambiguous, while "g" is accepted.
    return Tcl_GetIndexFromObj(interp, objPtr, reliefNames, "relief", 0, reliefPtr);
}

extern "C" const char *Zu_NameOfRelief(int relief) {
    // The null relief is tested first so that it reads as empty and not as an unknown relief.
    if (relief == ZU_RELIEF_NULL) return "";
    if (relief < ZU_RELIEF_FLAT || relief > ZU_RELIEF_SUNKEN) return "unknown relief";
    return reliefNames[relief];
}

extern "C" int Zu_GetCapStyle(Tcl_Interp *interp, const char *string, int *capPtr) {
    switch (string[0]) {
    case 'b':
        // The comma expression stores the style and then yields TCL_OK as the return value.
        if (IsPrefix(string, "butt")) return *capPtr = CapButt, TCL_OK;
        break;
    case 'p':
        if (IsPrefix(string, "projecting")) return *capPtr = CapProjecting, TCL_OK;
        break;
    case 'r':
        if (IsPrefix(string, "round")) return *capPtr = CapRound, TCL_OK;
        break;
    }
    return ZuError(interp, {"ZU", "VALUE", "CAP"},
                   "bad cap style \"%s\": must be butt, projecting, or round", string);
}

extern "C" const char *Zu_NameOfCapStyle(int cap) {
    // The styles are X constants, so they are matched by name and not used as positions in a word
    // list.
    switch (cap) {
    case CapButt: return "butt";
    case CapProjecting: return "projecting";
    case CapRound: return "round";
    }
    return "unknown cap style";
}

// Works like Zu_GetCapStyle, but "round" means JoinRound here, so the two parsers are not
// interchangeable.
extern "C" int Zu_GetJoinStyle(Tcl_Interp *interp, const char *string, int *joinPtr) {
    switch (string[0]) {
    case 'b':
        if (IsPrefix(string, "bevel")) return *joinPtr = JoinBevel, TCL_OK;
        break;
    case 'm':
        if (IsPrefix(string, "miter")) return *joinPtr = JoinMiter, TCL_OK;
        break;
    case 'r':
        if (IsPrefix(string, "round")) return *joinPtr = JoinRound, TCL_OK;
        break;
    }
    return ZuError(interp, {"ZU", "VALUE", "JOIN"},
                   "bad join style \"%s\": must be bevel, miter, or round", string);
}

extern "C" const char *Zu_NameOfJoinStyle(int join) {
    switch (join) {
    case JoinBevel: return "bevel";
    case JoinMiter: return "miter";
    case JoinRound: return "round";
    }
    return "unknown join style";
}
