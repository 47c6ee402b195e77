# menubutton.tcl -- class bindings of the themed menubutton: it posts the
# menu named by -menu beside itself as -direction says, and shows itself
# pressed while the menu is up. Menus come from the menu module; without
# it there is nothing to post.

namespace eval ::szu::menubutton {}

# szu::menubutton::Position --
#   Where a menu goes for a menubutton w, in root coordinates, by the
#   menubutton's -direction.
proc ::szu::menubutton::Position {w menu} {
    set x [winfo rootx $w]
    set y [winfo rooty $w]
    set mw [winfo reqwidth $menu]
    set mh [winfo reqheight $menu]
    switch -- [$w cget -direction] {
        above { incr y -$mh }
        below { incr y [winfo height $w] }
        left  { incr x -$mw }
        right { incr x [winfo width $w] }
        flush {}
    }
    return [list $x $y]
}

# szu::menubutton::Post --
#   Posts w's menu, if it has one that exists.
proc ::szu::menubutton::Post {w} {
    if {[$w instate disabled] || [llength [info commands ::menu]] == 0} {
        return
    }
    set menu [$w cget -menu]
    if {$menu eq "" || ![winfo exists $menu]} {
        return
    }
    update idletasks
    lassign [Position $w $menu] x y
    $w state pressed
    $menu post $x $y
    Watch $w $menu
}

# szu::menubutton::Watch --
#   Keeps w pressed while its menu is shown.
proc ::szu::menubutton::Watch {w menu} {
    if {![winfo exists $w]} {
        return
    }
    if {[winfo exists $menu] && [winfo ismapped $menu]} {
        after 100 [list ::szu::menubutton::Watch $w $menu]
        return
    }
    $w state !pressed
}

if {[llength [info commands ::bind]]} {
    bind SMenubutton <Enter> {%W instate !disabled {%W state active}}
    bind SMenubutton <Leave> {%W state !active}
    bind SMenubutton <ButtonPress-1> {szu::menubutton::Post %W}
    bind SMenubutton <Key-space> {szu::menubutton::Post %W}
    bind SMenubutton <<Invoke>> {szu::menubutton::Post %W}
}
