// bindTables.cc -- the fixed tables of the event pattern language: modifier
// names, event type names with the X event masks their bindings need, the
// category of every event type, and the names of notify modes, details and
// other enumerated event fields.
//
// The modifier and event-type tables are loaded into hash tables once per
// process under a mutex; after that they are only read.

#include "zuInt.h"

namespace {

// Several spellings share one mask, so "M1", "Mod1" and "Command" give the same modifier. The
// three click words carry no mask but a distinct bit in the third number (1, 2, 4), and "Any" and
// "None" carry neither, so they are known names that add nothing.
const ZuModInfo modArray[] = {
    {"Control", ControlMask, 0},
    {"Shift", ShiftMask, 0},
    {"Lock", LockMask, 0},
    {"Meta", ZU_META_MASK, 0},
    {"M", ZU_META_MASK, 0},
    {"Alt", ZU_ALT_MASK, 0},
    {"Extended", ZU_EXTENDED_MASK, 0},
    {"B1", Button1Mask, 0},
    {"Button1", Button1Mask, 0},
    {"B2", Button2Mask, 0},
    {"Button2", Button2Mask, 0},
    {"B3", Button3Mask, 0},
    {"Button3", Button3Mask, 0},
    {"B4", Button4Mask, 0},
    {"Button4", Button4Mask, 0},
    {"B5", Button5Mask, 0},
    {"Button5", Button5Mask, 0},
    {"Mod1", Mod1Mask, 0},
    {"M1", Mod1Mask, 0},
    {"Command", Mod1Mask, 0},
    {"Mod2", Mod2Mask, 0},
    {"M2", Mod2Mask, 0},
    {"Option", Mod2Mask, 0},
    {"Mod3", Mod3Mask, 0},
    {"M3", Mod3Mask, 0},
    {"Mod4", Mod4Mask, 0},
    {"M4", Mod4Mask, 0},
    {"Mod5", Mod5Mask, 0},
    {"M5", Mod5Mask, 0},
    {"Double", 0, 1},
    {"Triple", 0, 2},
    {"Quadruple", 0, 4},
    {"Any", 0, 0},
    {"None", 0, 0},
};

// Row order matters where a type appears twice: ZuEventTypeName returns the first row, so KeyPress
// is reported as "Key" and ButtonPress as "Button". Swapping such rows changes what scripts see.
// The last number is the X event mask of the row, which for the release types includes the press
// mask as well.
const ZuEventInfo eventArray[] = {
    {"Key", KeyPress, KeyPressMask},
    {"KeyPress", KeyPress, KeyPressMask},
    {"KeyRelease", KeyRelease, KeyPressMask | KeyReleaseMask},
    {"Button", ButtonPress, ButtonPressMask},
    {"ButtonPress", ButtonPress, ButtonPressMask},
    {"ButtonRelease", ButtonRelease, ButtonPressMask | ButtonReleaseMask},
    {"Motion", MotionNotify, ButtonPressMask | PointerMotionMask},
    {"Enter", EnterNotify, EnterWindowMask},
    {"Leave", LeaveNotify, LeaveWindowMask},
    {"FocusIn", FocusIn, FocusChangeMask},
    {"FocusOut", FocusOut, FocusChangeMask},
    {"Expose", Expose, ExposureMask},
    {"Visibility", VisibilityNotify, VisibilityChangeMask},
    {"Destroy", DestroyNotify, StructureNotifyMask},
    {"Unmap", UnmapNotify, StructureNotifyMask},
    {"Map", MapNotify, StructureNotifyMask},
    {"Reparent", ReparentNotify, StructureNotifyMask},
    {"Configure", ConfigureNotify, StructureNotifyMask},
    {"Gravity", GravityNotify, StructureNotifyMask},
    {"Circulate", CirculateNotify, StructureNotifyMask},
    {"Property", PropertyNotify, PropertyChangeMask},
    {"Colormap", ColormapNotify, ColormapChangeMask},
    {"Activate", ZU_ACTIVATE_EVENT, ZU_ACTIVATE_MASK},
    {"Deactivate", ZU_DEACTIVATE_EVENT, ZU_ACTIVATE_MASK},
    {"MouseWheel", ZU_MOUSE_WHEEL_EVENT, ZU_MOUSE_WHEEL_MASK},
    {"CirculateRequest", CirculateRequest, SubstructureRedirectMask},
    {"ConfigureRequest", ConfigureRequest, SubstructureRedirectMask},
    {"Create", CreateNotify, SubstructureNotifyMask},
    {"MapRequest", MapRequest, SubstructureRedirectMask},
    {"ResizeRequest", ResizeRequest, ResizeRedirectMask},
};

// The category of each event type, indexed by type.
const unsigned flagArray[ZU_LASTEVENT] = {
    /* 0, 1 */ 0,
    0,
    /* KeyPress */ ZU_EV_KEY,
    /* KeyRelease */ ZU_EV_KEY,
    /* ButtonPress */ ZU_EV_BUTTON,
    /* ButtonRelease */ ZU_EV_BUTTON,
    /* MotionNotify */ ZU_EV_MOTION,
    /* EnterNotify */ ZU_EV_CROSSING,
    /* LeaveNotify */ ZU_EV_CROSSING,
    /* FocusIn */ ZU_EV_FOCUS,
    /* FocusOut */ ZU_EV_FOCUS,
    /* KeymapNotify */ 0,
    /* Expose */ ZU_EV_EXPOSE,
    /* GraphicsExpose */ ZU_EV_EXPOSE,
    /* NoExpose */ 0,
    /* VisibilityNotify */ ZU_EV_VISIBILITY,
    /* CreateNotify */ ZU_EV_CREATE,
    /* DestroyNotify */ ZU_EV_DESTROY,
    /* UnmapNotify */ ZU_EV_UNMAP,
    /* MapNotify */ ZU_EV_MAP,
    /* MapRequest */ ZU_EV_MAPREQ,
    /* ReparentNotify */ ZU_EV_REPARENT,
    /* ConfigureNotify */ ZU_EV_CONFIG,
    /* ConfigureRequest */ ZU_EV_CONFIGREQ,
    /* GravityNotify */ ZU_EV_GRAVITY,
    /* ResizeRequest */ ZU_EV_RESIZEREQ,
    /* CirculateNotify */ ZU_EV_CIRC,
    /* CirculateRequest */ 0,
    /* PropertyNotify */ ZU_EV_PROP,
    /* SelectionClear */ 0,
    /* SelectionRequest */ 0,
    /* SelectionNotify */ 0,
    /* ColormapNotify */ ZU_EV_COLORMAP,
    /* ClientMessage */ 0,
    /* MappingNotify */ 0,
    /* virtual */ ZU_EV_VIRTUAL,
    /* activate */ ZU_EV_ACTIVATE,
    /* deactivate */ ZU_EV_ACTIVATE,
    /* mouse wheel */ ZU_EV_KEY,
};

// Tcl's mutex macros expand to nothing in a build without threads, which would leave this variable
// without a use; the attribute keeps the compiler quiet there.
[[maybe_unused]] Tcl_Mutex tableMutex;
int tablesInitialized = 0;
Tcl_HashTable modTable;
Tcl_HashTable eventTable;

void InitTables() {
    // The flag is tested under the lock, so two threads making their first lookup together cannot
    // both fill the tables.
    Tcl_MutexLock(&tableMutex);
    if (!tablesInitialized) {
        int isNew;
        Tcl_InitHashTable(&modTable, TCL_STRING_KEYS);
        // The names in the array are distinct, so isNew is not looked at. Tcl copies string keys
        // but stores the value as a plain pointer, here into the static array, so there is nothing
        // to free per entry.
        for (const ZuModInfo &m : modArray) {
            Tcl_HashEntry *h = Tcl_CreateHashEntry(&modTable, m.name, &isNew);
            // The cast is needed because Tcl hash values are plain void pointers; the lookup
            // functions below turn them back into const pointers, so the array is not written
            // through them.
            Tcl_SetHashValue(h, const_cast<ZuModInfo *>(&m));
        }
        Tcl_InitHashTable(&eventTable, TCL_STRING_KEYS);
        for (const ZuEventInfo &e : eventArray) {
            Tcl_HashEntry *h = Tcl_CreateHashEntry(&eventTable, e.name, &isNew);
            Tcl_SetHashValue(h, const_cast<ZuEventInfo *>(&e));
        }
        // Set last and still under the lock, so a thread that finds it set also finds both tables
        // filled.
        tablesInitialized = 1;
    }
    Tcl_MutexUnlock(&tableMutex);
}

}  // namespace

