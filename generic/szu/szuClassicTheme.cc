// szuClassicTheme.cc -- the "classic" theme.

#include "szu/szuInt.h"

void SzuClassicTheme_Init(Tcl_Interp *interp) {
    Szu_CreateTheme(interp, "classic", nullptr);
    Tcl_PkgProvideEx(interp, "szu::theme::classic", "8.6", nullptr);
}
