// style.cc -- element styles: a per-thread registry of style engines,
// elements (with generic fall-backs by the part of the name after the first
// "."), and named styles, through which widgets draw elements pluggably;
// and the Tcl value type "style" behind the style option type.

#include "zuInt.h"

#include <memory>

namespace {

// What Zu_GetStyledElement hands out: the element's spec in one engine and
// the widget's options that match the element's.
struct StyledWidgetSpec {
    // Borrowed from the StyledElement that owns this entry, not a separate copy.
    Zu_ElementSpec *specPtr;
    // The cache key: Zu_GetStyledElement keeps one entry per option table for each element.
    Zu_OptionTable optionTable;
    std::vector<const Zu_OptionSpec *> optionsPtr;  // one per element option
};

struct StyledElement {
    Zu_ElementSpec *specPtr = nullptr;  // the engine's copy, or NULL
    // Held through unique_ptr so that the addresses handed out as Zu_StyledElement stay the same
    // when this vector, or the engine's elements vector, grows.
    std::vector<std::unique_ptr<StyledWidgetSpec>> widgetSpecs;
};

struct StyleEngine {
    std::string name;
    // Indexed directly by element id, so it must be as long as the thread's element list;
    // CreateElement and Zu_RegisterStyleEngine keep it so.
    std::vector<StyledElement> elements;  // one per element id
    // The next engine to ask when this one has no spec for an element; null ends the chain.
    StyleEngine *parentPtr = nullptr;
};

struct Element {
    std::string name;
    int id;
    // Id of the element named by the part after the first dot, or -1 when the name has no dot,
    // which ends the fall-back in FindStyledElement.
    int genericId;
    // False while the element exists only as the generic part of a dotted name; Zu_GetElementId
    // derives new dotted names only from elements where this is true.
    bool created;
};

struct Style {
    std::string name;
    // Where the search for an element starts; the style does not own it.
    StyleEngine *enginePtr;
    // Passed as the first argument to the element's size, box, border and draw procedures.
    ClientData clientData;
};

struct StyleThreadData {
    // Counts ZuStylePkgInit calls not yet matched by ZuStylePkgFree; the hash tables are usable
    // only while it is above zero.
    int nbInit = 0;
    Tcl_HashTable engineTable;
    StyleEngine *defaultEnginePtr = nullptr;
    Tcl_HashTable styleTable;
    Style *defaultStylePtr = nullptr;
    Tcl_HashTable elementTable;
    // An element's id is its index here, and elementTable maps its name to the same id.
    std::vector<Element> elements;
};

// Tcl's thread storage is raw zeroed memory that runs no constructors, so it holds just a pointer
// to the real C++ object.
struct StyleTsdSlot {
    StyleThreadData *data;
};
Tcl_ThreadDataKey styleDataKey;

StyleThreadData *Data() {
    auto *slot =
        static_cast<StyleTsdSlot *>(Tcl_GetThreadData(&styleDataKey, sizeof(StyleTsdSlot)));
    // Null means first use in this thread, or use after the exit handler has run, because the
    // handler resets the pointer.
    if (slot->data == nullptr) {
        slot->data = new StyleThreadData();
        Tcl_CreateThreadExitHandler(
            [](ClientData cd) {
                auto *s = static_cast<StyleTsdSlot *>(cd);
                delete s->data;
                s->data = nullptr;
            },
            slot);
    }
    return slot->data;
}

// Releases a deep copy made by Zu_RegisterStyledElement: its name, each option name up to the
// null-named terminator, the option array, then the spec itself. Null is accepted, as most slots
// of an engine may be unfilled.
void FreeElementSpec(Zu_ElementSpec *spec) {
    if (spec == nullptr) return;
    ZuFree(const_cast<char *>(spec->name));
    if (spec->options) {
        for (const Zu_ElementOptionSpec *o = spec->options; o->name; o++) {
            ZuFree(const_cast<char *>(o->name));
        }
        ZuFree(const_cast<Zu_ElementOptionSpec *>(spec->options));
    }
    ZuFree(spec);
}

char *CopyString(const char *s) {
    size_t n = strlen(s) + 1;
    char *c = static_cast<char *>(Tcl_Alloc(static_cast<unsigned>(n)));
    memcpy(c, s, n);
    return c;
}

// CreateElement --
//   The id of an element name, made on first use; a dotted name's generic
//   element (the part after the first ".") is created along with it.
int CreateElement(const char *name, bool create) {
    StyleThreadData *tsd = Data();
    int isNew;
    Tcl_HashEntry *h = Tcl_CreateHashEntry(&tsd->elementTable, name, &isNew);
    if (!isNew) {
        int id = static_cast<int>(reinterpret_cast<intptr_t>(Tcl_GetHashValue(h)));
        // Only ever raises the flag: an element first made as a generic part becomes a created one
        // when it is registered itself, and a later generic use does not undo that.
        if (create) tsd->elements[static_cast<size_t>(id)].created = true;
        return id;
    }
    int genericId = -1;
    // Recursion must come before the id is taken from the list size, since it may append entries.
    // For "a.b.c" in an empty registry, "c" gets id 0, "b.c" id 1 and "a.b.c" id 2, with generic
    // ids -1, 0 and 1.
    if (const char *dot = strchr(name, '.')) genericId = CreateElement(dot + 1, false);
    int id = static_cast<int>(tsd->elements.size());
    tsd->elements.push_back({name, id, genericId, create});
    Tcl_SetHashValue(h, reinterpret_cast<ClientData>(static_cast<intptr_t>(id)));
    Tcl_HashSearch search;
    // Every engine's list grows along with the registry, so that any valid id can index any engine
    // without a bounds check.
    for (Tcl_HashEntry *e = Tcl_FirstHashEntry(&tsd->engineTable, &search); e;
         e = Tcl_NextHashEntry(&search)) {
        static_cast<StyleEngine *>(Tcl_GetHashValue(e))->elements.resize(tsd->elements.size());
    }
    return id;
}

// FindStyledElement --
//   The engine's (or an ancestor engine's) element for an id, falling back
//   to the generic element; NULL when nothing draws it.
StyledElement *FindStyledElement(StyleEngine *enginePtr, int elementId) {
    StyleThreadData *tsd = Data();
    while (elementId >= 0) {
        // The whole parent chain is tried for one id before moving to its generic id. So "a.x"
        // drawn by a parent engine wins over plain "x" drawn by the starting engine itself.
        for (StyleEngine *e = enginePtr; e; e = e->parentPtr) {
            StyledElement &el = e->elements[static_cast<size_t>(elementId)];
            if (el.specPtr) return &el;
        }
        // Drops one leading name part; -1 ends the outer loop.
        elementId = tsd->elements[static_cast<size_t>(elementId)].genericId;
    }
    return nullptr;
}

// The "style" value type: the internal form is the Style pointer.
void FreeStyleInternalRep(Tcl_Obj *objPtr) { objPtr->internalRep.twoPtrValue.ptr1 = nullptr; }
// Declared ahead because styleObjType needs these procedures while SetStyleFromAny needs
// styleObjType.
void DupStyleInternalRep(Tcl_Obj *src, Tcl_Obj *dup);
int SetStyleFromAny(Tcl_Interp *interp, Tcl_Obj *objPtr);

const Tcl_ObjType styleObjType = {"style", FreeStyleInternalRep, DupStyleInternalRep, nullptr,
                                  SetStyleFromAny};

// Copies share the Style pointer without counting references, which fits Zu_FreeStyle and
// Zu_FreeStyleFromObj doing nothing.
void DupStyleInternalRep(Tcl_Obj *src, Tcl_Obj *dup) {
    dup->typePtr = src->typePtr;
    dup->internalRep.twoPtrValue.ptr1 = src->internalRep.twoPtrValue.ptr1;
}

int SetStyleFromAny(Tcl_Interp *interp, Tcl_Obj *objPtr) {
    // Fetched before the old internal form is freed, since the string may have to be generated
    // from that form. The type has no update-string procedure, so the string must exist from here
    // on.
    const char *name = Tcl_GetString(objPtr);
    if (objPtr->typePtr && objPtr->typePtr->freeIntRepProc) objPtr->typePtr->freeIntRepProc(objPtr);
    objPtr->typePtr = &styleObjType;
    objPtr->internalRep.twoPtrValue.ptr1 = Zu_GetStyle(nullptr, name);
    return TCL_OK;
}

}  // namespace

