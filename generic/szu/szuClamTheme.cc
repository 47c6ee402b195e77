// szuClamTheme.cc -- the "clam" theme.

#include "szu/szuInt.h"

void SzuClamTheme_Init(Tcl_Interp *interp) {
    Szu_CreateTheme(interp, "clam", nullptr);
    Tcl_PkgProvideEx(interp, "szu::theme::clam", "8.6", nullptr);
}
