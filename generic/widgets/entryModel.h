// entryModel.h -- the editing rules every one-line text widget shares (the
// classic entry and spinbox, the themed entry, combobox and spinbox):
// inserting and deleting with the indices that move along, setting a value
// with its text variable, the validation scripts with their % sequences and
// recursion guards, index words, the selection subcommand, scanning, and
// the spinbox's steps through a range or a value list.
//
// The rules are templates over the widget's record R, which has the fields
//   char *string; int numBytes, numChars;
//   int insertPos, selectFirst, selectLast, selectAnchor, leftIndex;
//   int scanMarkX, scanMarkIndex, validate, flags;
// and a specialisation of ZuEntryHooks<R> for what differs (see below).
// The text is UTF-8; every index is a character index.

#ifndef ZU_ENTRY_MODEL_H
#define ZU_ENTRY_MODEL_H

#include "zuInt.h"

#include <cmath>
#include <string>

// Flags of R::flags the rules use; widgets keep their own bits elsewhere.
enum : int {
    ZU_EDIT_VALIDATING = 0x80,      // a validation script runs
    ZU_EDIT_VALIDATE_VAR = 0x100,   // a value set through ZuEntrySetValue is validated
    ZU_EDIT_VALIDATE_ABORT = 0x200  // ... and that validation is to be abandoned
};

// -validate modes, in the order of zuValidateModeNames.
enum {
    VALIDATE_ALL,
    VALIDATE_KEY,
    VALIDATE_FOCUS,
    VALIDATE_FOCUSIN,
    VALIDATE_FOCUSOUT,
    VALIDATE_NONE
};
extern const char *const zuValidateModeNames[];

// Why a change is validated.
enum {
    VALIDATE_FORCED,
    VALIDATE_DELETE,
    VALIDATE_INSERT,
    VALIDATE_FOCUSIN_REASON,
    VALIDATE_FOCUSOUT_REASON,
    VALIDATE_BUTTON  // a spinbox's -command: %d is the direction
};

// What the % sequences of a script stand for.
struct ZuEntryPercents {
    const char *string;    // %s
    const char *path;      // %W
    int validate;          // %v
    const char *change;    // %S (inserted or deleted text), %d for VALIDATE_BUTTON
    const char *newValue;  // %P
    int index;             // %i
    int reason;            // %d, %V
};

// ZuEntryExpandPercents --
//   The script with its % sequences replaced, each value quoted as a list
//   element with backslashes (typed text never becomes a command).
std::string ZuEntryExpandPercents(const char *script, const ZuEntryPercents &p);

// ZuEntryRunValidation --
//   Evaluates a validation script at global level: TCL_OK accepts,
//   TCL_BREAK rejects, TCL_ERROR when it failed or gave no boolean (both
//   reported in the background with `who` in the context).
int ZuEntryRunValidation(Tcl_Interp *interp, const std::string &script, const char *who);

// ZuEntryRunScript --
//   Evaluates a widget's script at global level; a failure is reported in
//   the background with `context` added. Returns the script's code.
int ZuEntryRunScript(Tcl_Interp *interp, const std::string &script, const char *context,
                     int evalFlags = TCL_EVAL_GLOBAL | TCL_EVAL_DIRECT);

// Tcl's count of the characters of a text, and a Tcl_Alloc'd copy.
int ZuEntryCountChars(const char *s, int numBytes);
char *ZuEntryCopyString(const char *s, size_t n);

// The byte offset of character index of a string.
int ZuEntryByteOffset(const char *s, int numBytes, int numChars, int index);

// ZuEntryIndexWord --
//   Parses the index words every entry knows: an integer (clamped),
//   "anchor", "end", "insert" and their prefixes, "sel.first", "sel.last";
//   for "@x" sets *atPtr and *xPtr and leaves the index to the caller.
//   Errors name the widget kind ("bad entry index ...").
struct ZuEntryIndexContext {
    int numChars, anchor, insert, selectFirst, selectLast;
    const char *family;    // error code word, e.g. "ENTRY"
    const char *typeName;  // "entry", "spinbox", ...
    const char *path;
};
int ZuEntryIndexWord(Tcl_Interp *interp, Tcl_Obj *obj, const ZuEntryIndexContext &c, int *indexPtr,
                     bool *atPtr, int *xPtr);

