// szuTheme.cc -- the themed layer's registry: themes, the styles within
// them, element classes and element factories, all per interpreter, and
// the order in which an element option gets its value.
//
// An element option comes from the widget's option of the same name, else
// the style's state map, else the style's default, else the element's own
// default. Element records are not per widget: each class has one scratch
// record, filled just before each size or draw call.

#include "szu/szuInt.h"

#include <atomic>

namespace {

// Keeps the themes, styles, element classes and factories of an interpreter and fills in element
// options when an element is sized or drawn. The package record hangs on the interpreter under
// this key, and the public calls find it through SzuGetPackage. Themes own their styles and
// element classes and fall back to their parent theme, while styles fall back to a parent style
// derived from their name. A size or draw call goes through InitializeElementRecord, which asks
// the widget, then Resolve, then the class defaults. Szu_StylePkgInit must run first, since it
// creates the default theme and the null element that the fallbacks end in.
constexpr const char *kPackageKey = "Szu";

// The null element: no options, no size, draws nothing.
struct NullElement {
    Tcl_Obj *unused;
};
// The end marker is the sole entry, so a class made from this table has zero resources and its
// record is never filled.
const Szu_ElementOptionSpec nullElementOptions[] = {{nullptr, ZU_OPTION_STRING, 0, nullptr}};
// Leaves the output values alone, so the zeros that Szu_ElementSize stored beforehand stand as the
// result.
void NullElementSize(void *, void *, Zu_Window, int *, int *, Szu_Padding *) {}
void NullElementDraw(void *, void *, Zu_Window, Drawable, Szu_Box, Szu_State) {}
const Szu_ElementSpec nullElementSpec = {ZU_STYLE_VERSION_2, sizeof(NullElement),
                                         nullElementOptions, NullElementSize, NullElementDraw};

// Stands in when a theme has no check of its own, so Szu_UseTheme can call enabledProc without
// testing for null.
int AlwaysEnabled(Szu_Theme, void *) { return 1; }

// ------------------------------------------------------------------
// Styles.
// ------------------------------------------------------------------

// Bumped by every change of a style's settings or defaults; a style's
// resolved options are valid only for the count they were made at.
std::atomic<unsigned int> settingsGeneration{1};

// Where a style chain keeps one option: its first map and first default.
struct ResolvedOption {
    // Both pointers are borrowed from the style tables and hold no reference. They are valid just
    // as long as settingsGeneration stays the same.
    Tcl_Obj *map;
    Tcl_Obj *value;
};

void ClearResolved(Szu_Style style) {
    Tcl_HashSearch search;
    for (Tcl_HashEntry *e = Tcl_FirstHashEntry(&style->resolvedTable, &search); e;
         e = Tcl_NextHashEntry(&search)) {
        ZuFree(Tcl_GetHashValue(e));
    }
    Tcl_DeleteHashTable(&style->resolvedTable);
    // Deleting a Tcl hash table leaves it unusable, so it is set up again at once for the next
    // Resolve. FreeStyle therefore has to delete it once more.
    Tcl_InitHashTable(&style->resolvedTable, TCL_STRING_KEYS);
}

// Resolve --
//   The first map and the first default an option has along the style's
//   parents, looked up once per option until a setting changes.
const ResolvedOption *Resolve(Szu_Style style, const char *optionName) {
    unsigned int generation = settingsGeneration.load(std::memory_order_relaxed);
    // Stale entries are dropped when the style is next asked, not when a setting changes. One
    // change therefore costs a single increment, however many styles exist.
    if (style->resolvedGeneration != generation) {
        ClearResolved(style);
        style->resolvedGeneration = generation;
    }
    int isNew;
    Tcl_HashEntry *entry = Tcl_CreateHashEntry(&style->resolvedTable, optionName, &isNew);
    if (!isNew) return static_cast<ResolvedOption *>(Tcl_GetHashValue(entry));
    auto *r = ZuAlloc<ResolvedOption>();
    // Options that are set nowhere are remembered as two nulls, so asking for them again does not
    // walk the parents a second time.
    r->map = r->value = nullptr;
    // The map and the default are searched for separately and may come from different styles. If
    // "A.B" has just a map and "B" a map and a default, the result pairs the map of "A.B" with the
    // default of "B".
    for (Szu_Style s = style; s && !r->map; s = s->parentStyle) {
        if (Tcl_HashEntry *e = Tcl_FindHashEntry(&s->settingsTable, optionName)) {
            r->map = static_cast<Tcl_Obj *>(Tcl_GetHashValue(e));
        }
    }
    for (Szu_Style s = style; s && !r->value; s = s->parentStyle) {
        if (Tcl_HashEntry *e = Tcl_FindHashEntry(&s->defaultsTable, optionName)) {
            r->value = static_cast<Tcl_Obj *>(Tcl_GetHashValue(e));
        }
    }
    Tcl_SetHashValue(entry, r);
    return r;
}

Szu_Style NewStyle(Szu_Theme theme, Szu_Style parent) {
    auto *style = ZuAlloc<Szu_Style_>();
    style->styleName = nullptr;
    Tcl_InitHashTable(&style->settingsTable, TCL_STRING_KEYS);
    Tcl_InitHashTable(&style->defaultsTable, TCL_STRING_KEYS);
    Tcl_InitHashTable(&style->resolvedTable, TCL_STRING_KEYS);
    // The counter starts at 1, so the first Resolve finds a mismatch and stamps the style with the
    // current count.
    style->resolvedGeneration = 0;
    style->layoutTemplate = nullptr;
    style->parentStyle = parent;
    // The cache is shared by the package's themes and styles. It is not the style's to free.
    style->cache = theme->cache;
    return style;
}

// Releases the reference StoreValue took for each value, then the table itself. The table is not
// set up again, so this suits teardown only.
void FreeObjValues(Tcl_HashTable *table) {
    Tcl_HashSearch search;
    for (Tcl_HashEntry *e = Tcl_FirstHashEntry(table, &search); e; e = Tcl_NextHashEntry(&search)) {
        Tcl_DecrRefCount(static_cast<Tcl_Obj *>(Tcl_GetHashValue(e)));
    }
    Tcl_DeleteHashTable(table);
}

// The parent style is left untouched, because it belongs to the theme's table and has its own turn
// in FreeTheme. That is why styles can be freed in any order.
void FreeStyle(Szu_Style style) {
    ClearResolved(style);
    Tcl_DeleteHashTable(&style->resolvedTable);
    FreeObjValues(&style->settingsTable);
    FreeObjValues(&style->defaultsTable);
    Szu_FreeLayoutTemplate(style->layoutTemplate);
    ZuFree(style);
}

// ------------------------------------------------------------------
// Element classes.
// ------------------------------------------------------------------

Szu_ElementClass NewElementClass(const char *name, const Szu_ElementSpec *specPtr,
                                 void *clientData) {
    // The name, spec and client data are kept as pointers and not copied, so they must outlive the
    // class.
    auto *eclass = ZuAlloc<Szu_ElementClass_>();
    eclass->name = name;
    eclass->specPtr = specPtr;
    eclass->clientData = clientData;
    // At least one pointer's worth is allocated, so even a spec with elementSize 0 gets a real
    // record.
    size_t size = std::max<size_t>(specPtr->elementSize, sizeof(void *));
    eclass->elementRecord = Tcl_Alloc(static_cast<unsigned>(size));
    memset(eclass->elementRecord, 0, size);
    int n = 0;
    while (specPtr->options[n].optionName != nullptr) n++;
    eclass->nResources = n;
    // The extra slot keeps the request above zero bytes when the element has no options.
    eclass->defaultValues = ZuAlloc<Tcl_Obj *>(static_cast<size_t>(n + 1));
    for (int i = 0; i < n; i++) {
        const char *def = specPtr->options[i].defaultValue;
        eclass->defaultValues[i] = def ? Tcl_NewStringObj(def, -1) : nullptr;
        // The class holds its own reference to each default until FreeElementClass releases it.
        // Options without a default text keep a null here.
        if (def) Tcl_IncrRefCount(eclass->defaultValues[i]);
    }
    // The key is the address of the widget option table itself, not a string, hence one-word keys.
    Tcl_InitHashTable(&eclass->optMapCache, TCL_ONE_WORD_KEYS);
    return eclass;
}

// Frees what NewElementClass and OptionMap allocated. The spec and client data are left alone,
// since a cloned element shares them with its source class.
void FreeElementClass(Szu_ElementClass eclass) {
    for (int i = 0; i < eclass->nResources; i++) {
        if (eclass->defaultValues[i]) Tcl_DecrRefCount(eclass->defaultValues[i]);
    }
    ZuFree(eclass->defaultValues);
    Tcl_HashSearch search;
    for (Tcl_HashEntry *e = Tcl_FirstHashEntry(&eclass->optMapCache, &search); e;
         e = Tcl_NextHashEntry(&search)) {
        ZuFree(Tcl_GetHashValue(e));
    }
    Tcl_DeleteHashTable(&eclass->optMapCache);
    Tcl_Free(static_cast<char *>(eclass->elementRecord));
    ZuFree(eclass);
}

// MatchWidgetOption --
//   The option of a widget table (and its chain) named exactly like the
//   element option that can feed it: it keeps its value as an object and
//   has the element option's type, or the element option takes strings.
const Zu_OptionSpec *MatchWidgetOption(const Szu_ElementOptionSpec *elementOption,
                                       Zu_OptionTable optionTable) {
    // The first option with the right name settles the matter. If it stores no object or has the
    // wrong type, the answer is null and later tables in the chain are not tried.
    for (OptionTable *t = ZuOptTable(optionTable); t; t = t->nextPtr) {
        for (int i = 0; i < t->numOptions; i++) {
            const Zu_OptionSpec *spec = t->options[i].specPtr;
            if (strcmp(spec->optionName, elementOption->optionName) != 0) continue;
            bool typeOK =
                spec->type == elementOption->type || elementOption->type == ZU_OPTION_STRING;
            // A negative objOffset marks an option whose value is not kept as an object in the
            // widget record, so there is nothing to read from.
            return (spec->objOffset >= 0 && typeOK) ? spec : nullptr;
        }
    }
    return nullptr;
}

// OptionMap --
//   Per element option, the widget option that feeds it (or NULL), worked
//   out once per widget option table.
const Zu_OptionSpec **OptionMap(Szu_ElementClass eclass, Zu_OptionTable optionTable) {
    int isNew;
    Tcl_HashEntry *entry =
        Tcl_CreateHashEntry(&eclass->optMapCache, reinterpret_cast<char *>(optionTable), &isNew);
    if (!isNew) return static_cast<const Zu_OptionSpec **>(Tcl_GetHashValue(entry));
    // As with the defaults, one slot more than needed avoids an empty allocation.
    auto map = ZuAlloc<const Zu_OptionSpec *>(static_cast<size_t>(eclass->nResources + 1));
    for (int i = 0; i < eclass->nResources; i++) {
        // Misses are stored as null too, so the comparison of names is done once per pair of
        // element class and option table.
        map[i] = MatchWidgetOption(&eclass->specPtr->options[i], optionTable);
    }
    Tcl_SetHashValue(entry, map);
    return map;
}

// InitializeElementRecord --
//   Gives every option of the element its value for this widget, style
//   and state, and replaces colours, fonts and borders by their cached
//   allocated forms. False when one of those cannot be allocated: the
//   element is then neither sized nor drawn.
bool InitializeElementRecord(Szu_ElementClass eclass, Szu_Style style, void *recordPtr,
                             Zu_OptionTable optionTable, Zu_Window zuwin, Szu_State state) {
    // Without a widget record or an option table there is nothing to read from, and the values
    // come from the style and the class alone.
    const Zu_OptionSpec **map =
        (recordPtr && optionTable) ? OptionMap(eclass, optionTable) : nullptr;
    // The record is shared by all uses of the class and is overwritten by the next size or draw
    // call for it. An element must not keep values from it between calls.
    char *elementRecord = static_cast<char *>(eclass->elementRecord);
    Szu_ResourceCache cache = style->cache;
    for (int i = 0; i < eclass->nResources; i++) {
        const Szu_ElementOptionSpec *option = &eclass->specPtr->options[i];
        Tcl_Obj *value = nullptr;
        if (map && map[i]) {
            // A null in the widget record means the option is not set there, and the search goes
            // on with the style.
            value =
                *reinterpret_cast<Tcl_Obj **>(static_cast<char *>(recordPtr) + map[i]->objOffset);
        }
        // The order of these steps is the precedence. A style map without a matching pair gives
        // null and lets the default through, so a map for "active" alone does not hide the default
        // in other states.
        if (value == nullptr) value = Szu_StyleMap(style, option->optionName, state);
        if (value == nullptr) value = Szu_StyleDefault(style, option->optionName);
        if (value == nullptr) value = eclass->defaultValues[i];
        if (value != nullptr) {
            switch (option->type) {
            // The allocated form from the cache takes the place of the value, so size and draw
            // procedures find the resource ready. Other types are passed on unchanged.
            case ZU_OPTION_COLOR: value = Szu_UseColor(cache, zuwin, value); break;
            case ZU_OPTION_FONT: value = Szu_UseFont(cache, zuwin, value); break;
            case ZU_OPTION_BORDER: value = Szu_UseBorder(cache, zuwin, value); break;
            default: break;
            }
            // Stops with the record partly filled from this call and partly from an earlier one,
            // so callers must not hand it to the element after false.
            if (value == nullptr) return false;
        }
        *reinterpret_cast<Tcl_Obj **>(elementRecord + option->offset) = value;
    }
    return true;
}

// ------------------------------------------------------------------
// Themes and the package.
// ------------------------------------------------------------------

Szu_Theme NewTheme(Szu_ResourceCache cache, Szu_Theme parent) {
    auto *theme = ZuAlloc<Szu_Theme_>();
    theme->parentPtr = parent;
    Tcl_InitHashTable(&theme->elementTable, TCL_STRING_KEYS);
    Tcl_InitHashTable(&theme->styleTable, TCL_STRING_KEYS);
    theme->enabledProc = AlwaysEnabled;
    theme->enabledData = nullptr;
    theme->cache = cache;
    // Must come after the style table and the cache are set, because creating a style uses both.
    // The name "." is handled without reading rootStyle, which has no value yet at this point.
    theme->rootStyle = Szu_GetStyle(theme, ".");
    return theme;
}

// Frees what the theme owns, its element classes and styles. The parent theme and the shared cache
// are left for Szu_StylePkgFree.
void FreeTheme(Szu_Theme theme) {
    Tcl_HashSearch search;
    for (Tcl_HashEntry *e = Tcl_FirstHashEntry(&theme->elementTable, &search); e;
         e = Tcl_NextHashEntry(&search)) {
        FreeElementClass(static_cast<Szu_ElementClass>(Tcl_GetHashValue(e)));
    }
    Tcl_DeleteHashTable(&theme->elementTable);
    for (Tcl_HashEntry *e = Tcl_FirstHashEntry(&theme->styleTable, &search); e;
         e = Tcl_NextHashEntry(&search)) {
        FreeStyle(static_cast<Szu_Style>(Tcl_GetHashValue(e)));
    }
    Tcl_DeleteHashTable(&theme->styleTable);
    ZuFree(theme);
}

void ThemeChangedProc(ClientData clientData) {
    auto *pkgPtr = static_cast<StylePackageData *>(clientData);
    // Cleared before the script runs, so a style change made by the script itself can schedule
    // another announcement instead of being lost.
    pkgPtr->themeChangePending = 0;
    Tcl_Interp *interp = pkgPtr->interp;
    // The script may delete the interpreter, so it is held until the error handling is done. The
    // package record has no such protection and is not touched after the script.
    Tcl_Preserve(interp);
    if (Tcl_EvalEx(interp, "szu::ThemeChanged", -1, TCL_EVAL_GLOBAL) != TCL_OK) {
        Tcl_AddErrorInfo(interp, "\n    (\"szu::ThemeChanged\" script)");
        Tcl_BackgroundException(interp, TCL_ERROR);
    }
    Tcl_Release(interp);
}

// Szu_StylePkgFree --
//   The interpreter is going away: cancels a pending announcement, frees
//   themes, factories and the cache, then runs the cleanups, newest first.
void Szu_StylePkgFree(ClientData clientData, Tcl_Interp *) {
    auto *pkgPtr = static_cast<StylePackageData *>(clientData);
    // An idle call left in the queue would run later with a freed package record.
    if (pkgPtr->themeChangePending) Tcl_CancelIdleCall(ThemeChangedProc, pkgPtr);
    Tcl_HashSearch search;
    for (Tcl_HashEntry *e = Tcl_FirstHashEntry(&pkgPtr->themeTable, &search); e;
         e = Tcl_NextHashEntry(&search)) {
        FreeTheme(static_cast<Szu_Theme>(Tcl_GetHashValue(e)));
    }
    Tcl_DeleteHashTable(&pkgPtr->themeTable);
    for (Tcl_HashEntry *e = Tcl_FirstHashEntry(&pkgPtr->factoryTable, &search); e;
         e = Tcl_NextHashEntry(&search)) {
        // Frees the record alone; the client data given with a factory stays with whoever
        // registered it.
        ZuFree(Tcl_GetHashValue(e));
    }
    Tcl_DeleteHashTable(&pkgPtr->factoryTable);
    // The cache goes after the themes, whose styles point to it.
    SzuCacheFree(pkgPtr->cache);
    // Runs after the themes are gone, so data registered for cleanup is still there while they are
    // being freed. Each entry is unlinked before its procedure is called.
    while (SzuCleanup *c = pkgPtr->cleanupList) {
        pkgPtr->cleanupList = c->next;
        c->proc(c->clientData);
        ZuFree(c);
    }
    ZuFree(pkgPtr);
}

}  // namespace

