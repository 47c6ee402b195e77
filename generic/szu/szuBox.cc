// szuBox.cc -- box and padding arithmetic of the layout engine: packing a
// box into a side of a cavity, sticking it into a parcel, padding values
// and sticky values.

#include "szu/szuInt.h"

extern "C" Szu_Box Szu_MakeBox(int x, int y, int width, int height) {
    Szu_Box b = {x, y, width, height};
    return b;
}

// The right and bottom edges lie outside: a box at x 10 with width 5 holds 10 to 14. A box of zero
// width or height contains no point.
extern "C" int Szu_BoxContains(Szu_Box box, int x, int y) {
    return x >= box.x && x < box.x + box.width && y >= box.y && y < box.y + box.height;
}

extern "C" Tcl_Obj *Szu_NewBoxObj(Szu_Box box) {
    Tcl_Obj *result[4] = {Tcl_NewIntObj(box.x), Tcl_NewIntObj(box.y), Tcl_NewIntObj(box.width),
                          Tcl_NewIntObj(box.height)};
    return Tcl_NewListObj(4, result);
}

namespace {

// Cuts a strip off the top of the cavity, which shrinks in place so that the next call packs into
// what is left. A cavity at y 0 of height 100 asked for 30 yields a parcel at 0 and keeps y 30,
// height 70. A request above the remaining height gets just the remainder.
Szu_Box PackTop(Szu_Box *cavity, int height) {
    int h = std::min(height, cavity->height);
    Szu_Box parcel = Szu_MakeBox(cavity->x, cavity->y, cavity->width, h);
    cavity->y += h;
    cavity->height -= h;
    return parcel;
}

Szu_Box PackBottom(Szu_Box *cavity, int height) {
    int h = std::min(height, cavity->height);
    // The height shrinks first, so y plus height is then the top of the parcel: from y 0 and
    // height 100, a request for 30 leaves 70 and puts the parcel at 70.
    cavity->height -= h;
    return Szu_MakeBox(cavity->x, cavity->y + cavity->height, cavity->width, h);
}

Szu_Box PackLeft(Szu_Box *cavity, int width) {
    int w = std::min(width, cavity->width);
    Szu_Box parcel = Szu_MakeBox(cavity->x, cavity->y, w, cavity->height);
    cavity->x += w;
    cavity->width -= w;
    return parcel;
}

Szu_Box PackRight(Szu_Box *cavity, int width) {
    int w = std::min(width, cavity->width);
    cavity->width -= w;
    return Szu_MakeBox(cavity->x + cavity->width, cavity->y, w, cavity->height);
}

// Stick --
//   Places a length in a span by the two sticky bits of one axis.
void Stick(int *pos, int *len, int span, bool near, bool far) {
    // Capping the length at the span keeps the offsets below from going negative. With a span of
    // 100 and a length of 30, far moves pos by 70 and neither bit moves it by 35; near and far
    // together ignore the length and fill all 100.
    int want = std::min(*len, span);
    if (near && far) {
        *len = span;
    } else if (far) {
        *pos += span - want;
        *len = want;
    } else if (near) {
        *len = want;
    } else {
        *pos += (span - want) / 2;
        *len = want;
    }
}

}  // namespace

extern "C" Szu_Box Szu_PackBox(Szu_Box *cavity, int width, int height, Szu_Side side) {
    switch (side) {
    case SZU_SIDE_LEFT: return PackLeft(cavity, width);
    case SZU_SIDE_RIGHT: return PackRight(cavity, width);
    case SZU_SIDE_BOTTOM: return PackBottom(cavity, height);
    default: return PackTop(cavity, height);
    }
}

// Shrinks a box by its padding, but never below 1 by 1: a width of 10 with 6 left and 6 right
// comes out as 1, with x still moved by 6.
extern "C" Szu_Box Szu_PadBox(Szu_Box b, Szu_Padding p) {
    b.x += p.left;
    b.y += p.top;
    b.width = std::max(1, b.width - p.left - p.right);
    b.height = std::max(1, b.height - p.top - p.bottom);
    return b;
}

extern "C" Szu_Box Szu_ExpandBox(Szu_Box b, Szu_Padding p) {
    b.x -= p.left;
    b.y -= p.top;
    b.width += p.left + p.right;
    b.height += p.top + p.bottom;
    return b;
}

