// zuOptionDbInt.h -- the option database's records and its calls shared
// with the rest of the toolkit.
//
// The database of an application is a tree of elements: each pattern added
// is a path of fields from the root, its last field a leaf holding the
// value. Queries for one window at a time are answered from per-thread
// stacks that hold the part of the tree that can still match that window.

#ifndef ZU_OPTION_DB_INT_H
#define ZU_OPTION_DB_INT_H

#include <cstdint>
#include <string>
#include <vector>

// The priority of an element: its level first, then the order of addition.
// The serial is 64 bits wide and never folds into the level, so a later
// addition always wins over an earlier one of the same level.
struct ZuOptionPriority {
    int level;
    uint64_t serial;
};

inline bool operator<(const ZuOptionPriority &a, const ZuOptionPriority &b) {
    return a.level != b.level ? a.level < b.level : a.serial < b.serial;
}

// Element flags; their combination (0 to 7) names the element's kind and
// the stack it goes on.
enum : int {
    ZU_OPTION_CLASS = 0x1,     // the field begins with an upper-case letter
    ZU_OPTION_NODE = 0x2,      // more fields follow
    ZU_OPTION_WILDCARD = 0x4,  // a "*" preceded the field
};

struct ZuOptionElArray;

// One field of a pattern (a node), or the last field with the value (a leaf).
struct ZuOptionElement {
    Zu_Uid nameUid;
    union {
        ZuOptionElArray *arrayPtr;  // node: the next fields of all patterns sharing the prefix
        Zu_Uid valueUid;            // leaf: the value
    } child;
    ZuOptionPriority priority;
    int flags;
};

// A growable array of elements: a node's children or the root of a tree.
struct ZuOptionElArray {
    std::vector<ZuOptionElement> els;
};

// The option command (registered by the core's table of built-ins).
int Zu_OptionObjCmd(ClientData clientData, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);

// Resource text: lines of "pattern: value" (optiondb load).
int ZuOptionAddFromString(Tcl_Interp *interp, Zu_Window zuwin, const char *string, int priority);
// Reads a resource file (tilde expansion; refused in a safe interpreter).
int ZuOptionReadFile(Tcl_Interp *interp, Zu_Window zuwin, const char *fileName, int priority);
// Loads the display's X resources, or ~/.Xdefaults when the display has none.
void ZuOptionLoadDefaults(ZuWindow *mainWinPtr);
// Zu_GetOption for a name and class that are unique strings already.
Zu_Uid ZuGetOptionByUids(Zu_Window zuwin, Zu_Uid nameUid, Zu_Uid classUid);
// The same as a value shared by every caller that gets this database
// value (not counted for the caller: hold a reference to keep it), or NULL.
Tcl_Obj *ZuGetOptionObj(Zu_Window zuwin, Zu_Uid nameUid, Zu_Uid classUid);
// False when no entry of the database can match any option of the window
// (the usual case: an empty database), so its options need not ask.
bool ZuOptionDbMayMatch(Zu_Window zuwin);
// Frees an application's tree and forgets the cached window.
void ZuOptionClear(ZuMainInfo *mainPtr);

// The RESOURCE_MANAGER property of the display's first screen, if it is
// there as 8-bit STRING data (unix/xresources.cc).
bool ZupGetResourceManager(Display *display, std::string *textPtr);

#endif  // ZU_OPTION_DB_INT_H
