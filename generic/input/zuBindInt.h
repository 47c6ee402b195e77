// zuBindInt.h -- the binding module's records and calls shared between its
// files (tables, pattern parser, matcher, % substitution, virtual events,
// the event command) and the X keyboard layer (unix/key.cc).

#ifndef ZU_BIND_INT_H
#define ZU_BIND_INT_H

// The number of recent events a binding table remembers, which is also the
// longest event sequence a binding may have.
constexpr int ZU_EVENT_BUFFER_SIZE = 30;

// Modifier bits beyond X's own: resolved per display when matching.
constexpr unsigned long ZU_META_MASK = 0x10000;
constexpr unsigned long ZU_ALT_MASK = 0x20000;
constexpr unsigned long ZU_EXTENDED_MASK = 0x40000;

// Lock usage of a display (ZuDisplay.lockUsage).
enum : int { ZU_LU_IGNORE = 0, ZU_LU_CAPS = 1, ZU_LU_SHIFT = 2 };

// Event categories: which fields an event type carries.
enum : unsigned {
    ZU_EV_KEY = 0x1,
    ZU_EV_BUTTON = 0x2,
    ZU_EV_MOTION = 0x4,
    ZU_EV_CROSSING = 0x8,
    ZU_EV_FOCUS = 0x10,
    ZU_EV_EXPOSE = 0x20,
    ZU_EV_VISIBILITY = 0x40,
    ZU_EV_CREATE = 0x80,
    ZU_EV_DESTROY = 0x100,
    ZU_EV_UNMAP = 0x200,
    ZU_EV_MAP = 0x400,
    ZU_EV_REPARENT = 0x800,
    ZU_EV_CONFIG = 0x1000,
    ZU_EV_GRAVITY = 0x2000,
    ZU_EV_CIRC = 0x4000,
    ZU_EV_PROP = 0x8000,
    ZU_EV_COLORMAP = 0x10000,
    ZU_EV_VIRTUAL = 0x20000,
    ZU_EV_ACTIVATE = 0x40000,
    ZU_EV_MAPREQ = 0x80000,
    ZU_EV_CONFIGREQ = 0x100000,
    ZU_EV_RESIZEREQ = 0x200000,
};
constexpr unsigned ZU_EV_KEY_BUTTON_MOTION_VIRTUAL =
    ZU_EV_KEY | ZU_EV_BUTTON | ZU_EV_MOTION | ZU_EV_VIRTUAL;
constexpr unsigned ZU_EV_KEY_BUTTON_MOTION_CROSSING =
    ZU_EV_KEY_BUTTON_MOTION_VIRTUAL | ZU_EV_CROSSING;

// The detail of a pattern or an event: one machine word.
union ZuDetail {
    KeySym keySym;
    int button;
    Zu_Uid name;
    ClientData clientData;
};

// One element of an event sequence.
struct ZuPattern {
    int eventType;
    unsigned long needMods;
    ZuDetail detail;
};

struct ZuVirtualOwners;

// PatSeq flags.
enum : int { ZU_PAT_NEARBY = 0x1 };

// A sequence of patterns with its script; pats[0] is the sequence's last
// event. Allocated with room for numPats patterns.
struct ZuPatSeq {
    int numPats;
    char *script;
    int flags;
    ZuPatSeq *nextSeqPtr;
    Tcl_HashEntry *hPtr;
    ZuVirtualOwners *voPtr;
    ZuPatSeq *nextObjPtr;
    Tcl_Obj *scriptObj;  // the script as a value, kept compiled when it has no %
    ZuPattern pats[1];
};

// Hash key of the pattern tables: the object and the last event's type and
// detail of a sequence.
struct ZuPatternTableKey {
    ClientData object;
    long type;
    ZuDetail detail;
};
constexpr int ZU_PATTERN_KEY_WORDS = sizeof(ZuPatternTableKey) / sizeof(int);

// The virtual events a sequence of the virtual-event table defines: their
// entries in the name table, in the order they were attached.
struct ZuVirtualOwners {
    std::vector<Tcl_HashEntry *> owners;
};

// The physical sequences a virtual event owns.
struct ZuPhysicalsOwned {
    std::vector<ZuPatSeq *> seqs;
};

// ZuTypeBit --
//   The bit of an event type in a table's set of bound types.
constexpr uint64_t ZuTypeBit(int type) {
    return (type >= 0 && type < 64) ? uint64_t{1} << type : 0;
}

struct ZuVirtualEventTable {
    Tcl_HashTable patternTable;
    Tcl_HashTable nameTable;
    uint64_t boundTypes;  // the types some sequence has ended with (ZuTypeBit)
};

struct ZuScreenInfo {
    ZuDisplay *curDispPtr;
    int curScreenIndex;
    int bindingDepth;
};

