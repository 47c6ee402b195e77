// szuNotebook.cc -- the themed notebook: a row of tabs along one edge
// (the style's -tabposition) and a client area that shows the child
// window (pane) of the selected tab.
// The panes are managed through the themed content manager; the tabs are
// drawn with the tab sublayout ("Tab" below the widget's style), bound to
// each tab's own options in turn. Selecting a tab sends
// <<NotebookTabChanged>> to the notebook.
//
// Tabs are named (a "tab id") by an index, a pane's path name, "current",
// "@x,y" (the tab under a point) and, where a position is meant, "end".

#include "szu/szuMiscInt.h"

namespace {

enum : int { TAB_NORMAL, TAB_DISABLED, TAB_HIDDEN };
const char *const tabStateStrings[] = {"normal", "disabled", "hidden", nullptr};

struct Tab {
    Tcl_Obj *stateObj;
    int state;
    Tcl_Obj *stickyObj;
    Tcl_Obj *paddingObj;
    Tcl_Obj *textObj;
    Tcl_Obj *imageObj;
    Tcl_Obj *compoundObj;
    Tcl_Obj *underlineObj;
    Tcl_Obj *sideObj;  // the notebook's word for the edge, which the elements read
    // The tab's images, held so that a change of one (its size, its
    // pixels) lays out and draws the notebook again.
    Szu_ImageSpec *imageSpec;
    struct Notebook *notebook;
    Szu_Box parcel;  // where the tab is drawn; empty while it is hidden
    // The tab's own sublayout (made on first use), with its size and
    // placement kept until the tab, the theme or the state changes.
    Szu_Layout layout;
    bool sized, placed;
    Szu_State sizedState, placedState;
    int reqWidth, reqHeight;
    Szu_Box placedParcel;
    // What the notebook's kept image shows of the tab.
    bool drawn;
    Szu_Box drawnBox;
    Szu_State drawnState;
};

#define TAB_OFF(field) static_cast<int>(offsetof(Tab, field))

// What the tab's elements see: its label options.
#define TAB_LABEL_OPTIONS                                                                 \
    {ZU_OPTION_STRING, "-text", "text", "Text", "", TAB_OFF(textObj), -1, 0, nullptr, 0}, \
        {ZU_OPTION_STRING,  "-image", "image",        "Image", nullptr,                   \
         TAB_OFF(imageObj), -1,       ZU_OPT_NULL_OK, nullptr, 0},                        \
        {ZU_OPTION_STRING_TABLE, "-compound", "compound", "Compound",         "none",     \
         TAB_OFF(compoundObj),   -1,          0,          szuCompoundStrings, 0},         \
        {ZU_OPTION_INT,         "-underline", "underline", "Underline", "-1",             \
         TAB_OFF(underlineObj), -1,           0,           nullptr,     0},

const Zu_OptionSpec TabOptionSpecs[] = {
    {ZU_OPTION_STRING_TABLE, "-state", "", "", "normal", TAB_OFF(stateObj), TAB_OFF(state), 0,
     tabStateStrings, 0},
    {ZU_OPTION_STRING, "-sticky", "sticky", "Sticky", "nsew", TAB_OFF(stickyObj), -1, 0, nullptr,
     0},
    {ZU_OPTION_STRING, "-padding", "padding", "Padding", nullptr, TAB_OFF(paddingObj), -1,
     ZU_OPT_NULL_OK, nullptr, 0},
    TAB_LABEL_OPTIONS{ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0},
};

// The tab's elements also read the edge the tab sits on ("-side"), which
// is the notebook's to set, not a tab option.
const Zu_OptionSpec TabLabelOptionSpecs[] = {
    TAB_LABEL_OPTIONS{ZU_OPTION_STRING, "-side", nullptr, nullptr, nullptr, TAB_OFF(sideObj), -1,
                      ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, nullptr, 0},
};

struct Notebook {
    WidgetCore core;
    Tcl_Obj *widthObj;
    Tcl_Obj *heightObj;
    Tcl_Obj *paddingObj;
    Szu_Manager *mgr;
    Zu_OptionTable tabOptionTable;  // every tab option
    Zu_OptionTable tabLabelTable;   // the options the tab's elements read
    Szu_Layout tabLayout;           // NULL when the theme has none
    Szu_Theme theme;                // the theme the layouts are for
    int current;                    // the selected tab, or -1
    int active;                     // the tab under the pointer, or -1
    int reselect;                   // after the selected tab went: the tab to try first, or -1
    Szu_Box paneArea;               // where the panes go, after the last layout
    int rowHeight;                  // the tab row's thickness, after the last layout
    int side;                       // the edge the tabs are on (SzuTabSide)
    int align;                      // where along it: -1 start, 0 middle, 1 end
    Tcl_Obj *sideObjs[4];           // "n", "s", "e", "w": what the tabs' -side shows
    // The kept image of the window, the band of the tab row without the
    // tabs (bandBox in the window), and what they were drawn for.
    Pixmap image, band;
    Szu_Box bandBox;
    int imageWidth, imageHeight, imageRowHeight, imageTabs, imageSide;
    Szu_State imageState;
    Szu_Layout imageLayout, imageTabLayout;
};

#define NB_OFF(field) static_cast<int>(offsetof(Notebook, field))

const Zu_OptionSpec NotebookOptionSpecs[] = {
    {ZU_OPTION_PIXELS, "-width", "width", "Width", "0", NB_OFF(widthObj), -1, 0, nullptr,
     SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_PIXELS, "-height", "height", "Height", "0", NB_OFF(heightObj), -1, 0, nullptr,
     SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-padding", "padding", "Padding", nullptr, NB_OFF(paddingObj), -1,
     ZU_OPT_NULL_OK, nullptr, SZU_GEOMETRY_CHANGED},
    {ZU_OPTION_STRING, "-takefocus", "takeFocus", "TakeFocus", "szu::takefocus",
     SZU_CORE_OFF(takeFocusPtr), -1, ZU_OPT_NULL_OK, nullptr, 0},
    {ZU_OPTION_END, nullptr, nullptr, nullptr, nullptr, 0, -1, 0, szuCoreOptionSpecs, 0},
};

Notebook *AsNotebook(void *recordPtr) { return static_cast<Notebook *>(recordPtr); }

int NumTabs(Notebook *nb) { return Szu_NumberSlaves(nb->mgr); }
Tab *TabAt(Notebook *nb, int i) { return static_cast<Tab *>(Szu_SlaveData(nb->mgr, i)); }

bool Destroyed(Notebook *nb) { return (nb->core.flags & SZU_WIDGET_DESTROYED) != 0; }

Szu_Padding PaddingOf(Notebook *nb, Tcl_Obj *objPtr) {
    return SzuPaddingValue(nb->core.zuwin, objPtr);
}

// ------------------------------------------------------------------
// Measuring and placing the tabs.
// ------------------------------------------------------------------

// The state a tab is drawn in: the widget's, without what belongs to
// the widget as a whole, plus the tab's own.
Szu_State TabState(Notebook *nb, int index) {
    constexpr Szu_State widgetOnly = SZU_STATE_FOCUS | SZU_STATE_HOVER | SZU_STATE_ACTIVE |
                                     SZU_STATE_PRESSED | SZU_STATE_SELECTED;
    Szu_State state = nb->core.state & ~widgetOnly;
    Tab *tab = TabAt(nb, index);
    if (index == nb->current) {
        state |= SZU_STATE_SELECTED;
        if (nb->core.state & SZU_STATE_FOCUS) state |= SZU_STATE_FOCUS;
    }
    if (tab->state == TAB_DISABLED) {
        state |= SZU_STATE_DISABLED;
    } else if (index == nb->active) {
        state |= SZU_STATE_ACTIVE;
    }
    return state;
}

// The tab's own sublayout, made when first needed; NULL when the theme
// has no tab layout.
Szu_Layout TabLayout(Notebook *nb, Tab *tab) {
    if (tab->layout == nullptr && nb->tabLayout != nullptr) {
        Tcl_Interp *interp = nb->core.interp;
        tab->layout =
            Szu_CreateSublayout(interp, nb->theme, nb->core.layout, ".Tab", nb->tabLabelTable);
        if (tab->layout) {
            Szu_RebindSublayout(tab->layout, tab);
        } else {
            Tcl_ResetResult(interp);
        }
    }
    return tab->layout;
}

// Forgets what was measured and placed for a tab.
void TabChanged(Tab *tab) { tab->sized = tab->placed = false; }

void DropTabLayout(Tab *tab) {
    Szu_FreeLayout(tab->layout);
    tab->layout = nullptr;
    TabChanged(tab);
}

// The tab sublayout's size for one tab in its present state.
void TabSize(Notebook *nb, int index, int *widthPtr, int *heightPtr) {
    *widthPtr = *heightPtr = 0;
    Tab *tab = TabAt(nb, index);
    Szu_Layout layout = TabLayout(nb, tab);
    if (layout == nullptr) return;
    Szu_State state = TabState(nb, index);
    if (!tab->sized || tab->sizedState != state) {
        Szu_LayoutSize(layout, state, &tab->reqWidth, &tab->reqHeight);
        tab->sizedState = state;
        tab->sized = true;
    }
    *widthPtr = tab->reqWidth;
    *heightPtr = tab->reqHeight;
}

// PlaceTab --
//   Places the tab's sublayout in its parcel, unless it is there already.
Szu_Layout PlaceTab(Notebook *nb, int index) {
    Tab *tab = TabAt(nb, index);
    Szu_Layout layout = TabLayout(nb, tab);
    if (layout == nullptr) return nullptr;
    Szu_State state = TabState(nb, index);
    const Szu_Box &p = tab->parcel, &q = tab->placedParcel;
    if (!tab->placed || tab->placedState != state || p.x != q.x || p.y != q.y ||
        p.width != q.width || p.height != q.height) {
        Szu_PlaceLayout(layout, state, p);
        tab->placedParcel = p;
        tab->placedState = state;
        tab->placed = true;
    }
    return layout;
}

// -padding of the widget, else of its style.
Szu_Padding PanePadding(Notebook *nb) {
    if (nb->paddingObj || nb->core.layout == nullptr) return PaddingOf(nb, nb->paddingObj);
    return PaddingOf(nb, Szu_QueryOption(nb->core.layout, "-padding", 0));
}

// TabPosition --
//   Reads the style's -tabposition: the edge (n s e w) and, after it,
//   where along the edge the row sits (for n and s: w the left, e the
//   right; for e and w: n the top, s the bottom; none the middle). An
//   unknown word is "nw". A change of edge measures every tab again.
void TabPosition(Notebook *nb) {
    static const char *const words[] = {"n",  "ne", "nw", "s",  "se", "sw",   "e",
                                        "en", "es", "w",  "wn", "ws", nullptr};
    Tcl_Obj *objPtr =
        nb->core.layout ? Szu_QueryOption(nb->core.layout, "-tabposition", 0) : nullptr;
    int index = 2;
    if (objPtr) {
        const char *word = Tcl_GetString(objPtr);
        for (int i = 0; words[i]; i++) {
            if (strcmp(word, words[i]) == 0) index = i;
        }
    }
    static const int sides[] = {SZU_SIDE_N, SZU_SIDE_S, SZU_SIDE_E, SZU_SIDE_W};
    int side = sides[index / 3];
    // The second letter names the end of the edge the row keeps to: for
    // n and s, e (the end) or w (the start); for e and w, n (the start)
    // or s (the end).
    static const int aligns[] = {0, 1, -1};
    int align = aligns[index % 3];
    if (side == SZU_SIDE_E || side == SZU_SIDE_W) align = -align;
    nb->align = align;
    if (side != nb->side) {
        nb->side = side;
        for (int i = 0; i < NumTabs(nb); i++) TabChanged(TabAt(nb, i));
    }
    for (int i = 0; i < NumTabs(nb); i++) TabAt(nb, i)->sideObj = nb->sideObjs[nb->side];
}

bool Across(Notebook *nb) { return nb->side == SZU_SIDE_E || nb->side == SZU_SIDE_W; }

// -tabmargins of the style, given as for tabs on the top edge and turned
// for the notebook's edge.
Szu_Padding TabMargins(Notebook *nb) {
    Tcl_Obj *objPtr =
        nb->core.layout ? Szu_QueryOption(nb->core.layout, "-tabmargins", 0) : nullptr;
    return SzuTurnPadding(PaddingOf(nb, objPtr), nb->side);
}

// How far the selected tab reaches beyond its place ("-expand" of the
// tab style, turned like the margins).
Szu_Padding SelectedExpand(Notebook *nb) {
    if (nb->tabLayout == nullptr) return Szu_UniformPadding(0);
    return SzuTurnPadding(
        PaddingOf(nb, Szu_QueryOption(nb->tabLayout, "-expand", SZU_STATE_SELECTED)), nb->side);
}

// MeasureTabs --
//   Every shown tab's natural size into its parcel (at 0, 0); the row's
//   length along the edge and its thickness across it, margins included.
void MeasureTabs(Notebook *nb, int *rowLengthPtr, int *rowThicknessPtr) {
    TabPosition(nb);
    Szu_Padding m = TabMargins(nb);
    bool across = Across(nb);
    long long length = 0;
    int thickness = 0;
    for (int i = 0; i < NumTabs(nb); i++) {
        Tab *tab = TabAt(nb, i);
        int w = 0, h = 0;
        if (tab->state != TAB_HIDDEN) TabSize(nb, i, &w, &h);
        tab->parcel = Szu_MakeBox(0, 0, w, h);
        length += across ? h : w;
        thickness = std::max(thickness, across ? w : h);
    }
    int alongMargins = across ? m.top + m.bottom : m.left + m.right;
    int acrossMargins = across ? m.left + m.right : m.top + m.bottom;
    *rowLengthPtr = static_cast<int>(std::min<long long>(32767, length + alongMargins));
    *rowThicknessPtr = thickness > 0 ? std::min(32767, thickness + acrossMargins) : 0;
}

// PlaceTabs --
//   Lays the tabs out along the notebook's edge from the margin (left to
//   right, or top to bottom), all as thick as the thickest, shortened
//   alike when the edge is too short for them; the selected one reaches
//   out by its -expand. Returns the row's thickness.
int PlaceTabs(Notebook *nb) {
    int rowLength, rowThickness;
    MeasureTabs(nb, &rowLength, &rowThickness);
    if (rowThickness == 0) return 0;
    Szu_Padding m = TabMargins(nb);
    bool across = Across(nb);
    int width = Zu_Width(nb->core.zuwin), height = Zu_Height(nb->core.zuwin);
    int start = across ? m.top : m.left;
    int room = std::max(0, across ? height - m.top - m.bottom : width - m.left - m.right);
    int natural = rowLength - (across ? m.top + m.bottom : m.left + m.right);
    int thickness = rowThickness - (across ? m.left + m.right : m.top + m.bottom);
    // Where across the row starts: at the margin on the outer side.
    int outer;
    switch (nb->side) {
    case SZU_SIDE_S: outer = height - m.bottom - thickness; break;
    case SZU_SIDE_E: outer = width - m.right - thickness; break;
    case SZU_SIDE_W: outer = m.left; break;
    default: outer = m.top; break;
    }
    int pos = start;
    if (natural < room) {
        if (nb->align > 0) {
            pos += room - natural;
        } else if (nb->align == 0) {
            pos += (room - natural) / 2;
        }
    }
    for (int i = 0; i < NumTabs(nb); i++) {
        Tab *tab = TabAt(nb, i);
        if (tab->parcel.width == 0) continue;
        int len = across ? tab->parcel.height : tab->parcel.width;
        if (natural > room && natural > 0) {
            len = static_cast<int>(static_cast<long long>(len) * room / natural);
        }
        tab->parcel = across ? Szu_MakeBox(outer, pos, thickness, len)
                             : Szu_MakeBox(pos, outer, len, thickness);
        pos += len;
    }
    if (nb->current >= 0 && TabAt(nb, nb->current)->parcel.width > 0) {
        Tab *tab = TabAt(nb, nb->current);
        tab->parcel = Szu_ExpandBox(tab->parcel, SelectedExpand(nb));
    }
    return rowThickness;
}

// The box of the window the client area takes: all but the tab row.
Szu_Box ClientBox(Notebook *nb) {
    int width = Zu_Width(nb->core.zuwin), height = Zu_Height(nb->core.zuwin);
    int t = nb->rowHeight;
    switch (nb->side) {
    case SZU_SIDE_S: return Szu_MakeBox(0, 0, width, height - t);
    case SZU_SIDE_E: return Szu_MakeBox(0, 0, width - t, height);
    case SZU_SIDE_W: return Szu_MakeBox(t, 0, width - t, height);
    default: return Szu_MakeBox(0, t, width, height - t);
    }
}

// The tab at a point, or -1 (the selected tab first: it lies on top).
int TabAtPoint(Notebook *nb, int x, int y) {
    if (nb->current >= 0 && Szu_BoxContains(TabAt(nb, nb->current)->parcel, x, y)) {
        return nb->current;
    }
    for (int i = 0; i < NumTabs(nb); i++) {
        Tab *tab = TabAt(nb, i);
        if (tab->parcel.width > 0 && Szu_BoxContains(tab->parcel, x, y)) return i;
    }
    return -1;
}

void NotebookDoLayout(void *recordPtr) {
    Notebook *nb = AsNotebook(recordPtr);
    if (nb->core.layout == nullptr) return;
    nb->rowHeight = PlaceTabs(nb);
    Szu_PlaceLayout(nb->core.layout, nb->core.state, ClientBox(nb));
    nb->paneArea = Szu_PadBox(Szu_ClientRegion(nb->core.layout, "client"), PanePadding(nb));
}

void DrawTab(Notebook *nb, int index, Drawable d) {
    if (TabAt(nb, index)->parcel.width <= 0) return;
    Szu_Layout layout = PlaceTab(nb, index);
    if (layout) Szu_DrawLayout(layout, TabState(nb, index), d);
}

// Every tab, the selected one last: it lies on top of its neighbours.
void DrawTabs(Notebook *nb, Drawable d) {
    for (int i = 0; i < NumTabs(nb); i++) {
        if (i != nb->current) DrawTab(nb, i, d);
    }
    if (nb->current >= 0) DrawTab(nb, nb->current, d);
}

Szu_Box PaneBox(Notebook *nb, int index);

// ------------------------------------------------------------------
// The kept image. A switch of tabs changes two tabs only, so the notebook
// keeps what it drew (the whole window, and the band of the tab row
// without the tabs) and draws again only the tabs whose place or state
// changed, over the band's background. Anything else that changes the
// look (size, widget state, theme or style, the row's height) draws it
// all again.
// ------------------------------------------------------------------

// A kept image holds at most this many pixels (8 MB at 32 bits).
constexpr long long kMaxImagePixels = 1 << 21;

void DropImage(Notebook *nb) {
    Display *display = Zu_Display(nb->core.zuwin);
    if (nb->image != None) Zu_FreePixmap(display, nb->image);
    if (nb->band != None) Zu_FreePixmap(display, nb->band);
    nb->image = nb->band = None;
}

bool Overlap(const Szu_Box &a, const Szu_Box &b) {
    return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < b.x + b.width &&
           b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

bool SameBox(const Szu_Box &a, const Szu_Box &b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// What a tab's drawing may cover: its parcel on to the band's inner edge
// (a selected tab reaches into the client's border).
Szu_Box TabExtent(Notebook *nb, int index) {
    const Szu_Box &p = TabAt(nb, index)->parcel;
    if (p.width <= 0 || p.height <= 0) return Szu_MakeBox(0, 0, 0, 0);
    const Szu_Box &band = nb->bandBox;
    switch (nb->side) {
    case SZU_SIDE_S: {
        int top = std::min(p.y, band.y);
        return Szu_MakeBox(p.x, top, p.width, p.y + p.height - top);
    }
    case SZU_SIDE_E: {
        int left = std::min(p.x, band.x);
        return Szu_MakeBox(left, p.y, p.x + p.width - left, p.height);
    }
    case SZU_SIDE_W:
        return Szu_MakeBox(p.x, p.y, std::max(p.width, band.x + band.width - p.x), p.height);
    default: return Szu_MakeBox(p.x, p.y, p.width, std::max(p.height, band.y + band.height - p.y));
    }
}

// Copy --
//   Copies box b (in window coordinates) between drawables; a drawable
//   that holds only part of the window has its origin at fromAt or toAt.
void Copy(Notebook *nb, Drawable from, Drawable to, const Szu_Box &b, XPoint fromAt = {0, 0},
          XPoint toAt = {0, 0}) {
    if (b.width <= 0 || b.height <= 0) return;
    GC gc = SzuScratchGC(Szu_GetResourceCache(nb->core.interp), nb->core.zuwin);
    XCopyArea(Zu_Display(nb->core.zuwin), from, to, gc, b.x - fromAt.x, b.y - fromAt.y,
              static_cast<unsigned>(b.width), static_cast<unsigned>(b.height), b.x - toAt.x,
              b.y - toAt.y);
}

XPoint BandOrigin(Notebook *nb) {
    return XPoint{static_cast<short>(nb->bandBox.x), static_cast<short>(nb->bandBox.y)};
}

// The band: the tab row and the client's border along it, where tabs
// are drawn.
Szu_Box BandBox(Notebook *nb, int width, int height, Szu_Padding clientPad) {
    int t = nb->rowHeight;
    switch (nb->side) {
    case SZU_SIDE_S: {
        int b = std::min(height, t + std::max<int>(2, clientPad.bottom));
        return Szu_MakeBox(0, height - b, width, b);
    }
    case SZU_SIDE_E: {
        int b = std::min(width, t + std::max<int>(2, clientPad.right));
        return Szu_MakeBox(width - b, 0, b, height);
    }
    case SZU_SIDE_W:
        return Szu_MakeBox(0, 0, std::min(width, t + std::max<int>(2, clientPad.left)), height);
    default: return Szu_MakeBox(0, 0, width, std::min(height, t + std::max<int>(2, clientPad.top)));
    }
}

void MarkDrawn(Notebook *nb, int index) {
    Tab *tab = TabAt(nb, index);
    tab->drawnBox = TabExtent(nb, index);
    tab->drawnState = TabState(nb, index);
    tab->drawn = tab->drawnBox.width > 0;
}

bool ImageValid(Notebook *nb, int width, int height) {
    return nb->image != None && nb->imageWidth == width && nb->imageHeight == height &&
           nb->imageState == nb->core.state && nb->imageLayout == nb->core.layout &&
           nb->imageTabLayout == nb->tabLayout && nb->imageRowHeight == nb->rowHeight &&
           nb->imageTabs == NumTabs(nb) && nb->imageSide == nb->side;
}

// DrawAll --
//   Draws the whole notebook into d and keeps the image.
void DrawAll(Notebook *nb, Drawable d, int width, int height) {
    Zu_Window zuwin = nb->core.zuwin;
    DropImage(nb);
    Szu_Padding clientPad = Szu_UniformPadding(0);
    if (Szu_Element client = Szu_FindElement(nb->core.layout, "client")) {
        clientPad = Szu_LayoutNodeInternalPadding(nb->core.layout, client);
    }
    nb->bandBox = BandBox(nb, width, height, clientPad);
    SzuWidgetDisplay(nb, d);
    Display *display = Zu_Display(zuwin);
    const Szu_Box &band = nb->bandBox;
    if (nb->tabLayout && band.width > 0 && band.height > 0) {
        nb->band =
            Zu_GetPixmap(display, Zu_WindowId(zuwin), band.width, band.height, Zu_Depth(zuwin));
        Copy(nb, d, nb->band, band, XPoint{0, 0}, BandOrigin(nb));
        DrawTabs(nb, d);
    }
    for (int i = 0; i < NumTabs(nb); i++) MarkDrawn(nb, i);
    nb->image = Zu_GetPixmap(display, Zu_WindowId(zuwin), width, height, Zu_Depth(zuwin));
    Copy(nb, d, nb->image, Szu_MakeBox(0, 0, width, height));
    nb->imageWidth = width;
    nb->imageHeight = height;
    nb->imageState = nb->core.state;
    nb->imageLayout = nb->core.layout;
    nb->imageTabLayout = nb->tabLayout;
    nb->imageRowHeight = nb->rowHeight;
    nb->imageSide = nb->side;
    nb->imageTabs = NumTabs(nb);  // a tab that left takes what it drew along
}

// DrawChangedTabs --
//   Brings the kept image up to date: the places of changed tabs get the
//   band's background back, and every tab there is drawn again (the
//   selected one last, when it overlaps one of them).
void DrawChangedTabs(Notebook *nb) {
    if (nb->band == None) return;  // no tab layout: no tabs are drawn
    int n = NumTabs(nb);
    std::vector<Szu_Box> dirty;
    for (int i = 0; i < n; i++) {
        Tab *tab = TabAt(nb, i);
        Szu_Box extent = TabExtent(nb, i);
        bool shown = extent.width > 0;
        if (tab->drawn == shown &&
            (!shown || (SameBox(tab->drawnBox, extent) && tab->drawnState == TabState(nb, i)))) {
            continue;
        }
        if (tab->drawn) dirty.push_back(tab->drawnBox);
        if (shown) dirty.push_back(extent);
    }
    if (dirty.empty()) return;
    for (const Szu_Box &b : dirty) Copy(nb, nb->band, nb->image, b, BandOrigin(nb));
    std::vector<char> again(static_cast<size_t>(n), 0);
    for (int i = 0; i < n; i++) {
        Szu_Box extent = TabExtent(nb, i);
        for (const Szu_Box &b : dirty) {
            if (Overlap(extent, b)) again[static_cast<size_t>(i)] = 1;
        }
    }
    if (nb->current >= 0 && !again[static_cast<size_t>(nb->current)]) {
        Szu_Box top = TabExtent(nb, nb->current);
        for (int i = 0; i < n; i++) {
            if (again[static_cast<size_t>(i)] && Overlap(top, TabExtent(nb, i))) {
                again[static_cast<size_t>(nb->current)] = 1;
            }
        }
    }
    for (int i = 0; i < n; i++) {
        if (i != nb->current && again[static_cast<size_t>(i)]) DrawTab(nb, i, nb->image);
    }
    if (nb->current >= 0 && again[static_cast<size_t>(nb->current)]) {
        DrawTab(nb, nb->current, nb->image);
    }
    for (int i = 0; i < n; i++) {
        if (again[static_cast<size_t>(i)] || TabExtent(nb, i).width == 0) MarkDrawn(nb, i);
    }
}

void NotebookDisplay(void *recordPtr, Drawable d) {
    Notebook *nb = AsNotebook(recordPtr);
    if (nb->core.layout == nullptr) return;
    int width = Zu_Width(nb->core.zuwin), height = Zu_Height(nb->core.zuwin);
    if (static_cast<long long>(width) * height > kMaxImagePixels) {
        // Too large to keep: drawn whole every time.
        DropImage(nb);
        SzuWidgetDisplay(nb, d);
        if (nb->tabLayout) DrawTabs(nb, d);
        return;
    }
    if (!ImageValid(nb, width, height)) {
        DrawAll(nb, d, width, height);
        return;
    }
    DrawChangedTabs(nb);
    // What the selected pane covers is not seen: only the rest is copied.
    Szu_Box pane = Szu_MakeBox(0, 0, 0, 0);
    if (nb->current >= 0 && Zu_IsMapped(Szu_SlaveWindow(nb->mgr, nb->current))) {
        pane = PaneBox(nb, nb->current);
    }
    if (pane.width <= 0 || pane.height <= 0) {
        Copy(nb, nb->image, d, Szu_MakeBox(0, 0, width, height));
        return;
    }
    int right = pane.x + pane.width, bottom = pane.y + pane.height;
    Copy(nb, nb->image, d, Szu_MakeBox(0, 0, width, pane.y));
    Copy(nb, nb->image, d, Szu_MakeBox(0, bottom, width, height - bottom));
    Copy(nb, nb->image, d, Szu_MakeBox(0, pane.y, pane.x, pane.height));
    Copy(nb, nb->image, d, Szu_MakeBox(right, pane.y, width - right, pane.height));
}

// ------------------------------------------------------------------
// Panes and selection.
// ------------------------------------------------------------------

// The box of the selected pane: the pane area less the tab's -padding,
// with the window at its requested size unless -sticky stretches it.
Szu_Box PaneBox(Notebook *nb, int index) {
    Tab *tab = TabAt(nb, index);
    Zu_Window child = Szu_SlaveWindow(nb->mgr, index);
    Szu_Box box = Szu_PadBox(nb->paneArea, PaddingOf(nb, tab->paddingObj));
    Szu_Sticky sticky = SZU_FILL_BOTH;
    if (tab->stickyObj) Szu_GetStickyFromObj(nullptr, tab->stickyObj, &sticky);
    return Szu_StickBox(box, Zu_ReqWidth(child), Zu_ReqHeight(child), sticky);
}

// PlaceCurrent --
//   The selected pane is shown in place; every other is hidden. The new
//   pane is shown before the old one goes, so that the notebook under
//   them is not exposed (and drawn again) in between.
void PlaceCurrent(Notebook *nb) {
    NotebookDoLayout(nb);
    if (nb->current >= 0) {
        Szu_Box b = PaneBox(nb, nb->current);
        Szu_PlaceSlave(nb->mgr, nb->current, b.x, b.y, b.width, b.height);
    }
    for (int i = 0; i < NumTabs(nb); i++) {
        if (i == nb->current) continue;
        if (nb->mgr->slaves[i]->flags & SZU_SLAVE_MAPPED) Szu_UnmapSlave(nb->mgr, i);
    }
}

bool HasRealSize(Notebook *nb) {
    return Zu_IsMapped(nb->core.zuwin) || Zu_Width(nb->core.zuwin) > 1;
}

// SetTabState --
//   Changes a tab's -state from the inside, keeping the option's value.
void SetTabState(Tab *tab, int state) {
    tab->state = state;
    Tcl_Obj *objPtr = Tcl_NewStringObj(tabStateStrings[state], -1);
    Tcl_IncrRefCount(objPtr);
    if (tab->stateObj) Tcl_DecrRefCount(tab->stateObj);
    tab->stateObj = objPtr;
}

// SelectTab --
//   Makes a tab the selected one (a hidden tab is shown again; a disabled
//   one cannot be selected) and tells the notebook.
void SelectTab(Notebook *nb, int index) {
    Tab *tab = TabAt(nb, index);
    if (tab->state == TAB_DISABLED || index == nb->current) return;
    if (tab->state == TAB_HIDDEN) SetTabState(tab, TAB_NORMAL);
    int previous = nb->current;
    nb->current = index;
    nb->reselect = -1;
    if (HasRealSize(nb)) {
        PlaceCurrent(nb);  // hides the previous pane after showing this one
    } else {
        if (previous >= 0) Szu_UnmapSlave(nb->mgr, previous);
        Szu_ManagerLayoutChanged(nb->mgr);
    }
    SzuRedisplayWidget(&nb->core);
    SzuSendVirtualEvent(nb->core.zuwin, "NotebookTabChanged");
}

// SelectNearest --
//   After the selected tab went away: the first tab that can be selected,
//   looking from index onwards and then back.
void SelectNearest(Notebook *nb, int index) {
    int n = NumTabs(nb);
    for (int i = std::max(0, index); i < n; i++) {
        if (TabAt(nb, i)->state == TAB_NORMAL) {
            SelectTab(nb, i);
            return;
        }
    }
    for (int i = std::min(index, n) - 1; i >= 0; i--) {
        if (TabAt(nb, i)->state == TAB_NORMAL) {
            SelectTab(nb, i);
            return;
        }
    }
}

// DeselectCurrent --
//   The selected tab is hidden or leaves: its pane goes, and another tab
//   is chosen later (SelectNearest from reselect).
void DeselectCurrent(Notebook *nb) {
    if (nb->current < 0) return;
    Szu_UnmapSlave(nb->mgr, nb->current);
    nb->reselect = nb->current;
    nb->current = -1;
}

void ReselectIfNeeded(Notebook *nb) {
    if (nb->current >= 0 || nb->reselect < 0) return;
    int from = nb->reselect;
    nb->reselect = -1;
    SelectNearest(nb, from);
}

// ------------------------------------------------------------------
// The content manager's side.
// ------------------------------------------------------------------

int NotebookRequestedSize(void *managerData, int *widthPtr, int *heightPtr) {
    Notebook *nb = AsNotebook(managerData);
    int paneWidth = 0, paneHeight = 0;
    for (int i = 0; i < NumTabs(nb); i++) {
        Zu_Window child = Szu_SlaveWindow(nb->mgr, i);
        Szu_Padding p = PaddingOf(nb, TabAt(nb, i)->paddingObj);
        paneWidth = std::max(paneWidth, Zu_ReqWidth(child) + p.left + p.right);
        paneHeight = std::max(paneHeight, Zu_ReqHeight(child) + p.top + p.bottom);
    }
    int width = SzuPixelsValue(nb->core.zuwin, nb->widthObj, 0);
    int height = SzuPixelsValue(nb->core.zuwin, nb->heightObj, 0);
    if (width > 0) paneWidth = width;
    if (height > 0) paneHeight = height;
    Szu_Padding pad = PanePadding(nb);
    if (nb->core.layout) {
        Szu_Element client = Szu_FindElement(nb->core.layout, "client");
        if (client)
            pad = Szu_AddPadding(pad, Szu_LayoutNodeInternalPadding(nb->core.layout, client));
    }
    int rowLength, rowThickness;
    MeasureTabs(nb, &rowLength, &rowThickness);
    int reqWidth = paneWidth + pad.left + pad.right, reqHeight = paneHeight + pad.top + pad.bottom;
    if (Across(nb)) {
        reqWidth += rowThickness;
        reqHeight = std::max(reqHeight, rowLength);
    } else {
        reqWidth = std::max(reqWidth, rowLength);
        reqHeight += rowThickness;
    }
    *widthPtr = std::min(32767, reqWidth);
    *heightPtr = std::min(32767, reqHeight);
    return 1;
}

void NotebookPlaceSlaves(void *managerData) {
    Notebook *nb = AsNotebook(managerData);
    ReselectIfNeeded(nb);
    PlaceCurrent(nb);
    SzuRedisplayWidget(&nb->core);
}

int NotebookSlaveRequest(void *, int, int, int) { return 1; }

void FreeTab(Notebook *nb, Tab *tab) {
    SzuFreeImageSpec(tab->imageSpec);
    Szu_FreeLayout(tab->layout);
    Zu_FreeConfigOptions(tab, nb->tabOptionTable, nullptr);
    ZuFree(tab);
}

// A pane leaves (forgotten, destroyed or taken by another manager): the
// indices after it move down by one.
void NotebookSlaveRemoved(void *managerData, int index) {
    Notebook *nb = AsNotebook(managerData);
    FreeTab(nb, TabAt(nb, index));
    if (index == nb->current) {
        nb->current = -1;
        nb->reselect = index;
    } else if (index < nb->current) {
        nb->current--;
    }
    if (nb->reselect > index) nb->reselect--;
    nb->active = -1;
    Szu_ManagerLayoutChanged(nb->mgr);
    SzuRedisplayWidget(&nb->core);
}

const Szu_ManagerSpec notebookManagerSpec = {
    {"notebook", Szu_GeometryRequestProc, Szu_LostSlaveProc},
    NotebookRequestedSize,
    NotebookPlaceSlaves,
    NotebookSlaveRequest,
    NotebookSlaveRemoved,
};

// ------------------------------------------------------------------
// Widget hooks.
// ------------------------------------------------------------------

// The tab under the pointer is drawn active.
void PointerEventProc(ClientData clientData, XEvent *eventPtr) {
    Notebook *nb = AsNotebook(clientData);
    if (Destroyed(nb)) return;
    int active = -1;
    if (eventPtr->type == MotionNotify) {
        active = TabAtPoint(nb, eventPtr->xmotion.x, eventPtr->xmotion.y);
    }
    if (active != nb->active) {
        nb->active = active;
        SzuRedisplayWidget(&nb->core);
    }
}

constexpr unsigned long kPointerMask = PointerMotionMask | LeaveWindowMask;

void NotebookInitialize(Tcl_Interp *interp, void *recordPtr) {
    Notebook *nb = AsNotebook(recordPtr);
    nb->mgr = Szu_CreateManager(&notebookManagerSpec, nb, nb->core.zuwin);
    nb->tabOptionTable = Zu_CreateOptionTable(interp, TabOptionSpecs);
    nb->tabLabelTable = Zu_CreateOptionTable(interp, TabLabelOptionSpecs);
    nb->tabLayout = nullptr;
    nb->theme = nullptr;
    nb->rowHeight = 0;
    nb->side = SZU_SIDE_N;
    nb->align = -1;
    const char *sideWords[] = {"n", "s", "e", "w"};
    for (int i = 0; i < 4; i++) {
        nb->sideObjs[i] = Tcl_NewStringObj(sideWords[i], -1);
        Tcl_IncrRefCount(nb->sideObjs[i]);
    }
    nb->image = nb->band = None;
    nb->current = nb->active = nb->reselect = -1;
    nb->paneArea = Szu_MakeBox(0, 0, 0, 0);
    Zu_CreateEventHandler(nb->core.zuwin, kPointerMask, PointerEventProc, nb);
}

void NotebookCleanup(void *recordPtr) {
    Notebook *nb = AsNotebook(recordPtr);
    DropImage(nb);
    Zu_DeleteEventHandler(nb->core.zuwin, kPointerMask, PointerEventProc, nb);
    Szu_DeleteManager(nb->mgr);
    nb->mgr = nullptr;
    Szu_FreeLayout(nb->tabLayout);
    nb->tabLayout = nullptr;
    Zu_DeleteOptionTable(nb->tabOptionTable);
    Zu_DeleteOptionTable(nb->tabLabelTable);
    for (Tcl_Obj *&objPtr : nb->sideObjs) {
        Tcl_DecrRefCount(objPtr);
        objPtr = nullptr;
    }
}

Szu_Layout NotebookGetLayout(Tcl_Interp *interp, Szu_Theme theme, void *recordPtr) {
    Notebook *nb = AsNotebook(recordPtr);
    Szu_Layout layout = SzuWidgetGetLayout(interp, theme, recordPtr);
    if (layout == nullptr) return nullptr;
    Szu_Layout tabLayout = Szu_CreateSublayout(interp, theme, layout, ".Tab", nb->tabLabelTable);
    if (tabLayout == nullptr) Tcl_ResetResult(interp);  // tabs without a look still work
    Szu_FreeLayout(nb->tabLayout);
    nb->tabLayout = tabLayout;
    nb->theme = theme;
    // Each tab makes its own again, from the new parent layout.
    if (nb->mgr) {
        for (int i = 0; i < NumTabs(nb); i++) DropTabLayout(TabAt(nb, i));
    }
    if (nb->mgr) {
        Szu_ManagerSizeChanged(nb->mgr);
        Szu_ManagerLayoutChanged(nb->mgr);
    }
    return layout;
}

int NotebookConfigure(Tcl_Interp *interp, void *recordPtr, int mask) {
    Notebook *nb = AsNotebook(recordPtr);
    Szu_Padding unused;
    if (nb->paddingObj &&
        Szu_GetPaddingFromObj(interp, nb->core.zuwin, nb->paddingObj, &unused) != TCL_OK) {
        return TCL_ERROR;
    }
    if (SzuCoreConfigure(interp, recordPtr, mask) != TCL_OK) return TCL_ERROR;
    Szu_ManagerSizeChanged(nb->mgr);
    Szu_ManagerLayoutChanged(nb->mgr);
    return TCL_OK;
}

// The notebook asks for its size through the manager. Sizes may have
// changed under the tabs (a named font, the style): they are measured
// again.
int NotebookSize(void *recordPtr, int *, int *) {
    Notebook *nb = AsNotebook(recordPtr);
    for (int i = 0; i < NumTabs(nb); i++) TabChanged(TabAt(nb, i));
    DropImage(nb);  // what it shows may look different now
    Szu_ManagerSizeChanged(nb->mgr);
    return 0;
}

// ------------------------------------------------------------------
// Tab ids.
// ------------------------------------------------------------------

enum : unsigned {
    ID_END = 0x1,   // "end" (one past the last tab) is allowed
    ID_NONE = 0x2,  // "current" or "@x,y" naming no tab gives -1
};

int GetTabIndex(Tcl_Interp *interp, Notebook *nb, Tcl_Obj *objPtr, unsigned flags, int *indexPtr) {
    const char *s = Tcl_GetString(objPtr);
    int n = NumTabs(nb);
    if (strcmp(s, "current") == 0) {
        if (nb->current < 0 && !(flags & ID_NONE)) {
            return ZuError(interp, {"SZU", "NOTEBOOK", "NO_CURRENT"}, "no tab is selected");
        }
        *indexPtr = nb->current;
        return TCL_OK;
    }
    if ((flags & ID_END) && strcmp(s, "end") == 0) {
        *indexPtr = n;
        return TCL_OK;
    }
    int x, y;
    char extra;
    if (s[0] == '@') {
        if (sscanf(s + 1, "%d,%d%c", &x, &y, &extra) != 2) {
            return ZuError(interp, {"SZU", "NOTEBOOK", "TAB_ID"}, "bad tab position \"%s\"", s);
        }
        if (nb->core.layout) NotebookDoLayout(nb);
        *indexPtr = TabAtPoint(nb, x, y);
        if (*indexPtr < 0 && !(flags & ID_NONE)) {
            return ZuError(interp, {"SZU", "NOTEBOOK", "NO_TAB"}, "no tab at %s", s);
        }
        return TCL_OK;
    }
    int index;
    if ((flags & ID_END) && Tcl_GetIntFromObj(nullptr, objPtr, &index) == TCL_OK && index == n) {
        *indexPtr = n;
        return TCL_OK;
    }
    return Szu_GetSlaveIndexFromObj(interp, nb->mgr, objPtr, indexPtr);
}

// ------------------------------------------------------------------
// Subcommands.
// ------------------------------------------------------------------

// TabImageChanged --
//   An image a tab shows changed: the tab is measured again (the row and
//   the notebook's request may change) and everything is drawn again.
void TabImageChanged(ClientData clientData, int, int, int, int, int, int) {
    auto *tab = static_cast<Tab *>(clientData);
    Notebook *nb = tab->notebook;
    if (nb == nullptr || Destroyed(nb) || nb->mgr == nullptr) return;
    TabChanged(tab);
    DropImage(nb);
    Szu_ManagerSizeChanged(nb->mgr);
    Szu_ManagerLayoutChanged(nb->mgr);
    SzuRedisplayWidget(&nb->core);
}

// SetTabOptions --
//   Sets tab options from words; a bad -sticky, -padding or -image puts
//   every option back.
int SetTabOptions(Tcl_Interp *interp, Notebook *nb, Tab *tab, int objc, Tcl_Obj *const objv[]) {
    ZuSavedOptionsGuard saved;
    if (Zu_SetOptions(interp, tab, nb->tabOptionTable, objc, objv, nb->core.zuwin, saved.get(),
                      nullptr) != TCL_OK) {
        return TCL_ERROR;
    }
    Szu_Sticky sticky;
    Szu_Padding padding;
    if (Szu_GetStickyFromObj(interp, tab->stickyObj, &sticky) != TCL_OK ||
        (tab->paddingObj &&
         Szu_GetPaddingFromObj(interp, nb->core.zuwin, tab->paddingObj, &padding) != TCL_OK)) {
        saved.Restore();
        return TCL_ERROR;
    }
    Szu_ImageSpec *spec = nullptr;
    if (tab->imageObj && Tcl_GetString(tab->imageObj)[0] != '\0') {
        spec = SzuGetImageSpec(interp, nb->core.zuwin, tab->imageObj, TabImageChanged, tab);
        if (spec == nullptr) {
            saved.Restore();
            return TCL_ERROR;
        }
    }
    saved.Commit();
    SzuFreeImageSpec(tab->imageSpec);
    tab->imageSpec = spec;
    return TCL_OK;
}

// ConfigureTab --
//   Sets a managed tab's options; a selected tab that is now hidden gives
//   up the selection.
int ConfigureTab(Tcl_Interp *interp, Notebook *nb, int index, int objc, Tcl_Obj *const objv[]) {
    Tab *tab = TabAt(nb, index);
    if (SetTabOptions(interp, nb, tab, objc, objv) != TCL_OK) return TCL_ERROR;
    TabChanged(tab);
    if (tab->state == TAB_HIDDEN && index == nb->current) DeselectCurrent(nb);
    Szu_ManagerSizeChanged(nb->mgr);
    Szu_ManagerLayoutChanged(nb->mgr);
    SzuRedisplayWidget(&nb->core);
    return TCL_OK;
}

// AddTab --
//   A new tab for window at index, or (when the window is a pane already)
//   the existing tab shown again, reconfigured and moved there.
int AddTab(Tcl_Interp *interp, Notebook *nb, int index, Tcl_Obj *windowObj, bool move, int objc,
           Tcl_Obj *const objv[]) {
    Zu_Window window = Zu_NameToWindow(interp, Tcl_GetString(windowObj), nb->core.zuwin);
    if (window == nullptr) return TCL_ERROR;
    if (!Szu_Maintainable(interp, window, nb->core.zuwin)) return TCL_ERROR;
    int existing = Szu_SlaveIndex(nb->mgr, window);
    if (existing >= 0) {
        Tab *tab = TabAt(nb, existing);
        if (tab->state == TAB_HIDDEN) SetTabState(tab, TAB_NORMAL);
        if (ConfigureTab(interp, nb, existing, objc, objv) != TCL_OK) return TCL_ERROR;
        if (move) {
            int to = std::min(index, NumTabs(nb) - 1);
            int current = nb->current;
            Szu_ReorderSlave(nb->mgr, existing, to);
            if (current == existing) {
                nb->current = to;
            } else if (existing < current && current <= to) {
                nb->current = current - 1;
            } else if (to <= current && current < existing) {
                nb->current = current + 1;
            }
        }
    } else {
        auto *tab = ZuAlloc<Tab>();
        memset(tab, 0, sizeof(Tab));
        tab->notebook = nb;
        if (Zu_InitOptions(interp, tab, nb->tabOptionTable, nb->core.zuwin) != TCL_OK ||
            SetTabOptions(interp, nb, tab, objc, objv) != TCL_OK) {
            FreeTab(nb, tab);
            return TCL_ERROR;
        }
        tab->sideObj = nb->sideObjs[nb->side];
        Szu_InsertSlave(nb->mgr, index, window, tab);
        SzuRaiseChild(window, nb->core.zuwin);
        if (nb->current >= index) nb->current++;
        if (nb->reselect >= index) nb->reselect++;
        Szu_UnmapSlave(nb->mgr, index);
        existing = index;
    }
    if (nb->current < 0) SelectTab(nb, existing);
    nb->active = -1;
    Szu_ManagerLayoutChanged(nb->mgr);
    SzuRedisplayWidget(&nb->core);
    return TCL_OK;
}

int AddCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Notebook *nb = AsNotebook(recordPtr);
    if (objc < 3 || objc % 2 == 0) {
        Tcl_WrongNumArgs(interp, 2, objv, "window ?-option value ...?");
        return TCL_ERROR;
    }
    return AddTab(interp, nb, NumTabs(nb), objv[2], false, objc - 3, objv + 3);
}

int InsertCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Notebook *nb = AsNotebook(recordPtr);
    if (objc < 4 || objc % 2 == 1) {
        Tcl_WrongNumArgs(interp, 2, objv, "index window ?-option value ...?");
        return TCL_ERROR;
    }
    int index;
    if (GetTabIndex(interp, nb, objv[2], ID_END, &index) != TCL_OK) return TCL_ERROR;
    return AddTab(interp, nb, index, objv[3], true, objc - 4, objv + 4);
}

// Looks up the one tab id a subcommand takes.
int OneTab(Tcl_Interp *interp, Notebook *nb, int objc, Tcl_Obj *const objv[], int *indexPtr) {
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "tab");
        return TCL_ERROR;
    }
    return GetTabIndex(interp, nb, objv[2], 0, indexPtr);
}

int ForgetCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Notebook *nb = AsNotebook(recordPtr);
    int index;
    if (OneTab(interp, nb, objc, objv, &index) != TCL_OK) return TCL_ERROR;
    Szu_ForgetSlave(nb->mgr, index);
    ReselectIfNeeded(nb);
    return TCL_OK;
}

int HideCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Notebook *nb = AsNotebook(recordPtr);
    int index;
    if (OneTab(interp, nb, objc, objv, &index) != TCL_OK) return TCL_ERROR;
    Tcl_Obj *words[2] = {Tcl_NewStringObj("-state", -1), Tcl_NewStringObj("hidden", -1)};
    for (Tcl_Obj *w : words) Tcl_IncrRefCount(w);
    int code = ConfigureTab(interp, nb, index, 2, words);
    for (Tcl_Obj *w : words) Tcl_DecrRefCount(w);
    if (code == TCL_OK) ReselectIfNeeded(nb);
    return code;
}

int IndexCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Notebook *nb = AsNotebook(recordPtr);
    if (objc != 3) {
        Tcl_WrongNumArgs(interp, 2, objv, "tab");
        return TCL_ERROR;
    }
    int index;
    if (GetTabIndex(interp, nb, objv[2], ID_END | ID_NONE, &index) != TCL_OK) return TCL_ERROR;
    Tcl_SetObjResult(interp, Tcl_NewIntObj(index));
    return TCL_OK;
}

int SelectCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Notebook *nb = AsNotebook(recordPtr);
    if (objc == 2) {
        if (nb->current >= 0) {
            Tcl_SetObjResult(
                interp, Tcl_NewStringObj(Zu_PathName(Szu_SlaveWindow(nb->mgr, nb->current)), -1));
        }
        return TCL_OK;
    }
    int index;
    if (OneTab(interp, nb, objc, objv, &index) != TCL_OK) return TCL_ERROR;
    SelectTab(nb, index);
    return TCL_OK;
}

int TabCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Notebook *nb = AsNotebook(recordPtr);
    const char *usage = "tab ?-option ?value -option value ...??";
    if (objc < 3) {
        Tcl_WrongNumArgs(interp, 2, objv, usage);
        return TCL_ERROR;
    }
    int index, code;
    if (GetTabIndex(interp, nb, objv[2], 0, &index) != TCL_OK) return TCL_ERROR;
    if (SzuChildOptions(interp, TabAt(nb, index), TabOptionSpecs, nb->tabOptionTable,
                        nb->core.zuwin, objc, objv, usage, &code)) {
        return code;
    }
    if (ConfigureTab(interp, nb, index, objc - 3, objv + 3) != TCL_OK) return TCL_ERROR;
    ReselectIfNeeded(nb);
    return TCL_OK;
}

int TabsCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    return SzuSlavePaths(AsNotebook(recordPtr)->mgr, interp, objc, objv);
}

// "identify ?element|tab? x y": the element at the point (the default),
// or the index of the tab there.
int IdentifyCommand(void *recordPtr, Tcl_Interp *interp, int objc, Tcl_Obj *const objv[]) {
    Notebook *nb = AsNotebook(recordPtr);
    static const char *const whatTable[] = {"element", "tab", nullptr};
    enum { WHAT_ELEMENT, WHAT_TAB };
    int what = WHAT_ELEMENT, x, y;
    if (SzuIdentifyArgs(interp, objc, objv, whatTable, &what, &x, &y) != TCL_OK) return TCL_ERROR;
    if (nb->core.layout == nullptr) return TCL_OK;
    NotebookDoLayout(nb);
    int tab = TabAtPoint(nb, x, y);
    if (what == WHAT_TAB) {
        if (tab >= 0) Tcl_SetObjResult(interp, Tcl_NewIntObj(tab));
        return TCL_OK;
    }
    Szu_Element node = nullptr;
    Szu_Layout tabLayout = tab >= 0 ? PlaceTab(nb, tab) : nullptr;
    if (tabLayout) {
        node = Szu_IdentifyElement(tabLayout, x, y);
    } else {
        node = Szu_IdentifyElement(nb->core.layout, x, y);
    }
    if (node) Tcl_SetObjResult(interp, Tcl_NewStringObj(Szu_ElementName(node), -1));
    return TCL_OK;
}

