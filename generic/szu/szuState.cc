// szuState.cc -- widget state bits: the "StateSpec" value type (a list of
// state names, each maybe negated with "!"), state maps (state list,
// value, ... lists) and the state tables of compiled element code.
//
// A state spec value keeps offbits in the low 16 bits and onbits in the
// high 16 bits of one word, so matching costs two mask operations.

#include "szu/szuInt.h"

const char *const szuStateNames[] = {"active",     "disabled",  "focus",     "pressed",  "selected",
                                     "background", "alternate", "invalid",   "readonly", "hover",
                                     "reserved1",  "reserved2", "reserved3", "user3",    "user2",
                                     "user1",      nullptr};

namespace {

constexpr int kNumStates = 16;

int StateSpecSetFromAny(Tcl_Interp *interp, Tcl_Obj *objPtr);
void StateSpecUpdateString(Tcl_Obj *objPtr);

unsigned int OnBits(const Tcl_Obj *objPtr) {
    return static_cast<unsigned int>(objPtr->internalRep.longValue >> 16) & 0xFFFFu;
}
unsigned int OffBits(const Tcl_Obj *objPtr) {
    return static_cast<unsigned int>(objPtr->internalRep.longValue) & 0xFFFFu;
}
void SetBits(Tcl_Obj *objPtr, unsigned int onbits, unsigned int offbits) {
    objPtr->internalRep.longValue =
        static_cast<long>(((onbits & 0xFFFFu) << 16) | (offbits & 0xFFFFu));
}

// StateSpecSetFromAny --
//   Parses a list of state names; "!name" puts the state in the off bits.
//   Names are case sensitive and never abbreviated.
int StateSpecSetFromAny(Tcl_Interp *interp, Tcl_Obj *objPtr) {
    int objc;
    Tcl_Obj **objv;
    if (Tcl_ListObjGetElements(interp, objPtr, &objc, &objv) != TCL_OK) return TCL_ERROR;
    unsigned int onbits = 0, offbits = 0;
    for (int i = 0; i < objc; i++) {
        const char *name = Tcl_GetString(objv[i]);
        bool off = name[0] == '!';
        const char *bare = off ? name + 1 : name;
        int j = 0;
        for (; j < kNumStates; j++) {
            if (strcmp(bare, szuStateNames[j]) == 0) break;
        }
        if (j == kNumStates) {
            return ZuError(interp, {"SZU", "VALUE", "STATE"}, "Invalid state name %s", name);
        }
        if (off) {
            offbits |= 1u << j;
        } else {
            onbits |= 1u << j;
        }
    }
    const Tcl_ObjType *typePtr = objPtr->typePtr;
    if (typePtr && typePtr->freeIntRepProc) typePtr->freeIntRepProc(objPtr);
    objPtr->typePtr = &szuStateSpecObjType;
    SetBits(objPtr, onbits, offbits);
    return TCL_OK;
}

// StateSpecUpdateString --
//   The names of the set bits in bit order, "!" before those that must be
//   clear, separated by single spaces.
void StateSpecUpdateString(Tcl_Obj *objPtr) {
    unsigned int onbits = OnBits(objPtr), offbits = OffBits(objPtr);
    std::string s;
    for (int i = 0; i < kNumStates; i++) {
        unsigned int bit = 1u << i;
        if (onbits & bit) {
            if (!s.empty()) s += ' ';
            s += szuStateNames[i];
        }
        if (offbits & bit) {
            if (!s.empty()) s += ' ';
            s += '!';
            s += szuStateNames[i];
        }
    }
    objPtr->bytes = Tcl_Alloc(static_cast<unsigned>(s.size() + 1));
    memcpy(objPtr->bytes, s.c_str(), s.size() + 1);
    objPtr->length = static_cast<int>(s.size());
}

}  // namespace

const Tcl_ObjType szuStateSpecObjType = {"StateSpec", nullptr, nullptr, StateSpecUpdateString,
                                         StateSpecSetFromAny};

extern "C" int Szu_GetStateSpecFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr,
                                       Szu_StateSpec *specPtr) {
    if (objPtr->typePtr != &szuStateSpecObjType && StateSpecSetFromAny(interp, objPtr) != TCL_OK) {
        return TCL_ERROR;
    }
    specPtr->onbits = OnBits(objPtr);
    specPtr->offbits = OffBits(objPtr);
    return TCL_OK;
}

extern "C" Tcl_Obj *Szu_NewStateSpecObj(unsigned int onbits, unsigned int offbits) {
    Tcl_Obj *objPtr = Tcl_NewObj();
    Tcl_InvalidateStringRep(objPtr);
    objPtr->typePtr = &szuStateSpecObjType;
    SetBits(objPtr, onbits, offbits);
    return objPtr;
}

extern "C" Szu_StateMap Szu_GetStateMapFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr) {
    int objc;
    Tcl_Obj **objv;
    if (Tcl_ListObjGetElements(interp, objPtr, &objc, &objv) != TCL_OK) return nullptr;
    if (objc % 2 != 0) {
        ZuError(interp, {"SZU", "VALUE", "STATEMAP"},
                "State map must have an even number of elements");
        return nullptr;
    }
    for (int i = 0; i < objc; i += 2) {
        Szu_StateSpec spec;
        if (Szu_GetStateSpecFromObj(interp, objv[i], &spec) != TCL_OK) return nullptr;
    }
    return objPtr;
}

extern "C" Tcl_Obj *Szu_StateMapLookup(Tcl_Interp *interp, Szu_StateMap map, Szu_State state) {
    int objc;
    Tcl_Obj **objv;
    if (Tcl_ListObjGetElements(interp, map, &objc, &objv) != TCL_OK) return nullptr;
    for (int i = 0; i + 1 < objc; i += 2) {
        Szu_StateSpec spec;
        if (Szu_GetStateSpecFromObj(interp, objv[i], &spec) != TCL_OK) return nullptr;
        if (Szu_StateMatches(state, &spec)) return objv[i + 1];
    }
    if (interp) ZuError(interp, {"SZU", "STATE", "UNMATCHED"}, "No match in state map");
    return nullptr;
}

extern "C" int Szu_StateTableLookup(const Szu_StateTable *map, Szu_State state) {
    while ((state & map->onBits) != map->onBits || (~state & map->offBits) != map->offBits) {
        ++map;
    }
    return map->index;
}