// Gives null when the package was not set up in this interpreter.
StylePackageData *SzuGetPackage(Tcl_Interp *interp) {
    return static_cast<StylePackageData *>(Tcl_GetAssocData(interp, kPackageKey, nullptr));
}

// The counter is shared by the whole process, so a change in one interpreter also makes the others
// resolve afresh, which costs time but not correctness. Relaxed order is enough because the number
// carries no other data with it.
void SzuSettingsChanged() { settingsGeneration.fetch_add(1, std::memory_order_relaxed); }

void SzuThemeChanged(StylePackageData *pkgPtr) {
    // Ten changes in a row queue one idle call, as the flag stays set until ThemeChangedProc
    // starts.
    if (pkgPtr->themeChangePending) return;
    pkgPtr->themeChangePending = 1;
    Tcl_DoWhenIdle(ThemeChangedProc, pkgPtr);
}

Szu_ElementClass SzuNullElement(Szu_Theme defaultTheme) {
    Tcl_HashEntry *entry = Tcl_FindHashEntry(&defaultTheme->elementTable, "");
    // The empty name is registered once by Szu_StylePkgInit, so a miss means a theme was passed
    // that is not the root of the chain, or setup has not finished.
    if (entry == nullptr) Tcl_Panic("SzuNullElement: no null element");
    return static_cast<Szu_ElementClass>(Tcl_GetHashValue(entry));
}

