# wm.tcl -- window-manager defaults of the script library.
#
# The toolkit calls ::zu::WmDeleteWindow when the window manager asks to
# close a toplevel that has no WM_DELETE_WINDOW handler of its own.

namespace eval ::zu {}

# ::zu::WmDeleteWindow --
#   Closing a toplevel destroys it; closing "." ends the application.
proc ::zu::WmDeleteWindow {w} {
    destroy $w
}