void ZuStylePkgInit(ZuMainInfo *mainPtr) {
    StyleThreadData *tsd = Data();
    // Only the first call in a thread builds the registry; later ones just add to the count.
    if (tsd->nbInit++ > 0) return;
    Tcl_InitHashTable(&tsd->engineTable, TCL_STRING_KEYS);
    Tcl_InitHashTable(&tsd->styleTable, TCL_STRING_KEYS);
    Tcl_InitHashTable(&tsd->elementTable, TCL_STRING_KEYS);
    tsd->elements.clear();
    // The engine has to come first: Zu_CreateStyle gives a style with no engine the current
    // defaultEnginePtr. Null names become "", so both defaults are entered in their tables under
    // the empty name.
    tsd->defaultEnginePtr =
        reinterpret_cast<StyleEngine *>(Zu_RegisterStyleEngine(nullptr, nullptr));
    tsd->defaultStylePtr = reinterpret_cast<Style *>(Zu_CreateStyle(nullptr, nullptr, nullptr));
}

void ZuStylePkgFree(ZuMainInfo *mainPtr) {
    StyleThreadData *tsd = Data();
    // Tears down only when the last user leaves; a call without a matching init does nothing, so
    // the count never goes negative.
    if (tsd->nbInit == 0 || --tsd->nbInit > 0) return;
    Tcl_HashSearch search;
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&tsd->styleTable, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        delete static_cast<Style *>(Tcl_GetHashValue(h));
    }
    Tcl_DeleteHashTable(&tsd->styleTable);
    for (Tcl_HashEntry *h = Tcl_FirstHashEntry(&tsd->engineTable, &search); h;
         h = Tcl_NextHashEntry(&search)) {
        auto *engine = static_cast<StyleEngine *>(Tcl_GetHashValue(h));
        // StyledElement holds its spec as a raw pointer, so deleting the engine would not release
        // it; the cached widget specs go with the engine through unique_ptr.
        for (StyledElement &el : engine->elements) FreeElementSpec(el.specPtr);
        delete engine;
    }
    Tcl_DeleteHashTable(&tsd->engineTable);
    // Its values are ids stored as pointers, so there is nothing to free behind the entries.
    Tcl_DeleteHashTable(&tsd->elementTable);
    tsd->elements.clear();
    tsd->defaultEnginePtr = nullptr;
    tsd->defaultStylePtr = nullptr;
}

