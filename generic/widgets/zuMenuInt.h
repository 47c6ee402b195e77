// zuMenuInt.h -- the menu widget's records and the calls its files share.
//
// A menu is one definition shown in several places: the menu the `menu`
// command made is the master instance, and every other showing of it (a
// menubar, a torn-off copy, a cascade reached through a clone) is a clone
// instance, linked into the master's chain, with entries and options of
// its own that every configuration keeps equal to the master's. Cascade
// entries and toplevels find menus by path name through a per-interpreter
// table of references, so they may name a menu that does not exist yet.
//
// Files: menu.cc (the command, the widget command, configure over all
// instances, events and destruction), menuEntry.cc (entries: options,
// adding, configuring, deleting, variables), menuClone.cc (references,
// clones, menubars), menuPost.cc (indices, invoking, activating, posting),
// menuDisplay.cc (graphics contexts, redisplay), unix/menuGeometry.cc and
// unix/menuDraw.cc (the layout and the drawing of entries).

#ifndef ZU_MENU_INT_H
#define ZU_MENU_INT_H

#include "zuInt.h"

// Entries show what label-like widgets show (widgets/zuContentInt.h,
// gathered by zuInt.h): their -compound values, images and indicators.

// ------------------------------------------------------------------
// Constants.
// ------------------------------------------------------------------

// Menu types (-type); ZU_MENU_UNSET until the first configuration.
enum : int { ZU_MENU_UNSET = -1, ZU_MENU_NORMAL = 0, ZU_MENU_TEAROFF = 1, ZU_MENU_MENUBAR = 2 };

// Entry types.
enum : int {
    ZU_CASCADE_ENTRY = 0,
    ZU_CHECK_BUTTON_ENTRY = 1,
    ZU_COMMAND_ENTRY = 2,
    ZU_RADIO_BUTTON_ENTRY = 3,
    ZU_SEPARATOR_ENTRY = 4,
    ZU_TEAROFF_ENTRY = 5,
    ZU_NUM_ENTRY_TYPES = 6
};

// Entry states (-state).
enum : int { ZU_ENTRY_ACTIVE = 0, ZU_ENTRY_NORMAL = 1, ZU_ENTRY_DISABLED = 2 };

// ZuMenu.menuFlags. Redisplay uses the widget base's pending flag.
enum : int {
    ZU_MENU_RESIZE_PENDING = 0x2,
    ZU_MENU_DELETION_PENDING = 0x4,
    ZU_MENU_DESTROY_HANDLED = 0x8,
};

// ZuMenuEntry.entryFlags.
enum : int {
    ZU_ENTRY_SELECTED = 0x1,
    ZU_ENTRY_NEEDS_REDISPLAY = 0x2,
    ZU_ENTRY_LAST_COLUMN = 0x4,
    ZU_ENTRY_HELP_MENU = 0x40000000,
};

// ------------------------------------------------------------------
// Records.
// ------------------------------------------------------------------

struct ZuMenu;
struct ZuMenuReferences;

struct ZuMenuEntry {
    int type;
    ZuMenu *menuPtr;  // the instance that owns the entry
    Zu_OptionTable optionTable;
    Tcl_Obj *labelPtr;
    int labelLength;  // bytes
    int state;
    int underline;
    Tcl_Obj *underlinePtr;
    Tcl_Obj *bitmapPtr;
    Tcl_Obj *imagePtr;
    Zu_Image image;
    Tcl_Obj *selectImagePtr;
    Zu_Image selectImage;
    Tcl_Obj *accelPtr;
    int accelLength;
    int indicatorOn;
    Tcl_Obj *borderPtr;
    Tcl_Obj *fgPtr;
    Tcl_Obj *activeBorderPtr;
    Tcl_Obj *activeFgPtr;
    Tcl_Obj *indicatorFgPtr;
    Tcl_Obj *fontPtr;
    int columnBreak;
    int hideMargin;
    int indicatorSpace;  // layout results
    int labelWidth;
    int compound;
    Tcl_Obj *commandPtr;
    Tcl_Obj *namePtr;  // -variable of check and radio entries, -menu of cascades
    Tcl_Obj *onValuePtr;
    Tcl_Obj *offValuePtr;
    int width, x, height, y;                       // layout
    GC textGC, activeGC, disabledGC, indicatorGC;  // NULL: the menu's
    int entryFlags;
    int index;                          // position in the menu, kept current
    ZuMenuReferences *childMenuRefPtr;  // a cascade's -menu
    ZuMenuEntry *nextCascadePtr;        // next cascade naming the same menu
    int platformEntryData;              // the indicator's size in pixels
};

