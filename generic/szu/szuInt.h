// szuInt.h -- the themed layer's records and the calls between its modules.
//
// The engine (themes, styles, element classes, the resource cache, traces)
// is per interpreter and hangs off a StylePackageData stored as the
// interpreter's associated data "Szu". Layouts are trees of element nodes
// built from templates. Every themed widget is a WidgetCore followed by its
// own parts, driven by the hooks of its WidgetSpec.

#ifndef SZU_INT_H
#define SZU_INT_H

#include "zuInt.h"
#include "szu/szu.h"

// ------------------------------------------------------------------
// The engine (szuTheme.cc, szuState.cc, szuCache.cc, szuTrace.cc).
// ------------------------------------------------------------------

struct SzuCleanup {
    void *clientData;
    Szu_CleanupProc *proc;
    SzuCleanup *next;
};

struct FactoryRec {
    Szu_ElementFactory *factory;
    void *clientData;
};

struct StylePackageData {
    Tcl_Interp *interp;
    Tcl_HashTable themeTable;    // name -> Szu_Theme
    Tcl_HashTable factoryTable;  // element type name -> FactoryRec
    Szu_Theme defaultTheme;
    Szu_Theme currentTheme;
    SzuCleanup *cleanupList;  // newest first
    Szu_ResourceCache cache;
    int themeChangePending;
};

struct Szu_Theme_ {
    Szu_Theme parentPtr;
    Tcl_HashTable elementTable;  // name -> Szu_ElementClass
    Tcl_HashTable styleTable;    // name -> Szu_Style
    Szu_Style rootStyle;
    Szu_ThemeEnabledProc *enabledProc;
    void *enabledData;
    Szu_ResourceCache cache;
};

struct Szu_Style_ {
    const char *styleName;        // its key in the theme's style table
    Tcl_HashTable settingsTable;  // option name -> state map
    Tcl_HashTable defaultsTable;  // option name -> value
    Szu_LayoutTemplate layoutTemplate;
    Szu_Style parentStyle;
    Szu_ResourceCache cache;
    // Where the style and its parents keep each option asked for (the
    // first map and the first default along the chain), valid while no
    // setting has changed since.
    Tcl_HashTable resolvedTable;
    unsigned int resolvedGeneration;
};

// Counts changes of style settings and defaults anywhere; each change
// makes the styles' resolved options stale.
void SzuSettingsChanged();

struct Szu_ElementClass_ {
    const char *name;  // its key in the theme's element table
    const Szu_ElementSpec *specPtr;
    void *clientData;
    void *elementRecord;  // scratch record, filled before each call
    int nResources;
    Tcl_Obj **defaultValues;
    Tcl_HashTable optMapCache;  // widget option table -> per-option spec
};

// SzuGetPackage --
//   The style package record of an interpreter (NULL before Szu_Init).
StylePackageData *SzuGetPackage(Tcl_Interp *interp);

// SzuThemeChanged --
//   Announces a change of appearance: schedules one idle evaluation of
//   szu::ThemeChanged unless one is pending.
void SzuThemeChanged(StylePackageData *pkgPtr);

// Szu_StylePkgInit --
//   Creates the package record, the "default" theme, the null element, the
//   szu::style command and the "from" factory.
int Szu_StylePkgInit(Tcl_Interp *interp);

// The szu::style command (szuStyleCmd.cc).
int SzuStyleCmdInit(Tcl_Interp *interp, StylePackageData *pkgPtr);

// The "from" element factory.
int Szu_CloneElement(Tcl_Interp *interp, void *clientData, Szu_Theme theme, const char *elementName,
                     int objc, Tcl_Obj *const objv[]);

// The resource cache (szuCache.cc). One cache per interpreter keeps a
// sub-cache for each display, screen, visual and colormap, so a resource
// is always allocated for a window like the one that draws with it.
Szu_ResourceCache SzuCacheCreate(Tcl_Interp *interp);
void SzuCacheFree(Szu_ResourceCache cache);
// A depth-1 bitmap by name, held for the life of the sub-cache; None if
// the name is not a bitmap.
Pixmap SzuUseBitmap(Szu_ResourceCache cache, Zu_Window zuwin, const char *name);
// A pixmap at least width x height of the window's depth, shared by every
// redisplay of windows like zuwin; valid until SzuScratchDone.
Pixmap SzuScratchPixmap(Szu_ResourceCache cache, Zu_Window zuwin, int width, int height);
// The redisplay is over: a one-off pixmap for a very large window goes.
void SzuScratchDone(Szu_ResourceCache cache);
// A private GC for windows like zuwin that drawing code may change; every
// caller sets what it needs. Reset to plain values on each call.
GC SzuScratchGC(Szu_ResourceCache cache, Zu_Window zuwin);