int Szu_StylePkgInit(Tcl_Interp *interp) {
    auto *pkgPtr = ZuAlloc<StylePackageData>();
    // The zeros matter: the first theme is created while defaultTheme is still null, and the
    // cleanup list and the pending flag start out empty.
    memset(pkgPtr, 0, sizeof *pkgPtr);
    pkgPtr->interp = interp;
    Tcl_InitHashTable(&pkgPtr->themeTable, TCL_STRING_KEYS);
    Tcl_InitHashTable(&pkgPtr->factoryTable, TCL_STRING_KEYS);
    pkgPtr->cache = SzuCacheCreate(interp);
    // Must precede the calls below, which find the package through the interpreter. From here on
    // the interpreter's deletion frees the record, so the error returns do not.
    Tcl_SetAssocData(interp, kPackageKey, Szu_StylePkgFree, pkgPtr);

    Szu_Theme defaultTheme = Szu_CreateTheme(interp, "default", nullptr);
    pkgPtr->defaultTheme = pkgPtr->currentTheme = defaultTheme;
    // Registered right after the default theme exists, because a failed element search ends in
    // this entry.
    Szu_RegisterElement(interp, defaultTheme, "", &nullElementSpec, nullptr);
    if (SzuStyleCmdInit(interp, pkgPtr) != TCL_OK) return TCL_ERROR;
    return Szu_RegisterElementFactory(interp, "from", Szu_CloneElement, nullptr);
}

