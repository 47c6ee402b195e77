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

# ---- Style settings of the widget families -------------------------------
#
# Each built-in theme's settings procedure (szu::theme::<name>::settings)
# makes the look of the theme's buttons, labels and frames, then calls
# szu::theme::familySettings, through which every other widget family
# (entries, the treeview, the notebook and its neighbours) adds its own
# settings. A theme a script makes from one of those procedures so gets
# every family's styles without knowing them.

namespace eval ::szu::theme {
    # Family name -> command prefix, called with a built-in theme's name.
    variable families {}
}

# szu::theme::addFamily --
#   Registers a family's settings: cmd, called with the name of a built-in
#   theme, makes the family's settings in the current theme in that
#   theme's look. They are made at once in the built-in themes, and from
#   then on in every theme whose settings start from one of them. A name
#   registered again replaces its command.
proc ::szu::theme::addFamily {name cmd} {
    variable families
    dict set families $name $cmd
    foreach theme {default alt classic clam} {
        if {$theme in [szu::style theme names]} {
            szu::style theme settings $theme [list {*}$cmd $theme]
        }
    }
}

# szu::theme::familySettings --
#   Makes every registered family's settings in the current theme, in the
#   look of the built-in theme named.
proc ::szu::theme::familySettings {theme} {
    variable families
    dict for {name cmd} $families {
        uplevel #0 [list {*}$cmd $theme]
    }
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
