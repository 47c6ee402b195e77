// text.cc -- the text widget: creation, options, events and destruction of
// peers, and the widget command.

#include "text/zuTextInt.h"

void ZuTextDecrRefCount(ZuText *textPtr) {
    if (--textPtr->refCount == 0) ZuFree(textPtr);
}