// The state-spec value type (szuState.cc).
extern const Tcl_ObjType szuStateSpecObjType;
extern const char *const szuStateNames[];

// ------------------------------------------------------------------
// Layouts (szuLayout.cc, szuBox.cc).
// ------------------------------------------------------------------

struct Szu_TemplateNode_ {
    char *name;
    unsigned int flags;
    Szu_TemplateNode_ *next;
    Szu_TemplateNode_ *child;
};

struct Szu_LayoutNode_ {
    unsigned int flags;
    Szu_ElementClass eclass;
    Szu_State state;
    Szu_Box parcel;
    Szu_LayoutNode_ *next;
    Szu_LayoutNode_ *child;
};
typedef Szu_LayoutNode_ Szu_LayoutNode;

struct Szu_Layout_ {
    Szu_Style style;
    void *recordPtr;
    Zu_OptionTable optionTable;
    Zu_Window zuwin;
    Szu_LayoutNode *root;
};

// Writing static layout tables: a table holds named layouts, each a list
// of nodes; a group's children follow it up to their end entry.
//
//     SZU_LAYOUT_TABLE(layouts)
//         SZU_LAYOUT_NAMED("SButton")
//             SZU_GROUP("Button.border", SZU_FILL_BOTH | SZU_BORDER,
//                 SZU_NODE("Button.label", SZU_FILL_BOTH))
//     SZU_LAYOUT_TABLE_END
#define SZU_LAYOUT_TABLE(name) const SZULayoutInstruction name[] = {
#define SZU_LAYOUT_TABLE_END                 \
    { nullptr, SZU_LAYOUT | SZU_LAYOUT_END } \
    }                                        \
    ;
#define SZU_LAYOUT_NAMED(name) {name, SZU_LAYOUT},
#define SZU_NODE(name, flags) {name, (flags)},
#define SZU_GROUP(name, flags, ...) \
    {name, (flags) | SZU_CHILDREN}, __VA_ARGS__{nullptr, SZU_LAYOUT_END},

// The null element, which every lookup falls back to.
Szu_ElementClass SzuNullElement(Szu_Theme defaultTheme);

// ------------------------------------------------------------------
// The content manager (szuManager.cc).
// ------------------------------------------------------------------

enum : unsigned {
    SZU_MGR_UPDATE_PENDING = 0x1,
    SZU_MGR_RESIZE_REQUIRED = 0x2,
    SZU_MGR_RELAYOUT_REQUIRED = 0x4,
};
enum : unsigned { SZU_SLAVE_MAPPED = 0x1 };

struct Szu_Slave_ {
    Zu_Window slaveWindow;
    Szu_Manager *manager;
    void *slaveData;
    unsigned int flags;
};

struct Szu_Manager_ {
    const Szu_ManagerSpec *managerSpec;
    void *managerData;
    Zu_Window masterWindow;
    unsigned int flags;
    int nSlaves;
    Szu_Slave **slaves;
};

// ------------------------------------------------------------------
// Variable traces (szuTrace.cc).
// ------------------------------------------------------------------

struct Szu_TraceHandle_ {
    Tcl_Interp *interp;  // NULL after an untrace during the callback
    Tcl_Obj *varnameObj;
    Szu_TraceProc callback;
    void *clientData;
};

// ------------------------------------------------------------------
// Utilities shared by the widgets (szuInit.cc).
// ------------------------------------------------------------------

typedef enum {
    SZU_COMPOUND_NONE = 0,
    SZU_COMPOUND_TEXT = 1,
    SZU_COMPOUND_IMAGE = 2,
    SZU_COMPOUND_CENTER = 3,
    SZU_COMPOUND_TOP = 4,
    SZU_COMPOUND_BOTTOM = 5,
    SZU_COMPOUND_LEFT = 6,
    SZU_COMPOUND_RIGHT = 7
} Szu_Compound;

