// bindPercent.cc -- % substitution: the fields of an event inserted into a
// binding script. Every value goes in as one Tcl list element quoted with
// backslashes, so that spaces, braces, brackets, dollars and backslashes in
// a field can never change the script's structure.

#include "zuInt.h"

namespace {

std::string Number(long v) { return std::to_string(v); }
// The width of 8 counts the 0x prefix, so by printf rules id 0x1a becomes 0x00001a, while id 0
// gets no prefix and becomes 00000000.
std::string WindowId(Window w) { return ZuFormat("%#08lx", static_cast<unsigned long>(w)); }

std::string NameOr(const ZuNameValue *table, int value) {
    const char *name = ZuNameOfValue(table, value);
    return name ? name : "??";
}

// Field --
//   The text for one % sequence, or NULL-equivalent "??" when the event
//   does not have that field.
std::string Field(ZuWindow *winPtr, char c, XEvent *e, KeySym keySym, bool *literalPtr) {
    const std::string none = "??";
    // XEvent is a union, so the category bits decide which member may be read. A new field needs
    // the same kind of test, or it would return bytes that belong to another event structure.
    unsigned cat = ZuEventCategory(e->type);
    // Xlib lays out key, button and motion events alike up to and including state, so xkey can
    // stand in for all three. Crossing events match only as far as y_root and have mode where xkey
    // has state. That is why %x, %X, %R and %S can use the crossing mask, but %s must read
    // xcrossing separately.
    bool kbmv = cat & ZU_EV_KEY_BUTTON_MOTION_VIRTUAL;
    bool kbmvc = cat & ZU_EV_KEY_BUTTON_MOTION_CROSSING;
    // A wheel event keeps its amount in xkey.keycode (see %D), so it must not pass as a key for
    // %k, %A, %K or %N.
    bool realKey = (cat & ZU_EV_KEY) && e->type != ZU_MOUSE_WHEEL_EVENT;
    *literalPtr = false;
    switch (c) {
    case '#': return Number(static_cast<long>(e->xany.serial));
    case 'a':
        if (cat & ZU_EV_CONFIG) return WindowId(e->xconfigure.above);
        return none;
    case 'b':
        if (cat & ZU_EV_BUTTON) return Number(e->xbutton.button);
        return none;
    case 'c':
        if (cat & ZU_EV_EXPOSE) return Number(e->xexpose.count);
        return none;
    case 'd':
        if (cat & (ZU_EV_CROSSING | ZU_EV_FOCUS)) {
            // Both kinds share one name table, but detail sits at different offsets in the two
            // structures, so the member has to match the category.
            int d = (cat & ZU_EV_FOCUS) ? e->xfocus.detail : e->xcrossing.detail;
            return NameOr(zuNotifyDetail, d);
        }
        if (cat & ZU_EV_CONFIGREQ) {
            if (e->xconfigurerequest.value_mask & CWStackMode) {
                return NameOr(zuConfigureRequestDetail, e->xconfigurerequest.detail);
            }
            return "";
        }
        if (cat & ZU_EV_VIRTUAL) {
            // A virtual event without user data gives an empty string, which AppendElement writes
            // as {}, so the script still sees one argument here.
            Tcl_Obj *data = reinterpret_cast<ZuVirtualEvent *>(e)->user_data;
            return data ? Tcl_GetString(data) : "";
        }
        return none;
    case 'f':
        if (cat & ZU_EV_CROSSING) return Number(e->xcrossing.focus);
        return none;
    case 'h':
        if (cat & ZU_EV_EXPOSE) return Number(e->xexpose.height);
        if (cat & ZU_EV_CONFIG) return Number(e->xconfigure.height);
        if (cat & ZU_EV_CREATE) return Number(e->xcreatewindow.height);
        if (cat & ZU_EV_CONFIGREQ) return Number(e->xconfigurerequest.height);
        if (cat & ZU_EV_RESIZEREQ) return Number(e->xresizerequest.height);
        return none;
    case 'i':
        // In these three structures the slot that xany.window overlays holds the parent, so the
        // window concerned must be read from the specific member. The fallback below suits the
        // other events.
        if (cat & ZU_EV_CREATE) return WindowId(e->xcreatewindow.window);
        if (cat & ZU_EV_CONFIGREQ) return WindowId(e->xconfigurerequest.window);
        if (cat & ZU_EV_MAPREQ) return WindowId(e->xmaprequest.window);
        return WindowId(e->xany.window);
    case 'k':
        if (realKey) return Number(e->xkey.keycode);
        return none;
    case 'm':
        if (cat & ZU_EV_CROSSING) return NameOr(zuNotifyMode, e->xcrossing.mode);
        if (cat & ZU_EV_FOCUS) return NameOr(zuNotifyMode, e->xfocus.mode);
        return none;
    case 'o':
        if (cat & ZU_EV_CREATE) return Number(e->xcreatewindow.override_redirect);
        if (cat & ZU_EV_MAP) return Number(e->xmap.override_redirect);
        if (cat & ZU_EV_REPARENT) return Number(e->xreparent.override_redirect);
        if (cat & ZU_EV_CONFIG) return Number(e->xconfigure.override_redirect);
        return none;
    case 'p':
        if (cat & ZU_EV_CIRC) return NameOr(zuCirculatePlace, e->xcirculate.place);
        return none;
    case 's':
        if (kbmv) return Number(e->xkey.state);
        if (cat & ZU_EV_CROSSING) return Number(e->xcrossing.state);
        if (cat & ZU_EV_PROP) return NameOr(zuPropertyState, e->xproperty.state);
        if (cat & ZU_EV_VISIBILITY) return NameOr(zuVisibilityState, e->xvisibility.state);
        return none;
    case 't':
        if (kbmv) return Number(static_cast<long>(e->xkey.time));
        if (cat & ZU_EV_CROSSING) return Number(static_cast<long>(e->xcrossing.time));
        if (cat & ZU_EV_PROP) return Number(static_cast<long>(e->xproperty.time));
        return none;
    case 'v': return Number(static_cast<long>(e->xconfigurerequest.value_mask));
    case 'w':
        if (cat & ZU_EV_EXPOSE) return Number(e->xexpose.width);
        if (cat & ZU_EV_CONFIG) return Number(e->xconfigure.width);
        if (cat & ZU_EV_CREATE) return Number(e->xcreatewindow.width);
        if (cat & ZU_EV_CONFIGREQ) return Number(e->xconfigurerequest.width);
        if (cat & ZU_EV_RESIZEREQ) return Number(e->xresizerequest.width);
        return none;
    case 'x':
    case 'y': {
        bool x = (c == 'x');
        if (kbmvc) return Number(x ? e->xkey.x : e->xkey.y);
        if (cat & ZU_EV_EXPOSE) return Number(x ? e->xexpose.x : e->xexpose.y);
        if (cat & ZU_EV_CREATE) return Number(x ? e->xcreatewindow.x : e->xcreatewindow.y);
        if (cat & ZU_EV_CONFIG) return Number(x ? e->xconfigure.x : e->xconfigure.y);
        if (cat & ZU_EV_GRAVITY) return Number(x ? e->xgravity.x : e->xgravity.y);
        if (cat & ZU_EV_REPARENT) return Number(x ? e->xreparent.x : e->xreparent.y);
        if (cat & ZU_EV_CONFIGREQ) {
            return Number(x ? e->xconfigurerequest.x : e->xconfigurerequest.y);
        }
        return none;
    }
    case 'A': {
        if (!realKey) return none;
        Tcl_DString ds;
        Tcl_DStringInit(&ds);
        ZupGetString(winPtr, e, &ds);
        // The text is copied by length into a std::string before the DString is freed, because
        // freeing it releases the buffer.
        std::string s(Tcl_DStringValue(&ds), static_cast<size_t>(Tcl_DStringLength(&ds)));
        Tcl_DStringFree(&ds);
        return s;
    }
    case 'B':
        if (cat & ZU_EV_CREATE) return Number(e->xcreatewindow.border_width);
        if (cat & ZU_EV_CONFIGREQ) return Number(e->xconfigurerequest.border_width);
        if (cat & ZU_EV_CONFIG) return Number(e->xconfigure.border_width);
        return none;
    case 'D':
        // keycode is unsigned in Xlib, and the cast to int brings back the sign: a stored
        // 4294967176 is written as -120.
        if (e->type == ZU_MOUSE_WHEEL_EVENT) return Number(static_cast<int>(e->xkey.keycode));
        return none;
    case 'E': return Number(e->xany.send_event);
    case 'K':
        if (realKey) {
            const char *name = XKeysymToString(keySym);
            return name ? name : none;
        }
        return none;
    case 'N':
        if (realKey) return Number(static_cast<long>(keySym));
        return none;
    case 'P':
        if (cat & ZU_EV_PROP) {
            const char *name = Zu_GetAtomName(ZuHandle(winPtr), e->xproperty.atom);
            return name ? name : none;
        }
        return none;
    case 'R':
        if (kbmvc) return WindowId(e->xkey.root);
        return none;
    case 'S':
        if (kbmvc) return WindowId(e->xkey.subwindow);
        return none;
    case 'T': return Number(e->type);
    case 'W': {
        // An event naming no X window (the DestroyNotify of a window that
        // never had one) is the bound window's own.
        ZuWindow *w =
            e->xany.window != None ? ZuWin(Zu_IdToWindow(e->xany.display, e->xany.window)) : winPtr;
        if (w != nullptr && w->pathName) return w->pathName;
        return none;
    }
    case 'X':
    case 'Y':
        if (kbmvc) return Number(c == 'X' ? e->xkey.x_root : e->xkey.y_root);
        return none;
    // Any other character stands for itself and loses its percent sign: "%%" gives "%" and "%z"
    // gives "z". For a multibyte UTF-8 character this is only the first byte; the caller copies
    // the rest straight after it, so the character stays whole.
    default: *literalPtr = true; return std::string(1, c);
    }
}

// AppendElement --
//   Appends a value as a list element quoted with backslashes only.
void AppendElement(Tcl_DString *dsPtr, const std::string &value) {
    int flags = TCL_DONT_USE_BRACES;
    int len = static_cast<int>(value.size());
    int size = Tcl_ScanCountedElement(value.data(), len, &flags);
    // The extra 2 also covers an empty value, which Tcl writes as {} even when braces are turned
    // off.
    if (size < 2 * len + 2) size = 2 * len + 2;  // room for a backslash before every byte
    // Kept as an offset, not a pointer, since growing the DString may move its buffer.
    int start = Tcl_DStringLength(dsPtr);
    Tcl_DStringSetLength(dsPtr, start + size);
    // The scan stores its own findings in flags, so the no-braces flag is added again here. The
    // return value is the length really written, and the string is then cut back to it: for "a b",
    // 8 or more bytes are reserved and 4 kept.
    int n = Tcl_ConvertCountedElement(value.data(), len, Tcl_DStringValue(dsPtr) + start,
                                      flags | TCL_DONT_USE_BRACES);
    Tcl_DStringSetLength(dsPtr, start + n);
}

}  // namespace