extern "C" Zu_StyleEngine Zu_RegisterStyleEngine(const char *name, Zu_StyleEngine parent) {
    StyleThreadData *tsd = Data();
    if (name == nullptr) name = "";
    int isNew;
    Tcl_HashEntry *h = Tcl_CreateHashEntry(&tsd->engineTable, name, &isNew);
    // Engine names are unique within a thread; a duplicate gets null and leaves the existing
    // engine as it was.
    if (!isNew) return nullptr;
    auto *engine = new StyleEngine();
    engine->name = name;
    // Elements registered earlier already have ids, so the new engine needs a slot for each of
    // them from the start.
    engine->elements.resize(tsd->elements.size());
    // A named engine without an explicit parent hangs below the default engine; the default, with
    // its empty name, gets no parent, which keeps the chain finite.
    engine->parentPtr = parent ? reinterpret_cast<StyleEngine *>(parent)
                               : (name[0] ? tsd->defaultEnginePtr : nullptr);
    Tcl_SetHashValue(h, engine);
    return reinterpret_cast<Zu_StyleEngine>(engine);
}

extern "C" Zu_StyleEngine Zu_GetStyleEngine(const char *name) {
    StyleThreadData *tsd = Data();
    if (name == nullptr) return reinterpret_cast<Zu_StyleEngine>(tsd->defaultEnginePtr);
    Tcl_HashEntry *h = Tcl_FindHashEntry(&tsd->engineTable, name);
    return h ? static_cast<Zu_StyleEngine>(Tcl_GetHashValue(h)) : nullptr;
}

