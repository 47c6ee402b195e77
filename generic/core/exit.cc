// exit.cc -- the toolkit's process and thread exit handlers, called newest
// first when Tcl exits the process or the thread.

#include "zuInt.h"

namespace {

struct ExitHandler {
    Zu_ExitProc *proc;
    ClientData clientData;
    ExitHandler *nextPtr;
};

// Guards the process-wide list, which threads share; the per-thread lists need no lock.
TCL_DECLARE_MUTEX(exitMutex)
ExitHandler *firstExitPtr = nullptr;

struct ExitThreadData {
    ExitHandler *firstExitPtr;
    int inExit;
};
Tcl_ThreadDataKey exitDataKey;

ExitThreadData *Data() {
    return static_cast<ExitThreadData *>(Tcl_GetThreadData(&exitDataKey, sizeof(ExitThreadData)));
}

void Prepend(ExitHandler **headPtr, Zu_ExitProc *proc, ClientData clientData) {
    auto *e = ZuAlloc<ExitHandler>();
    e->proc = proc;
    e->clientData = clientData;
    e->nextPtr = *headPtr;
    *headPtr = e;
}

void Remove(ExitHandler **headPtr, Zu_ExitProc *proc, ClientData clientData) {
    // pp points at the link that leads to a record, so removing the head needs no special case.
    // The search stops after one match, the newest if a pair was registered twice.
    for (ExitHandler **pp = headPtr; *pp; pp = &(*pp)->nextPtr) {
        if ((*pp)->proc == proc && (*pp)->clientData == clientData) {
            ExitHandler *e = *pp;
            *pp = e->nextPtr;
            ZuFree(e);
            return;
        }
    }
}

// FinalizeProcess --
//   Tcl's process exit: runs the toolkit's process handlers newest first.
void FinalizeProcess(ClientData) {
    Tcl_DeleteExitHandler(FinalizeProcess, nullptr);
    Tcl_MutexLock(&exitMutex);
    while (firstExitPtr != nullptr) {
        ExitHandler *e = firstExitPtr;
        firstExitPtr = e->nextPtr;
        // The lock is released around the callback because a handler may create or delete exit
        // handlers, which takes the same lock. The record is unlinked beforehand so that Remove
        // cannot free it too. Rereading the head each time means a handler added by a callback
        // runs next.
        Tcl_MutexUnlock(&exitMutex);
        e->proc(e->clientData);
        ZuFree(e);
        Tcl_MutexLock(&exitMutex);
    }
    Tcl_MutexUnlock(&exitMutex);
}

// FinalizeThread --
//   Tcl's thread exit: runs this thread's handlers newest first.
void FinalizeThread(ClientData) {
    ExitThreadData *tsdPtr = Data();
    Tcl_DeleteThreadExitHandler(FinalizeThread, nullptr);
    tsdPtr->inExit = 1;
    while (tsdPtr->firstExitPtr != nullptr) {
        ExitHandler *e = tsdPtr->firstExitPtr;
        // Unlinked before the call, so a handler that deletes itself finds no record to free.
        tsdPtr->firstExitPtr = e->nextPtr;
        e->proc(e->clientData);
        ZuFree(e);
    }
}

}  // namespace

void ZuCreateExitHandler(Zu_ExitProc *proc, ClientData clientData) {
    Tcl_MutexLock(&exitMutex);
    // One Tcl handler serves the whole list, so it is registered when the list is empty. The test
    // is made under the lock.
    if (firstExitPtr == nullptr) Tcl_CreateExitHandler(FinalizeProcess, nullptr);
    Prepend(&firstExitPtr, proc, clientData);
    Tcl_MutexUnlock(&exitMutex);
}

void ZuDeleteExitHandler(Zu_ExitProc *proc, ClientData clientData) {
    Tcl_MutexLock(&exitMutex);
    Remove(&firstExitPtr, proc, clientData);
    Tcl_MutexUnlock(&exitMutex);
}

void ZuCreateThreadExitHandler(Zu_ExitProc *proc, ClientData clientData) {
    ExitThreadData *tsdPtr = Data();
    if (tsdPtr->firstExitPtr == nullptr) Tcl_CreateThreadExitHandler(FinalizeThread, nullptr);
    Prepend(&tsdPtr->firstExitPtr, proc, clientData);
}

void ZuDeleteThreadExitHandler(Zu_ExitProc *proc, ClientData clientData) {
    // Must be called in the thread that created the handler, since only the calling thread's list
    // is searched.
    Remove(&Data()->firstExitPtr, proc, clientData);
}
