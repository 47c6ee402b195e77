// entryEdit.cc -- changing an entry's text: inserting and deleting with
// the indices that move along, setting a value, the text variable, the
// validation scripts with their % substitutions and recursion rules, and
// the spinbox's stepping through its range or value list.

#include "widgets/entryInt.h"

#include <cmath>

namespace {

const char *const validateModeNames[] = {"all",      "key",  "focus", "focusin",
                                         "focusout", "none", nullptr};

// CountChars --
//   Tcl's count of the characters of a text: the plain prefix (ASCII and
//   two-byte sequences) is counted fast, the rest by Tcl.
int CountChars(const char *s, int numBytes) {
    int done;
    int n = ZuCountSimpleUtf8(s, numBytes, &done);
    return done < numBytes ? n + Tcl_NumUtfChars(s + done, numBytes - done) : n;
}

// InstallString --
//   Makes a Tcl_Alloc'd string the text: the character count comes from
//   the whole string (a join may have merged malformed sequences), and the
//   layout is made at once, since the old one refers to the old text.
void InstallString(Entry *entryPtr, char *newString) {
    char *old = entryPtr->string;
    entryPtr->string = newString;
    if (entryPtr->displayString == old) entryPtr->displayString = newString;
    ZuFree(old);
    entryPtr->numBytes = static_cast<int>(strlen(newString));
    entryPtr->numChars = CountChars(newString, entryPtr->numBytes);
    entryPtr->flags |= ENTRY_RELAYOUT;
    EntryComputeGeometry(entryPtr);
}

char *CopyString(const char *s, size_t n) {
    char *p = ZuAlloc<char>(n + 1);
    memcpy(p, s, n);
    p[n] = '\0';
    return p;
}

// AppendQuoted --
//   One value of a % substitution, quoted as a list element with
//   backslashes rather than braces: typed text never becomes a command.
void AppendQuoted(std::string &out, const char *value, int length) {
    int flags = 0;
    int size = Tcl_ScanCountedElement(value, length, &flags);
    std::string quoted(static_cast<size_t>(size) + 1, '\0');
    int n = Tcl_ConvertCountedElement(value, length, quoted.data(), flags | TCL_DONT_USE_BRACES);
    out.append(quoted.data(), static_cast<size_t>(n));
}

// ExpandPercents --
//   The script of a validation, invalid or spinbox command with its %
//   sequences replaced.
std::string ExpandPercents(Entry *entryPtr, const char *before, const char *change,
                           const char *newValue, int index, int reason) {
    std::string out;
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
        int n = ZuUtfToChar(before, end, &ch);
        const char *what = before;
        before += n;
        std::string value;
        if (reason == VALIDATE_BUTTON) {
            switch (ch) {
            case 's': value = entryPtr->string; break;
            case 'd': value = change ? change : ""; break;
            case 'W': value = Zu_PathName(entryPtr->core.zuwin); break;
            default: value.assign(what, static_cast<size_t>(n)); break;
            }
        } else {
            bool edit = reason == VALIDATE_INSERT || reason == VALIDATE_DELETE;
            switch (ch) {
            case 'd':
                value = reason == VALIDATE_INSERT ? "1" : reason == VALIDATE_DELETE ? "0" : "-1";
                break;
            case 'i': value = std::to_string(edit ? index : -1); break;
            case 'P': value = newValue ? newValue : ""; break;
            case 's': value = entryPtr->string; break;
            case 'S': value = change ? change : ""; break;
            case 'v': value = validateModeNames[entryPtr->validate]; break;
            case 'V':
                value = edit                                 ? "key"
                        : reason == VALIDATE_FOCUSIN_REASON  ? "focusin"
                        : reason == VALIDATE_FOCUSOUT_REASON ? "focusout"
                                                             : "forced";
                break;
            case 'W': value = Zu_PathName(entryPtr->core.zuwin); break;
            default: value.assign(what, static_cast<size_t>(n)); break;
            }
        }
        AppendQuoted(out, value.data(), static_cast<int>(value.size()));
    }
    return out;
}