// Spinbox steps.
// ZuSpinStepNumber: one step of a number in [from, to] (a text that is no
//   number becomes from); ZuSpinStepIndex: one step along a list of n.
double ZuSpinStepNumber(double value, bool isNumber, double from, double to, double increment,
                        bool wrap, bool up);
int ZuSpinStepIndex(int index, int n, bool wrap, bool up);
// ZuSpinFindValue: the element of the list equal to the text, starting
//   from the one believed current; -1 when there is none.
int ZuSpinFindValue(Tcl_Obj *const *elems, int n, int current, const char *text, int numBytes);
// ZuSpinTextValue: the text as a number (the leading number); false when it
//   does not begin with one.
bool ZuSpinTextValue(const char *text, double *valuePtr);
// ZuSpinDigitFormat: the "%.Nf"/"%.Ne" format that shows every step of
//   the range, written into buf.
void ZuSpinDigitFormat(double from, double to, double increment, char *buf, size_t size);

// ------------------------------------------------------------------
// The rules over a record.
//
// ZuEntryHooks<R> provides, as static functions:
//   bool Gone(R *)                  -- the widget was destroyed
//   Tcl_Interp *Interp(R *)
//   const char *Path(R *)           -- path name, or the kind once gone
//   const char *ValidateCommand(R *), *InvalidCommand(R *)  -- or NULL
//   const char *TextVariable(R *)   -- or NULL
//   void Replaced(R *, char *old)   -- the text is new (old still valid)
//   void Changed(R *)               -- after any change: scroll, size, redraw
//   void Validated(R *, int code)   -- a validation accepted or rejected
//   bool Selectable(R *)            -- selection options may change things
//   void ClaimSelection(R *)        -- a selection appeared: own PRIMARY
//   void Redraw(R *)
// ------------------------------------------------------------------

template <class R>
struct ZuEntryHooks;

// ZuEntryInstallString --
//   Makes a Tcl_Alloc'd string the text: the character count comes from
//   the whole string (a join may have merged malformed sequences).
template <class R>
void ZuEntryInstallString(R *e, char *newString) {
    char *old = e->string;
    e->string = newString;
    e->numBytes = static_cast<int>(strlen(newString));
    e->numChars = ZuEntryCountChars(newString, e->numBytes);
    ZuEntryHooks<R>::Replaced(e, old);
    ZuFree(old);
}

template <class R>
ZuEntryPercents ZuEntryPercentsOf(R *e) {
    return {e->string, ZuEntryHooks<R>::Path(e), e->validate, nullptr, nullptr,
            -1,        VALIDATE_FORCED};
}

// ZuEntryValidateChange --
//   Asks the validation command about a change; TCL_OK accepts, TCL_BREAK
//   rejects, TCL_ERROR means the script failed or disturbed the widget
//   (validation is then switched off). A validation started while one
//   runs switches validation off instead of recursing.
template <class R>
int ZuEntryValidateChange(R *e, const char *change, const char *newValue, int index, int reason) {
    using H = ZuEntryHooks<R>;
    bool fromSet = (e->flags & ZU_EDIT_VALIDATE_VAR) != 0;
    int idle = fromSet ? TCL_BREAK : TCL_OK;
    const char *command = H::ValidateCommand(e);
    if (command == nullptr || e->validate == VALIDATE_NONE) return idle;
    if (e->flags & ZU_EDIT_VALIDATING) {
        e->validate = VALIDATE_NONE;
        return idle;
    }
    ZuPreserved keep(e);
    e->flags |= ZU_EDIT_VALIDATING;
    ZuEntryPercents p = ZuEntryPercentsOf(e);
    p.change = change;
    p.newValue = newValue;
    p.index = index;
    p.reason = reason;
    std::string path = p.path;
    int code = ZuEntryRunValidation(H::Interp(e), ZuEntryExpandPercents(command, p), path.c_str());
    if (H::Gone(e)) return TCL_ERROR;
    if (e->validate == VALIDATE_NONE || (!fromSet && (e->flags & ZU_EDIT_VALIDATE_VAR))) {
        code = TCL_ERROR;
    }
    if (code == TCL_ERROR) {
        e->validate = VALIDATE_NONE;
    } else if (code == TCL_BREAK) {
        const char *invalid = H::InvalidCommand(e);
        if (fromSet) {
            e->validate = VALIDATE_NONE;
        } else if (invalid != nullptr) {
            p = ZuEntryPercentsOf(e);
            p.change = change;
            p.newValue = newValue;
            p.index = index;
            p.reason = reason;
            if (ZuEntryRunScript(H::Interp(e), ZuEntryExpandPercents(invalid, p),
                                 "\n    (in invalidcommand executed by entry)") != TCL_OK) {
                e->validate = VALIDATE_NONE;
                code = TCL_ERROR;
            }
            if (H::Gone(e)) return TCL_ERROR;
        }
    }
    e->flags &= ~ZU_EDIT_VALIDATING;
    H::Validated(e, code);
    return code;
}

