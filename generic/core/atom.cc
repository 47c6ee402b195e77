// atom.cc -- the per-display atom cache, both ways, primed with the
// predefined atoms of the X protocol so they never cost a round trip.

#include <cstring>

#include "zuInt.h"

namespace {

// Translates between atom names and numbers through two hash tables kept in each display record,
// asking the X server only on a miss. The tables are built on first use, and atomInit records that
// they exist. A name found either way is entered in both directions. The atom table's values point
// at the key strings stored inside the name table, so the two must be built and deleted together.
// An atom's number is its position in this array plus one, so the order must not change.
const char *const predefinedAtoms[] = {
    "PRIMARY",
    "SECONDARY",
    "ARC",
    "ATOM",
    "BITMAP",
    "CARDINAL",
    "COLORMAP",
    "CURSOR",
    "CUT_BUFFER0",
    "CUT_BUFFER1",
    "CUT_BUFFER2",
    "CUT_BUFFER3",
    "CUT_BUFFER4",
    "CUT_BUFFER5",
    "CUT_BUFFER6",
    "CUT_BUFFER7",
    "DRAWABLE",
    "FONT",
    "INTEGER",
    "PIXMAP",
    "POINT",
    "RECTANGLE",
    "RESOURCE_MANAGER",
    "RGB_COLOR_MAP",
    "RGB_BEST_MAP",
    "RGB_BLUE_MAP",
    "RGB_DEFAULT_MAP",
    "RGB_GRAY_MAP",
    "RGB_GREEN_MAP",
    "RGB_RED_MAP",
    "STRING",
    "VISUALID",
    "WINDOW",
    "WM_COMMAND",
    "WM_HINTS",
    "WM_CLIENT_MACHINE",
    "WM_ICON_NAME",
    "WM_ICON_SIZE",
    "WM_NAME",
    "WM_NORMAL_HINTS",
    "WM_SIZE_HINTS",
    "WM_ZOOM_HINTS",
    "MIN_SPACE",
    "NORM_SPACE",
    "MAX_SPACE",
    "END_SPACE",
    "SUPERSCRIPT_X",
    "SUPERSCRIPT_Y",
    "SUBSCRIPT_X",
    "SUBSCRIPT_Y",
    "UNDERLINE_POSITION",
    "UNDERLINE_THICKNESS",
    "STRIKEOUT_ASCENT",
    "STRIKEOUT_DESCENT",
    "ITALIC_ANGLE",
    "X_HEIGHT",
    "QUAD_WIDTH",
    "WEIGHT",
    "POINT_SIZE",
    "RESOLUTION",
    "COPYRIGHT",
    "NOTICE",
    "FONT_NAME",
    "FAMILY_NAME",
    "FULL_NAME",
    "CAP_HEIGHT",
    "WM_CLASS",
    "WM_TRANSIENT_FOR",
};
// AtomInit repeats the 68 as its loop bound, so a changed list has to be matched there too.
static_assert(sizeof predefinedAtoms / sizeof predefinedAtoms[0] == 68);

// Tcl copies a string key into the table, so name may be a temporary. The reverse entry points at
// that copy, which lasts as long as the name entry does.
void Enter(ZuDisplay *dispPtr, const char *name, Atom atom) {
    int isNew;
    Tcl_HashEntry *nameEntry = Tcl_CreateHashEntry(&dispPtr->nameTable, name, &isNew);
    Tcl_SetHashValue(nameEntry, reinterpret_cast<ClientData>(atom));
    Tcl_HashEntry *atomEntry =
        Tcl_CreateHashEntry(&dispPtr->atomTable, reinterpret_cast<char *>(atom), &isNew);
    Tcl_SetHashValue(atomEntry, Tcl_GetHashKey(&dispPtr->nameTable, nameEntry));
}

void AtomInit(ZuDisplay *dispPtr) {
    dispPtr->atomInit = 1;
    Tcl_InitHashTable(&dispPtr->nameTable, TCL_STRING_KEYS);
    Tcl_InitHashTable(&dispPtr->atomTable, TCL_ONE_WORD_KEYS);
    // Atom 0 is None, so numbering starts at 1: "ATOM", at index 3, becomes atom 4.
    for (Atom a = 1; a <= 68; a++) Enter(dispPtr, predefinedAtoms[a - 1], a);
}

}  // namespace

extern "C" Atom Zu_InternAtom(Zu_Window zuwin, const char *name) {
    ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
    if (!dispPtr->atomInit) AtomInit(dispPtr);
    Tcl_HashEntry *hPtr = Tcl_FindHashEntry(&dispPtr->nameTable, name);
    if (hPtr) return reinterpret_cast<Atom>(Tcl_GetHashValue(hPtr));
    // The protocol carries an atom name's length in 16 bits: a longer name
    // can never be an atom, and asking for one is an error that would end
    // the application.  Such names, and any the server refuses, give None
    // and are not cached.
    if (std::strlen(name) > 0xFFFF) return None;
    Atom atom;
    {
        ZuErrorTrap trap(dispPtr->display);
        // False asks the server to create the atom if it does not exist yet. The inner block ends
        // the trap's life before the result is used.
        atom = XInternAtom(dispPtr->display, name, False);
    }
    if (atom != None) Enter(dispPtr, name, atom);
    return atom;
}

extern "C" const char *Zu_GetAtomName(Zu_Window zuwin, Atom atom) {
    ZuDisplay *dispPtr = ZuWin(zuwin)->dispPtr;
    if (!dispPtr->atomInit) AtomInit(dispPtr);
    Tcl_HashEntry *hPtr = Tcl_FindHashEntry(&dispPtr->atomTable, reinterpret_cast<char *>(atom));
    if (hPtr) return static_cast<const char *>(Tcl_GetHashValue(hPtr));

    char *name;
    {
        ZuErrorTrap trap(dispPtr->display);
        name = XGetAtomName(dispPtr->display, atom);
    }
    int isNew;
    Tcl_HashEntry *nameEntry =
        Tcl_CreateHashEntry(&dispPtr->nameTable, name ? name : "?bad atom?", &isNew);
    if (name) {
        Tcl_SetHashValue(nameEntry, reinterpret_cast<ClientData>(atom));
        // The name table has its own copy by now, so Xlib's string can go.
        XFree(name);
    }
    Tcl_HashEntry *atomEntry =
        Tcl_CreateHashEntry(&dispPtr->atomTable, reinterpret_cast<char *>(atom), &isNew);
    const char *key = static_cast<const char *>(Tcl_GetHashKey(&dispPtr->nameTable, nameEntry));
    Tcl_SetHashValue(atomEntry, const_cast<char *>(key));
    // The string belongs to the name table, so callers must not free it.
    return key;
}

// Names handed out by Zu_GetAtomName become invalid here. Clearing the flag makes a second call
// harmless and lets a later lookup build the tables afresh.
void ZuDeleteAtomTables(ZuDisplay *dispPtr) {
    if (!dispPtr->atomInit) return;
    Tcl_DeleteHashTable(&dispPtr->nameTable);
    Tcl_DeleteHashTable(&dispPtr->atomTable);
    dispPtr->atomInit = 0;
}
