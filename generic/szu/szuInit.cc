// szuInit.cc -- start-up of the themed layer in an interpreter, and small
// utilities the themed widgets share: keyword values, the old-style
// -state option, virtual events, option listings and the quiet value
// conversions element code uses.

#include "szu/szuInt.h"

extern "C" {
// Szu_Init hands this table to Tcl_PkgProvideEx, which makes it available to code that requires
// the package.
ZUAPI extern const SzuStubs szuStubs;
}

// The position of a word is the value Szu_GetCompoundFromObj stores, so reordering the list
// changes what the stored numbers mean. The null entry ends the list.
const char *const szuCompoundStrings[] = {"none",   "text", "image", "center", "top",
                                          "bottom", "left", "right", nullptr};
const char *const szuDefaultStrings[] = {"normal", "active", "disabled", nullptr};

namespace {

// The order must agree with ZU_ORIENT_HORIZONTAL and ZU_ORIENT_VERTICAL, with which
// SzuOrientedSize compares the index.
const char *const orientStrings[] = {"horizontal", "vertical", nullptr};

}  // namespace

// On a bad keyword it stores the disabled value as well as returning an error, so the output is
// set either way.
int Szu_GetButtonDefaultStateFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, int *statePtr) {
    if (Tcl_GetIndexFromObj(interp, objPtr, szuDefaultStrings, "default state", 0, statePtr) ==
        TCL_OK) {
        return TCL_OK;
    }
    *statePtr = SZU_BUTTON_DEFAULT_DISABLED;
    return TCL_ERROR;
}

// Tcl's lookup with flags 0 accepts unique abbreviations: "te" gives 1 for "text", while "t" fails
// because "top" fits too.
int Szu_GetCompoundFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, int *compoundPtr) {
    return Tcl_GetIndexFromObj(interp, objPtr, szuCompoundStrings, "compound", 0, compoundPtr);
}

int Szu_GetOrientFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, int *orientPtr) {
    return Tcl_GetIndexFromObj(interp, objPtr, orientStrings, "orientation", 0, orientPtr);
}

// Translates the option into widget state flags. A missing or unknown word counts as normal, and
// silently, as the lookup gets no interpreter to report to.
void SzuCheckStateOption(WidgetCore *corePtr, Tcl_Obj *objPtr) {
    static const char *const states[] = {"normal", "readonly", "disabled", "active", nullptr};
    enum { NORMAL, READONLY, DISABLED, ACTIVE };
    int index = NORMAL;
    if (objPtr == nullptr ||
        Tcl_GetIndexFromObj(nullptr, objPtr, states, "state", 0, &index) != TCL_OK) {
        index = NORMAL;
    }
    // Passed with every change, so that a flag left from an earlier value of the option does not
    // linger beside the new one.
    constexpr unsigned all = SZU_STATE_READONLY | SZU_STATE_DISABLED | SZU_STATE_ACTIVE;
    switch (index) {
    case READONLY: SzuWidgetChangeState(corePtr, SZU_STATE_READONLY, all); break;
    case DISABLED: SzuWidgetChangeState(corePtr, SZU_STATE_DISABLED, all); break;
    case ACTIVE: SzuWidgetChangeState(corePtr, SZU_STATE_ACTIVE, all); break;
    default: SzuWidgetChangeState(corePtr, 0, all); break;
    }
}

void SzuSendVirtualEvent(Zu_Window zuwin, const char *eventName) {
    ZuSendVirtualEvent(zuwin, eventName);
}

// Builds a flat list of names and values in turn, leaving out options that yield no value.
Tcl_Obj *SzuEnumerateOptions(Tcl_Interp *interp, void *recordPtr, const Zu_OptionSpec *specPtr,
                             Zu_OptionTable optionTable, Zu_Window zuwin) {
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    while (specPtr) {
        for (; specPtr->type != ZU_OPTION_END; specPtr++) {
            Tcl_Obj *name = Tcl_NewStringObj(specPtr->optionName, -1);
            // Held across the lookup so that the name stays alive; the release below frees it if
            // it was not put in the list, which otherwise keeps its own reference.
            Tcl_IncrRefCount(name);
            Tcl_Obj *value = Zu_GetOptionValue(nullptr, recordPtr, optionTable, name, zuwin);
            if (value) {
                Tcl_ListObjAppendElement(nullptr, result, name);
                Tcl_ListObjAppendElement(nullptr, result, value);
            }
            Tcl_DecrRefCount(name);
        }
        // The end entry of a table points to the next table in its client data, so the walk goes
        // on through chained tables until that pointer is null.
        specPtr = static_cast<const Zu_OptionSpec *>(specPtr->clientData);
    }
    return result;
}

// Returns a list of the name and its value, or null when the lookup fails, with any message left
// in interp.
Tcl_Obj *SzuGetOptionValue(Tcl_Interp *interp, void *recordPtr, Zu_OptionTable optionTable,
                           Tcl_Obj *optionName, Zu_Window zuwin) {
    Tcl_Obj *value = Zu_GetOptionValue(interp, recordPtr, optionTable, optionName, zuwin);
    if (value == nullptr) return nullptr;
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    Tcl_ListObjAppendElement(nullptr, result, optionName);
    Tcl_ListObjAppendElement(nullptr, result, value);
    return result;
}

