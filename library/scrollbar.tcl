# scrollbar.tcl -- class bindings of the scrollbar: the element under the
# pointer is active; a press on an arrow scrolls a unit and in the trough a
# page toward the pointer, repeating while held; the slider is dragged (the
# view follows, or with -jump 1 only on release); the middle button
# centres the slider on the pointer and drags it; the wheel scrolls units;
# keys scroll when the scrollbar has the focus.
#
# The scrolled widget is reached through -command, in the new form
# (command scroll n units|pages, command moveto fraction) when the last set
# gave fractions, else in the old form (command firstUnit).

namespace eval ::zu::scrollbar {
    # State of the press in progress:
    #   pressed     the scrollbar pressed, or ""
    #   x, y        the pointer's last position in it
    #   dragging    whether the slider is being dragged
    #   pressX/Y    where the drag started
    #   initValues  what get said then; initPos its first fraction
    #   jumpPos     with -jump, where the view goes on release
    #   relief      the -activerelief to put back after an arrow press
    #   after       the pending repeat
    variable priv
    array set priv {pressed "" x 0 y 0 dragging 0 pressX 0 pressY 0 initValues {}
        initPos 0 jumpPos "" relief "" after ""}
}

bind Scrollbar <Enter> {::zu::scrollbar::Activate %W %x %y}
bind Scrollbar <Motion> {::zu::scrollbar::Activate %W %x %y}
bind Scrollbar <Leave> {::zu::scrollbar::Deactivate %W}
bind Scrollbar <ButtonPress-1> {::zu::scrollbar::Press %W %x %y}
bind Scrollbar <B1-Motion> {::zu::scrollbar::Drag %W %x %y}
bind Scrollbar <ButtonRelease-1> {::zu::scrollbar::Release %W %x %y}
bind Scrollbar <B1-Leave> { }
bind Scrollbar <B1-Enter> { }
bind Scrollbar <ButtonPress-2> {::zu::scrollbar::Middle %W %x %y}
bind Scrollbar <B2-Motion> {::zu::scrollbar::Drag %W %x %y}
bind Scrollbar <ButtonRelease-2> {::zu::scrollbar::Release %W %x %y}
bind Scrollbar <B2-Leave> { }
bind Scrollbar <B2-Enter> { }
bind Scrollbar <Button-4> {::zu::scrollbar::ScrollByUnits %W -1}
bind Scrollbar <Button-5> {::zu::scrollbar::ScrollByUnits %W 1}
bind Scrollbar <Shift-Button-4> {::zu::scrollbar::ScrollByUnits %W -1}
bind Scrollbar <Shift-Button-5> {::zu::scrollbar::ScrollByUnits %W 1}
bind Scrollbar <MouseWheel> {
    ::zu::scrollbar::ScrollByUnits %W [expr {%D > 0 ? -1 : 1}]
}
bind Scrollbar <Up> {::zu::scrollbar::Key %W vertical units -1}
bind Scrollbar <Down> {::zu::scrollbar::Key %W vertical units 1}
bind Scrollbar <Left> {::zu::scrollbar::Key %W horizontal units -1}
bind Scrollbar <Right> {::zu::scrollbar::Key %W horizontal units 1}
bind Scrollbar <Control-Up> {::zu::scrollbar::Key %W vertical pages -1}
bind Scrollbar <Control-Down> {::zu::scrollbar::Key %W vertical pages 1}
bind Scrollbar <Control-Left> {::zu::scrollbar::Key %W horizontal pages -1}
bind Scrollbar <Control-Right> {::zu::scrollbar::Key %W horizontal pages 1}
bind Scrollbar <Prior> {::zu::scrollbar::ScrollByPages %W -1}
bind Scrollbar <Next> {::zu::scrollbar::ScrollByPages %W 1}
bind Scrollbar <Home> {::zu::scrollbar::ScrollToPos %W 0}
bind Scrollbar <End> {::zu::scrollbar::ScrollToPos %W 1}

# ::zu::scrollbar::Activate, Deactivate --
#   The element under the pointer is the active one, while no button is
#   held over another scrollbar.
proc ::zu::scrollbar::Activate {w x y} {
    variable priv
    if {$priv(pressed) ne "" || ![winfo exists $w]} return
    $w activate [$w identify $x $y]
}
proc ::zu::scrollbar::Deactivate {w} {
    variable priv
    if {$priv(pressed) ne "" || ![winfo exists $w]} return
    $w activate {}
}

# ::zu::scrollbar::Run --
#   Calls the scrollbar's -command with more words, at global level.
proc ::zu::scrollbar::Run {w args} {
    set cmd [$w cget -command]
    if {$cmd eq ""} return
    uplevel #0 [concat $cmd $args]
}

# ::zu::scrollbar::ScrollByUnits, ScrollByPages --
#   Scrolls the view by n units or pages.
proc ::zu::scrollbar::ScrollByUnits {w n} {
    if {![winfo exists $w]} return
    set info [$w get]
    if {[llength $info] == 2} {
        Run $w scroll $n units
    } else {
        Run $w [expr {[lindex $info 2] + $n}]
    }
}
proc ::zu::scrollbar::ScrollByPages {w n} {
    if {![winfo exists $w]} return
    set info [$w get]
    if {[llength $info] == 2} {
        Run $w scroll $n pages
    } else {
        Run $w [expr {[lindex $info 2] + $n * ([lindex $info 1] - 1)}]
    }
}

# ::zu::scrollbar::ScrollToPos --
#   Scrolls so that the view starts at fraction pos of the whole.
proc ::zu::scrollbar::ScrollToPos {w pos} {
    if {![winfo exists $w]} return
    set info [$w get]
    if {[llength $info] == 2} {
        Run $w moveto $pos
    } else {
        Run $w [expr {round($pos * [lindex $info 0])}]
    }
}