enum : int { SZU_BUTTON_DEFAULT_NORMAL, SZU_BUTTON_DEFAULT_ACTIVE, SZU_BUTTON_DEFAULT_DISABLED };

extern const char *const szuCompoundStrings[];
extern const char *const szuDefaultStrings[];

int Szu_GetButtonDefaultStateFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, int *statePtr);
int Szu_GetCompoundFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, int *compoundPtr);
int Szu_GetOrientFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, int *orientPtr);

struct WidgetCore;
void SzuCheckStateOption(WidgetCore *corePtr, Tcl_Obj *objPtr);
void SzuSendVirtualEvent(Zu_Window zuwin, const char *eventName);
Tcl_Obj *SzuEnumerateOptions(Tcl_Interp *interp, void *recordPtr, const Zu_OptionSpec *specPtr,
                             Zu_OptionTable optionTable, Zu_Window zuwin);
Tcl_Obj *SzuGetOptionValue(Tcl_Interp *interp, void *recordPtr, Zu_OptionTable optionTable,
                           Tcl_Obj *optionName, Zu_Window zuwin);

// Quiet conversions for element code: a value that does not parse (or is
// missing) gives the fallback.
int SzuIntValue(Tcl_Obj *objPtr, int fallback);
int SzuPixelsValue(Zu_Window zuwin, Tcl_Obj *objPtr, int fallback);
int SzuReliefValue(Tcl_Obj *objPtr, int fallback);
bool SzuBooleanValue(Tcl_Obj *objPtr, bool fallback);
int SzuOrientValue(Tcl_Obj *objPtr, int fallback);
Szu_Padding SzuPaddingValue(Zu_Window zuwin, Tcl_Obj *objPtr);
Zu_Anchor SzuAnchorValue(Tcl_Obj *objPtr, Zu_Anchor fallback);
Zu_Justify SzuJustifyValue(Tcl_Obj *objPtr, Zu_Justify fallback);
// The allocated resource of a value the engine has replaced by its cached
// form; NULL when there is none.
Zu_3DBorder SzuBorderValue(Zu_Window zuwin, Tcl_Obj *objPtr);
XColor *SzuColorValue(Zu_Window zuwin, Tcl_Obj *objPtr);
Zu_Font SzuFontValue(Zu_Window zuwin, Tcl_Obj *objPtr);

// SzuOrientedSize --
//   A size along and across an -orient value: horizontal is along by
//   across, vertical the other way round.
void SzuOrientedSize(Tcl_Obj *orientObj, int along, int across, int *widthPtr, int *heightPtr);

// One element a theme registers, for SzuRegisterElements.
struct SzuElementEntry {
    const char *name;
    const Szu_ElementSpec *spec;
    const void *clientData;
};

// SzuRegisterElements --
//   Registers a table of elements in a theme.
template <size_t N>
void SzuRegisterElements(Tcl_Interp *interp, Szu_Theme theme, const SzuElementEntry (&entries)[N]) {
    for (const SzuElementEntry &e : entries) {
        Szu_RegisterElement(interp, theme, e.name, e.spec, const_cast<void *>(e.clientData));
    }
}

// SzuDirection --
//   An arrow direction kept as an element's client data, and back.
inline void *SzuDirectionData(int direction) {
    return reinterpret_cast<void *>(static_cast<intptr_t>(direction));
}
inline int SzuDirection(void *clientData) {
    return static_cast<int>(reinterpret_cast<intptr_t>(clientData));
}

// ------------------------------------------------------------------
// The widget core (szuWidget.cc, szuTrack.cc, szuBlink.cc).
// ------------------------------------------------------------------

// Core flags.
enum : unsigned {
    SZU_WIDGET_DESTROYED = 0x1,
    SZU_REDISPLAY_PENDING = 0x2,
    SZU_CURSOR_ON = 0x20,
};

// Option type masks of the core; widget masks start at 0x100.
enum : int {
    SZU_READONLY_OPTION = 0x1,
    SZU_STYLE_CHANGED = 0x2,
    SZU_GEOMETRY_CHANGED = 0x4,
};

