/*
 * szu.h -- the public interface of the themed widget layer.
 *
 * Themed widgets are drawn as layouts of small named elements whose look
 * comes from the current theme and from style settings made by scripts.
 * This header gives what an extension needs to add elements, themes and
 * layouts, and to use the state, box and padding arithmetic: widget state
 * bits with state lists and state maps, themes and styles,
 * element classes and factories, the resource cache, layout templates and
 * layout instances, the content manager and variable traces.
 *
 * Every function declared with SZUAPI is exported with a C ABI and is also
 * reachable through the function table that is the client data of the
 * package "Szu" (szuDecls.h, generated from this file). New declarations
 * go at the end of their section so that the table only grows.
 */

#ifndef SZU_H
#define SZU_H

#include "zu.h"

#ifdef __cplusplus
extern "C" {
#endif

#ifndef SZUAPI
#define SZUAPI __attribute__((visibility("default")))
#endif

/* ------------------------------------------------------------------ */
/* State bits, state lists and state maps.                             */
/* ------------------------------------------------------------------ */

typedef unsigned int Szu_State;

#define SZU_STATE_ACTIVE (1u << 0)
#define SZU_STATE_DISABLED (1u << 1)
#define SZU_STATE_FOCUS (1u << 2)
#define SZU_STATE_PRESSED (1u << 3)
#define SZU_STATE_SELECTED (1u << 4)
#define SZU_STATE_BACKGROUND (1u << 5)
#define SZU_STATE_ALTERNATE (1u << 6)
#define SZU_STATE_INVALID (1u << 7)
#define SZU_STATE_READONLY (1u << 8)
#define SZU_STATE_HOVER (1u << 9)
#define SZU_STATE_RESERVED1 (1u << 10)
#define SZU_STATE_RESERVED2 (1u << 11)
#define SZU_STATE_RESERVED3 (1u << 12)
#define SZU_STATE_USER3 (1u << 13)
#define SZU_STATE_USER2 (1u << 14)
#define SZU_STATE_USER1 (1u << 15)

/* A state matches when all onbits are set in it and all offbits clear. */
typedef struct Szu_StateSpec {
    unsigned int onbits;
    unsigned int offbits;
} Szu_StateSpec;

#define Szu_StateMatches(state, spec) \
    (((state) & ((spec)->onbits | (spec)->offbits)) == (spec)->onbits)

/* A state map: a list of state list, value, state list, ... */
typedef Tcl_Obj *Szu_StateMap;

/* A state table for compiled element code; the last entry must match
 * every state (both bit sets 0). */
typedef struct Szu_StateTable {
    int index;
    unsigned int onBits;
    unsigned int offBits;
} Szu_StateTable;

SZUAPI int Szu_GetStateSpecFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, Szu_StateSpec *specPtr);
SZUAPI Tcl_Obj *Szu_NewStateSpecObj(unsigned int onbits, unsigned int offbits);
SZUAPI Szu_StateMap Szu_GetStateMapFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr);
SZUAPI Tcl_Obj *Szu_StateMapLookup(Tcl_Interp *interp, Szu_StateMap map, Szu_State state);
SZUAPI int Szu_StateTableLookup(const Szu_StateTable *map, Szu_State state);

/* (end of states) */

/* ------------------------------------------------------------------ */
/* Boxes, padding and sticky values.                                   */
/* ------------------------------------------------------------------ */

typedef struct Szu_Box {
    int x;
    int y;
    int width;
    int height;
} Szu_Box;

typedef struct Szu_Padding {
    short left;
    short top;
    short right;
    short bottom;
} Szu_Padding;

typedef unsigned int Szu_Sticky;
#define SZU_STICK_W 0x1u
#define SZU_STICK_E 0x2u
#define SZU_STICK_N 0x4u
#define SZU_STICK_S 0x8u
#define SZU_FILL_X (SZU_STICK_W | SZU_STICK_E)
#define SZU_FILL_Y (SZU_STICK_N | SZU_STICK_S)
#define SZU_FILL_BOTH (SZU_FILL_X | SZU_FILL_Y)

