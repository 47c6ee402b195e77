// fontCmd.cc -- the "font" command: queries of realised fonts, named-font
// management, families, measuring and metrics.

#include "zuInt.h"

namespace {

// GetDisplayOf --
//   Consumes a leading "-displayof window" pair: returns the number of
//   words used (0 or 2) and updates the window, or -1 with an error.
int GetDisplayOf(Tcl_Interp *interp, int objc, Tcl_Obj *const objv[], Zu_Window *zuwinPtr) {
    // Callers pass objc - 3 or objc - 2, which is negative when words are missing; answering 0
    // leaves the usage message to their own count checks.
    if (objc < 1) return 0;
    int length;
    const char *string = Tcl_GetStringFromObj(objv[0], &length);
    // Comparing only the typed length accepts abbreviations from two characters up, so "-d"
    // matches while a lone "-" does not. A longer word such as "-displayofx" fails at the
    // literal's terminating NUL.
    if (length >= 2 && strncmp(string, "-displayof", static_cast<size_t>(length)) == 0) {
        if (objc < 2) {
            ZuError(interp, {"ZU", "NO_VALUE", "DISPLAYOF"}, "value for \"-displayof\" missing");
            return -1;
        }
        Zu_Window zuwin = Zu_NameToWindow(interp, Tcl_GetString(objv[1]), *zuwinPtr);
        if (zuwin == nullptr) return -1;
        *zuwinPtr = zuwin;
        return 2;
    }
    return 0;
}

int FontActual(Tcl_Interp *interp, Zu_Window zuwin, int objc, Tcl_Obj *const objv[]) {
    // From here on, skip counts the optional words consumed after the font, so objv[skip + 3] is
    // the next unread word. For "font actual F -displayof .w -size A" it goes 2, 3, 4, and 4 + 3
    // equals objc, so nothing is left over.
    int skip = GetDisplayOf(interp, objc - 3, objv + 3, &zuwin);
    if (skip < 0) return TCL_ERROR;
    Tcl_Obj *optPtr = nullptr, *charPtr = nullptr;
    if (objc > skip + 3) {
        const char *s = Tcl_GetString(objv[skip + 3]);
        // Excluding a second dash keeps "--" for the separator test below. A lone "-" counts as an
        // option here, so a dash as sample has to be written "-- -".
        if (s[0] == '-' && s[1] != '-') {
            optPtr = objv[skip + 3];
            skip++;
        }
    }
    if (objc > skip + 3 && strcmp(Tcl_GetString(objv[skip + 3]), "--") == 0) skip++;
    if (objc > skip + 3) {
        charPtr = objv[skip + 3];
        skip++;
    }
    if (objc < 3 || objc > skip + 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "font ?-displayof window? ?option? ?--? ?char?");
        return TCL_ERROR;
    }
    int uniChar = 0;
    if (charPtr) {
        int length;
        const char *s = Tcl_GetStringFromObj(charPtr, &length);
        int ch;
        // The empty test must come first, because ZuUtfToChar reads a byte without checking for
        // one. Requiring the decoded length to equal the byte length rejects "ab" (1 of 2 bytes)
        // but accepts a six-byte surrogate pair as one character.
        if (length == 0 || ZuUtfToChar(s, s + length, &ch) != length) {
            Tcl_Obj *msg = Tcl_NewStringObj("expected a single character but got \"", -1);
            // The sample as far as its 40th character, "..." past that.
            if (Tcl_NumUtfChars(s, length) > 40) {
                // The pointer difference is a byte count, so the cut falls between characters even
                // in multibyte text.
                Tcl_AppendToObj(msg, s, static_cast<int>(Tcl_UtfAtIndex(s, 40) - s));
                Tcl_AppendToObj(msg, "...", 3);
            } else {
                Tcl_AppendToObj(msg, s, length);
            }
            Tcl_AppendToObj(msg, "\"", -1);
            Tcl_SetObjResult(interp, msg);
            Tcl_SetErrorCode(interp, "ZU", "VALUE", "FONT_SAMPLE", nullptr);
            return TCL_ERROR;
        }
        ZuUtfToChar(s, s + length, &uniChar);
    }
    Zu_Font font = Zu_AllocFontFromObj(interp, zuwin, objv[2]);
    if (font == nullptr) return TCL_ERROR;
    // This is a copy, so adjusting it for one character leaves the attributes stored in the font
    // untouched.
    ZuFontAttributes fa = ZuFontOf(font)->fa;
    if (charPtr) ZupGetFontAttrsForChar(zuwin, font, uniChar, &fa);
    Tcl_Obj *resultPtr = ZuGetFontAttributesObj(interp, &fa, optPtr);
    // Released before the result is tested, so an unknown option does not leak the font reference.
    Zu_FreeFont(font);
    if (resultPtr == nullptr) return TCL_ERROR;
    Tcl_SetObjResult(interp, resultPtr);
    return TCL_OK;
}

