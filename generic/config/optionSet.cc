// optionSet.cc -- filling a widget record from option values: defaults at
// creation (Zu_InitOptions), -option value pairs with rollback
// (Zu_SetOptions and the saved-options block), and releasing the
// resources a record holds.

#include "zuInt.h"

// The position of a word is what goes into the record, so the order must follow the enumerations.
// GetObjectForOption also relies on the lengths 6, 3 and 9. The lists in enums.cc hold the same
// words in the same order and have to change together with these.
const char *const zuOptReliefNames[] = {"flat",  "groove", "raised", "ridge",
                                        "solid", "sunken", nullptr};
const char *const zuOptJustifyNames[] = {"left", "right", "center", nullptr};
const char *const zuOptAnchorNames[] = {"n",  "ne", "e",  "se",     "s",
                                        "sw", "w",  "nw", "center", nullptr};

namespace {

// An empty value: none at all, or a string of length 0.
bool ObjectIsEmpty(Tcl_Obj *objPtr) {
    if (objPtr == nullptr) return true;
    int length;
    // Asking for the string form makes Tcl generate it if needed, so a value holding an empty list
    // counts as empty too.
    Tcl_GetStringFromObj(objPtr, &length);
    return length == 0;
}

// The resource kind of a type reached through the links, or -1.
int LinkedKind(Zu_OptionType type) {
    switch (type) {
    case ZU_OPTION_COLOR: return ZU_OPT_RES_COLOR;
    case ZU_OPTION_BORDER: return ZU_OPT_RES_BORDER;
    case ZU_OPTION_FONT: return ZU_OPT_RES_FONT;
    case ZU_OPTION_STYLE: return ZU_OPT_RES_STYLE;
    // -1 matches no resource kind, so the calls in optionResource.cc do nothing with it or return
    // null.
    default: return -1;
    }
}

// The size of a type's internal form in the record (custom forms are
// copied by their own procedures).
size_t InternalSize(Zu_OptionType type) {
    // These sizes must agree with the fields in the widget records, since DoObjConfig,
    // StorePreparedDefault and Zu_RestoreSavedOptions copy exactly this many bytes. Too large a
    // size would overwrite the neighbouring field.
    switch (type) {
    case ZU_OPTION_BOOLEAN:
    case ZU_OPTION_INT:
    case ZU_OPTION_STRING_TABLE:
    case ZU_OPTION_RELIEF:
    case ZU_OPTION_JUSTIFY:
    case ZU_OPTION_ANCHOR:
    case ZU_OPTION_PIXELS: return sizeof(int);
    case ZU_OPTION_DOUBLE: return sizeof(double);
    case ZU_OPTION_BITMAP: return sizeof(Pixmap);
    case ZU_OPTION_CURSOR: return sizeof(Cursor);
    case ZU_OPTION_STRING:
    case ZU_OPTION_COLOR:
    case ZU_OPTION_FONT:
    case ZU_OPTION_BORDER:
    case ZU_OPTION_WINDOW:
    case ZU_OPTION_STYLE: return sizeof(void *);
    // Custom options land here; a size of 0 makes a plain copy do nothing.
    default: return 0;
    }
}
// Old internal forms are kept as raw bytes in a double, both in DoObjConfig and in the saved
// slots, so a larger type would write past it.
static_assert(sizeof(double) >= sizeof(void *) && sizeof(double) >= sizeof(Pixmap),
              "a saved internal form must fit in a double's room");

// The internal value of a parsed option, before it goes into the record.
union NewValue {
    int i;
    double d;
    void *p;
    Pixmap pixmap;
    Cursor cursor;
    // All members start at the same address, so buf gives the bytes of whichever one was set, and
    // a memcpy of the type's size moves it into the record.
    char buf[sizeof(double)];
};

// DoObjConfig --
//   Parses valuePtr for one option and stores it in the record. Without a
//   saved slot the previous value and its resources are released; with one
//   they move into the slot. A parse failure changes nothing.
int DoObjConfig(Tcl_Interp *interp, char *recordPtr, ZuOption *optionPtr, Tcl_Obj *valuePtr,
                Zu_Window zuwin, Zu_SavedOption *savedOptionPtr) {
    const Zu_OptionSpec *specPtr = optionPtr->specPtr;
    // Either offset may be negative: an option can keep only its value, only its internal form, or
    // both. The null pointers made here stand for the absent half in the rest of the procedure.
    Tcl_Obj **slotPtrPtr = specPtr->objOffset >= 0
                               ? reinterpret_cast<Tcl_Obj **>(recordPtr + specPtr->objOffset)
                               : nullptr;
    char *internalPtr =
        specPtr->internalOffset >= 0 ? recordPtr + specPtr->internalOffset : nullptr;
    bool nullOK = (specPtr->flags & ZU_OPT_NULL_OK) != 0;
    // Only null-ok options can be empty in this sense. For the others "" goes to the parser, which
    // may refuse it.
    bool empty = nullOK && ObjectIsEmpty(valuePtr);
    NewValue value;
    memset(&value, 0, sizeof value);
    double oldInternal = 0.0;
    bool internalStored = false;

    // Resource types need a window to say which display they are for.
    switch (specPtr->type) {
    case ZU_OPTION_COLOR:
    case ZU_OPTION_FONT:
    case ZU_OPTION_BITMAP:
    case ZU_OPTION_BORDER:
    case ZU_OPTION_CURSOR:
    case ZU_OPTION_WINDOW:
        // An empty value allocates nothing and so needs no window. Styles are not in this list
        // because they are allocated without one, and distances have a rule of their own below.
        if (zuwin == nullptr && !empty) {
            return ZuError(interp, {"ZU", "BAD_CONFIG"}, "option \"%s\" needs a window",
                           specPtr->optionName);
        }
        break;
    default: break;
    }
    if (valuePtr == nullptr && !empty && specPtr->type != ZU_OPTION_CUSTOM &&
        specPtr->type != ZU_OPTION_SYNONYM && specPtr->type != ZU_OPTION_END) {
        // Only null-ok options accept no value at all; others see "".
        valuePtr = Tcl_NewObj();
    }
    // The cases below may set valuePtr to null, or a custom procedure may replace it, so the
    // original is remembered separately for the release.
    Tcl_Obj *holdPtr = valuePtr;  // keeps a fresh empty value alive to the end
    if (holdPtr) Tcl_IncrRefCount(holdPtr);
    // The destructor drops the reference on every way out, including the many early error returns.
    // On success it runs after the record has taken its own reference.
    struct Release {
        Tcl_Obj *p;
        ~Release() {
            if (p) Tcl_DecrRefCount(p);
        }
    } release{holdPtr};

    switch (specPtr->type) {
    case ZU_OPTION_BOOLEAN:
        if (Tcl_GetBooleanFromObj(interp, valuePtr, &value.i) != TCL_OK) return TCL_ERROR;
        break;
    case ZU_OPTION_INT:
        if (Tcl_GetIntFromObj(interp, valuePtr, &value.i) != TCL_OK) return TCL_ERROR;
        break;
    case ZU_OPTION_DOUBLE:
        if (empty) {
            // Clearing valuePtr makes the record's value slot null as well, so an empty null-ok
            // option reads as "none" in both forms.
            valuePtr = nullptr;
            value.d = 0.0;
        } else if (Tcl_GetDoubleFromObj(interp, valuePtr, &value.d) != TCL_OK) {
            return TCL_ERROR;
        }
        break;
    case ZU_OPTION_STRING:
        if (empty) {
            valuePtr = nullptr;
            value.p = nullptr;
        } else if (internalPtr) {
            int length;
            const char *s = Tcl_GetStringFromObj(valuePtr, &length);
            char *copy = Tcl_Alloc(static_cast<unsigned>(length) + 1);
            // The extra byte takes the terminator along. Using the length and not strcpy copies
            // the full string whatever it contains.
            memcpy(copy, s, static_cast<size_t>(length) + 1);
            value.p = copy;
        }
        break;
    case ZU_OPTION_STRING_TABLE:
        if (empty) {
            valuePtr = nullptr;
            value.i = -1;
        } else {
            // The leading dash is dropped for the error message, so "-state" complains about a bad
            // "state".
            const char *word = specPtr->optionName[0] ? specPtr->optionName + 1 : "value";
            if (Tcl_GetIndexFromObj(interp, valuePtr,
                                    static_cast<const char *const *>(specPtr->clientData), word, 0,
                                    &value.i) != TCL_OK) {
                return TCL_ERROR;
            }
        }
        break;
    case ZU_OPTION_COLOR:
    case ZU_OPTION_FONT:
    case ZU_OPTION_BORDER:
    case ZU_OPTION_STYLE:
        if (empty) {
            valuePtr = nullptr;
            value.p = nullptr;
        } else {
            // The new resource is allocated before the old one is released further down, so a
            // failure here leaves the old one in use.
            value.p = ZuOptAllocResource(LinkedKind(specPtr->type), interp, zuwin, valuePtr);
            if (value.p == nullptr) {
                // Style values convert without complaint and are merely
                // null for unknown names: say so instead of failing silently.
                if (specPtr->type == ZU_OPTION_STYLE) {
                    const char *name = Tcl_GetString(valuePtr);
                    ZuError(interp, {"ZU", "LOOKUP", "STYLE", name}, "style \"%s\" doesn't exist",
                            name);
                }
                return TCL_ERROR;
            }
        }
        break;
    case ZU_OPTION_BITMAP:
        if (empty) {
            valuePtr = nullptr;
            value.pixmap = None;
        } else {
            value.pixmap = Zu_AllocBitmapFromObj(interp, zuwin, valuePtr);
            // None is the failure result here, while in the empty branch it is a valid "no
            // bitmap".
            if (value.pixmap == None) return TCL_ERROR;
        }
        break;
    case ZU_OPTION_RELIEF:
        if (empty) {
            valuePtr = nullptr;
            value.i = ZU_RELIEF_NULL;
        } else if (Tcl_GetIndexFromObj(interp, valuePtr, zuOptReliefNames, "relief", 0, &value.i) !=
                   TCL_OK) {
            return TCL_ERROR;
        }
        break;
    case ZU_OPTION_CURSOR:
        if (empty) {
            valuePtr = nullptr;
            value.cursor = None;
        } else {
            value.cursor = Zu_AllocCursorFromObj(interp, zuwin, valuePtr);
            if (value.cursor == None) return TCL_ERROR;
        }
        // A cursor acts on the window at once and not only through the record, which is why
        // Zu_RestoreSavedOptions has to define the old one again. None removes the window's own
        // cursor.
        if (zuwin) Zu_DefineCursor(zuwin, value.cursor);
        break;
    case ZU_OPTION_JUSTIFY:
        if (empty) {
            // Null-ok justifications and anchors mean "none", as -1.
            valuePtr = nullptr;
            value.i = -1;
        } else if (Tcl_GetIndexFromObj(interp, valuePtr, zuOptJustifyNames, "justification", 0,
                                       &value.i) != TCL_OK) {
            return TCL_ERROR;
        }
        break;
    case ZU_OPTION_ANCHOR:
        if (empty) {
            valuePtr = nullptr;
            value.i = -1;
        } else if (Tcl_GetIndexFromObj(interp, valuePtr, zuOptAnchorNames, "anchor", 0, &value.i) !=
                   TCL_OK) {
            return TCL_ERROR;
        }
        break;
    case ZU_OPTION_PIXELS:
        if (empty) {
            valuePtr = nullptr;
            value.i = 0;
        } else {
            if (zuwin == nullptr) {
                // Without a screen only whole pixels have a meaning.
                if (Tcl_GetIntFromObj(nullptr, valuePtr, &value.i) != TCL_OK) {
                    return ZuError(interp, {"ZU", "VALUE", "PIXELS"},
                                   "bad screen distance \"%.50s\"", Tcl_GetString(valuePtr));
                }
            } else if (Zu_GetPixelsFromObj(interp, zuwin, valuePtr, &value.i) != TCL_OK) {
                return TCL_ERROR;
            }
        }
        break;
    case ZU_OPTION_WINDOW:
        if (empty) {
            valuePtr = nullptr;
            value.p = nullptr;
        } else {
            // The window is only referred to, not owned: ZuOptFreeResources has nothing to release
            // for this type.
            Zu_Window w = Zu_NameToWindow(interp, Tcl_GetString(valuePtr), zuwin);
            if (w == nullptr) return TCL_ERROR;
            value.p = w;
        }
        break;
    case ZU_OPTION_CUSTOM: {
        const Zu_ObjCustomOption *custom = optionPtr->extra.custom;
        if (custom == nullptr || custom->setProc == nullptr) {
            return ZuError(interp, {"ZU", "BAD_CONFIG"},
                           "bad config table: custom option \"%s\" has no set procedure",
                           specPtr->optionName);
        }
        // The procedure parses, writes the record's field itself and puts the previous form into
        // oldInternal. It may also change valuePtr, which is why its address is passed.
        // internalStored then keeps the general copy below from running.
        if (custom->setProc(custom->clientData, interp, zuwin, &valuePtr, recordPtr,
                            specPtr->internalOffset, reinterpret_cast<char *>(&oldInternal),
                            specPtr->flags) != TCL_OK) {
            return TCL_ERROR;
        }
        internalStored = true;
        break;
    }
    default:
        return ZuError(interp, {"ZU", "BAD_CONFIG"}, "bad config table: unknown type %d",
                       static_cast<int>(specPtr->type));
    }

    // The new internal form goes in; the old one is set aside.
    if (internalPtr && !internalStored) {
        size_t size = InternalSize(specPtr->type);
        // The old bytes must be read before the new ones overwrite them; they are either released
        // or moved to the saved slot just below.
        memcpy(&oldInternal, internalPtr, size);
        memcpy(internalPtr, value.buf, size);
    }
    Tcl_Obj *oldPtr = slotPtrPtr ? *slotPtrPtr : nullptr;
    if (savedOptionPtr == nullptr) {
        // Resources go before the value object, because an option without an internal form finds
        // its resource through that object.
        if (optionPtr->flags & ZU_OPTION_NEEDS_FREEING) {
            ZuOptFreeResources(optionPtr, oldPtr, reinterpret_cast<char *>(&oldInternal), zuwin);
        }
        // This may be the very object being set again. The reference taken through holdPtr keeps
        // it alive until the slot takes its own below.
        if (oldPtr) Tcl_DecrRefCount(oldPtr);
    } else {
        savedOptionPtr->optionPtr = optionPtr;
        // The record's reference moves into the slot without a change of count. From here
        // Zu_RestoreSavedOptions gives it back or Zu_FreeSavedOptions drops it.
        savedOptionPtr->valuePtr = oldPtr;
        savedOptionPtr->internalForm = oldInternal;
    }
    if (slotPtrPtr) {
        *slotPtrPtr = valuePtr;
        // valuePtr is null for "none", and the slot then holds null without a reference.
        if (valuePtr) Tcl_IncrRefCount(valuePtr);
    }
    return TCL_OK;
}

// PreparedValue --
//   The internal form of a default that needs no window, or false when
//   the default must be parsed for each record (resources, distances in
//   units, a monochrome alternative, anything that does not parse).
bool PreparedValue(const ZuOption *optionPtr, NewValue *value, bool *isNone) {
    const Zu_OptionSpec *specPtr = optionPtr->specPtr;
    Tcl_Obj *objPtr = optionPtr->defaultPtr;
    *isNone = (specPtr->flags & ZU_OPT_NULL_OK) && ObjectIsEmpty(objPtr);
    memset(value, 0, sizeof *value);
    // Without a default there is nothing to prepare, and Zu_InitOptions leaves the option's fields
    // as they are.
    if (objPtr == nullptr) return false;
    if (*isNone) {
        // The zeroed value already stands for "none" in most of these types; only string tables
        // and reliefs need a special number. Justifications and anchors fall to the default and
        // are parsed for each record, where DoObjConfig stores -1.
        switch (specPtr->type) {
        case ZU_OPTION_STRING_TABLE: value->i = -1; return true;
        case ZU_OPTION_RELIEF: value->i = ZU_RELIEF_NULL; return true;
        case ZU_OPTION_DOUBLE:
        case ZU_OPTION_STRING:
        case ZU_OPTION_PIXELS:
        case ZU_OPTION_CURSOR:  // a new window has no cursor of its own
        case ZU_OPTION_BITMAP:
        case ZU_OPTION_WINDOW:
        case ZU_OPTION_FONT:
        case ZU_OPTION_STYLE: return true;
        case ZU_OPTION_COLOR:
        // With a monochrome alternative the default depends on the window's depth, so it cannot be
        // fixed in advance.
        case ZU_OPTION_BORDER: return optionPtr->extra.monoColorPtr == nullptr;
        default: return false;
        }
    }
    switch (specPtr->type) {
    // The null interp keeps failures quiet at this stage. A default that does not parse is left
    // unprepared, and DoObjConfig reports it when a record is filled.
    case ZU_OPTION_BOOLEAN: return Tcl_GetBooleanFromObj(nullptr, objPtr, &value->i) == TCL_OK;
    case ZU_OPTION_INT: return Tcl_GetIntFromObj(nullptr, objPtr, &value->i) == TCL_OK;
    case ZU_OPTION_DOUBLE: return Tcl_GetDoubleFromObj(nullptr, objPtr, &value->d) == TCL_OK;
    case ZU_OPTION_STRING: return true;  // copied for each record
    case ZU_OPTION_STRING_TABLE: {
        const char *word = specPtr->optionName[0] ? specPtr->optionName + 1 : "value";
        return Tcl_GetIndexFromObj(nullptr, objPtr,
                                   static_cast<const char *const *>(specPtr->clientData), word, 0,
                                   &value->i) == TCL_OK;
    }
    case ZU_OPTION_RELIEF:
        return Tcl_GetIndexFromObj(nullptr, objPtr, zuOptReliefNames, "relief", 0, &value->i) ==
               TCL_OK;
    case ZU_OPTION_JUSTIFY:
        return Tcl_GetIndexFromObj(nullptr, objPtr, zuOptJustifyNames, "justification", 0,
                                   &value->i) == TCL_OK;
    case ZU_OPTION_ANCHOR:
        return Tcl_GetIndexFromObj(nullptr, objPtr, zuOptAnchorNames, "anchor", 0, &value->i) ==
               TCL_OK;
    case ZU_OPTION_PIXELS: {
        // A whole number of pixels is the same on every screen.
        const char *s = Tcl_GetString(objPtr);
        char *end;
        // "10" is consumed to the end and is prepared as 10. "10m" stops at the m and "2.5" at the
        // point, so both are left to be parsed with a window.
        long n = strtol(s, &end, 10);
        bool plain = end != s && *end == '\0' && n >= INT_MIN && n <= INT_MAX;
        value->i = static_cast<int>(n);
        return plain;
    }
    default: return false;
    }
}

void AddErrorInfo(Tcl_Interp *interp, const std::string &text) {
    Tcl_AddErrorInfo(interp, text.c_str());
}

}  // namespace