typedef enum {
    SZU_SIDE_LEFT = 0,
    SZU_SIDE_TOP = 1,
    SZU_SIDE_RIGHT = 2,
    SZU_SIDE_BOTTOM = 3
} Szu_Side;

SZUAPI Szu_Box Szu_MakeBox(int x, int y, int width, int height);
SZUAPI int Szu_BoxContains(Szu_Box box, int x, int y);
SZUAPI Tcl_Obj *Szu_NewBoxObj(Szu_Box box);
SZUAPI Szu_Box Szu_PackBox(Szu_Box *cavity, int width, int height, Szu_Side side);
SZUAPI Szu_Box Szu_PadBox(Szu_Box box, Szu_Padding padding);
SZUAPI Szu_Box Szu_ExpandBox(Szu_Box box, Szu_Padding padding);
SZUAPI Szu_Box Szu_StickBox(Szu_Box parcel, int width, int height, Szu_Sticky sticky);
SZUAPI Szu_Box Szu_AnchorBox(Szu_Box parcel, int width, int height, Zu_Anchor anchor);
SZUAPI Szu_Box Szu_PlaceBox(Szu_Box *cavity, int width, int height, Szu_Side side,
                            Szu_Sticky sticky);
SZUAPI Szu_Box Szu_PositionBox(Szu_Box *cavity, int width, int height, unsigned int flags);
SZUAPI int Szu_GetPaddingFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr,
                                 Szu_Padding *padPtr);
SZUAPI int Szu_GetBorderFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, Szu_Padding *padPtr);
SZUAPI Szu_Padding Szu_MakePadding(short left, short top, short right, short bottom);
SZUAPI Szu_Padding Szu_UniformPadding(short borderWidth);
SZUAPI Szu_Padding Szu_AddPadding(Szu_Padding pad1, Szu_Padding pad2);
SZUAPI Szu_Padding Szu_RelievePadding(Szu_Padding padding, int relief, int n);
SZUAPI int Szu_GetStickyFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, Szu_Sticky *result);
SZUAPI Tcl_Obj *Szu_NewStickyObj(Szu_Sticky sticky);

/* (end of boxes) */

/* ------------------------------------------------------------------ */
/* Themes, styles and elements.                                        */
/* ------------------------------------------------------------------ */

typedef struct Szu_Theme_ *Szu_Theme;
typedef struct Szu_Style_ *Szu_Style;
typedef struct Szu_ElementClass_ *Szu_ElementClass;
typedef struct Szu_ResourceCache_ *Szu_ResourceCache;
typedef struct Szu_TemplateNode_ *Szu_LayoutTemplate;

#define ZU_STYLE_VERSION_2 2

/* One option of an element: its name (with "-"), the option type that
 * says how the value is read, the offset of its Tcl_Obj slot in the
 * element record and its default (or NULL). */
typedef struct Szu_ElementOptionSpec {
    const char *optionName;
    Zu_OptionType type;
    int offset;
    const char *defaultValue;
} Szu_ElementOptionSpec;

typedef void(Szu_ElementSizeProc)(void *clientData, void *elementRecord, Zu_Window zuwin,
                                  int *widthPtr, int *heightPtr, Szu_Padding *paddingPtr);
typedef void(Szu_ElementDrawProc)(void *clientData, void *elementRecord, Zu_Window zuwin,
                                  Drawable d, Szu_Box b, Szu_State state);

typedef struct Szu_ElementSpec {
    int version; /* ZU_STYLE_VERSION_2 */
    size_t elementSize;
    const Szu_ElementOptionSpec *options; /* ends with a NULL name */
    Szu_ElementSizeProc *size;
    Szu_ElementDrawProc *draw;
} Szu_ElementSpec;

typedef int(Szu_ElementFactory)(Tcl_Interp *interp, void *clientData, Szu_Theme theme,
                                const char *elementName, int objc, Tcl_Obj *const objv[]);
typedef int(Szu_ThemeEnabledProc)(Szu_Theme theme, void *clientData);
typedef void(Szu_CleanupProc)(void *clientData);