// Installs an element in one engine, with a null engine meaning the default one, and returns the
// element's id, or -1 for a null template, another version or no default engine. The template is
// copied deeply, so the caller need not keep its strings or option array.
extern "C" int Zu_RegisterStyledElement(Zu_StyleEngine engine, const Zu_ElementSpec *templatePtr) {
    StyleThreadData *tsd = Data();
    if (templatePtr == nullptr || templatePtr->version != ZU_STYLE_VERSION_1) return -1;
    auto *enginePtr = engine ? reinterpret_cast<StyleEngine *>(engine) : tsd->defaultEnginePtr;
    if (enginePtr == nullptr) return -1;
    int id = CreateElement(templatePtr->name, true);

    // The plain assignment carries over the version and procedure pointers; the name and options
    // still point into the template until they are replaced below.
    Zu_ElementSpec *copy = ZuAlloc<Zu_ElementSpec>();
    *copy = *templatePtr;
    copy->name = CopyString(templatePtr->name);
    size_t n = 0;
    if (templatePtr->options) {
        while (templatePtr->options[n].name) n++;
    }
    // One extra slot for the terminator, so even an element without options has a valid array that
    // Zu_GetStyledElement can walk without a null check.
    Zu_ElementOptionSpec *options = ZuAlloc<Zu_ElementOptionSpec>(n + 1);
    for (size_t i = 0; i < n; i++) {
        options[i].name = CopyString(templatePtr->options[i].name);
        options[i].type = templatePtr->options[i].type;
    }
    options[n].name = nullptr;
    options[n].type = ZU_OPTION_END;
    copy->options = options;

    // The reference is taken only after CreateElement, which may resize this vector and move its
    // slots.
    StyledElement &el = enginePtr->elements[static_cast<size_t>(id)];
    FreeElementSpec(el.specPtr);
    el.specPtr = copy;
    // Cached entries hold the pointer to the spec just freed and matches for its option list, so
    // they must go when an element is registered again.
    el.widgetSpecs.clear();
    return id;
}

// Looks an element up by name and may add to the registry. With "x" registered and "a.x" unknown,
// asking for "a.x" creates it with "x" as its generic element; if no usable generic exists, the
// result is -1 and this name is not added.
extern "C" int Zu_GetElementId(const char *name) {
    StyleThreadData *tsd = Data();
    Tcl_HashEntry *h = Tcl_FindHashEntry(&tsd->elementTable, name);
    if (h) return static_cast<int>(reinterpret_cast<intptr_t>(Tcl_GetHashValue(h)));
    const char *dot = strchr(name, '.');
    if (dot == nullptr) return -1;
    int genericId = Zu_GetElementId(dot + 1);
    // A generic that is merely implied by some other dotted name does not count.
    if (genericId < 0 || !tsd->elements[static_cast<size_t>(genericId)].created) return -1;
    return CreateElement(name, true);
}

// Resolves an element for a style and option table, building the option matches once and reusing
// them afterwards. Null means no style, an id out of range, or no engine in the chain that draws
// the element or its generics.
extern "C" Zu_StyledElement Zu_GetStyledElement(Zu_Style style, int elementId,
                                                Zu_OptionTable optionTable) {
    StyleThreadData *tsd = Data();
    auto *stylePtr = style ? reinterpret_cast<Style *>(style) : tsd->defaultStylePtr;
    if (stylePtr == nullptr || elementId < 0 ||
        static_cast<size_t>(elementId) >= tsd->elements.size()) {
        return nullptr;
    }
    StyledElement *el = FindStyledElement(stylePtr->enginePtr, elementId);
    if (el == nullptr) return nullptr;
    StyledWidgetSpec *ws = nullptr;
    for (auto &w : el->widgetSpecs) {
        // At most one entry can match, because a new one is added only when this search finds
        // none.
        if (w->optionTable == optionTable) ws = w.get();
    }
    if (ws == nullptr) {
        auto spec = std::make_unique<StyledWidgetSpec>();
        spec->specPtr = el->specPtr;
        spec->optionTable = optionTable;
        for (const Zu_ElementOptionSpec *o = el->specPtr->options; o->name; o++) {
            const Zu_OptionSpec *match = ZuGetOptionSpec(o->name, optionTable);
            // ZU_OPTION_END as an element option's type accepts a widget option of any type;
            // otherwise the two types must be equal.
            if (match && o->type != ZU_OPTION_END && match->type != o->type) match = nullptr;
            // Unmatched options are stored as null rather than skipped, so that position i here
            // still belongs to the element's option i.
            spec->optionsPtr.push_back(match);
        }
        // The raw pointer is taken before the move; the object stays at the same address when
        // ownership passes to the vector.
        ws = spec.get();
        el->widgetSpecs.push_back(std::move(spec));
    }
    return reinterpret_cast<Zu_StyledElement>(ws);
}

#define STYLED(element) reinterpret_cast<StyledWidgetSpec *>(element)
// A null style stands for the default style, as in Zu_GetStyledElement, so the client data must
// come from there too.
#define STYLE_CD(style) \
    ((style) ? reinterpret_cast<Style *>(style)->clientData : Data()->defaultStylePtr->clientData)

