// entryModel.cc -- the parts of the shared editing rules (entryModel.h)
// that need no record: % expansion, running validation scripts, counting
// characters, index words and the spinbox's step arithmetic.

#include "widgets/entryModel.h"

#include <cmath>

// Works on plain values handed in and keeps no state beyond this constant table, so the header's
// templates can call it for whatever record they edit. A validation script goes through
// ZuEntryExpandPercents, then ZuEntryRunValidation, whose code tells ZuEntryValidateChange how to
// go on; after a rejection the invalid command is expanded the same way and goes to
// ZuEntryRunScript. Both runners leave the interpreter result empty. For spinboxes,
// ZuSpinTextValue and ZuSpinFindValue turn text into a number or a list position, the forms the
// two step functions take.
const char *const zuValidateModeNames[] = {"all",      "key",  "focus", "focusin",
                                           "focusout", "none", nullptr};

namespace {

// AppendQuoted --
//   One value of a % substitution, quoted as a list element with
//   backslashes rather than braces: typed text never becomes a command.
void AppendQuoted(std::string &out, const char *value, int length) {
    int flags = 0;
    // The scan gives an upper bound for the quoted size, and the conversion returns the length
    // really written, so only n bytes are appended. An empty value comes out as {}, which keeps it
    // a word of its own.
    int size = Tcl_ScanCountedElement(value, length, &flags);
    std::string quoted(static_cast<size_t>(size) + 1, '\0');
    int n = Tcl_ConvertCountedElement(value, length, quoted.data(), flags | TCL_DONT_USE_BRACES);
    out.append(quoted.data(), static_cast<size_t>(n));
}

bool IsPrefix(const char *word, int length, const char *of) {
    return length > 0 && strncmp(word, of, static_cast<size_t>(length)) == 0;
}

}  // namespace

std::string ZuEntryExpandPercents(const char *script, const ZuEntryPercents &p) {
    std::string out;
    const char *before = script;
    const char *end = before + strlen(before);
    while (before < end) {
        const char *percent = strchr(before, '%');
        if (percent == nullptr) {
            out.append(before, static_cast<size_t>(end - before));
            break;
        }
        out.append(before, static_cast<size_t>(percent - before));
        before = percent + 1;
        if (before >= end) {
            out += '%';  // a percent at the very end stands for itself
            break;
        }
        int ch;
        // The character after the percent may take several bytes; what and n keep them, so that an
        // unknown sequence yields the whole character: %% gives % and %x gives x.
        int n = ZuUtfToChar(before, end, &ch);
        const char *what = before;
        before += n;
        std::string value;
        // A button script knows only %s, %d and %W; other letters, %P among them, stand for
        // themselves here.
        if (p.reason == VALIDATE_BUTTON) {
            switch (ch) {
            case 's': value = p.string; break;
            case 'd': value = p.change ? p.change : ""; break;
            case 'W': value = p.path; break;
            default: value.assign(what, static_cast<size_t>(n)); break;
            }
        } else {
            bool edit = p.reason == VALIDATE_INSERT || p.reason == VALIDATE_DELETE;
            switch (ch) {
            case 'd':
                value = p.reason == VALIDATE_INSERT   ? "1"
                        : p.reason == VALIDATE_DELETE ? "0"
                                                      : "-1";
                break;
            // Only an insertion or deletion has a position; the other reasons give -1, whatever
            // p.index holds.
            case 'i': value = std::to_string(edit ? p.index : -1); break;
            case 'P': value = p.newValue ? p.newValue : ""; break;
            case 's': value = p.string; break;
            case 'S': value = p.change ? p.change : ""; break;
            // The mode is used directly as a subscript, so the VALIDATE_ modes and the name table
            // must keep the same order.
            case 'v': value = zuValidateModeNames[p.validate]; break;
            case 'V':
                value = edit                                   ? "key"
                        : p.reason == VALIDATE_FOCUSIN_REASON  ? "focusin"
                        : p.reason == VALIDATE_FOCUSOUT_REASON ? "focusout"
                                                               : "forced";
                break;
            case 'W': value = p.path; break;
            default: value.assign(what, static_cast<size_t>(n)); break;
            }
        }
        AppendQuoted(out, value.data(), static_cast<int>(value.size()));
    }
    return out;
}

