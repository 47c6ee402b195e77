// textTag.cc -- tag records: creating, configuring, deleting and freeing
// tags, their priorities, and adding or removing a tag over a range with
// the redisplay and selection bookkeeping that goes with it.
//
// All tags of a shared text are in its tag table, except each peer's own
// "sel" tag; together they hold the priorities 0 to numTags-1, each once.

#include "text/zuTextInt.h"

// Tag options that must be parsed after they are set: one change-mask bit
// each, so that configure parses only those given.
enum : int {
    TAG_RELIEF = 1 << 0,
    TAG_JUSTIFY = 1 << 1,
    TAG_LMARGIN1 = 1 << 2,
    TAG_LMARGIN2 = 1 << 3,
    TAG_OFFSET = 1 << 4,
    TAG_OVERSTRIKE = 1 << 5,
    TAG_RMARGIN = 1 << 6,
    TAG_SPACING1 = 1 << 7,
    TAG_SPACING2 = 1 << 8,
    TAG_SPACING3 = 1 << 9,
    TAG_TABS = 1 << 10,
    TAG_UNDERLINE = 1 << 11,
    TAG_ELIDE = 1 << 12,
    TAG_BORDERWIDTH = 1 << 13,
};

namespace {

const char *const tabStyleStrings[] = {"tabular", "wordprocessor", "", nullptr};
const char *const wrapStrings[] = {"char", "none", "word", "", nullptr};

#define OFF(field) static_cast<int>(offsetof(ZuTextTag, field))
#define SPEC(type, name, def, objOff, intOff, cd, mask) \
    { type, name, nullptr, nullptr, def, objOff, intOff, ZU_OPT_NULL_OK, cd, mask }

const Zu_OptionSpec tagOptionSpecs[] = {
    SPEC(ZU_OPTION_BORDER, "-background", nullptr, -1, OFF(border), nullptr, 0),
    SPEC(ZU_OPTION_BITMAP, "-bgstipple", nullptr, -1, OFF(bgStipple), nullptr, 0),
    {ZU_OPTION_PIXELS, "-borderwidth", nullptr, nullptr, "0", OFF(borderWidthPtr), OFF(borderWidth),
     ZU_OPT_NULL_OK | ZU_OPT_NO_INIT_DEFAULT, nullptr, TAG_BORDERWIDTH},
    {ZU_OPTION_STRING, "-elide", nullptr, nullptr, "0", -1, OFF(elideString),
     ZU_OPT_NULL_OK | ZU_OPT_NO_INIT_DEFAULT, nullptr, TAG_ELIDE},
    SPEC(ZU_OPTION_BITMAP, "-fgstipple", nullptr, -1, OFF(fgStipple), nullptr, 0),
    SPEC(ZU_OPTION_FONT, "-font", nullptr, -1, OFF(zufont), nullptr, 0),
    SPEC(ZU_OPTION_COLOR, "-foreground", nullptr, -1, OFF(fgColor), nullptr, 0),
    SPEC(ZU_OPTION_STRING, "-justify", nullptr, -1, OFF(justifyString), nullptr, TAG_JUSTIFY),
    SPEC(ZU_OPTION_STRING, "-lmargin1", nullptr, -1, OFF(lMargin1String), nullptr, TAG_LMARGIN1),
    SPEC(ZU_OPTION_STRING, "-lmargin2", nullptr, -1, OFF(lMargin2String), nullptr, TAG_LMARGIN2),
    SPEC(ZU_OPTION_STRING, "-offset", nullptr, -1, OFF(offsetString), nullptr, TAG_OFFSET),
    SPEC(ZU_OPTION_STRING, "-overstrike", nullptr, -1, OFF(overstrikeString), nullptr,
         TAG_OVERSTRIKE),
    SPEC(ZU_OPTION_STRING, "-relief", nullptr, -1, OFF(reliefString), nullptr, TAG_RELIEF),
    SPEC(ZU_OPTION_STRING, "-rmargin", nullptr, -1, OFF(rMarginString), nullptr, TAG_RMARGIN),
    SPEC(ZU_OPTION_STRING, "-spacing1", nullptr, -1, OFF(spacing1String), nullptr, TAG_SPACING1),
    SPEC(ZU_OPTION_STRING, "-spacing2", nullptr, -1, OFF(spacing2String), nullptr, TAG_SPACING2),
    SPEC(ZU_OPTION_STRING, "-spacing3", nullptr, -1, OFF(spacing3String), nullptr, TAG_SPACING3),
    SPEC(ZU_OPTION_STRING, "-tabs", nullptr, OFF(tabStringPtr), -1, nullptr, TAG_TABS),
    SPEC(ZU_OPTION_STRING_TABLE, "-tabstyle", nullptr, -1, OFF(tabStyle), tabStyleStrings, 0),
    SPEC(ZU_OPTION_STRING, "-underline", nullptr, -1, OFF(underlineString), nullptr, TAG_UNDERLINE),
    SPEC(ZU_OPTION_STRING_TABLE, "-wrap", nullptr, -1, OFF(wrapMode), wrapStrings, 0),
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0},
};