SZUAPI Szu_Theme Szu_CreateTheme(Tcl_Interp *interp, const char *name, Szu_Theme parent);
SZUAPI void Szu_SetThemeEnabledProc(Szu_Theme theme, Szu_ThemeEnabledProc *proc, void *clientData);
SZUAPI Szu_Theme Szu_GetTheme(Tcl_Interp *interp, const char *name);
SZUAPI Szu_Theme Szu_GetCurrentTheme(Tcl_Interp *interp);
SZUAPI Szu_Theme Szu_GetDefaultTheme(Tcl_Interp *interp);
SZUAPI int Szu_UseTheme(Tcl_Interp *interp, Szu_Theme theme);
SZUAPI Szu_ResourceCache Szu_GetResourceCache(Tcl_Interp *interp);
SZUAPI void Szu_RegisterCleanup(Tcl_Interp *interp, void *clientData, Szu_CleanupProc *proc);

SZUAPI Szu_Style Szu_GetStyle(Szu_Theme theme, const char *name);
SZUAPI const char *Szu_StyleName(Szu_Style style);
SZUAPI Tcl_Obj *Szu_StyleMap(Szu_Style style, const char *optionName, Szu_State state);
SZUAPI Tcl_Obj *Szu_StyleDefault(Szu_Style style, const char *optionName);
SZUAPI Tcl_Obj *Szu_QueryStyle(Szu_Style style, void *recordPtr, Zu_OptionTable optionTable,
                               const char *optionName, Szu_State state);

SZUAPI Szu_ElementClass Szu_RegisterElement(Tcl_Interp *interp, Szu_Theme theme,
                                            const char *elementName, const Szu_ElementSpec *specPtr,
                                            void *clientData);
SZUAPI int Szu_RegisterElementSpec(Szu_Theme theme, const char *elementName,
                                   const Szu_ElementSpec *specPtr, void *clientData);
SZUAPI Szu_ElementClass Szu_GetElement(Szu_Theme theme, const char *name);
SZUAPI const char *Szu_ElementClassName(Szu_ElementClass eclass);
SZUAPI int Szu_RegisterElementFactory(Tcl_Interp *interp, const char *name,
                                      Szu_ElementFactory *factory, void *clientData);
SZUAPI void Szu_ElementSize(Szu_ElementClass eclass, Szu_Style style, void *recordPtr,
                            Zu_OptionTable optionTable, Zu_Window zuwin, Szu_State state,
                            int *widthPtr, int *heightPtr, Szu_Padding *paddingPtr);
SZUAPI void Szu_DrawElement(Szu_ElementClass eclass, Szu_Style style, void *recordPtr,
                            Zu_OptionTable optionTable, Zu_Window zuwin, Drawable d, Szu_Box b,
                            Szu_State state);

/* The resource cache: fonts, colours, borders and images by name. */
SZUAPI Tcl_Obj *Szu_UseFont(Szu_ResourceCache cache, Zu_Window zuwin, Tcl_Obj *objPtr);
SZUAPI Tcl_Obj *Szu_UseColor(Szu_ResourceCache cache, Zu_Window zuwin, Tcl_Obj *objPtr);
SZUAPI Tcl_Obj *Szu_UseBorder(Szu_ResourceCache cache, Zu_Window zuwin, Tcl_Obj *objPtr);
SZUAPI Zu_Image Szu_UseImage(Szu_ResourceCache cache, Zu_Window zuwin, Tcl_Obj *objPtr);
SZUAPI void Szu_RegisterNamedColor(Szu_ResourceCache cache, const char *colorName,
                                   XColor *colorPtr);

/* (end of themes) */

/* ------------------------------------------------------------------ */
/* Layouts.                                                            */
/* ------------------------------------------------------------------ */

/* Node flags (a Szu_PositionSpec): sticky bits, the side to pack to,
 * and how the node takes part in sizing, drawing and hit-testing. */
