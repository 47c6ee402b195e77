// szuAltTheme.cc -- the "alt" theme.

#include "szu/szuInt.h"

void SzuAltTheme_Init(Tcl_Interp *interp) {
    Szu_CreateTheme(interp, "alt", nullptr);
    Tcl_PkgProvideEx(interp, "szu::theme::alt", "8.6", nullptr);
}