#undef SPEC
#undef OFF

// What configure derives from a tag's option strings, computed in full
// before any of it is stored, so that an error changes nothing.
struct TagDerived {
    int relief, justify, lMargin1, lMargin2, offset, overstrike, rMargin;
    int spacing1, spacing2, spacing3, underline, elide;
    ZuTextTabArray *tabArrayPtr;
};

int GetDistance(Tcl_Interp *interp, ZuText *textPtr, const char *string, int *valuePtr) {
    if (Zu_GetPixels(interp, textPtr->core.zuwin, string, valuePtr) != TCL_OK) return TCL_ERROR;
    // Held within what a window can show, so that the layout's sums of
    // margins, spacing and widths stay exact.
    *valuePtr = std::clamp(*valuePtr, -32767, 32767);
    return TCL_OK;
}

// DeriveTag --
//   Parses the string options named in mask into *d (which starts as the
//   tag's current values). TCL_ERROR with a message leaves the tag as it is.
int DeriveTag(Tcl_Interp *interp, ZuText *textPtr, ZuTextTag *tagPtr, int mask, TagDerived *d) {
    *d = {tagPtr->relief,     static_cast<int>(tagPtr->justify),
          tagPtr->lMargin1,   tagPtr->lMargin2,
          tagPtr->offset,     tagPtr->overstrike,
          tagPtr->rMargin,    tagPtr->spacing1,
          tagPtr->spacing2,   tagPtr->spacing3,
          tagPtr->underline,  tagPtr->elide,
          tagPtr->tabArrayPtr};
    auto set = [mask](int bit, const char *s) { return (mask & bit) && s; };
    if (set(TAG_RELIEF, tagPtr->reliefString) &&
        Zu_GetRelief(interp, tagPtr->reliefString, &d->relief) != TCL_OK) {
        return TCL_ERROR;
    }
    if (set(TAG_JUSTIFY, tagPtr->justifyString)) {
        Zu_Justify justify;
        if (Zu_GetJustify(interp, tagPtr->justifyString, &justify) != TCL_OK) return TCL_ERROR;
        d->justify = justify;
    }
    struct {
        int bit;
        const char *string;
        int *valuePtr;
    } distances[] = {
        {TAG_LMARGIN1, tagPtr->lMargin1String, &d->lMargin1},
        {TAG_LMARGIN2, tagPtr->lMargin2String, &d->lMargin2},
        {TAG_OFFSET, tagPtr->offsetString, &d->offset},
    };
    for (auto &dist : distances) {
        if (set(dist.bit, dist.string) &&
            GetDistance(interp, textPtr, dist.string, dist.valuePtr) != TCL_OK) {
            return TCL_ERROR;
        }
    }
    if (set(TAG_OVERSTRIKE, tagPtr->overstrikeString) &&
        Tcl_GetBoolean(interp, tagPtr->overstrikeString, &d->overstrike) != TCL_OK) {
        return TCL_ERROR;
    }
    struct {
        int bit;
        const char *string;
        int *valuePtr;
        bool spacing;
    } more[] = {
        {TAG_RMARGIN, tagPtr->rMarginString, &d->rMargin, false},
        {TAG_SPACING1, tagPtr->spacing1String, &d->spacing1, true},
        {TAG_SPACING2, tagPtr->spacing2String, &d->spacing2, true},
        {TAG_SPACING3, tagPtr->spacing3String, &d->spacing3, true},
    };
    for (auto &dist : more) {
        if (!set(dist.bit, dist.string)) continue;
        if (GetDistance(interp, textPtr, dist.string, dist.valuePtr) != TCL_OK) return TCL_ERROR;
        if (dist.spacing && *dist.valuePtr < 0) *dist.valuePtr = 0;
    }
    if (mask & TAG_TABS) {
        // A new list replaces the old one only once it parsed.
        d->tabArrayPtr = nullptr;
        if (tagPtr->tabStringPtr) {
            d->tabArrayPtr = ZuTextGetTabs(interp, textPtr, tagPtr->tabStringPtr);
            if (d->tabArrayPtr == nullptr) return TCL_ERROR;
        }
    }
    if (set(TAG_UNDERLINE, tagPtr->underlineString) &&
        Tcl_GetBoolean(interp, tagPtr->underlineString, &d->underline) != TCL_OK) {
        if (d->tabArrayPtr != tagPtr->tabArrayPtr) ZuFree(d->tabArrayPtr);
        return TCL_ERROR;
    }
    if (set(TAG_ELIDE, tagPtr->elideString) &&
        Tcl_GetBoolean(interp, tagPtr->elideString, &d->elide) != TCL_OK) {
        if (d->tabArrayPtr != tagPtr->tabArrayPtr) ZuFree(d->tabArrayPtr);
        return TCL_ERROR;
    }
    return TCL_OK;
}

