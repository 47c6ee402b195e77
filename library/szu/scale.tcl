# scale.tcl -- class bindings of the themed scale. The slider is dragged
# with the offset at which it was grabbed; a press in the trough steps the
# value a tenth of the range toward the pointer, repeating while held; the
# middle button puts the slider under the pointer; the arrow keys step a
# hundredth of the range (with Control, or Prior and Next, a tenth); Home
# and End go to -from and -to; the wheel steps like the arrow keys.

namespace eval ::szu::scale {
    # The press in progress:
    #   w       the scale pressed, or ""
    #   dragging whether the slider is being dragged
    #   dx, dy  where in the slider it was grabbed
    #   x, y    the pointer's last position
    #   after   the pending repeat
    variable priv
    array set priv {w "" dragging 0 dx 0 dy 0 x 0 y 0 after ""}
}

proc ::szu::scale::Usable {w} {
    expr {[winfo exists $w] && ![$w instate disabled]}
}

proc ::szu::scale::Cancel {} {
    variable priv
    after cancel $priv(after)
    set priv(after) ""
}

# szu::scale::Step --
#   Moves the value by fraction of the range (toward -to when positive).
proc ::szu::scale::Step {w fraction} {
    if {![Usable $w]} {
        return
    }
    set from [$w cget -from]
    set to [$w cget -to]
    $w set [expr {[$w get] + ($to - $from) * $fraction}]
}

proc ::szu::scale::Press {w x y} {
    variable priv
    Cancel
    if {![Usable $w]} {
        return
    }
    if {[$w cget -takefocus] ne "0"} {
        focus $w
    }
    set priv(w) $w
    set priv(x) $x
    set priv(y) $y
    set priv(dragging) 0
    switch -glob -- [$w identify $x $y] {
        *slider {
            lassign [$w coords] cx cy
            set priv(dx) [expr {$x - $cx}]
            set priv(dy) [expr {$y - $cy}]
            set priv(dragging) 1
            $w state pressed
        }
        *trough { Repeat $w 300 }
    }
}

# szu::scale::Repeat --
#   A step toward the pointer, again after a while while the button is
#   held and the slider has not reached the pointer.
proc ::szu::scale::Repeat {w wait} {
    variable priv
    set priv(after) ""
    if {$priv(w) ne $w || ![Usable $w]} {
        return
    }
    set here [$w get $priv(x) $priv(y)]
    set value [$w get]
    if {$here == $value} {
        return
    }
    set up [expr {([$w cget -to] - [$w cget -from]) * ($here - $value) > 0}]
    set before $value
    Step $w [expr {$up ? 0.1 : -0.1}]
    if {![winfo exists $w]} {
        return
    }
    # Stop once the slider has passed the pointer.
    set after [$w get]
    if {($before - $here) * ($after - $here) <= 0} {
        $w set $here
        return
    }
    set priv(after) [after $wait [list ::szu::scale::Repeat $w 100]]
}

proc ::szu::scale::Drag {w x y} {
    variable priv
    set priv(x) $x
    set priv(y) $y
    if {$priv(w) ne $w || !$priv(dragging) || ![Usable $w]} {
        return
    }
    $w set [$w get [expr {$x - $priv(dx)}] [expr {$y - $priv(dy)}]]
}

proc ::szu::scale::Release {w} {
    variable priv
    Cancel
    if {$priv(dragging) && [winfo exists $priv(w)]} {
        $priv(w) state !pressed
    }
    set priv(w) ""
    set priv(dragging) 0
}

# szu::scale::Jump --
#   The middle button: the slider's centre goes under the pointer, and it
#   is dragged from there.
proc ::szu::scale::Jump {w x y} {
    variable priv
    Cancel
    if {![Usable $w]} {
        return
    }
    $w set [$w get $x $y]
    set priv(w) $w
    set priv(dx) 0
    set priv(dy) 0
    set priv(dragging) 1
}

proc ::szu::scale::SetEnd {w end} {
    if {[Usable $w]} {
        $w set [$w cget -$end]
    }
}

if {[llength [info commands ::bind]]} {
    bind SScale <ButtonPress-1> {szu::scale::Press %W %x %y}
    bind SScale <B1-Motion> {szu::scale::Drag %W %x %y}
    bind SScale <ButtonRelease-1> {szu::scale::Release %W}
    bind SScale <ButtonPress-2> {szu::scale::Jump %W %x %y}
    bind SScale <B2-Motion> {szu::scale::Drag %W %x %y}
    bind SScale <ButtonRelease-2> {szu::scale::Release %W}
    bind SScale <Enter> {%W instate !disabled {%W state active}}
    bind SScale <Leave> {%W state !active}
    foreach {key step} {Left -0.01 Up -0.01 Right 0.01 Down 0.01
                        Control-Left -0.1 Control-Up -0.1 Control-Right 0.1 Control-Down 0.1
                        Prior -0.1 Next 0.1} {
        bind SScale <$key> [list szu::scale::Step %W $step]
    }
    bind SScale <Home> {szu::scale::SetEnd %W from}
    bind SScale <End> {szu::scale::SetEnd %W to}
    bind SScale <Button-4> {szu::scale::Step %W -0.01}
    bind SScale <Button-5> {szu::scale::Step %W 0.01}
    bind SScale <MouseWheel> {szu::scale::Step %W [expr {%D > 0 ? -0.01 : 0.01}]}
    unset key step
}