extern "C" Szu_Theme Szu_CreateTheme(Tcl_Interp *interp, const char *name, Szu_Theme parent) {
    StylePackageData *pkgPtr = SzuGetPackage(interp);
    if (pkgPtr == nullptr) return nullptr;
    int isNew;
    Tcl_HashEntry *entry = Tcl_CreateHashEntry(&pkgPtr->themeTable, name, &isNew);
    if (!isNew) {
        ZuError(interp, {"SZU", "THEME", "EXISTS"}, "Theme %s already exists", name);
        return nullptr;
    }
    // A theme without a parent falls back to the default theme. For the default theme itself
    // defaultTheme is still null, so it becomes the end of the chain.
    if (parent == nullptr) parent = pkgPtr->defaultTheme;
    Szu_Theme theme = NewTheme(pkgPtr->cache, parent);
    Tcl_SetHashValue(entry, theme);
    return theme;
}

extern "C" void Szu_SetThemeEnabledProc(Szu_Theme theme, Szu_ThemeEnabledProc *proc,
                                        void *clientData) {
    // Passing null restores the check that accepts the theme.
    theme->enabledProc = proc ? proc : AlwaysEnabled;
    theme->enabledData = clientData;
}

extern "C" Szu_Theme Szu_GetTheme(Tcl_Interp *interp, const char *name) {
    StylePackageData *pkgPtr = SzuGetPackage(interp);
    if (pkgPtr == nullptr) return nullptr;
    Tcl_HashEntry *entry = Tcl_FindHashEntry(&pkgPtr->themeTable, name);
    if (entry == nullptr) {
        ZuError(interp, {"SZU", "LOOKUP", "THEME", name}, "theme \"%s\" doesn't exist", name);
        return nullptr;
    }
    return static_cast<Szu_Theme>(Tcl_GetHashValue(entry));
}