// The whole content, for redrawing a tag everywhere.
void WholeText(ZuText *textPtr, ZuTextIndex *firstPtr, ZuTextIndex *lastPtr) {
    ZuTextBTree tree = textPtr->sharedTextPtr->tree;
    ZuTextMakeByteIndex(tree, nullptr, 0, 0, firstPtr);
    ZuTextMakeByteIndex(tree, nullptr, ZuBTreeNumLines(tree, nullptr), 0, lastPtr);
}

// Every tag of the shared text: the table's and each peer's "sel".
template <class F>
void ForAllTags(ZuSharedText *sharedTextPtr, F f) {
    Tcl_HashSearch search;
    for (Tcl_HashEntry *hPtr = Tcl_FirstHashEntry(&sharedTextPtr->tagTable, &search); hPtr;
         hPtr = Tcl_NextHashEntry(&search)) {
        f(static_cast<ZuTextTag *>(Tcl_GetHashValue(hPtr)));
    }
    for (ZuText *peer = sharedTextPtr->peers; peer; peer = peer->next) {
        if (peer->selTagPtr) f(peer->selTagPtr);
    }
}

}  // namespace

void ZuTextTagSetDisplayFlags(ZuTextTag *tagPtr) {
    tagPtr->affectsDisplayGeometry =
        tagPtr->elideString || tagPtr->zufont || tagPtr->justifyString || tagPtr->lMargin1String ||
        tagPtr->lMargin2String || tagPtr->offsetString || tagPtr->rMarginString ||
        tagPtr->spacing1String || tagPtr->spacing2String || tagPtr->spacing3String ||
        tagPtr->tabStringPtr || tagPtr->tabStyle != ZU_TEXT_TABSTYLE_NONE ||
        tagPtr->wrapMode != TEXT_WRAPMODE_NULL;
    tagPtr->affectsDisplay = tagPtr->affectsDisplayGeometry || tagPtr->border ||
                             tagPtr->reliefString || tagPtr->bgStipple || tagPtr->fgColor ||
                             tagPtr->fgStipple || tagPtr->overstrikeString ||
                             tagPtr->underlineString;
}

Zu_OptionTable ZuTextTagOptionTable(Tcl_Interp *interp) {
    return Zu_CreateOptionTable(interp, tagOptionSpecs);
}

ZuTextTag *ZuTextCreateTag(ZuText *textPtr, const char *tagName, int *newTag) {
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    Tcl_HashEntry *hPtr = nullptr;
    if (strcmp(tagName, "sel") == 0) {
        if (textPtr->selTagPtr) {
            if (newTag) *newTag = 0;
            return textPtr->selTagPtr;
        }
    } else {
        int isNew;
        hPtr = Tcl_CreateHashEntry(&sharedTextPtr->tagTable, tagName, &isNew);
        if (!isNew) {
            if (newTag) *newTag = 0;
            return static_cast<ZuTextTag *>(Tcl_GetHashValue(hPtr));
        }
    }
    if (newTag) *newTag = 1;

    auto *tagPtr = ZuAlloc<ZuTextTag>();
    memset(static_cast<void *>(tagPtr), 0, sizeof(*tagPtr));
    tagPtr->relief = ZU_RELIEF_FLAT;
    tagPtr->justify = ZU_JUSTIFY_LEFT;
    tagPtr->tabStyle = ZU_TEXT_TABSTYLE_NONE;
    tagPtr->wrapMode = TEXT_WRAPMODE_NULL;
    tagPtr->priority = sharedTextPtr->numTags++;
    tagPtr->optionTable = ZuTextTagOptionTable(textPtr->core.interp);
    if (hPtr) {
        tagPtr->name = static_cast<const char *>(Tcl_GetHashKey(&sharedTextPtr->tagTable, hPtr));
        Tcl_SetHashValue(hPtr, tagPtr);
    } else {
        tagPtr->name = "sel";
        tagPtr->textPtr = textPtr;
        ZuTextPreserve(textPtr);
        textPtr->selTagPtr = tagPtr;
    }
    return tagPtr;
}

