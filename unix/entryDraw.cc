// entryDraw.cc -- the entry's and spinbox's drawing hooks on X11: the
// generic display draws the border, the focus ring and the spin buttons
// with Xlib itself, so there is nothing to add here.

#include "widgets/entryInt.h"

int ZupDrawEntryBorderAndFocus(Entry *, Drawable, int) { return 0; }
int ZupDrawSpinboxButtons(Entry *, Drawable) { return 0; }
