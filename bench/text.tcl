# text.tcl -- text display benchmarks against raw Xlib drawing the visible
# lines of a window of the same size in the same core font (clear,
# XDrawString per line, XSync: bench/xlib_textview), measured in the same
# run, on documents of 10k, 100k and 1M lines:
#   type      inserting a character and updating, at the end and at the top
#   page      "yview scroll 1 pages" and updating, repeated
#   jump      "yview moveto 0.5" and "see end" on a text with long wrapped
#             lines, right after loading while the heights are still being
#             measured in the background; the worst lateness of a 10 ms
#             timer meanwhile, and when the heights become exact
#   windows   10,000 embedded frames spread through the text, paged
#             through: the most mapped at once, the time per page
# Every frame ends with "update idletasks", which syncs with the server.
#
# Run from the build directory inside drev (bench/run does).

set build [pwd]
set xlib [file join $build bench xlib_textview]
wm geometry . +0+0
set font fixed
set cols 80
set rows 40

proc median {list} {
    set s [lsort -real $list]
    lindex $s [expr {[llength $s] / 2}]
}

proc ms {script} {
    set t0 [clock microseconds]
    uplevel 1 $script
    expr {([clock microseconds] - $t0) / 1000.0}
}

# "update idletasks" ends with a sync with the server, as the baseline's
# XSync: both wait until the server has drawn the frame.
proc sync {} {
    update idletasks
}

proc mktext {args} {
    destroy .t
    text .t -font $::font -width $::cols -height $::rows -highlightthickness 0 -bd 0 {*}$args
    pack .t
    update
}

proc load {n {long 0}} {
    set chunk {}
    for {set i 1} {$i <= $n} {incr i} {
        if {$long && $i % 100 == 0} {
            append chunk [string repeat "long wrapped words $i " 30] \n
        } else {
            append chunk "line $i of the text, the quick brown fox jumps over the lazy dog\n"
        }
        if {$i % 50000 == 0} {
            .t insert end $chunk
            set chunk {}
        }
    }
    .t insert end $chunk
}

proc ratio {t base} { format %.2f [expr {$t / $base}] }

set width [expr {$cols * [font measure $font 0] + 2}]
set height [expr {$rows * [font metrics $font -linespace] + 2}]
# The baseline is measured again right before each figure, so that both
# run under the same load of a shared machine.
proc baseline {} {
    set ::base [exec $::xlib $::width $::height $::font $::rows 200]
}
baseline
puts "text baseline: raw Xlib, $rows lines of $cols columns in \"$font\": $base ms a frame (measured again before each figure, shown as base)"

foreach n {10000 100000 1000000} {
    mktext
    load $n
    update

    # Typing at the end and at the top.
    .t see end
    .t mark set insert {end - 1 chars}
    sync
    baseline
    set times {}
    for {set i 0} {$i < 60} {incr i} {lappend times [ms {.t insert insert x; sync}]}
    set atEnd [median $times]
    .t yview 0
    .t mark set insert 1.0
    sync
    set times {}
    for {set i 0} {$i < 60} {incr i} {lappend times [ms {.t insert insert x; sync}]}
    set atTop [median $times]
    puts [format "text type %7d lines: end %.3f ms (%sx), top %.3f ms (%sx), base %.3f ms   goal <= 1x" \
              $n $atEnd [ratio $atEnd $base] $atTop [ratio $atTop $base] $base]

    # Paging down.
    .t yview 0
    sync
    baseline
    set times {}
    for {set i 0} {$i < 60} {incr i} {lappend times [ms {.t yview scroll 1 pages; sync}]}
    set page [median $times]
    puts [format "text page %7d lines: %.3f ms (%sx), base %.3f ms   goal <= 2x" $n $page [ratio $page $base] $base]
}

# Jumping around a text whose heights are still being measured.
foreach n {10000 100000 1000000} {
    mktext -wrap word
    set t0 [clock milliseconds]
    load $n 1
    update idletasks
    baseline
    # Jumps to places not shown yet, while the heights are still estimates.
    set times {}
    foreach f {0.5 0.3 0.7 0.2 0.8 0.4 0.6 0.1 0.9 0.55} {
        lappend times [ms {.t yview moveto $f; sync}]
    }
    set moveto [median $times]
    set times {}
    for {set i 0} {$i < 10} {incr i} {
        lappend times [ms {.t see end; sync}]
        .t yview moveto [expr {0.05 * $i}]
        sync
    }
    set seeEnd [median $times]
    # A 10 ms timer while the background measurement goes on.
    set ::late 0
    set ::ticks 0
    proc tick {} {
        set now [clock microseconds]
        set late [expr {($now - $::due) / 1000.0}]
        if {$late > $::late} {set ::late $late}
        if {[incr ::ticks] < 100} {
            set ::due [expr {[clock microseconds] + 10000}]
            after 10 tick
        } else {
            set ::tickDone 1
        }
    }
    set ::due [expr {[clock microseconds] + 10000}]
    after 10 tick
    vwait ::tickDone
    # The heights are exact once the total stops changing.
    set last -1
    set stable 0
    while {$stable < 5 && [clock milliseconds] - $t0 < 600000} {
        set total [.t count -ypixels 1.0 end]
        if {$total == $last} {incr stable} else {set stable 0; set exactAt [clock milliseconds]}
        set last $total
        after 100 {set ::pause 1}
        vwait ::pause
    }
    set exact [expr {($exactAt - $t0) / 1000.0}]
    puts [format "text jump %7d lines: moveto %.3f ms (%sx), see end %.3f ms (%sx), base %.3f ms, timer late <= %.1f ms, heights exact after %.1f s   goal <= 2x, late < 20 ms" \
              $n $moveto [ratio $moveto $base] $seeEnd [ratio $seeEnd $base] $base $::late $exact]
}

# Paging through 10,000 embedded frames.
foreach n {10000 100000 1000000} {
    mktext
    load $n
    set step [expr {$n / 10000}]
    for {set i 0} {$i < 10000} {incr i} {
        frame .t.f$i -width 30 -height 8 -background #4060a0
        .t window create [expr {1 + $i * $step}].0 -window .t.f$i
    }
    baseline
    # Twenty pages each at the start, the middle and near the end: the
    # time per page stays the same wherever the view is.
    set all {}
    set where {}
    set mostMapped 0
    foreach start {0 0.5 0.9} {
        .t yview moveto $start
        # The frames' map and expose events so far are serviced, as an
        # application's event loop would; left queued, they would slow
        # every later update.
        update
        set times {}
        for {set p 0} {$p < 20} {incr p} {
            lappend times [ms {.t yview scroll 1 pages; sync}]
            set mapped 0
            foreach w [winfo children .t] {incr mapped [winfo ismapped $w]}
            if {$mapped > $mostMapped} {set mostMapped $mapped}
        }
        lappend where [format %.3f [median $times]]
        lappend all {*}$times
    }
    set page [median $all]
    puts [format "text windows %7d lines, 10000 frames: %.3f ms a page (%sx; at 0, 0.5, 0.9: %s ms), base %.3f ms, at most %d mapped" \
              $n $page [ratio $page $base] [join $where {, }] $base $mostMapped]
}
destroy .