ZuTextTag *ZuTextFindTag(Tcl_Interp *interp, ZuText *textPtr, Tcl_Obj *tagName) {
    const char *name = Tcl_GetString(tagName);
    if (strcmp(name, "sel") == 0) return textPtr->selTagPtr;
    Tcl_HashEntry *hPtr = Tcl_FindHashEntry(&textPtr->sharedTextPtr->tagTable, name);
    if (hPtr) return static_cast<ZuTextTag *>(Tcl_GetHashValue(hPtr));
    if (interp) {
        ZuError(interp, {"ZU", "LOOKUP", "TEXT_TAG", name},
                "tag \"%s\" isn't defined in text widget", name);
    }
    return nullptr;
}

void ZuTextSortTags(int numTags, ZuTextTag **tagArrayPtr) {
    std::sort(tagArrayPtr, tagArrayPtr + numTags,
              [](const ZuTextTag *a, const ZuTextTag *b) { return a->priority < b->priority; });
}

void ZuTextChangeTagPriority(ZuText *textPtr, ZuTextTag *tagPtr, int prio) {
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    prio = std::clamp(prio, 0, sharedTextPtr->numTags - 1);
    if (prio == tagPtr->priority) return;
    int low, high, delta;
    if (prio < tagPtr->priority) {
        low = prio;
        high = tagPtr->priority - 1;
        delta = 1;
    } else {
        low = tagPtr->priority + 1;
        high = prio;
        delta = -1;
    }
    // Every peer's "sel" shifts too, so that priorities stay distinct and
    // below numTags for all tags of the text.
    ForAllTags(sharedTextPtr, [low, high, delta](ZuTextTag *t) {
        if (t->priority >= low && t->priority <= high) t->priority += delta;
    });
    tagPtr->priority = prio;
}

int ZuTextConfigureTag(ZuText *textPtr, Tcl_Interp *interp, const char *tagName, int objc,
                       Tcl_Obj *const objv[]) {
    int isNew;
    ZuTextTag *tagPtr = ZuTextCreateTag(textPtr, tagName, &isNew);
    if (objc <= 1) {
        Tcl_Obj *objPtr = Zu_GetOptionInfo(interp, tagPtr, tagPtr->optionTable,
                                           objc == 1 ? objv[0] : nullptr, textPtr->core.zuwin);
        if (objPtr == nullptr) return TCL_ERROR;
        Tcl_SetObjResult(interp, objPtr);
        return TCL_OK;
    }

    ZuSavedOptionsGuard saved;
    int mask = 0;
    if (Zu_SetOptions(interp, tagPtr, tagPtr->optionTable, objc, objv, textPtr->core.zuwin,
                      saved.get(), &mask) != TCL_OK) {
        return TCL_ERROR;
    }
    TagDerived d;
    if (DeriveTag(interp, textPtr, tagPtr, mask, &d) != TCL_OK) return TCL_ERROR;  // restored
    saved.Commit();

    // Empty string-table values mean "not set".
    if (tagPtr->tabStyle < 0) tagPtr->tabStyle = ZU_TEXT_TABSTYLE_NONE;
    if (static_cast<int>(tagPtr->wrapMode) < 0) tagPtr->wrapMode = TEXT_WRAPMODE_NULL;
    if (d.tabArrayPtr != tagPtr->tabArrayPtr) {
        if (tagPtr->tabArrayPtr) ZuFree(tagPtr->tabArrayPtr);
        tagPtr->tabArrayPtr = d.tabArrayPtr;
    }
    tagPtr->relief = d.relief;
    tagPtr->justify = static_cast<Zu_Justify>(d.justify);
    tagPtr->lMargin1 = d.lMargin1;
    tagPtr->lMargin2 = d.lMargin2;
    tagPtr->offset = d.offset;
    tagPtr->overstrike = d.overstrike;
    tagPtr->rMargin = d.rMargin;
    tagPtr->spacing1 = d.spacing1;
    tagPtr->spacing2 = d.spacing2;
    tagPtr->spacing3 = d.spacing3;
    tagPtr->underline = d.underline;
    tagPtr->elide = tagPtr->elideString ? d.elide : 0;
    // What is elided may have changed: cached display forms are stale.
    if (mask & TAG_ELIDE) textPtr->sharedTextPtr->stateEpoch++;
    tagPtr->borderWidth = std::clamp(tagPtr->borderWidth, 0, 32767);

    if (tagPtr == textPtr->selTagPtr) ZuTextSelTagConfigured(textPtr);
    ZuTextTagSetDisplayFlags(tagPtr);
    if (!isNew) ZuTextRedrawTag(textPtr->sharedTextPtr, nullptr, nullptr, nullptr, tagPtr, 1);
    return TCL_OK;
}

