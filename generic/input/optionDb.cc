// optionDb.cc -- the option database: adding patterns to an application's
// tree and answering queries for a window's option values.
//
// A pattern such as *Button.background is a path of fields; all patterns of
// an application form a tree whose leaves hold the values. Queries come in
// runs for one window (a widget reads all its options at once), so the
// thread keeps eight stacks, one per kind of element, holding the part of
// the tree that can still match the window asked about last and its
// ancestors, one level per window. Moving to a sibling pops one level and
// reuses the parent's.

#include "zuInt.h"

#include <unordered_map>

namespace {

// The kinds of element (the values of their flags) and so the stacks.
enum : int {
    EXACT_LEAF_NAME = 0,
    EXACT_LEAF_CLASS = 1,
    EXACT_NODE_NAME = 2,
    EXACT_NODE_CLASS = 3,
    WILDCARD_LEAF_NAME = 4,
    WILDCARD_LEAF_CLASS = 5,
    WILDCARD_NODE_NAME = 6,
    WILDCARD_NODE_CLASS = 7,
    NUM_STACKS = 8,
};

constexpr size_t rootArraySize = 20;
constexpr size_t nodeArraySize = 5;
constexpr size_t stackSize = 10;
constexpr size_t initialLevels = 5;
constexpr int maxFieldChars = 100;

// One window's level on the stacks: the stack sizes before its elements.
struct StackLevel {
    ZuWindow *winPtr;
    size_t bases[NUM_STACKS];
};

struct ThreadData {
    std::vector<ZuOptionElement> stacks[NUM_STACKS];
    ZuWindow *cachedWindow = nullptr;  // null: the stacks are not valid
    // The cached window's exact leaves are on the stacks. They are not
    // when the cache was cut back to an ancestor's level, whose exact
    // leaves were dropped when its child's level was built.
    bool cachedLeaf = false;
    std::vector<StackLevel> levels;  // index 0: all bases zero
    int curLevel = -1;
    uint64_t serial = 0;
    ZuOptionElement defaultMatch;
    // One shared value per database value handed to widgets, so that
    // every widget reading the same entry holds the same value and the
    // parsed form (a colour, a distance) is kept with it.
    std::unordered_map<Zu_Uid, Tcl_Obj *> valueObjs;
};

// DropValueObjs --
//   Lets go of the shared values; widgets holding one keep it alive.
void DropValueObjs(ThreadData *t) {
    for (auto &entry : t->valueObjs) Tcl_DecrRefCount(entry.second);
    t->valueObjs.clear();
}

Tcl_ThreadDataKey dataKey;

ThreadData **DataSlot() {
    return static_cast<ThreadData **>(Tcl_GetThreadData(&dataKey, sizeof(ThreadData *)));
}

// FreeThreadData --
//   Thread exit: frees the stacks.
void FreeThreadData(ClientData) {
    ThreadData **slot = DataSlot();
    if (*slot) DropValueObjs(*slot);
    delete *slot;
    *slot = nullptr;
}

// Data --
//   The thread's stacks, set up on first use.
ThreadData *Data() {
    ThreadData **slot = DataSlot();
    if (*slot == nullptr) {
        auto *t = new ThreadData;
        for (auto &stack : t->stacks) stack.reserve(stackSize);
        t->levels.reserve(initialLevels);
        t->levels.push_back(StackLevel{nullptr, {}});
        t->defaultMatch.nameUid = nullptr;
        t->defaultMatch.child.valueUid = nullptr;
        t->defaultMatch.priority = ZuOptionPriority{-1, 0};
        t->defaultMatch.flags = 0;
        *slot = t;
        Tcl_CreateThreadExitHandler(FreeThreadData, nullptr);
    }
    return *slot;
}

// ExistingData --
//   The thread's stacks, or null when the database was never used here.
ThreadData *ExistingData() { return *DataSlot(); }

void FreeArray(ZuOptionElArray *arrayPtr) {
    for (ZuOptionElement &el : arrayPtr->els) {
        if (el.flags & ZU_OPTION_NODE) FreeArray(el.child.arrayPtr);
    }
    delete arrayPtr;
}

ZuOptionElArray *NewArray(size_t size) {
    auto *arrayPtr = new ZuOptionElArray;
    arrayPtr->els.reserve(size);
    return arrayPtr;
}

// MainIsGone --
//   True once the application's main window is being destroyed: its tree is
//   freed then and must not be built again.
bool MainIsGone(ZuMainInfo *mainPtr) {
    return mainPtr == nullptr || mainPtr->winPtr == nullptr ||
           (mainPtr->winPtr->flags & ZU_WF_DEAD);
}

// OptionInit --
//   First use of the database by an application: an empty tree, then the
//   user's defaults from the display.
void OptionInit(ZuMainInfo *mainPtr) {
    Data();
    mainPtr->optionRootPtr = NewArray(rootArraySize);
    ZuOptionLoadDefaults(mainPtr->winPtr);
}

// PopLevels --
//   Removes every level from `level` upwards: their windows leave the
//   stacks and the stacks shrink back to what they held before `level`.
void PopLevels(ThreadData *t, int level) {
    if (level > t->curLevel) return;
    for (int i = t->curLevel; i >= level; i--) t->levels[i].winPtr->optionLevel = -1;
    for (int i = 0; i < NUM_STACKS; i++) t->stacks[i].resize(t->levels[level].bases[i]);
    t->curLevel = level - 1;
}

// InvalidateCache --
//   Drops every level: the next query rebuilds the stacks from the root.
void InvalidateCache(ThreadData *t) {
    for (int i = t->curLevel; i >= 1; i--) t->levels[i].winPtr->optionLevel = -1;
    t->curLevel = -1;
    t->cachedWindow = nullptr;
    t->cachedLeaf = false;
}

// PushChildren --
//   Puts a matching node's children on the stacks of their kinds: all of
//   them for the window queried, only nodes and wildcard leaves for an
//   ancestor (an exact leaf applies only to the window it ends at).
void PushChildren(ThreadData *t, const ZuOptionElArray *arrayPtr, int leaf) {
    for (const ZuOptionElement &el : arrayPtr->els) {
        if (leaf || (el.flags & (ZU_OPTION_NODE | ZU_OPTION_WILDCARD))) {
            t->stacks[el.flags].push_back(el);
        }
    }
}

// SetupStacks --
//   Makes the stacks describe winPtr: its ancestors' levels first, then its
//   own, built from the nodes that can match it.
void SetupStacks(ThreadData *t, ZuWindow *winPtr, int leaf) {
    int level;
    if (winPtr->parentPtr == nullptr) {
        level = 1;
    } else {
        ZuWindow *parentPtr = winPtr->parentPtr;
        if (parentPtr->optionLevel == -1 || t->cachedWindow == nullptr) {
            SetupStacks(t, parentPtr, 0);
        }
        level = parentPtr->optionLevel + 1;
    }

    // The cache held another application: start over from its root.
    bool fresh =
        level == 1 && (t->cachedWindow == nullptr || t->cachedWindow->mainPtr != winPtr->mainPtr);
    if (fresh) {
        InvalidateCache(t);
    } else {
        PopLevels(t, level);
    }
    if (level == 1 && (fresh || t->curLevel < 0)) {
        for (auto &stack : t->stacks) stack.clear();
        for (const ZuOptionElement &el : winPtr->mainPtr->optionRootPtr->els) {
            if (el.flags & (ZU_OPTION_NODE | ZU_OPTION_WILDCARD)) t->stacks[el.flags].push_back(el);
        }
    }

    if (static_cast<int>(t->levels.size()) <= level) {
        size_t n = t->levels.size();
        t->levels.reserve(2 * n);
        t->levels.resize(level + 1, StackLevel{nullptr, {}});
    }
    t->stacks[EXACT_LEAF_NAME].clear();
    t->stacks[EXACT_LEAF_CLASS].clear();
    StackLevel &lvl = t->levels[level];
    lvl.winPtr = winPtr;
    for (int i = 0; i < NUM_STACKS; i++) lvl.bases[i] = t->stacks[i].size();
    t->curLevel = level;
    winPtr->optionLevel = level;

    // Exact nodes match only at the level after the one that pushed them;
    // wildcard nodes stay eligible at every deeper level.
    static const int order[] = {WILDCARD_NODE_CLASS, WILDCARD_NODE_NAME, EXACT_NODE_CLASS,
                                EXACT_NODE_NAME};
    // Window names are not interned: a name no pattern mentions has no
    // unique string, and matches no element.
    Zu_Uid nameId = ZuFindUid(ZuWindowNameOrEmpty(winPtr));
    for (int kind : order) {
        Zu_Uid id = (kind & ZU_OPTION_CLASS) ? winPtr->classUid : nameId;
        if (id == nullptr) continue;
        size_t first = (kind & ZU_OPTION_WILDCARD) ? 0 : t->levels[level - 1].bases[kind];
        size_t end = t->levels[level].bases[kind];
        for (size_t i = first; i < end; i++) {
            // Copy: pushing may move the stack being scanned.
            ZuOptionElement el = t->stacks[kind][i];
            if (el.nameUid == id) PushChildren(t, el.child.arrayPtr, leaf);
        }
    }
    t->cachedWindow = winPtr;
    t->cachedLeaf = leaf != 0;
}

// Probe --
//   Takes the first `count` elements of a stack whose name is id into
//   account for the best match.
void Probe(const std::vector<ZuOptionElement> &stack, size_t count, Zu_Uid id,
           const ZuOptionElement **bestPtr) {
    for (size_t i = 0; i < count && i < stack.size(); i++) {
        const ZuOptionElement &el = stack[i];
        if (el.nameUid == id && (*bestPtr)->priority < el.priority) *bestPtr = &el;
    }
}

// CutField --
//   Interns one field of a pattern, cut to its first 100 characters.
Zu_Uid CutField(const char *start, const char *end) {
    std::string field(start, end - start);
    if (Tcl_NumUtfChars(field.c_str(), -1) > maxFieldChars) {
        const char *cut = Tcl_UtfAtIndex(field.c_str(), maxFieldChars);
        field.resize(cut - field.c_str());
    }
    return Zu_GetUid(field.c_str());
}

// IsClassField --
//   A field naming a class begins with an upper-case letter.
bool IsClassField(const char *field) {
    Tcl_UniChar ch = 0;
    Tcl_UtfToUniChar(field, &ch);
    return Tcl_UniCharIsUpper(ch);
}

}  // namespace

