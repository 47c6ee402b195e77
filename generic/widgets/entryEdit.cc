// entryEdit.cc -- changing an entry's text: inserting and deleting with
// the indices that move along, setting a value, the text variable, the
// validation scripts with their % substitutions and recursion rules, and
// the spinbox's stepping through its range or value list.

#include "widgets/entryInt.h"

#include <cmath>

namespace {

// Keeps an entry's text and its Tcl variable in step, and steps a spinbox's value. A write to the
// variable arrives through this trace procedure and goes to EntrySetValue; edits go the other way
// through thin wrappers over the shared editing rules, which reach the widget through
// ZuEntryHooks. Spinbox stepping works out a new value, hands it to EntryValueChanged and then
// runs the command. Since scripts may destroy the widget on the way, records are preserved and
// checked again. ComputeFormat must have set valueFormat before SpinboxSetNumber uses it.
char *EntryTextVarProc(ClientData clientData, Tcl_Interp *interp, const char *, const char *,
                       int flags) {
    auto *entryPtr = static_cast<Entry *>(clientData);
    if (ZuWidgetGone(&entryPtr->core)) return nullptr;
    if (flags & TCL_TRACE_UNSETS) {
        if ((flags & TCL_TRACE_DESTROYED) && !(flags & TCL_INTERP_DESTROYED)) {
            // The variable was destroyed: it comes back with the text.
            Tcl_SetVar2(interp, entryPtr->tracedVarName, nullptr, entryPtr->string,
                        TCL_GLOBAL_ONLY);
            // Unsetting a variable removes its traces, so a new one is needed. It is installed
            // after the write above, which therefore does not call this procedure again.
            Tcl_TraceVar2(interp, entryPtr->tracedVarName, nullptr,
                          TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS, EntryTextVarProc,
                          entryPtr);
            entryPtr->flags |= ENTRY_VAR_TRACED;
        } else if (flags & TCL_TRACE_DESTROYED) {
            // The interpreter is going away and the trace with it; clearing the flag keeps
            // EntryRemoveTrace from untracing it.
            entryPtr->flags &= ~ENTRY_VAR_TRACED;
        }
        return nullptr;
    }
    // Holds the record until return, as setting the value may run scripts that destroy the widget.
    ZuPreserved keep(entryPtr);
    const char *value = Tcl_GetVar2(interp, entryPtr->tracedVarName, nullptr, TCL_GLOBAL_ONLY);
    // A variable that cannot be read as a scalar counts as empty text.
    EntrySetValue(entryPtr, value ? value : "");
    return nullptr;
}

}  // namespace

// Characters may take several UTF-8 bytes: in "aéb", character 2 starts at byte 3.
int EntryByteIndex(const Entry *entryPtr, int index) {
    return ZuEntryByteOffset(entryPtr->string, entryPtr->numBytes, entryPtr->numChars, index);
}

void EntryInstallTrace(Entry *entryPtr) {
    // Repeated calls leave a single trace in place, since the flag shows that one is already
    // there.
    if (entryPtr->textVarName == nullptr || (entryPtr->flags & ENTRY_VAR_TRACED)) return;
    // The trace keeps its own copy of the name: textVarName may change with the options, while
    // removal needs the name the trace was set on.
    entryPtr->tracedVarName =
        ZuEntryCopyString(entryPtr->textVarName, strlen(entryPtr->textVarName));
    Tcl_TraceVar2(entryPtr->core.interp, entryPtr->tracedVarName, nullptr,
                  TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS, EntryTextVarProc,
                  entryPtr);
    entryPtr->flags |= ENTRY_VAR_TRACED;
}

void EntryRemoveTrace(Entry *entryPtr) {
    if (entryPtr->flags & ENTRY_VAR_TRACED) {
        // Tcl removes a trace only when name, flags, procedure and client data match those it was
        // installed with, so keep this call in step with EntryInstallTrace.
        Tcl_UntraceVar2(entryPtr->core.interp, entryPtr->tracedVarName, nullptr,
                        TCL_GLOBAL_ONLY | TCL_TRACE_WRITES | TCL_TRACE_UNSETS, EntryTextVarProc,
                        entryPtr);
        entryPtr->flags &= ~ENTRY_VAR_TRACED;
    }
    // The name is freed after the untrace that uses it, and also when the flag was already
    // cleared.
    if (entryPtr->tracedVarName) ZuFree(entryPtr->tracedVarName);
    entryPtr->tracedVarName = nullptr;
}

int EntryValidateChange(Entry *entryPtr, const char *change, const char *newValue, int index,
                        int reason) {
    return ZuEntryValidateChange(entryPtr, change, newValue, index, reason);
}

void InsertChars(Entry *entryPtr, int index, const char *value) {
    ZuEntryInsertChars(entryPtr, index, value);
}

