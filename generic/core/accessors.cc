// accessors.cc -- read access to window records through the opaque handle,
// for extensions and modules that use the public interface only.

#include "zuInt.h"

// Each use of this macro defines one exported C function that converts the handle to a const
// record named w and returns a single expression over it. Nothing is tested for null beyond what
// the expression itself tests: Zu_Interp and Zu_StrictMotif allow for a missing mainPtr, while the
// accessors that read through dispPtr need it set. Pointers are returned as stored, not copied.
// Commas in an expression must sit inside parentheses, as in the ScreenOfDisplay entry, or the
// preprocessor would split it into extra arguments.
#define ZU_ACCESSOR(type, name, expr)       \
    extern "C" type name(Zu_Window zuwin) { \
        const ZuWindow *w = ZuWin(zuwin);   \
        return (expr);                      \
    }

ZU_ACCESSOR(Display *, Zu_Display, w->dispPtr->display)
ZU_ACCESSOR(int, Zu_ScreenNumber, w->screenNum)
ZU_ACCESSOR(Screen *, Zu_Screen, ScreenOfDisplay(w->dispPtr->display, w->screenNum))
ZU_ACCESSOR(Window, Zu_WindowId, w->window)
ZU_ACCESSOR(const char *, Zu_PathName, w->pathName)
ZU_ACCESSOR(Zu_Uid, Zu_Name, ZuWindowName(w))
ZU_ACCESSOR(Zu_Uid, Zu_Class, w->classUid)
ZU_ACCESSOR(int, Zu_X, w->changes.x)
ZU_ACCESSOR(int, Zu_Y, w->changes.y)
ZU_ACCESSOR(int, Zu_Width, w->changes.width)
ZU_ACCESSOR(int, Zu_Height, w->changes.height)
ZU_ACCESSOR(int, Zu_BorderWidth, w->changes.border_width)
ZU_ACCESSOR(int, Zu_ReqWidth, w->reqWidth)
ZU_ACCESSOR(int, Zu_ReqHeight, w->reqHeight)
ZU_ACCESSOR(int, Zu_MinReqWidth, ZU_EXTRA(w, minReqWidth))
ZU_ACCESSOR(int, Zu_MinReqHeight, ZU_EXTRA(w, minReqHeight))
ZU_ACCESSOR(int, Zu_InternalBorderLeft, ZU_EXTRA(w, internalBorderLeft))
ZU_ACCESSOR(int, Zu_InternalBorderRight, ZU_EXTRA(w, internalBorderRight))
ZU_ACCESSOR(int, Zu_InternalBorderTop, ZU_EXTRA(w, internalBorderTop))
ZU_ACCESSOR(int, Zu_InternalBorderBottom, ZU_EXTRA(w, internalBorderBottom))
ZU_ACCESSOR(int, Zu_Depth, w->depth)
ZU_ACCESSOR(Visual *, Zu_Visual, w->visual)
ZU_ACCESSOR(Colormap, Zu_Colormap, w->atts.colormap)
ZU_ACCESSOR(Zu_Window, Zu_Parent, ZuHandle(w->parentPtr))
ZU_ACCESSOR(int, Zu_IsMapped, (w->flags & ZU_WF_MAPPED) != 0)
ZU_ACCESSOR(int, Zu_IsTopLevel, (w->flags & ZU_WF_TOPLEVEL) != 0)
ZU_ACCESSOR(int, Zu_IsEmbedded, (w->flags & ZU_WF_EMBEDDED) != 0)
ZU_ACCESSOR(int, Zu_IsContainer, (w->flags & ZU_WF_CONTAINER) != 0)
ZU_ACCESSOR(unsigned int, Zu_WindowFlags, w->flags)
ZU_ACCESSOR(Tcl_Interp *, Zu_Interp, w->mainPtr ? w->mainPtr->interp : nullptr)
ZU_ACCESSOR(const char *, Zu_DisplayName, w->dispPtr->name)
ZU_ACCESSOR(int, Zu_StrictMotif, w->mainPtr ? w->mainPtr->strictMotif : 0)

// The whole X structures live in the extra record, made for the few callers
// that ask and kept current from then on.
extern "C" XWindowChanges *Zu_Changes(Zu_Window zuwin) {
    ZuWindow *winPtr = ZuWin(zuwin);
    // Must come first, because the return below dereferences extra without a check.
    ZuWinExtra(winPtr);
    ZuSyncExtra(winPtr);
    // The result points into the extra record, whereas Zu_X, Zu_Width and their kin read
    // w->changes, so a write through this pointer does not itself alter what they return.
    return &winPtr->extra->changes;
}
extern "C" XSetWindowAttributes *Zu_Attributes(Zu_Window zuwin) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuWinExtra(winPtr);
    ZuSyncExtra(winPtr);
    // Likewise separate from w->atts, which Zu_Colormap reads.
    return &winPtr->extra->atts;
}

int ZupAlwaysShowSelection(Zu_Window zuwin) {
    const ZuWindow *w = ZuWin(zuwin);
    // A window with no mainPtr reports 0.
    return w->mainPtr ? w->mainPtr->alwaysShowSelection : 0;
}
