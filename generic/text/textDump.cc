// textDump.cc -- the `dump` subcommand: the text, marks, tag toggles,
// images and windows of a range as key, value, index triples, collected
// or handed to a script one by one.

#include "text/zuTextInt.h"

namespace {

// Turns a range of the widget into triples through a chain of calls: the command parses options
// and indices, then walks the range by line number, DumpLine picks the segments within a byte
// range, DumpSegment filters them by kind and clips text, and DumpTriple adds to a list or runs
// the script. One Dumper travels down the chain with the kind mask, the destination and the stop
// flag. A script may edit the text or destroy the widget, so line and segment pointers are good
// only until a triple has been handed on; after that DumpLine checks for both before going on.
enum : int {
    DUMP_TEXT = 0x1,
    DUMP_MARK = 0x2,
    DUMP_TAG = 0x4,
    DUMP_IMG = 0x8,
    DUMP_WIN = 0x10,
    DUMP_ALL = 0x1f,
};

// State of one dump call. The command word is borrowed from the argument vector; the result list
// is held by ZuTextDumpCmd, which releases it.
struct Dumper {
    ZuText *textPtr;
    Tcl_Interp *interp;
    Tcl_Obj *command;  // NULL: collect in result
    Tcl_Obj *result;
    // Mask of DUMP_ bits. ZuTextDumpCmd clears DUMP_TEXT for a moment while it dumps the end
    // position, then restores it.
    int what;
    bool stopped = false;  // the widget went away under a command
};

// Hands one triple on. Returns TCL_ERROR when the command failed.
int DumpTriple(Dumper *d, const char *key, const char *value, int valueLen, ZuTextLine *linePtr,
               int byteIndex) {
    ZuTextIndex index = {d->textPtr->sharedTextPtr->tree, linePtr, byteIndex, d->textPtr};
    char buffer[ZU_TEXT_INDEX_MAX];
    int len = ZuTextPrintIndex(d->textPtr, &index, buffer);
    // The position is printed and the value copied before any script runs, since the script may
    // free the segment they come from. A valueLen of -1 takes the value up to its terminating NUL.
    Tcl_Obj *words[3] = {Tcl_NewStringObj(key, -1), Tcl_NewStringObj(value, valueLen),
                         Tcl_NewStringObj(buffer, len)};
    if (d->command == nullptr) {
        for (Tcl_Obj *w : words) Tcl_ListObjAppendElement(nullptr, d->result, w);
        return TCL_OK;
    }
    // Work on a copy: appending to the caller's own word would change it, and Tcl refuses to
    // append to a shared object.
    Tcl_Obj *scriptObj = Tcl_DuplicateObj(d->command);
    Tcl_IncrRefCount(scriptObj);
    Tcl_AppendToObj(scriptObj, " ", 1);
    // The list form quotes each value, so it stays one word in the script. With the command "show"
    // and the text "a b" at 1.0, the script is: show text {a b} 1.0
    Tcl_Obj *listObj = Tcl_NewListObj(3, words);
    Tcl_IncrRefCount(listObj);
    Tcl_AppendObjToObj(scriptObj, listObj);
    Tcl_DecrRefCount(listObj);
    int code = Tcl_EvalObjEx(d->interp, scriptObj, 0);
    Tcl_DecrRefCount(scriptObj);
    return code;
}

// DumpSegment --
//   The triple of one segment, if its kind is asked for; the part of a
//   character segment in [from, to) of the line.
int DumpSegment(Dumper *d, ZuTextSegment *segPtr, ZuTextLine *linePtr, int segStart, int from,
                int to) {
    ZuText *textPtr = d->textPtr;
    const Zu_SegType *typePtr = segPtr->typePtr;
    if (typePtr == &zuTextCharType) {
        if (!(d->what & DUMP_TEXT)) return TCL_OK;
        // Clip to the range. A segment at byte 5 of size 10, asked for [8, 12), gives first 8 and
        // last 12: four bytes starting 3 into the segment, reported at byte 8.
        int first = std::max(segStart, from);
        int last = std::min(segStart + segPtr->size, to);
        if (first >= last) return TCL_OK;
        return DumpTriple(d, "text", ZuSegChars(segPtr) + (first - segStart), last - first, linePtr,
                          first);
    }
    if (typePtr == &zuTextRightMarkType || typePtr == &zuTextLeftMarkType) {
        if (!(d->what & DUMP_MARK)) return TCL_OK;
        const char *name = ZuTextMarkName(textPtr, segPtr);
        if (name == nullptr) return TCL_OK;
        return DumpTriple(d, "mark", name, -1, linePtr, segStart);
    }
    if (typePtr == &zuTextToggleOnType || typePtr == &zuTextToggleOffType) {
        if (!(d->what & DUMP_TAG)) return TCL_OK;
        ZuTextTag *tagPtr = segPtr->body.toggle.tagPtr;
        // A tag bound to another peer is left out; a tag without a peer is dumped for all of them.
        if (tagPtr->textPtr && tagPtr->textPtr != textPtr) return TCL_OK;
        return DumpTriple(d, typePtr == &zuTextToggleOnType ? "tagon" : "tagoff", tagPtr->name, -1,
                          linePtr, segStart);
    }
    if (strcmp(typePtr->name, "image") == 0) {
        if (!(d->what & DUMP_IMG)) return TCL_OK;
        const char *name = segPtr->body.ei.name ? segPtr->body.ei.name : "";
        return DumpTriple(d, "image", name, -1, linePtr, segStart);
    }
    if (strcmp(typePtr->name, "window") == 0) {
        if (!(d->what & DUMP_WIN)) return TCL_OK;
        // The name is that of this peer's own window. Without one the triple is still dumped, with
        // an empty value.
        const char *name = "";
        for (ZuTextEmbWindowClient *c = segPtr->body.ew.clients; c; c = c->next) {
            if (c->textPtr == textPtr && c->zuwin) name = Zu_PathName(c->zuwin);
        }
        return DumpTriple(d, "window", name, -1, linePtr, segStart);
    }
    return TCL_OK;
}

// DumpLine --
//   Everything of line lineno in bytes [from, to) (zero-size segments at
//   `to` included when withEnd). A command that changes the text makes the
//   walk look the line up again by number and go on from the byte it had
//   reached.
int DumpLine(Dumper *d, int lineno, int from, int to, bool withEnd) {
    ZuTextBTree tree = d->textPtr->sharedTextPtr->tree;
    ZuTextLine *linePtr = ZuBTreeFindLine(tree, nullptr, lineno);
    if (linePtr == nullptr) return TCL_OK;
    int epoch = ZuBTreeEpoch(tree);
    int offset = 0;
    int zeroPassed = 0;  // zero-size segments passed at `offset`
    ZuTextSegment *segPtr = linePtr->segPtr;
    // The walk goes on while offset equals `to`, so that zero-size segments there can still be
    // reached for withEnd.
    while (segPtr && offset <= to) {
        // A segment with size counts when it overlaps the range, a zero-size one when it lies in
        // it. For [3, 7), a segment over bytes 0 to 4 is taken, a mark at 3 is taken, and a mark
        // at 7 only with withEnd.
        int size = segPtr->size;
        bool inRange = size > 0 ? (offset + size > from && offset < to)
                                : (offset >= from && (offset < to || (withEnd && offset == to)));
        // The successor and its position are worked out before the script runs; the pointer is
        // used only if the tree's epoch has not moved.
        ZuTextSegment *nextPtr = segPtr->nextPtr;
        int nextOffset = offset + size;
        int nextZero = size == 0 ? zeroPassed + 1 : 0;
        if (inRange) {
            // Any code but TCL_OK ends the dump as an error, so a script's break or continue does
            // too.
            if (DumpSegment(d, segPtr, linePtr, offset, from, to) != TCL_OK) return TCL_ERROR;
            // Tested before the tree is used again, as it may have gone with the widget. The
            // return is TCL_OK; the stop flag ends the caller's loop.
            if (d->command && (d->textPtr->flags & DESTROYED)) {
                d->stopped = true;
                return TCL_OK;
            }
            if (d->command && ZuBTreeEpoch(tree) != epoch) {
                // The text changed: find the place again by line number
                // and byte, past what was already dumped there.
                epoch = ZuBTreeEpoch(tree);
                linePtr = ZuBTreeFindLine(tree, nullptr, lineno);
                if (linePtr == nullptr) return TCL_OK;
                // Edits can merge text into a segment that begins before the resume point; raising
                // `from` keeps the bytes already dumped from coming out twice.
                from = nextOffset;
                int o = 0;
                ZuTextSegment *s = linePtr->segPtr;
                // Stops at the first segment that starts at nextOffset or reaches past it. With
                // nextOffset 5 and a segment now covering bytes 0 to 8, o stays 0 and the new
                // `from` clips the dump to start at 5.
                while (s && o + s->size <= nextOffset && !(o == nextOffset && s->size > 0)) {
                    if (o == nextOffset && s->size == 0) break;
                    o += s->size;
                    s = s->nextPtr;
                }
                // Marks and toggles share one byte position, so the offset alone cannot tell which
                // were handled; that many are skipped by count.
                for (int k = 0; k < nextZero && s && s->size == 0; k++) s = s->nextPtr;
                offset = o;
                zeroPassed = nextZero;
                segPtr = s;
                continue;
            }
        }
        offset = nextOffset;
        zeroPassed = nextZero;
        segPtr = nextPtr;
    }
    return TCL_OK;
}

}  // namespace

int ZuTextDumpCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const optStrings[] = {"-all", "-command", "-image",  "-mark",
                                             "-tag", "-text",    "-window", nullptr};
    // Same order as optStrings, whose index selects the case.
    enum {
        DUMP_ALL_OPT,
        DUMP_CMD,
        DUMP_IMG_OPT,
        DUMP_MARK_OPT,
        DUMP_TAG_OPT,
        DUMP_TXT,
        DUMP_WIN_OPT
    };
    auto usage = [&]() {
        return ZuError(interp, {"TCL", "WRONGARGS"},
                       "Usage: %s dump ?-all -image -text -mark -tag -window? ?-command script? "
                       "index ?index2?",
                       Tcl_GetString(objv[0]));
    };
    Dumper d{textPtr, interp, nullptr, nullptr, 0};
    int arg = 2;
    for (; arg < objc; arg++) {
        const char *str = Tcl_GetString(objv[arg]);
        if (str[0] != '-') break;
        int index;
        if (Tcl_GetIndexFromObj(interp, objv[arg], optStrings, "option", 0, &index) != TCL_OK) {
            return TCL_ERROR;
        }
        switch (index) {
        case DUMP_ALL_OPT: d.what = DUMP_ALL; break;
        case DUMP_TXT: d.what |= DUMP_TEXT; break;
        case DUMP_TAG_OPT: d.what |= DUMP_TAG; break;
        case DUMP_MARK_OPT: d.what |= DUMP_MARK; break;
        case DUMP_IMG_OPT: d.what |= DUMP_IMG; break;
        case DUMP_WIN_OPT: d.what |= DUMP_WIN; break;
        case DUMP_CMD:
            if (++arg >= objc) return usage();
            d.command = objv[arg];
            break;
        }
    }
    // One or two words must be left for the indices.
    if (arg >= objc || arg + 2 < objc) return usage();
    if (d.what == 0) d.what = DUMP_ALL;

    ZuTextIndex index1, index2;
    if (ZuTextGetObjIndex(interp, textPtr, objv[arg], &index1) != TCL_OK) return TCL_ERROR;
    bool atEnd = false;
    if (arg + 1 < objc) {
        if (ZuTextGetObjIndex(interp, textPtr, objv[arg + 1], &index2) != TCL_OK) return TCL_ERROR;
        // Only the literal word "end" counts; another spelling of the same position does not bring
        // in the items there.
        atEnd = strcmp(Tcl_GetString(objv[arg + 1]), "end") == 0;
    } else {
        ZuTextIndexForwChars(textPtr, &index1, 1, &index2, COUNT_INDICES);
    }
    // An empty or reversed range is no error and gives no triples.
    if (ZuTextIndexCmp(&index1, &index2) >= 0) return TCL_OK;

    Tcl_Obj *resultObj = Tcl_NewObj();
    // The single reference keeps the list unshared, as appending requires, and alive until the
    // release at the bottom.
    Tcl_IncrRefCount(resultObj);
    d.result = resultObj;
    // Numbers rather than line pointers, because a script can delete lines between two rounds;
    // DumpLine returns quietly when a number no longer exists.
    int line1 = ZuBTreeLinesTo(nullptr, index1.linePtr);
    int line2 = ZuBTreeLinesTo(nullptr, index2.linePtr);
    int code = TCL_OK;
    for (int line = line1; line <= line2 && code == TCL_OK && !d.stopped; line++) {
        int from = line == line1 ? index1.byteIndex : 0;
        // INT_MAX takes a line to its end. From byte 3 of one line to byte 1 two lines below, the
        // ranges are [3, INT_MAX), [0, INT_MAX) and [0, 1).
        int to = line == line2 ? index2.byteIndex : INT_MAX;
        // At "end" the items at the end position itself are dumped too.
        int what = d.what;
        if (line == line2 && atEnd) {
            code = DumpLine(&d, line, from, to, false);
            if (code == TCL_OK && !d.stopped) {
                d.what &= ~DUMP_TEXT;
                // The empty range [to, to) with withEnd set matches just the zero-size segments at
                // `to`, which the first pass left out.
                code = DumpLine(&d, line, to, to, true);
                d.what = what;
            }
        } else {
            code = DumpLine(&d, line, from, to, false);
        }
    }
    if (code == TCL_OK && !d.stopped && d.command == nullptr) Tcl_SetObjResult(interp, resultObj);
    // A widget destroyed by its script ends the dump with success and an empty result.
    if (d.stopped) Tcl_ResetResult(interp);
    Tcl_DecrRefCount(resultObj);
    return code;
}