void ZuOptPrepareDefault(ZuOption *optionPtr) {
    const Zu_OptionSpec *specPtr = optionPtr->specPtr;
    NewValue value;
    bool isNone;
    // Cleared first, so that an early return leaves the option marked for parsing per record.
    optionPtr->prepared = false;
    if (specPtr->type == ZU_OPTION_SYNONYM || !PreparedValue(optionPtr, &value, &isNone)) return;
    optionPtr->prepared = true;
    // No reference is taken: preparedObj borrows defaultPtr and is valid only as long as the
    // option holds its default.
    optionPtr->preparedObj = isNone ? nullptr : optionPtr->defaultPtr;
    memcpy(&optionPtr->preparedValue, value.buf, sizeof optionPtr->preparedValue);
}

// internalPtr may point into a record, into a saved slot or at the old form in DoObjConfig. If the
// option has an internal form, that alone is released and objPtr is ignored; objPtr serves only
// options that keep just the value. Its reference count stays the caller's business.
void ZuOptFreeResources(ZuOption *optionPtr, Tcl_Obj *objPtr, char *internalPtr, Zu_Window zuwin) {
    const Zu_OptionSpec *specPtr = optionPtr->specPtr;
    bool internalFormExists = specPtr->internalOffset >= 0;
    switch (specPtr->type) {
    case ZU_OPTION_STRING:
        if (internalFormExists) {
            char **p = reinterpret_cast<char **>(internalPtr);
            // The pointer is cleared after the release, here and in the cases below, so that a
            // second pass over the same storage finds nothing to free.
            if (*p) Tcl_Free(*p);
            *p = nullptr;
        }
        break;
    case ZU_OPTION_COLOR:
    case ZU_OPTION_FONT:
    case ZU_OPTION_BORDER:
    case ZU_OPTION_STYLE: {
        int kind = LinkedKind(specPtr->type);
        if (internalFormExists) {
            void **p = reinterpret_cast<void **>(internalPtr);
            if (*p) ZuOptFreeResource(kind, *p);
            *p = nullptr;
        } else if (objPtr) {
            ZuOptFreeResourceFromObj(kind, zuwin, objPtr);
        }
        break;
    }
    case ZU_OPTION_BITMAP:
        if (internalFormExists) {
            Pixmap *p = reinterpret_cast<Pixmap *>(internalPtr);
            // The display is taken from zuwin, so releasing a bitmap or cursor that is set
            // requires a window.
            if (*p != None) Zu_FreeBitmap(Zu_Display(zuwin), *p);
            *p = None;
        } else if (objPtr) {
            Zu_FreeBitmapFromObj(zuwin, objPtr);
        }
        break;
    case ZU_OPTION_CURSOR:
        if (internalFormExists) {
            Cursor *p = reinterpret_cast<Cursor *>(internalPtr);
            if (*p != None) Zu_FreeCursor(Zu_Display(zuwin), *p);
            *p = None;
        } else if (objPtr) {
            Zu_FreeCursorFromObj(zuwin, objPtr);
        }
        break;
    case ZU_OPTION_CUSTOM: {
        const Zu_ObjCustomOption *custom = optionPtr->extra.custom;
        if (internalFormExists && custom && custom->freeProc) {
            // What to release, and whether to clear the field, is up to the option's own
            // procedure.
            custom->freeProc(custom->clientData, zuwin, internalPtr);
        }
        break;
    }
    default: break;
    }
}