struct WidgetSpec {
    const char *className;
    size_t recordSize;
    const Zu_OptionSpec *optionSpecs;
    const Szu_Ensemble *commands;
    void (*initializeProc)(Tcl_Interp *interp, void *recordPtr);
    void (*cleanupProc)(void *recordPtr);
    int (*configureProc)(Tcl_Interp *interp, void *recordPtr, int flags);
    int (*postConfigureProc)(Tcl_Interp *interp, void *recordPtr, int flags);
    Szu_Layout (*getLayoutProc)(Tcl_Interp *interp, Szu_Theme theme, void *recordPtr);
    int (*sizeProc)(void *recordPtr, int *widthPtr, int *heightPtr);
    void (*layoutProc)(void *recordPtr);
    void (*displayProc)(void *recordPtr, Drawable d);
};

struct WidgetCore {
    Zu_Window zuwin;  // NULL once destroyed
    Tcl_Interp *interp;
    WidgetSpec *widgetSpec;
    Tcl_Command widgetCmd;  // NULL once the command is gone
    Zu_OptionTable optionTable;
    Szu_Layout layout;  // NULL until the first configuration
    Tcl_Obj *takeFocusPtr;
    Tcl_Obj *cursorObj;
    Tcl_Obj *styleObj;
    Tcl_Obj *classObj;
    Szu_State state;
    unsigned int flags;
    // The core's own bookkeeping: the window size of the last redisplay.
    int drawnWidth;
    int drawnHeight;
};

#define SZU_CORE_OFF(field) static_cast<int>(offsetof(WidgetCore, field))

// The core options every template chain ends with.
extern const Zu_OptionSpec szuCoreOptionSpecs[];

int SzuWidgetConstructorObjCmd(ClientData clientData, Tcl_Interp *interp, int objc,
                               Tcl_Obj *const objv[]);

void SzuNullInitialize(Tcl_Interp *interp, void *recordPtr);
void SzuNullCleanup(void *recordPtr);
int SzuNullPostConfigure(Tcl_Interp *interp, void *recordPtr, int mask);
int SzuCoreConfigure(Tcl_Interp *interp, void *recordPtr, int mask);
Szu_Layout SzuWidgetGetLayout(Tcl_Interp *interp, Szu_Theme theme, void *recordPtr);
Szu_Layout SzuWidgetGetOrientedLayout(Tcl_Interp *interp, Szu_Theme theme, void *recordPtr,
                                      Tcl_Obj *orientObj);
int SzuWidgetSize(void *recordPtr, int *widthPtr, int *heightPtr);
void SzuWidgetDoLayout(void *recordPtr);
void SzuWidgetDisplay(void *recordPtr, Drawable d);

void SzuRedisplayWidget(WidgetCore *corePtr);
void SzuResizeWidget(WidgetCore *corePtr);
void SzuWidgetChangeState(WidgetCore *corePtr, unsigned int setBits, unsigned int clearBits);

Szu_EnsembleCommand SzuWidgetCgetCommand;
Szu_EnsembleCommand SzuWidgetConfigureCommand;
Szu_EnsembleCommand SzuWidgetStateCommand;
Szu_EnsembleCommand SzuWidgetInstateCommand;
Szu_EnsembleCommand SzuWidgetIdentifyCommand;

void SzuTrackElementState(WidgetCore *corePtr);
// Whether the widget's layout was replaced since the last call.
bool SzuTrackerLayoutChanged(WidgetCore *corePtr);
void SzuBlinkCursor(WidgetCore *corePtr);

// ------------------------------------------------------------------
// Image specifications (szuImage.cc).
// ------------------------------------------------------------------

struct Szu_ImageSpec {
    Zu_Image baseImage;
    int mapCount;
    Szu_StateSpec *states;
    Zu_Image *images;
};

Szu_ImageSpec *SzuGetImageSpec(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr);
// The same, with changed called (with clientData) whenever one of the
// images changes (its size or its pixels).
Szu_ImageSpec *SzuGetImageSpec(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr,
                               Zu_ImageChangedProc *changed, ClientData clientData);
void SzuFreeImageSpec(Szu_ImageSpec *imageSpec);
Zu_Image SzuSelectImage(Szu_ImageSpec *imageSpec, Szu_State state);
int Szu_CreateImageElement(Tcl_Interp *interp, void *clientData, Szu_Theme theme,
                           const char *elementName, int objc, Tcl_Obj *const objv[]);
