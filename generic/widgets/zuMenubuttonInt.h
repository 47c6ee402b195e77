// zuMenubuttonInt.h -- the menubutton's record, shared by its generic half
// (menubutton.cc: options, configuration, the text variable) and its X
// half (unix/menubuttonDraw.cc: geometry and display).

#ifndef ZU_MENUBUTTON_INT_H
#define ZU_MENUBUTTON_INT_H

#include "zuInt.h"

// -direction.
enum ZuMenuButtonDirection {
    DIRECTION_ABOVE = 0,
    DIRECTION_BELOW = 1,
    DIRECTION_FLUSH = 2,
    DIRECTION_LEFT = 3,
    DIRECTION_RIGHT = 4
};

struct ZuMenuButton {
    ZuWidgetCore core;  // zuwin, display, interp, widgetCmd, optionTable
    char *menuName;
    char *text;
    int underline;
    char *textVarName;
    Pixmap bitmap;
    char *imageString;
    Zu_Image image;
    int state;
    Zu_3DBorder normalBorder;
    Zu_3DBorder activeBorder;
    int borderWidth;
    int relief;
    int highlightWidth;
    XColor *highlightBgColorPtr;
    XColor *highlightColorPtr;
    int inset;
    Zu_Font zufont;
    XColor *normalFg;
    XColor *activeFg;
    XColor *disabledFg;
    GC normalTextGC;
    GC activeTextGC;
    Pixmap gray;
    GC disabledGC;
    GC stippleGC;  // the widget's own, made at the first disabled drawing
    Tcl_Obj *widthString;
    Tcl_Obj *heightString;
    int width;
    int height;
    int wrapLength;
    int padX;
    int padY;
    int anchor;
    int justify;
    int textWidth;
    int textHeight;
    Zu_TextLayout textLayout;
    int indicatorOn;
    int indicatorHeight;
    int indicatorWidth;
    int compound;
    int direction;
    Cursor cursor;
    char *takeFocus;
    ZuTextVar textVar;  // the trace on -textvariable
};

// The X half (unix/menubuttonDraw.cc).
void ZupComputeMenuButtonGeometry(ZuMenuButton *mbPtr);
void ZupDisplayMenuButton(void *recordPtr);

#endif  // ZU_MENUBUTTON_INT_H
