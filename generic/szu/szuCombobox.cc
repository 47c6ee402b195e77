// szuCombobox.cc -- the themed combobox: an entry with a list of values
// (-values) that the script library shows in a drop-down list; "current"
// and "set" choose among them. Posting the list, -postcommand, the grab
// and <<ComboboxSelected>> belong to the class bindings (combobox.tcl).

#include "szu/szuEntryInt.h"

namespace {

#define CB_OFF(field) static_cast<int>(offsetof(SzuCombobox, field))

SzuCombobox *Cb(void *recordPtr) { return static_cast<SzuCombobox *>(recordPtr); }

// The closing entry names szuEntryOptionSpecs, so the entry's own options follow these three.
// -values alone carries a change bit, which ComboboxConfigure tests.
const Zu_OptionSpec comboboxOptionSpecs[] = {
    {ZU_OPTION_INT, "-height", "height", "Height", "10", CB_OFF(heightObj), -1, 0, nullptr, 0},
    {ZU_OPTION_STRING, "-postcommand", "postCommand", "PostCommand", "", CB_OFF(postCommandObj), -1,
     0, nullptr, 0},
    {ZU_OPTION_STRING, "-values", "values", "Values", "", CB_OFF(valuesObj), -1, 0, nullptr,
     SZU_ENTRY_VALUES_CHANGED},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, szuEntryOptionSpecs, 0},
};

// The index is set after the entry's own setup. It starts at -1, meaning no value chosen, because
// 0 would name the first value.
void ComboboxInitialize(Tcl_Interp *interp, void *recordPtr) {
    SzuEntryInitialize(interp, recordPtr);
    Cb(recordPtr)->currentIndex = -1;
}

int ComboboxConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    SzuCombobox *cb = Cb(recordPtr);
    // A -values string that is not a proper list is refused here, before the entry applies
    // anything; n serves only this check.
    if (mask & SZU_ENTRY_VALUES_CHANGED) {
        int n;
        if (Tcl_ListObjLength(interp, cb->valuesObj, &n) != TCL_OK) return TCL_ERROR;
    }
    return SzuEntryConfigure(interp, recordPtr, mask);
}

// CurrentIndex --
//   The index of the value the text shows, or -1: the remembered one when
//   it still matches, else the first that does.
int CurrentIndex(SzuCombobox *cb) {
    int n;
    Tcl_Obj **elems;
    // No interpreter is passed, so a bad list leaves no message and simply counts as no match.
    if (Tcl_ListObjGetElements(nullptr, cb->valuesObj, &n, &elems) != TCL_OK) return -1;
    SzuEntry *e = &cb->entry;
    return ZuSpinFindValue(elems, n, cb->currentIndex, e->string, e->numBytes);
}

int CurrentCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    SzuCombobox *cb = Cb(recordPtr);
    if (objc > 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "?newIndex?");
        return TCL_ERROR;
    }
    if (objc == 2) {
        // The text may have changed since the last call, so the match is made afresh and
        // remembered.
        cb->currentIndex = CurrentIndex(cb);
        Tcl_SetObjResult(interp, Tcl_NewIntObj(cb->currentIndex));
        return TCL_OK;
    }
    int n;
    Tcl_Obj **elems;
    if (Tcl_ListObjGetElements(interp, cb->valuesObj, &n, &elems) != TCL_OK) return TCL_ERROR;
    int index;
    const char *word = Tcl_GetString(objv[2]);
    if (strcmp(word, "end") == 0) {
        // With an empty list this gives -1, which the range check below rejects.
        index = n - 1;
    } else if (Tcl_GetIntFromObj(nullptr, objv[2], &index) != TCL_OK) {
        return ZuError(interp, {"SZU", "COMBOBOX", "INDEX"},
                       "bad combobox index \"%s\": must be an integer or end", word);
    }
    if (index < 0 || index >= n) {
        return ZuError(interp, {"SZU", "COMBOBOX", "RANGE"}, "index \"%s\" out of range", word);
    }
    // Remembering the position keeps duplicates apart: with values {a b a}, "current 2" sets the
    // text to "a", and a later query tries 2 before the first match, 0.
    cb->currentIndex = index;
    Tcl_Obj *value = elems[index];
    // The reference keeps the element and its string alive during the call, even if the list is
    // replaced meanwhile.
    Tcl_IncrRefCount(value);
    ZuEntryValueChanged(&cb->entry, Tcl_GetString(value));
    Tcl_DecrRefCount(value);
    return TCL_OK;
}

const Szu_Ensemble comboboxCommands[] = SZU_ENTRY_ENSEMBLE(
    SZU_SUBCOMMAND("current", CurrentCommand), , SZU_SUBCOMMAND("set", SzuEntrySetCommand));

// The entry's hooks receive the same record pointer, so the entry part has to stay at the start of
// SzuCombobox.
WidgetSpec comboboxWidgetSpec = {
    "SCombobox",        sizeof(SzuCombobox), comboboxOptionSpecs, comboboxCommands,
    ComboboxInitialize, SzuEntryCleanup,     ComboboxConfigure,   SzuEntryPostConfigure,
    SzuWidgetGetLayout, SzuEntrySize,        SzuEntryDoLayout,    SzuEntryDisplay,
};

}  // namespace

void SzuCombobox_Init(Tcl_Interp *interp) {
    Tcl_CreateObjCommand(interp, "::szu::combobox", SzuWidgetConstructorObjCmd, &comboboxWidgetSpec,
                         nullptr);
}
