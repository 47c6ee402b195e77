# canvasps.tcl -- canvas PostScript and window-item benchmarks, each
# against a baseline measured in the same run:
#   postscript  "postscript -file" of N mixed items (rectangles, ovals,
#               lines, triangles) against cairo's PostScript surface drawing
#               the same shapes into a file (bench/cairo_ps, built by
#               bench/run); at 1k, 10k and 100k items (cairo only up to
#               10k: its surface grows faster than linearly).
#   photo       a photo item printed in colour against "binary encode hex"
#               of the same RGBA bytes (the same amount of hex text); at
#               512, 1024 and 2048 pixels square.
#   scroll      "xview scroll" by one pixel then "update" with N window
#               items in view, against raw Xlib moving the same windows and
#               syncing (bench/xlib_movewins), and also against Xlib that
#               selects and reads the events a toolkit needs; at 100, 1000
#               and 5000.
#
# Run from the build directory inside drev (bench/run does).

set build [pwd]
set cairo [file join $build bench cairo_ps]
set movewins [file join $build bench xlib_movewins]
wm geometry . +0+0
set tmp [file join [expr {[info exists ::env(TMPDIR)] ? $::env(TMPDIR) : "/tmp"}] zubench-ps-[pid]]
file mkdir $tmp

proc median {list} {
    set s [lsort -real $list]
    lindex $s [expr {[llength $s] / 2}]
}

proc ms {script} {
    set t0 [clock microseconds]
    uplevel 1 $script
    expr {([clock microseconds] - $t0) / 1000.0}
}

# The generator shared with cairo_ps.c.
proc rnd {} {
    set ::seed [expr {($::seed * 1103515245 + 12345) & 0x7fffffff}]
    expr {$::seed >> 4}
}
set colors {#ff0000 #00ff00 #0000ff #ffff00 #00ffff #ff00ff #ffa500 #c0c0c0}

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
            2 {$c create line $x $y [expr {$x + $w}] [expr {$y + $h}] [expr {$x + $w}] $y -fill $col}
            3 {$c create polygon $x $y [expr {$x + $w}] $y [expr {$x + $w / 2.0}] [expr {$y + $h}] \
                   -fill $col -outline black}
        }
    }
}

puts "canvas PostScript and window item benchmarks (median of runs)"

# PostScript of mixed items --------------------------------------------------
if {[file executable $cairo]} {
    foreach n {1000 10000 100000} {
        set side [expr {int(sqrt($n) * 30)}]
        canvas .c -width 400 -height 300
        pack .c
        update
        fill .c $n $side
        set file [file join $tmp page.ps]
        set zu [median [lmap k {1 2 3} {
            ms {.c postscript -file $file -x 0 -y 0 -width $side -height $side -pagewidth 8i}
        }]]
        # Cairo's PostScript surface grows faster than linearly (10k items
        # take it seconds): past 10k only the toolkit's side is measured.
        if {$n <= 10000} {
            set base [median [lmap k {1 2 3} {exec $cairo $n $side [file join $tmp cairo.eps]}]]
            puts [format "postscript %6d items: zu %.1f ms  cairo %.1f ms  ratio %.2f  (%.2f us per item)" \
                $n $zu $base [expr {$zu / $base}] [expr {$zu * 1000.0 / $n}]]
        } else {
            puts [format "postscript %6d items: zu %.1f ms  (%.2f us per item; cairo not run)" \
                $n $zu [expr {$zu * 1000.0 / $n}]]
        }
        destroy .c
    }
} else {
    puts "postscript: skipped (bench/cairo_ps not built: install libcairo2-dev)"
}

# A photo in colour ------------------------------------------------------------
if {[info commands image] ne "" && "photo" in [image types]} {
    foreach side {512 1024 2048} {
        image create photo p -width $side -height $side
        # Rows of a gradient with some transparency, put as data.
        set row [binary format c* [lmap i [lrepeat $side 0] {expr {0}}]]
        set data {}
        for {set y 0} {$y < $side} {incr y 16} {
            set line {}
            for {set x 0} {$x < $side} {incr x 16} {
                lappend line [format #%02x%02x%02x [expr {$x * 255 / $side}] [expr {$y * 255 / $side}] 128]
            }
            lappend data $line
        }
        p put $data -to 0 0 $side $side
        canvas .c -width 100 -height 100
        .c create image 0 0 -image p -anchor nw
        # One warm-up run each, then the median of seven.
        set runs {0 1 2 3 4 5 6 7}
        set zu [median [lrange [lmap k $runs {
            ms {.c postscript -x 0 -y 0 -width $side -height $side -prolog 0}
        }] 1 end]]
        set bytes [binary format c* [lrepeat [expr {$side * $side * 4}] 77]]
        set base [median [lrange [lmap k $runs {ms {binary encode hex $bytes}}] 1 end]]
        puts [format "photo %4d x %-4d: zu %.1f ms  binary encode hex %.1f ms  ratio %.2f" \
            $side $side $zu $base [expr {$zu / $base}]]
        destroy .c
        image delete p
    }
} else {
    puts "photo: skipped (no photo images in this build)"
}

# Scrolling window items ----------------------------------------------------------
foreach n {100 1000 5000} {
    set rows [expr {($n + 79) / 80}]
    canvas .c -width 820 -height [expr {$rows * 10 + 20}] -highlightthickness 0 -bd 0 \
        -xscrollincrement 1 -scrollregion {-100 -100 2000 2000} -confine 0
    pack .c
    for {set i 0} {$i < $n} {incr i} {
        frame .c.f$i -width 8 -height 8 -background #6495ed
        .c create window [expr {10 + ($i % 80) * 10}] [expr {10 + ($i / 80) * 10}] \
            -window .c.f$i -anchor nw
    }
    update
    set times {}
    for {set s 0} {$s < 20} {incr s} {
        set dir [expr {($s & 1) ? -1 : 1}]
        lappend times [ms {.c xview scroll $dir units; update}]
    }
    set zu [median $times]
    set base [exec $movewins $n 20]
    # The same with the events a toolkit selects (children's structure,
    # the parent's exposures) read by the client: what the server spends
    # on them is outside the toolkit's reach.
    set withEvents [exec $movewins $n 20 events]
    puts [format "scroll %5d windows: zu %.2f ms  xlib %.2f ms  ratio %.2f  (xlib hearing the events %.2f ms, ratio %.2f)" \
        $n $zu $base [expr {$zu / $base}] $withEvents [expr {$zu / $withEvents}]]
    destroy .c
}

file delete -force $tmp
exit
