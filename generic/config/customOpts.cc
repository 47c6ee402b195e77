// customOpts.cc -- the custom options of the legacy configuration specs
// for widget states, orientations, stipple offsets and fractional pixel
// distances: each parses a string into a record field and prints it back.

#include "zuInt.h"

#include <cstdio>

namespace {

// The options carry their flags in the ClientData pointer itself, so its bits are the number and
// there is no address to read.
int Flags(ClientData clientData) {
    return static_cast<int>(reinterpret_cast<intptr_t>(clientData));
}

// A copy of text for a print procedure, freed by Tcl (TCL_DYNAMIC).
const char *Dynamic(const std::string &s, Tcl_FreeProc **freeProcPtr) {
    // The buffer must come from Tcl_Alloc, because TCL_DYNAMIC tells Tcl to release it with
    // Tcl_Free. Print procedures that return a constant word leave freeProcPtr alone.
    char *buf = Tcl_Alloc(static_cast<unsigned>(s.size() + 1));
    memcpy(buf, s.c_str(), s.size() + 1);
    *freeProcPtr = TCL_DYNAMIC;
    return buf;
}

// The user's text is value and may be an abbreviation: "dis" matches "disabled", but "disabledx"
// does not.
bool IsPrefix(const char *value, const char *word) {
    size_t n = strlen(value);
    return n > 0 && strncmp(value, word, n) == 0;
}

}  // namespace

int ZuStateParseProc(ClientData clientData, Tcl_Interp *interp, Zu_Window zuwin, const char *value,
                     char *widgRec, int offset) {
    int flags = Flags(clientData);
    auto *statePtr = reinterpret_cast<int *>(widgRec + offset);
    // Empty text is a state of its own here, and ZuStatePrintProc prints it back as empty text.
    if (value == nullptr || *value == '\0') {
        *statePtr = ZU_STATE_NULL;
        return TCL_OK;
    }
    // The four words start with different letters, so a prefix of even one letter is unambiguous.
    // A word that the flags do not allow leaves the switch and ends in the same error as an
    // unknown one.
    switch (value[0]) {
    case 'a':
        if ((flags & ZU_STATE_ALLOW_ACTIVE) && IsPrefix(value, "active")) {
            *statePtr = ZU_STATE_ACTIVE;
            return TCL_OK;
        }
        break;
    case 'd':
        if (IsPrefix(value, "disabled")) {
            *statePtr = ZU_STATE_DISABLED;
            return TCL_OK;
        }
        break;
    case 'h':
        if ((flags & ZU_STATE_ALLOW_HIDDEN) && IsPrefix(value, "hidden")) {
            *statePtr = ZU_STATE_HIDDEN;
            return TCL_OK;
        }
        break;
    case 'n':
        if (IsPrefix(value, "normal")) {
            *statePtr = ZU_STATE_NORMAL;
            return TCL_OK;
        }
        break;
    }
    // The list of words follows the flags. Without any it reads "must be normal or disabled"; with
    // ZU_STATE_ALLOW_ACTIVE it reads "must be normal, active, or disabled", with a comma before
    // "or" once there are three words or more.
    std::string msg = ZuFormat("bad %s value \"%s\": must be normal",
                               (flags & ZU_STATE_IS_DEFAULT) ? "-default" : "state", value);
    if (flags & ZU_STATE_ALLOW_ACTIVE) msg += ", active";
    if (flags & ZU_STATE_ALLOW_HIDDEN) msg += ", hidden";
    if (flags & (ZU_STATE_ALLOW_ACTIVE | ZU_STATE_ALLOW_HIDDEN)) msg += ",";
    msg += " or disabled";
    *statePtr = ZU_STATE_NORMAL;
    // The field has been set to normal by now, so a caller that carries on after the error finds a
    // usable state.
    return ZuError(interp, {"ZU", "VALUE", "STATE"}, "%s", msg.c_str());
}

const char *ZuStatePrintProc(ClientData clientData, Zu_Window zuwin, char *widgRec, int offset,
                             Tcl_FreeProc **freeProcPtr) {
    switch (*reinterpret_cast<int *>(widgRec + offset)) {
    case ZU_STATE_ACTIVE: return "active";
    case ZU_STATE_DISABLED: return "disabled";
    case ZU_STATE_NORMAL: return "normal";
    case ZU_STATE_HIDDEN: return "hidden";
    }
    return "";
}

