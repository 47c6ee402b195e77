// textCmd.cc -- the text widget's query subcommands: `compare`, `count`,
// `debug`, `get` and `index`.

#include "text/zuTextInt.h"

// Resolves both positions, reduces them to one three-way result, and tests the sign of that result
// against the operator. The indices are resolved before the operator is looked at, so a bad index
// is reported ahead of a bad operator.
int ZuTextCompareCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 5) {
        Tcl_WrongNumArgs(interp, 2, objv, "index1 op index2");
        return TCL_ERROR;
    }
    const ZuTextIndex *index1Ptr = ZuTextGetIndexFromObj(interp, textPtr, objv[2]);
    if (index1Ptr == nullptr) return TCL_ERROR;
    // Copied by value so that the first position no longer depends on the returned pointer once
    // the second lookup runs.
    ZuTextIndex index1 = *index1Ptr;
    const ZuTextIndex *index2Ptr = ZuTextGetIndexFromObj(interp, textPtr, objv[4]);
    if (index2Ptr == nullptr) return TCL_ERROR;
    int relation = ZuTextIndexCmp(&index1, index2Ptr);
    const char *op = Tcl_GetString(objv[3]);
    int value;
    if (strcmp(op, "<") == 0) {
        value = relation < 0;
    } else if (strcmp(op, "<=") == 0) {
        value = relation <= 0;
    } else if (strcmp(op, "==") == 0) {
        value = relation == 0;
    } else if (strcmp(op, ">=") == 0) {
        value = relation >= 0;
    } else if (strcmp(op, ">") == 0) {
        value = relation > 0;
    } else if (strcmp(op, "!=") == 0) {
        value = relation != 0;
    } else {
        return ZuError(interp, {"ZU", "VALUE", "COMPARISON"},
                       "bad comparison operator \"%s\": must be <, <=, ==, >=, >, or !=", op);
    }
    Tcl_SetObjResult(interp, Tcl_NewBooleanObj(value));
    return TCL_OK;
}

