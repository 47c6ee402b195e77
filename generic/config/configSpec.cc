// configSpec.cc -- legacy configuration specs: records whose options are
// described by a static Zu_ConfigSpec array and set from strings (or Tcl
// values), with defaults from the option database or the table. The
// canvas, its items, image types and the scrollbar use this interface.
//
// Each interpreter keeps a private copy of every table it has seen, with
// names and defaults as unique strings; all work is done on that copy.

#include "zuInt.h"

#include <cstdlib>

namespace {

// Moves option values between text and typed fields of a caller's record, found by the byte
// offsets in a spec table. Configuring resolves an option name to a table entry, parses the value
// into the field and marks the entry; a second pass fills unmarked entries from the option
// database or the table default. The query calls use the same lookup and turn the field back into
// text. The marks live in the interpreter's shared copy of the table, so they have to be cleared
// before a configure call returns. Releasing the fields needs no interpreter and walks the
// caller's own array.
constexpr int INIT = 0x20;  // in a copy's end entry: the copy is set up

// GetCachedSpecs --
//   The interpreter's copy of a static spec array, made on first use.
Zu_ConfigSpec *GetCachedSpecs(Tcl_Interp *interp, const Zu_ConfigSpec *staticSpecs) {
    // The table hangs on the interpreter and is keyed by the address of the static array, not its
    // contents. A caller must therefore pass the same array each time, and changes made to it
    // after the first use are not seen.
    auto *table =
        static_cast<Tcl_HashTable *>(Tcl_GetAssocData(interp, "zuConfigSpec.threadTable", nullptr));
    if (table == nullptr) {
        table = ZuAlloc<Tcl_HashTable>();
        Tcl_InitHashTable(table, TCL_ONE_WORD_KEYS);
        Tcl_SetAssocData(
            interp, "zuConfigSpec.threadTable",
            [](ClientData cd, Tcl_Interp *) {
                auto *t = static_cast<Tcl_HashTable *>(cd);
                Tcl_HashSearch search;
                for (Tcl_HashEntry *h = Tcl_FirstHashEntry(t, &search); h;
                     h = Tcl_NextHashEntry(&search)) {
                    // Frees the copied array alone. The names and defaults in it are unique
                    // strings that the copy does not own.
                    ZuFree(Tcl_GetHashValue(h));
                }
                Tcl_DeleteHashTable(t);
                ZuFree(t);
            },
            table);
    }
    int isNew;
    Tcl_HashEntry *h =
        Tcl_CreateHashEntry(table, reinterpret_cast<const char *>(staticSpecs), &isNew);
    if (!isNew) return static_cast<Zu_ConfigSpec *>(Tcl_GetHashValue(h));

    // Starts at 1 so that the end entry is copied too: three options and the end entry give n = 4.
    // The loops over the copy rely on finding that entry.
    size_t n = 1;
    for (const Zu_ConfigSpec *s = staticSpecs; s->type != ZU_CONFIG_END; s++) n++;
    Zu_ConfigSpec *copy = ZuAlloc<Zu_ConfigSpec>(n);
    memcpy(copy, staticSpecs, n * sizeof(Zu_ConfigSpec));
    for (Zu_ConfigSpec *s = copy; s->type != ZU_CONFIG_END; s++) {
        if (s->argvName != nullptr) {
            // Unique strings make equal names equal pointers. FindConfigSpec depends on this when
            // it matches a synonym to its target by comparing dbName pointers.
            if (s->dbName) s->dbName = Zu_GetUid(s->dbName);
            if (s->dbClass) s->dbClass = Zu_GetUid(s->dbClass);
            if (s->defValue) s->defValue = Zu_GetUid(s->defValue);
        }
        // A fresh copy must start without marks, or the first configure call would skip the
        // default of a marked entry.
        s->specFlags &= ~ZU_CONFIG_OPTION_SPECIFIED;
    }
    Tcl_SetHashValue(h, copy);
    return copy;
}

// An entry needs all the bits of needFlags and none of hateFlags. With needFlags 0x300, an entry
// that has just 0x100 is refused; needFlags 0 demands nothing.
bool Applies(const Zu_ConfigSpec *s, int needFlags, int hateFlags) {
    return (s->specFlags & needFlags) == needFlags && !(s->specFlags & hateFlags);
}

// Names the flag that rules an entry out on this window. A table can thus list an option twice,
// once for colour and once for monochrome, and a lookup sees the one that fits the window's depth.
int HateFlags(Zu_Window zuwin) {
    return Zu_Depth(zuwin) <= 1 ? ZU_CONFIG_COLOR_ONLY : ZU_CONFIG_MONO_ONLY;
}

// FindConfigSpec --
//   The entry for an option name (unique prefixes accepted), with synonyms
//   resolved; NULL with a message when there is none.
Zu_ConfigSpec *FindConfigSpec(Tcl_Interp *interp, Zu_ConfigSpec *specs, const char *name,
                              int needFlags, int hateFlags) {
    size_t length = strlen(name);
    // The second character serves as a quick reject, since the first is normally the dash that
    // option names share. For a lone "-" it is the terminator, so "-" does not count as a prefix
    // of "-width" and is reported as unknown rather than ambiguous.
    char c = length > 0 ? name[1] : '\0';
    Zu_ConfigSpec *matchPtr = nullptr;
    for (Zu_ConfigSpec *s = specs; s->type != ZU_CONFIG_END; s++) {
        // Unnamed entries belong to the named entry before them, and entries with an empty name
        // cannot be chosen by a caller. The latter can still get a value from the database or the
        // default.
        if (s->argvName == nullptr || s->argvName[0] == '\0') continue;
        if (s->argvName[1] != c || strncmp(s->argvName, name, length) != 0) continue;
        // Tested before the match is counted, so an entry that does not apply to this window
        // cannot make a name ambiguous.
        if (!Applies(s, needFlags, hateFlags)) continue;
        // A full-length match is taken at once. With "-pad" listed before "-padx", asking for
        // "-pad" never reaches the longer name.
        if (s->argvName[length] == '\0') {
            matchPtr = s;
            goto gotMatch;
        }
        if (matchPtr != nullptr) {
            ZuError(interp, {"ZU", "LOOKUP", "OPTION", name}, "ambiguous option \"%s\"", name);
            return nullptr;
        }
        matchPtr = s;
    }
    if (matchPtr == nullptr) {
        ZuError(interp, {"ZU", "LOOKUP", "OPTION", name}, "unknown option \"%s\"", name);
        return nullptr;
    }
gotMatch:
    // The caller gets the real entry, so the value, the mark and any later query all refer to the
    // target and not to the alias. The target must pass the same flag test as the alias did.
    if (matchPtr->type == ZU_CONFIG_SYNONYM) {
        for (Zu_ConfigSpec *s = specs; s->type != ZU_CONFIG_END; s++) {
            if (s->dbName == matchPtr->dbName && s->type != ZU_CONFIG_SYNONYM &&
                Applies(s, needFlags, hateFlags)) {
                return s;
            }
        }
        ZuError(interp, {"ZU", "LOOKUP", "OPTION", name}, "couldn't find synonym for option \"%s\"",
                name);
        return nullptr;
    }
    return matchPtr;
}

template <class T>
T &Slot(char *widgRec, int offset) {
    // The offset counts bytes from the start of the record, and T has to be the type the field
    // really has; nothing checks either. The result is a reference so that callers can both read
    // the old value and replace it.
    return *reinterpret_cast<T *>(widgRec + offset);
}

// ParseOne --
//   Parses one value into one slot, releasing what the slot held before.
int ParseOne(Tcl_Interp *interp, Zu_Window zuwin, const Zu_ConfigSpec *s, const char *value,
             char *widgRec) {
    // Only the types that hold a pointer or a resource look at this. For numbers, booleans and the
    // enumerated types an empty string goes to the parser like any other text.
    bool nullValue = (s->specFlags & ZU_CONFIG_NULL_OK) && value[0] == '\0';
    Display *display = Zu_Display(zuwin);
    switch (s->type) {
    case ZU_CONFIG_BOOLEAN: return Tcl_GetBoolean(interp, value, &Slot<int>(widgRec, s->offset));
    case ZU_CONFIG_INT: return Tcl_GetInt(interp, value, &Slot<int>(widgRec, s->offset));
    case ZU_CONFIG_DOUBLE: return Tcl_GetDouble(interp, value, &Slot<double>(widgRec, s->offset));
    case ZU_CONFIG_STRING: {
        char *&slot = Slot<char *>(widgRec, s->offset);
        char *newStr = nullptr;
        // The new copy is made before the old string is freed, so the value may even point at the
        // string now in the slot.
        if (!nullValue) {
            size_t len = strlen(value);
            newStr = static_cast<char *>(Tcl_Alloc(static_cast<unsigned>(len + 1)));
            memcpy(newStr, value, len + 1);
        }
        if (slot) ZuFree(slot);
        slot = newStr;
        return TCL_OK;
    }
    case ZU_CONFIG_UID:
        Slot<Zu_Uid>(widgRec, s->offset) = nullValue ? nullptr : Zu_GetUid(value);
        return TCL_OK;
    case ZU_CONFIG_COLOR: {
        XColor *newColor = nullptr;
        if (!nullValue) {
            // The new colour is obtained before the old one is released. A failed lookup then
            // leaves the slot as it was, and setting the same colour again takes its count from 1
            // to 2 and back to 1 instead of freeing and reallocating it. Fonts, bitmaps, borders
            // and cursors follow the same order.
            newColor = Zu_GetColor(interp, zuwin, value);
            if (newColor == nullptr) return TCL_ERROR;
        }
        XColor *&slot = Slot<XColor *>(widgRec, s->offset);
        if (slot) Zu_FreeColor(slot);
        slot = newColor;
        return TCL_OK;
    }
    case ZU_CONFIG_FONT: {
        Zu_Font newFont = nullptr;
        if (!nullValue) {
            newFont = Zu_GetFont(interp, zuwin, value);
            if (newFont == nullptr) return TCL_ERROR;
        }
        Zu_Font &slot = Slot<Zu_Font>(widgRec, s->offset);
        if (slot) Zu_FreeFont(slot);
        slot = newFont;
        return TCL_OK;
    }
    case ZU_CONFIG_BITMAP: {
        Pixmap newBitmap = None;
        if (!nullValue) {
            newBitmap = Zu_GetBitmap(interp, zuwin, value);
            if (newBitmap == None) return TCL_ERROR;
        }
        Pixmap &slot = Slot<Pixmap>(widgRec, s->offset);
        if (slot != None) Zu_FreeBitmap(display, slot);
        slot = newBitmap;
        return TCL_OK;
    }
    case ZU_CONFIG_BORDER: {
        Zu_3DBorder newBorder = nullptr;
        if (!nullValue) {
            newBorder = Zu_Get3DBorder(interp, zuwin, value);
            if (newBorder == nullptr) return TCL_ERROR;
        }
        Zu_3DBorder &slot = Slot<Zu_3DBorder>(widgRec, s->offset);
        if (slot) Zu_Free3DBorder(slot);
        slot = newBorder;
        return TCL_OK;
    }
    case ZU_CONFIG_RELIEF: return Zu_GetRelief(interp, value, &Slot<int>(widgRec, s->offset));
    case ZU_CONFIG_CURSOR:
    case ZU_CONFIG_ACTIVE_CURSOR: {
        Cursor newCursor = None;
        if (!nullValue) {
            newCursor = Zu_GetCursor(interp, zuwin, value);
            if (newCursor == None) return TCL_ERROR;
        }
        Cursor &slot = Slot<Cursor>(widgRec, s->offset);
        if (slot != None) Zu_FreeCursor(display, slot);
        slot = newCursor;
        // This type also puts the cursor on the window straight away, whereas the plain cursor
        // type just stores it.
        if (s->type == ZU_CONFIG_ACTIVE_CURSOR) Zu_DefineCursor(zuwin, newCursor);
        return TCL_OK;
    }
    case ZU_CONFIG_JUSTIFY: {
        // Parsed into a local of the enum's own type and then stored as an int, which is how
        // FormatConfigValue reads it back. A bad value returns before the slot is touched.
        Zu_Justify j;
        if (Zu_GetJustify(interp, value, &j) != TCL_OK) return TCL_ERROR;
        Slot<int>(widgRec, s->offset) = j;
        return TCL_OK;
    }
    case ZU_CONFIG_ANCHOR: {
        Zu_Anchor a;
        if (Zu_GetAnchor(interp, value, &a) != TCL_OK) return TCL_ERROR;
        Slot<int>(widgRec, s->offset) = a;
        return TCL_OK;
    }
    case ZU_CONFIG_CAP_STYLE: return Zu_GetCapStyle(interp, value, &Slot<int>(widgRec, s->offset));
    case ZU_CONFIG_JOIN_STYLE:
        return Zu_GetJoinStyle(interp, value, &Slot<int>(widgRec, s->offset));
    case ZU_CONFIG_PIXELS:
        return Zu_GetPixels(interp, zuwin, value, &Slot<int>(widgRec, s->offset));
    case ZU_CONFIG_MM:
        return Zu_GetScreenMM(interp, zuwin, value, &Slot<double>(widgRec, s->offset));
    case ZU_CONFIG_WINDOW: {
        Zu_Window w = nullptr;
        if (!nullValue) {
            w = Zu_NameToWindow(interp, value, zuwin);
            if (w == nullptr) return TCL_ERROR;
        }
        // The slot merely refers to the window: nothing is released when it is replaced, and
        // Zu_FreeOptions passes over it.
        Slot<Zu_Window>(widgRec, s->offset) = w;
        return TCL_OK;
    }
    case ZU_CONFIG_CUSTOM:
        // The parse procedure receives the whole record and the offset, not the old value or the
        // empty-value decision. Handling both is up to it, and Zu_FreeOptions has no case for
        // custom entries either.
        return s->customPtr->parseProc(s->customPtr->clientData, interp, zuwin, value, widgRec,
                                       s->offset);
    }
    return ZuError(interp, {"ZU", "BAD_CONFIG"}, "bad config table: unknown type %d", s->type);
}

// DoConfig --
//   Applies a value to an entry and to the unnamed entries after it.
int DoConfig(Tcl_Interp *interp, Zu_Window zuwin, Zu_ConfigSpec *s, const char *value,
             char *widgRec) {
    // One option can fill several fields, each parsed separately from the same text and so holding
    // its own reference. If a later entry fails, the fields already set keep their new values.
    do {
        if (ParseOne(interp, zuwin, s, value, widgRec) != TCL_OK) return TCL_ERROR;
        s++;
    } while (s->type != ZU_CONFIG_END && s->argvName == nullptr);
    return TCL_OK;
}

// FormatConfigValue --
//   The text of an entry's current value.
std::string FormatConfigValue(Zu_Window zuwin, const Zu_ConfigSpec *s, char *widgRec) {
    // The result is a std::string because some sources do not last: Zu_NameOfColor may return a
    // per-thread buffer that its next call overwrites, and the number buffer here is local.
    Display *display = Zu_Display(zuwin);
    char buf[TCL_DOUBLE_SPACE];
    switch (s->type) {
    case ZU_CONFIG_BOOLEAN: return Slot<int>(widgRec, s->offset) ? "1" : "0";
    case ZU_CONFIG_INT:
    case ZU_CONFIG_PIXELS: return std::to_string(Slot<int>(widgRec, s->offset));
    case ZU_CONFIG_DOUBLE:
    case ZU_CONFIG_MM: Tcl_PrintDouble(nullptr, Slot<double>(widgRec, s->offset), buf); return buf;
    case ZU_CONFIG_STRING: {
        const char *v = Slot<char *>(widgRec, s->offset);
        return v ? v : "";
    }
    case ZU_CONFIG_UID: {
        Zu_Uid v = Slot<Zu_Uid>(widgRec, s->offset);
        return v ? v : "";
    }
    case ZU_CONFIG_COLOR: {
        XColor *c = Slot<XColor *>(widgRec, s->offset);
        return c ? Zu_NameOfColor(c) : "";
    }
    case ZU_CONFIG_FONT: {
        Zu_Font f = Slot<Zu_Font>(widgRec, s->offset);
        return f ? Zu_NameOfFont(f) : "";
    }
    case ZU_CONFIG_BITMAP: {
        Pixmap p = Slot<Pixmap>(widgRec, s->offset);
        return p != None ? Zu_NameOfBitmap(display, p) : "";
    }
    case ZU_CONFIG_BORDER: {
        Zu_3DBorder b = Slot<Zu_3DBorder>(widgRec, s->offset);
        return b ? Zu_NameOf3DBorder(b) : "";
    }
    case ZU_CONFIG_RELIEF: return Zu_NameOfRelief(Slot<int>(widgRec, s->offset));
    case ZU_CONFIG_CURSOR:
    case ZU_CONFIG_ACTIVE_CURSOR: {
        Cursor c = Slot<Cursor>(widgRec, s->offset);
        return c != None ? Zu_NameOfCursor(display, c) : "";
    }
    case ZU_CONFIG_JUSTIFY:
        return Zu_NameOfJustify(static_cast<Zu_Justify>(Slot<int>(widgRec, s->offset)));
    case ZU_CONFIG_ANCHOR:
        return Zu_NameOfAnchor(static_cast<Zu_Anchor>(Slot<int>(widgRec, s->offset)));
    case ZU_CONFIG_CAP_STYLE: return Zu_NameOfCapStyle(Slot<int>(widgRec, s->offset));
    case ZU_CONFIG_JOIN_STYLE: return Zu_NameOfJoinStyle(Slot<int>(widgRec, s->offset));
    case ZU_CONFIG_WINDOW: {
        Zu_Window w = Slot<Zu_Window>(widgRec, s->offset);
        return w ? Zu_PathName(w) : "";
    }
    case ZU_CONFIG_CUSTOM: {
        Tcl_FreeProc *freeProc = nullptr;
        const char *v =
            s->customPtr->printProc(s->customPtr->clientData, zuwin, widgRec, s->offset, &freeProc);
        // The text is copied before the original is released. A null result becomes an empty
        // string.
        std::string text = v ? v : "";
        if (v && freeProc) {
            // TCL_DYNAMIC is a marker value and not a callable function, so it must be recognised
            // before the general call below. The allocator functions are called directly because
            // their real signatures may differ from Tcl_FreeProc.
            if (freeProc == TCL_DYNAMIC || freeProc == reinterpret_cast<Tcl_FreeProc *>(Tcl_Free)) {
                Tcl_Free(const_cast<char *>(v));
            } else if (freeProc == reinterpret_cast<Tcl_FreeProc *>(free)) {
                free(const_cast<char *>(v));
            } else {
                freeProc(const_cast<char *>(v));
            }
        }
        return text;
    }
    }
    return "?? unknown type ??";
}

// FormatConfigInfo --
//   The description list of one entry.
Tcl_Obj *FormatConfigInfo(Zu_Window zuwin, const Zu_ConfigSpec *s, char *widgRec) {
    Tcl_Obj *list = Tcl_NewListObj(0, nullptr);
    auto add = [list](const char *t) {
        // A missing name or default is added as an empty element, so the position of each element
        // in the list stays fixed.
        Tcl_ListObjAppendElement(nullptr, list, Tcl_NewStringObj(t ? t : "", -1));
    };
    add(s->argvName);
    add(s->dbName);
    // A synonym is described by two elements, its own name and the database name it shares with
    // its target; other entries have five. This is seen when all options are listed, because a
    // lookup by name has already moved on to the target.
    if (s->type == ZU_CONFIG_SYNONYM) return list;
    add(s->dbClass);
    add(s->defValue);
    std::string current = FormatConfigValue(zuwin, s, widgRec);
    Tcl_ListObjAppendElement(nullptr, list,
                             Tcl_NewStringObj(current.data(), static_cast<int>(current.size())));
    return list;
}

}  // namespace

