// zuOptionInt.h -- the compiled form of option tables, shared by the files
// of the option module and by the element-style engine, and the saved-
// options guard widgets use around configure.

#ifndef ZU_OPTION_INT_H
#define ZU_OPTION_INT_H

#include "config/zuOptionSpecs.h"

// ZuOption.flags: values of this option hold resources to release; its
// database name is "Class.name" (it reads another class's options).
enum : int { ZU_OPTION_NEEDS_FREEING = 0x1, ZU_OPTION_MASQUERADE = 0x2 };

// One compiled template entry.
struct ZuOption {
    const Zu_OptionSpec *specPtr;
    Zu_Uid dbNameUID;
    Zu_Uid dbClassUID;
    Tcl_Obj *defaultPtr;
    union {
        Tcl_Obj *monoColorPtr;             // colour and border options
        ZuOption *synonymPtr;              // synonyms
        const Zu_ObjCustomOption *custom;  // custom options
    } extra;
    int flags;
    // A default that means the same on every window, parsed once when the
    // table is made: Zu_InitOptions stores it as it is. preparedObj is what
    // the value slot gets (defaultPtr, or NULL for "none").
    bool prepared;
    Tcl_Obj *preparedObj;
    double preparedValue;  // the internal form, in a double's room
};

// A compiled template (the Zu_OptionTable handle).
struct OptionTable {
    int refCount;
    Tcl_HashEntry *hashEntryPtr;
    OptionTable *nextPtr;
    int numOptions;
    int refCount2;
    ZuOption *options;
};

inline OptionTable *ZuOptTable(Zu_OptionTable t) { return reinterpret_cast<OptionTable *>(t); }

// The template entry of an option, abbreviations allowed; NULL if the
// name is unknown or ambiguous.
const Zu_OptionSpec *ZuGetOptionSpec(const char *name, Zu_OptionTable optionTable);

// Finds an option by name through the table and its chain (optionTable.cc).
ZuOption *ZuOptGetOption(const char *name, OptionTable *tablePtr);
ZuOption *ZuOptGetOptionFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, OptionTable *tablePtr);
// The value type of option names looked up through a table.
extern const Tcl_ObjType zuOptionObjType;

// The resource option types through one set of calls (optionResource.cc).
enum ZuOptResource { ZU_OPT_RES_COLOR, ZU_OPT_RES_BORDER, ZU_OPT_RES_FONT, ZU_OPT_RES_STYLE };
void *ZuOptAllocResource(int kind, Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr);
void ZuOptFreeResource(int kind, void *resource);
void ZuOptFreeResourceFromObj(int kind, Zu_Window zuwin, Tcl_Obj *objPtr);
const char *ZuOptNameOfResource(int kind, void *resource);

// Parses an option's default once, when it needs no window (optionSet.cc).
void ZuOptPrepareDefault(ZuOption *optionPtr);

// Releases the resources of one internal form or value (optionSet.cc).
void ZuOptFreeResources(ZuOption *optionPtr, Tcl_Obj *objPtr, char *internalPtr, Zu_Window zuwin);

// The names of the enumerations as value forms take them.
extern const char *const zuOptReliefNames[];
extern const char *const zuOptJustifyNames[];
extern const char *const zuOptAnchorNames[];

// Holds a saved-options block for one configure: restores the record on
// destruction unless Commit() was called. Use get() as the savePtr of
// Zu_SetOptions. The usual widget configure:
//
//     ZuSavedOptionsGuard saved;
//     int mask = 0;
//     if (Zu_SetOptions(interp, w, w->optionTable, objc, objv, w->zuwin,
//                       saved.get(), &mask) != TCL_OK) {
//         return TCL_ERROR;               // already rolled back
//     }
//     if (ApplyConfiguration(w, mask) != TCL_OK) {
//         saved.Restore();                // the old values are back ...
//         ApplyConfiguration(w, ~0);      // ... and applied again
//         return TCL_ERROR;
//     }
//     saved.Commit();
class ZuSavedOptionsGuard {
 public:
    ZuSavedOptionsGuard() {
        saved_.recordPtr = nullptr;
        saved_.zuwin = nullptr;
        saved_.numItems = 0;
        saved_.nextPtr = nullptr;
    }
    ~ZuSavedOptionsGuard() {
        if (!done_) Zu_RestoreSavedOptions(&saved_);
    }
    ZuSavedOptionsGuard(const ZuSavedOptionsGuard &) = delete;
    ZuSavedOptionsGuard &operator=(const ZuSavedOptionsGuard &) = delete;

    Zu_SavedOptions *get() { return &saved_; }
    // Keeps the new values and releases the old ones.
    void Commit() {
        if (!done_) Zu_FreeSavedOptions(&saved_);
        done_ = true;
    }
    // Puts the old values back now.
    void Restore() {
        if (!done_) Zu_RestoreSavedOptions(&saved_);
        done_ = true;
    }

 private:
    Zu_SavedOptions saved_;
    bool done_ = false;
};

#endif  // ZU_OPTION_INT_H