const Szu_Ensemble notebookCommands[] = {
    {"add", AddCommand, nullptr},
    {"configure", SzuWidgetConfigureCommand, nullptr},
    {"cget", SzuWidgetCgetCommand, nullptr},
    {"forget", ForgetCommand, nullptr},
    {"hide", HideCommand, nullptr},
    {"identify", IdentifyCommand, nullptr},
    {"index", IndexCommand, nullptr},
    {"insert", InsertCommand, nullptr},
    {"instate", SzuWidgetInstateCommand, nullptr},
    {"select", SelectCommand, nullptr},
    {"state", SzuWidgetStateCommand, nullptr},
    {"tab", TabCommand, nullptr},
    {"tabs", TabsCommand, nullptr},
    {nullptr, nullptr, nullptr},
};

WidgetSpec notebookWidgetSpec = {
    "SNotebook",        sizeof(Notebook), NotebookOptionSpecs, notebookCommands,
    NotebookInitialize, NotebookCleanup,  NotebookConfigure,   SzuNullPostConfigure,
    NotebookGetLayout,  NotebookSize,     NotebookDoLayout,    NotebookDisplay,
};

constexpr unsigned ALL = SZU_FILL_BOTH;

SZU_LAYOUT_TABLE(notebookLayouts)
SZU_LAYOUT_NAMED("SNotebook")
SZU_NODE("Notebook.client", ALL)
SZU_LAYOUT_NAMED("Tab")
SZU_GROUP("Notebook.tab", ALL,
          SZU_GROUP("Notebook.padding", SZU_PACK_TOP | ALL,
                    SZU_GROUP("Notebook.focus", SZU_PACK_TOP | ALL,
                              SZU_NODE("Notebook.label", SZU_PACK_TOP))))
SZU_LAYOUT_TABLE_END

}  // namespace

void SzuNotebook_Init(Tcl_Interp *interp) {
    Szu_RegisterLayouts(Szu_GetDefaultTheme(interp), notebookLayouts);
    Tcl_CreateObjCommand(interp, "::szu::notebook", SzuWidgetConstructorObjCmd, &notebookWidgetSpec,
                         nullptr);
}
