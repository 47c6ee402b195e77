// optionTable.cc -- compiling option templates into tables shared per
// interpreter, finding options by name (abbreviations allowed), and the
// "option" value type that remembers a lookup.

#include "zuInt.h"

namespace {

constexpr const char *kTableKey = "ZuOptionTable";

void FreeOptionObjProc(Tcl_Obj *objPtr);
void DupOptionObjProc(Tcl_Obj *srcPtr, Tcl_Obj *dupPtr);
int SetOptionFromAny(Tcl_Interp *interp, Tcl_Obj *objPtr);

// Frees only the raw storage; callers get here once refCount2 reaches zero. The option array goes
// first because it is reached through the table.
void FreeTableMemory(OptionTable *tablePtr) {
    ZuFree(tablePtr->options);
    ZuFree(tablePtr);
}

// Drops this value's hold on the table. If the table was already deleted and this was the last
// value naming it, its memory goes now. The string form is left alone.
void FreeOptionObjProc(Tcl_Obj *objPtr) {
    auto *tablePtr = static_cast<OptionTable *>(objPtr->internalRep.twoPtrValue.ptr1);
    if (--tablePtr->refCount2 <= 0) FreeTableMemory(tablePtr);
    objPtr->typePtr = nullptr;
    objPtr->internalRep.twoPtrValue.ptr1 = nullptr;
    objPtr->internalRep.twoPtrValue.ptr2 = nullptr;
}

void DupOptionObjProc(Tcl_Obj *srcPtr, Tcl_Obj *dupPtr) {
    auto *tablePtr = static_cast<OptionTable *>(srcPtr->internalRep.twoPtrValue.ptr1);
    // The copy carries the same table pointer, so it needs its own count; otherwise freeing both
    // values would drop the count twice for one increment.
    tablePtr->refCount2++;
    dupPtr->typePtr = srcPtr->typePtr;
    dupPtr->internalRep = srcPtr->internalRep;
}

// Only a lookup through a table can make an option value.
int SetOptionFromAny(Tcl_Interp *interp, Tcl_Obj *) {
    return ZuError(interp, {"ZU", "API_ABUSE"},
                   "can't convert value to option except via GetOptionFromObj API");
}

// DestroyOptionHashTable --
//   The interpreter is going away: every table left is deleted once, its
//   chain link cleared because each chained table is deleted on its own.
void DestroyOptionHashTable(ClientData clientData, Tcl_Interp *) {
    auto *hashTablePtr = static_cast<Tcl_HashTable *>(clientData);
    Tcl_HashSearch search;
    Tcl_HashEntry *hashEntryPtr;
    // The search restarts from the first entry on each pass because Zu_DeleteOptionTable removes
    // the entry it was given, which also makes the loop end.
    while ((hashEntryPtr = Tcl_FirstHashEntry(hashTablePtr, &search)) != nullptr) {
        auto *tablePtr = static_cast<OptionTable *>(Tcl_GetHashValue(hashEntryPtr));
        tablePtr->nextPtr = nullptr;
        // Forces the single decrement in Zu_DeleteOptionTable to reach zero, however many holders
        // were counted.
        tablePtr->refCount = 1;
        Zu_DeleteOptionTable(reinterpret_cast<Zu_OptionTable>(tablePtr));
    }
    Tcl_DeleteHashTable(hashTablePtr);
    ZuFree(hashTablePtr);
}

}  // namespace

// An option-name value: the table looked in and the option found.
const Tcl_ObjType zuOptionObjType = {"option", FreeOptionObjProc, DupOptionObjProc, nullptr,
                                     SetOptionFromAny};

namespace {

bool IsColorType(Zu_OptionType type) { return type == ZU_OPTION_COLOR || type == ZU_OPTION_BORDER; }

}  // namespace