typedef unsigned int Szu_PositionSpec;
#define SZU_PACK_LEFT 0x10u
#define SZU_PACK_RIGHT 0x20u
#define SZU_PACK_TOP 0x40u
#define SZU_PACK_BOTTOM 0x80u
#define SZU_EXPAND 0x100u
#define SZU_BORDER 0x200u
#define SZU_UNIT 0x400u
#define SZU_PACK_MASK (SZU_PACK_LEFT | SZU_PACK_RIGHT | SZU_PACK_TOP | SZU_PACK_BOTTOM)

/* Opcodes of static layout instructions beyond the node flags. */
#define SZU_CHILDREN 0x1000u
#define SZU_LAYOUT_END 0x2000u
#define SZU_LAYOUT 0x4000u

typedef struct SZULayoutInstruction {
    const char *elementName;
    unsigned int opcode;
} SZULayoutInstruction;

typedef const SZULayoutInstruction *Szu_LayoutSpec;

typedef struct Szu_Layout_ *Szu_Layout;
typedef struct Szu_LayoutNode_ *Szu_Element;

SZUAPI int Szu_RegisterLayoutTemplate(Szu_Theme theme, const char *layoutName,
                                      Szu_LayoutTemplate layoutTemplate);
SZUAPI void Szu_RegisterLayout(Szu_Theme theme, const char *layoutName, Szu_LayoutSpec spec);
SZUAPI Szu_LayoutTemplate Szu_FindLayoutTemplate(Szu_Theme theme, const char *layoutName);
SZUAPI Szu_LayoutTemplate Szu_ParseLayoutTemplate(Tcl_Interp *interp, Tcl_Obj *objPtr);
SZUAPI Tcl_Obj *Szu_UnparseLayoutTemplate(Szu_LayoutTemplate layoutTemplate);
SZUAPI Szu_LayoutTemplate Szu_BuildLayoutTemplate(Szu_LayoutSpec spec);
SZUAPI void Szu_FreeLayoutTemplate(Szu_LayoutTemplate layoutTemplate);
SZUAPI void Szu_RegisterLayouts(Szu_Theme theme, Szu_LayoutSpec table);

SZUAPI Szu_Layout Szu_CreateLayout(Tcl_Interp *interp, Szu_Theme theme, const char *styleName,
                                   void *recordPtr, Zu_OptionTable optionTable, Zu_Window zuwin);
SZUAPI Szu_Layout Szu_CreateSublayout(Tcl_Interp *interp, Szu_Theme theme, Szu_Layout parent,
                                      const char *name, Zu_OptionTable optionTable);
SZUAPI void Szu_RebindSublayout(Szu_Layout layout, void *recordPtr);
SZUAPI void Szu_FreeLayout(Szu_Layout layout);
SZUAPI Tcl_Obj *Szu_QueryOption(Szu_Layout layout, const char *optionName, Szu_State state);
SZUAPI Szu_Style Szu_LayoutStyle(Szu_Layout layout);
SZUAPI void Szu_LayoutSize(Szu_Layout layout, Szu_State state, int *widthPtr, int *heightPtr);
SZUAPI void Szu_LayoutNodeReqSize(Szu_Layout layout, Szu_Element node, int *widthPtr,
                                  int *heightPtr);
SZUAPI void Szu_PlaceLayout(Szu_Layout layout, Szu_State state, Szu_Box box);
SZUAPI void Szu_DrawLayout(Szu_Layout layout, Szu_State state, Drawable d);
SZUAPI Szu_Element Szu_IdentifyElement(Szu_Layout layout, int x, int y);
SZUAPI Szu_Element Szu_FindElement(Szu_Layout layout, const char *name);
SZUAPI Szu_Box Szu_ClientRegion(Szu_Layout layout, const char *elementName);
SZUAPI const char *Szu_ElementName(Szu_Element node);
SZUAPI Szu_Box Szu_ElementParcel(Szu_Element node);
SZUAPI void Szu_PlaceElement(Szu_Layout layout, Szu_Element node, Szu_Box box);
SZUAPI void Szu_ChangeElementState(Szu_Element node, unsigned int set, unsigned int clear);
SZUAPI Szu_Padding Szu_LayoutNodeInternalPadding(Szu_Layout layout, Szu_Element node);
SZUAPI Szu_Box Szu_LayoutNodeInternalParcel(Szu_Layout layout, Szu_Element node);