struct ZuMenuOptionTables {
    Zu_OptionTable menuOptionTable;
    Zu_OptionTable entryOptionTables[ZU_NUM_ENTRY_TYPES];
};

struct ZuMenu {
    ZuWidgetCore core;  // zuwin, display, interp, widgetCmd, option table
    ZuMenuEntry **entries;
    int numEntries;
    int entriesSpace;  // room in entries
    int active;        // -1 for none
    int menuType;
    Tcl_Obj *menuTypePtr;
    int typeOption;  // -type as parsed
    Tcl_Obj *borderPtr, *borderWidthPtr, *activeBorderPtr, *activeBorderWidthPtr, *reliefPtr,
        *fontPtr, *fgPtr, *disabledFgPtr, *activeFgPtr, *indicatorFgPtr;
    int borderWidth, activeBorderWidth, relief;
    Pixmap gray;  // "gray50", fetched on demand
    GC textGC, disabledGC, activeGC, indicatorGC, disabledImageGC;
    int totalWidth, totalHeight;
    int tearoff;
    Tcl_Obj *titlePtr;
    Tcl_Obj *tearoffCommandPtr;
    Tcl_Obj *takeFocusPtr;
    Tcl_Obj *cursorPtr;
    Tcl_Obj *postCommandPtr;
    int postCommandGeneration;
    int menuFlags;
    ZuMenuEntry *postedCascade;
    ZuMenu *nextInstancePtr;
    ZuMenu *masterMenuPtr;  // a master points to itself
    ZuMenuOptionTables *optionTablesPtr;
    Zu_Window parentTopLevelPtr;  // a menubar clone's toplevel
    ZuMenuReferences *menuRefPtr;
    void *platformData;
    void *extensionPtr;
    Zu_SavedOptions *errorStructPtr;
    int cascadeClone;           // made for a cascade of a clone, not a menu of its own
    int seenWidth, seenHeight;  // the window's size at the last ConfigureNotify
};
ZU_WIDGET_RECORD(ZuMenu);

// A toplevel that uses a menu as its menubar.
struct ZuMenuTopLevelList {
    ZuMenuTopLevelList *nextPtr;
    Zu_Window zuwin;
};

// What a path name is to menus: the menu of that name (if any), the
// toplevels whose -menu it is, the cascade entries that name it.
struct ZuMenuReferences {
    ZuMenu *menuPtr;
    ZuMenuTopLevelList *topLevelListPtr;
    ZuMenuEntry *parentCascadePtr;
    Tcl_HashEntry *hashEntryPtr;
};

// ------------------------------------------------------------------
// Calls between the files.
// ------------------------------------------------------------------

// menu.cc
ZuMenuOptionTables *ZuMenuTables(Tcl_Interp *interp);
int ZuConfigureMenu(Tcl_Interp *interp, ZuMenu *menuPtr, int objc, Tcl_Obj *const objv[]);
void ZuDestroyMenu(ZuMenu *menuPtr);
const char *ZuMenuPath(const ZuMenu *menuPtr);  // "" once the window is gone
bool ZuMenuIsMaster(const ZuMenu *menuPtr);

// The instances of a menu's definition, master first, each held alive
// while the object lives: for walks that run scripts, which may destroy
// any of them (test ZuWidgetGone before using one).
class ZuMenuInstances {
 public:
    explicit ZuMenuInstances(ZuMenu *menuPtr);
    ~ZuMenuInstances();
    ZuMenuInstances(const ZuMenuInstances &) = delete;
    ZuMenuInstances &operator=(const ZuMenuInstances &) = delete;
    const std::vector<ZuMenu *> &list() const { return list_; }

 private:
    std::vector<ZuMenu *> list_;
};

// menuEntry.cc
extern const Zu_OptionSpec *const zuMenuEntryOptionSpecs[ZU_NUM_ENTRY_TYPES];
extern const char *const zuMenuEntryTypeNames[];  // by entry type
ZuMenuEntry *ZuMenuNewEntry(ZuMenu *menuPtr, int index, int type);
int ZuConfigureMenuEntry(ZuMenuEntry *mePtr, int objc, Tcl_Obj *const objv[]);
void ZuMenuRemoveEntries(ZuMenu *menuPtr, int first, int count);
void ZuDestroyMenuEntry(ZuMenuEntry *mePtr);
int ZuMenuAddOrInsert(Tcl_Interp *interp, ZuMenu *menuPtr, Tcl_Obj *indexPtr, int objc,
                      Tcl_Obj *const objv[]);