// ZuEntryValidateMode --
//   A validation of the current text in one of the modes that ask for it
//   (focus changes); what it decides does not change the text.
template <class R>
void ZuEntryValidateOn(R *e, int reason) {
    int v = e->validate;
    bool wanted = v == VALIDATE_ALL || v == VALIDATE_FOCUS ||
                  (reason == VALIDATE_FOCUSIN_REASON && v == VALIDATE_FOCUSIN) ||
                  (reason == VALIDATE_FOCUSOUT_REASON && v == VALIDATE_FOCUSOUT);
    if (wanted) ZuEntryValidateChange(e, nullptr, e->string, -1, reason);
}

// ZuEntryForcedValidation --
//   The validate subcommand: the current text is validated as if -validate
//   were all; true when accepted.
template <class R>
bool ZuEntryForcedValidation(R *e) {
    int saved = e->validate;
    e->validate = VALIDATE_ALL;
    int code = ZuEntryValidateChange(e, nullptr, e->string, -1, VALIDATE_FORCED);
    if (ZuEntryHooks<R>::Gone(e)) return false;
    if (e->validate != VALIDATE_NONE) e->validate = saved;
    return code == TCL_OK;
}

// ZuEntrySetValue --
//   Replaces the text. The validation it runs cannot stop the change; a
//   value set from inside that validation wins over this one.
template <class R>
void ZuEntrySetValue(R *e, const char *value) {
    using H = ZuEntryHooks<R>;
    if (strcmp(value, e->string) == 0) return;
    char *copy = ZuEntryCopyString(value, strlen(value));
    if (e->flags & ZU_EDIT_VALIDATE_VAR) {
        e->flags |= ZU_EDIT_VALIDATE_ABORT;
    } else {
        ZuPreserved keep(e);
        e->flags |= ZU_EDIT_VALIDATE_VAR;
        ZuEntryValidateChange(e, nullptr, copy, -1, VALIDATE_FORCED);
        e->flags &= ~ZU_EDIT_VALIDATE_VAR;
        if ((e->flags & ZU_EDIT_VALIDATE_ABORT) || H::Gone(e)) {
            if (!H::Gone(e)) e->flags &= ~ZU_EDIT_VALIDATE_ABORT;
            ZuFree(copy);
            return;
        }
    }
    ZuEntryInstallString(e, copy);
    int n = e->numChars;
    if (e->selectFirst >= 0) {
        if (e->selectFirst >= n) {
            e->selectFirst = e->selectLast = -1;
        } else if (e->selectLast > n) {
            e->selectLast = n;
        }
    }
    if (e->leftIndex >= n) e->leftIndex = std::max(n - 1, 0);
    if (e->insertPos > n) e->insertPos = n;
    H::Changed(e);
}

// ZuEntryValueChanged --
//   After a change of the text (to newValue first, when given): the text
//   variable gets it; a variable trace that stores something else has the
//   last word.
template <class R>
void ZuEntryValueChanged(R *e, const char *newValue) {
    using H = ZuEntryHooks<R>;
    ZuPreserved keep(e);
    if (newValue != nullptr) {
        ZuEntrySetValue(e, newValue);
        if (H::Gone(e)) return;
    }
    const char *var = H::TextVariable(e);
    if (var != nullptr) {
        std::string name = var;  // the write may reconfigure the widget
        const char *value =
            Tcl_SetVar2(H::Interp(e), name.c_str(), nullptr, e->string, TCL_GLOBAL_ONLY);
        if (H::Gone(e)) return;
        if (value != nullptr && strcmp(value, e->string) != 0) {
            ZuEntrySetValue(e, value);
            return;
        }
    }
    H::Changed(e);
}