// Appends the expanded script to dsPtr without clearing what is already there. Plain text is
// copied in runs up to each percent sign, and Field supplies the value for the character after it:
// "move %x %y" at 5,10 becomes "move 5 10".
void ZuExpandPercents(ZuWindow *winPtr, const char *before, XEvent *eventPtr, KeySym keySym,
                      Tcl_DString *dsPtr) {
    for (;;) {
        const char *p = strchr(before, '%');
        if (p == nullptr) {
            Tcl_DStringAppend(dsPtr, before, -1);
            return;
        }
        Tcl_DStringAppend(dsPtr, before, static_cast<int>(p - before));
        // A lone percent sign at the end is kept as it is. It must be handled here, since stepping
        // on by two would pass the terminating null.
        if (p[1] == '\0') {
            Tcl_DStringAppend(dsPtr, "%", 1);
            return;
        }
        bool literal;
        std::string value = Field(winPtr, p[1], eventPtr, keySym, &literal);
        // Literal characters are part of the script's own text and go in unquoted; event data
        // always goes through AppendElement.
        if (literal) {
            Tcl_DStringAppend(dsPtr, value.data(), static_cast<int>(value.size()));
        } else {
            AppendElement(dsPtr, value);
        }
        // Scanning resumes in the script after the sequence, never in the inserted value, so a
        // percent sign inside event data is not expanded again.
        before = p + 2;
    }
}
