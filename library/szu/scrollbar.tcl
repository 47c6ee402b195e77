# scrollbar.tcl -- class bindings of the themed scrollbar. An arrow
# scrolls a unit and the trough a page toward the pointer, repeating while
# the button is held; the thumb is dragged and the view follows it; the
# middle button puts the thumb under the pointer and drags it from there;
# the wheel scrolls units. The scrolled widget is reached through
# -command with "moveto fraction" and "scroll n units|pages".

namespace eval ::szu::scrollbar {
    # The press in progress:
    #   w         the scrollbar pressed, or ""
    #   x, y      where the press started
    #   first     the view's first fraction then (for dragging), or ""
    #   after     the pending repeat
    variable priv
    array set priv {w "" x 0 y 0 first "" after ""}
    # Milliseconds before a held press repeats, and between repeats.
    variable delay 300
    variable interval 100
}

# szu::scrollbar::Run --
#   Calls -command with more words at global level.
proc ::szu::scrollbar::Run {w args} {
    set cmd [$w cget -command]
    if {$cmd ne ""} {
        uplevel #0 [concat $cmd $args]
    }
}

proc ::szu::scrollbar::Cancel {} {
    variable priv
    after cancel $priv(after)
    set priv(after) ""
}

# szu::scrollbar::Press --
#   Button 1 went down: what happens depends on the element under it.
proc ::szu::scrollbar::Press {w x y} {
    variable priv
    variable delay
    Cancel
    if {[$w instate disabled]} {
        return
    }
    set priv(w) $w
    set priv(x) $x
    set priv(y) $y
    set priv(first) ""
    switch -glob -- [$w identify $x $y] {
        *uparrow - *leftarrow {
            $w state {pressed user1}
            Repeat $w units -1 $delay
        }
        *downarrow - *rightarrow {
            $w state {pressed user2}
            Repeat $w units 1 $delay
        }
        *thumb - *grip { set priv(first) [lindex [$w get] 0] }
        *trough { Repeat $w pages [Toward $w $x $y] $delay }
    }
}

# szu::scrollbar::Toward --
#   -1 when the point lies before the thumb, 1 after it, 0 on it.
proc ::szu::scrollbar::Toward {w x y} {
    lassign [$w get] first last
    set f [$w fraction $x $y]
    expr {$f < $first ? -1 : $f > $last ? 1 : 0}
}

# szu::scrollbar::Repeat --
#   One step, then another after a while as long as the button is held
#   (in the trough only until the thumb reaches the pointer).
proc ::szu::scrollbar::Repeat {w what n wait} {
    variable priv
    variable interval
    set priv(after) ""
    if {$n == 0 || $priv(w) ne $w || ![winfo exists $w]} {
        return
    }
    Run $w scroll $n $what
    if {![winfo exists $w]} {
        return
    }
    if {$what eq "pages"} {
        update idletasks
        if {![winfo exists $w]} {
            return
        }
        set n [Toward $w $priv(x) $priv(y)]
    }
    set priv(after) [after $wait [list ::szu::scrollbar::Repeat $w $what $n $interval]]
}

# szu::scrollbar::Drag --
#   The pointer moved with the thumb held: the view follows it.
proc ::szu::scrollbar::Drag {w x y} {
    variable priv
    if {$priv(w) ne $w || $priv(first) eq "" || ![winfo exists $w]} {
        return
    }
    set delta [$w delta [expr {$x - $priv(x)}] [expr {$y - $priv(y)}]]
    Run $w moveto [expr {$priv(first) + $delta}]
}

proc ::szu::scrollbar::Release {w} {
    variable priv
    Cancel
    # A held arrow comes up.
    if {[winfo exists $w]} {
        $w state {!pressed !user1 !user2}
    }
    set priv(w) ""
    set priv(first) ""
}

# szu::scrollbar::Jump --
#   The middle button: the thumb's middle goes to the pointer, and the
#   thumb is dragged from there.
proc ::szu::scrollbar::Jump {w x y} {
    variable priv
    Cancel
    if {[$w instate disabled]} {
        return
    }
    lassign [$w get] first last
    set first [expr {[$w fraction $x $y] - ($last - $first) / 2.0}]
    Run $w moveto $first
    if {![winfo exists $w]} {
        return
    }
    # The scrolled widget tells the scrollbar its view at idle time.
    update idletasks
    if {![winfo exists $w]} {
        return
    }
    set priv(w) $w
    set priv(x) $x
    set priv(y) $y
    set priv(first) [lindex [$w get] 0]
}

# szu::scrollbar::Wheel --
#   The wheel scrolls along the scrollbar whatever its orientation.
proc ::szu::scrollbar::Wheel {w n} {
    if {[winfo exists $w] && ![$w instate disabled]} {
        Run $w scroll $n units
    }
}

if {[llength [info commands ::bind]]} {
    bind SScrollbar <ButtonPress-1> {szu::scrollbar::Press %W %x %y}
    bind SScrollbar <B1-Motion> {szu::scrollbar::Drag %W %x %y}
    bind SScrollbar <ButtonRelease-1> {szu::scrollbar::Release %W}
    bind SScrollbar <ButtonPress-2> {szu::scrollbar::Jump %W %x %y}
    bind SScrollbar <B2-Motion> {szu::scrollbar::Drag %W %x %y}
    bind SScrollbar <ButtonRelease-2> {szu::scrollbar::Release %W}
    bind SScrollbar <Button-4> {szu::scrollbar::Wheel %W -1}
    bind SScrollbar <Button-5> {szu::scrollbar::Wheel %W 1}
    bind SScrollbar <Shift-Button-4> {szu::scrollbar::Wheel %W -1}
    bind SScrollbar <Shift-Button-5> {szu::scrollbar::Wheel %W 1}
    bind SScrollbar <MouseWheel> {szu::scrollbar::Wheel %W [expr {%D > 0 ? -1 : 1}]}
}
