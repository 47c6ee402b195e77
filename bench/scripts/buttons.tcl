# buttons.tcl -- creates N text buttons in one toplevel, grids them in 100
# columns and updates until the server has drawn them; then changes the
# size of ZuDefaultFont and updates again (every button recomputes, the
# grid lays out again, everything is redrawn). Prints the seconds of each
# phase, the growth of resident memory in bytes over the first, and the X
# font sizes in pixels before and after (for the baseline).
# With "place" the buttons are placed in the same cells instead of gridded,
# which shows the share of the grid manager.
# Usage: drev buttons.tcl N ?newSize? ?grid|place?

proc rss {} {
    set f [open /proc/self/status]
    set text [read $f]
    close $f
    regexp {VmRSS:\s+(\d+)} $text -> kb
    return [expr {$kb * 1024}]
}

# Everything queued has run and the server has answered every request.
proc settle {} {
    update
    winfo pointerxy .
    update
    winfo pointerxy .
}

# The pixel size the font is realised at.
proc pixelSize {font} {
    set size [font actual $font -size]
    expr {$size < 0 ? -$size : round($size * [zu scaling])}
}

set n [lindex $argv 0]
set newSize [expr {[llength $argv] > 1 ? [lindex $argv 1] : 12}]
set manager [expr {[llength $argv] > 2 ? [lindex $argv 2] : "grid"}]
wm withdraw .
settle
set before [rss]
set before1 [pixelSize ZuDefaultFont]
set t0 [clock microseconds]
toplevel .t
wm geometry .t +0+0
for {set i 0} {$i < $n} {incr i} {
    button .t.b$i -text "b$i"
    if {$manager eq "grid"} {
        grid .t.b$i -row [expr {$i / 100}] -column [expr {$i % 100}]
    } else {
        place .t.b$i -x [expr {($i % 100) * 60}] -y [expr {($i / 100) * 30}]
    }
}
settle
set t1 [clock microseconds]
set memory [expr {[rss] - $before}]
font configure ZuDefaultFont -size $newSize
settle
set t2 [clock microseconds]
puts "[expr {($t1 - $t0) / 1e6}] [expr {($t2 - $t1) / 1e6}] $memory $before1 [pixelSize ZuDefaultFont]"
exit
