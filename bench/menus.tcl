# menus.tcl -- posting long menus and walking the active entry through them.
#
# 1. Menus of N = 100, 1,000 and 5,000 command entries, a column break
#    every 50, are posted R times each (an entry's label changed first, so
#    the layout is computed again and every entry drawn), with update and
#    a round trip, then unposted. The baseline (bench/xlib_menu) maps an
#    override-redirect window and draws the same strings, R times. Goals:
#    linear in N, and at 1,000 at most 3.
# 2. The active entry walks through a posted menu of 5,000 entries, one
#    activate and update per step; the time per step against the same walk
#    in a 50-entry menu. Goal: at most 1.5 (two entries redrawn a step,
#    not all of them).
#
# Usage: build/drev bench/menus.tcl ?build-directory? (or bench/run).

set build [expr {[llength $argv] ? [lindex $argv 0] :
                 [file exists libzutest.so] ? "." : "build"}]
load [file join $build libzutest.so] Zutest
wm withdraw .

proc seconds {script} {
    set t0 [clock microseconds]
    uplevel 1 $script
    update
    zutest::sync .
    expr {([clock microseconds] - $t0) / 1e6}
}

proc makeMenu {m n} {
    menu $m -tearoff 0
    for {set i 0} {$i < $n} {incr i} {
        $m add command -label "Entry $i" -columnbreak [expr {$i > 0 && $i % 50 == 0}]
    }
    update
}

# ---- 1. posting ----------------------------------------------------------

proc posts {m reps} {
    for {set r 0} {$r < $reps} {incr r} {
        $m entryconfigure 0 -label "Entry [expr {$r % 2}]"
        $m post 0 0
        update
        zutest::sync $m
        $m unpost
        update
    }
}

set reps 20
puts "menu post: $reps posts (layout and drawing) of N entries, 50 a column, against raw Xlib"
puts [format "%7s %9s %9s %6s | %10s %10s %12s" entries zu(s) xlib(s) ratio zu(ms/post) \
    xlib(ms/post) zu(us/entry)]
foreach n {100 1000 5000} {
    makeMenu .m $n
    posts .m 2
    set zt [seconds {posts .m $reps}]
    set xt [exec [file join $build bench xlib_menu] $n $reps]
    puts [format "%7d %9.4f %9.4f %6.2f | %10.2f %10.2f %12.2f" $n $zt $xt [expr {$zt / $xt}] \
        [expr {$zt / $reps * 1e3}] [expr {$xt / $reps * 1e3}] [expr {$zt / $reps / $n * 1e6}]]
    destroy .m
}

# ---- 2. walking the active entry -------------------------------------------

proc walk {m steps} {
    set n [expr {[$m index last] + 1}]
    for {set i 0} {$i < $steps} {incr i} {
        $m activate [expr {$i % $n}]
        update
    }
}

set steps 1000
puts "menu walk: $steps steps of activate and update through a posted menu"
puts [format "%7s %9s %11s %6s" entries zu(s) zu(us/step) ratio]
set base ""
foreach n {50 5000} {
    makeMenu .m $n
    .m post 0 0
    update
    walk .m 50
    set t [seconds {walk .m $steps}]
    if {$base eq ""} { set base $t }
    puts [format "%7d %9.4f %11.1f %6.2f" $n $t [expr {$t / $steps * 1e6}] [expr {$t / $base}]]
    destroy .m
}
destroy .
