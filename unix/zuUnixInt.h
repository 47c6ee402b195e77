// zuUnixInt.h -- declarations of the X11 platform layer: the only code
// that talks to the X server beyond type names.

#ifndef ZU_UNIX_INT_H
#define ZU_UNIX_INT_H

#include "zuInt.h"

// The X event source and connections (xevent.cc): declared in zuInt.h
// because the core calls them; listed here for the platform's own files.
//   ZuCreateXEventSource, ZupOpenDisplay, ZupCloseDisplay, ZupSync,
//   ZuUnixDoOneXEvent, ZupWarpPointer, ZupMakeWindow, ZupTransferEvents.

#endif  // ZU_UNIX_INT_H
