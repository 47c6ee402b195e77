// stateMap.cc -- table-driven mappings between numbers and keywords, and the
// "statekey" value type that caches a keyword's number for one table.

#include "zuInt.h"

namespace {

// Translates between numbers and keywords by walking ZuStateMap arrays that end at an entry whose
// strKey is null. ZuFindStateNumObj stores the map's address and the matched number inside the Tcl
// value, so a later lookup against the same map skips the string comparisons. Both words are plain
// data with nothing allocated behind them, so copying duplicates them as they stand and the type
// has no free procedure.
void DupStateKey(Tcl_Obj *srcPtr, Tcl_Obj *dupPtr) {
    dupPtr->internalRep = srcPtr->internalRep;
    dupPtr->typePtr = srcPtr->typePtr;
}

// A keyword has a number only relative to a map, and this signature carries none, so the generic
// conversion reports an error; ZuFindStateNumObj installs the type itself.
int SetStateKeyFromAny(Tcl_Interp *interp, Tcl_Obj *objPtr) {
    return ZuError(interp, {"ZU", "VALUE", "STATEKEY"}, "can't convert value to state key");
}

// The "must be" list of a map: "a, b, or c".
std::string Choices(const ZuStateMap *mapPtr) {
    // Needs at least one entry; both callers test mapPtr->strKey first.
    std::string s = mapPtr->strKey;
    for (const ZuStateMap *m = mapPtr + 1; m->strKey; m++) {
        s += ",";
        // Looks one entry ahead to spot the last one: for a, b, c the string grows from "a" to "a,
        // b" to "a, b, or c", and two entries give "a, or b".
        if (m[1].strKey == nullptr) s += " or";
        s += " ";
        s += m->strKey;
    }
    return s;
}

}  // namespace

const Tcl_ObjType zuStateKeyObjType = {"statekey", nullptr, DupStateKey, nullptr,
                                       SetStateKeyFromAny};

const char *ZuFindStateString(const ZuStateMap *mapPtr, int numKey) {
    for (; mapPtr->strKey; mapPtr++) {
        if (mapPtr->numKey == numKey) return mapPtr->strKey;
    }
    return nullptr;
}

int ZuFindStateNum(Tcl_Interp *interp, const char *option, const ZuStateMap *mapPtr,
                   const char *strKey) {
    const ZuStateMap *m;
    for (m = mapPtr; m->strKey; m++) {
        if (strcmp(strKey, m->strKey) == 0) return m->numKey;
    }
    if (interp && mapPtr->strKey) {
        ZuError(interp, {"ZU", "LOOKUP", option, strKey}, "bad %s value \"%s\": must be %s", option,
                strKey, Choices(mapPtr).c_str());
    }
    // The loop stopped on the terminator, so its numKey serves as the map's value for unknown
    // keywords.
    return m->numKey;
}

int ZuFindStateNumObj(Tcl_Interp *interp, Tcl_Obj *optionPtr, const ZuStateMap *mapPtr,
                      Tcl_Obj *keyPtr) {
    // The type alone is not enough: the number holds only for the map it was found in, so another
    // map forces a new search.
    if (keyPtr->typePtr == &zuStateKeyObjType &&
        keyPtr->internalRep.twoPtrValue.ptr1 == static_cast<const void *>(mapPtr)) {
        return static_cast<int>(reinterpret_cast<intptr_t>(keyPtr->internalRep.twoPtrValue.ptr2));
    }
    const char *key = Tcl_GetString(keyPtr);
    const ZuStateMap *m;
    for (m = mapPtr; m->strKey; m++) {
        if (strcmp(key, m->strKey) == 0) {
            // The old internal form is dropped only after a match, so a failed lookup leaves the
            // value's type intact.
            const Tcl_ObjType *typePtr = keyPtr->typePtr;
            if (typePtr && typePtr->freeIntRepProc) typePtr->freeIntRepProc(keyPtr);
            keyPtr->internalRep.twoPtrValue.ptr1 = const_cast<ZuStateMap *>(mapPtr);
            keyPtr->internalRep.twoPtrValue.ptr2 =
                reinterpret_cast<void *>(static_cast<intptr_t>(m->numKey));
            keyPtr->typePtr = &zuStateKeyObjType;
            return m->numKey;
        }
    }
    if (interp && mapPtr->strKey) {
        const char *option = Tcl_GetString(optionPtr);
        ZuError(interp, {"ZU", "LOOKUP", option, key}, "bad %s value \"%s\": must be %s", option,
                key, Choices(mapPtr).c_str());
    }
    return m->numKey;
}