// ZuEntryInsertChars --
//   Inserts value before character index (validated when -validate asks
//   for keys); the selection, anchor, view and cursor move along.
template <class R>
void ZuEntryInsertChars(R *e, int index, const char *value) {
    using H = ZuEntryHooks<R>;
    size_t valueLength = strlen(value);
    if (valueLength == 0) return;
    size_t byteIndex = static_cast<size_t>(Tcl_UtfAtIndex(e->string, index) - e->string);
    size_t total = static_cast<size_t>(e->numBytes) + valueLength;
    char *newString = ZuAlloc<char>(total + 1);
    memcpy(newString, e->string, byteIndex);
    memcpy(newString + byteIndex, value, valueLength);
    memcpy(newString + byteIndex + valueLength, e->string + byteIndex,
           static_cast<size_t>(e->numBytes) - byteIndex + 1);

    if (e->validate == VALIDATE_ALL || e->validate == VALIDATE_KEY) {
        ZuPreserved keep(e);
        if (ZuEntryValidateChange(e, value, newString, index, VALIDATE_INSERT) != TCL_OK ||
            H::Gone(e)) {
            ZuFree(newString);
            return;
        }
    }
    int oldChars = e->numChars;
    ZuEntryInstallString(e, newString);
    int added = e->numChars - oldChars;

    if (e->selectFirst >= index) e->selectFirst += added;
    if (e->selectLast > index) e->selectLast += added;
    if (e->selectAnchor > index || e->selectFirst >= index) e->selectAnchor += added;
    if (e->leftIndex > index) e->leftIndex += added;
    if (e->insertPos >= index) e->insertPos += added;
    ZuEntryValueChanged(e, nullptr);
}

// ZuEntryDeleteChars --
//   Deletes count characters from index (validated when -validate asks
//   for keys); indices inside the deleted range go to its start.
template <class R>
void ZuEntryDeleteChars(R *e, int index, int count) {
    using H = ZuEntryHooks<R>;
    count = std::min(count, e->numChars - index);
    if (count <= 0) return;
    size_t firstByte =
        static_cast<size_t>(ZuEntryByteOffset(e->string, e->numBytes, e->numChars, index));
    size_t lastByte =
        static_cast<size_t>(ZuEntryByteOffset(e->string, e->numBytes, e->numChars, index + count));
    size_t numBytes = static_cast<size_t>(e->numBytes);
    char *newString = ZuAlloc<char>(numBytes - (lastByte - firstByte) + 1);
    memcpy(newString, e->string, firstByte);
    memcpy(newString + firstByte, e->string + lastByte, numBytes - lastByte + 1);

    if (e->validate == VALIDATE_ALL || e->validate == VALIDATE_KEY) {
        std::string deleted(e->string + firstByte, lastByte - firstByte);
        ZuPreserved keep(e);
        if (ZuEntryValidateChange(e, deleted.c_str(), newString, index, VALIDATE_DELETE) !=
                TCL_OK ||
            H::Gone(e)) {
            ZuFree(newString);
            return;
        }
    }
    ZuEntryInstallString(e, newString);

    auto moveBack = [&](int &i) {
        if (i >= index) i = i >= index + count ? i - count : index;
    };
    moveBack(e->selectFirst);
    moveBack(e->selectLast);
    moveBack(e->selectAnchor);
    moveBack(e->insertPos);
    if (e->leftIndex > index) moveBack(e->leftIndex);
    if (e->selectLast <= e->selectFirst) e->selectFirst = e->selectLast = -1;
    ZuEntryValueChanged(e, nullptr);
}

