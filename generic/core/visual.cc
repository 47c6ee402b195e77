// visual.cc -- choosing visuals and colormaps for windows, and the
// reference-counted list of colormaps the toolkit created for visuals.

#include "zuInt.h"

#include <cctype>

namespace {

// Turns a visual description or a window's path name into an X visual, its depth and a matching
// colormap. Zu_GetVisual either copies another window's choice or asks the server for candidates
// and picks one by depth and ClassRank, then gets a colormap from ColormapFor. Colormaps created
// here sit on the display's cmapPtr list with a reference count. Zu_GetColormap and
// Zu_PreserveColormap add references, and Zu_FreeColormap drops them. A screen's default colormap
// is not entered in that list by this code, so counting passes over it.
struct VisualName {
    const char *name;
    // The shortest abbreviation accepted. The static classes need 7 characters because "static"
    // alone fits several of them, while "staticc" and "staticg" settle the class.
    size_t minLength;
    int cls;  // -1: any class
};

const VisualName visualNames[] = {
    {"best", 1, -1},
    {"directcolor", 2, DirectColor},
    {"grayscale", 1, GrayScale},
    {"greyscale", 1, GrayScale},
    {"pseudocolor", 1, PseudoColor},
    {"staticcolor", 7, StaticColor},
    {"staticgray", 7, StaticGray},
    {"staticgrey", 7, StaticGray},
    {"truecolor", 1, TrueColor},
};

// The ranks lie two apart so that the extra point for the default visual settles ties within a
// rank but never lifts a visual over a better class: a default TrueColor gets 6, still below
// PseudoColor with 7.
int ClassRank(int cls) {
    switch (cls) {
    case StaticGray:
    case GrayScale: return 1;
    case StaticColor: return 3;
    case PseudoColor: return 7;
    case TrueColor:
    case DirectColor: return 5;
    }
    return 0;
}

// ColormapFor --
//   The colormap a window of this visual should use: the default one for
//   the default visual, a shareable one from the list, or a new one.
Colormap ColormapFor(ZuWindow *winPtr, Visual *visual) {
    Display *display = winPtr->dispPtr->display;
    if (visual == DefaultVisual(display, winPtr->screenNum)) {
        return DefaultColormap(display, winPtr->screenNum);
    }
    ZuDisplay *dispPtr = winPtr->dispPtr;
    for (ZuColormap *c = dispPtr->cmapPtr; c; c = c->nextPtr) {
        // Colormaps made through "new" are on the same list but not shareable, so they are never
        // handed out here.
        if (c->shareable && c->visual == visual) {
            c->refCount++;
            return c->colormap;
        }
    }
    auto *c = ZuAlloc<ZuColormap>();
    c->colormap =
        XCreateColormap(display, RootWindow(display, winPtr->screenNum), visual, AllocNone);
    c->visual = visual;
    // The first reference belongs to the caller, just as the one added for a shared colormap does.
    c->refCount = 1;
    c->shareable = 1;
    c->nextPtr = dispPtr->cmapPtr;
    dispPtr->cmapPtr = c;
    return c->colormap;
}

}  // namespace