void ZuTextDeleteTag(ZuText *textPtr, ZuTextTag *tagPtr) {
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    // The toggles go from the whole content, whatever lines the peer shows:
    // none may outlive the tag.
    ZuTextIndex first, last;
    WholeText(textPtr, &first, &last);
    if (ZuBTreeTag(&first, &last, tagPtr, 0)) {
        // A range of it may have been elided or cached as a display form.
        if (tagPtr->elideString) sharedTextPtr->stateEpoch++;
    }
    // Bindings go by name; every peer's "sel" shares its name, so those
    // stay while the content lives.
    if (sharedTextPtr->bindingTable && tagPtr->textPtr == nullptr) {
        Zu_DeleteAllBindings(sharedTextPtr->bindingTable,
                             const_cast<char *>(Zu_GetUid(tagPtr->name)));
    }
    // On top first, so that the remaining priorities stay dense.
    ZuTextChangeTagPriority(textPtr, tagPtr, sharedTextPtr->numTags - 1);
    sharedTextPtr->numTags--;
    if (tagPtr->textPtr == nullptr) {
        // The name lives in the entry: it is not used after this.
        if (Tcl_HashEntry *hPtr = Tcl_FindHashEntry(&sharedTextPtr->tagTable, tagPtr->name)) {
            Tcl_DeleteHashEntry(hPtr);
        }
    }
    ZuTextFreeTag(textPtr, tagPtr);
}

void ZuTextFreeTag(ZuText *textPtr, ZuTextTag *tagPtr) {
    if (tagPtr->textPtr && tagPtr->textPtr != textPtr) {
        Tcl_Panic("Tag being deleted from wrong widget");
    }
    Zu_FreeConfigOptions(tagPtr, tagPtr->optionTable, textPtr->core.zuwin);
    if (tagPtr->tabArrayPtr) ZuFree(tagPtr->tabArrayPtr);
    // No peer may keep it among the tags under its mouse.
    for (ZuText *peer = textPtr->sharedTextPtr->peers; peer; peer = peer->next) {
        int j = 0;
        for (int i = 0; i < peer->numCurTags; i++) {
            if (peer->curTagArrayPtr[i] != tagPtr)
                peer->curTagArrayPtr[j++] = peer->curTagArrayPtr[i];
        }
        peer->numCurTags = j;
    }
    if (textPtr->selTagPtr == tagPtr) textPtr->selTagPtr = nullptr;
    ZuText *ownerPtr = tagPtr->textPtr;
    ZuFree(tagPtr);
    if (ownerPtr) ZuTextDecrRefCount(ownerPtr);
}

void ZuTextTagChangeRange(ZuText *textPtr, ZuTextTag *tagPtr, ZuTextIndex *index1Ptr,
                          ZuTextIndex *index2Ptr, int add) {
    ZuSharedText *sharedTextPtr = textPtr->sharedTextPtr;
    if (tagPtr->affectsDisplay) {
        // What changes: the parts not yet tagged for an add, the tagged
        // ones for a removal.
        ZuTextRedrawTag(sharedTextPtr, nullptr, index1Ptr, index2Ptr, tagPtr, add ? 0 : 1);
    } else {
        ZuTextEventuallyRepick(textPtr);
    }
    if (!ZuBTreeTag(index1Ptr, index2Ptr, tagPtr, add)) return;
    if (tagPtr == textPtr->selTagPtr) {
        textPtr->abortSelections = 1;
        ZuTextSelectionChanged(textPtr, add);
    }
}