// ------------------------------------------------------------------
// Quiet conversions.
// ------------------------------------------------------------------

int SzuIntValue(Tcl_Obj *objPtr, int fallback) {
    int v;
    // The pattern of the conversions below: a null object or a failed parse gives the fallback, v
    // is read only after success, and the null interpreter drops the message.
    return (objPtr && Tcl_GetIntFromObj(nullptr, objPtr, &v) == TCL_OK) ? v : fallback;
}

int SzuPixelsValue(Zu_Window zuwin, Tcl_Obj *objPtr, int fallback) {
    // Distances beyond what a window can be are cut to that, so element
    // arithmetic on them cannot overflow.
    constexpr int kMaxDistance = 32767;
    int v;
    if (objPtr == nullptr || Zu_GetPixelsFromObj(nullptr, zuwin, objPtr, &v) != TCL_OK) {
        return fallback;
    }
    // A distance of 40000 becomes 32767 and one of -40000 becomes -32767; the fallback is returned
    // above without this limit.
    return std::clamp(v, -kMaxDistance, kMaxDistance);
}

int SzuReliefValue(Tcl_Obj *objPtr, int fallback) {
    int v;
    return (objPtr && Zu_GetReliefFromObj(nullptr, objPtr, &v) == TCL_OK) ? v : fallback;
}

bool SzuBooleanValue(Tcl_Obj *objPtr, bool fallback) {
    int v;
    return (objPtr && Tcl_GetBooleanFromObj(nullptr, objPtr, &v) == TCL_OK) ? v != 0 : fallback;
}

int SzuOrientValue(Tcl_Obj *objPtr, int fallback) {
    int v;
    return (objPtr && Szu_GetOrientFromObj(nullptr, objPtr, &v) == TCL_OK) ? v : fallback;
}

// Takes no fallback: a null object gives zero padding on all sides.
Szu_Padding SzuPaddingValue(Zu_Window zuwin, Tcl_Obj *objPtr) {
    Szu_Padding p = Szu_UniformPadding(0);
    if (objPtr) Szu_GetPaddingFromObj(nullptr, zuwin, objPtr, &p);
    return p;
}

Zu_Anchor SzuAnchorValue(Tcl_Obj *objPtr, Zu_Anchor fallback) {
    Zu_Anchor v;
    return (objPtr && Zu_GetAnchorFromObj(nullptr, objPtr, &v) == TCL_OK) ? v : fallback;
}

Zu_Justify SzuJustifyValue(Tcl_Obj *objPtr, Zu_Justify fallback) {
    Zu_Justify v;
    return (objPtr && Zu_GetJustifyFromObj(nullptr, objPtr, &v) == TCL_OK) ? v : fallback;
}

// Here and in the next two functions there is no fallback, so a null object gives a null result
// that the caller must be ready for.
Zu_3DBorder SzuBorderValue(Zu_Window zuwin, Tcl_Obj *objPtr) {
    return objPtr ? Zu_Get3DBorderFromObj(zuwin, objPtr) : nullptr;
}

XColor *SzuColorValue(Zu_Window zuwin, Tcl_Obj *objPtr) {
    return objPtr ? Zu_GetColorFromObj(zuwin, objPtr) : nullptr;
}

Zu_Font SzuFontValue(Zu_Window zuwin, Tcl_Obj *objPtr) {
    return objPtr ? Zu_GetFontFromObj(zuwin, objPtr) : nullptr;
}

// Turns lengths along and across the widget into width and height: 100 along and 15 across give
// 100x15 when horizontal and 15x100 when vertical. A missing or invalid orientation counts as
// horizontal.
void SzuOrientedSize(Tcl_Obj *orientObj, int along, int across, int *widthPtr, int *heightPtr) {
    if (SzuOrientValue(orientObj, ZU_ORIENT_HORIZONTAL) == ZU_ORIENT_VERTICAL) {
        *widthPtr = across;
        *heightPtr = along;
    } else {
        *widthPtr = along;
        *heightPtr = across;
    }
}

// ------------------------------------------------------------------
// Start-up.
// ------------------------------------------------------------------

// Szu_Init --
//   Called by the toolkit's start-up for every interpreter: the engine and
//   the "default" theme, the elements every theme inherits, the widget
//   commands, the other built-in themes, and the package "Szu".
int Szu_Init(Tcl_Interp *interp) {
    // An interpreter that already has the package returns at once, so a repeated call registers
    // nothing twice.
    if (SzuGetPackage(interp) != nullptr) return TCL_OK;
    // Must come first, since the steps after it register elements and more with the engine set up
    // here. Of all the steps, only this one and the last report failure.
    if (Szu_StylePkgInit(interp) != TCL_OK) return TCL_ERROR;
    SzuElements_Init(interp);
    SzuLabel_Init(interp);
    SzuImage_Init(interp);
    SzuButton_Init(interp);
    SzuFrame_Init(interp);
    SzuAltTheme_Init(interp);
    SzuClassicTheme_Init(interp);
    SzuClamTheme_Init(interp);
    SzuEntryFamily_Init(interp);
    SzuTreeview_Init(interp);
    SzuMisc_Init(interp);
    // Provided last, so that the package is announced only after everything it offers has been
    // registered.
    return Tcl_PkgProvideEx(interp, "Szu", ZU_PATCH_LEVEL, &szuStubs);
}