extern "C" int Zu_ConfigureWidget(Tcl_Interp *interp, Zu_Window zuwin, const Zu_ConfigSpec *specs,
                                  int argc, const void *argv, char *widgRec, int flags) {
    if (zuwin == nullptr) return ZuError(interp, {"ZU", "NO_MAIN_WINDOW"}, "NULL main window");
    Zu_ConfigSpec *copy = GetCachedSpecs(interp, specs);
    // Keeps the caller-defined bits, from ZU_CONFIG_USER_BIT upwards, as requirements on the
    // entries. The lower bits steer this call and must not take part in the matching.
    int needFlags = flags & ~(ZU_CONFIG_USER_BIT - 1);
    int hateFlags = HateFlags(zuwin);
    auto word = [&](int i) -> const char * {
        // ZU_CONFIG_OBJS tells which kind of array argv is. The flag must agree with what was
        // passed, since the pointer is cast without a check.
        if (flags & ZU_CONFIG_OBJS) return Tcl_GetString(static_cast<Tcl_Obj *const *>(argv)[i]);
        return static_cast<const char *const *>(argv)[i];
    };

    // Marks of options given in this call must not outlive it.
    auto fail = [copy]() {
        // The copy is shared by every record configured from this table in the interpreter. A mark
        // left behind would make the next full configure call skip that option's default.
        for (Zu_ConfigSpec *s = copy; s->type != ZU_CONFIG_END; s++) {
            s->specFlags &= ~ZU_CONFIG_OPTION_SPECIFIED;
        }
        return TCL_ERROR;
    };
    for (int i = 0; i < argc; i += 2) {
        const char *arg = word(i);
        Zu_ConfigSpec *s = FindConfigSpec(interp, copy, arg, needFlags, hateFlags);
        if (s == nullptr) return fail();
        // Pairs are applied as they are read. With three words, the first pair is already stored
        // when i = 2 finds no value and the call fails; nothing is rolled back.
        if (i + 1 >= argc) {
            ZuError(interp, {"ZU", "VALUE_MISSING"}, "value for \"%s\" missing", arg);
            return fail();
        }
        if (DoConfig(interp, zuwin, s, word(i + 1), widgRec) != TCL_OK) {
            std::string info = ZuFormat("\n    (processing \"%.40s\" option)", s->argvName);
            Tcl_AddErrorInfo(interp, info.c_str());
            return fail();
        }
        // The mark keeps the second pass from overwriting this value. Calls with
        // ZU_CONFIG_ARGV_ONLY have no second pass, so they set none and can return without
        // clearing.
        if (!(flags & ZU_CONFIG_ARGV_ONLY)) s->specFlags |= ZU_CONFIG_OPTION_SPECIFIED;
    }
    if (flags & ZU_CONFIG_ARGV_ONLY) return TCL_OK;

    for (Zu_ConfigSpec *s = copy; s->type != ZU_CONFIG_END; s++) {
        // Marks are cleared as the pass goes. If a later entry fails, fail() removes those not yet
        // reached.
        if (s->specFlags & ZU_CONFIG_OPTION_SPECIFIED) {
            s->specFlags &= ~ZU_CONFIG_OPTION_SPECIFIED;
            continue;
        }
        // Unnamed entries are skipped because DoConfig fills them along with the named entry they
        // follow.
        if (s->argvName == nullptr || s->type == ZU_CONFIG_SYNONYM ||
            !Applies(s, needFlags, hateFlags)) {
            continue;
        }
        const char *value = nullptr, *source = nullptr;
        if (s->dbName != nullptr) {
            value = Zu_GetOption(zuwin, s->dbName, s->dbClass);
            source = "database entry for";
        }
        // The flag suppresses the table's default alone; a value from the option database has
        // already been accepted above and still applies.
        if (value == nullptr && s->defValue != nullptr &&
            !(s->specFlags & ZU_CONFIG_DONT_SET_DEFAULT)) {
            value = s->defValue;
            source = "default value for";
        }
        // With no value from either source the field keeps whatever the caller put there, so the
        // record must be initialised beforehand.
        if (value == nullptr) continue;
        if (DoConfig(interp, zuwin, s, value, widgRec) != TCL_OK) {
            std::string info = ZuFormat("\n    (%s \"%.50s\" in widget \"%.50s\")", source,
                                        s->dbName ? s->dbName : "", Zu_PathName(zuwin));
            Tcl_AddErrorInfo(interp, info.c_str());
            return fail();
        }
    }
    return TCL_OK;
}