// EntryValidate --
//   Runs a validation script: TCL_OK accepts, TCL_BREAK rejects, TCL_ERROR
//   when it failed or gave no boolean (both reported in the background).
int EntryValidate(Entry *entryPtr, const std::string &script) {
    Tcl_Interp *interp = entryPtr->core.interp;
    int code = Tcl_EvalEx(interp, script.data(), static_cast<int>(script.size()),
                          TCL_EVAL_GLOBAL | TCL_EVAL_DIRECT);
    if (code != TCL_OK && code != TCL_RETURN) {
        std::string context = ZuFormat(
            "\n    (in validation command executed by %s)",
            entryPtr->core.zuwin ? Zu_PathName(entryPtr->core.zuwin) : EntryTypeName(entryPtr));
        Tcl_AddErrorInfo(interp, context.c_str());
        Tcl_BackgroundException(interp, TCL_ERROR);
        Tcl_ResetResult(interp);
        return TCL_ERROR;
    }
    int accept;
    if (Tcl_GetBooleanFromObj(interp, Tcl_GetObjResult(interp), &accept) != TCL_OK) {
        Tcl_AddErrorInfo(interp, "\n    (invalid boolean result from validation command)");
        Tcl_BackgroundException(interp, TCL_ERROR);
        Tcl_ResetResult(interp);
        return TCL_ERROR;
    }
    Tcl_ResetResult(interp);
    return accept ? TCL_OK : TCL_BREAK;
}

char *EntryTextVarProc(ClientData clientData, Tcl_Interp *interp, const char *, const char *,
                       int flags) {
    auto *entryPtr = static_cast<Entry *>(clientData);
    if (ZuWidgetGone(&entryPtr->core)) return nullptr;
    if (flags & TCL_TRACE_UNSETS) {
        if ((flags & TCL_TRACE_DESTROYED) && !(flags & TCL_INTERP_DESTROYED)) {
            // The variable was destroyed: it comes back with the text.
            Tcl_SetVar2(interp, entryPtr->tracedVarName, nullptr, entryPtr->string,
                        TCL_GLOBAL_ONLY);
            Tcl_TraceVar2(interp, entryPtr->tracedVarName, nullptr,
                          TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS, EntryTextVarProc,
                          entryPtr);
            entryPtr->flags |= ENTRY_VAR_TRACED;
        } else if (flags & TCL_TRACE_DESTROYED) {
            entryPtr->flags &= ~ENTRY_VAR_TRACED;
        }
        return nullptr;
    }
    ZuPreserved keep(entryPtr);
    const char *value = Tcl_GetVar2(interp, entryPtr->tracedVarName, nullptr, TCL_GLOBAL_ONLY);
    EntrySetValue(entryPtr, value ? value : "");
    return nullptr;
}

}  // namespace

int EntryByteIndex(const Entry *entryPtr, int index) {
    if (index <= 0) return 0;
    if (index >= entryPtr->numChars) return entryPtr->numBytes;
    if (entryPtr->numBytes == entryPtr->numChars) return index;
    return static_cast<int>(Tcl_UtfAtIndex(entryPtr->string, index) - entryPtr->string);
}

void EntryInstallTrace(Entry *entryPtr) {
    if (entryPtr->textVarName == nullptr || (entryPtr->flags & ENTRY_VAR_TRACED)) return;
    entryPtr->tracedVarName = CopyString(entryPtr->textVarName, strlen(entryPtr->textVarName));
    Tcl_TraceVar2(entryPtr->core.interp, entryPtr->tracedVarName, nullptr,
                  TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS, EntryTextVarProc,
                  entryPtr);
    entryPtr->flags |= ENTRY_VAR_TRACED;
}

void EntryRemoveTrace(Entry *entryPtr) {
    if (entryPtr->flags & ENTRY_VAR_TRACED) {
        Tcl_UntraceVar2(entryPtr->core.interp, entryPtr->tracedVarName, nullptr,
                        TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS, EntryTextVarProc,
                        entryPtr);
        entryPtr->flags &= ~ENTRY_VAR_TRACED;
    }
    if (entryPtr->tracedVarName) ZuFree(entryPtr->tracedVarName);
    entryPtr->tracedVarName = nullptr;
}

