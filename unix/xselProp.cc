// xselProp.cc -- pieces the X side of selections and send share: claiming
// ownership on the server, reading a property whole, converting text to
// and from the wire's encodings piece by piece, and 32-bit item values.

#include "zuXselInt.h"

#include <cstdlib>

namespace {

// Property reads ask for this many 32-bit units per request.
constexpr long readChunk = 1L << 20;

}  // namespace

// Returns the number the next request will have, read before the claim is issued, so the claim's
// own serial is never lower than the value returned.
unsigned long ZupSetSelectionOwner(Display *display, Atom selection, Window window) {
    unsigned long serial = NextRequest(display);
    ZuErrorTrap trap(display);
    XSetSelectionOwner(display, selection, window, CurrentTime);
    // Sent at once: another client asking the server for the owner right
    // after a script selected must find us, not whoever owned it before.
    XFlush(display);
    return serial;
}

// Gathers the value chunk by chunk into propPtr. A true result doesn't mean data was found:
// callers must still check type, which is None for an absent property. False means a request
// failed or the property changed type or format between chunks.
bool ZupReadProperty(Display *display, Window window, Atom property, bool deleteIt, Atom reqType,
                     ZuProperty *propPtr) {
    propPtr->type = None;
    propPtr->format = 0;
    propPtr->numItems = 0;
    propPtr->data.clear();
    for (long offset = 0;;) {
        Atom type;
        int format;
        unsigned long numItems, bytesAfter;
        unsigned char *data = nullptr;
        // Passing the delete flag with each chunk is harmless, as the server deletes the property
        // only on a read that leaves no bytes after it.
        int result = XGetWindowProperty(display, window, property, offset, readChunk,
                                        deleteIt ? True : False, reqType, &type, &format, &numItems,
                                        &bytesAfter, &data);
        if (result != Success) return false;
        if (offset > 0 && (type != propPtr->type || format != propPtr->format)) {
            if (data) XFree(data);
            return false;
        }
        propPtr->type = type;
        propPtr->format = format;
        if (type == None || (reqType != AnyPropertyType && type != reqType)) {
            // Absent, or of another type: the server sent no data.
            if (data) XFree(data);
            propPtr->numItems = 0;
            propPtr->data.assign(1, '\0');
            return true;
        }
        // Xlib hands over 32-bit items as an array of long, so where long has 8 bytes, 3 items
        // take 24 bytes here, not 12.
        size_t unit = format == 8 ? 1 : format == 16 ? sizeof(short) : sizeof(long);
        size_t old = propPtr->data.size();
        propPtr->data.resize(old + numItems * unit);
        if (numItems > 0) memcpy(propPtr->data.data() + old, data, numItems * unit);
        propPtr->numItems += numItems;
        if (data) XFree(data);
        if (bytesAfter == 0) break;
        // Offsets count 32-bit units whatever the format, so a full chunk of 4 MiB advances by
        // readChunk.
        offset += readChunk;
    }
    // The terminator lets the bytes be used as a C string; numItems doesn't count it.
    propPtr->data.push_back('\0');
    return true;
}

// Returns how many leading bytes can be converted without cutting a character. For 41 E2 82, the
// walk back stops at E2, which needs 3 bytes but has 2, so the result is 1.
int ZupCompleteUtf8(const char *src, int length, bool internal) {
    auto byte = [src](int i) { return static_cast<unsigned char>(src[i]); };
    int end = length;
    int lead = length;
    while (lead > 0 && length - lead < 4 && (byte(lead - 1) & 0xC0) == 0x80) lead--;
    if (lead > 0) {
        unsigned char c = byte(lead - 1);
        // Stray continuation bytes and invalid leads count as complete, so malformed input goes to
        // the converter instead of being held back.
        int need = c >= 0xF8 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
        if (length - (lead - 1) < need) end = lead - 1;
    }
    // In the toolkit's strings a character beyond U+FFFF is a pair of
    // 3-byte surrogates, which the converter joins only when it sees both.
    if (internal && end >= 3 && byte(end - 3) == 0xED && (byte(end - 2) & 0xF0) == 0xA0) {
        // With ED A0 BD ED B8 the cut low half goes first, then the high half: 5 bytes stay
        // behind, which still fits the 7 WriteText can carry.
        end -= 3;
    }
    return end;
}