extern "C" Szu_Theme Szu_GetCurrentTheme(Tcl_Interp *interp) {
    StylePackageData *pkgPtr = SzuGetPackage(interp);
    return pkgPtr ? pkgPtr->currentTheme : nullptr;
}

extern "C" Szu_Theme Szu_GetDefaultTheme(Tcl_Interp *interp) {
    StylePackageData *pkgPtr = SzuGetPackage(interp);
    return pkgPtr ? pkgPtr->defaultTheme : nullptr;
}

// A theme that is not enabled is replaced by its nearest enabled ancestor, and the call still
// returns TCL_OK. If the whole chain refuses, or theme is null, the process panics.
extern "C" int Szu_UseTheme(Tcl_Interp *interp, Szu_Theme theme) {
    StylePackageData *pkgPtr = SzuGetPackage(interp);
    while (theme && !theme->enabledProc(theme, theme->enabledData)) theme = theme->parentPtr;
    if (theme == nullptr) Tcl_Panic("No themes available?");
    pkgPtr->currentTheme = theme;
    SzuThemeChanged(pkgPtr);
    return TCL_OK;
}

extern "C" void Szu_RegisterCleanup(Tcl_Interp *interp, void *clientData, Szu_CleanupProc *proc) {
    StylePackageData *pkgPtr = SzuGetPackage(interp);
    auto *c = ZuAlloc<SzuCleanup>();
    c->clientData = clientData;
    c->proc = proc;
    // Adding at the head is what makes the cleanups run newest first.
    c->next = pkgPtr->cleanupList;
    pkgPtr->cleanupList = c;
}

