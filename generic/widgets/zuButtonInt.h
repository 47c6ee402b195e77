// zuButtonInt.h -- the record of the label and button family, shared by
// its generic half (button.cc: options, subcommands, configure, variable
// traces) and its X half (unix/buttonDraw.cc: geometry and display).

#ifndef ZU_BUTTON_INT_H
#define ZU_BUTTON_INT_H

#include "zuInt.h"

// Class types, the index into the per-class tables.
enum ZuButtonType { TYPE_LABEL = 0, TYPE_BUTTON = 1, TYPE_CHECK_BUTTON = 2, TYPE_RADIO_BUTTON = 3 };

// -default.
enum ZuDefaultState { DEFAULT_ACTIVE = 0, DEFAULT_DISABLED = 1, DEFAULT_NORMAL = 2 };

// ZuButton.flags (the widget base keeps redraw-pending, focus and
// destruction in core.flags).
enum : int {
    ZU_BUTTON_SELECTED = 0x2,
    ZU_BUTTON_TRISTATE = 0x10,
};

// The fields are those of the family's record, pointers first and then the
// integers (each group in the record's order), so that no padding falls
// between them and the record fits a smaller allocation.
struct ZuButton {
    ZuWidgetCore core;  // zuwin, display, interp, widgetCmd, optionTable
    Tcl_Obj *textPtr;
    Tcl_Obj *textVarNamePtr;
    Pixmap bitmap;
    Tcl_Obj *imagePtr;
    Zu_Image image;
    Tcl_Obj *selectImagePtr;
    Zu_Image selectImage;
    Tcl_Obj *tristateImagePtr;
    Zu_Image tristateImage;
    Zu_3DBorder normalBorder;
    Zu_3DBorder activeBorder;
    Tcl_Obj *borderWidthPtr;
    Tcl_Obj *highlightWidthPtr;
    Zu_3DBorder highlightBorder;
    XColor *highlightColorPtr;
    Zu_Font zufont;
    XColor *normalFg;
    XColor *activeFg;
    XColor *disabledFg;
    GC normalTextGC;
    GC activeTextGC;
    GC disabledGC;
    GC stippleGC;  // the widget's own, made at the first disabled drawing
    Pixmap gray;
    GC copyGC;
    Tcl_Obj *widthPtr;
    Tcl_Obj *heightPtr;
    Tcl_Obj *wrapLengthPtr;
    Tcl_Obj *padXPtr;
    Tcl_Obj *padYPtr;
    Zu_3DBorder selectBorder;
    Zu_TextLayout textLayout;
    Tcl_Obj *selVarNamePtr;
    Tcl_Obj *onValuePtr;
    Tcl_Obj *offValuePtr;
    Tcl_Obj *tristateValuePtr;
    Cursor cursor;
    Tcl_Obj *takeFocusPtr;
    Tcl_Obj *commandPtr;
    // What Apply installed, so that it can be taken down again: the
    // variables traced (copies of the names).
    Tcl_Obj *tracedSelVar;
    Tcl_Obj *tracedTextVar;

    int type;
    int underline;
    int state;
    int borderWidth;
    int relief;
    int overRelief;
    int offRelief;
    int highlightWidth;
    int inset;
    int width;
    int height;
    int wrapLength;
    int padX;
    int padY;
    int anchor;
    int justify;
    int indicatorOn;
    int textWidth;
    int textHeight;
    int indicatorSpace;
    int indicatorDiameter;
    int defaultState;
    int compound;
    int repeatDelay;
    int repeatInterval;
    int flags;  // ZU_BUTTON_*
};
// Thousands of buttons are common: the record (with the allocator's
// 16-byte header) stays within a 512-byte block.
static_assert(sizeof(ZuButton) + 16 <= 512, "ZuButton outgrew its allocation block");

// ZuInvokeButton --
//   What invoking does: a checkbutton toggles its variable, a radiobutton
//   sets it to its value; then any widget but a label runs its -command
//   at global level, whose result it returns. The command may destroy the
//   widget.
int ZuInvokeButton(ZuButton *butPtr);

// The X half (unix/buttonDraw.cc).
void ZupComputeButtonGeometry(ZuButton *butPtr);
void ZupDisplayButton(void *recordPtr);

#endif  // ZU_BUTTON_INT_H