extern "C" Szu_Box Szu_StickBox(Szu_Box parcel, int width, int height, Szu_Sticky sticky) {
    Szu_Box b = Szu_MakeBox(parcel.x, parcel.y, width, height);
    Stick(&b.x, &b.width, parcel.width, sticky & SZU_STICK_W, sticky & SZU_STICK_E);
    Stick(&b.y, &b.height, parcel.height, sticky & SZU_STICK_N, sticky & SZU_STICK_S);
    return b;
}

extern "C" Szu_Box Szu_AnchorBox(Szu_Box parcel, int width, int height, Zu_Anchor anchor) {
    // Indexed by Zu_Anchor, so the order must match that enum. No entry sets two opposite sides,
    // hence anchoring moves a box but never stretches it.
    static const Szu_Sticky anchorSticky[] = {
        SZU_STICK_N,                // n
        SZU_STICK_N | SZU_STICK_E,  // ne
        SZU_STICK_E,                // e
        SZU_STICK_S | SZU_STICK_E,  // se
        SZU_STICK_S,                // s
        SZU_STICK_S | SZU_STICK_W,  // sw
        SZU_STICK_W,                // w
        SZU_STICK_N | SZU_STICK_W,  // nw
        0,                          // center
    };
    int i = static_cast<int>(anchor);
    // A value outside the table is treated as center.
    Szu_Sticky sticky = (i >= 0 && i <= ZU_ANCHOR_CENTER) ? anchorSticky[i] : 0;
    return Szu_StickBox(parcel, width, height, sticky);
}

extern "C" Szu_Box Szu_PlaceBox(Szu_Box *cavity, int width, int height, Szu_Side side,
                                Szu_Sticky sticky) {
    return Szu_StickBox(Szu_PackBox(cavity, width, height, side), width, height, sticky);
}

extern "C" Szu_Box Szu_PositionBox(Szu_Box *cavity, int width, int height, unsigned int flags) {
    Szu_Box parcel;
    // An expanding box, or one with no pack side, gets the whole cavity as its parcel and leaves
    // the cavity untouched, so boxes placed after it share the same space. If several side bits
    // are set, the order of these tests decides: top, left, bottom, right.
    if ((flags & SZU_EXPAND) || !(flags & SZU_PACK_MASK)) {
        parcel = *cavity;
    } else if (flags & SZU_PACK_TOP) {
        parcel = PackTop(cavity, height);
    } else if (flags & SZU_PACK_LEFT) {
        parcel = PackLeft(cavity, width);
    } else if (flags & SZU_PACK_BOTTOM) {
        parcel = PackBottom(cavity, height);
    } else {
        parcel = PackRight(cavity, width);
    }
    return Szu_StickBox(parcel, width, height, flags & SZU_FILL_BOTH);
}

namespace {

// PaddingFromValues --
//   One to four values: all sides; left/right and top/bottom; left,
//   top/bottom and right; left, top, right and bottom.
Szu_Padding PaddingFromValues(const int *v, int n) {
    switch (n) {
    case 0: return Szu_UniformPadding(0);
    case 1: return Szu_MakePadding(v[0], v[0], v[0], v[0]);
    case 2: return Szu_MakePadding(v[0], v[1], v[0], v[1]);
    case 3: return Szu_MakePadding(v[0], v[1], v[2], v[1]);
    default: return Szu_MakePadding(v[0], v[1], v[2], v[3]);
    }
}

// Padding values are shorts: larger amounts are cut, like a window's
// size, to what X can show.
int ClampPad(int v) { return std::clamp(v, -32767, 32767); }

// GetPadding --
//   The shared part of padding and border values: a list of at most four
//   amounts, each read by getValue.
template <class GetValue>
int GetPadding(Tcl_Interp *interp, Tcl_Obj *objPtr, Szu_Padding *padPtr, const char *code,
               GetValue getValue) {
    *padPtr = Szu_UniformPadding(0);
    // The result was zeroed above, so a caller that goes on after an error finds no padding
    // instead of stale values.
    int objc;
    Tcl_Obj **objv;
    if (Tcl_ListObjGetElements(interp, objPtr, &objc, &objv) != TCL_OK) return TCL_ERROR;
    // Must precede the loop, as v has room for four amounts.
    if (objc > 4) {
        return ZuError(interp, {"SZU", "VALUE", code}, "Wrong #elements in padding spec");
    }
    int v[4];
    for (int i = 0; i < objc; i++) {
        if (getValue(objv[i], &v[i]) != TCL_OK) return TCL_ERROR;
        // Clamped while still an int, because the narrowing to short comes later: 40000 becomes
        // 32767 instead of wrapping to a negative value.
        v[i] = ClampPad(v[i]);
    }
    *padPtr = PaddingFromValues(v, objc);
    return TCL_OK;
}

}  // namespace