// EntryValidateChange --
//   Asks the validation command about a change; TCL_OK accepts, TCL_BREAK
//   rejects, TCL_ERROR means the script failed or disturbed the widget
//   (validation is then switched off). A validation started while one
//   runs switches validation off instead of recursing.
int EntryValidateChange(Entry *entryPtr, const char *change, const char *newValue, int index,
                        int reason) {
    bool fromSet = (entryPtr->flags & ENTRY_VALIDATE_VAR) != 0;
    int idle = fromSet ? TCL_BREAK : TCL_OK;
    if (entryPtr->validateCmd == nullptr || entryPtr->validate == VALIDATE_NONE) return idle;
    if (entryPtr->flags & ENTRY_VALIDATING) {
        entryPtr->validate = VALIDATE_NONE;
        return idle;
    }
    ZuWidgetCore *core = &entryPtr->core;
    ZuPreserved keep(entryPtr);
    entryPtr->flags |= ENTRY_VALIDATING;
    int code = EntryValidate(
        entryPtr, ExpandPercents(entryPtr, entryPtr->validateCmd, change, newValue, index, reason));
    if (ZuWidgetGone(core)) return TCL_ERROR;
    if (entryPtr->validate == VALIDATE_NONE ||
        (!fromSet && (entryPtr->flags & ENTRY_VALIDATE_VAR))) {
        code = TCL_ERROR;
    }
    if (code == TCL_ERROR) {
        entryPtr->validate = VALIDATE_NONE;
    } else if (code == TCL_BREAK) {
        if (fromSet) {
            entryPtr->validate = VALIDATE_NONE;
        } else if (entryPtr->invalidCmd != nullptr) {
            Tcl_Interp *interp = core->interp;
            std::string script =
                ExpandPercents(entryPtr, entryPtr->invalidCmd, change, newValue, index, reason);
            if (Tcl_EvalEx(interp, script.data(), static_cast<int>(script.size()),
                           TCL_EVAL_GLOBAL | TCL_EVAL_DIRECT) != TCL_OK) {
                Tcl_AddErrorInfo(interp, "\n    (in invalidcommand executed by entry)");
                Tcl_BackgroundException(interp, TCL_ERROR);
                entryPtr->validate = VALIDATE_NONE;
                code = TCL_ERROR;
            }
            Tcl_ResetResult(interp);
            if (ZuWidgetGone(core)) return TCL_ERROR;
        }
    }
    entryPtr->flags &= ~ENTRY_VALIDATING;
    return code;
}

void InsertChars(Entry *entryPtr, int index, const char *value) {
    size_t valueLength = strlen(value);
    if (valueLength == 0) return;
    size_t byteIndex =
        static_cast<size_t>(Tcl_UtfAtIndex(entryPtr->string, index) - entryPtr->string);
    size_t total = static_cast<size_t>(entryPtr->numBytes) + valueLength;
    char *newString = ZuAlloc<char>(total + 1);
    memcpy(newString, entryPtr->string, byteIndex);
    memcpy(newString + byteIndex, value, valueLength);
    memcpy(newString + byteIndex + valueLength, entryPtr->string + byteIndex,
           static_cast<size_t>(entryPtr->numBytes) - byteIndex + 1);

    if (entryPtr->validate == VALIDATE_ALL || entryPtr->validate == VALIDATE_KEY) {
        ZuPreserved keep(entryPtr);
        if (EntryValidateChange(entryPtr, value, newString, index, VALIDATE_INSERT) != TCL_OK ||
            ZuWidgetGone(&entryPtr->core)) {
            ZuFree(newString);
            return;
        }
    }
    int oldChars = entryPtr->numChars;
    InstallString(entryPtr, newString);
    int added = entryPtr->numChars - oldChars;

    if (entryPtr->selectFirst >= index) entryPtr->selectFirst += added;
    if (entryPtr->selectLast > index) entryPtr->selectLast += added;
    if (entryPtr->selectAnchor > index || entryPtr->selectFirst >= index) {
        entryPtr->selectAnchor += added;
    }
    if (entryPtr->leftIndex > index) entryPtr->leftIndex += added;
    if (entryPtr->insertPos >= index) entryPtr->insertPos += added;
    EntryValueChanged(entryPtr, nullptr);
}