extern "C" Visual *Zu_GetVisual(Tcl_Interp *interp, Zu_Window zuwin, const char *string,
                                int *depthPtr, Colormap *colormapPtr) {
    ZuWindow *winPtr = ZuWin(zuwin);
    Display *display = winPtr->dispPtr->display;

    // A leading dot means the path name of a window whose visual is to be taken over.
    if (string[0] == '.') {
        Zu_Window other = Zu_NameToWindow(interp, string, zuwin);
        if (other == nullptr) return nullptr;
        ZuWindow *otherPtr = ZuWin(other);
        if (otherPtr->dispPtr->display == display && otherPtr->screenNum == winPtr->screenNum) {
            *depthPtr = otherPtr->depth;
            if (colormapPtr) {
                *colormapPtr = otherPtr->atts.colormap;
                // The caller gets a reference of its own and releases it with Zu_FreeColormap, as
                // with a colormap from ColormapFor.
                Zu_PreserveColormap(display, *colormapPtr);
            }
            return otherPtr->visual;
        }
        // Another screen: a visual with the same properties on this one.
        XVisualInfo tmpl;
        // Only the id is filled in, and VisualIDMask makes Xlib look at nothing else in the
        // template.
        tmpl.visualid = XVisualIDFromVisual(otherPtr->visual);
        int n = 0;
        XVisualInfo *src = XGetVisualInfo(otherPtr->dispPtr->display, VisualIDMask, &tmpl, &n);
        if (src == nullptr) {
            ZuError(interp, {"ZU", "VISUAL", "INAPPROPRIATE"},
                    "couldn't find an appropriate visual");
            return nullptr;
        }
        XVisualInfo want = *src;
        XFree(src);
        // Visual ids mean nothing on another display, so the search goes by screen, depth, class,
        // colour masks, colormap size and bits per colour, and all of them must match.
        want.screen = winPtr->screenNum;
        long mask = VisualScreenMask | VisualDepthMask | VisualClassMask | VisualRedMaskMask |
                    VisualGreenMaskMask | VisualBlueMaskMask | VisualColormapSizeMask |
                    VisualBitsPerRGBMask;
        XVisualInfo *found = XGetVisualInfo(display, mask, &want, &n);
        if (found == nullptr) {
            ZuError(interp, {"ZU", "VISUAL", "INAPPROPRIATE"},
                    "couldn't find an appropriate visual");
            return nullptr;
        }
        // The Visual belongs to the display, not to the returned array, so the pointer outlives
        // the XFree below.
        Visual *v = found->visual;
        *depthPtr = found->depth;
        XFree(found);
        if (colormapPtr) *colormapPtr = ColormapFor(winPtr, v);
        return v;
    }

    size_t len = strlen(string);
    // An empty string or any prefix from "de" to "default" selects the screen's default. A lone
    // "d" falls through and is rejected, since "directcolor" also needs two characters.
    if (len == 0 || (len >= 2 && strncmp(string, "default", len) == 0)) {
        *depthPtr = DefaultDepth(display, winPtr->screenNum);
        if (colormapPtr) *colormapPtr = DefaultColormap(display, winPtr->screenNum);
        return DefaultVisual(display, winPtr->screenNum);
    }

    XVisualInfo tmpl;
    long mask = VisualScreenMask;
    tmpl.screen = winPtr->screenNum;
    // Stands for no depth given: it lies above any real depth, so the choice below ends at the
    // deepest visual.
    int desiredDepth = 10000;
    // A leading digit means a visual id, in any integer form Tcl reads, such as 0x21.
    if (isdigit(static_cast<unsigned char>(string[0]))) {
        Tcl_Obj *obj = Tcl_NewStringObj(string, -1);
        Tcl_IncrRefCount(obj);
        Tcl_WideInt id;
        int ok = Tcl_GetWideIntFromObj(nullptr, obj, &id) == TCL_OK;
        Tcl_DecrRefCount(obj);
        if (!ok) {
            ZuError(interp, {"ZU", "VALUE", "VISUALID"}, "bad X identifier for visual: \"%s\"",
                    string);
            return nullptr;
        }
        tmpl.visualid = static_cast<VisualID>(id);
        mask |= VisualIDMask;
    } else {
        // The class name ends at the first digit or space, so "pseudocolor 8" and "pseudocolor8"
        // both give an 11-character name and depth 8.
        size_t wordLen = 0;
        while (string[wordLen] && !isdigit(static_cast<unsigned char>(string[wordLen])) &&
               !isspace(static_cast<unsigned char>(string[wordLen]))) {
            wordLen++;
        }
        const VisualName *match = nullptr;
        for (const VisualName &vn : visualNames) {
            if (wordLen >= vn.minLength && wordLen <= strlen(vn.name) &&
                strncmp(string, vn.name, wordLen) == 0) {
                match = &vn;
                break;
            }
        }
        if (match == nullptr) {
            std::string msg =
                ZuFormat("unknown or ambiguous visual name \"%s\": class must be ", string);
            for (const VisualName &vn : visualNames) {
                msg += vn.name;
                msg += ", ";
            }
            msg += "or default";
            ZuError(interp, {"ZU", "LOOKUP", "VISUAL", string}, "%s", msg.c_str());
            return nullptr;
        }
        // "best" has class -1 and adds no class condition, so every visual of the screen is a
        // candidate.
        if (match->cls >= 0) {
            tmpl.c_class = match->cls;
            mask |= VisualClassMask;
        }
        const char *p = string + wordLen;
        while (isspace(static_cast<unsigned char>(*p))) p++;
        if (*p) {
            Tcl_Obj *obj = Tcl_NewStringObj(p, -1);
            Tcl_IncrRefCount(obj);
            // On a bad number Tcl leaves its own message in interp, so none is added here.
            int code = Tcl_GetIntFromObj(interp, obj, &desiredDepth);
            Tcl_DecrRefCount(obj);
            if (code != TCL_OK) return nullptr;
        }
    }

    int n = 0;
    XVisualInfo *list = XGetVisualInfo(display, mask, &tmpl, &n);
    if (list == nullptr || n == 0) {
        if (list) XFree(list);
        ZuError(interp, {"ZU", "VISUAL", "INAPPROPRIATE"}, "couldn't find an appropriate visual");
        return nullptr;
    }
    Visual *defaultVisual = DefaultVisual(display, winPtr->screenNum);
    int best = -1, bestRank = -1;
    // Finds the smallest depth that reaches the desired one, or the deepest if none does. For
    // depths 4, 24, 8 and a desired 8, the 4 is taken first, 24 replaces it because 4 is too
    // small, and 8 replaces 24 because it still suffices. With no depth given, 24 stays.
    for (int i = 0; i < n; i++) {
        int rank = ClassRank(list[i].c_class) + (list[i].visual == defaultVisual ? 1 : 0);
        bool take = false;
        if (best < 0) {
            take = true;
        } else if (list[i].depth == list[best].depth) {
            // At equal depth the rank decides, and a tie keeps the earlier entry.
            take = rank > bestRank;
        } else if (list[i].depth > list[best].depth) {
            take = list[best].depth < desiredDepth;
        } else {
            take = list[i].depth >= desiredDepth;
        }
        if (take) {
            best = i;
            bestRank = rank;
        }
    }
    Visual *v = list[best].visual;
    *depthPtr = list[best].depth;
    XFree(list);
    if (colormapPtr) *colormapPtr = ColormapFor(winPtr, v);
    return v;
}

