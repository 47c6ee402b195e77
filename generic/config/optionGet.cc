// optionGet.cc -- answers configure and cget queries from a widget record:
// an option's description list and its current value, made from the
// stored Tcl value or, without one, from the internal form.

#include "zuInt.h"

namespace {

const char *NameFromList(const char *const *names, int count, int index, const char *unknown) {
    // The index comes from a widget record and may lie outside the list, for instance -1 for
    // "none"; such an index gives the fallback text instead of a read past the array.
    return (index >= 0 && index < count) ? names[index] : unknown;
}

// GetObjectForOption --
//   A new value describing an option's internal form in the record.
Tcl_Obj *GetObjectForOption(char *recordPtr, ZuOption *optionPtr, Zu_Window zuwin) {
    const Zu_OptionSpec *specPtr = optionPtr->specPtr;
    // With no internal form there is nothing to describe. This has to come before the address is
    // formed, since a negative offset would point in front of the record.
    if (specPtr->internalOffset < 0) return Tcl_NewObj();
    char *internalPtr = recordPtr + specPtr->internalOffset;
    // These read the record only when called, so each case reads just the type its field holds.
    // Reading a pointer from an int field could run into the next field.
    auto pointer = [internalPtr]() { return *reinterpret_cast<void **>(internalPtr); };
    auto integer = [internalPtr]() { return *reinterpret_cast<int *>(internalPtr); };
    switch (specPtr->type) {
    case ZU_OPTION_BOOLEAN:
    case ZU_OPTION_INT:
    // A distance comes back as its whole number of pixels; the units it was written in are not
    // part of the internal form.
    case ZU_OPTION_PIXELS: return Tcl_NewIntObj(integer());
    case ZU_OPTION_DOUBLE: return Tcl_NewDoubleObj(*reinterpret_cast<double *>(internalPtr));
    case ZU_OPTION_STRING: {
        const char *s = static_cast<const char *>(pointer());
        // A null pointer is how a null-ok string stores "none", and it reads back as empty.
        return Tcl_NewStringObj(s ? s : "", -1);
    }
    case ZU_OPTION_STRING_TABLE: {
        auto *table = static_cast<const char *const *>(specPtr->clientData);
        int index = integer();
        // The table ends with a null and has no stored length, so it is counted to bound the
        // index. With {"normal", "disabled"} the count is 2: index 1 gives "disabled", and -1,
        // stored for an empty null-ok value, gives "".
        int count = 0;
        while (table && table[count]) count++;
        return Tcl_NewStringObj(NameFromList(table, count, index, ""), -1);
    }
    case ZU_OPTION_COLOR:
    case ZU_OPTION_FONT:
    case ZU_OPTION_BORDER:
    case ZU_OPTION_STYLE: {
        void *resource = pointer();
        // No resource was allocated for an empty null-ok value, so there is no name to ask for.
        if (resource == nullptr) return Tcl_NewObj();
        int kind = specPtr->type == ZU_OPTION_COLOR    ? ZU_OPT_RES_COLOR
                   : specPtr->type == ZU_OPTION_FONT   ? ZU_OPT_RES_FONT
                   : specPtr->type == ZU_OPTION_BORDER ? ZU_OPT_RES_BORDER
                                                       : ZU_OPT_RES_STYLE;
        return Tcl_NewStringObj(ZuOptNameOfResource(kind, resource), -1);
    }
    case ZU_OPTION_BITMAP: {
        Pixmap pixmap = *reinterpret_cast<Pixmap *>(internalPtr);
        // The name is looked up per display, and the display comes from the window; without one
        // the value reads as empty.
        if (pixmap == None || zuwin == nullptr) return Tcl_NewObj();
        return Tcl_NewStringObj(Zu_NameOfBitmap(Zu_Display(zuwin), pixmap), -1);
    }
    case ZU_OPTION_CURSOR: {
        Cursor cursor = *reinterpret_cast<Cursor *>(internalPtr);
        if (cursor == None || zuwin == nullptr) return Tcl_NewObj();
        return Tcl_NewStringObj(Zu_NameOfCursor(Zu_Display(zuwin), cursor), -1);
    }
    case ZU_OPTION_RELIEF:
        // Tested before the list lookup, which would report the null relief as "unknown relief".
        if (integer() == ZU_RELIEF_NULL) return Tcl_NewObj();
        return Tcl_NewStringObj(NameFromList(zuOptReliefNames, 6, integer(), "unknown relief"), -1);
    case ZU_OPTION_JUSTIFY:
        if (integer() < 0) return Tcl_NewObj();  // null-ok: none
        return Tcl_NewStringObj(
            NameFromList(zuOptJustifyNames, 3, integer(), "unknown justification style"), -1);
    case ZU_OPTION_ANCHOR:
        // As with justification, -1 is the stored form of an empty null-ok anchor.
        if (integer() < 0) return Tcl_NewObj();
        return Tcl_NewStringObj(
            NameFromList(zuOptAnchorNames, 9, integer(), "unknown anchor position"), -1);
    case ZU_OPTION_WINDOW: {
        void *w = pointer();
        if (w == nullptr) return Tcl_NewObj();
        return Tcl_NewStringObj(Zu_PathName(static_cast<Zu_Window>(w)), -1);
    }
    case ZU_OPTION_CUSTOM: {
        const Zu_ObjCustomOption *custom = optionPtr->extra.custom;
        Tcl_Obj *objPtr = nullptr;
        if (custom && custom->getProc) {
            // The procedure gets the start of the record and the offset, not the field's address.
            // If it is absent or returns null, the option reads as empty.
            objPtr = custom->getProc(custom->clientData, zuwin, recordPtr, specPtr->internalOffset);
        }
        return objPtr ? objPtr : Tcl_NewObj();
    }
    // Synonyms have no value of their own, so callers must resolve them before asking for one.
    default: Tcl_Panic("bad option type in GetObjectForOption");
    }
    return nullptr;
}

// The current value of a (non-synonym) option.
Tcl_Obj *CurrentValue(char *recordPtr, ZuOption *optionPtr, Zu_Window zuwin) {
    const Zu_OptionSpec *specPtr = optionPtr->specPtr;
    // The stored value is preferred because it keeps what was given: "2c" stays "2c", where the
    // internal form would yield a pixel count. It is the record's own object and not a copy, so a
    // caller that keeps it must take a reference.
    if (specPtr->objOffset >= 0) {
        Tcl_Obj *objPtr = *reinterpret_cast<Tcl_Obj **>(recordPtr + specPtr->objOffset);
        return objPtr ? objPtr : Tcl_NewObj();
    }
    return GetObjectForOption(recordPtr, optionPtr, zuwin);
}

// GetConfigList --
//   {optionName dbName dbClass default current}, or {optionName target}
//   for a synonym.
Tcl_Obj *GetConfigList(char *recordPtr, ZuOption *optionPtr, Zu_Window zuwin) {
    const Zu_OptionSpec *specPtr = optionPtr->specPtr;
    Tcl_Obj *listPtr = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, listPtr, Tcl_NewStringObj(specPtr->optionName, -1));
    // The target's name is all a synonym reports, and returning here keeps CurrentValue from ever
    // seeing one.
    if (specPtr->type == ZU_OPTION_SYNONYM) {
        Tcl_ListObjAppendElement(
            nullptr, listPtr,
            Tcl_NewStringObj(optionPtr->extra.synonymPtr->specPtr->optionName, -1));
        return listPtr;
    }
    Tcl_ListObjAppendElement(
        nullptr, listPtr, Tcl_NewStringObj(optionPtr->dbNameUID ? optionPtr->dbNameUID : "", -1));
    Tcl_ListObjAppendElement(
        nullptr, listPtr, Tcl_NewStringObj(optionPtr->dbClassUID ? optionPtr->dbClassUID : "", -1));
    Tcl_Obj *defaultPtr = nullptr;
    // The same choice as in Zu_InitOptions, so the default reported for a one-bit window is the
    // one it would be given.
    if (zuwin && (specPtr->type == ZU_OPTION_COLOR || specPtr->type == ZU_OPTION_BORDER) &&
        Zu_Depth(zuwin) <= 1 && optionPtr->extra.monoColorPtr) {
        defaultPtr = optionPtr->extra.monoColorPtr;
    } else {
        defaultPtr = optionPtr->defaultPtr;
    }
    Tcl_ListObjAppendElement(nullptr, listPtr, defaultPtr ? defaultPtr : Tcl_NewObj());
    // Appending takes a reference, so the list can hold either a fresh value or the record's own
    // object.
    Tcl_ListObjAppendElement(nullptr, listPtr, CurrentValue(recordPtr, optionPtr, zuwin));
    return listPtr;
}

}  // namespace