// ZuEntrySelectionCommand --
//   The selection subcommand's options adjust, clear, from, present, range
//   and to (objv[2] is the option, already looked up as `option`).
//   getIndex parses an index word of the widget.
enum { ZU_SEL_ADJUST, ZU_SEL_CLEAR, ZU_SEL_FROM, ZU_SEL_PRESENT, ZU_SEL_RANGE, ZU_SEL_TO };
template <class R, class GetIndex>
int ZuEntrySelectionCommand(R *e, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], int option,
                            GetIndex getIndex) {
    using H = ZuEntryHooks<R>;
    if (option == ZU_SEL_PRESENT) {
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 3, objv, nullptr);
            return TCL_ERROR;
        }
        Tcl_SetObjResult(interp, Tcl_NewBooleanObj(e->selectFirst >= 0));
        return TCL_OK;
    }
    if (!H::Selectable(e)) return TCL_OK;
    int index = 0, index2 = 0;
    switch (option) {
    case ZU_SEL_ADJUST:
    case ZU_SEL_FROM:
    case ZU_SEL_TO:
        if (objc != 4) {
            Tcl_WrongNumArgs(interp, 3, objv, "index");
            return TCL_ERROR;
        }
        if (getIndex(objv[3], &index) != TCL_OK) return TCL_ERROR;
        break;
    case ZU_SEL_RANGE:
        if (objc != 5) {
            Tcl_WrongNumArgs(interp, 3, objv, "start end");
            return TCL_ERROR;
        }
        if (getIndex(objv[3], &index) != TCL_OK || getIndex(objv[4], &index2) != TCL_OK) {
            return TCL_ERROR;
        }
        break;
    default:
        if (objc != 3) {
            Tcl_WrongNumArgs(interp, 3, objv, nullptr);
            return TCL_ERROR;
        }
        break;
    }
    switch (option) {
    case ZU_SEL_ADJUST:
        if (e->selectFirst >= 0) {
            int first = e->selectFirst, last = e->selectLast;
            if (index < (first + last) / 2) {
                e->selectAnchor = last;
            } else if (index > (first + last + 1) / 2) {
                e->selectAnchor = first;
            }
        }
        [[fallthrough]];
    case ZU_SEL_TO:
        H::ClaimSelection(e);
        e->selectAnchor = std::min(e->selectAnchor, e->numChars);
        if (e->selectAnchor <= index) {
            e->selectFirst = e->selectAnchor;
            e->selectLast = index;
        } else {
            e->selectFirst = index;
            e->selectLast = e->selectAnchor;
        }
        if (e->selectFirst == e->selectLast) e->selectFirst = e->selectLast = -1;
        H::Redraw(e);
        break;
    case ZU_SEL_CLEAR:
        if (e->selectFirst >= 0) {
            e->selectFirst = e->selectLast = -1;
            H::Redraw(e);
        }
        break;
    case ZU_SEL_FROM: e->selectAnchor = index; break;
    case ZU_SEL_RANGE:
        if (index >= index2) {
            e->selectFirst = e->selectLast = -1;
        } else {
            e->selectFirst = index;
            e->selectLast = index2;
            H::ClaimSelection(e);
        }
        H::Redraw(e);
        break;
    default: break;
    }
    return TCL_OK;
}

// ZuEntryXviewCommand --
//   The xview subcommand: without arguments the visible fractions (of the
//   text left of xBound); with an index, "moveto f" or "scroll n
//   units|pages" the view moves there through setLeft (pageWidth pixels
//   make a page).
template <class R, class GetIndex, class SetLeft>
int ZuEntryXviewCommand(R *e, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], int xBound,
                        int pageWidth, int avgWidth, GetIndex getIndex, SetLeft setLeft) {
    if (objc == 2) {
        double first, last;
        ZuEntryVisibleRange(e, xBound, &first, &last);
        Tcl_Obj *items[2] = {Tcl_NewDoubleObj(first), Tcl_NewDoubleObj(last)};
        Tcl_SetObjResult(interp, Tcl_NewListObj(2, items));
        return TCL_OK;
    }
    long long newLeft;
    if (objc == 3) {
        int index;
        if (getIndex(objv[2], &index) != TCL_OK) return TCL_ERROR;
        newLeft = index;
    } else {
        double fraction;
        int count;
        switch (Zu_GetScrollInfoObj(interp, objc, objv, &fraction, &count)) {
        case ZU_SCROLL_MOVETO:
            newLeft = std::llround(std::clamp(fraction, 0.0, 1.0) * e->numChars);
            break;
        case ZU_SCROLL_UNITS: newLeft = (long long)e->leftIndex + count; break;
        case ZU_SCROLL_PAGES: {
            int perPage = pageWidth / avgWidth - 2;
            newLeft = (long long)e->leftIndex + (long long)count * std::max(1, perPage);
            break;
        }
        default: return TCL_ERROR;
        }
    }
    setLeft(newLeft);
    return TCL_OK;
}

