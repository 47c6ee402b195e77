// zuScaleInt.h -- the scale widget's record and what its two files share:
// scale.cc (options, values, the variable, the widget command, geometry)
// and scaleDraw.cc (the idle redisplay).

#ifndef ZU_SCALE_INT_H
#define ZU_SCALE_INT_H

#include "zuInt.h"

enum ZuScaleState { ZU_SCALE_ACTIVE = 0, ZU_SCALE_DISABLED = 1, ZU_SCALE_NORMAL = 2 };

// ZuScale.flags.
enum : int {
    ZU_SCALE_REDRAW_SLIDER = 0x1,    // the slider (and the value beside it) needs drawing
    ZU_SCALE_REDRAW_OTHER = 0x2,     // everything else needs drawing
    ZU_SCALE_INVOKE_COMMAND = 0x10,  // run -command at the next redisplay
    ZU_SCALE_SETTING_VAR = 0x20,     // the widget is writing its variable
    ZU_SCALE_NEVER_SET = 0x40,       // the next set takes effect even if unchanged
    ZU_SCALE_REDRAW_ALL = ZU_SCALE_REDRAW_SLIDER | ZU_SCALE_REDRAW_OTHER,
};

struct ZuScale {
    ZuWidgetCore core;  // zuwin, display, interp, widgetCmd, optionTable
    int orient;         // horizontal 0, vertical 1
    int width;          // the trough's width across the orientation
    int length;
    double value;
    Tcl_Obj *varNamePtr;
    double fromValue;
    double toValue;
    double tickInterval;
    double resolution;
    int digits;
    char format[16];  // the printf format of every value shown
    double bigIncrement;
    char *command;
    int repeatDelay;
    int repeatInterval;
    char *label;
    int labelLength;
    int state;
    int borderWidth;
    Zu_3DBorder bgBorder;
    Zu_3DBorder activeBorder;
    int sliderRelief;
    XColor *troughColorPtr;
    GC troughGC;
    GC copyGC;
    Zu_Font zufont;
    XColor *textColorPtr;
    GC textGC;
    int relief;
    int highlightWidth;
    Zu_3DBorder highlightBorder;
    XColor *highlightColorPtr;
    int inset;
    int sliderLength;
    int showValue;
    int horizLabelY;
    int horizValueY;
    int horizTroughY;
    int horizTickY;
    int vertTickRightX;
    int vertValueRightX;
    int vertTroughX;
    int labelVertX;
    int fontHeight;
    Cursor cursor;
    Tcl_Obj *takeFocusPtr;
    int flags;
    // Beyond the fields every scale has: the variable traced now (kept in
    // line with varNamePtr) and the buffer values are printed into.
    Tcl_Obj *tracedVar;
    char *valueBuf;
    int valueBufSize;
};

// ZuScaleFormat --
//   The value printed with the scale's format, in a buffer of the record's
//   that stays valid until the next call.
const char *ZuScaleFormat(ZuScale *scalePtr, double value);

// ZuScaleValueToPixel --
//   The pixel along the trough of the slider's centre for value.
int ZuScaleValueToPixel(ZuScale *scalePtr, double value);

// ZuScaleRoundToResolution --
//   value rounded to the nearest multiple of the resolution.
double ZuScaleRoundToResolution(ZuScale *scalePtr, double value);

// ZuScaleToInt --
//   A pixel quantity computed in floating point, as an int: NaN is 0 and
//   anything beyond a window's coordinate space is cut to it.
int ZuScaleToInt(double v);

// The idle redisplay (scaleDraw.cc).
void ZuDisplayScale(void *recordPtr);

#endif  // ZU_SCALE_INT_H