// In these name tables the loops stop at the null name, not at the -1, so a new row must go before
// the closing one. The numbers are those the X protocol uses for the constants of the same names.
const ZuNameValue zuNotifyMode[] = {{0, "NotifyNormal"},
                                    {1, "NotifyGrab"},
                                    {2, "NotifyUngrab"},
                                    {3, "NotifyWhileGrabbed"},
                                    {-1, nullptr}};
const ZuNameValue zuNotifyDetail[] = {
    {0, "NotifyAncestor"},    {1, "NotifyVirtual"},          {2, "NotifyInferior"},
    {3, "NotifyNonlinear"},   {4, "NotifyNonlinearVirtual"}, {5, "NotifyPointer"},
    {6, "NotifyPointerRoot"}, {7, "NotifyDetailNone"},       {-1, nullptr}};
const ZuNameValue zuCirculatePlace[] = {{0, "PlaceOnTop"}, {1, "PlaceOnBottom"}, {-1, nullptr}};
const ZuNameValue zuVisibilityState[] = {{0, "VisibilityUnobscured"},
                                         {1, "VisibilityPartiallyObscured"},
                                         {2, "VisibilityFullyObscured"},
                                         {-1, nullptr}};
// Two names share the value 0. A lookup by value takes the earlier row, so 0 reads as "None".
const ZuNameValue zuConfigureRequestDetail[] = {{0, "None"},     {0, "Above"}, {1, "Below"},
                                                {3, "BottomIf"}, {2, "TopIf"}, {4, "Opposite"},
                                                {-1, nullptr}};
