# pointer.tcl -- real input for widget tests: the pointer moved, pressed
# and dragged and keys typed through xdotool (the XTEST extension), in a
# window's own coordinates. Sourced by the test files that need it.

namespace eval ::zutest::input {}

# at --
#   The root coordinates of the point x, y of window w.
proc ::zutest::input::at {w x y} {
    list [expr {[winfo rootx $w] + $x}] [expr {[winfo rooty $w] + $y}]
}

# settle --
#   Lets the server deliver what xdotool made and the bindings run.
proc ::zutest::input::settle {} {
    update
    after 20
    update
}

proc ::zutest::input::move {w x y} {
    exec xdotool mousemove {*}[at $w $x $y]
    settle
}

proc ::zutest::input::press {w x y {button 1} {modifier ""}} {
    move $w $x $y
    if {$modifier ne ""} { exec xdotool keydown $modifier }
    exec xdotool mousedown $button
    if {$modifier ne ""} { exec xdotool keyup $modifier }
    settle
}

proc ::zutest::input::release {{button 1}} {
    exec xdotool mouseup $button
    settle
}

proc ::zutest::input::click {w x y {button 1} {modifier ""}} {
    press $w $x $y $button $modifier
    release $button
}

# drag --
#   Presses at x0, y0, moves to x1, y1 in steps (the motion seen at each),
#   releases unless keep is set.
proc ::zutest::input::drag {w x0 y0 x1 y1 {button 1} {steps 4} {keep 0}} {
    press $w $x0 $y0 $button
    for {set i 1} {$i <= $steps} {incr i} {
        move $w [expr {$x0 + ($x1 - $x0) * $i / $steps}] [expr {$y0 + ($y1 - $y0) * $i / $steps}]
    }
    if {!$keep} { release $button }
}

# key --
#   Types keys (xdotool key syntax, e.g. ctrl+Up) into the focus window.
proc ::zutest::input::key {args} {
    exec xdotool key {*}$args
    settle
}

# area --
#   The colours seen in a rectangle of a window, each once, sorted.
proc ::zutest::input::area {w x0 y0 x1 y1} {
    set colours {}
    for {set y $y0} {$y <= $y1} {incr y} {
        for {set x $x0} {$x <= $x1} {incr x} {
            dict set colours [zutest::pixel $w $x $y] 1
        }
    }
    lsort [dict keys $colours]
}

namespace eval ::zutest::input {
    namespace export at move press release click drag key area
}
namespace import ::zutest::input::*