// Sorts the two positions, measures the distance between them once per requested unit, and puts
// the direction back as a sign. Units are reported in the order given, and a repeated option
// yields a repeated value.
int ZuTextCountCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    static const char *const optionStrings[] = {
        "-chars", "-displaychars", "-displayindices", "-displaylines", "-indices",
        "-lines", "-update",       "-xpixels",        "-ypixels",      nullptr};
    // Must stay in the same order as optionStrings, because the table lookup returns a position
    // that is used directly as one of these values.
    enum {
        COUNT_OPT_CHARS,
        COUNT_OPT_DISPLAY_CHARS,
        COUNT_OPT_DISPLAY_INDICES,
        COUNT_OPT_DISPLAY_LINES,
        COUNT_OPT_INDICES,
        COUNT_OPT_LINES,
        COUNT_OPT_UPDATE,
        COUNT_OPT_XPIXELS,
        COUNT_OPT_YPIXELS
    };
    if (objc < 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "?-option value ...? index1 index2");
        return TCL_ERROR;
    }
    ZuTextIndex index1, index2;
    // The last two words are taken as the indices whatever they look like; everything between the
    // subcommand and them must be an option.
    if (ZuTextGetObjIndex(interp, textPtr, objv[objc - 2], &index1) != TCL_OK ||
        ZuTextGetObjIndex(interp, textPtr, objv[objc - 1], &index2) != TCL_OK) {
        return TCL_ERROR;
    }
    std::vector<int> options;
    bool update = false;
    for (int i = 2; i < objc - 2; i++) {
        int option;
        // A null interp suppresses Tcl's own message so the one below is used instead. With flags
        // of 0, unique abbreviations are accepted: "-x" selects -xpixels, while "-d" is ambiguous
        // and fails.
        if (Tcl_GetIndexFromObj(nullptr, objv[i], optionStrings, "option", 0, &option) != TCL_OK) {
            return ZuError(interp, {"ZU", "TEXT", "INDEX_OPTION"},
                           "bad option \"%s\" must be -chars, -displaychars, -displayindices, "
                           "-displaylines, -indices, -lines, -update, -xpixels, or -ypixels",
                           Tcl_GetString(objv[i]));
        }
        if (option == COUNT_OPT_UPDATE) {
            update = true;
        } else {
            options.push_back(option);
        }
    }
    // Giving -update alone also ends up here, since it is a modifier and adds no unit to the list.
    if (options.empty()) options.push_back(COUNT_OPT_INDICES);

    // The measurements below run from the earlier position to the later one. For -lines with
    // index1 three lines after index2, the pointers are swapped, the difference is 3, and the sign
    // turns it into -3. Equal positions count as forward.
    int order = ZuTextIndexCmp(&index1, &index2);
    const ZuTextIndex *fromPtr = order <= 0 ? &index1 : &index2;
    const ZuTextIndex *toPtr = order <= 0 ? &index2 : &index1;
    int sign = order <= 0 ? 1 : -1;
    Tcl_Obj *listPtr = Tcl_NewObj();
    int value = 0;
    for (int option : options) {
        switch (option) {
        case COUNT_OPT_CHARS: value = ZuTextIndexCount(textPtr, fromPtr, toPtr, COUNT_CHARS); break;
        case COUNT_OPT_INDICES:
            value = ZuTextIndexCount(textPtr, fromPtr, toPtr, COUNT_INDICES);
            break;
        case COUNT_OPT_DISPLAY_CHARS:
            value = ZuTextIndexCount(textPtr, fromPtr, toPtr, COUNT_DISPLAY_CHARS);
            break;
        case COUNT_OPT_DISPLAY_INDICES:
            value = ZuTextIndexCount(textPtr, fromPtr, toPtr, COUNT_DISPLAY_INDICES);
            break;
        case COUNT_OPT_LINES:
            value =
                ZuBTreeLinesTo(textPtr, toPtr->linePtr) - ZuBTreeLinesTo(textPtr, fromPtr->linePtr);
            break;
        case COUNT_OPT_DISPLAY_LINES:
            value = ZuTextCountDisplayLines(textPtr, fromPtr, toPtr);
            break;
        case COUNT_OPT_XPIXELS: {
            // Scratch copies give the call writable indices and keep the shared endpoints intact
            // for the options that follow.
            ZuTextIndex from = *fromPtr, to = *toPtr;
            int x1, x2;
            ZuTextFindDisplayLineEnd(textPtr, &from, 0, &x1);
            ZuTextFindDisplayLineEnd(textPtr, &to, 0, &x2);
            // This can be negative even for sorted positions, as the later one may sit further
            // left on its own display line.
            value = x2 - x1;
            break;
        }
        case COUNT_OPT_YPIXELS:
            // The flag was collected before any measuring, so -update works wherever it stands
            // among the options, and it matters only to -ypixels.
            if (update) {
                // The heights between the two first.
                int line1 = ZuBTreeLinesTo(textPtr, fromPtr->linePtr);
                int line2 = ZuBTreeLinesTo(textPtr, toPtr->linePtr);
                // With both positions on one line n, the bounds passed are n and n + 1, not an
                // empty range.
                ZuTextUpdateLineMetrics(textPtr, line1, line2 + 1, -1);
            }
            value = ZuTextIndexYPixels(textPtr, toPtr) - ZuTextIndexYPixels(textPtr, fromPtr);
            break;
        default: value = 0; break;
        }
        value *= sign;
        Tcl_ListObjAppendElement(nullptr, listPtr, Tcl_NewIntObj(value));
    }
    // A single unit is returned as a plain integer, not a one-element list. After one pass of the
    // loop, value still holds that signed result, and the unused list is released.
    if (options.size() == 1) {
        Tcl_DecrRefCount(listPtr);
        Tcl_SetObjResult(interp, Tcl_NewIntObj(value));
    } else {
        Tcl_SetObjResult(interp, listPtr);
    }
    return TCL_OK;
}

