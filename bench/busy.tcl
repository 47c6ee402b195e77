# busy.tcl -- zu busy hold and forget, against raw Xlib.
#
# A frame among 1,000 mapped siblings is covered and uncovered C times
# (hold, then forget, the deferred destruction running at once), with one
# round trip to the server at the end; the baseline (bench/xlib_busy)
# creates, maps and destroys an input-only window over one of 1,000
# siblings C times. For C = 250, 1,000 and 4,000: seconds, the ratio
# (goal: at most 3) and the time per cycle, which should stay flat.
#
# Usage: build/drev bench/busy.tcl ?build-directory? (or bench/run).

set build [expr {[llength $argv] ? [lindex $argv 0] :
                 [file exists libzutest.so] ? "." : "build"}]
load [file join $build libzutest.so] Zutest

set siblings 1000
wm geometry . 400x400+0+0
pack propagate . 0
frame .m -width 400 -height 400
pack .m
for {set i 0} {$i < $siblings} {incr i} {
    frame .m.f$i -width 10 -height 10
    place .m.f$i -x [expr {$i % 40 * 10}] -y [expr {$i / 40 * 10}]
}
update

proc cycles {c} {
    set t0 [clock microseconds]
    for {set i 0} {$i < $c} {incr i} {
        zu busy hold .m.f500
        zu busy forget .m.f500
    }
    update
    zutest::sync .m
    expr {([clock microseconds] - $t0) / 1e6}
}

puts "busy: hold and forget over one of $siblings siblings, against raw Xlib"
puts [format "%7s %9s %9s %6s | %12s %12s" cycles zu(s) xlib(s) ratio zu(us/cycle) xlib(us/cycle)]
cycles 50
foreach c {250 1000 4000} {
    set zt [cycles $c]
    set xt [exec [file join $build bench xlib_busy] $siblings $c]
    puts [format "%7d %9.4f %9.4f %6.2f | %12.1f %12.1f" $c $zt $xt [expr {$zt / $xt}] \
        [expr {$zt / $c * 1e6}] [expr {$xt / $c * 1e6}]]
}
destroy .