int FontConfigure(Tcl_Interp *interp, Zu_Window zuwin, int objc, Tcl_Obj *const objv[]) {
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "fontname ?-option value ...?");
        return TCL_ERROR;
    }
    const char *name = Tcl_GetString(objv[2]);
    NamedFont *nfPtr = ZuFindNamedFont(interp, zuwin, name);
    if (nfPtr == nullptr) return TCL_ERROR;
    // Three words query every attribute, four query one ("-size"), and five or more set values
    // ("-size 12").
    if (objc > 4) {
        ZuFontInfo *fiPtr = ZuGetFontInfo(zuwin);
        int result = ZuConfigFontAttributes(interp, zuwin, objc - 3, objv + 3, &nfPtr->fa);
        // Runs even after a failure: pairs are applied to nfPtr->fa one at a time, so in "-size 12
        // -weight huge" the size has already changed when the weight is refused, and dependent
        // fonts must follow it.
        ZuUpdateDependentFonts(fiPtr, zuwin, Tcl_FindHashEntry(&fiPtr->namedTable, name));
        return result;
    }
    Tcl_Obj *resultPtr = ZuGetFontAttributesObj(interp, &nfPtr->fa, objc == 4 ? objv[3] : nullptr);
    if (resultPtr == nullptr) return TCL_ERROR;
    Tcl_SetObjResult(interp, resultPtr);
    return TCL_OK;
}

int FontCreate(Tcl_Interp *interp, Zu_Window zuwin, int objc, Tcl_Obj *const objv[]) {
    int skip = 3;
    std::string name;
    if (objc >= 3) name = Tcl_GetString(objv[2]);
    // A leading dash marks the first option rather than a name, so "font create -size 12" gets a
    // generated name and its options start at objv[2].
    if (objc < 3 || name[0] == '-') {
        Tcl_HashTable *tablePtr = &ZuGetFontInfo(zuwin)->namedTable;
        for (int i = 1;; i++) {
            name = "font" + std::to_string(i);
            // Takes the lowest free number: with font1 and font3 present the result is font2.
            // Entries marked deletePending are still in the table and so count as taken.
            if (Tcl_FindHashEntry(tablePtr, name.c_str()) == nullptr) break;
        }
        skip = 2;
    }
    ZuFontAttributes fa{};
    // Options are parsed into a local structure first, so a bad one returns before any named font
    // is created.
    if (ZuConfigFontAttributes(interp, zuwin, objc - skip, objv + skip, &fa) != TCL_OK) {
        return TCL_ERROR;
    }
    if (ZuCreateNamedFont(interp, zuwin, name.c_str(), &fa) != TCL_OK) return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewStringObj(name.c_str(), -1));
    return TCL_OK;
}

int FontDelete(Tcl_Interp *interp, Zu_Window zuwin, int objc, Tcl_Obj *const objv[]) {
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "fontname ?fontname ...?");
        return TCL_ERROR;
    }
    for (int i = 2; i < objc; i++) {
        // Names are handled in order and the first failure ends the loop; deletions already made
        // are not undone.
        if (ZuDeleteNamedFont(interp, zuwin, Tcl_GetString(objv[i])) != TCL_OK) return TCL_ERROR;
    }
    return TCL_OK;
}

int FontFamilies(Tcl_Interp *interp, Zu_Window zuwin, int objc, Tcl_Obj *const objv[]) {
    // No font argument here, so the optional pair starts at word 2 instead of 3.
    int skip = GetDisplayOf(interp, objc - 2, objv + 2, &zuwin);
    if (skip < 0) return TCL_ERROR;
    if (objc - skip != 2) {
        Tcl_WrongNumArgs(interp, 2, objv, "?-displayof window?");
        return TCL_ERROR;
    }
    ZupGetFontFamilies(interp, zuwin);
    return TCL_OK;
}

int FontMeasure(Tcl_Interp *interp, Zu_Window zuwin, int objc, Tcl_Obj *const objv[]) {
    int skip = GetDisplayOf(interp, objc - 3, objv + 3, &zuwin);
    if (skip < 0) return TCL_ERROR;
    if (objc - skip != 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "font ?-displayof window? text");
        return TCL_ERROR;
    }
    Zu_Font font = Zu_AllocFontFromObj(interp, zuwin, objv[2]);
    if (font == nullptr) return TCL_ERROR;
    int length;
    const char *string = Tcl_GetStringFromObj(objv[3 + skip], &length);
    int width = Zu_TextWidth(font, string, length);
    Zu_FreeFont(font);
    Tcl_SetObjResult(interp, Tcl_NewIntObj(width));
    return TCL_OK;
}