extern "C" void Zu_AddOption(Zu_Window zuwin, const char *name, const char *value, int priority) {
    ZuWindow *winPtr = ZuWin(zuwin);
    if (winPtr == nullptr || name == nullptr || value == nullptr) return;
    ZuMainInfo *mainPtr = winPtr->mainPtr;
    if (MainIsGone(mainPtr)) return;
    if (mainPtr->optionRootPtr == nullptr) OptionInit(mainPtr);
    ThreadData *t = Data();
    InvalidateCache(t);

    if (priority < 0) priority = 0;
    if (priority > ZU_MAX_PRIO) priority = ZU_MAX_PRIO;
    ZuOptionPriority prio{priority, t->serial++};

    ZuOptionElArray *arrayPtr = mainPtr->optionRootPtr;
    const char *p = name;
    bool firstField = true;
    for (;;) {
        int flags = 0;
        if (*p == '*') {
            flags |= ZU_OPTION_WILDCARD;
            p++;
        }
        const char *field = p;
        while (*p != '\0' && *p != '.' && *p != '*') p++;
        Zu_Uid uid = CutField(field, p);
        if (IsClassField(uid)) flags |= ZU_OPTION_CLASS;

        if (*p == '\0') {
            // The leaf: a later addition of the same level or a higher one
            // replaces the value.
            for (ZuOptionElement &el : arrayPtr->els) {
                if (el.nameUid == uid && el.flags == flags) {
                    if (el.priority < prio) {
                        el.priority = prio;
                        el.child.valueUid = Zu_GetUid(value);
                    }
                    return;
                }
            }
            ZuOptionElement el;
            el.nameUid = uid;
            el.child.valueUid = Zu_GetUid(value);
            el.priority = prio;
            el.flags = flags;
            arrayPtr->els.push_back(el);
            return;
        }

        // A node. The first field names the application; a pattern for
        // another one does not concern this database.
        flags |= ZU_OPTION_NODE;
        if (firstField && !(flags & ZU_OPTION_WILDCARD) && uid != mainPtr->appNameUid &&
            uid != mainPtr->winPtr->classUid) {
            return;
        }
        firstField = false;
        ZuOptionElArray *next = nullptr;
        for (ZuOptionElement &el : arrayPtr->els) {
            if (el.nameUid == uid && el.flags == flags) {
                next = el.child.arrayPtr;
                break;
            }
        }
        if (next == nullptr) {
            ZuOptionElement el;
            el.nameUid = uid;
            el.child.arrayPtr = next = NewArray(nodeArraySize);
            el.priority = prio;
            el.flags = flags;
            arrayPtr->els.push_back(el);
        }
        arrayPtr = next;
        if (*p == '.') p++;
    }
}