// ZuEntryScanDragto --
//   scan dragto x: the view moves ten times as fast as the pointer, in 64
//   bits (x and the mark come from scripts). Returns the new first
//   visible character; the mark is reset when that hits an end.
template <class R>
long long ZuEntryScanTarget(R *e, int x, int avgWidth) {
    long long newLeft =
        e->scanMarkIndex - (10LL * (static_cast<long long>(x) - e->scanMarkX)) / avgWidth;
    if (newLeft >= e->numChars) {
        newLeft = e->numChars - 1;
        e->scanMarkX = x;
        e->scanMarkIndex = static_cast<int>(std::max<long long>(newLeft, 0));
    }
    if (newLeft < 0) {
        newLeft = 0;
        e->scanMarkX = x;
        e->scanMarkIndex = 0;
    }
    return newLeft;
}

// ------------------------------------------------------------------
// What the widget shows: the record also has
//   char *displayString; int numDisplayBytes;  (string itself, or a mask)
//   Zu_TextLayout textLayout; int layoutWidth, layoutHeight;
//   int layoutX, layoutY, leftX;
//   int cachedOverflow, cachedMaxOffScreen, cachedMaxX;
// ------------------------------------------------------------------

// ZuEntryLayoutText --
//   Makes the shown string (the text, or the first character of show
//   once per character) and lays it out on one line.
template <class R>
void ZuEntryLayoutText(R *e, Zu_Font font, const char *show, Zu_Justify justify) {
    if (e->displayString != e->string) ZuFree(e->displayString);
    if (show != nullptr && show[0] != '\0') {
        int ch;
        ZuUtfToChar(show, show + strlen(show), &ch);
        char buf[8];
        int size = ZuCharToUtf(ch, buf);
        size_t total = size_t(size) * size_t(e->numChars);
        char *p = ZuAlloc<char>(total + 1);
        for (int i = 0; i < e->numChars; i++) memcpy(p + size_t(i) * size, buf, size);
        p[total] = '\0';
        e->displayString = p;
        e->numDisplayBytes = static_cast<int>(total);
    } else {
        e->displayString = e->string;
        e->numDisplayBytes = e->numBytes;
    }
    Zu_FreeTextLayout(e->textLayout);
    e->textLayout = Zu_ComputeTextLayout(font, e->displayString, -1, 0, justify, ZU_IGNORE_NEWLINES,
                                         &e->layoutWidth, &e->layoutHeight);
    e->cachedOverflow = INT_MIN;
}

// ZuEntryFindMaxOffScreen --
//   The first character that may be the leftmost one when the text is
//   wider than its area by overflow pixels: the first whose left edge is
//   at overflow or beyond. Found from the end of the text, a visible
//   width's worth of characters, unless tabs (whose widths depend on where
//   they stand) make the layout's own search necessary.
template <class R>
void ZuEntryFindMaxOffScreen(R *e, Zu_Font font, int overflow) {
    const char *start = e->displayString;
    const char *p = start + e->numDisplayBytes;
    int index = e->numChars, suffix = 0;
    int avail = e->layoutWidth - overflow;
    if (memchr(start, '\t', static_cast<size_t>(e->numDisplayBytes)) == nullptr) {
        while (p > start) {
            const char *prev =
                static_cast<unsigned char>(p[-1]) < 0x80 ? p - 1 : Tcl_UtfPrev(p, start);
            int w = Zu_TextWidth(font, prev, static_cast<int>(p - prev));
            if (suffix + w > avail) break;
            suffix += w;
            p = prev;
            index--;
        }
    } else {
        index = Zu_PointToChar(e->textLayout, overflow, 0);
        int x = 0;
        Zu_CharBbox(e->textLayout, index, &x, nullptr, nullptr, nullptr);
        if (x < overflow) {
            index++;
            Zu_CharBbox(e->textLayout, index, &x, nullptr, nullptr, nullptr);
        }
        suffix = e->layoutWidth - x;
    }
    e->cachedOverflow = overflow;
    e->cachedMaxOffScreen = index;
    e->cachedMaxX = e->layoutWidth - suffix;
}

