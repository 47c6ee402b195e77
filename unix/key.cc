// key.cc -- the X keyboard: key events to keysyms and characters through
// the server's keyboard mapping and the input method, keysyms back to
// keycodes for synthesised events, the modifier mapping of each display,
// and the caret position that an input method's preedit window follows.

#include "zuUnixInt.h"
#include "zuKeysymUcs.h"

#include <X11/XKBlib.h>

#include <algorithm>
#include <unordered_map>

namespace {

// The keyboard groups (layouts) a key may carry; the group of a key event
// is in bits 13 and 14 of its state.
constexpr int NUM_GROUPS = 4;
int GroupOfState(unsigned int state) { return static_cast<int>((state >> 13) & 3); }

// What the thread knows of each display's keyboard: the modifier keycodes
// (ZuDisplay.modKeyCodes points into this store, which lives as long as the
// thread) and the keysyms of the first four columns of each keycode in
// each group, read from Xlib once per keymap. Reloading the keymap
// information (after every MappingNotify) clears it.
struct DisplayKeymap {
    std::vector<KeyCode> modKeys;
    KeySym syms[256][NUM_GROUPS][4];
    bool filled[256][NUM_GROUPS];
    KeySym lastSym;  // the last keysym turned into a keycode, and its result
    KeyCode lastCode;
    unsigned int lastState;
};
thread_local std::unordered_map<ZuDisplay *, DisplayKeymap> keymapStore;

DisplayKeymap &KeymapOf(ZuDisplay *dispPtr) {
    if (dispPtr->bindInfoStale) ZupInitKeymapInfo(dispPtr);
    return keymapStore[dispPtr];
}

// ColumnKeysym --
//   The keysym in a column (0-3) of a keycode's group. A key that has
//   nothing in the group (most keys but the letters have one group only)
//   gives its group 0, as the server itself treats it.
KeySym ColumnKeysym(ZuDisplay *dispPtr, DisplayKeymap &km, KeyCode keycode, int col,
                    int group = 0) {
    auto fill = [&](int g) {
        if (km.filled[keycode][g]) return;
        for (int c = 0; c < 4; c++) {
            km.syms[keycode][g][c] = XkbKeycodeToKeysym(dispPtr->display, keycode, g, c);
        }
        km.filled[keycode][g] = true;
    };
    fill(group);
    if (group > 0) {
        const KeySym *syms = km.syms[keycode][group];
        if (syms[0] == NoSymbol && syms[1] == NoSymbol) {
            fill(0);
            return km.syms[keycode][0][col];
        }
    }
    return km.syms[keycode][group][col];
}

// KeysymChar --
//   The character a keysym stands for, or 0 when it stands for none:
//   Latin-1 keysyms are their own code points, Unicode keysyms carry
//   theirs, the legacy ones come from Xlib's list.
int KeysymChar(KeySym sym) {
    if ((sym >= 0x20 && sym <= 0x7e) || (sym >= 0xa0 && sym <= 0xff)) return static_cast<int>(sym);
    if (sym >= 0x1000100 && sym <= 0x110ffff) return static_cast<int>(sym - 0x1000000);
    if (sym > 0xffff) return 0;
    auto end = std::end(zuKeysymUcs);
    auto it = std::lower_bound(std::begin(zuKeysymUcs), end, sym,
                               [](const ZuKeysymUcs &e, KeySym s) { return e.keysym < s; });
    return (it != end && it->keysym == sym) ? it->ucs : 0;
}

bool IsUpperLetter(KeySym sym) {
    return (sym >= XK_A && sym <= XK_Z) || (sym >= XK_Agrave && sym <= XK_Odiaeresis) ||
           (sym >= XK_Ooblique && sym <= XK_Thorn);
}

// CacheString --
//   Keeps the characters and keysym of a key event with the event, so that
//   every later lookup for it returns the same result.
void CacheString(XEvent *eventPtr, const char *chars, int len, KeySym sym) {
    auto *kePtr = reinterpret_cast<ZuKeyEvent *>(eventPtr);
    if (kePtr->charValuePtr) Tcl_Free(kePtr->charValuePtr);
    kePtr->charValuePtr = Tcl_Alloc(static_cast<unsigned>(len + 1));
    memcpy(kePtr->charValuePtr, chars, static_cast<size_t>(len));
    kePtr->charValuePtr[len] = '\0';
    kePtr->charValueLen = len;
    kePtr->keysym = sym;
}

}  // namespace