void DeleteChars(Entry *entryPtr, int index, int count) {
    ZuEntryDeleteChars(entryPtr, index, count);
}

void EntryValueChanged(Entry *entryPtr, const char *newValue) {
    ZuEntryValueChanged(entryPtr, newValue);
}

void EntrySetValue(Entry *entryPtr, const char *value) { ZuEntrySetValue(entryPtr, value); }

// ------------------------------------------------------------------
// Spinbox values.
// ------------------------------------------------------------------

void ComputeFormat(Spinbox *sbPtr) {
    // A requested format wins over the derived one. valueFormat only borrows its pointer, so this
    // must run again whenever reqFormat is replaced, or the range or increment changes.
    if (sbPtr->reqFormat != nullptr) {
        sbPtr->valueFormat = sbPtr->reqFormat;
        return;
    }
    ZuSpinDigitFormat(sbPtr->fromValue, sbPtr->toValue, sbPtr->increment, sbPtr->digitFormat,
                      sizeof sbPtr->digitFormat);
    sbPtr->valueFormat = sbPtr->digitFormat;
}

double SpinboxTextValue(Spinbox *sbPtr, bool *isNumberPtr) {
    double value = sbPtr->fromValue;
    bool isNumber = ZuSpinTextValue(sbPtr->entry.string, &value);
    if (isNumberPtr) *isNumberPtr = isNumber;
    // Text that is not a number counts as fromValue; callers that must tell the two apart pass
    // isNumberPtr.
    return isNumber ? value : sbPtr->fromValue;
}

void SpinboxSetNumber(Spinbox *sbPtr, double value) {
    // The buffer and its size go by address because formatting may replace them, so formatBuf is
    // read only afterwards.
    ZuFormatNumber(sbPtr->valueFormat, value, &sbPtr->formatBuf, &sbPtr->formatBufSize);
    EntryValueChanged(&sbPtr->entry, sbPtr->formatBuf);
}

// SpinboxInvoke --
//   Steps the value up or down, then runs -command.
int SpinboxInvoke(Spinbox *sbPtr, int element) {
    // Other elements, "none" among them, succeed without running the command.
    if (element != SEL_BUTTONUP && element != SEL_BUTTONDOWN) return TCL_OK;
    Entry *entryPtr = &sbPtr->entry;
    ZuWidgetCore *core = &entryPtr->core;
    ZuPreserved keep(sbPtr);
    bool up = element == SEL_BUTTONUP;
    // An increment of practically zero leaves the value alone, but the command below still runs.
    if (std::fabs(sbPtr->increment) > 1e-9) {
        if (sbPtr->listObj != nullptr) {
            int n;
            Tcl_Obj **elems;
            Tcl_ListObjGetElements(nullptr, sbPtr->listObj, &n, &elems);
            if (n > 0) {
                int found =
                    ZuSpinFindValue(elems, n, sbPtr->eIndex, entryPtr->string, entryPtr->numBytes);
                // The text may have been edited since the last step, so a match resets the
                // position: with values a, b, c and the text "c", stepping starts from 2. Without
                // a match it goes on from the old eIndex.
                if (found >= 0) sbPtr->eIndex = found;
                sbPtr->eIndex = ZuSpinStepIndex(sbPtr->eIndex, n, sbPtr->wrap, up);
                Tcl_Obj *elem = elems[sbPtr->eIndex];
                // The value change can run scripts that replace the list; the extra reference
                // keeps the element's string alive until the call returns.
                Tcl_IncrRefCount(elem);
                EntryValueChanged(entryPtr, Tcl_GetString(elem));
                Tcl_DecrRefCount(elem);
            }
        } else if (std::fabs(sbPtr->fromValue - sbPtr->toValue) > 1e-9) {
            bool isNumber;
            double value = SpinboxTextValue(sbPtr, &isNumber);
            SpinboxSetNumber(sbPtr,
                             ZuSpinStepNumber(value, isNumber, sbPtr->fromValue, sbPtr->toValue,
                                              sbPtr->increment, sbPtr->wrap, up));
        }
        // If a script destroyed the widget, the command must not run. The preserved record still
        // allows this test.
        if (ZuWidgetGone(core)) return TCL_OK;
    }
    if (sbPtr->command != nullptr) {
        // Taken after the value change, so the substitutions describe the new text.
        ZuEntryPercents p = ZuEntryPercentsOf(entryPtr);
        p.change = up ? "up" : "down";
        p.reason = VALIDATE_BUTTON;
        ZuEntryRunScript(core->interp, ZuEntryExpandPercents(sbPtr->command, p),
                         "\n    (in command executed by spinbox)", TCL_EVAL_GLOBAL);
    }
    // The command's outcome is not passed on: the step itself reports success.
    return TCL_OK;
}
