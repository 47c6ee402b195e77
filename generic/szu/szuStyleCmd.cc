// szuStyleCmd.cc -- the szu::style command: style defaults and state maps,
// lookups, layouts, themes and elements, all working on the current theme.
//
// Every change that can alter what widgets look like announces a theme
// change, so that szu::ThemeChanged runs once at idle time after a burst
// of them.

#include "szu/szuInt.h"

namespace {

// Reads and changes the styles, layouts, themes and elements of one interpreter for scripts. A
// call enters through StyleObjCmd, and Szu_InvokeEnsemble walks the nested subcommand tables until
// it reaches a handler. The handlers share the package record that arrives as client data, and its
// currentTheme decides which theme they read or change. EvalInTheme swaps that field while a
// settings script runs, so the same subcommands then work on another theme. The package record
// must exist before SzuStyleCmdInit registers the command with it.
StylePackageData *Pkg(void *clientData) { return static_cast<StylePackageData *>(clientData); }

// The option/value pairs of a style's table as a flat list.
Tcl_Obj *TableToList(Tcl_HashTable *table) {
    // The pairs come out in hash order, not in the order they were configured.
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    Tcl_HashSearch search;
    for (Tcl_HashEntry *e = Tcl_FirstHashEntry(table, &search); e; e = Tcl_NextHashEntry(&search)) {
        Tcl_ListObjAppendElement(
            nullptr, result,
            Tcl_NewStringObj(static_cast<const char *>(Tcl_GetHashKey(table, e)), -1));
        Tcl_ListObjAppendElement(nullptr, result, static_cast<Tcl_Obj *>(Tcl_GetHashValue(e)));
    }
    return result;
}

// StoreValue --
//   Replaces the value of an option in a style's table.
void StoreValue(Tcl_HashTable *table, const char *option, Tcl_Obj *value) {
    // Resolved options keep bare pointers to the values stored here, so the generation must move
    // on whenever a value is replaced. Without this call a style could go on using an object that
    // was released below.
    SzuSettingsChanged();
    int isNew;
    Tcl_HashEntry *entry = Tcl_CreateHashEntry(table, option, &isNew);
    // The new value gains its reference before the old one loses its own. If both are the same
    // object with a single reference, the other order would free it and then store it.
    Tcl_IncrRefCount(value);
    if (!isNew) Tcl_DecrRefCount(static_cast<Tcl_Obj *>(Tcl_GetHashValue(entry)));
    Tcl_SetHashValue(entry, value);
}

// ConfigureOrMap --
//   "configure" and "map": words after the subcommand are the style, then
//   nothing (all pairs), one option (its value) or option/value pairs.
int ConfigureOrMap(StylePackageData *pkgPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[],
                   bool isMap) {
    // objc counts the command and subcommand words too. Three words ask for all pairs, four for
    // one option, and five, seven and so on set pairs; six is refused because its last option has
    // no value.
    if (objc < 3 || (objc > 5 && objc % 2 == 0)) {
        Tcl_WrongNumArgs(interp, 2, objv, "style ?-option ?value...??");
        return TCL_ERROR;
    }
    // Szu_GetStyle creates a style that does not exist yet, so even a plain query of an unknown
    // name adds an empty style to the current theme.
    Szu_Style style = Szu_GetStyle(pkgPtr->currentTheme, Tcl_GetString(objv[2]));
    Tcl_HashTable *table = isMap ? &style->settingsTable : &style->defaultsTable;
    if (objc == 3) {
        Tcl_SetObjResult(interp, TableToList(table));
        return TCL_OK;
    }
    if (objc == 4) {
        Tcl_HashEntry *entry = Tcl_FindHashEntry(table, Tcl_GetString(objv[3]));
        // An option that is not set in this very style leaves the result empty and is no error.
        // Parent styles are not searched here; the lookup subcommand does that.
        if (entry) Tcl_SetObjResult(interp, static_cast<Tcl_Obj *>(Tcl_GetHashValue(entry)));
        return TCL_OK;
    }
    int code = TCL_OK;
    for (int i = 3; i < objc; i += 2) {
        // The map is checked before it is stored, because drawing looks it up without an
        // interpreter to report errors to. A bad map ends the loop, but the pairs before it stay
        // stored.
        if (isMap && Szu_GetStateMapFromObj(interp, objv[i + 1]) == nullptr) {
            code = TCL_ERROR;
            break;
        }
        StoreValue(table, Tcl_GetString(objv[i]), objv[i + 1]);
    }
    // Reached after a bad map as well, since earlier pairs may already have changed the style. A
    // burst of such calls still leads to one announcement.
    SzuThemeChanged(pkgPtr);
    return code;
}

int StyleConfigureCmd(void *clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ConfigureOrMap(Pkg(clientData), interp, objc, objv, false);
}

int StyleMapCmd(void *clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return ConfigureOrMap(Pkg(clientData), interp, objc, objv, true);
}

int StyleLookupCmd(void *clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc < 4 || objc > 6) {
        Tcl_WrongNumArgs(interp, 2, objv, "style -option ?state? ?default?");
        return TCL_ERROR;
    }
    // With no state word the lookup runs for state 0, in which no state bit is set.
    Szu_State state = 0;
    if (objc > 4) {
        Szu_StateSpec spec;
        if (Szu_GetStateSpecFromObj(interp, objv[4], &spec) != TCL_OK) return TCL_ERROR;
        // The state word is written as a state spec, but here it describes an actual state, so the
        // off bits are dropped. For "active !disabled" the on bits are 1 and the off bits 2, and
        // the lookup uses state 1.
        state = spec.onbits;
    }
    Szu_Style style = Szu_GetStyle(Pkg(clientData)->currentTheme, Tcl_GetString(objv[2]));
    // No widget record or option table is passed, so the answer comes from the style chain alone:
    // the state map first, then the default.
    Tcl_Obj *result = Szu_QueryStyle(style, nullptr, nullptr, Tcl_GetString(objv[3]), state);
    // The caller's fallback counts only when neither a map nor a default gave a value. Without a
    // fallback the result stays empty and the command still succeeds.
    if (result == nullptr && objc == 6) result = objv[5];
    if (result) Tcl_SetObjResult(interp, result);
    return TCL_OK;
}