// Empty text means horizontal, and a bad value stores horizontal as well as giving the error, so
// the field holds one of the two orientations after any call.
int ZuOrientParseProc(ClientData clientData, Tcl_Interp *interp, Zu_Window zuwin, const char *value,
                      char *widgRec, int offset) {
    auto *orientPtr = reinterpret_cast<int *>(widgRec + offset);
    if (value == nullptr || *value == '\0' || (value[0] == 'h' && IsPrefix(value, "horizontal"))) {
        *orientPtr = ZU_ORIENT_HORIZONTAL;
        return TCL_OK;
    }
    if (value[0] == 'v' && IsPrefix(value, "vertical")) {
        *orientPtr = ZU_ORIENT_VERTICAL;
        return TCL_OK;
    }
    *orientPtr = ZU_ORIENT_HORIZONTAL;
    return ZuError(interp, {"ZU", "VALUE", "ORIENTATION"},
                   "bad orientation \"%s\": must be vertical or horizontal", value);
}

const char *ZuOrientPrintProc(ClientData clientData, Zu_Window zuwin, char *widgRec, int offset,
                              Tcl_FreeProc **freeProcPtr) {
    int orient = *reinterpret_cast<int *>(widgRec + offset);
    if (orient == ZU_ORIENT_HORIZONTAL) return "horizontal";
    if (orient == ZU_ORIENT_VERTICAL) return "vertical";
    return "";
}

namespace {

// The anchor words of an offset and their flag combinations.
struct OffsetAnchor {
    const char *name;
    int flags;
};
constexpr OffsetAnchor offsetAnchors[] = {
    {"n", ZU_OFFSET_CENTER | ZU_OFFSET_TOP},         {"ne", ZU_OFFSET_RIGHT | ZU_OFFSET_TOP},
    {"e", ZU_OFFSET_RIGHT | ZU_OFFSET_MIDDLE},       {"se", ZU_OFFSET_RIGHT | ZU_OFFSET_BOTTOM},
    {"s", ZU_OFFSET_CENTER | ZU_OFFSET_BOTTOM},      {"sw", ZU_OFFSET_LEFT | ZU_OFFSET_BOTTOM},
    {"w", ZU_OFFSET_LEFT | ZU_OFFSET_MIDDLE},        {"nw", ZU_OFFSET_LEFT | ZU_OFFSET_TOP},
    {"center", ZU_OFFSET_CENTER | ZU_OFFSET_MIDDLE},
};

int BadOffset(Tcl_Interp *interp, const char *value, int allowed) {
    std::string msg = ZuFormat("bad offset \"%s\": expected \"x,y\"", value);
    if (allowed & ZU_OFFSET_RELATIVE) msg += ", \"#x,y\"";
    if (allowed & ZU_OFFSET_INDEX) msg += ", <index>";
    msg += ", n, ne, e, se, s, sw, w, nw, or center";
    return ZuError(interp, {"ZU", "VALUE", "OFFSET"}, "%s", msg.c_str());
}

}  // namespace

