// uid.cc -- unique strings: per-thread interned strings, so that equal
// strings have equal pointers and compare by address.

#include "zuInt.h"

namespace {

struct UidThreadData {
    int initialized;
    Tcl_HashTable uidTable;
};
Tcl_ThreadDataKey uidDataKey;

// FreeUids --
//   Thread exit: deletes the thread's string table.
void FreeUids(ClientData clientData) {
    auto *tsdPtr = static_cast<UidThreadData *>(clientData);
    Tcl_DeleteHashTable(&tsdPtr->uidTable);
    tsdPtr->initialized = 0;
}

// Table --
//   The thread's string table, set up on first use.
UidThreadData *Table() {
    auto *tsdPtr =
        static_cast<UidThreadData *>(Tcl_GetThreadData(&uidDataKey, sizeof(UidThreadData)));
    if (!tsdPtr->initialized) {
        Tcl_InitHashTable(&tsdPtr->uidTable, TCL_STRING_KEYS);
        Tcl_CreateThreadExitHandler(FreeUids, tsdPtr);
        tsdPtr->initialized = 1;
    }
    return tsdPtr;
}

}  // namespace

Zu_Uid ZuFindUid(const char *string) {
    UidThreadData *tsdPtr = Table();
    Tcl_HashEntry *hPtr = Tcl_FindHashEntry(&tsdPtr->uidTable, string);
    return hPtr ? static_cast<Zu_Uid>(Tcl_GetHashKey(&tsdPtr->uidTable, hPtr)) : nullptr;
}

extern "C" Zu_Uid Zu_GetUid(const char *string) {
    UidThreadData *tsdPtr = Table();
    int isNew;
    Tcl_HashEntry *hPtr = Tcl_CreateHashEntry(&tsdPtr->uidTable, string, &isNew);
    return static_cast<Zu_Uid>(Tcl_GetHashKey(&tsdPtr->uidTable, hPtr));
}
