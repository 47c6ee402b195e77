# geometry.tcl -- benchmarks of the geometry managers, each against a
# baseline measured in the same run.
#
#   1. The packer: N 1x1 windows packed in a column of one master, then
#      update and a round trip to the server, against a raw Xlib client
#      (bench/xlib_windows) creating and mapping the same N windows. For
#      1,000, 10,000 and 30,000 windows: wall time (dominated by the X
#      server, which does the same work for both), the client's CPU time
#      and memory per window; then the packer's own time per window with
#      no X windows at all (an unmapped master), which should stay flat as
#      N grows (linear growth).
#   2. The gridder: a 100 x 100 table of weighted, sticky slaves whose
#      master is resized 100 times, against the packer resizing a
#      10,000-slave column (-fill x) 100 times. The masters are unmapped
#      (their slaves get no X windows), so only the managers' own work is
#      measured: per slave and resize, and the ratio between the two.
#
# Usage: build/drev bench/geometry.tcl ?build-directory? (or bench/run,
# which runs it from the build directory).

set build [expr {[llength $argv] ? [lindex $argv 0] :
                 [file exists libzutest.so] ? "." : "build"}]
load [file join $build libzutest.so] Zutest
update

proc rss {} {
    set f [open /proc/self/status]
    set kb 0
    foreach line [split [read $f] \n] {
        if {[string match VmRSS:* $line]} { set kb [lindex $line 1] }
    }
    close $f
    return $kb
}

# CPU seconds (user + system) of this process.
proc cpu {} {
    set f [open /proc/self/stat]
    set fields [split [lindex [split [read $f] )] 1]]
    close $f
    expr {([lindex $fields 12] + [lindex $fields 13]) / 100.0}
}

# A master of the given size that nobody manages. An unmapped master still
# has its X window, so that resizing it is reported and lays it out.
proc master {w width height {mapped 1}} {
    zutest::win $w -width $width -height $height
    zutest::resize $w $width $height
    zutest::map $w
    if {!$mapped} { zutest::unmap $w }
    update
    zutest::sync $w
}

proc packColumn {n} {
    master .m 100 $n
    pack propagate .m 0
    set m0 [rss]
    set c0 [cpu]
    set t0 [clock microseconds]
    set names {}
    for {set i 0} {$i < $n} {incr i} { lappend names [zutest::win .m.w$i] }
    pack {*}$names -side top
    update
    zutest::sync .m
    set t [expr {([clock microseconds] - $t0) / 1e6}]
    set c [expr {[cpu] - $c0}]
    set kb [expr {[rss] - $m0}]
    set last .m.w[expr {$n - 1}]
    if {[zutest::geometry $last] ne "1x1+49+[expr {$n - 1}]" || ![zutest::ismapped $last]} {
        error "packer placed the last window at [zutest::geometry $last]"
    }
    destroy .m
    update
    list $t $c $kb
}

puts "packer: N windows packed in one master and mapped, against raw Xlib"
puts [format "%7s %9s %9s %6s | %11s %11s | %9s" N zu(s) xlib(s) ratio zu-cpu(us/w) xlib-cpu(us/w) zu(B/win)]
foreach n {1000 10000 30000} {
    lassign [packColumn $n] zt zc zkb
    lassign [exec [file join $build bench xlib_windows] $n] xt xc xkb
    puts [format "%7d %9.3f %9.3f %6.2f | %11.2f %11.2f | %9.0f" $n $zt $xt [expr {$zt / $xt}] \
        [expr {$zc / $n * 1e6}] [expr {$xc / $n * 1e6}] [expr {$zkb * 1024.0 / $n}]]
    flush stdout
}

# The packer's own share: the same column in an unmapped master, so that
# no X window is created; the time per window should stay flat.
proc packLayoutOnly {n} {
    master .m 100 $n 0
    pack propagate .m 0
    set names {}
    for {set i 0} {$i < $n} {incr i} { lappend names [zutest::win .m.w$i] }
    set t0 [clock microseconds]
    pack {*}$names -side top
    update
    set t [expr {([clock microseconds] - $t0) / 1e6}]
    destroy .m
    update
    return $t
}
puts "\npacker alone (unmapped master, no X windows): pack + update"
puts [format "%7s %9s %11s" N total(s) us/window]
foreach n {1000 10000 30000} {
    set t [packLayoutOnly $n]
    puts [format "%7d %9.4f %11.3f" $n $t [expr {$t / $n * 1e6}]]
    flush stdout
}

# Resizes the master 100 times between widths that change every slot.
proc resizes {w height} {
    set t0 [clock microseconds]
    for {set i 0} {$i < 100} {incr i} {
        zutest::resize $w [expr {600 + ($i % 2) * 200}] $height
        update
    }
    expr {([clock microseconds] - $t0) / 1e6}
}

puts "\ngridder: 100x100 table resized 100 times, against the packer's 10,000-slave column"
master .g 600 600 0
grid propagate .g 0
for {set r 0} {$r < 100} {incr r} {
    set row {}
    for {set c 0} {$c < 100} {incr c} { lappend row [zutest::win .g.w${r}_$c -width 5 -height 5] }
    grid {*}$row -sticky nsew
}
grid columnconfigure .g all -weight 1
grid rowconfigure .g all -weight 1
update
set gt [resizes .g 600]
if {[zutest::geometry .g.w99_99] ne "8x6+792+594"} {
    error "gridder placed the last slave at [zutest::geometry .g.w99_99]"
}
destroy .g
update

master .p 600 10000 0
pack propagate .p 0
set names {}
for {set i 0} {$i < 10000} {incr i} { lappend names [zutest::win .p.w$i] }
pack {*}$names -side top -fill x
update
set pt [resizes .p 10000]
if {[zutest::geometry .p.w9999] ne "800x1+0+9999"} {
    error "packer placed the last slave at [zutest::geometry .p.w9999]"
}
destroy .p

set per [expr {100 * 10000}]
puts [format "%8s %10s %22s" manager total(s) per-slave-resize(us)]
puts [format "%8s %10.3f %22.3f" grid $gt [expr {$gt / $per * 1e6}]]
puts [format "%8s %10.3f %22.3f" pack $pt [expr {$pt / $per * 1e6}]]
puts [format "grid/pack per-slave ratio: %.2f" [expr {$gt / $pt}]]
exit
