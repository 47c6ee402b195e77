// xresources.cc -- the X resources a user has loaded into the server
// (the RESOURCE_MANAGER property), read for the option database.

#include "zuInt.h"

// ZupGetResourceManager --
//   Fetches the RESOURCE_MANAGER property of the root window of the
//   display's first screen. Returns false unless it exists as 8-bit STRING
//   data; the property is left in place.
bool ZupGetResourceManager(Display *display, std::string *textPtr) {
    Atom actualType = None;
    int actualFormat = 0;
    unsigned long numItems = 0, bytesAfter = 0;
    unsigned char *data = nullptr;
    int result =
        XGetWindowProperty(display, RootWindow(display, 0), XA_RESOURCE_MANAGER, 0, 100000, False,
                           XA_STRING, &actualType, &actualFormat, &numItems, &bytesAfter, &data);
    bool found =
        result == Success && actualType == XA_STRING && actualFormat == 8 && data != nullptr;
    if (found) textPtr->assign(reinterpret_cast<char *>(data), numItems);
    if (data != nullptr) XFree(data);
    return found;
}