namespace {

// StorePreparedDefault --
//   Puts a prepared default into a zeroed record: the internal form as it
//   was parsed (a string is copied) and the value object.
void StorePreparedDefault(char *recordPtr, const ZuOption *optionPtr) {
    // Whatever the record held before is overwritten without being released, which is right only
    // for a fresh record.
    const Zu_OptionSpec *specPtr = optionPtr->specPtr;
    if (specPtr->internalOffset >= 0) {
        char *internalPtr = recordPtr + specPtr->internalOffset;
        if (specPtr->type == ZU_OPTION_STRING) {
            char *copy = nullptr;
            // Each record needs its own copy, since ZuOptFreeResources frees it with the record. A
            // null preparedObj means "none" and stores a null pointer.
            if (optionPtr->preparedObj) {
                int length;
                const char *s = Tcl_GetStringFromObj(optionPtr->preparedObj, &length);
                copy = Tcl_Alloc(static_cast<unsigned>(length) + 1);
                memcpy(copy, s, static_cast<size_t>(length) + 1);
            }
            memcpy(internalPtr, &copy, sizeof copy);
        } else {
            memcpy(internalPtr, &optionPtr->preparedValue, InternalSize(specPtr->type));
        }
    }
    if (specPtr->objOffset >= 0) {
        Tcl_Obj **slotPtrPtr = reinterpret_cast<Tcl_Obj **>(recordPtr + specPtr->objOffset);
        *slotPtrPtr = optionPtr->preparedObj;
        // The default object is shared by all records that use it, each holding one reference.
        if (*slotPtrPtr) Tcl_IncrRefCount(*slotPtrPtr);
    }
}

}  // namespace

