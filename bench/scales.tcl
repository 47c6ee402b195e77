# scales.tcl -- scales, scrollbars and panedwindows under repeated change.
#
# 1. A horizontal scale with a variable and -command is set S = 1,000
#    times, with update after each (the variable written, the slider band
#    redrawn, the command run); the baseline (bench/xlib_scale) draws the
#    same band, trough, slider and value string S times, with the round
#    trip of an update after each. Goal: at most 3.
# 2. A scrollbar wired to a list of 10,000, 100,000 and 1,000,000 items is
#    moved to 1,000 positions through its binding (moveto), redrawn each
#    time; the time per step against the 10,000 case. Goal: within 1.5.
#    (With no listbox in the build, a stand-in view answering yview.)
# 3. A sash of panedwindows of 10, 100 and 1,000 panes is dragged 100
#    steps (sash mark, sash dragto, update); the baseline (bench/xlib_sash)
#    moves and resizes the same windows, a round trip after each. Goals:
#    linear in the panes, and at 100 panes at most 3.
#
# Usage: build/drev bench/scales.tcl ?build-directory? (or bench/run).

set build [expr {[llength $argv] ? [lindex $argv 0] :
                 [file exists libzutest.so] ? "." : "build"}]
load [file join $build libzutest.so] Zutest
wm geometry . +0+0

proc seconds {script} {
    set t0 [clock microseconds]
    uplevel 1 $script
    update
    zutest::sync .
    expr {([clock microseconds] - $t0) / 1e6}
}

# ---- 1. scale set --------------------------------------------------------

set steps 1000
scale .s -orient horizontal -from 0 -to 100 -length 300 -variable ::level \
    -command {incr ::calls ;#}
pack .s
update
set ::calls 0
proc scaleSteps {n} {
    for {set i 1} {$i <= $n} {incr i} {
        .s set [expr {$i % 101}]
        update
    }
}
scaleSteps 50
set zt [seconds {scaleSteps $steps}]
set xt [exec [file join $build bench xlib_scale] $steps]
puts "scale: $steps sets with a variable and -command, update after each, against raw Xlib"
puts [format "%7s %9s %9s %6s | %10s %10s %8s" steps zu(s) xlib(s) ratio zu(us/step) \
    xlib(us/step) commands]
puts [format "%7d %9.4f %9.4f %6.2f | %10.1f %10.1f %8d" $steps $zt $xt [expr {$zt / $xt}] \
    [expr {$zt / $steps * 1e6}] [expr {$xt / $steps * 1e6}] $::calls]
destroy .s

# ---- 2. scrollbar moveto against a long list ----------------------------

namespace eval view { variable total 0 top 0 pending 0 }
proc view::yview {args} {
    variable total
    variable top
    variable pending
    if {[lindex $args 0] eq "moveto"} {
        set top [expr {max(0, min(round([lindex $args 1] * $total), $total - 20))}]
    }
    if {!$pending} {
        set pending 1
        after idle view::notify
    }
}
proc view::notify {} {
    variable total
    variable top
    variable pending 0
    .sb set [expr {double($top) / $total}] [expr {double($top + 20) / $total}]
}

proc scrolled {items} {
    frame .f
    pack .f
    if {[info commands listbox] ne ""} {
        listbox .f.l -height 20 -yscrollcommand {.sb set}
        .f.l insert end {*}[lrepeat $items item]
        scrollbar .sb -command {.f.l yview}
        set ::kind listbox
    } else {
        set view::total $items
        set view::top 0
        frame .f.l -width 200 -height 300
        scrollbar .sb -command view::yview
        view::notify
        set ::kind "stand-in view"
    }
    pack .f.l .sb -in .f -side left -fill y
    update
}
proc movetoSteps {n} {
    for {set i 0} {$i < $n} {incr i} {
        ::zu::scrollbar::ScrollToPos .sb [expr {($i * 37 % 1000) / 1000.0}]
        update
    }
}
puts "scrollbar: 1000 moveto steps of a scrollbar wired to a list, redrawn each"
puts [format "%9s %9s %11s %6s" items zu(s) zu(us/step) ratio]
set base ""
foreach items {10000 100000 1000000} {
    scrolled $items
    movetoSteps 50
    set t [seconds {movetoSteps 1000}]
    if {$base eq ""} { set base $t }
    puts [format "%9d %9.4f %11.1f %6.2f" $items $t [expr {$t / 1000 * 1e6}] [expr {$t / $base}]]
    destroy .f .sb
}
puts "  (scrolled widget: $::kind)"

# ---- 3. sash dragto over many panes --------------------------------------

proc paned {n} {
    panedwindow .p -sashwidth 3 -borderwidth 1
    for {set i 0} {$i < $n} {incr i} {
        frame .p.f$i -width 20 -height 28 -background #ff0000
        .p add .p.f$i
    }
    pack .p
    update
}
proc sashSteps {n} {
    for {set i 0} {$i < $n} {incr i} {
        lassign [.p sash coord 0] x y
        .p sash mark 0 $x $y
        .p sash dragto 0 [expr {$x + ($i % 2 ? -1 : 1)}] $y
        update
    }
}
puts "panedwindow: 100 sash dragto steps with update, against raw Xlib moving the same windows"
puts [format "%7s %9s %9s %6s | %10s %10s %12s" panes zu(s) xlib(s) ratio zu(us/step) \
    xlib(us/step) zu(us/pane)]
foreach n {10 100 1000} {
    paned $n
    sashSteps 10
    set zt [seconds {sashSteps 100}]
    set xt [exec [file join $build bench xlib_sash] $n 100]
    puts [format "%7d %9.4f %9.4f %6.2f | %10.1f %10.1f %12.2f" $n $zt $xt [expr {$zt / $xt}] \
        [expr {$zt / 100 * 1e6}] [expr {$xt / 100 * 1e6}] [expr {$zt / 100 / $n * 1e6}]]
    destroy .p
}
destroy .
