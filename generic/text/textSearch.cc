// textSearch.cc -- the `search` subcommand.

#include "text/zuTextInt.h"

int ZuTextSearchCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ZuError(interp, {"ZU", "TEXT", "SEARCH"}, "search is not available");
}