void ZupInitKeymapInfo(ZuDisplay *dispPtr) {
    Display *display = dispPtr->display;
    dispPtr->bindInfoStale = 0;
    dispPtr->lockUsage = ZU_LU_IGNORE;
    dispPtr->modeModMask = dispPtr->metaModMask = dispPtr->altModMask = 0;
    DisplayKeymap &km = keymapStore[dispPtr];
    memset(km.filled, 0, sizeof km.filled);
    km.lastSym = NoSymbol;
    std::vector<KeyCode> &codes = km.modKeys;
    codes.clear();
    codes.reserve(20);
    XModifierKeymap *modMapPtr = XGetModifierMapping(display);
    if (modMapPtr == nullptr) {
        dispPtr->modKeyCodes = nullptr;
        dispPtr->numModKeyCodes = 0;
        return;
    }
    int per = modMapPtr->max_keypermod;
    for (int i = 0; i < per; i++) {
        KeyCode kc = modMapPtr->modifiermap[LockMapIndex * per + i];
        if (kc == 0) continue;
        KeySym sym = XkbKeycodeToKeysym(display, kc, 0, 0);
        if (sym == XK_Shift_Lock) {
            dispPtr->lockUsage = ZU_LU_SHIFT;
            break;
        }
        if (sym == XK_Caps_Lock) dispPtr->lockUsage = ZU_LU_CAPS;
    }
    for (int mod = 0; mod < 8; mod++) {
        for (int i = 0; i < per; i++) {
            KeyCode kc = modMapPtr->modifiermap[mod * per + i];
            if (kc == 0) continue;
            KeySym sym = XkbKeycodeToKeysym(display, kc, 0, 0);
            unsigned int bit = 1u << mod;
            if (sym == XK_Mode_switch) dispPtr->modeModMask |= bit;
            if (sym == XK_Meta_L || sym == XK_Meta_R) dispPtr->metaModMask |= bit;
            if (sym == XK_Alt_L || sym == XK_Alt_R) dispPtr->altModMask |= bit;
            if (std::find(codes.begin(), codes.end(), kc) == codes.end()) codes.push_back(kc);
        }
    }
    XFreeModifiermap(modMapPtr);
    dispPtr->modKeyCodes = codes.empty() ? nullptr : codes.data();
    dispPtr->numModKeyCodes = static_cast<int>(codes.size());
}

KeySym ZupGetKeySym(ZuDisplay *dispPtr, XEvent *eventPtr) {
    auto *kePtr = reinterpret_cast<ZuKeyEvent *>(eventPtr);
    if (eventPtr->type == KeyPress && (dispPtr->flags & ZU_DISPLAY_USE_IM)) {
        if (kePtr->charValuePtr != nullptr) return kePtr->keysym;
        ZuWindow *winPtr = ZuWin(Zu_IdToWindow(eventPtr->xany.display, eventPtr->xany.window));
        if (winPtr != nullptr) {
            Tcl_DString ds;
            Tcl_DStringInit(&ds);
            ZupGetString(winPtr, eventPtr, &ds);
            Tcl_DStringFree(&ds);
            if (kePtr->keysym != NoSymbol) return kePtr->keysym;
        }
    }
    DisplayKeymap &km = KeymapOf(dispPtr);
    unsigned int state = eventPtr->xkey.state;
    if (eventPtr->xkey.keycode > 255) return NoSymbol;
    auto keycode = static_cast<KeyCode>(eventPtr->xkey.keycode);
    // The keysym of the layout the user has chosen: the event's group.
    int group = GroupOfState(state);
    int index = (dispPtr->modeModMask && (state & dispPtr->modeModMask)) ? 2 : 0;
    if ((state & ShiftMask) || ((state & LockMask) && dispPtr->lockUsage != ZU_LU_IGNORE)) index++;
    KeySym sym = ColumnKeysym(dispPtr, km, keycode, index, group);
    if ((index & 1) && !(state & ShiftMask) && dispPtr->lockUsage == ZU_LU_CAPS) {
        // Caps Lock shifts letters only.
        if (!IsUpperLetter(sym)) {
            index &= ~1;
            sym = ColumnKeysym(dispPtr, km, keycode, index, group);
        }
    }
    if ((index & 1) && sym == NoSymbol) sym = ColumnKeysym(dispPtr, km, keycode, index & ~1, group);
    return sym;
}

