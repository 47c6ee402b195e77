# panedwindow.tcl -- class bindings of the panedwindow: over a sash or a
# handle the cursor shows that it can be dragged; a press marks the sash,
# and dragging moves it with the pointer (live with -opaqueresize 1, else
# as a ghost, the proxy, until the release places it).

namespace eval ::zu::paned {
    # The drag in progress:
    #   sash     the index of the sash being dragged, or ""
    #   dx, dy   where in the sash it was grabbed
    #   opaque   whether the panes follow live
    # and per panedwindow the -cursor it had before a sash cursor was shown
    # (cursor,$w).
    variable priv
    array set priv {sash "" dx 0 dy 0 opaque 1}
}

bind Panedwindow <ButtonPress-1> {::zu::paned::Press %W %x %y}
bind Panedwindow <ButtonPress-2> {::zu::paned::Press %W %x %y}
bind Panedwindow <B1-Motion> {::zu::paned::Drag %W %x %y}
bind Panedwindow <B2-Motion> {::zu::paned::Drag %W %x %y}
bind Panedwindow <ButtonRelease-1> {::zu::paned::Release %W %x %y}
bind Panedwindow <ButtonRelease-2> {::zu::paned::Release %W %x %y}
bind Panedwindow <Motion> {::zu::paned::Cursor %W %x %y}
bind Panedwindow <Leave> {::zu::paned::Leave %W}

# ::zu::paned::Cursor --
#   Over a sash or handle the cursor becomes -sashcursor, or a double
#   arrow along the orientation; elsewhere the widget's own comes back.
proc ::zu::paned::Cursor {w x y} {
    variable priv
    if {$priv(sash) ne "" || ![winfo exists $w]} return
    if {[llength [$w identify $x $y]] == 2} {
        if {![info exists priv(cursor,$w)]} {
            set priv(cursor,$w) [$w cget -cursor]
            set cursor [$w cget -sashcursor]
            if {$cursor eq ""} {
                set cursor [expr {[$w cget -orient] eq "horizontal" ?
                                  "sb_h_double_arrow" : "sb_v_double_arrow"}]
            }
            $w configure -cursor $cursor
            # Moving from the sash into a pane is no event of the
            # panedwindow's, and the pane would show the inherited cursor:
            # a short poll puts the widget's own back.
            after 100 [list ::zu::paned::Poll $w]
        }
    } else {
        RestoreCursor $w
    }
}

# ::zu::paned::Poll --
#   While the sash cursor is shown: restores the widget's own cursor once
#   the pointer is no longer over a sash of the panedwindow itself.
proc ::zu::paned::Poll {w} {
    variable priv
    if {![info exists priv(cursor,$w)] || ![winfo exists $w]} return
    lassign [winfo pointerxy $w] px py
    set x [expr {$px - [winfo rootx $w]}]
    set y [expr {$py - [winfo rooty $w]}]
    if {$priv(sash) eq "" &&
        ([winfo containing -displayof $w $px $py] ne $w || [llength [$w identify $x $y]] != 2)} {
        RestoreCursor $w
        return
    }
    after 100 [list ::zu::paned::Poll $w]
}

proc ::zu::paned::RestoreCursor {w} {
    variable priv
    if {[info exists priv(cursor,$w)]} {
        if {[winfo exists $w]} { $w configure -cursor $priv(cursor,$w) }
        unset priv(cursor,$w)
    }
}

proc ::zu::paned::Leave {w} {
    variable priv
    if {$priv(sash) eq ""} { RestoreCursor $w }
}

# ::zu::paned::Press --
#   A press on a sash or handle marks the sash and remembers where in it
#   the pointer is; without opaque resizing the proxy appears over it.
proc ::zu::paned::Press {w x y} {
    variable priv
    set what [$w identify $x $y]
    if {[llength $what] != 2} return
    set index [lindex $what 0]
    $w sash mark $index $x $y
    lassign [$w sash coord $index] sx sy
    set priv(sash) $index
    set priv(dx) [expr {$x - $sx}]
    set priv(dy) [expr {$y - $sy}]
    set priv(opaque) [$w cget -opaqueresize]
    if {!$priv(opaque)} {
        $w proxy place $sx $sy
    }
}

# ::zu::paned::Drag --
#   The sash (or its ghost) follows the pointer.
proc ::zu::paned::Drag {w x y} {
    variable priv
    if {$priv(sash) eq "" || ![winfo exists $w]} return
    set sx [expr {$x - $priv(dx)}]
    set sy [expr {$y - $priv(dy)}]
    if {$priv(opaque)} {
        $w sash place $priv(sash) $sx $sy
    } else {
        $w proxy place $sx $sy
    }
}

# ::zu::paned::Release --
#   Ends the drag: the sash goes where the ghost was.
proc ::zu::paned::Release {w x y} {
    variable priv
    set index $priv(sash)
    set priv(sash) ""
    if {$index eq "" || ![winfo exists $w]} return
    if {!$priv(opaque)} {
        lassign [$w proxy coord] px py
        $w proxy forget
        $w sash place $index $px $py
    }
    Cursor $w $x $y
}