// Compiles a template, or returns the table already compiled from it in this interpreter. The key
// is the template's address, not its contents, so equal templates at two addresses give two
// tables. Options keep pointers into the template, which must therefore outlive the table.
extern "C" Zu_OptionTable Zu_CreateOptionTable(Tcl_Interp *interp,
                                               const Zu_OptionSpec *templatePtr) {
    auto *hashTablePtr = static_cast<Tcl_HashTable *>(Tcl_GetAssocData(interp, kTableKey, nullptr));
    if (hashTablePtr == nullptr) {
        hashTablePtr = ZuAlloc<Tcl_HashTable>();
        Tcl_InitHashTable(hashTablePtr, TCL_ONE_WORD_KEYS);
        Tcl_SetAssocData(interp, kTableKey, DestroyOptionHashTable, hashTablePtr);
    }
    int isNew;
    Tcl_HashEntry *hashEntryPtr =
        Tcl_CreateHashEntry(hashTablePtr, reinterpret_cast<const char *>(templatePtr), &isNew);
    if (!isNew) {
        auto *tablePtr = static_cast<OptionTable *>(Tcl_GetHashValue(hashEntryPtr));
        // Only this table's count rises. The chained table is held once by this one, not once per
        // caller.
        tablePtr->refCount++;
        return reinterpret_cast<Zu_OptionTable>(tablePtr);
    }

    int numOptions = 0;
    const Zu_OptionSpec *specPtr = templatePtr;
    // The count stops at the ZU_OPTION_END entry, which every template must have. That entry gets
    // no option slot, but its clientData may name the chained template.
    for (; specPtr->type != ZU_OPTION_END; specPtr++) numOptions++;
    const Zu_OptionSpec *endPtr = specPtr;

    auto *tablePtr = ZuAlloc<OptionTable>();
    tablePtr->refCount = 1;
    // refCount counts holders of the table, while refCount2 counts one for the live table itself
    // plus one for each option value caching it.
    tablePtr->refCount2 = 1;
    tablePtr->hashEntryPtr = hashEntryPtr;
    tablePtr->nextPtr = nullptr;
    tablePtr->numOptions = numOptions;
    // The array is allocated once at full size, so synonyms can point at its slots. An empty
    // template still asks for one slot.
    tablePtr->options = ZuAlloc<ZuOption>(static_cast<size_t>(numOptions > 0 ? numOptions : 1));
    Tcl_SetHashValue(hashEntryPtr, tablePtr);

    for (int i = 0; i < numOptions; i++) {
        ZuOption *optionPtr = &tablePtr->options[i];
        specPtr = &templatePtr[i];
        optionPtr->specPtr = specPtr;
        optionPtr->dbNameUID = nullptr;
        optionPtr->dbClassUID = nullptr;
        optionPtr->defaultPtr = nullptr;
        optionPtr->extra.monoColorPtr = nullptr;
        optionPtr->flags = 0;
        optionPtr->prepared = false;
        optionPtr->preparedObj = nullptr;
        optionPtr->preparedValue = 0.0;
        if (specPtr->type == ZU_OPTION_SYNONYM) {
            // The target is found among the entries of this template.
            const char *target = static_cast<const char *>(specPtr->clientData);
            int j = 0;
            // With "-background" at index 0 and a synonym "-bg" at index 3 targeting it, j stops
            // at 0 and the synonym points at options[0]. A target later in the template works too,
            // since only the slot's address is taken.
            for (; j < numOptions; j++) {
                if (target && strcmp(templatePtr[j].optionName, target) == 0) break;
            }
            // A null target matches nothing, so it ends here as well.
            if (j == numOptions) Tcl_Panic("Zu_CreateOptionTable couldn't find synonym");
            optionPtr->extra.synonymPtr = &tablePtr->options[j];
            // A synonym gets no database names, default, flags or prepared value of its own.
            continue;
        }
        if (specPtr->dbName) optionPtr->dbNameUID = Zu_GetUid(specPtr->dbName);
        if (specPtr->dbName && strchr(specPtr->dbName, '.')) {
            optionPtr->flags |= ZU_OPTION_MASQUERADE;
        }
        if (specPtr->dbClass) optionPtr->dbClassUID = Zu_GetUid(specPtr->dbClass);
        if (specPtr->defValue) {
            optionPtr->defaultPtr = Tcl_NewStringObj(specPtr->defValue, -1);
            // The table owns one reference to the default, given back in Zu_DeleteOptionTable.
            Tcl_IncrRefCount(optionPtr->defaultPtr);
        }
        if (IsColorType(specPtr->type) && specPtr->clientData) {
            optionPtr->extra.monoColorPtr =
                Tcl_NewStringObj(static_cast<const char *>(specPtr->clientData), -1);
            Tcl_IncrRefCount(optionPtr->extra.monoColorPtr);
        }
        if (specPtr->type == ZU_OPTION_CUSTOM) {
            optionPtr->extra.custom = static_cast<const Zu_ObjCustomOption *>(specPtr->clientData);
        }
        switch (specPtr->type) {
        case ZU_OPTION_STRING:
            // A string counts as needing freeing only when it has an internal slot; the types
            // below are flagged whatever their offset.
            if (specPtr->internalOffset >= 0) optionPtr->flags |= ZU_OPTION_NEEDS_FREEING;
            break;
        case ZU_OPTION_COLOR:
        case ZU_OPTION_FONT:
        case ZU_OPTION_BITMAP:
        case ZU_OPTION_BORDER:
        case ZU_OPTION_CURSOR:
        case ZU_OPTION_CUSTOM:
        case ZU_OPTION_STYLE: optionPtr->flags |= ZU_OPTION_NEEDS_FREEING; break;
        default: break;
        }
        // Runs last, once the default, flags and extra data it may read are in place.
        ZuOptPrepareDefault(optionPtr);
    }

    // A chained template (the end entry's clientData) is shared the same way.
    if (endPtr->clientData) {
        tablePtr->nextPtr = ZuOptTable(
            Zu_CreateOptionTable(interp, static_cast<const Zu_OptionSpec *>(endPtr->clientData)));
    }
    return reinterpret_cast<Zu_OptionTable>(tablePtr);
}