// The record must be zeroed beforehand: DoObjConfig treats the previous contents as a value to
// release, so stray bytes would be freed as pointers. On an error the options already filled stay
// in the record, and nothing is rolled back here.
extern "C" int Zu_InitOptions(Tcl_Interp *interp, void *recordPtr, Zu_OptionTable optionTable,
                              Zu_Window zuwin) {
    OptionTable *tablePtr = ZuOptTable(optionTable);
    // Chained tables are filled first, and an error among them ends the whole initialisation.
    if (tablePtr->nextPtr &&
        Zu_InitOptions(interp, recordPtr, reinterpret_cast<Zu_OptionTable>(tablePtr->nextPtr),
                       zuwin) != TCL_OK) {
        return TCL_ERROR;
    }
    // Most windows match no entry of the database: then no option asks it.
    bool askDatabase = zuwin && ZuOptionDbMayMatch(zuwin);
    for (int i = 0; i < tablePtr->numOptions; i++) {
        ZuOption *optionPtr = &tablePtr->options[i];
        const Zu_OptionSpec *specPtr = optionPtr->specPtr;
        if (specPtr->type == ZU_OPTION_SYNONYM || (specPtr->flags & ZU_OPT_NO_INIT_DEFAULT)) {
            continue;
        }
        const char *source = "default value";
        Tcl_Obj *valuePtr = nullptr;
        // A masquerading option asks the database even when the quick check has ruled out a match
        // for this window.
        bool ask = askDatabase || (optionPtr->flags & ZU_OPTION_MASQUERADE);
        // The order of preference is database entry, prepared default, then the default parsed for
        // this window. A database entry that does not parse is an error and does not fall back to
        // the default.
        if (zuwin && ask && optionPtr->dbNameUID) {
            valuePtr = ZuGetOptionObj(zuwin, optionPtr->dbNameUID, optionPtr->dbClassUID);
            if (valuePtr) source = "database entry";
            // X has no system defaults beyond the database.
        }
        if (valuePtr == nullptr && optionPtr->prepared) {
            StorePreparedDefault(static_cast<char *>(recordPtr), optionPtr);
            continue;
        }
        if (valuePtr == nullptr) {
            // Only a window shows whether the screen has one bit per pixel; without one the
            // ordinary default is used.
            if (zuwin && (specPtr->type == ZU_OPTION_COLOR || specPtr->type == ZU_OPTION_BORDER) &&
                Zu_Depth(zuwin) <= 1 && optionPtr->extra.monoColorPtr) {
                valuePtr = optionPtr->extra.monoColorPtr;
            } else {
                valuePtr = optionPtr->defaultPtr;
            }
        }
        if (valuePtr == nullptr) continue;
        // A value may arrive without an owner. This reference keeps it through the parse and the
        // release below then frees it, unless the record has kept it.
        Tcl_IncrRefCount(valuePtr);
        int code = DoObjConfig(interp, static_cast<char *>(recordPtr), optionPtr, valuePtr, zuwin,
                               nullptr);
        Tcl_DecrRefCount(valuePtr);
        if (code != TCL_OK) {
            if (zuwin) {
                // source tells the user whether to look for the bad value in the option database
                // or in the widget's defaults.
                AddErrorInfo(interp, ZuFormat("\n    (%s for \"%.50s\" in widget \"%.50s\")",
                                              source, specPtr->optionName, Zu_PathName(zuwin)));
            } else {
                AddErrorInfo(interp,
                             ZuFormat("\n    (%s for \"%.50s\")", source, specPtr->optionName));
            }
            return TCL_ERROR;
        }
    }
    return TCL_OK;
}