# ::zu::scrollbar::Key --
#   Arrow keys scroll along the scrollbar's own orientation only.
proc ::zu::scrollbar::Key {w orient what n} {
    if {![string match [$w cget -orient]* $orient]} return
    if {$what eq "units"} {
        ScrollByUnits $w $n
    } else {
        ScrollByPages $w $n
    }
}

proc ::zu::scrollbar::Cancel {} {
    variable priv
    after cancel $priv(after)
    set priv(after) ""
}

# ::zu::scrollbar::Press --
#   Button 1: an arrow scrolls a unit and shows sunken, the trough a page
#   toward the pointer, both repeating while held; the slider starts a drag.
proc ::zu::scrollbar::Press {w x y} {
    variable priv
    Cancel
    set priv(pressed) $w
    set priv(x) $x
    set priv(y) $y
    set priv(relief) [$w cget -activerelief]
    set element [$w identify $x $y]
    switch -- $element {
        arrow1 - arrow2 {
            $w activate $element
            $w configure -activerelief sunken
            Repeat $w $element [expr {$element eq "arrow1" ? -1 : 1}] units initial
        }
        trough1 - trough2 {
            Repeat $w $element [expr {$element eq "trough1" ? -1 : 1}] pages initial
        }
        slider {
            StartDrag $w $x $y
        }
    }
}

# ::zu::scrollbar::Repeat --
#   One step of a held press, then the next after -repeatdelay (the first)
#   or -repeatinterval, while the pointer stays on the same element (in the
#   trough the steps stop once the slider has reached the pointer).
proc ::zu::scrollbar::Repeat {w element n what phase} {
    variable priv
    set priv(after) ""
    if {![winfo exists $w] || $priv(pressed) ne $w} return
    if {$phase ne "initial" && [$w identify $priv(x) $priv(y)] ne $element} return
    if {$what eq "units"} {
        ScrollByUnits $w $n
    } else {
        ScrollByPages $w $n
    }
    if {![winfo exists $w]} return
    set delay [$w cget [expr {$phase eq "initial" ? "-repeatdelay" : "-repeatinterval"}]]
    if {$delay > 0} {
        set priv(after) [after $delay [list ::zu::scrollbar::Repeat $w $element $n $what again]]
    }
}

# ::zu::scrollbar::StartDrag --
#   Remembers where the slider and the pointer were.
proc ::zu::scrollbar::StartDrag {w x y} {
    variable priv
    if {[$w cget -command] eq ""} return
    set priv(dragging) 1
    set priv(pressX) $x
    set priv(pressY) $y
    set priv(initValues) [$w get]
    set priv(jumpPos) ""
    if {[llength $priv(initValues)] == 2} {
        set priv(initPos) [lindex $priv(initValues) 0]
    } else {
        lassign $priv(initValues) total - first
        set priv(initPos) [expr {$total > 0 ? double($first) / $total : 0.0}]
    }
}

# ::zu::scrollbar::Drag --
#   The view follows the slider: the pointer's way since the press, as a
#   fraction of the trough. With -jump only the slider moves until the
#   release.
proc ::zu::scrollbar::Drag {w x y} {
    variable priv
    set priv(x) $x
    set priv(y) $y
    if {!$priv(dragging) || ![winfo exists $w]} return
    set delta [$w delta [expr {$x - $priv(pressX)}] [expr {$y - $priv(pressY)}]]
    set pos [expr {$priv(initPos) + $delta}]
    if {[$w cget -jump]} {
        set priv(jumpPos) $pos
        if {[llength $priv(initValues)] == 2} {
            lassign $priv(initValues) first last
            $w set [expr {$first + $delta}] [expr {$last + $delta}]
        } else {
            lassign $priv(initValues) total window first last
            set units [expr {round($delta * $total)}]
            $w set $total $window [expr {$first + $units}] [expr {$last + $units}]
        }
    } else {
        ScrollToPos $w $pos
    }
}

# ::zu::scrollbar::Release --
#   Ends a press: a jump drag now moves the view; the arrow's relief comes
#   back; the element under the pointer becomes active.
proc ::zu::scrollbar::Release {w x y} {
    variable priv
    Cancel
    set dragging $priv(dragging)
    set priv(dragging) 0
    set priv(pressed) ""
    if {![winfo exists $w]} return
    if {$dragging && $priv(jumpPos) ne ""} {
        ScrollToPos $w $priv(jumpPos)
        set priv(jumpPos) ""
    }
    if {![winfo exists $w]} return
    if {$priv(relief) ne ""} {
        $w configure -activerelief $priv(relief)
        set priv(relief) ""
    }
    Activate $w $x $y
}

# ::zu::scrollbar::Middle --
#   Button 2 centres the slider on the pointer, then drags it from there.
proc ::zu::scrollbar::Middle {w x y} {
    variable priv
    Cancel
    if {[$w cget -command] eq ""} return
    set priv(pressed) $w
    set priv(x) $x
    set priv(y) $y
    set priv(relief) ""
    set info [$w get]
    if {[llength $info] == 2} {
        set half [expr {([lindex $info 1] - [lindex $info 0]) / 2.0}]
    } else {
        lassign $info total window
        set half [expr {$total > 0 ? $window / (2.0 * $total) : 0.0}]
    }
    ScrollToPos $w [expr {[$w fraction $x $y] - $half}]
    # The scrolled widget tells the scrollbar its new view at idle time.
    update idletasks
    if {![winfo exists $w]} return
    StartDrag $w $x $y
}