void DeleteChars(Entry *entryPtr, int index, int count) {
    count = std::min(count, entryPtr->numChars - index);
    if (count <= 0) return;
    const char *first = entryPtr->string + EntryByteIndex(entryPtr, index);
    const char *last = entryPtr->string + EntryByteIndex(entryPtr, index + count);
    size_t firstByte = static_cast<size_t>(first - entryPtr->string);
    size_t lastByte = static_cast<size_t>(last - entryPtr->string);
    size_t numBytes = static_cast<size_t>(entryPtr->numBytes);
    char *newString = ZuAlloc<char>(numBytes - (lastByte - firstByte) + 1);
    memcpy(newString, entryPtr->string, firstByte);
    memcpy(newString + firstByte, last, numBytes - lastByte + 1);

    if (entryPtr->validate == VALIDATE_ALL || entryPtr->validate == VALIDATE_KEY) {
        std::string deleted(first, lastByte - firstByte);
        ZuPreserved keep(entryPtr);
        if (EntryValidateChange(entryPtr, deleted.c_str(), newString, index, VALIDATE_DELETE) !=
                TCL_OK ||
            ZuWidgetGone(&entryPtr->core)) {
            ZuFree(newString);
            return;
        }
    }
    InstallString(entryPtr, newString);

    auto moveBack = [&](int &i) {
        if (i >= index) i = i >= index + count ? i - count : index;
    };
    moveBack(entryPtr->selectFirst);
    moveBack(entryPtr->selectLast);
    moveBack(entryPtr->selectAnchor);
    moveBack(entryPtr->insertPos);
    if (entryPtr->leftIndex > index) moveBack(entryPtr->leftIndex);
    if (entryPtr->selectLast <= entryPtr->selectFirst) {
        entryPtr->selectFirst = entryPtr->selectLast = -1;
    }
    EntryValueChanged(entryPtr, nullptr);
}

// EntryValueChanged --
//   After a change of the text (to newValue first, when given): the text
//   variable gets it; a variable trace that stores something else has the
//   last word.
void EntryValueChanged(Entry *entryPtr, const char *newValue) {
    ZuWidgetCore *core = &entryPtr->core;
    ZuPreserved keep(entryPtr);
    if (newValue != nullptr) {
        EntrySetValue(entryPtr, newValue);
        if (ZuWidgetGone(core)) return;
    }
    if (entryPtr->textVarName != nullptr) {
        const char *value = Tcl_SetVar2(core->interp, entryPtr->textVarName, nullptr,
                                        entryPtr->string, TCL_GLOBAL_ONLY);
        if (ZuWidgetGone(core)) return;
        if (value != nullptr && strcmp(value, entryPtr->string) != 0) {
            EntrySetValue(entryPtr, value);
            return;
        }
    }
    entryPtr->flags |= ENTRY_UPDATE_SCROLL;
    EntryComputeGeometry(entryPtr);
    EventuallyRedraw(entryPtr);
}

// EntrySetValue --
//   Replaces the text. The validation it runs cannot stop the change; a
//   value set from inside that validation wins over this one.
void EntrySetValue(Entry *entryPtr, const char *value) {
    if (strcmp(value, entryPtr->string) == 0) return;
    char *copy = CopyString(value, strlen(value));
    if (entryPtr->flags & ENTRY_VALIDATE_VAR) {
        entryPtr->flags |= ENTRY_VALIDATE_ABORT;
    } else {
        ZuPreserved keep(entryPtr);
        entryPtr->flags |= ENTRY_VALIDATE_VAR;
        EntryValidateChange(entryPtr, nullptr, copy, -1, VALIDATE_FORCED);
        entryPtr->flags &= ~ENTRY_VALIDATE_VAR;
        if (entryPtr->flags & ENTRY_VALIDATE_ABORT || ZuWidgetGone(&entryPtr->core)) {
            if (!ZuWidgetGone(&entryPtr->core)) entryPtr->flags &= ~ENTRY_VALIDATE_ABORT;
            ZuFree(copy);
            return;
        }
    }
    InstallString(entryPtr, copy);
    int n = entryPtr->numChars;
    if (entryPtr->selectFirst >= 0) {
        if (entryPtr->selectFirst >= n) {
            entryPtr->selectFirst = entryPtr->selectLast = -1;
        } else if (entryPtr->selectLast > n) {
            entryPtr->selectLast = n;
        }
    }
    if (entryPtr->leftIndex >= n) entryPtr->leftIndex = std::max(n - 1, 0);
    if (entryPtr->insertPos > n) entryPtr->insertPos = n;
    entryPtr->flags |= ENTRY_UPDATE_SCROLL;
    EntryComputeGeometry(entryPtr);
    EventuallyRedraw(entryPtr);
}

// ------------------------------------------------------------------
// Spinbox values.
// ------------------------------------------------------------------

void ComputeFormat(Spinbox *sbPtr) {
    if (sbPtr->reqFormat != nullptr) {
        sbPtr->valueFormat = sbPtr->reqFormat;
        return;
    }
    int mostSig = ZuMostSignificantDigit(sbPtr->fromValue, sbPtr->toValue);
    int leastSig = ZuLeastSignificantDigit(sbPtr->increment);
    int numDigits = std::max(1, mostSig - leastSig + 1);
    ZuChooseNumberFormat(mostSig, numDigits, sbPtr->digitFormat, sizeof sbPtr->digitFormat);
    sbPtr->valueFormat = sbPtr->digitFormat;
}