// Pairs are applied in turn, so an error in the third comes when two are already in the record.
// With savePtr they are undone before returning; without it they stay. After a success with
// savePtr the caller must finish with either Zu_RestoreSavedOptions or Zu_FreeSavedOptions, as the
// block owns the old values.
extern "C" int Zu_SetOptions(Tcl_Interp *interp, void *recordPtr, Zu_OptionTable optionTable,
                             int objc, Tcl_Obj *const objv[], Zu_Window zuwin,
                             Zu_SavedOptions *savePtr, int *maskPtr) {
    OptionTable *tablePtr = ZuOptTable(optionTable);
    if (savePtr) {
        savePtr->recordPtr = static_cast<char *>(recordPtr);
        savePtr->zuwin = zuwin;
        savePtr->numItems = 0;
        savePtr->nextPtr = nullptr;
    }
    Zu_SavedOptions *lastSavePtr = savePtr;
    int mask = 0;
    for (; objc > 0; objc -= 2, objv += 2) {
        ZuOption *optionPtr = ZuOptGetOptionFromObj(interp, objv[0], tablePtr);
        if (optionPtr == nullptr) goto error;
        // Resolved before anything is saved, so that saved slots and the mask always concern the
        // real option.
        if (optionPtr->specPtr->type == ZU_OPTION_SYNONYM) optionPtr = optionPtr->extra.synonymPtr;
        // An odd count is noticed only at the last name, after the earlier pairs have been
        // applied.
        if (objc < 2) {
            ZuError(interp, {"ZU", "VALUE_MISSING"}, "value for \"%s\" missing",
                    Tcl_GetString(objv[0]));
            goto error;
        }
        Zu_SavedOption *savedPtr = nullptr;
        if (savePtr) {
            // The first block belongs to the caller; further ones are allocated and chained as
            // needed. Once ZU_NUM_SAVED_OPTIONS slots are filled, the next option goes to item 0
            // of a new block.
            if (lastSavePtr->numItems >= ZU_NUM_SAVED_OPTIONS) {
                auto *newPtr = ZuAlloc<Zu_SavedOptions>();
                newPtr->recordPtr = static_cast<char *>(recordPtr);
                newPtr->zuwin = zuwin;
                newPtr->numItems = 0;
                newPtr->nextPtr = nullptr;
                lastSavePtr->nextPtr = newPtr;
                lastSavePtr = newPtr;
            }
            savedPtr = &lastSavePtr->items[lastSavePtr->numItems];
        }
        if (DoObjConfig(interp, static_cast<char *>(recordPtr), optionPtr, objv[1], zuwin,
                        savedPtr) != TCL_OK) {
            AddErrorInfo(interp,
                         ZuFormat("\n    (processing \"%.40s\" option)", Tcl_GetString(objv[0])));
            goto error;
        }
        // Counted only after success, so the rollback never touches the slot of the option that
        // failed.
        if (savePtr) lastSavePtr->numItems++;
        // The mask collects the typeMask bits of each option set, and the caller receives it only
        // if all pairs succeed.
        mask |= optionPtr->specPtr->typeMask;
    }
    if (maskPtr) *maskPtr = mask;
    return TCL_OK;

error:
    if (savePtr) Zu_RestoreSavedOptions(savePtr);
    return TCL_ERROR;
}