void ZupGetString(ZuWindow *winPtr, XEvent *eventPtr, Tcl_DString *dsPtr) {
    auto *kePtr = reinterpret_cast<ZuKeyEvent *>(eventPtr);
    if (kePtr->charValuePtr != nullptr) {
        Tcl_DStringAppend(dsPtr, kePtr->charValuePtr, kePtr->charValueLen);
        return;
    }
    ZuDisplay *dispPtr = winPtr->dispPtr;
    KeySym sym = NoSymbol;
    std::string chars;
    if ((dispPtr->flags & ZU_DISPLAY_USE_IM) && ZU_EXTRA(winPtr, inputContext) != nullptr &&
        eventPtr->type == KeyPress) {
        std::vector<char> buf(199);
        Status status;
        int len = Xutf8LookupString(ZU_EXTRA(winPtr, inputContext), &eventPtr->xkey, buf.data(),
                                    static_cast<int>(buf.size()), &sym, &status);
        if (status == XBufferOverflow) {
            buf.resize(static_cast<size_t>(len) + 1);
            len = Xutf8LookupString(ZU_EXTRA(winPtr, inputContext), &eventPtr->xkey, buf.data(),
                                    static_cast<int>(buf.size()), &sym, &status);
        }
        if (status == XLookupChars || status == XLookupBoth) {
            chars.assign(buf.data(), static_cast<size_t>(len));
        }
        if (status != XLookupKeySym && status != XLookupBoth) sym = NoSymbol;
    } else {
        char buf[200];
        int len = XLookupString(&eventPtr->xkey, buf, sizeof buf - 1, &sym, nullptr);
        int ch = (len == 1) ? 0 : KeysymChar(sym);
        if (ch != 0) {
            // A locale that cannot spell the character (the C locale has
            // nothing beyond Latin-1) gives nothing or its own bytes: the
            // keysym says which character it is.
            char utf[4];
            chars.assign(utf, static_cast<size_t>(ZuCharToUtf(ch, utf)));
        } else if (len == 1) {
            // One byte is a Latin-1 character.
            char utf[TCL_UTF_MAX];
            int n = Tcl_UniCharToUtf(static_cast<unsigned char>(buf[0]), utf);
            chars.assign(utf, static_cast<size_t>(n));
        } else if (len > 1) {
            chars.assign(buf, static_cast<size_t>(len));
        }
    }
    if (std::any_of(chars.begin(), chars.end(),
                    [](char c) { return static_cast<unsigned char>(c) >= 0xf0; })) {
        // Tcl holds characters beyond U+FFFF in a form of its own: what X
        // spelled in four-byte UTF-8 is read as Tcl reads UTF-8 text, so
        // that it equals the same character from anywhere else.
        Tcl_Encoding utf8 = Tcl_GetEncoding(nullptr, "utf-8");
        Tcl_DString ext;
        Tcl_ExternalToUtfDString(utf8, chars.data(), static_cast<int>(chars.size()), &ext);
        chars.assign(Tcl_DStringValue(&ext), static_cast<size_t>(Tcl_DStringLength(&ext)));
        Tcl_DStringFree(&ext);
        Tcl_FreeEncoding(utf8);
    }
    CacheString(eventPtr, chars.data(), static_cast<int>(chars.size()), sym);
    Tcl_DStringAppend(dsPtr, chars.data(), static_cast<int>(chars.size()));
}

void ZupSetKeycodeAndState(Zu_Window zuwin, KeySym keySym, XEvent *eventPtr) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuDisplay *dispPtr = winPtr->dispPtr;
    Display *display = winPtr->dispPtr->display;
    KeyCode keycode = 0;
    if (keySym != NoSymbol) {
        DisplayKeymap &km = KeymapOf(dispPtr);
        if (km.lastSym == keySym) {
            keycode = km.lastCode;
            eventPtr->xkey.state |= km.lastState;
        } else {
            keycode = XKeysymToKeycode(display, keySym);
            unsigned int state = 0;
            if (keycode != 0) {
                // The first group and column that hold the keysym say which
                // layout and modifiers type it.
                bool found = false;
                for (int group = 0; group < NUM_GROUPS && !found; group++) {
                    for (int col = 0; col < 4; col++) {
                        if (ColumnKeysym(dispPtr, km, keycode, col, group) != keySym) continue;
                        if (col & 1) state |= ShiftMask;
                        if (col & 2) state |= dispPtr->modeModMask;
                        state |= static_cast<unsigned int>(group) << 13;
                        found = true;
                        break;
                    }
                }
            }
            km.lastSym = keySym;
            km.lastCode = keycode;
            km.lastState = state;
            eventPtr->xkey.state |= state;
        }
    }
    eventPtr->xkey.keycode = keycode;
}

extern "C" void Zu_SetCaretPos(Zu_Window zuwin, int x, int y, int height) {
    ZuWindow *winPtr = ZuWin(zuwin);
    ZuDisplay *dispPtr = winPtr->dispPtr;
    ZuCaret &caret = dispPtr->caret;
    if (caret.winPtr == winPtr && caret.x == x && caret.y == y && caret.height == height) return;
    caret.winPtr = winPtr;
    caret.x = x;
    caret.y = y;
    caret.height = height;
    if ((dispPtr->flags & ZU_DISPLAY_USE_IM) && (dispPtr->inputStyle & XIMPreeditPosition) &&
        ZU_EXTRA(winPtr, inputContext) != nullptr) {
        XPoint spot;
        spot.x = static_cast<short>(x);
        spot.y = static_cast<short>(y + height);
        XVaNestedList preedit = XVaCreateNestedList(0, XNSpotLocation, &spot, nullptr);
        XSetICValues(ZU_EXTRA(winPtr, inputContext), XNPreeditAttributes, preedit, nullptr);
        XFree(preedit);
    }
}
