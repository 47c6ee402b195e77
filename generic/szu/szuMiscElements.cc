// szuMiscElements.cc -- elements and layouts the notebook, panedwindow,
// progressbar, scale, scrollbar, separator and sizegrip need beyond the
// generic ones, per built-in theme: the sashes of the default theme (a
// plain strip of the background, which "classic" replaces with its own),
// and clam's sashes with a grip in the middle. Each theme's set-up calls
// its function here.

#include "szu/szuMiscInt.h"

namespace {

struct SashElement {
    Tcl_Obj *backgroundObj;
    Tcl_Obj *thicknessObj;
};

const Szu_ElementOptionSpec sashOptions[] = {
    {"-background", ZU_OPTION_BORDER, offsetof(SashElement, backgroundObj), "#d9d9d9"},
    {"-sashthickness", ZU_OPTION_PIXELS, offsetof(SashElement, thicknessObj), "5"},
    {nullptr, ZU_OPTION_STRING, 0, nullptr},
};

// The client data says which: a vertical strip (between panes side by
// side) or a horizontal one (between panes one above the other).
int verticalStrip = 1;

void SashSize(void *clientData, void *elementRecord, Zu_Window zuwin, int *widthPtr, int *heightPtr,
              Szu_Padding *) {
    auto *e = static_cast<SashElement *>(elementRecord);
    int thickness = std::max(0, SzuPixelsValue(zuwin, e->thicknessObj, 5));
    if (clientData) {
        *widthPtr = thickness;
    } else {
        *heightPtr = thickness;
    }
}

void SashDraw(void *, void *elementRecord, Zu_Window zuwin, Drawable d, Szu_Box b, Szu_State) {
    auto *e = static_cast<SashElement *>(elementRecord);
    Zu_3DBorder border = SzuBorderValue(zuwin, e->backgroundObj);
    if (border)
        Zu_Fill3DRectangle(zuwin, d, border, b.x, b.y, b.width, b.height, 0, ZU_RELIEF_FLAT);
}

const Szu_ElementSpec sashElementSpec = {ZU_STYLE_VERSION_2, sizeof(SashElement), sashOptions,
                                         SashSize, SashDraw};

constexpr unsigned ALL = SZU_FILL_BOTH;

// Clam: the grip lines lie across the sash, in its middle.
SZU_LAYOUT_TABLE(clamLayouts)
SZU_LAYOUT_NAMED("Horizontal.Sash")
SZU_GROUP("Sash.vsash", ALL, SZU_NODE("Sash.vgrip", SZU_FILL_X))
SZU_LAYOUT_NAMED("Vertical.Sash")
SZU_GROUP("Sash.hsash", ALL, SZU_NODE("Sash.hgrip", SZU_FILL_Y))
SZU_LAYOUT_TABLE_END

}  // namespace

void SzuMiscElements_Default(Tcl_Interp *interp, Szu_Theme theme) {
    const SzuElementEntry entries[] = {
        {"hsash", &sashElementSpec, nullptr},
        {"vsash", &sashElementSpec, &verticalStrip},
    };
    SzuRegisterElements(interp, theme, entries);
}

void SzuMiscElements_Clam(Tcl_Interp *, Szu_Theme theme) {
    Szu_RegisterLayouts(theme, clamLayouts);
}