// Creates the style on first use, so callers do not get null. The same name in the same theme
// gives the same pointer until the theme is freed.
extern "C" Szu_Style Szu_GetStyle(Szu_Theme theme, const char *name) {
    int isNew;
    Tcl_HashEntry *entry = Tcl_CreateHashEntry(&theme->styleTable, name, &isNew);
    if (!isNew) return static_cast<Szu_Style>(Tcl_GetHashValue(entry));
    // "A.B" inherits from "B"; a plain name from the root style ".".
    Szu_Style parent = nullptr;
    if (strcmp(name, ".") != 0) {
        const char *dot = strchr(name, '.');
        // Cutting at the first dot makes "X.Y.Z" a child of "Y.Z", which is a child of "Z", whose
        // parent is the root style. Missing parents are created on the way. The name gets shorter
        // with each step, so the recursion cannot meet its own unfinished entry.
        parent = dot ? Szu_GetStyle(theme, dot + 1) : theme->rootStyle;
        // The recursion may have grown the table: find our entry again.
        entry = Tcl_FindHashEntry(&theme->styleTable, name);
    }
    Szu_Style style = NewStyle(theme, parent);
    // Points at the key inside the hash entry, because the caller's string may not last. It lives
    // as long as the entry does.
    style->styleName = static_cast<const char *>(Tcl_GetHashKey(&theme->styleTable, entry));
    Tcl_SetHashValue(entry, style);
    return style;
}

extern "C" const char *Szu_StyleName(Szu_Style style) { return style->styleName; }

extern "C" Tcl_Obj *Szu_StyleMap(Szu_Style style, const char *optionName, Szu_State state) {
    // The first style with a map decides, even when no pair matches.
    const ResolvedOption *r = Resolve(style, optionName);
    // The null interpreter keeps a state without a match from leaving an error message; here that
    // is an ordinary outcome.
    return r->map ? Szu_StateMapLookup(nullptr, r->map, state) : nullptr;
}