extern "C" int Zu_ConfigureInfo(Tcl_Interp *interp, Zu_Window zuwin, const Zu_ConfigSpec *specs,
                                char *widgRec, const char *argvName, int flags) {
    Zu_ConfigSpec *copy = GetCachedSpecs(interp, specs);
    int needFlags = flags & ~(ZU_CONFIG_USER_BIT - 1);
    int hateFlags = HateFlags(zuwin);
    Tcl_ResetResult(interp);
    // A name gives the description of one option, and a null name gives a list of such
    // descriptions for the entries that apply to this window.
    if (argvName != nullptr) {
        Zu_ConfigSpec *s = FindConfigSpec(interp, copy, argvName, needFlags, hateFlags);
        if (s == nullptr) return TCL_ERROR;
        Tcl_SetObjResult(interp, FormatConfigInfo(zuwin, s, widgRec));
        return TCL_OK;
    }
    Tcl_Obj *all = Tcl_NewListObj(0, nullptr);
    for (Zu_ConfigSpec *s = copy; s->type != ZU_CONFIG_END; s++) {
        // Unnamed entries are left out, as they are further fields of the option listed just
        // before them.
        if (s->argvName == nullptr || !Applies(s, needFlags, hateFlags)) continue;
        Tcl_ListObjAppendElement(nullptr, all, FormatConfigInfo(zuwin, s, widgRec));
    }
    Tcl_SetObjResult(interp, all);
    return TCL_OK;
}