namespace {

// GetOption --
//   The body of Zu_GetOption. With namesAreUids the name and class are
//   already unique strings (an option table's database names) and need not
//   be interned again.
Zu_Uid GetOption(Zu_Window zuwin, const char *name, const char *className, bool namesAreUids) {
    ZuWindow *winPtr = ZuWin(zuwin);
    if (winPtr == nullptr || name == nullptr || (winPtr->flags & ZU_WF_DEAD)) return nullptr;
    ZuMainInfo *mainPtr = winPtr->mainPtr;
    if (MainIsGone(mainPtr)) return nullptr;
    if (mainPtr->optionRootPtr == nullptr) OptionInit(mainPtr);
    if (mainPtr->optionRootPtr->els.empty()) return nullptr;  // an empty database
    ThreadData *t = Data();
    if (winPtr != t->cachedWindow || !t->cachedLeaf) SetupStacks(t, winPtr, 1);

    // A name "Class.option" masquerades as that class: a component of a
    // compound widget picks up the options of the class it stands for.
    const char *dot = strchr(name, '.');
    Zu_Uid masqClass = nullptr;
    Zu_Uid nameId;
    size_t counts[NUM_STACKS];
    const StackLevel &lvl = t->levels[t->curLevel];
    if (dot != nullptr) {
        masqClass = Zu_GetUid(std::string(name, dot - name).c_str());
        nameId = Zu_GetUid(dot + 1);
        for (int i = 0; i < NUM_STACKS; i++) counts[i] = lvl.bases[i];
    } else {
        // No leaf can match the window: nothing to look up (the usual
        // case of an empty database, asked once per option of a widget).
        if (t->stacks[EXACT_LEAF_NAME].empty() && t->stacks[WILDCARD_LEAF_NAME].empty() &&
            t->stacks[EXACT_LEAF_CLASS].empty() && t->stacks[WILDCARD_LEAF_CLASS].empty()) {
            return nullptr;
        }
        nameId = namesAreUids ? name : Zu_GetUid(name);
        for (int i = 0; i < NUM_STACKS; i++) counts[i] = t->stacks[i].size();
    }
    Zu_Uid classId = className ? (namesAreUids ? className : Zu_GetUid(className)) : nullptr;

    const ZuOptionElement *best = &t->defaultMatch;
    Probe(t->stacks[EXACT_LEAF_NAME], counts[EXACT_LEAF_NAME], nameId, &best);
    Probe(t->stacks[WILDCARD_LEAF_NAME], counts[WILDCARD_LEAF_NAME], nameId, &best);
    if (classId != nullptr) {
        Probe(t->stacks[EXACT_LEAF_CLASS], counts[EXACT_LEAF_CLASS], classId, &best);
        Probe(t->stacks[WILDCARD_LEAF_CLASS], counts[WILDCARD_LEAF_CLASS], classId, &best);
    }

    if (masqClass != nullptr) {
        // The nodes that could match the window itself, with its class
        // replaced by the masquerade class; only their leaves count.
        static const int order[] = {EXACT_NODE_NAME, WILDCARD_NODE_NAME, EXACT_NODE_CLASS,
                                    WILDCARD_NODE_CLASS};
        Zu_Uid winName = ZuFindUid(ZuWindowNameOrEmpty(winPtr));
        for (int kind : order) {
            Zu_Uid id = (kind & ZU_OPTION_CLASS) ? masqClass : winName;
            if (id == nullptr) continue;
            const std::vector<ZuOptionElement> &stack = t->stacks[kind];
            size_t first = (kind & ZU_OPTION_WILDCARD) ? 0 : t->levels[t->curLevel - 1].bases[kind];
            size_t end = lvl.bases[kind];
            for (size_t i = first; i < end && i < stack.size(); i++) {
                if (stack[i].nameUid != id) continue;
                for (const ZuOptionElement &leafEl : stack[i].child.arrayPtr->els) {
                    if (leafEl.flags & ZU_OPTION_NODE) continue;
                    Zu_Uid want = (leafEl.flags & ZU_OPTION_CLASS) ? classId : nameId;
                    if (want != nullptr && leafEl.nameUid == want &&
                        best->priority < leafEl.priority) {
                        best = &leafEl;
                    }
                }
            }
        }
    }
    return best->child.valueUid;
}

}  // namespace

