# screen.tcl -- what the toolkit's scripts do when bindings start running on
# another screen than before.

namespace eval ::zu {
    # The screen (display name and screen number) of the most recent binding.
    variable screen ""
}

# ::zu::ScreenChanged --
#   Called before a binding runs on a different display or screen than the
#   previous one; remembers it for the scripts that keep per-screen state.
proc ::zu::ScreenChanged {screen} {
    set ::zu::screen $screen
    return
}
