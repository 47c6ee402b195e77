# menubutton.tcl -- class bindings of menubuttons: the pointer over one
# shows its active colours; Alt+letter posts its menu.
#
# Posting (::zu::MbPost) puts the -menu beside the menubutton as
# -direction says and leaves the rest (tracking, unposting) to the menu.

namespace eval ::zu::menubutton {}

proc ::zu::menubutton::Enter {w} {
    if {[$w cget -state] ne "disabled"} {
        $w configure -state active
    }
}

proc ::zu::menubutton::Leave {w} {
    if {[winfo exists $w] && [$w cget -state] eq "active"} {
        $w configure -state normal
    }
}

# ::zu::MbPostPosition --
#   Where the menu of a menubutton goes, in root coordinates, for its
#   -direction and the menu's requested size: {x y}.
proc ::zu::MbPostPosition {w menu} {
    set x [winfo rootx $w]
    set y [winfo rooty $w]
    switch -- [$w cget -direction] {
        above { incr y -[winfo reqheight $menu] }
        below { incr y [winfo height $w] }
        left  { incr x -[winfo reqwidth $menu] }
        right { incr x [winfo width $w] }
    }
    list $x $y
}

# ::zu::MbPost --
#   Posts the menu of a menubutton that is not disabled and names an
#   existing menu command.
proc ::zu::MbPost {w} {
    if {![winfo exists $w] || [$w cget -state] eq "disabled"} return
    set menu [$w cget -menu]
    if {$menu eq "" || [info commands $menu] eq ""} return
    if {[winfo exists $menu]} {
        lassign [MbPostPosition $w $menu] x y
    } else {
        set x [winfo rootx $w]
        set y [expr {[winfo rooty $w] + [winfo height $w]}]
    }
    uplevel #0 [list $menu post $x $y]
}

bind Menubutton <Enter> {::zu::menubutton::Enter %W}
bind Menubutton <Leave> {::zu::menubutton::Leave %W}
