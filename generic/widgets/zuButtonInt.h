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

struct ZuButton {
    ZuWidgetCore core;  // zuwin, display, interp, widgetCmd, optionTable
    int type;
    Tcl_Obj *textPtr;
    int underline;
    Tcl_Obj *textVarNamePtr;
    Pixmap bitmap;
    Tcl_Obj *imagePtr;
    Zu_Image image;
    Tcl_Obj *selectImagePtr;
    Zu_Image selectImage;
    Tcl_Obj *tristateImagePtr;
    Zu_Image tristateImage;
    int state;
    Zu_3DBorder normalBorder;
    Zu_3DBorder activeBorder;
    Tcl_Obj *borderWidthPtr;
    int borderWidth;
    int relief;
    int overRelief;
    int offRelief;
    Tcl_Obj *highlightWidthPtr;
    int highlightWidth;
    Zu_3DBorder highlightBorder;
    XColor *highlightColorPtr;
    int inset;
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
    int width;
    Tcl_Obj *heightPtr;
    int height;
    Tcl_Obj *wrapLengthPtr;
    int wrapLength;
    Tcl_Obj *padXPtr;
    int padX;
    Tcl_Obj *padYPtr;
    int padY;
    int anchor;
    int justify;
    int indicatorOn;
    Zu_3DBorder selectBorder;
    int textWidth;
    int textHeight;
    Zu_TextLayout textLayout;
    int indicatorSpace;
    int indicatorDiameter;
    int defaultState;
    Tcl_Obj *selVarNamePtr;
    Tcl_Obj *onValuePtr;
    Tcl_Obj *offValuePtr;
    Tcl_Obj *tristateValuePtr;
    Cursor cursor;
    Tcl_Obj *takeFocusPtr;
    Tcl_Obj *commandPtr;
    int compound;
    int repeatDelay;
    int repeatInterval;
    int flags;  // ZU_BUTTON_*

    // What Apply installed, so that it can be taken down again: the
    // variables traced (copies of the names) and the state of the window
    // background.
    Tcl_Obj *tracedSelVar;
    Tcl_Obj *tracedTextVar;
};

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