// Undoes the changes newest first. With "-width 5 -width 7" on a width of 3, the slots hold 3 and
// then 5; going backwards puts back 5 and then 3, while the other direction would end at 5.
extern "C" void Zu_RestoreSavedOptions(Zu_SavedOptions *savePtr) {
    if (savePtr->nextPtr) {
        // Later blocks hold later changes, so they are undone before this one. Only chained blocks
        // are freed; the first is the caller's.
        Zu_RestoreSavedOptions(savePtr->nextPtr);
        ZuFree(savePtr->nextPtr);
        savePtr->nextPtr = nullptr;
    }
    for (int i = savePtr->numItems - 1; i >= 0; i--) {
        Zu_SavedOption *savedPtr = &savePtr->items[i];
        ZuOption *optionPtr = savedPtr->optionPtr;
        const Zu_OptionSpec *specPtr = optionPtr->specPtr;
        Tcl_Obj **slotPtrPtr =
            specPtr->objOffset >= 0
                ? reinterpret_cast<Tcl_Obj **>(savePtr->recordPtr + specPtr->objOffset)
                : nullptr;
        char *internalPtr =
            specPtr->internalOffset >= 0 ? savePtr->recordPtr + specPtr->internalOffset : nullptr;
        Tcl_Obj *newPtr = slotPtrPtr ? *slotPtrPtr : nullptr;
        if (optionPtr->flags & ZU_OPTION_NEEDS_FREEING) {
            // The new value's resources are released while its object is still alive, since they
            // may have to be found through it.
            ZuOptFreeResources(optionPtr, newPtr, internalPtr, savePtr->zuwin);
        }
        if (newPtr) Tcl_DecrRefCount(newPtr);
        // The reference moves back from the slot to the record, so no count changes.
        if (slotPtrPtr) *slotPtrPtr = savedPtr->valuePtr;
        char *savedInternal = reinterpret_cast<char *>(&savedPtr->internalForm);
        switch (specPtr->type) {
        case ZU_OPTION_BOOLEAN:
        case ZU_OPTION_INT:
        case ZU_OPTION_DOUBLE:
        case ZU_OPTION_STRING:
        case ZU_OPTION_STRING_TABLE:
        case ZU_OPTION_COLOR:
        case ZU_OPTION_FONT:
        case ZU_OPTION_BITMAP:
        case ZU_OPTION_BORDER:
        case ZU_OPTION_RELIEF:
        case ZU_OPTION_JUSTIFY:
        case ZU_OPTION_ANCHOR:
        case ZU_OPTION_PIXELS:
        case ZU_OPTION_WINDOW:
        case ZU_OPTION_STYLE:
            // A byte copy hands ownership of strings and resources back to the record; the slot
            // must not be released afterwards.
            if (internalPtr) memcpy(internalPtr, savedInternal, InternalSize(specPtr->type));
            break;
        case ZU_OPTION_CURSOR: {
            Cursor cursor = None;
            if (internalPtr) {
                memcpy(internalPtr, savedInternal, sizeof(Cursor));
                cursor = *reinterpret_cast<Cursor *>(internalPtr);
            } else if (savedPtr->valuePtr) {
                // When the record keeps only the value, the cursor is looked up again from it in
                // order to define it on the window.
                cursor = Zu_GetCursorFromObj(savePtr->zuwin, savedPtr->valuePtr);
            }
            if (savePtr->zuwin) Zu_DefineCursor(savePtr->zuwin, cursor);
            break;
        }
        case ZU_OPTION_CUSTOM: {
            const Zu_ObjCustomOption *custom = optionPtr->extra.custom;
            if (internalPtr && custom && custom->restoreProc) {
                // The form's layout is known only to the option's own procedures, so one of them
                // moves it back.
                custom->restoreProc(custom->clientData, savePtr->zuwin, internalPtr, savedInternal);
            }
            break;
        }
        // Zu_SetOptions resolves synonyms before saving, so no slot should hold one.
        default: Tcl_Panic("bad option type in Zu_RestoreSavedOptions");
        }
    }
    // An empty block makes a later restore or free of the same block harmless.
    savePtr->numItems = 0;
}

