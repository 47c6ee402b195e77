// textStyle.cc -- the appearance of a character in a text widget: the
// widget's options overridden field by field by the tags on it, highest
// priority winning, shared by every chunk of the same appearance through
// a table keyed by the whole set of values.

#include "text/textDispInt.h"

// Merges the widget's defaults with the tags on a character into one StyleValues, then turns that
// into a reference-counted TextStyle holding ready-made GCs. GetStyle does the merging and passes
// the result to LookUpStyle, which finds or builds the record in the widget's styleTable. Each
// style handed out carries a reference that FreeStyle takes back. Untagged characters skip the
// table through plainStylePtr, which holds a reference of its own; ForgetPlainStyle has to drop it
// before a changed widget option can show in untagged text.
static_assert(sizeof(StyleValues) % sizeof(int) == 0, "style keys are arrays of ints");

namespace zuTextDisp {

TextStyle *LookUpStyle(ZuText *textPtr, const StyleValues *svPtr);

// GetStyle --
//   The shared style of the character at an index for one peer; the caller
//   releases it with FreeStyle.
TextStyle *GetStyle(ZuText *textPtr, const ZuTextIndex *indexPtr) {
    StyleValues sv;
    // The struct is hashed and compared as raw ints, so padding bytes must be zero too, or equal
    // styles would get separate entries. Zero also serves as the default for fields not set below,
    // such as no border and no margins.
    memset(&sv, 0, sizeof(sv));
    sv.relief = ZU_RELIEF_FLAT;
    sv.fgColor = textPtr->fgColor;
    sv.zufont = textPtr->zufont;
    sv.justify = ZU_JUSTIFY_LEFT;
    sv.spacing1 = textPtr->spacing1;
    sv.spacing2 = textPtr->spacing2;
    sv.spacing3 = textPtr->spacing3;
    sv.tabArrayPtr = textPtr->tabArrayPtr;
    sv.tabStyle = textPtr->tabStyle;
    sv.wrapMode = textPtr->wrapMode;

    // The priority of the tag that gave each field its value so far.
    enum {
        P_BORDER,
        P_BORDERWIDTH,
        P_RELIEF,
        P_BGSTIPPLE,
        P_FG,
        P_FONT,
        P_FGSTIPPLE,
        P_JUSTIFY,
        P_LMARGIN1,
        P_LMARGIN2,
        P_OFFSET,
        P_OVERSTRIKE,
        P_RMARGIN,
        P_SPACING1,
        P_SPACING2,
        P_SPACING3,
        P_TABS,
        P_TABSTYLE,
        P_UNDERLINE,
        P_ELIDE,
        P_WRAP,
        P_COUNT
    };
    int prio[P_COUNT];
    // Tag priorities start at 0, so -1 lets a tag of any priority take a field from the widget's
    // default.
    for (int &p : prio) p = -1;
    // Calling this claims the field, so it has to come last in each condition, after the test that
    // the tag sets the option. With tag A at priority 2 setting a foreground and tag B at 5
    // setting only a font, B never claims P_FG and A's colour stays, whichever order the tags come
    // in.
    auto wins = [&prio](int field, int priority) {
        if (priority <= prio[field]) return false;
        prio[field] = priority;
        return true;
    };

    int numTags = 0;
    ZuTextTag **tagPtrs = ZuBTreeGetTags(indexPtr, textPtr, &numTags);
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    // This returns before sv is compared with anything, so a cached plain style is used even if
    // the widget's options have changed since it was made.
    if (numTags == 0 && dInfoPtr->plainStylePtr) {
        if (tagPtrs) ZuFree(tagPtrs);
        dInfoPtr->plainStylePtr->refCount++;
        return dInfoPtr->plainStylePtr;
    }
    for (int i = 0; i < numTags; i++) {
        ZuTextTag *tagPtr = tagPtrs[i];
        int p = tagPtr->priority;
        Zu_3DBorder border = tagPtr->border;
        if (tagPtr == textPtr->selTagPtr && !(textPtr->flags & GOT_FOCUS)) {
            // Without the focus the selection shows in the inactive
            // background, or not at all when there is none.
            if (textPtr->inactiveSelBorder == nullptr) continue;
            border = textPtr->inactiveSelBorder;
        }
        if (border && wins(P_BORDER, p)) sv.border = border;
        // An empty border width counts as unset, leaving the field to tags of lower priority.
        if (tagPtr->borderWidthPtr && Tcl_GetString(tagPtr->borderWidthPtr)[0] != '\0' &&
            wins(P_BORDERWIDTH, p)) {
            sv.borderWidth = tagPtr->borderWidth;
        }
        if (tagPtr->reliefString && wins(P_RELIEF, p)) {
            // A relief needs a border to be drawn with, so the widget's own stands in. P_BORDER is
            // not claimed, so a later tag with a background still replaces it.
            if (sv.border == nullptr) sv.border = textPtr->border;
            sv.relief = tagPtr->relief;
        }
        if (tagPtr->bgStipple != None && wins(P_BGSTIPPLE, p)) sv.bgStipple = tagPtr->bgStipple;
        if (tagPtr->fgColor && wins(P_FG, p)) sv.fgColor = tagPtr->fgColor;
        if (tagPtr->zufont && wins(P_FONT, p)) sv.zufont = tagPtr->zufont;
        if (tagPtr->fgStipple != None && wins(P_FGSTIPPLE, p)) sv.fgStipple = tagPtr->fgStipple;
        if (tagPtr->justifyString && wins(P_JUSTIFY, p)) sv.justify = tagPtr->justify;
        if (tagPtr->lMargin1String && wins(P_LMARGIN1, p)) sv.lMargin1 = tagPtr->lMargin1;
        if (tagPtr->lMargin2String && wins(P_LMARGIN2, p)) sv.lMargin2 = tagPtr->lMargin2;
        if (tagPtr->offsetString && wins(P_OFFSET, p)) sv.offset = tagPtr->offset;
        if (tagPtr->overstrikeString && wins(P_OVERSTRIKE, p)) sv.overstrike = tagPtr->overstrike;
        if (tagPtr->rMarginString && wins(P_RMARGIN, p)) sv.rMargin = tagPtr->rMargin;
        if (tagPtr->spacing1String && wins(P_SPACING1, p)) sv.spacing1 = tagPtr->spacing1;
        if (tagPtr->spacing2String && wins(P_SPACING2, p)) sv.spacing2 = tagPtr->spacing2;
        if (tagPtr->spacing3String && wins(P_SPACING3, p)) sv.spacing3 = tagPtr->spacing3;
        // The key holds the array's address, so two tags with identical tab lists still give
        // different styles.
        if (tagPtr->tabStringPtr && wins(P_TABS, p)) sv.tabArrayPtr = tagPtr->tabArrayPtr;
        if (tagPtr->tabStyle != ZU_TEXT_TABSTYLE_NONE && wins(P_TABSTYLE, p)) {
            sv.tabStyle = tagPtr->tabStyle;
        }
        if (tagPtr->underlineString && wins(P_UNDERLINE, p)) sv.underline = tagPtr->underline;
        if (tagPtr->elideString && ZuTextTagElides(textPtr, tagPtr) && wins(P_ELIDE, p)) {
            sv.elide = tagPtr->elide;
        }
        if (tagPtr->wrapMode != TEXT_WRAPMODE_NULL && wins(P_WRAP, p)) {
            sv.wrapMode = tagPtr->wrapMode;
        }
    }
    if (tagPtrs) ZuFree(tagPtrs);

    TextStyle *stylePtr = LookUpStyle(textPtr, &sv);
    // The cache takes a second reference beside the caller's: a newly built plain style leaves
    // here with a count of 2 and survives the caller's FreeStyle.
    if (numTags == 0) {
        stylePtr->refCount++;
        dInfoPtr->plainStylePtr = stylePtr;
    }
    return stylePtr;
}

// LookUpStyle --
//   The shared style of a set of values, made on first use.
TextStyle *LookUpStyle(ZuText *textPtr, const StyleValues *svPtr) {
    const StyleValues &sv = *svPtr;
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    int isNew;
    Tcl_HashEntry *hPtr =
        Tcl_CreateHashEntry(&dInfoPtr->styleTable, reinterpret_cast<const char *>(&sv), &isNew);
    if (!isNew) {
        auto *stylePtr = static_cast<TextStyle *>(Tcl_GetHashValue(hPtr));
        stylePtr->refCount++;
        return stylePtr;
    }

    auto *stylePtr = ZuAlloc<TextStyle>();
    Zu_Window zuwin = textPtr->core.zuwin;
    XGCValues gcValues;
    stylePtr->bgGC = None;
    // Without a border there is no background GC, even if a background stipple is set.
    if (sv.border) {
        gcValues.foreground = Zu_3DBorderColor(sv.border)->pixel;
        unsigned long mask = GCForeground;
        if (sv.bgStipple != None) {
            gcValues.stipple = sv.bgStipple;
            gcValues.fill_style = FillStippled;
            mask |= GCStipple | GCFillStyle;
        }
        stylePtr->bgGC = Zu_GetGC(zuwin, mask, &gcValues);
    }
    gcValues.font = Zu_FontId(sv.zufont);
    gcValues.foreground = sv.fgColor->pixel;
    gcValues.graphics_exposures = False;
    // The mask starts afresh, so a stipple left in gcValues by the background does not leak into
    // the text GC.
    unsigned long mask = GCFont | GCForeground | GCGraphicsExposures;
    if (sv.fgStipple != None) {
        gcValues.stipple = sv.fgStipple;
        gcValues.fill_style = FillStippled;
        mask |= GCStipple | GCFillStyle;
    }
    stylePtr->fgGC = Zu_GetGC(zuwin, mask, &gcValues);
    // Points at the copy of the key inside the hash entry, not at the caller's local struct, so it
    // is valid only as long as the entry.
    stylePtr->sValuePtr = static_cast<StyleValues *>(
        static_cast<void *>(Tcl_GetHashKey(&dInfoPtr->styleTable, hPtr)));
    stylePtr->hPtr = hPtr;
    stylePtr->refCount = 1;
    Tcl_SetHashValue(hPtr, stylePtr);
    return stylePtr;
}

// FreeStyle --
//   Lets go of a style; the last holder frees its GCs and its entry.
void FreeStyle(ZuText *textPtr, TextStyle *stylePtr) {
    if (--stylePtr->refCount > 0) return;
    Display *display = Zu_Display(textPtr->core.zuwin);
    if (stylePtr->bgGC != None) Zu_FreeGC(display, stylePtr->bgGC);
    if (stylePtr->fgGC != None) Zu_FreeGC(display, stylePtr->fgGC);
    // Deleting the entry also ends sValuePtr, which points into it.
    Tcl_DeleteHashEntry(stylePtr->hPtr);
    ZuFree(stylePtr);
}

void ForgetPlainStyle(ZuText *textPtr) {
    TextDInfo *dInfoPtr = textPtr->dInfoPtr;
    if (dInfoPtr->plainStylePtr) FreeStyle(textPtr, dInfoPtr->plainStylePtr);
    dInfoPtr->plainStylePtr = nullptr;
}

}  // namespace zuTextDisp
