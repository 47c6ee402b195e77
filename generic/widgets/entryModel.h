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

#endif  // ZU_ENTRY_MODEL_H