/* (end of layouts) */

/* ------------------------------------------------------------------ */
/* The content manager of themed container widgets.                    */
/* ------------------------------------------------------------------ */

typedef struct Szu_Manager_ Szu_Manager;
typedef struct Szu_Slave_ Szu_Slave;

typedef struct Szu_ManagerSpec {
    Zu_GeomMgr zuGeomMgr;
    int (*RequestedSize)(void *managerData, int *widthPtr, int *heightPtr);
    void (*PlaceSlaves)(void *managerData);
    int (*SlaveRequest)(void *managerData, int index, int width, int height);
    void (*SlaveRemoved)(void *managerData, int index);
} Szu_ManagerSpec;

SZUAPI void Szu_GeometryRequestProc(ClientData clientData, Zu_Window slaveWindow);
SZUAPI void Szu_LostSlaveProc(ClientData clientData, Zu_Window slaveWindow);
SZUAPI Szu_Manager *Szu_CreateManager(const Szu_ManagerSpec *spec, void *managerData,
                                      Zu_Window masterWindow);
SZUAPI void Szu_DeleteManager(Szu_Manager *mgr);
SZUAPI void Szu_InsertSlave(Szu_Manager *mgr, int index, Zu_Window slaveWindow, void *slaveData);
SZUAPI void Szu_ForgetSlave(Szu_Manager *mgr, int index);
SZUAPI void Szu_PlaceSlave(Szu_Manager *mgr, int index, int x, int y, int width, int height);
SZUAPI void Szu_UnmapSlave(Szu_Manager *mgr, int index);
SZUAPI void Szu_ManagerLayoutChanged(Szu_Manager *mgr);
SZUAPI void Szu_ManagerSizeChanged(Szu_Manager *mgr);
SZUAPI int Szu_NumberSlaves(Szu_Manager *mgr);
SZUAPI void *Szu_SlaveData(Szu_Manager *mgr, int index);
SZUAPI Zu_Window Szu_SlaveWindow(Szu_Manager *mgr, int index);
SZUAPI int Szu_SlaveIndex(Szu_Manager *mgr, Zu_Window slaveWindow);
SZUAPI int Szu_GetSlaveIndexFromObj(Tcl_Interp *interp, Szu_Manager *mgr, Tcl_Obj *objPtr,
                                    int *indexPtr);
SZUAPI void Szu_ReorderSlave(Szu_Manager *mgr, int fromIndex, int toIndex);
SZUAPI int Szu_Maintainable(Tcl_Interp *interp, Zu_Window slaveWindow, Zu_Window masterWindow);

/* (end of manager) */

/* ------------------------------------------------------------------ */
/* Variable traces and command ensembles.                              */
/* ------------------------------------------------------------------ */

typedef struct Szu_TraceHandle_ Szu_TraceHandle;
typedef void (*Szu_TraceProc)(void *clientData, const char *value);

SZUAPI Szu_TraceHandle *Szu_TraceVariable(Tcl_Interp *interp, Tcl_Obj *varnameObj,
                                          Szu_TraceProc callback, void *clientData);
SZUAPI void Szu_UntraceVariable(Szu_TraceHandle *handle);
SZUAPI int Szu_FireTrace(Szu_TraceHandle *handle);

typedef int(Szu_EnsembleCommand)(void *clientData, Tcl_Interp *interp, int objc,
                                 Tcl_Obj *const objv[]);
typedef struct Szu_Ensemble {
    const char *name;
    Szu_EnsembleCommand *command;
    const struct Szu_Ensemble *ensemble;
} Szu_Ensemble;

SZUAPI int Szu_InvokeEnsemble(const Szu_Ensemble *ensemble, int cmdIndex, void *clientData,
                              Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]);

/* (end of traces) */

#ifdef __cplusplus
}
#endif

#include "szuDecls.h"

#endif /* SZU_H */
