# scale.tcl -- class bindings of the scale: the pointer activates it, a
# press in the trough steps the value toward the pointer (repeating while
# held; with Control it goes to that end), the slider is dragged with the
# offset at which it was grabbed, the middle button puts the slider under
# the pointer, keys step by the resolution or by a big increment, and the
# wheel steps.

namespace eval ::zu::scale {
    # State of the press in progress, per interpreter:
    #   dragging  the scale whose slider is being dragged, or ""
    #   dx, dy    where in the slider it was grabbed
    #   x, y      the pointer's last position in the pressed scale
    #   after     the pending repeat
    variable priv
    array set priv {dragging "" dx 0 dy 0 x 0 y 0 after ""}
}

bind Scale <Enter> {::zu::scale::Enter %W}
bind Scale <Leave> {::zu::scale::Leave %W}
bind Scale <ButtonPress-1> {::zu::scale::Press %W %x %y}
bind Scale <B1-Motion> {::zu::scale::Drag %W %x %y}
bind Scale <B1-Enter> { }
bind Scale <B1-Leave> { }
bind Scale <ButtonRelease-1> {::zu::scale::Release %W}
bind Scale <Control-ButtonPress-1> {::zu::scale::ControlPress %W %x %y}
bind Scale <ButtonPress-2> {::zu::scale::Jump %W %x %y}
bind Scale <B2-Motion> {::zu::scale::Drag %W %x %y}
bind Scale <ButtonRelease-2> {::zu::scale::Release %W}
bind Scale <Up> {::zu::scale::Increment %W up little}
bind Scale <Left> {::zu::scale::Increment %W up little}
bind Scale <Down> {::zu::scale::Increment %W down little}
bind Scale <Right> {::zu::scale::Increment %W down little}
bind Scale <Control-Up> {::zu::scale::Increment %W up big}
bind Scale <Control-Left> {::zu::scale::Increment %W up big}
bind Scale <Control-Down> {::zu::scale::Increment %W down big}
bind Scale <Control-Right> {::zu::scale::Increment %W down big}
bind Scale <Home> {::zu::scale::SetEnd %W from}
bind Scale <End> {::zu::scale::SetEnd %W to}
bind Scale <Button-4> {::zu::scale::Increment %W up little}
bind Scale <Button-5> {::zu::scale::Increment %W down little}
bind Scale <MouseWheel> {
    ::zu::scale::Increment %W [expr {%D > 0 ? "up" : "down"}] little
}

# ::zu::scale::Enter, Leave --
#   The pointer over a scale in the normal state makes it active.
proc ::zu::scale::Enter {w} {
    if {[$w cget -state] eq "normal"} {
        $w configure -state active
    }
}
proc ::zu::scale::Leave {w} {
    if {[$w cget -state] eq "active"} {
        $w configure -state normal
    }
}

# ::zu::scale::Usable --
#   Whether the scale takes input: not when disabled.
proc ::zu::scale::Usable {w} {
    expr {[winfo exists $w] && [$w cget -state] ne "disabled"}
}

# ::zu::scale::Press --
#   Button 1: in the trough a step toward the pointer, repeated while the
#   button is held and the pointer stays in that part of the trough; on
#   the slider the start of a drag.
proc ::zu::scale::Press {w x y} {
    variable priv
    if {![Usable $w]} return
    if {[$w cget -takefocus] ne "0"} { focus $w }
    Cancel
    set priv(x) $x
    set priv(y) $y
    switch -- [$w identify $x $y] {
        trough1 { Step $w up trough1 initial }
        trough2 { Step $w down trough2 initial }
        slider {
            lassign [$w coords] cx cy
            set priv(dragging) $w
            set priv(dx) [expr {$x - $cx}]
            set priv(dy) [expr {$y - $cy}]
        }
    }
}

# ::zu::scale::ControlPress --
#   Control-button 1 in the trough goes to that end of the range.
proc ::zu::scale::ControlPress {w x y} {
    if {![Usable $w]} return
    switch -- [$w identify $x $y] {
        trough1 { SetEnd $w from }
        trough2 { SetEnd $w to }
    }
}

# ::zu::scale::Jump --
#   Button 2 puts the slider under the pointer and drags it from there.
proc ::zu::scale::Jump {w x y} {
    variable priv
    if {![Usable $w]} return
    Cancel
    $w set [$w get $x $y]
    set priv(dragging) $w
    set priv(dx) 0
    set priv(dy) 0
    set priv(x) $x
    set priv(y) $y
}

# ::zu::scale::Drag --
#   The slider follows the pointer, keeping the offset it was grabbed at.
proc ::zu::scale::Drag {w x y} {
    variable priv
    set priv(x) $x
    set priv(y) $y
    if {$priv(dragging) ne $w || ![Usable $w]} return
    $w set [$w get [expr {$x - $priv(dx)}] [expr {$y - $priv(dy)}]]
}

proc ::zu::scale::Release {w} {
    variable priv
    set priv(dragging) ""
    Cancel
}

proc ::zu::scale::Cancel {} {
    variable priv
    after cancel $priv(after)
    set priv(after) ""
}

# ::zu::scale::Amount --
#   The size of a step: the resolution, or for a big one -bigincrement (a
#   tenth of the range when it is 0), never less than the resolution. With
#   no resolution, a hundredth of the range.
proc ::zu::scale::Amount {w size} {
    set from [$w cget -from]
    set to [$w cget -to]
    set resolution [$w cget -resolution]
    if {$resolution <= 0} {
        set resolution [expr {abs($to - $from) / 100.0}]
    }
    if {$size ne "big"} {
        return $resolution
    }
    set inc [$w cget -bigincrement]
    if {$inc == 0} {
        set inc [expr {abs($to - $from) / 10.0}]
    }
    expr {$inc < $resolution ? $resolution : $inc}
}

# ::zu::scale::Increment --
#   Moves the value one step: "up" toward -from, "down" toward -to.
proc ::zu::scale::Increment {w dir size} {
    if {![Usable $w]} return
    set inc [Amount $w $size]
    if {[$w cget -from] > [$w cget -to]} {
        set inc [expr {-$inc}]
    }
    if {$dir eq "up"} {
        set inc [expr {-$inc}]
    }
    $w set [expr {[$w get] + $inc}]
}

# ::zu::scale::Step --
#   One step of a trough press, then the next after -repeatdelay (the
#   first) or -repeatinterval, as long as the pointer is still in the same
#   part of the trough: the stepping stops once the slider reaches it.
proc ::zu::scale::Step {w dir element phase} {
    variable priv
    set priv(after) ""
    if {![Usable $w]} return
    if {$phase ne "initial" && [$w identify $priv(x) $priv(y)] ne $element} return
    Increment $w $dir little
    set delay [$w cget [expr {$phase eq "initial" ? "-repeatdelay" : "-repeatinterval"}]]
    if {$delay > 0} {
        set priv(after) [after $delay [list ::zu::scale::Step $w $dir $element again]]
    }
}

# ::zu::scale::SetEnd --
#   Home and End: the value becomes -from or -to.
proc ::zu::scale::SetEnd {w end} {
    if {![Usable $w]} return
    $w set [$w cget -$end]
}