// ZuEntryPlaceText --
//   Places the laid-out text in the area [areaX, areaX + areaWidth): a
//   text that fits is justified in it; a wider one starts at leftIndex,
//   pulled back so that no empty space shows at the right.
template <class R>
void ZuEntryPlaceText(R *e, Zu_Font font, int justify, int areaX, int areaWidth) {
    int totalLength = e->layoutWidth;
    int overflow = totalLength - areaWidth;
    if (overflow <= 0) {
        e->leftIndex = 0;
        if (justify == ZU_JUSTIFY_LEFT) {
            e->leftX = areaX;
        } else if (justify == ZU_JUSTIFY_RIGHT) {
            e->leftX = areaX + areaWidth - totalLength;
        } else {
            e->leftX = areaX + (areaWidth - totalLength) / 2;
        }
        e->layoutX = e->leftX;
        return;
    }
    if (overflow != e->cachedOverflow) ZuEntryFindMaxOffScreen(e, font, overflow);
    e->leftIndex = std::min(e->leftIndex, e->cachedMaxOffScreen);
    int x = e->cachedMaxX;
    if (e->leftIndex != e->cachedMaxOffScreen) {
        Zu_CharBbox(e->textLayout, e->leftIndex, &x, nullptr, nullptr, nullptr);
    }
    e->leftX = areaX;
    e->layoutX = areaX - x;
}

// The x of a character in window coordinates.
template <class R>
int ZuEntryCharX(R *e, int index) {
    int x = 0;
    Zu_CharBbox(e->textLayout, index, &x, nullptr, nullptr, nullptr);
    return x + e->layoutX;
}

// One past the last character that shows left of xBound: drawing stops
// there, however long the text.
template <class R>
int ZuEntryLastVisibleChar(R *e, int xBound) {
    int n = Zu_PointToChar(e->textLayout, xBound - e->layoutX, 0);
    return std::min(n + 1, e->numChars);
}

// ZuEntryPointIndex --
//   The index "@x" for a text area from areaLeft to areaRight: x is first
//   raised to areaLeft; at or beyond the right end it becomes that end - 1
//   and is rounded up, so that the last visible character can be reached.
template <class R>
int ZuEntryPointIndex(R *e, int x, int areaLeft, int areaRight) {
    if (x < areaLeft) x = areaLeft;
    bool roundUp = false;
    if (x >= areaRight) {
        x = areaRight - 1;
        roundUp = true;
    }
    int index = Zu_PointToChar(e->textLayout, x - e->layoutX, 0);
    if (roundUp && index < e->numChars) index++;
    return std::clamp(index, 0, e->numChars);
}

// ZuEntryVisibleRange --
//   The fractions of the text shown left of xBound.
template <class R>
void ZuEntryVisibleRange(R *e, int xBound, double *firstPtr, double *lastPtr) {
    if (e->numChars == 0) {
        *firstPtr = 0.0;
        *lastPtr = 1.0;
        return;
    }
    int n = Zu_PointToChar(e->textLayout, xBound - e->layoutX - 1, 0);
    if (n < e->numChars) n++;
    n -= e->leftIndex;
    if (n < 1) n = 1;
    *firstPtr = double(e->leftIndex) / e->numChars;
    *lastPtr = double(e->leftIndex + n) / e->numChars;
}

// ZuEntryFetchSelection --
//   PRIMARY: the selected characters of the shown text (a masked entry
//   gives its mask characters), from byte offset on.
template <class R>
int ZuEntryFetchSelection(R *e, int offset, char *buffer, int maxBytes) {
    const char *s = e->displayString;
    const char *first = Tcl_UtfAtIndex(s, e->selectFirst);
    const char *last = Tcl_UtfAtIndex(first, e->selectLast - e->selectFirst);
    long count = (last - first) - offset;
    if (count <= 0) {
        buffer[0] = '\0';
        return 0;
    }
    count = std::min<long>(count, maxBytes);
    memcpy(buffer, first + offset, static_cast<size_t>(count));
    buffer[count] = '\0';
    return static_cast<int>(count);
}

#endif  // ZU_ENTRY_MODEL_H
