# bind.tcl -- binding dispatch speed, run inside drev on a display:
#   DISPLAY=:N ZU_LIBRARY=library build/drev bench/bind.tcl
#
# 1. "event generate" of a key event to a window whose binding runs an
#    empty script, against a plain Tcl procedure call in the same run
#    (goal: at most 5 times the procedure call).
# 2. The same dispatch while bindings on other windows (100 of them) and
#    on unused tags grow to 10,000: matching looks up only the tags of the
#    event's window, so the cost should stay flat (ratio near 1).

load [file join [file dirname [info nameofexecutable]] libzutest.so] Zutest
zutest::binding::resize . 300 200
if {[llength [info commands wm]]} {
    # The window manager module sizes top-level windows through wm.
    wm geometry . 300x200+0+0
}
zutest::binding::window .w 10 10 100 100
update

proc nothing {} {}
proc callLoop {n} {
    for {set i 0} {$i < $n} {incr i} { nothing }
}
proc eventLoop {n} {
    for {set i 0} {$i < $n} {incr i} { event generate .w <Key-a> }
}

# usPer --
#   Microseconds per iteration of a loop command, best of five runs.
proc usPer {cmd n} {
    set best Inf
    for {set r 0} {$r < 5} {incr r} {
        set t [lindex [time [list $cmd $n]] 0]
        set best [expr {min($best, double($t) / $n)}]
    }
    return $best
}

# Key events go to the focus window when the focus module is present.
if {[llength [info commands focus]]} {
    focus -force .w
}
bind .w <Key-b> {incr ::hits}
set ::hits 0
event generate .w <Key-b>
if {$::hits != 1} {
    puts stderr "the key binding was not reached: nothing to measure"
    exit 1
}

set n 20000
bind .w <Key-a> { }
callLoop 1000; eventLoop 1000

set call [usPer callLoop $n]
set dispatch [usPer eventLoop $n]
puts [format "procedure call:          %8.3f us" $call]
puts [format "event generate + bind:   %8.3f us" $dispatch]
puts [format "ratio dispatch/call:     %8.2f   (goal <= 5)" [expr {$dispatch / $call}]]

set base $dispatch
# Other windows, each with bindings of its own, and tags no window uses.
set keys {}
foreach c {a b c d e f g h i j k l m n o p q r s t u v w x y} {
    lappend keys <Key-$c> <Control-Key-$c>
}
for {set i 0} {$i < 100} {incr i} {
    zutest::binding::window .o$i 0 0 5 5 Frame -unmade
}
set made 0
foreach target {10 100 1000 10000} {
    for {} {$made < $target} {incr made} {
        if {$made % 2} {
            bind tag$made <Key-a> {set x 1}
        } else {
            set w .o[expr {($made / 2) % 100}]
            bind $w [lindex $keys [expr {($made / 200) % 50}]] {set x 1}
        }
    }
    set t [usPer eventLoop $n]
    puts [format "with %5d other bindings: %8.3f us  ratio to none: %5.2f" $target $t [expr {$t / $base}]]
}
exit