extern "C" Colormap Zu_GetColormap(Tcl_Interp *interp, Zu_Window zuwin, const char *string) {
    ZuWindow *winPtr = ZuWin(zuwin);
    Display *display = winPtr->dispPtr->display;
    // A fresh colormap for this window's visual, marked not shareable so that ColormapFor leaves
    // it private. It can still be shared by naming the window that uses it.
    if (strcmp(string, "new") == 0) {
        auto *c = ZuAlloc<ZuColormap>();
        c->colormap = XCreateColormap(display, RootWindow(display, winPtr->screenNum),
                                      winPtr->visual, AllocNone);
        c->visual = winPtr->visual;
        c->refCount = 1;
        c->shareable = 0;
        c->nextPtr = winPtr->dispPtr->cmapPtr;
        winPtr->dispPtr->cmapPtr = c;
        return c->colormap;
    }
    Zu_Window other = Zu_NameToWindow(interp, string, zuwin);
    if (other == nullptr) return None;
    ZuWindow *otherPtr = ZuWin(other);
    // X colormaps belong to one screen, so a window on another screen can't lend its own.
    if (otherPtr->dispPtr->display != display || otherPtr->screenNum != winPtr->screenNum) {
        ZuError(interp, {"ZU", "COLORMAP", "SCREEN"},
                "can't use colormap for %s: not on same screen", string);
        return None;
    }
    // X demands that a window and its colormap have the same visual; a mismatch would end in a
    // protocol error later.
    if (otherPtr->visual != winPtr->visual) {
        ZuError(interp, {"ZU", "COLORMAP", "INCOMPATIBLE"},
                "can't use colormap for %s: incompatible visuals", string);
        return None;
    }
    Zu_PreserveColormap(display, otherPtr->atts.colormap);
    return otherPtr->atts.colormap;
}

// A colormap that is not on the list, such as a screen's default, is left alone without an error.
extern "C" void Zu_PreserveColormap(Display *display, Colormap colormap) {
    ZuDisplay *dispPtr = ZuGetDisplay(display);
    if (dispPtr == nullptr) Tcl_Panic("unknown display passed to Zu_PreserveColormap");
    for (ZuColormap *c = dispPtr->cmapPtr; c; c = c->nextPtr) {
        if (c->colormap == colormap) {
            c->refCount++;
            return;
        }
    }
}

extern "C" void Zu_FreeColormap(Display *display, Colormap colormap) {
    ZuDisplay *dispPtr = ZuGetDisplay(display);
    if (dispPtr == nullptr) Tcl_Panic("unknown display passed to Zu_FreeColormap");
    // Walking by the address of the link lets the first entry be removed in the same way as any
    // other.
    for (ZuColormap **pp = &dispPtr->cmapPtr; *pp; pp = &(*pp)->nextPtr) {
        ZuColormap *c = *pp;
        if (c->colormap == colormap) {
            // The last reference frees the server's colormap as well as the list entry; until then
            // only the count changes.
            if (--c->refCount <= 0) {
                XFreeColormap(display, colormap);
                *pp = c->nextPtr;
                // The entry is unlinked before it is freed, so the list never points to released
                // memory.
                ZuFree(c);
            }
            return;
        }
    }
}