// Appends to out, enlarging it until the converter stops for a reason other than lack of room.
// Returns the input bytes used; the caller must keep the rest for its next piece.
int ZupConvert(Tcl_Encoding encoding, bool toExternal, const char *src, int length, int flags,
               Tcl_EncodingState *statePtr, std::string *out) {
    int consumed = 0;
    for (;;) {
        size_t old = out->size();
        int room = 2 * (length - consumed) + 16;
        out->resize(old + static_cast<size_t>(room));
        int read = 0, wrote = 0, chars = 0;
        int result =
            toExternal
                ? Tcl_UtfToExternal(nullptr, encoding, src + consumed, length - consumed, flags,
                                    statePtr, out->data() + old, room, &read, &wrote, &chars)
                : Tcl_ExternalToUtf(nullptr, encoding, src + consumed, length - consumed, flags,
                                    statePtr, out->data() + old, room, &read, &wrote, &chars);
        out->resize(old + static_cast<size_t>(wrote));
        consumed += read;
        // A repeated start flag would reset the conversion state in mid-value. Only the local copy
        // changes, so callers manage the flag between pieces themselves.
        flags &= ~TCL_ENCODING_START;
        // A round that neither reads nor writes ends the loop, which could otherwise spin forever.
        if (result != TCL_CONVERT_NOSPACE || (read == 0 && wrote == 0)) break;
    }
    return consumed;
}

const char *ZupTextEncoding(ZuDisplay *dispPtr, Atom type) {
    if (type == dispPtr->compoundTextAtom) return "iso2022";
    if (type == dispPtr->utf8Atom) return "utf-8";
    return "iso8859-1";
}

// Fills items with longs, the layout Xlib expects for format 32. If text isn't a list, returns
// false and leaves items as they were.
bool ZupSelCvtToX(const char *text, Atom type, Zu_Window zuwin, std::vector<long> *items) {
    int argc;
    const char **argv;
    if (Tcl_SplitList(nullptr, text, &argc, &argv) != TCL_OK) return false;
    items->clear();
    for (int i = 0; i < argc; i++) {
        if (type == XA_ATOM) {
            items->push_back(static_cast<long>(Zu_InternAtom(zuwin, argv[i])));
        } else {
            // Base 0 accepts decimal, 0x1f and octal 010 (8); a word with no leading number gives
            // 0.
            items->push_back(strtol(argv[i], nullptr, 0));
        }
    }
    // Tcl_SplitList puts the array and its strings in one block, so one free releases both.
    Tcl_Free(reinterpret_cast<char *>(argv));
    return true;
}

void ZupSelCvtFromX32(const long *items, unsigned long count, Atom type, Zu_Window zuwin,
                      Tcl_DString *dsPtr) {
    char buf[32];
    for (unsigned long i = 0; i < count; i++) {
        if (type == XA_ATOM) {
            Tcl_DStringAppendElement(dsPtr, Zu_GetAtomName(zuwin, static_cast<Atom>(items[i])));
        } else {
            // The mask drops sign extension from a wide long: -1 prints as 0xffffffff.
            snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned>(items[i] & 0xFFFFFFFFL));
            Tcl_DStringAppendElement(dsPtr, buf);
        }
    }
    Tcl_DStringAppend(dsPtr, " ", 1);
}

void ZupSelCvtFromX8(const char *bytes, unsigned long count, Tcl_DString *dsPtr) {
    char buf[8];
    for (unsigned long i = 0; i < count; i++) {
        // Without the unsigned cast, a byte of FF could widen to a negative int and overrun the
        // 8-byte buffer when printed.
        snprintf(buf, sizeof buf, "0x%x", static_cast<unsigned char>(bytes[i]));
        Tcl_DStringAppendElement(dsPtr, buf);
    }
    Tcl_DStringAppend(dsPtr, " ", 1);
}