bool ZuOptionDbMayMatch(Zu_Window zuwin) {
    ZuWindow *winPtr = ZuWin(zuwin);
    if (winPtr == nullptr || (winPtr->flags & ZU_WF_DEAD)) return false;
    ZuMainInfo *mainPtr = winPtr->mainPtr;
    if (MainIsGone(mainPtr)) return false;
    if (mainPtr->optionRootPtr == nullptr) OptionInit(mainPtr);
    if (mainPtr->optionRootPtr->els.empty()) return false;
    ThreadData *t = Data();
    if (winPtr != t->cachedWindow || !t->cachedLeaf) SetupStacks(t, winPtr, 1);
    return !(t->stacks[EXACT_LEAF_NAME].empty() && t->stacks[WILDCARD_LEAF_NAME].empty() &&
             t->stacks[EXACT_LEAF_CLASS].empty() && t->stacks[WILDCARD_LEAF_CLASS].empty());
}

extern "C" Zu_Uid Zu_GetOption(Zu_Window zuwin, const char *name, const char *className) {
    return GetOption(zuwin, name, className, false);
}

Zu_Uid ZuGetOptionByUids(Zu_Window zuwin, Zu_Uid nameUid, Zu_Uid classUid) {
    return GetOption(zuwin, nameUid, classUid, true);
}