extern "C" int Zu_ConfigureValue(Tcl_Interp *interp, Zu_Window zuwin, const Zu_ConfigSpec *specs,
                                 char *widgRec, const char *argvName, int flags) {
    Zu_ConfigSpec *copy = GetCachedSpecs(interp, specs);
    int needFlags = flags & ~(ZU_CONFIG_USER_BIT - 1);
    // A synonym or a unique prefix works here too, and yields the value of the entry it resolves
    // to.
    Zu_ConfigSpec *s = FindConfigSpec(interp, copy, argvName, needFlags, HateFlags(zuwin));
    if (s == nullptr) return TCL_ERROR;
    std::string v = FormatConfigValue(zuwin, s, widgRec);
    Tcl_SetObjResult(interp, Tcl_NewStringObj(v.data(), static_cast<int>(v.size())));
    return TCL_OK;
}

extern "C" void Zu_FreeOptions(const Zu_ConfigSpec *specs, char *widgRec, Display *display,
                               int needFlags) {
    // The caller's array is enough here, because the types, offsets and flags used are the same as
    // in the interpreter's copy. Unnamed entries are included, since each of their fields holds
    // its own resource. There is no test for colour or monochrome, so entries meant for the other
    // depth are visited as well.
    for (const Zu_ConfigSpec *s = specs; s->type != ZU_CONFIG_END; s++) {
        if ((s->specFlags & needFlags) != needFlags) continue;
        switch (s->type) {
        case ZU_CONFIG_STRING: {
            char *&slot = Slot<char *>(widgRec, s->offset);
            if (slot) ZuFree(slot);
            // Each released slot is reset. Two entries of one type that share an offset, such as a
            // colour and a monochrome variant, therefore release the resource once, and a second
            // call finds nothing left to free.
            slot = nullptr;
            break;
        }
        case ZU_CONFIG_COLOR: {
            XColor *&slot = Slot<XColor *>(widgRec, s->offset);
            if (slot) Zu_FreeColor(slot);
            slot = nullptr;
            break;
        }
        case ZU_CONFIG_FONT: {
            Zu_Font &slot = Slot<Zu_Font>(widgRec, s->offset);
            if (slot) Zu_FreeFont(slot);
            slot = nullptr;
            break;
        }
        case ZU_CONFIG_BITMAP: {
            Pixmap &slot = Slot<Pixmap>(widgRec, s->offset);
            if (slot != None) Zu_FreeBitmap(display, slot);
            slot = None;
            break;
        }
        case ZU_CONFIG_BORDER: {
            Zu_3DBorder &slot = Slot<Zu_3DBorder>(widgRec, s->offset);
            if (slot) Zu_Free3DBorder(slot);
            slot = nullptr;
            break;
        }
        case ZU_CONFIG_CURSOR:
        case ZU_CONFIG_ACTIVE_CURSOR: {
            Cursor &slot = Slot<Cursor>(widgRec, s->offset);
            if (slot != None) Zu_FreeCursor(display, slot);
            slot = None;
            break;
        }
        }
    }
}