// Without an argument it reports the B-tree flag; with one it sets both debug flags together.
int ZuTextDebugCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc > 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "boolean");
        return TCL_ERROR;
    }
    if (objc == 2) {
        Tcl_SetObjResult(interp, Tcl_NewBooleanObj(zuBTreeDebug));
        return TCL_OK;
    }
    int value;
    if (Tcl_GetBooleanFromObj(interp, objv[2], &value) != TCL_OK) return TCL_ERROR;
    // Reached only after the boolean has parsed, so a bad argument leaves both flags unchanged.
    zuBTreeDebug = zuTextDebug = value;
    // Turning debugging on checks this widget's tree at once; turning it off skips the check.
    if (value) ZuBTreeCheck(textPtr->sharedTextPtr->tree);
    return TCL_OK;
}

// Reads leading options, then walks the remaining words as index pairs and collects one string per
// non-empty range. The shape of the result depends on how many strings were collected, not on how
// many pairs were given.
int ZuTextGetCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "?-displaychars? ?--? index1 ?index2 ...?");
        return TCL_ERROR;
    }
    int i = 2;
    bool visibleOnly = false;
    for (; i < objc; i++) {
        int length;
        const char *word = Tcl_GetStringFromObj(objv[i], &length);
        if (word[0] != '-') break;
        // Consumes the marker itself, so the next word is taken as an index even if it starts with
        // a dash.
        if (strcmp(word, "--") == 0) {
            i++;
            break;
        }
        // Accepts any prefix of at least two characters, such as "-d"; a lone "-" is left to be
        // parsed as an index.
        if (length >= 2 && strncmp(word, "-displaychars", static_cast<size_t>(length)) == 0 &&
            length <= 13) {
            visibleOnly = true;
            continue;
        }
        // An unrecognised dash word is not rejected here; it becomes the first index, and the
        // index parser decides.
        break;
    }
    // Options alone can use up all the words, which the earlier count check cannot detect.
    if (i >= objc) {
        Tcl_WrongNumArgs(interp, 2, objv, "?-displaychars? ?--? index1 ?index2 ...?");
        return TCL_ERROR;
    }
    std::vector<std::string> pieces;
    for (; i < objc; i += 2) {
        ZuTextIndex index1, index2;
        if (ZuTextGetObjIndex(interp, textPtr, objv[i], &index1) != TCL_OK) return TCL_ERROR;
        if (i + 1 < objc) {
            if (ZuTextGetObjIndex(interp, textPtr, objv[i + 1], &index2) != TCL_OK) {
                return TCL_ERROR;
            }
        } else {
            // An unpaired last index stands for the range reaching one index position further.
            ZuTextIndexForwChars(textPtr, &index1, 1, &index2, COUNT_INDICES);
        }
        // Empty or reversed ranges add no piece at all, so they leave no empty element in the
        // list.
        if (ZuTextIndexCmp(&index1, &index2) >= 0) continue;
        pieces.emplace_back();
        ZuTextGetText(textPtr, &index1, &index2, visibleOnly, &pieces.back());
    }
    // Two pairs of which one is reversed still give a plain string here. If no piece was
    // collected, neither branch runs and the interpreter result is not set.
    if (pieces.size() == 1) {
        Tcl_SetObjResult(interp,
                         Tcl_NewStringObj(pieces[0].data(), static_cast<int>(pieces[0].size())));
    } else if (!pieces.empty()) {
        Tcl_Obj *listPtr = Tcl_NewObj();
        for (const std::string &p : pieces) {
            Tcl_ListObjAppendElement(nullptr, listPtr,
                                     Tcl_NewStringObj(p.data(), static_cast<int>(p.size())));
        }
        Tcl_SetObjResult(interp, listPtr);
    }
    return TCL_OK;
}

// Resolves the index and prints it back in the form ZuTextPrintIndex produces.
int ZuTextIndexCmd(ZuText *textPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "index");
        return TCL_ERROR;
    }
    const ZuTextIndex *indexPtr = ZuTextGetIndexFromObj(interp, textPtr, objv[2]);
    if (indexPtr == nullptr) return TCL_ERROR;
    char buffer[ZU_TEXT_INDEX_MAX];
    int len = ZuTextPrintIndex(textPtr, indexPtr, buffer);
    // Tcl copies the bytes into the new object, so the stack buffer need not outlive this call.
    Tcl_SetObjResult(interp, Tcl_NewStringObj(buffer, len));
    return TCL_OK;
}