int ZuEntryRunValidation(Tcl_Interp *interp, const std::string &script, const char *who) {
    int code = Tcl_EvalEx(interp, script.data(), static_cast<int>(script.size()),
                          TCL_EVAL_GLOBAL | TCL_EVAL_DIRECT);
    // A script may end in "return 1", which arrives here as TCL_RETURN with its value in the
    // result. Break and continue count as failures.
    if (code != TCL_OK && code != TCL_RETURN) {
        std::string context = ZuFormat("\n    (in validation command executed by %s)", who);
        Tcl_AddErrorInfo(interp, context.c_str());
        Tcl_BackgroundException(interp, TCL_ERROR);
        Tcl_ResetResult(interp);
        return TCL_ERROR;
    }
    int accept;
    // An empty result is no boolean either, so a script that returns nothing ends up here as an
    // error, not as a rejection.
    if (Tcl_GetBooleanFromObj(interp, Tcl_GetObjResult(interp), &accept) != TCL_OK) {
        Tcl_AddErrorInfo(interp, "\n    (invalid boolean result from validation command)");
        Tcl_BackgroundException(interp, TCL_ERROR);
        Tcl_ResetResult(interp);
        return TCL_ERROR;
    }
    Tcl_ResetResult(interp);
    return accept ? TCL_OK : TCL_BREAK;
}

int ZuEntryRunScript(Tcl_Interp *interp, const std::string &script, const char *context,
                     int evalFlags) {
    int code = Tcl_EvalEx(interp, script.data(), static_cast<int>(script.size()), evalFlags);
    // Unlike in ZuEntryRunValidation, TCL_RETURN is reported as a failure too.
    if (code != TCL_OK) {
        Tcl_AddErrorInfo(interp, context);
        Tcl_BackgroundException(interp, TCL_ERROR);
    }
    Tcl_ResetResult(interp);
    return code;
}

int ZuEntryCountChars(const char *s, int numBytes) {
    // The plain prefix (ASCII and two-byte sequences) is counted fast, the
    // rest by Tcl.
    int done;
    int n = ZuCountSimpleUtf8(s, numBytes, &done);
    // done is the byte where the fast count stopped; n covers what lies before it, and Tcl counts
    // from there.
    return done < numBytes ? n + Tcl_NumUtfChars(s + done, numBytes - done) : n;
}

// Takes n without the terminator, which is added here. The caller owns the copy and releases it
// with ZuFree.
char *ZuEntryCopyString(const char *s, size_t n) {
    char *p = ZuAlloc<char>(n + 1);
    memcpy(p, s, n);
    p[n] = '\0';
    return p;
}

int ZuEntryByteOffset(const char *s, int numBytes, int numChars, int index) {
    if (index <= 0) return 0;
    if (index >= numChars) return numBytes;
    // Equal counts mean one byte per character, so no walk is needed. Otherwise "aéb" has 4 bytes
    // and 3 characters, and index 2 gives offset 3.
    if (numBytes == numChars) return index;
    return static_cast<int>(Tcl_UtfAtIndex(s, index) - s);
}