// Makes the new settings final: the old values and their resources are released, and the record is
// not touched. It is the counterpart of Zu_RestoreSavedOptions, and only one of the two may act on
// the saved values.
extern "C" void Zu_FreeSavedOptions(Zu_SavedOptions *savePtr) {
    if (savePtr->nextPtr) {
        Zu_FreeSavedOptions(savePtr->nextPtr);
        ZuFree(savePtr->nextPtr);
        savePtr->nextPtr = nullptr;
    }
    for (int i = savePtr->numItems - 1; i >= 0; i--) {
        Zu_SavedOption *savedPtr = &savePtr->items[i];
        if (savedPtr->optionPtr->flags & ZU_OPTION_NEEDS_FREEING) {
            // The slot's internalForm stands in for the record's field, so the same release code
            // serves both.
            ZuOptFreeResources(savedPtr->optionPtr, savedPtr->valuePtr,
                               reinterpret_cast<char *>(&savedPtr->internalForm), savePtr->zuwin);
        }
        if (savedPtr->valuePtr) Tcl_DecrRefCount(savedPtr->valuePtr);
    }
    savePtr->numItems = 0;
}

// Releases what the record owns, across all chained tables, but not the record itself. It should
// run while zuwin is still usable, as bitmaps and cursors need its display.
extern "C" void Zu_FreeConfigOptions(void *recordPtr, Zu_OptionTable optionTable, Zu_Window zuwin) {
    char *record = static_cast<char *>(recordPtr);
    for (OptionTable *tablePtr = ZuOptTable(optionTable); tablePtr; tablePtr = tablePtr->nextPtr) {
        for (int i = 0; i < tablePtr->numOptions; i++) {
            ZuOption *optionPtr = &tablePtr->options[i];
            const Zu_OptionSpec *specPtr = optionPtr->specPtr;
            // A synonym owns nothing; its target is released under its own entry.
            if (specPtr->type == ZU_OPTION_SYNONYM) continue;
            Tcl_Obj *oldPtr = nullptr;
            if (specPtr->objOffset >= 0) {
                Tcl_Obj **slotPtrPtr = reinterpret_cast<Tcl_Obj **>(record + specPtr->objOffset);
                // The object is taken out of the slot first, so the record no longer points to it
                // when its reference is dropped below.
                oldPtr = *slotPtrPtr;
                *slotPtrPtr = nullptr;
            }
            char *internalPtr =
                specPtr->internalOffset >= 0 ? record + specPtr->internalOffset : nullptr;
            if (optionPtr->flags & ZU_OPTION_NEEDS_FREEING) {
                // Comes before the reference is dropped, because options without an internal form
                // are released through oldPtr.
                ZuOptFreeResources(optionPtr, oldPtr, internalPtr, zuwin);
            }
            if (oldPtr) Tcl_DecrRefCount(oldPtr);
        }
    }
}