extern "C" Tcl_Obj *Zu_GetOptionInfo(Tcl_Interp *interp, void *recordPtr,
                                     Zu_OptionTable optionTable, Tcl_Obj *namePtr,
                                     Zu_Window zuwin) {
    char *record = static_cast<char *>(recordPtr);
    OptionTable *tablePtr = ZuOptTable(optionTable);
    if (namePtr) {
        ZuOption *optionPtr = ZuOptGetOptionFromObj(interp, namePtr, tablePtr);
        if (optionPtr == nullptr) return nullptr;
        // Asking for a synonym by name gives the target's full five elements; the two-element form
        // appears only in the complete listing below.
        if (optionPtr->specPtr->type == ZU_OPTION_SYNONYM) optionPtr = optionPtr->extra.synonymPtr;
        return GetConfigList(record, optionPtr, zuwin);
    }
    Tcl_Obj *resultPtr = Tcl_NewListObj(0, nullptr);
    // The listing gives this table's options first, then those of each chained table, all read
    // from the same record.
    for (; tablePtr; tablePtr = tablePtr->nextPtr) {
        for (int i = 0; i < tablePtr->numOptions; i++) {
            Tcl_ListObjAppendElement(nullptr, resultPtr,
                                     GetConfigList(record, &tablePtr->options[i], zuwin));
        }
    }
    return resultPtr;
}

extern "C" Tcl_Obj *Zu_GetOptionValue(Tcl_Interp *interp, void *recordPtr,
                                      Zu_OptionTable optionTable, Tcl_Obj *namePtr,
                                      Zu_Window zuwin) {
    ZuOption *optionPtr = ZuOptGetOptionFromObj(interp, namePtr, ZuOptTable(optionTable));
    if (optionPtr == nullptr) return nullptr;
    if (optionPtr->specPtr->type == ZU_OPTION_SYNONYM) optionPtr = optionPtr->extra.synonymPtr;
    // The result is either the record's own object or a new one without a reference, so the caller
    // must not drop a reference it did not take.
    return CurrentValue(static_cast<char *>(recordPtr), optionPtr, zuwin);
}
