// zuXselInt.h -- what the X side of selections and send shares: reading a
// property whole, text conversion between the toolkit's strings and the
// wire's encodings piece by piece, and the 32-bit item conversions.

#ifndef ZU_XSEL_INT_H
#define ZU_XSEL_INT_H

#include "zuUnixInt.h"

// A property's value as read from the server. Items of format 32 are
// longs, as Xlib hands them out; format 8 data is followed by a NUL.
struct ZuProperty {
    Atom type = None;
    int format = 0;
    unsigned long numItems = 0;
    std::vector<char> data;

    const char *Bytes() const { return data.data(); }
    const long *Longs() const { return reinterpret_cast<const long *>(data.data()); }
};

// ZupReadProperty --
//   Reads the whole property, however long, in as many requests as it
//   takes; with deleteIt the property is deleted by the request that reads
//   its end, so nothing appended meanwhile is lost. reqType may be
//   AnyPropertyType; a property of another type reads as that type with no
//   items. Returns false when the server refused (no such window, the
//   value changed type while being read). X errors are the caller's to trap.
bool ZupReadProperty(Display *display, Window window, Atom property, bool deleteIt, Atom reqType,
                     ZuProperty *propPtr);

// ZupCompleteUtf8 --
//   The length of the longest prefix of the bytes that ends on a character
//   boundary: a character cut at the end is left for the next piece. With
//   internal set, the toolkit's own form: a high surrogate at the end waits
//   for its partner too (at most 5 bytes are left).
int ZupCompleteUtf8(const char *src, int length, bool internal);

// ZupConvert --
//   Converts the bytes with the encoding, to the external form (toExternal)
//   or to the toolkit's, appending to out; state and flags carry across
//   pieces. Returns the number of input bytes consumed.
int ZupConvert(Tcl_Encoding encoding, bool toExternal, const char *src, int length, int flags,
               Tcl_EncodingState *statePtr, std::string *out);

// The encoding of text of a string type on the wire: "iso2022" for
// COMPOUND_TEXT, "utf-8" for UTF8_STRING, "iso8859-1" for STRING and TEXT.
const char *ZupTextEncoding(ZuDisplay *dispPtr, Atom type);

// Value conversions between Tcl lists and 32-bit items (ATOM items are
// atom names, others numbers) and 8-bit items of non-text types.
bool ZupSelCvtToX(const char *text, Atom type, Zu_Window zuwin, std::vector<long> *items);
void ZupSelCvtFromX32(const long *items, unsigned long count, Atom type, Zu_Window zuwin,
                      Tcl_DString *dsPtr);
void ZupSelCvtFromX8(const char *bytes, unsigned long count, Tcl_DString *dsPtr);

// ZupSelNotify --
//   A SelectionNotify: the owner's answer to one of this thread's
//   retrievals (xselGet.cc).
void ZupSelNotify(XEvent *eventPtr);

#endif  // ZU_XSEL_INT_H