int StyleLayoutCmd(void *clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    StylePackageData *pkgPtr = Pkg(clientData);
    if (objc < 3 || objc > 4) {
        Tcl_WrongNumArgs(interp, 2, objv, "name ?spec?");
        return TCL_ERROR;
    }
    const char *name = Tcl_GetString(objv[2]);
    if (objc == 3) {
        // The search covers the parent styles and parent themes too, so the layout shown may be an
        // inherited one.
        Szu_LayoutTemplate layoutTemplate = Szu_FindLayoutTemplate(pkgPtr->currentTheme, name);
        if (layoutTemplate == nullptr) {
            return ZuError(interp, {"SZU", "LOOKUP", "LAYOUT", name}, "Layout %s not found", name);
        }
        Tcl_SetObjResult(interp, Szu_UnparseLayoutTemplate(layoutTemplate));
        return TCL_OK;
    }
    // The spec is parsed in full before anything is registered, so a bad spec leaves the old
    // layout in place.
    Szu_LayoutTemplate layoutTemplate = Szu_ParseLayoutTemplate(interp, objv[3]);
    if (layoutTemplate == nullptr) return TCL_ERROR;
    // Registration hands the template over to the style, which frees it when it is replaced or
    // when the style goes. It must not be used here afterwards.
    Szu_RegisterLayoutTemplate(pkgPtr->currentTheme, name, layoutTemplate);
    SzuThemeChanged(pkgPtr);
    return TCL_OK;
}

// EvalInTheme --
//   Runs a script with a theme temporarily current; the previous one is
//   current again afterwards, whatever the script did.
int EvalInTheme(StylePackageData *pkgPtr, Tcl_Interp *interp, Szu_Theme theme, Tcl_Obj *script) {
    // The saved theme sits on the C++ stack, so nested settings scripts unwind in the right order.
    // A "theme use" inside the script is undone by the restore below.
    Szu_Theme saved = pkgPtr->currentTheme;
    pkgPtr->currentTheme = theme;
    int code = Tcl_EvalObjEx(interp, script, 0);
    pkgPtr->currentTheme = saved;
    return code;
}

int ThemeCreateCmd(void *clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    StylePackageData *pkgPtr = Pkg(clientData);
    static const char *const options[] = {"-parent", "-settings", nullptr};
    enum { OPT_PARENT, OPT_SETTINGS };
    // The words up to the name make four and each option adds two, so a valid count is even and at
    // least four.
    if (objc < 4 || objc % 2 != 0) {
        Tcl_WrongNumArgs(interp, 3, objv, "name ?-option value ...?");
        return TCL_ERROR;
    }
    Szu_Theme parent = nullptr;
    Tcl_Obj *settings = nullptr;
    // The options are all read before the theme is created, so a wrong option or an unknown parent
    // does not leave a half-made theme behind. A repeated option overrides the earlier one.
    for (int i = 4; i < objc; i += 2) {
        int index;
        if (Tcl_GetIndexFromObj(interp, objv[i], options, "option", 0, &index) != TCL_OK) {
            return TCL_ERROR;
        }
        if (index == OPT_PARENT) {
            parent = Szu_GetTheme(interp, Tcl_GetString(objv[i + 1]));
            if (parent == nullptr) return TCL_ERROR;
        } else {
            settings = objv[i + 1];
        }
    }
    Szu_Theme theme = Szu_CreateTheme(interp, Tcl_GetString(objv[3]), parent);
    if (theme == nullptr) return TCL_ERROR;
    // The new theme is not made current beyond its settings script. If that script fails, its
    // error is returned but the theme stays registered, and creating it again under the same name
    // is refused.
    return settings ? EvalInTheme(pkgPtr, interp, theme, settings) : TCL_OK;
}