extern "C" void Zu_GetElementSize(Zu_Style style, Zu_StyledElement element, char *recordPtr,
                                  Zu_Window zuwin, int width, int height, int inner, int *widthPtr,
                                  int *heightPtr) {
    StyledWidgetSpec *h = STYLED(element);
    // The procedure is optional; without it the caller's output variables are left untouched, so
    // they should hold usable values beforehand.
    if (h->specPtr->getSize) {
        h->specPtr->getSize(STYLE_CD(style), recordPtr, h->optionsPtr.data(), zuwin, width, height,
                            inner, widthPtr, heightPtr);
    }
}

extern "C" void Zu_GetElementBox(Zu_Style style, Zu_StyledElement element, char *recordPtr,
                                 Zu_Window zuwin, int x, int y, int width, int height, int inner,
                                 int *xPtr, int *yPtr, int *widthPtr, int *heightPtr) {
    StyledWidgetSpec *h = STYLED(element);
    // As with the size, a missing procedure leaves all four outputs unchanged.
    if (h->specPtr->getBox) {
        h->specPtr->getBox(STYLE_CD(style), recordPtr, h->optionsPtr.data(), zuwin, x, y, width,
                           height, inner, xPtr, yPtr, widthPtr, heightPtr);
    }
}

extern "C" int Zu_GetElementBorderWidth(Zu_Style style, Zu_StyledElement element, char *recordPtr,
                                        Zu_Window zuwin) {
    StyledWidgetSpec *h = STYLED(element);
    if (h->specPtr->getBorderWidth == nullptr) return 0;
    return h->specPtr->getBorderWidth(STYLE_CD(style), recordPtr, h->optionsPtr.data(), zuwin);
}

extern "C" void Zu_DrawElement(Zu_Style style, Zu_StyledElement element, char *recordPtr,
                               Zu_Window zuwin, Drawable d, int x, int y, int width, int height,
                               int state) {
    StyledWidgetSpec *h = STYLED(element);
    if (h->specPtr->draw) {
        h->specPtr->draw(STYLE_CD(style), recordPtr, h->optionsPtr.data(), zuwin, d, x, y, width,
                         height, state);
    }
}

extern "C" Zu_Style Zu_CreateStyle(const char *name, Zu_StyleEngine engine, ClientData clientData) {
    StyleThreadData *tsd = Data();
    if (name == nullptr) name = "";
    int isNew;
    Tcl_HashEntry *h = Tcl_CreateHashEntry(&tsd->styleTable, name, &isNew);
    // An existing style is never replaced: the caller gets null, and the engine and client data of
    // the first one stay.
    if (!isNew) return nullptr;
    auto *style = new Style{
        name, engine ? reinterpret_cast<StyleEngine *>(engine) : tsd->defaultEnginePtr, clientData};
    Tcl_SetHashValue(h, style);
    return reinterpret_cast<Zu_Style>(style);
}

extern "C" Zu_Style Zu_GetStyle(Tcl_Interp *interp, const char *name) {
    StyleThreadData *tsd = Data();
    if (name == nullptr) name = "";
    // Before initialisation, or after the last ZuStylePkgFree, the table must not be searched, so
    // every name is then reported as unknown.
    Tcl_HashEntry *h = tsd->nbInit ? Tcl_FindHashEntry(&tsd->styleTable, name) : nullptr;
    if (h == nullptr) {
        ZuError(interp, {"ZU", "LOOKUP", "STYLE", name}, "style \"%s\" doesn't exist", name);
        return nullptr;
    }
    return static_cast<Zu_Style>(Tcl_GetHashValue(h));
}

// The string belongs to the style and lasts as long as it does; a null style gives the empty
// string.
extern "C" const char *Zu_NameOfStyle(Zu_Style style) {
    return style ? reinterpret_cast<Style *>(style)->name.c_str() : "";
}

// Styles are not reference counted; they live until the last ZuStylePkgFree deletes them.
extern "C" void Zu_FreeStyle(Zu_Style style) {}

extern "C" Zu_Style Zu_AllocStyleFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr) {
    // A value that already has the style type skips the name lookup and returns its stored
    // pointer.
    if (objPtr->typePtr != &styleObjType) SetStyleFromAny(interp, objPtr);
    return static_cast<Zu_Style>(objPtr->internalRep.twoPtrValue.ptr1);
}

extern "C" Zu_Style Zu_GetStyleFromObj(Tcl_Obj *objPtr) {
    return Zu_AllocStyleFromObj(nullptr, objPtr);
}

extern "C" void Zu_FreeStyleFromObj(Tcl_Obj *objPtr) {}