// The first character picks the case, then the whole word must be a prefix of the keyword. An
// empty word falls to the integer case and fails there.
int ZuEntryIndexWord(Tcl_Interp *interp, Tcl_Obj *obj, const ZuEntryIndexContext &c, int *indexPtr,
                     bool *atPtr, int *xPtr) {
    int length;
    const char *s = Tcl_GetStringFromObj(obj, &length);
    *atPtr = false;
    auto bad = [&]() {
        return ZuError(interp, {"ZU", c.family, "BAD_INDEX"}, "bad %s index \"%s\"", c.typeName, s);
    };
    switch (s[0]) {
    case 'a':
        if (!IsPrefix(s, length, "anchor")) return bad();
        *indexPtr = c.anchor;
        return TCL_OK;
    case 'e':
        if (!IsPrefix(s, length, "end")) return bad();
        *indexPtr = c.numChars;
        return TCL_OK;
    case 'i':
        if (!IsPrefix(s, length, "insert")) return bad();
        *indexPtr = c.insert;
        return TCL_OK;
    case 's':
        // Checked before the spelling: without a selection, even a misspelt word starting with s
        // gets this error.
        if (c.selectFirst < 0) {
            return ZuError(interp, {"ZU", c.family, "NO_SELECTION"}, "selection isn't in widget %s",
                           c.path);
        }
        // Five characters are the shortest that tell "sel.f" from "sel.l".
        if (length >= 5 && IsPrefix(s, length, "sel.first")) {
            *indexPtr = c.selectFirst;
        } else if (length >= 5 && IsPrefix(s, length, "sel.last")) {
            *indexPtr = c.selectLast;
        } else {
            return bad();
        }
        return TCL_OK;
    case '@':
        // No interpreter is passed, so the only message left is the one from bad().
        if (Tcl_GetInt(nullptr, s + 1, xPtr) != TCL_OK) return bad();
        *atPtr = true;
        return TCL_OK;
    default: {
        int index;
        if (Tcl_GetIntFromObj(nullptr, obj, &index) != TCL_OK) return bad();
        *indexPtr = std::clamp(index, 0, c.numChars);
        return TCL_OK;
    }
    }
}

double ZuSpinStepNumber(double value, bool isNumber, double from, double to, double increment,
                        bool wrap, bool up) {
    // Text that is no number (the empty text too) becomes -from rather
    // than a step from it.
    if (!isNumber) return from;
    if (up) {
        value += increment;
        // From 9 in a range 0 to 10 with increment 3, a step up reaches 12 and gives 10, or 0 when
        // wrapping.
        if (value > to) return wrap ? from : to;
        // A typed value far below the range is still below it after the step and is lifted to
        // from, without wrapping.
        if (value < from) return from;
        return value;
    }
    value -= increment;
    if (value < from) return wrap ? to : from;
    if (value > to) return to;
    return value;
}

int ZuSpinStepIndex(int index, int n, bool wrap, bool up) {
    // Needs n of at least 1. An index of -1 counts as 0, so a step up from it gives 1 in a longer
    // list.
    int i = std::clamp(index, 0, n - 1) + (up ? 1 : -1);
    if (i >= n) i = wrap ? 0 : n - 1;
    if (i < 0) i = wrap ? n - 1 : 0;
    return i;
}

int ZuSpinFindValue(Tcl_Obj *const *elems, int n, int current, const char *text, int numBytes) {
    auto isText = [&](int i) {
        int length;
        const char *s = Tcl_GetStringFromObj(elems[i], &length);
        return length == numBytes && memcmp(s, text, static_cast<size_t>(length)) == 0;
    };
    // Trying the current element first keeps the place among duplicates: in "a b a" at 2, the text
    // "a" stays at 2 instead of jumping to 0.
    if (current >= 0 && current < n && isText(current)) return current;
    for (int i = 0; i < n; i++) {
        if (isText(i)) return i;
    }
    return -1;
}

bool ZuSpinTextValue(const char *text, double *valuePtr) {
    char *end;
    double value = strtod(text, &end);
    // "12px" gives 12. NaN is refused because it would pass every range comparison in
    // ZuSpinStepNumber; *valuePtr is untouched on failure.
    if (end == text || std::isnan(value)) return false;
    *valuePtr = value;
    return true;
}

void ZuSpinDigitFormat(double from, double to, double increment, char *buf, size_t size) {
    int mostSig = ZuMostSignificantDigit(from, to);
    int leastSig = ZuLeastSignificantDigit(increment);
    // Digit positions 2 down to -1 need 2 + 1 + 1 = 4 digits. The minimum of 1 covers an increment
    // whose digit lies above the range's highest.
    int numDigits = std::max(1, mostSig - leastSig + 1);
    ZuChooseNumberFormat(mostSig, numDigits, buf, size);
}
