# gridframes.tcl -- creates N 4x4 frames in one toplevel and arranges
# them in a table of 100 columns with the grid (or the placer, at the same
# cells), then updates until the server has everything; then withdraws the
# toplevel (untimed, as in the baseline: the server would recompute the
# clipping of every sibling for each window destroyed on the screen) and
# destroys the frames one at a time, each leaving a master that still
# holds the others, and updates again. Prints the seconds of both phases.
# Usage: drev gridframes.tcl N ?grid|place?

# Everything queued has run and the server has answered every request.
proc settle {} {
    update
    winfo pointerxy .
}

set n [lindex $argv 0]
set manager [expr {[llength $argv] > 1 ? [lindex $argv 1] : "grid"}]
wm withdraw .
settle
set t0 [clock microseconds]
toplevel .t
wm geometry .t +0+0
for {set i 0} {$i < $n} {incr i} {
    frame .t.f$i -width 4 -height 4
    if {$manager eq "grid"} {
        grid .t.f$i -row [expr {$i / 100}] -column [expr {$i % 100}]
    } else {
        place .t.f$i -x [expr {($i % 100) * 4}] -y [expr {($i / 100) * 4}]
    }
}
if {$manager eq "place"} {
    .t configure -width 400 -height [expr {($n + 99) / 100 * 4}]
}
settle
set t1 [clock microseconds]
wm withdraw .t
settle
set t1u [clock microseconds]
for {set i 0} {$i < $n} {incr i} {
    destroy .t.f$i
}
settle
set t2 [clock microseconds]
puts "[expr {($t1 - $t0) / 1e6}] [expr {($t2 - $t1u) / 1e6}]"
exit
