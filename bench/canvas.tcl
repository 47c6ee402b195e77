# canvas.tcl -- canvas benchmarks, each against a baseline measured in the
# same run:
#   redraw   100k mixed items, scrolling to new spots and redrawing the
#            window, against raw Xlib drawing the same visible shapes into a
#            pixmap and copying it (bench/xlib_canvas); at 10k, 100k and
#            300k items with the same density, so as many are visible.
#   move     moving one item and redrawing, against raw Xlib repainting
#            that small area; at 1k, 10k and 100k items.
#   create   creating items against a Tcl loop calling an empty procedure
#            with the same words; at 10k, 100k and 300k.
#   find     "find overlapping" of a small area at the same sizes.
#   memory   bytes per rectangle item.
# Every frame ends with a round trip to the server, on both sides.
#
# Run from the build directory inside drev (bench/run does).

set build [pwd]
load [file join $build libzutest.so] Zutest
set xlib [file join $build bench xlib_canvas]
wm geometry . +0+0

proc median {list} {
    set s [lsort -real $list]
    lindex $s [expr {[llength $s] / 2}]
}

proc ms {script} {
    set t0 [clock microseconds]
    uplevel 1 $script
    expr {([clock microseconds] - $t0) / 1000.0}
}

# The generator shared with xlib_canvas.c.
proc rnd {} {
    set ::seed [expr {($::seed * 1103515245 + 12345) & 0x7fffffff}]
    expr {$::seed >> 4}
}
set colors {red green blue yellow cyan magenta orange gray}

proc fill {c n side} {
    set ::seed 12345
    for {set i 0} {$i < $n} {incr i} {
        set x [expr {[rnd] % $side}]
        set y [expr {[rnd] % $side}]
        set w [expr {10 + [rnd] % 50}]
        set h [expr {10 + [rnd] % 50}]
        set col [lindex $::colors [expr {$i % 8}]]
        switch [expr {$i % 4}] {
            0 {$c create rectangle $x $y [expr {$x + $w}] [expr {$y + $h}] -fill $col}
            1 {$c create oval $x $y [expr {$x + $w}] [expr {$y + $h}] -fill $col}
            2 {$c create line $x $y [expr {$x + $w}] [expr {$y + $h}] -width 2}
            3 {$c create polygon $x $y [expr {$x + $w}] $y [expr {$x + $w / 2}] \
                   [expr {$y + $h}] -fill $col}
        }
    }
}

proc mkcanvas {side} {
    destroy .c
    canvas .c -width 800 -height 600 -highlightthickness 0 -bd 0 -bg white \
        -scrollregion [list 0 0 $side $side] -xscrollincrement 1 -yscrollincrement 1
    pack .c
    update
}

proc sync {} { zutest::pixel .c 0 0 }

proc rss {} {
    set f [open /proc/self/status]
    set s [read $f]
    close $f
    regexp {VmRSS:\s+(\d+)} $s -> kb
    expr {$kb * 1024}
}

# Same density as 100k items on 20000 x 20000.
proc sideFor {n} { expr {int(20000 * sqrt($n / 100000.0))} }

puts "canvas benchmarks (median per operation)"

# Memory first, while the allocator has nothing to reuse.
mkcanvas 20000
update
set before [rss]
for {set i 0} {$i < 100000} {incr i} {
    .c create rectangle [expr {$i % 1000}] [expr {$i / 100}] [expr {$i % 1000 + 10}] \
        [expr {$i / 100 + 10}] -fill red
}
set after [rss]
puts [format "memory: %.0f bytes per rectangle item" [expr {($after - $before) / 100000.0}]]
foreach n {10000 100000 300000} {
    set side [sideFor $n]
    mkcanvas $side
    fill .c $n $side
    update
    set spots {}
    set times {}
    for {set k 1} {$k <= 31} {incr k} {
        set ox [expr {($k * 7919) % ($side - 800)}]
        set oy [expr {($k * 104729) % ($side - 600)}]
        lappend spots $ox,$oy
        lappend times [ms {
            .c xview moveto [expr {double($ox) / $side}]
            .c yview moveto [expr {double($oy) / $side}]
            update
            sync
        }]
    }
    set zu [median $times]
    set base [exec $xlib redraw $n $side {*}$spots]
    puts [format "redraw %6d items: zu %.2f ms  xlib %.2f ms  ratio %.2f" $n $zu $base \
              [expr {$zu / $base}]]
}

foreach n {1000 10000 100000} {
    set side [sideFor $n]
    mkcanvas $side
    fill .c $n $side
    set id [expr {$n / 2 + 1 - (($n / 2) % 4)}]
    lassign [.c coords $id] x y
    .c xview moveto [expr {($x - 100) / $side}]
    .c yview moveto [expr {($y - 100) / $side}]
    update
    set times {}
    for {set k 0} {$k < 300} {incr k} {
        set dx [expr {$k % 2 ? -3 : 3}]
        lappend times [ms {
            .c move $id $dx 0
            update idletasks
            sync
        }]
    }
    set zu [median $times]
    set base [exec $xlib move $n $side [expr {$id - 1}] 300]
    puts [format "move   %6d items: zu %.3f ms  xlib %.3f ms  ratio %.2f" $n $zu $base \
              [expr {$zu / $base}]]
}

proc nop {args} {}
foreach n {10000 100000 300000} {
    mkcanvas 20000
    set words {}
    set t [ms {
        for {set i 0} {$i < $n} {incr i} {
            .c create rectangle $i 10 [expr {$i + 20}] 30 -fill red
        }
    }]
    set tn [ms {
        for {set i 0} {$i < $n} {incr i} {
            nop create rectangle $i 10 [expr {$i + 20}] 30 -fill red
        }
    }]
    set find {}
    for {set k 0} {$k < 50} {incr k} {
        set x [expr {($k * 997) % $n}]
        lappend find [ms {.c find overlapping $x 15 [expr {$x + 5}] 20}]
    }
    puts [format "create %6d items: zu %.1f ms  empty proc %.1f ms  ratio %.2f  find overlapping %.3f ms" \
              $n $t $tn [expr {$t / $tn}] [median $find]]
}

destroy .