extern "C" Tcl_Obj *Szu_StyleDefault(Szu_Style style, const char *optionName) {
    return Resolve(style, optionName)->value;
}

// Looks up one option in the same order as InitializeElementRecord, but without element defaults.
// It returns the raw value, does not compare types and allocates no resources, and gives null when
// nothing is set.
extern "C" Tcl_Obj *Szu_QueryStyle(Szu_Style style, void *recordPtr, Zu_OptionTable optionTable,
                                   const char *optionName, Szu_State state) {
    if (recordPtr && optionTable) {
        for (OptionTable *t = ZuOptTable(optionTable); t; t = t->nextPtr) {
            bool found = false;
            for (int i = 0; i < t->numOptions && !found; i++) {
                const Zu_OptionSpec *spec = t->options[i].specPtr;
                if (strcmp(spec->optionName, optionName) != 0) continue;
                found = true;
                if (spec->objOffset >= 0) {
                    Tcl_Obj *value = *reinterpret_cast<Tcl_Obj **>(static_cast<char *>(recordPtr) +
                                                                   spec->objOffset);
                    if (value) return value;
                }
            }
            // The first table that names the option hides later ones, even if its value is null or
            // not kept as an object.
            if (found) break;
        }
    }
    Tcl_Obj *value = Szu_StyleMap(style, optionName, state);
    return value ? value : Szu_StyleDefault(style, optionName);
}

extern "C" Szu_ElementClass Szu_RegisterElement(Tcl_Interp *interp, Szu_Theme theme,
                                                const char *elementName,
                                                const Szu_ElementSpec *specPtr, void *clientData) {
    // Checked before the table is touched, so a refused spec leaves no entry without a class.
    if (specPtr->version != ZU_STYLE_VERSION_2) {
        ZuError(interp, {"SZU", "REGISTER_ELEMENT", "VERSION"},
                "Internal error: Szu_RegisterElement (%s): invalid version", elementName);
        return nullptr;
    }
    int isNew;
    Tcl_HashEntry *entry = Tcl_CreateHashEntry(&theme->elementTable, elementName, &isNew);
    // An existing class is not replaced, since pointers handed out earlier refer to it.
    if (!isNew) {
        ZuError(interp, {"SZU", "REGISTER_ELEMENT", "DUPE"}, "Duplicate element %s", elementName);
        return nullptr;
    }
    // The class name is the hash key itself, which lets the caller's string go away after the
    // call.
    const char *name = static_cast<const char *>(Tcl_GetHashKey(&theme->elementTable, entry));
    Szu_ElementClass eclass = NewElementClass(name, specPtr, clientData);
    Tcl_SetHashValue(entry, eclass);
    return eclass;
}

extern "C" int Szu_RegisterElementSpec(Szu_Theme theme, const char *elementName,
                                       const Szu_ElementSpec *specPtr, void *clientData) {
    return Szu_RegisterElement(nullptr, theme, elementName, specPtr, clientData) ? TCL_OK
                                                                                 : TCL_ERROR;
}

extern "C" Szu_ElementClass Szu_GetElement(Szu_Theme theme, const char *name) {
    // Remembers the last theme visited, because the loop variable is null once the chain is
    // exhausted.
    Szu_Theme last = theme;
    for (; theme; theme = theme->parentPtr) {
        last = theme;
        // The full name, then every suffix after a ".".
        for (const char *p = name; p;) {
            // For "A.B.c" this tries "A.B.c", "B.c" and "c" in one theme before moving to its
            // parent. A plain "c" in the child theme therefore wins over a full "A.B.c" in the
            // parent.
            Tcl_HashEntry *entry = Tcl_FindHashEntry(&theme->elementTable, p);
            if (entry) return static_cast<Szu_ElementClass>(Tcl_GetHashValue(entry));
            p = strchr(p, '.');
            if (p) p++;
        }
    }
    // The chain normally ends in the default theme, which holds the null element, so an unknown
    // name gives a class that takes no space and draws nothing.
    return SzuNullElement(last);
}

extern "C" const char *Szu_ElementClassName(Szu_ElementClass eclass) { return eclass->name; }