// SzuDrawImage --
//   Draws the region of an image that fits in the window at (x, y).
void SzuDrawImage(Zu_Window zuwin, Drawable d, Zu_Image image, int x, int y, int width, int height);
// SzuStippleBox --
//   Greys what box b shows with a stipple of the colour (szuLabel.cc).
void SzuStippleBox(Zu_Window zuwin, Drawable d, XColor *color, const char *stippleName, Szu_Box b);

// ------------------------------------------------------------------
// Start-up of the parts (one per module) and drawing helpers.
// ------------------------------------------------------------------

void SzuElements_Init(Tcl_Interp *interp);
void SzuLabel_Init(Tcl_Interp *interp);
void SzuImage_Init(Tcl_Interp *interp);
void SzuButton_Init(Tcl_Interp *interp);
void SzuFrame_Init(Tcl_Interp *interp);
void SzuAltTheme_Init(Tcl_Interp *interp);
void SzuClassicTheme_Init(Tcl_Interp *interp);
void SzuClamTheme_Init(Tcl_Interp *interp);
void SzuEntryFamily_Init(Tcl_Interp *interp);  // after the themes
void SzuTreeview_Init(Tcl_Interp *interp);     // after the themes: it adds elements to them
void SzuMisc_Init(Tcl_Interp *interp);
void SzuMiscElements_Default(Tcl_Interp *interp, Szu_Theme theme);
void SzuMiscElements_Clam(Tcl_Interp *interp, Szu_Theme theme);

enum SzuArrowDirection {
    SZU_ARROW_UP = 0,
    SZU_ARROW_DOWN = 1,
    SZU_ARROW_LEFT = 2,
    SZU_ARROW_RIGHT = 3
};
void SzuArrowSize(int h, int direction, int *widthPtr, int *heightPtr);
void SzuArrowPoints(Szu_Box b, int direction, XPoint points[4]);
void SzuFillArrow(Display *display, Drawable d, GC gc, Szu_Box b, int direction);
void SzuDrawArrow(Display *display, Drawable d, GC gc, Szu_Box b, int direction);
// Notebook tabs: the edge of the notebook a tab sits on, which its
// element reads as "-side" (n, s, e or w; szuElements.cc).
enum SzuTabSide { SZU_SIDE_N = 0, SZU_SIDE_S = 1, SZU_SIDE_E = 2, SZU_SIDE_W = 3 };
int SzuTabSideValue(Tcl_Obj *objPtr);
// SzuTurnPadding --
//   A padding given as for a tab on the top edge (left, the outer side,
//   right, the side towards the client area) turned for a tab on side.
Szu_Padding SzuTurnPadding(Szu_Padding p, int side);
// SzuTabOutline --
//   The outline of a tab in box b on side, open towards the client area:
//   the corner on the open side, the outer corners cut by cut pixels, and
//   the other corner on the open side (six points).
void SzuTabOutline(Szu_Box b, int side, int cut, XPoint points[6]);
// SzuFacesTopLeft --
//   Whether the side from a to c of a shape around centre (cx, cy) faces
//   up or to the left (and so takes the light shade of a raised border).
bool SzuFacesTopLeft(XPoint a, XPoint c, int cx, int cy);

// SzuArrowPressed --
//   Whether an arrow element pointing in direction is held down. A widget
//   with one arrow says so with "pressed"; one with two (spinbox,
//   scrollbar) adds "user1" while the up or left one is held and "user2"
//   while the down or right one is.
inline bool SzuArrowPressed(Szu_State state, int direction) {
    if (!(state & SZU_STATE_PRESSED) || (state & SZU_STATE_DISABLED)) return false;
    bool first = (state & SZU_STATE_USER1) != 0, second = (state & SZU_STATE_USER2) != 0;
    if (!first && !second) return true;
    bool upOrLeft = direction == SZU_ARROW_UP || direction == SZU_ARROW_LEFT;
    return upOrLeft ? first : second;
}

// SzuDrawFocusRing --
//   A one-pixel dotted rectangle just inside the box.
void SzuDrawFocusRing(Zu_Window zuwin, Drawable d, XColor *color, Szu_Box b);

#endif  // SZU_INT_H
