# focus.tcl -- keyboard traversal: moving the focus with Tab and Shift-Tab
# between the windows of a toplevel that want it, as their -takefocus
# options say, and focus that follows the mouse on request.
#
# The traversal order is the stacking order of the children, depth first,
# staying inside one toplevel.

namespace eval ::zu {}

# ::zu::TraversalOrder --
#   Every window of a toplevel in traversal order, the toplevel first.
proc ::zu::TraversalOrder {w} {
    set order [list $w]
    foreach child [winfo children $w] {
        if {[winfo toplevel $child] ne $child} {
            lappend order {*}[TraversalOrder $child]
        }
    }
    return $order
}

# ::zu::FocusStep --
#   The next (dir 1) or previous (dir -1) window after w that accepts the
#   focus, cycling through the toplevel; w itself when none does.
proc ::zu::FocusStep {w dir} {
    set order [TraversalOrder [winfo toplevel $w]]
    set n [llength $order]
    set i [lsearch -exact $order $w]
    if {$i < 0} {
        set i 0
    }
    for {set k 1} {$k <= $n} {incr k} {
        set candidate [lindex $order [expr {($i + $dir * $k) % $n}]]
        if {$candidate eq $w} {
            return $w
        }
        if {[FocusOK $candidate]} {
            return $candidate
        }
    }
    return $w
}

# zu_focusNext, zu_focusPrev --
#   The window that Tab, respectively Shift-Tab, moves the focus to.
proc zu_focusNext {w} {
    ::zu::FocusStep $w 1
}
proc zu_focusPrev {w} {
    ::zu::FocusStep $w -1
}

# ::zu::FocusOK --
#   Whether traversal may stop at w. The -takefocus option decides: 0 no,
#   1 yes when viewable, any other non-empty value is a command called
#   with the window whose boolean result decides (empty: as if unset).
#   Otherwise a viewable, not disabled window that has key bindings does.
proc ::zu::FocusOK {w} {
    if {[catch {$w cget -takefocus} value] == 0 && $value ne ""} {
        if {$value eq "0"} {
            return 0
        }
        if {$value eq "1"} {
            return [winfo viewable $w]
        }
        set value [uplevel #0 [list {*}$value $w]]
        if {$value ne ""} {
            return [expr {$value ? [winfo viewable $w] : 0}]
        }
    }
    if {![winfo viewable $w]} {
        return 0
    }
    if {[catch {$w cget -state} state] == 0 && $state eq "disabled"} {
        return 0
    }
    if {[llength [info commands ::bind]] == 0} {
        return 0
    }
    regexp {Key|Focus} "[bind $w] [bind [winfo class $w]]"
}

# ::zu::TabToWindow --
#   Moves the focus to w as traversal does, telling both windows.
proc ::zu::TabToWindow {w} {
    set old [focus]
    set haveEvent [llength [info commands ::event]]
    if {$haveEvent && $old ne "" && [winfo exists $old]} {
        event generate $old <<TraverseOut>>
    }
    # The handler of the window left may have destroyed the one to go to.
    if {![winfo exists $w]} {
        return
    }
    focus $w
    if {$haveEvent && [winfo exists $w]} {
        event generate $w <<TraverseIn>>
    }
}

# zu_focusFollowsMouse --
#   From now on the focus goes to whichever window the pointer enters.
proc zu_focusFollowsMouse {} {
    if {[llength [info commands ::bind]] == 0} {
        return
    }
    set script [bind all <Enter>]
    if {[string match *::zu::FocusFollowsMouse* $script]} {
        return
    }
    bind all <Enter> "+::zu::FocusFollowsMouse %W %d"
}

proc ::zu::FocusFollowsMouse {w detail} {
    if {$detail in {NotifyAncestor NotifyNonlinear NotifyInferior} && [winfo exists $w]
            && [FocusOK $w]} {
        focus $w
    }
}

# The class bindings, when the binding module is part of the toolkit.
if {[llength [info commands ::bind]]} {
    bind all <Tab> {::zu::TabToWindow [zu_focusNext %W]}
    bind all <<PrevWindow>> {::zu::TabToWindow [zu_focusPrev %W]}
    bind all <Shift-Tab> {::zu::TabToWindow [zu_focusPrev %W]}
    # With XKB, Shift-Tab arrives as its own keysym.
    catch {bind all <Key-ISO_Left_Tab> {::zu::TabToWindow [zu_focusPrev %W]}}
}