int ThemeNamesCmd(void *clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 3, objv, nullptr);
        return TCL_ERROR;
    }
    Tcl_HashTable *table = &Pkg(clientData)->themeTable;
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    Tcl_HashSearch search;
    for (Tcl_HashEntry *e = Tcl_FirstHashEntry(table, &search); e; e = Tcl_NextHashEntry(&search)) {
        Tcl_ListObjAppendElement(
            nullptr, result,
            Tcl_NewStringObj(static_cast<const char *>(Tcl_GetHashKey(table, e)), -1));
    }
    Tcl_SetObjResult(interp, result);
    return TCL_OK;
}

int ThemeSettingsCmd(void *clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 5) {
        Tcl_WrongNumArgs(interp, 3, objv, "theme script");
        return TCL_ERROR;
    }
    Szu_Theme theme = Szu_GetTheme(interp, Tcl_GetString(objv[3]));
    if (theme == nullptr) return TCL_ERROR;
    return EvalInTheme(Pkg(clientData), interp, theme, objv[4]);
}

int ThemeUseCmd(void *clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    StylePackageData *pkgPtr = Pkg(clientData);
    if (objc > 4) {
        Tcl_WrongNumArgs(interp, 3, objv, "?theme?");
        return TCL_ERROR;
    }
    if (objc == 4) {
        Szu_Theme theme = Szu_GetTheme(interp, Tcl_GetString(objv[3]));
        if (theme == nullptr) return TCL_ERROR;
        // The theme that becomes current may be an ancestor of the one named, because Szu_UseTheme
        // skips themes that are not enabled.
        return Szu_UseTheme(interp, theme);
    }
    // The code has no name at hand for the current theme, so the table is searched for the entry
    // holding the same pointer. Inside a settings script this reports the theme being set up.
    Tcl_HashSearch search;
    for (Tcl_HashEntry *e = Tcl_FirstHashEntry(&pkgPtr->themeTable, &search); e;
         e = Tcl_NextHashEntry(&search)) {
        if (Tcl_GetHashValue(e) == pkgPtr->currentTheme) {
            Tcl_SetObjResult(
                interp, Tcl_NewStringObj(
                            static_cast<const char *>(Tcl_GetHashKey(&pkgPtr->themeTable, e)), -1));
            return TCL_OK;
        }
    }
    return ZuError(interp, {"SZU", "THEME", "NAMELESS"}, "error: failed to get theme name");
}

int ElementCreateCmd(void *clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    StylePackageData *pkgPtr = Pkg(clientData);
    if (objc < 5) {
        Tcl_WrongNumArgs(interp, 3, objv, "name type ?-option value ...?");
        return TCL_ERROR;
    }
    const char *name = Tcl_GetString(objv[3]);
    const char *type = Tcl_GetString(objv[4]);
    // This table holds the factories entered with Szu_RegisterElementFactory, among them "from",
    // which copies an element of another theme. Unlike subcommand words, type names must match
    // exactly.
    Tcl_HashEntry *entry = Tcl_FindHashEntry(&pkgPtr->factoryTable, type);
    if (entry == nullptr) {
        return ZuError(interp, {"SZU", "LOOKUP", "ELEMENT_TYPE", type}, "No such element type %s",
                       type);
    }
    auto *rec = static_cast<FactoryRec *>(Tcl_GetHashValue(entry));
    // The factory receives just the words after the type. For "element create x from default" it
    // gets objc 1 with "default" as its first word.
    return rec->factory(interp, rec->clientData, pkgPtr->currentTheme, name, objc - 5, objv + 5);
}

int ElementNamesCmd(void *clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 3, objv, nullptr);
        return TCL_ERROR;
    }
    // Lists what the current theme itself registered; elements it would inherit from parent themes
    // are left out.
    Tcl_HashTable *table = &Pkg(clientData)->currentTheme->elementTable;
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    Tcl_HashSearch search;
    for (Tcl_HashEntry *e = Tcl_FirstHashEntry(table, &search); e; e = Tcl_NextHashEntry(&search)) {
        const char *name = static_cast<const char *>(Tcl_GetHashKey(table, e));
        if (name[0] == '\0') continue;  // the null element is no one's to name
        Tcl_ListObjAppendElement(nullptr, result, Tcl_NewStringObj(name, -1));
    }
    Tcl_SetObjResult(interp, result);
    return TCL_OK;
}