extern "C" int Szu_RegisterElementFactory(Tcl_Interp *interp, const char *name,
                                          Szu_ElementFactory *factory, void *clientData) {
    StylePackageData *pkgPtr = SzuGetPackage(interp);
    int isNew;
    Tcl_HashEntry *entry = Tcl_CreateHashEntry(&pkgPtr->factoryTable, name, &isNew);
    // A second registration under the same name overwrites the existing record in place, so the
    // later factory is used from then on.
    FactoryRec *rec =
        isNew ? ZuAlloc<FactoryRec>() : static_cast<FactoryRec *>(Tcl_GetHashValue(entry));
    rec->factory = factory;
    rec->clientData = clientData;
    Tcl_SetHashValue(entry, rec);
    return TCL_OK;
}

extern "C" void Szu_ElementSize(Szu_ElementClass eclass, Szu_Style style, void *recordPtr,
                                Zu_OptionTable optionTable, Zu_Window zuwin, Szu_State state,
                                int *widthPtr, int *heightPtr, Szu_Padding *paddingPtr) {
    *widthPtr = *heightPtr = 0;
    *paddingPtr = Szu_UniformPadding(0);
    // Width, height and padding were set to zero before this, so an element whose colours or fonts
    // cannot be allocated takes up no room.
    if (InitializeElementRecord(eclass, style, recordPtr, optionTable, zuwin, state)) {
        eclass->specPtr->size(eclass->clientData, eclass->elementRecord, zuwin, widthPtr, heightPtr,
                              paddingPtr);
    }
}

extern "C" void Szu_DrawElement(Szu_ElementClass eclass, Szu_Style style, void *recordPtr,
                                Zu_OptionTable optionTable, Zu_Window zuwin, Drawable d, Szu_Box b,
                                Szu_State state) {
    // An empty box ends the call before any option is looked up or colour allocated.
    if (b.width <= 0 || b.height <= 0) return;
    if (InitializeElementRecord(eclass, style, recordPtr, optionTable, zuwin, state)) {
        eclass->specPtr->draw(eclass->clientData, eclass->elementRecord, zuwin, d, b, state);
    }
}

extern "C" int Szu_RegisterLayoutTemplate(Szu_Theme theme, const char *layoutName,
                                          Szu_LayoutTemplate layoutTemplate) {
    // The layout is stored in the style of the same name, which is created if needed. The style
    // takes ownership of the template and frees the one it held before.
    Szu_Style style = Szu_GetStyle(theme, layoutName);
    Szu_FreeLayoutTemplate(style->layoutTemplate);
    style->layoutTemplate = layoutTemplate;
    return TCL_OK;
}

extern "C" void Szu_RegisterLayout(Szu_Theme theme, const char *layoutName, Szu_LayoutSpec spec) {
    // The built template passes straight to the style, so the caller has nothing to free.
    Szu_RegisterLayoutTemplate(theme, layoutName, Szu_BuildLayoutTemplate(spec));
}

extern "C" Szu_LayoutTemplate Szu_FindLayoutTemplate(Szu_Theme theme, const char *layoutName) {
    for (; theme; theme = theme->parentPtr) {
        // Tries the style and its parents in one theme, then the same name in the parent theme.
        // For "A.B" that is "A.B", "B" and ".", and so on up the chain. Szu_GetStyle creates
        // missing styles as it goes, so a search can add empty ones.
        for (Szu_Style style = Szu_GetStyle(theme, layoutName); style; style = style->parentStyle) {
            if (style->layoutTemplate) return style->layoutTemplate;
        }
    }
    return nullptr;
}

int Szu_CloneElement(Tcl_Interp *interp, void *, Szu_Theme theme, const char *elementName, int objc,
                     Tcl_Obj *const objv[]) {
    // The words counted here are those after the element type, so the first one names the source
    // theme.
    if (objc <= 0 || objc > 2) {
        Tcl_WrongNumArgs(interp, 0, objv, "theme ?element?");
        return TCL_ERROR;
    }
    Szu_Theme fromTheme = Szu_GetTheme(interp, Tcl_GetString(objv[0]));
    if (fromTheme == nullptr) return TCL_ERROR;
    // Without a second word the new element's own name is looked up in the source theme. A name
    // found nowhere yields the null element, which is then copied like any other.
    Szu_ElementClass eclass =
        Szu_GetElement(fromTheme, objc == 2 ? Tcl_GetString(objv[1]) : elementName);
    // The copy shares the spec and client data with its source but gets its own record, defaults
    // and option maps.
    if (Szu_RegisterElement(interp, theme, elementName, eclass->specPtr, eclass->clientData) ==
        nullptr) {
        return TCL_ERROR;
    }
    return TCL_OK;
}