int FontMetrics(Tcl_Interp *interp, Zu_Window zuwin, int objc, Tcl_Obj *const objv[]) {
    // The order must match values[] below, which is indexed by the position found here. The table
    // is static because Tcl may cache its address in the looked-up object.
    static const char *const switches[] = {"-ascent", "-descent", "-linespace", "-fixed", nullptr};
    int skip = GetDisplayOf(interp, objc - 3, objv + 3, &zuwin);
    if (skip < 0) return TCL_ERROR;
    if (objc < 3 || objc - skip > 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "font ?-displayof window? ?option?");
        return TCL_ERROR;
    }
    int index = -1;
    // Checked before the font is allocated, so this error path has nothing to release. Flags of 0
    // permit unique abbreviations, such as "-a" for "-ascent".
    if (objc - skip == 4 &&
        Tcl_GetIndexFromObj(interp, objv[3 + skip], switches, "metric", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    Zu_Font font = Zu_AllocFontFromObj(interp, zuwin, objv[2]);
    if (font == nullptr) return TCL_ERROR;
    const ZuFontMetrics &fm = ZuFontOf(font)->fm;
    // fm refers into the font, so the numbers are copied out before the font is freed. Line
    // spacing is derived: ascent 12 and descent 3 give 15.
    int values[4] = {fm.ascent, fm.descent, fm.ascent + fm.descent, fm.fixed};
    Zu_FreeFont(font);
    if (index < 0) {
        Tcl_SetObjResult(interp, Tcl_ObjPrintf("-ascent %d -descent %d -linespace %d -fixed %d",
                                               values[0], values[1], values[2], values[3]));
    } else {
        Tcl_SetObjResult(interp, Tcl_NewIntObj(values[index]));
    }
    return TCL_OK;
}

int FontNames(Tcl_Interp *interp, Zu_Window zuwin, int objc, Tcl_Obj *const objv[]) {
    if (objc != 2) {
        // Only the command word is echoed from objv, since the message itself supplies "names".
        Tcl_WrongNumArgs(interp, 1, objv, "names");
        return TCL_ERROR;
    }
    Tcl_Obj *resultPtr = Tcl_NewListObj(0, nullptr);
    Tcl_HashSearch search;
    Tcl_HashTable *tablePtr = &ZuGetFontInfo(zuwin)->namedTable;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(tablePtr, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        // Fonts marked deletePending remain in the table but are hidden from the listing.
        if (static_cast<NamedFont *>(Tcl_GetHashValue(h))->deletePending) continue;
        Tcl_ListObjAppendElement(
            nullptr, resultPtr,
            Tcl_NewStringObj(static_cast<const char *>(Tcl_GetHashKey(tablePtr, h)), -1));
    }
    Tcl_SetObjResult(interp, resultPtr);
    return TCL_OK;
}

}  // namespace

// Zu_FontObjCmd --
//   The "font" command; clientData is the application's main window.
int Zu_FontObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const optionStrings[] = {"actual",  "configure", "create",
                                                "delete",  "families",  "measure",
                                                "metrics", "names",     nullptr};
    using Proc = int (*)(Tcl_Interp *, Zu_Window, int, Tcl_Obj *const[]);
    // Parallel to optionStrings: a new subcommand needs its entry at the same position in both
    // tables.
    static const Proc procs[] = {FontActual,   FontConfigure, FontCreate,  FontDelete,
                                 FontFamilies, FontMeasure,   FontMetrics, FontNames};
    Zu_Window zuwin = ZuHandle(static_cast<ZuWindow *>(clientData));
    if (objc < 2) {
        Tcl_WrongNumArgs(interp, 1, objv, "option ?arg?");
        return TCL_ERROR;
    }
    int index;
    if (Tcl_GetIndexFromObj(interp, objv[1], optionStrings, "option", 0, &index) != TCL_OK) {
        return TCL_ERROR;
    }
    // Handlers such as FontCreate and FontNames dereference the font info without a null test, so
    // this check has to precede the dispatch.
    if (ZuGetFontInfo(zuwin) == nullptr) {
        return ZuError(interp, {"ZU", "FONT", "NO_APPLICATION"}, "the application has no fonts");
    }
    return procs[index](interp, zuwin, objc, objv);
}