int ElementOptionsCmd(void *clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    StylePackageData *pkgPtr = Pkg(clientData);
    if (objc != 4) {
        Tcl_WrongNumArgs(interp, 3, objv, "element");
        return TCL_ERROR;
    }
    const char *name = Tcl_GetString(objv[3]);
    Szu_ElementClass eclass = Szu_GetElement(pkgPtr->currentTheme, name);
    // Szu_GetElement answers with the null element when nothing matches, so getting that class for
    // a nonempty name means the element was not found. The empty name asks for the null element
    // itself and gives an empty list.
    if (name[0] != '\0' && eclass == SzuNullElement(pkgPtr->defaultTheme)) {
        return ZuError(interp, {"SZU", "LOOKUP", "ELEMENT", name}, "element %s not found", name);
    }
    Tcl_Obj *result = Tcl_NewListObj(0, nullptr);
    for (const Szu_ElementOptionSpec *o = eclass->specPtr->options; o->optionName; o++) {
        Tcl_ListObjAppendElement(nullptr, result, Tcl_NewStringObj(o->optionName, -1));
    }
    Tcl_SetObjResult(interp, result);
    return TCL_OK;
}

// In these tables an entry has either a handler or a nested table, and the handler wins if both
// are set. The entry with a null name ends the table, and Tcl's index lookup relies on it.
const Szu_Ensemble themeEnsemble[] = {
    {"create", ThemeCreateCmd, nullptr},
    {"names", ThemeNamesCmd, nullptr},
    {"settings", ThemeSettingsCmd, nullptr},
    {"use", ThemeUseCmd, nullptr},
    {nullptr, nullptr, nullptr},
};

const Szu_Ensemble elementEnsemble[] = {
    {"create", ElementCreateCmd, nullptr},
    {"names", ElementNamesCmd, nullptr},
    {"options", ElementOptionsCmd, nullptr},
    {nullptr, nullptr, nullptr},
};

const Szu_Ensemble styleEnsemble[] = {
    {"configure", StyleConfigureCmd, nullptr},
    {"map", StyleMapCmd, nullptr},
    {"lookup", StyleLookupCmd, nullptr},
    {"layout", StyleLayoutCmd, nullptr},
    {"theme", nullptr, themeEnsemble},
    {"element", nullptr, elementEnsemble},
    {nullptr, nullptr, nullptr},
};

int StyleObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    // The search starts at word 1, as word 0 is the command name itself.
    return Szu_InvokeEnsemble(styleEnsemble, 1, clientData, interp, objc, objv);
}

}  // namespace

// The command gets no delete procedure because it does not own pkgPtr; the interpreter's
// associated data frees that record.
int SzuStyleCmdInit(Tcl_Interp *interp, StylePackageData *pkgPtr) {
    Tcl_CreateObjCommand(interp, "::szu::style", StyleObjCmd, pkgPtr, nullptr);
    Tcl_Namespace *nsPtr = Tcl_FindNamespace(interp, "::szu", nullptr, TCL_GLOBAL_ONLY);
    if (nsPtr == nullptr) return TCL_ERROR;
    return Tcl_Export(interp, nsPtr, "style", 0);
}

// Takes one word per level and hands the handler the full, unshifted word list. For "szu::style
// theme use x" word 1 selects the theme table and word 2 the handler, which finds its argument in
// objv[3].
extern "C" int Szu_InvokeEnsemble(const Szu_Ensemble *ensemble, int cmdIndex, void *clientData,
                                  Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    while (cmdIndex < objc) {
        int index;
        // Flag 0 lets a unique abbreviation select a subcommand, and an unknown word leaves Tcl's
        // list of choices as the error message.
        if (Tcl_GetIndexFromObjStruct(interp, objv[cmdIndex], ensemble, sizeof(ensemble[0]),
                                      "command", 0, &index) != TCL_OK) {
            return TCL_ERROR;
        }
        if (ensemble[index].command) {
            return ensemble[index].command(clientData, interp, objc, objv);
        }
        ensemble = ensemble[index].ensemble;
        ++cmdIndex;
    }
    // Reached when the words run out while a table still expects one, as with a bare "szu::style
    // theme". The usage message repeats the words consumed so far.
    Tcl_WrongNumArgs(interp, cmdIndex, objv, "option ?arg ...?");
    return TCL_ERROR;
}