// Gives up one hold. The last one releases the chained table, the default objects and the hash
// entry, but the memory stays while option values still refer to it.
extern "C" void Zu_DeleteOptionTable(Zu_OptionTable optionTable) {
    OptionTable *tablePtr = ZuOptTable(optionTable);
    if (--tablePtr->refCount > 0) return;
    if (tablePtr->nextPtr) {
        Zu_DeleteOptionTable(reinterpret_cast<Zu_OptionTable>(tablePtr->nextPtr));
        tablePtr->nextPtr = nullptr;
    }
    for (int i = 0; i < tablePtr->numOptions; i++) {
        ZuOption *optionPtr = &tablePtr->options[i];
        // A synonym owns no objects; its extra field points at another slot of this array.
        if (optionPtr->specPtr->type == ZU_OPTION_SYNONYM) continue;
        if (optionPtr->defaultPtr) {
            Tcl_DecrRefCount(optionPtr->defaultPtr);
            optionPtr->defaultPtr = nullptr;
        }
        if (IsColorType(optionPtr->specPtr->type) && optionPtr->extra.monoColorPtr) {
            Tcl_DecrRefCount(optionPtr->extra.monoColorPtr);
            optionPtr->extra.monoColorPtr = nullptr;
        }
    }
    // From here on, creating a table from the same template compiles a new one, even if this
    // memory lives on.
    Tcl_DeleteHashEntry(tablePtr->hashEntryPtr);
    if (--tablePtr->refCount2 <= 0) FreeTableMemory(tablePtr);
}

// ZuOptGetOption --
//   Searches the table and its chain in template order. An exact name wins
//   at once; otherwise the one option of which the name is a prefix. Two
//   different options with that prefix make it ambiguous (NULL) unless an
//   exact match comes later; the same option name met again in a chained
//   table does not count twice.
ZuOption *ZuOptGetOption(const char *name, OptionTable *tablePtr) {
    ZuOption *bestPtr = nullptr;
    bool ambiguous = false;
    size_t length = strlen(name);
    for (OptionTable *t = tablePtr; t; t = t->nextPtr) {
        for (int i = 0; i < t->numOptions; i++) {
            ZuOption *optionPtr = &t->options[i];
            const char *optionName = optionPtr->specPtr->optionName;
            if (strcmp(optionName, name) == 0) return optionPtr;
            // Given "-background" and "-borderwidth", "-bo" matches only the second, while "-b"
            // matches both and is ambiguous. An empty name is a prefix of every option.
            if (strncmp(optionName, name, length) != 0) continue;
            if (bestPtr == nullptr) {
                // The first match is kept, so an option in the head table takes precedence over
                // one of the same name further down the chain.
                bestPtr = optionPtr;
            } else if (strcmp(bestPtr->specPtr->optionName, optionName) != 0) {
                ambiguous = true;
            }
        }
    }
    return ambiguous ? nullptr : bestPtr;
}

ZuOption *ZuOptGetOptionFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, OptionTable *tablePtr) {
    // The cached option counts only for the table it was looked up in. The value's hold on
    // refCount2 keeps that memory allocated, so a newer table cannot appear at the same address
    // and match by mistake.
    if (objPtr->typePtr == &zuOptionObjType &&
        objPtr->internalRep.twoPtrValue.ptr1 == static_cast<void *>(tablePtr)) {
        return static_cast<ZuOption *>(objPtr->internalRep.twoPtrValue.ptr2);
    }
    // Fetching the string first also makes sure one exists before the old internal form is
    // dropped; the option type has no procedure to rebuild it.
    const char *name = Tcl_GetString(objPtr);
    ZuOption *optionPtr = ZuOptGetOption(name, tablePtr);
    // Unknown and ambiguous names both arrive as null and give the same message. The value keeps
    // its former type.
    if (optionPtr == nullptr) {
        ZuError(interp, {"ZU", "LOOKUP", "OPTION", name}, "unknown option \"%s\"", name);
        return nullptr;
    }
    const Tcl_ObjType *typePtr = objPtr->typePtr;
    if (typePtr && typePtr->freeIntRepProc) typePtr->freeIntRepProc(objPtr);
    objPtr->typePtr = &zuOptionObjType;
    objPtr->internalRep.twoPtrValue.ptr1 = tablePtr;
    objPtr->internalRep.twoPtrValue.ptr2 = optionPtr;
    tablePtr->refCount2++;
    return optionPtr;
}

// A synonym is not followed: the result is the synonym's own template entry. Null means unknown or
// ambiguous, with no error message left.
const Zu_OptionSpec *ZuGetOptionSpec(const char *name, Zu_OptionTable optionTable) {
    ZuOption *optionPtr = ZuOptGetOption(name, ZuOptTable(optionTable));
    return optionPtr ? optionPtr->specPtr : nullptr;
}