struct ZuBindInfo_ {
    ZuVirtualEventTable virtualEventTable;
    ZuScreenInfo screenInfo;
    int deleted;
    Zu_Uid allUid;  // the "all" tag, looked up once
    // The last event description "event generate" parsed, and its pattern:
    // scripts tend to generate the same event over and over.
    std::string lastGenerated;
    ZuPattern lastGeneratedPattern;
};

struct Zu_BindingTable_ {
    XEvent eventRing[ZU_EVENT_BUFFER_SIZE];
    ZuDetail detailRing[ZU_EVENT_BUFFER_SIZE];
    int curEvent;
    Tcl_HashTable patternTable;
    Tcl_HashTable objectTable;
    Tcl_Interp *interp;
    // The types some sequence of the table has ended with (ZuTypeBit):
    // an event of any other type matches nothing, so its look-up is
    // skipped (the event still enters the ring, where earlier events of
    // a sequence are found).
    uint64_t boundTypes;
};

// Tables (bindTables.cc).
struct ZuModInfo {
    const char *name;
    unsigned long mask;
    int flags;  // 1, 2, 4: Double, Triple, Quadruple
};
struct ZuEventInfo {
    const char *name;
    int type;
    unsigned long eventMask;
};
struct ZuNameValue {
    int value;
    const char *name;
};
const ZuModInfo *ZuFindModifier(const char *name);
const ZuEventInfo *ZuFindEventType(const char *name);
const ZuModInfo *ZuModifierTable(int *countPtr);
const char *ZuEventTypeName(int type);
unsigned ZuEventCategory(int type);
// Name tables, terminated by a null name.
extern const ZuNameValue zuNotifyMode[];
extern const ZuNameValue zuNotifyDetail[];
extern const ZuNameValue zuCirculatePlace[];
extern const ZuNameValue zuVisibilityState[];
extern const ZuNameValue zuConfigureRequestDetail[];
extern const ZuNameValue zuPropertyState[];
const char *ZuNameOfValue(const ZuNameValue *table, int value);

// Patterns and sequences (bindPattern.cc).
int ZuParseEventDescription(Tcl_Interp *interp, const char **eventStringPtr, ZuPattern *patPtr,
                            unsigned long *eventMaskPtr);
ZuPatSeq *ZuFindSequence(Tcl_Interp *interp, Tcl_HashTable *patternTablePtr, ClientData object,
                         const char *eventString, int create, int allowVirtual,
                         unsigned long *maskPtr, int *errorPtr);
Tcl_Obj *ZuGetPatternObj(const ZuPatSeq *psPtr);
void ZuFreePatSeq(ZuPatSeq *psPtr);
void ZuUnlinkFromHashChain(ZuPatSeq *psPtr, const char *panicMsg);

// Matching and dispatch (bindMatch.cc), % substitution (bindPercent.cc).
void ZuExpandPercents(ZuWindow *winPtr, const char *before, XEvent *eventPtr, KeySym keySym,
                      Tcl_DString *dsPtr);

// Virtual events (virtualEvent.cc).
void ZuInitVirtualEventTable(ZuVirtualEventTable *vetPtr);
void ZuDeleteVirtualEventTable(ZuVirtualEventTable *vetPtr);
int ZuCreateVirtualEvent(Tcl_Interp *interp, ZuVirtualEventTable *vetPtr, const char *virtString,
                         const char *eventString);
int ZuDeleteVirtualEvent(Tcl_Interp *interp, ZuVirtualEventTable *vetPtr, const char *virtString,
                         const char *eventString);
void ZuGetVirtualEvent(Tcl_Interp *interp, ZuVirtualEventTable *vetPtr, Tcl_Obj *virtName);
void ZuGetAllVirtualEvents(Tcl_Interp *interp, ZuVirtualEventTable *vetPtr);
Zu_Uid ZuGetVirtualEventUid(Tcl_Interp *interp, const char *virtString);

// Keysyms (bind.cc) and the X keyboard (unix/key.cc).
KeySym ZuStringToKeysym(const char *name);
const char *ZuKeysymToString(KeySym keysym);
XEvent *ZupGetBindingXEvent(Tcl_Interp *interp);
KeySym ZupGetKeySym(ZuDisplay *dispPtr, XEvent *eventPtr);
void ZupSetKeycodeAndState(Zu_Window zuwin, KeySym keySym, XEvent *eventPtr);
void ZupInitKeymapInfo(ZuDisplay *dispPtr);
bool ZuIsModifierKeycode(ZuDisplay *dispPtr, unsigned int keycode);

// Commands.
int Zu_BindObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int Zu_BindtagsObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);
int Zu_EventObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);

#endif  // ZU_BIND_INT_H