const ZuNameValue zuPropertyState[] = {{0, "NewValue"}, {1, "Delete"}, {-1, nullptr}};

// Linear scan that returns the first match, or null for a value with no row. The string belongs to
// the static table and must not be freed.
const char *ZuNameOfValue(const ZuNameValue *table, int value) {
    for (; table->name; table++) {
        if (table->value == value) return table->name;
    }
    return nullptr;
}

// The match is by exact spelling, with case counting. The result points into modArray and lives as
// long as the process; null means an unknown name.
const ZuModInfo *ZuFindModifier(const char *name) {
    InitTables();
    // The search runs after the lock is released, which holds as long as nothing adds to or
    // removes from the table once InitTables has filled it.
    Tcl_HashEntry *h = Tcl_FindHashEntry(&modTable, name);
    return h ? static_cast<const ZuModInfo *>(Tcl_GetHashValue(h)) : nullptr;
}

// Works like ZuFindModifier, on the event table; both lookups trigger the one-time setup
// themselves, so callers need no initialisation call.
const ZuEventInfo *ZuFindEventType(const char *name) {
    InitTables();
    Tcl_HashEntry *h = Tcl_FindHashEntry(&eventTable, name);
    return h ? static_cast<const ZuEventInfo *>(Tcl_GetHashValue(h)) : nullptr;
}

// The array has no closing null row, so callers must stop at the count stored here.
const ZuModInfo *ZuModifierTable(int *countPtr) {
    *countPtr = static_cast<int>(sizeof modArray / sizeof modArray[0]);
    return modArray;
}

// ZuEventTypeName --
//   The first name of the event table for a type, or NULL.
const char *ZuEventTypeName(int type) {
    // Scans the array rather than the hash table, which is keyed by name; that is also why this
    // needs no InitTables call.
    for (const ZuEventInfo &e : eventArray) {
        if (e.type == type) return e.name;
    }
    return nullptr;
}

unsigned ZuEventCategory(int type) {
    // The range check comes before the array access because flagArray has exactly ZU_LASTEVENT
    // entries. The result 0 stands both for a type out of range and for one without a category,
    // such as KeymapNotify.
    if (type < 0 || type >= ZU_LASTEVENT) return 0;
    return flagArray[type];
}
