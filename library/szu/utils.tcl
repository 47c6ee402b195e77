# utils.tcl -- what the themed widgets' compiled code relies on, and small
# helpers the class bindings share.

namespace eval ::szu {
    namespace export setTheme
}

# szu::ThemeChanged --
#   Run once at idle time after a burst of style changes: every window of
#   the application hears <<ThemeChanged>>, so themed widgets rebuild their
#   layouts and redraw. Windows destroyed on the way are skipped.
proc ::szu::ThemeChanged {} {
    if {[llength [info commands ::event]] == 0} {
        return
    }
    set queue [list .]
    while {[llength $queue]} {
        set next {}
        foreach w $queue {
            # A window destroyed before its turn, or by its own handler,
            # fails here and is passed over.
            if {[catch {event generate $w <<ThemeChanged>>; winfo children $w} children] == 0} {
                lappend next {*}$children
            }
        }
        set queue $next
    }
}

# szu::takefocus --
#   The default -takefocus of themed widgets, called by keyboard traversal
#   with the window: only viewable widgets that are not disabled.
proc ::szu::takefocus {w} {
    if {[catch {$w instate disabled} disabled] || $disabled} {
        return 0
    }
    return [winfo viewable $w]
}

# szu::setTheme --
#   Makes a theme current (the same as "szu::style theme use name").
proc ::szu::setTheme {theme} {
    szu::style theme use $theme
}

# szu::themes --
#   The names of the available themes, sorted.
proc ::szu::themes {} {
    lsort [szu::style theme names]
}
