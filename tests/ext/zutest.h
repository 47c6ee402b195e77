// zutest.h -- shared by the test extension's files: each file registers
// its commands with a static ZutestRegistration, run by Zutest_Init.

#ifndef ZUTEST_H
#define ZUTEST_H

#include "zu.h"

#include <string>

struct ZutestRegistration {
    int (*init)(Tcl_Interp *interp);
    const ZutestRegistration *next;
    static inline const ZutestRegistration *head = nullptr;
    explicit ZutestRegistration(int (*initProc)(Tcl_Interp *)) : init(initProc), next(head) {
        head = this;
    }
};

#endif