// The forms are tried in turn: empty text, an anchor word, "end", then a pair with a comma or a
// bare index. The result is built in ts and copied to the record on success, so a failed parse
// leaves the old offset in place.
int ZuOffsetParseProc(ClientData clientData, Tcl_Interp *interp, Zu_Window zuwin, const char *value,
                      char *widgRec, int offset) {
    int allowed = Flags(clientData);
    auto *offsetPtr = reinterpret_cast<Zu_TSOffset *>(widgRec + offset);
    Zu_TSOffset ts = {0, 0, 0};
    if (value == nullptr || *value == '\0') {
        ts.flags = ZU_OFFSET_CENTER | ZU_OFFSET_MIDDLE;
        *offsetPtr = ts;
        return TCL_OK;
    }
    for (const OffsetAnchor &a : offsetAnchors) {
        // Compass words need an exact match, since one can begin another, as "n" begins "ne". No
        // other anchor starts with "c", so "c" or "cen" will do for "center".
        bool match = strcmp(a.name, "center") == 0  // any prefix of "center"
                         ? value[0] == 'c' && strncmp(value, a.name, strlen(value)) == 0
                         : strcmp(value, a.name) == 0;
        if (match) {
            ts.flags = a.flags;
            *offsetPtr = ts;
            return TCL_OK;
        }
    }
    // The anchor "e" was compared exactly, so it has not swallowed this word. INT_MAX is the mark
    // that ZuOffsetPrintProc turns back into "end".
    if (strcmp(value, "end") == 0) {
        ts.flags = INT_MAX;
        *offsetPtr = ts;
        return TCL_OK;
    }
    const char *p = value;
    if (*p == '#') {
        if (!(allowed & ZU_OFFSET_RELATIVE)) return BadOffset(interp, value, allowed);
        ts.flags = ZU_OFFSET_RELATIVE;
        p++;
    }
    const char *comma = strchr(p, ',');
    if (comma == nullptr) {
        int index;
        // An index has no comma and may not follow "#". The null interp keeps Tcl's own integer
        // message out, so that BadOffset can list the accepted forms.
        if (p == value && (allowed & ZU_OFFSET_INDEX) &&
            Tcl_GetInt(nullptr, value, &index) == TCL_OK) {
            ts.flags = index | ZU_OFFSET_INDEX;
            *offsetPtr = ts;
            return TCL_OK;
        }
        return BadOffset(interp, value, allowed);
    }
    std::string xPart(p, comma);
    // Both halves may carry units and are rounded to whole pixels now: "#2.5,4" stores 3 and 4. If
    // one is bad, the message is the one from Zu_GetPixels, not from BadOffset.
    if (Zu_GetPixels(interp, zuwin, xPart.c_str(), &ts.xoffset) != TCL_OK) return TCL_ERROR;
    if (Zu_GetPixels(interp, zuwin, comma + 1, &ts.yoffset) != TCL_OK) return TCL_ERROR;
    *offsetPtr = ts;
    return TCL_OK;
}

const char *ZuOffsetPrintProc(ClientData clientData, Zu_Window zuwin, char *widgRec, int offset,
                              Tcl_FreeProc **freeProcPtr) {
    auto *ts = reinterpret_cast<Zu_TSOffset *>(widgRec + offset);
    if (ts->flags & ZU_OFFSET_INDEX) {
        if (ts->flags >= INT_MAX) return "end";
        return Dynamic(std::to_string(ts->flags & ~ZU_OFFSET_INDEX), freeProcPtr);
    }
    // An anchor must equal the flags as a whole; otherwise the offset is printed as numbers, with
    // "#" if it is relative.
    for (const OffsetAnchor &a : offsetAnchors) {
        if (ts->flags == a.flags) return a.name;
    }
    std::string s = (ts->flags & ZU_OFFSET_RELATIVE) ? "#" : "";
    s += ZuFormat("%d,%d", ts->xoffset, ts->yoffset);
    return Dynamic(s, freeProcPtr);
}

int ZuPixelParseProc(ClientData clientData, Tcl_Interp *interp, Zu_Window zuwin, const char *value,
                     char *widgRec, int offset) {
    auto *doublePtr = reinterpret_cast<double *>(widgRec + offset);
    double d;
    if (ZuGetDoublePixels(interp, zuwin, value ? value : "", &d) != TCL_OK) return TCL_ERROR;
    // A non-null clientData is a plain yes to negative distances. The field is written after both
    // checks, so an error leaves the old distance.
    if (clientData == nullptr && d < 0.0) {
        return ZuError(interp, {"ZU", "VALUE", "PIXELS"}, "bad screen distance \"%s\"", value);
    }
    *doublePtr = d;
    return TCL_OK;
}

const char *ZuPixelPrintProc(ClientData clientData, Zu_Window zuwin, char *widgRec, int offset,
                             Tcl_FreeProc **freeProcPtr) {
    char buf[TCL_DOUBLE_SPACE];
    // The unit was resolved while parsing and is not kept, so the option prints back in pixels
    // whatever unit was given.
    Tcl_PrintDouble(nullptr, *reinterpret_cast<double *>(widgRec + offset), buf);
    return Dynamic(buf, freeProcPtr);
}