Tcl_Obj *ZuGetOptionObj(Zu_Window zuwin, Zu_Uid nameUid, Zu_Uid classUid) {
    Zu_Uid value = GetOption(zuwin, nameUid, classUid, true);
    if (value == nullptr) return nullptr;
    ThreadData *t = Data();
    Tcl_Obj *&objPtr = t->valueObjs[value];
    if (objPtr == nullptr) {
        objPtr = Tcl_NewStringObj(value, -1);
        Tcl_IncrRefCount(objPtr);
    }
    return objPtr;
}

void ZuOptionClassChanged(ZuWindow *winPtr) {
    ThreadData *t = ExistingData();
    if (t == nullptr || winPtr->optionLevel == -1) return;
    int level = winPtr->optionLevel;
    if (level > t->curLevel) return;
    PopLevels(t, level);
    if (t->curLevel >= 1) {
        t->cachedWindow = t->levels[t->curLevel].winPtr;
        t->cachedLeaf = false;
    } else {
        InvalidateCache(t);
    }
}

void ZuOptionDeadWindow(ZuWindow *winPtr) {
    ThreadData *t = ExistingData();
    if (t != nullptr && winPtr->optionLevel != -1) InvalidateCache(t);
    winPtr->optionLevel = -1;
    ZuMainInfo *mainPtr = winPtr->mainPtr;
    if (mainPtr != nullptr && mainPtr->winPtr == winPtr) {
        // The values go with the application, while its displays are open.
        if (t != nullptr) DropValueObjs(t);
        if (mainPtr->optionRootPtr != nullptr) {
            FreeArray(mainPtr->optionRootPtr);
            mainPtr->optionRootPtr = nullptr;
        }
    }
}

void ZuOptionClear(ZuMainInfo *mainPtr) {
    ThreadData *t = ExistingData();
    if (t != nullptr) {
        InvalidateCache(t);
        DropValueObjs(t);
    }
    if (mainPtr->optionRootPtr != nullptr) {
        FreeArray(mainPtr->optionRootPtr);
        mainPtr->optionRootPtr = nullptr;
    }
}