double SpinboxTextValue(Spinbox *sbPtr, bool *isNumberPtr) {
    const char *s = sbPtr->entry.string;
    char *end;
    double value = strtod(s, &end);
    bool isNumber = end != s && !std::isnan(value);
    if (isNumberPtr) *isNumberPtr = isNumber;
    return isNumber ? value : sbPtr->fromValue;
}

void SpinboxSetNumber(Spinbox *sbPtr, double value) {
    ZuFormatNumber(sbPtr->valueFormat, value, &sbPtr->formatBuf, &sbPtr->formatBufSize);
    EntryValueChanged(&sbPtr->entry, sbPtr->formatBuf);
}

// SpinboxInvoke --
//   Steps the value up or down, then runs -command.
int SpinboxInvoke(Spinbox *sbPtr, int element) {
    if (element != SEL_BUTTONUP && element != SEL_BUTTONDOWN) return TCL_OK;
    Entry *entryPtr = &sbPtr->entry;
    ZuWidgetCore *core = &entryPtr->core;
    ZuPreserved keep(sbPtr);
    bool up = element == SEL_BUTTONUP;
    if (std::fabs(sbPtr->increment) > 1e-9) {
        if (sbPtr->listObj != nullptr) {
            int n = sbPtr->nElements;
            Tcl_Obj **elems;
            Tcl_ListObjGetElements(nullptr, sbPtr->listObj, &n, &elems);
            if (n > 0) {
                auto isText = [&](int i) {
                    int length;
                    const char *s = Tcl_GetStringFromObj(elems[i], &length);
                    return length == entryPtr->numBytes &&
                           memcmp(s, entryPtr->string, static_cast<size_t>(length)) == 0;
                };
                if (sbPtr->eIndex >= n || !isText(sbPtr->eIndex)) {
                    for (int i = 0; i < n; i++) {
                        if (isText(i)) {
                            sbPtr->eIndex = i;
                            break;
                        }
                    }
                }
                int i = std::clamp(sbPtr->eIndex, 0, n - 1) + (up ? 1 : -1);
                if (i >= n) i = sbPtr->wrap ? 0 : n - 1;
                if (i < 0) i = sbPtr->wrap ? n - 1 : 0;
                sbPtr->eIndex = i;
                Tcl_Obj *elem = elems[i];
                Tcl_IncrRefCount(elem);
                EntryValueChanged(entryPtr, Tcl_GetString(elem));
                Tcl_DecrRefCount(elem);
            }
        } else if (std::fabs(sbPtr->fromValue - sbPtr->toValue) > 1e-9) {
            // Text that is no number (the empty text too) becomes -from
            // rather than a step from it.
            bool isNumber;
            double value = SpinboxTextValue(sbPtr, &isNumber);
            if (!isNumber) {
                // value is -from already
            } else if (up) {
                value += sbPtr->increment;
                if (value > sbPtr->toValue) {
                    value = sbPtr->wrap ? sbPtr->fromValue : sbPtr->toValue;
                } else if (value < sbPtr->fromValue) {
                    value = sbPtr->fromValue;
                }
            } else {
                value -= sbPtr->increment;
                if (value < sbPtr->fromValue) {
                    value = sbPtr->wrap ? sbPtr->toValue : sbPtr->fromValue;
                } else if (value > sbPtr->toValue) {
                    value = sbPtr->toValue;
                }
            }
            SpinboxSetNumber(sbPtr, value);
        }
        if (ZuWidgetGone(core)) return TCL_OK;
    }
    if (sbPtr->command != nullptr) {
        Tcl_Interp *interp = core->interp;
        std::string script = ExpandPercents(entryPtr, sbPtr->command, up ? "up" : "down", nullptr,
                                            -1, VALIDATE_BUTTON);
        if (Tcl_EvalEx(interp, script.data(), static_cast<int>(script.size()), TCL_EVAL_GLOBAL) !=
            TCL_OK) {
            Tcl_AddErrorInfo(interp, "\n    (in command executed by spinbox)");
            Tcl_BackgroundException(interp, TCL_ERROR);
        }
        Tcl_ResetResult(interp);
    }
    return TCL_OK;
}