extern "C" int Szu_GetPaddingFromObj(Tcl_Interp *interp, Zu_Window zuwin, Tcl_Obj *objPtr,
                                     Szu_Padding *padPtr) {
    return GetPadding(interp, objPtr, padPtr, "PADDING", [&](Tcl_Obj *o, int *v) {
        // Without a window there is no screen to convert distances such as 2m, so plain integers
        // alone are accepted.
        if (zuwin == nullptr) return Tcl_GetIntFromObj(interp, o, v);
        return Zu_GetPixelsFromObj(interp, zuwin, o, v);
    });
}

extern "C" int Szu_GetBorderFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, Szu_Padding *padPtr) {
    return GetPadding(interp, objPtr, padPtr, "BORDER",
                      [&](Tcl_Obj *o, int *v) { return Tcl_GetIntFromObj(interp, o, v); });
}

extern "C" Szu_Padding Szu_MakePadding(short left, short top, short right, short bottom) {
    Szu_Padding p = {left, top, right, bottom};
    return p;
}

extern "C" Szu_Padding Szu_UniformPadding(short borderWidth) {
    return Szu_MakePadding(borderWidth, borderWidth, borderWidth, borderWidth);
}

extern "C" Szu_Padding Szu_AddPadding(Szu_Padding p1, Szu_Padding p2) {
    // The sum is formed as an int and clamped before narrowing: 30000 plus 10000 gives 32767.
    auto add = [](short a, short b) { return static_cast<short>(ClampPad(a + b)); };
    return Szu_MakePadding(add(p1.left, p2.left), add(p1.top, p2.top), add(p1.right, p2.right),
                           add(p1.bottom, p2.bottom));
}

// Adds n in total on each axis, so apart from clamping the outer size is the same for every relief
// and only the content moves: raised puts the extra at the right and bottom, sunken at the left
// and top.
extern "C" Szu_Padding Szu_RelievePadding(Szu_Padding padding, int relief, int n) {
    auto add = [](short a, int b) { return static_cast<short>(ClampPad(a + b)); };
    switch (relief) {
    case ZU_RELIEF_RAISED:
        padding.right = add(padding.right, n);
        padding.bottom = add(padding.bottom, n);
        break;
    case ZU_RELIEF_SUNKEN:
        padding.left = add(padding.left, n);
        padding.top = add(padding.top, n);
        break;
    default: {
        // Other reliefs split n, with the odd pixel at the right and bottom: 3 becomes 1 and 2.
        int h1 = n / 2, h2 = h1 + n % 2;
        padding.left = add(padding.left, h1);
        padding.top = add(padding.top, h1);
        padding.right = add(padding.right, h2);
        padding.bottom = add(padding.bottom, h2);
        break;
    }
    }
    return padding;
}

extern "C" int Szu_GetStickyFromObj(Tcl_Interp *interp, Tcl_Obj *objPtr, Szu_Sticky *result) {
    int length;
    const char *s = Tcl_GetStringFromObj(objPtr, &length);
    // Collected locally and stored after the whole string was read, so a bad letter leaves the
    // caller's value alone. Repeated letters change nothing, and an empty string gives 0.
    Szu_Sticky sticky = 0;
    for (int i = 0; i < length; i++) {
        switch (s[i]) {
        case 'w':
        case 'W': sticky |= SZU_STICK_W; break;
        case 'e':
        case 'E': sticky |= SZU_STICK_E; break;
        case 'n':
        case 'N': sticky |= SZU_STICK_N; break;
        case 's':
        case 'S': sticky |= SZU_STICK_S; break;
        default:
            return ZuError(interp, {"SZU", "VALUE", "STICKY"}, "Bad -sticky specification %s", s);
        }
    }
    *result = sticky;
    return TCL_OK;
}

extern "C" Tcl_Obj *Szu_NewStickyObj(Szu_Sticky sticky) {
    char buf[5];
    int n = 0;
    if (sticky & SZU_STICK_N) buf[n++] = 'n';
    if (sticky & SZU_STICK_S) buf[n++] = 's';
    if (sticky & SZU_STICK_W) buf[n++] = 'w';
    if (sticky & SZU_STICK_E) buf[n++] = 'e';
    return Tcl_NewStringObj(buf, n);
}