int ZuConfigureMenuCloneEntries(Tcl_Interp *interp, ZuMenu *menuPtr, int index, int objc,
                                Tcl_Obj *const objv[]);
void ZuDeleteMenuCloneEntries(ZuMenu *menuPtr, int first, int last);
void ZuMenuUnhookCascade(ZuMenuEntry *mePtr);
bool ZuMenuEntryIsLive(const ZuMenuEntry *mePtr);
int ZuMenuSetEntryMenu(ZuMenuEntry *mePtr, Tcl_Obj *nameObj);

// menuClone.cc
ZuMenuReferences *ZuCreateMenuReferences(Tcl_Interp *interp, const char *pathName);
ZuMenuReferences *ZuFindMenuReferences(Tcl_Interp *interp, const char *pathName);
void ZuFreeMenuReferences(ZuMenuReferences *refPtr);
const char *ZuMenuReferenceName(const ZuMenuReferences *refPtr);
Tcl_Obj *ZuNewMenuName(Tcl_Interp *interp, const char *parentName, ZuMenu *menuPtr);
class ZuMenuWalk;
int ZuCloneMenu(ZuMenu *menuPtr, Tcl_Obj *newMenuName, Tcl_Obj *typePtr, ZuMenuWalk *walkPtr);
int ZuCloneSubmenuFor(ZuMenuEntry *mePtr, ZuMenuWalk *walkPtr);
// Destroys a clone and the clones its cascades lead to; the user's own
// menus (masters) stay, and so do fromPtr and the clones it hangs from.
void ZuRecursivelyDeleteMenu(ZuMenu *menuPtr, ZuMenu *fromPtr);
void ZuMenuSetHelpMenu(ZuMenu *menuPtr);
void ZuMenuHookNewMenu(ZuMenu *menuPtr);
// ZuSetWindowMenuBar (declared in zuWidgetInt.h for the frames).

// menuPost.cc
int ZuGetMenuIndex(Tcl_Interp *interp, ZuMenu *menuPtr, Tcl_Obj *objPtr, int lastOK, int *indexPtr);
int ZuInvokeMenu(Tcl_Interp *interp, ZuMenu *menuPtr, int index);
void ZuActivateMenuEntry(ZuMenu *menuPtr, int index);
int ZuPostCommand(ZuMenu *menuPtr);
int ZuPostSubmenu(Tcl_Interp *interp, ZuMenu *menuPtr, ZuMenuEntry *mePtr);
int ZuPostTearoffMenu(Tcl_Interp *interp, ZuMenu *menuPtr, int x, int y);

// menuDisplay.cc
void ZuMenuConfigureDrawOptions(ZuMenu *menuPtr);
int ZuMenuConfigureEntryDrawOptions(ZuMenuEntry *mePtr, int index);
void ZuMenuFreeDrawOptions(ZuMenu *menuPtr);
void ZuMenuEntryFreeDrawOptions(ZuMenuEntry *mePtr);
void ZuEventuallyRecomputeMenu(ZuMenu *menuPtr);
void ZuRecomputeMenu(ZuMenu *menuPtr);
void ZuEventuallyRedrawMenu(ZuMenu *menuPtr, ZuMenuEntry *mePtr);
void ZuMenuCancelIdle(ZuMenu *menuPtr);
void ZuDisplayMenu(void *recordPtr);
void ZuMenuImageProc(ClientData clientData, int x, int y, int width, int height, int imgWidth,
                     int imgHeight);
void ZuMenuSelectImageProc(ClientData clientData, int x, int y, int width, int height, int imgWidth,
                           int imgHeight);
// The font, metrics and colours an entry is drawn and measured with.
Zu_Font ZuMenuEntryFont(const ZuMenuEntry *mePtr);
void ZuMenuEntryImageSize(const ZuMenuEntry *mePtr, bool *havePtr, int *widthPtr, int *heightPtr);

// unix/menuGeometry.cc and unix/menuDraw.cc
void ZupComputeStandardMenuGeometry(ZuMenu *menuPtr);
void ZupComputeMenubarGeometry(ZuMenu *menuPtr);
void ZupDrawMenuEntry(ZuMenuEntry *mePtr, Drawable d, Zu_Font font, const Zu_FontMetrics *fmPtr,
                      int x, int y, int width, int height, int strictMotif, int drawArrow);

#endif  // ZU_MENU_INT_H
