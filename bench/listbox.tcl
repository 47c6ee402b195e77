# listbox.tcl -- listbox scrolling and single inserts, run inside drev on
# a display:
#   DISPLAY=:N ZU_LIBRARY=library build/drev bench/listbox.tcl
#
# 1. "see", "yview scroll 1 pages" and "yview moveto", each followed by a
#    redraw, at 10,000, 100,000 and 1,000,000 items: only the visible rows
#    are drawn, so the cost should stay within 1.5 times the 10,000 case.
# 2. One-item inserts at the end, with and without -listvariable (a
#    variable shares the list, so each insert copies it) at the same sizes.
# (listboxinsert, a compiled companion, times one insert of a million
# items against XTextWidth.)

wm geometry . 300x400+0+0
listbox .l -height 20
pack .l -fill both -expand 1
update

# usPer --
#   Microseconds per run of a script, best of five rounds of count runs.
proc usPer {count script} {
    set best Inf
    for {set r 0} {$r < 5} {incr r} {
        set t [lindex [uplevel 1 [list time $script $count]] 0]
        set best [expr {min($best, double($t))}]
    }
    return $best
}

set base {}
foreach n {10000 100000 1000000} {
    .l configure -listvariable {}
    .l delete 0 end
    set items {}
    for {set i 0} {$i < $n} {incr i} { lappend items "item $i of the list" }
    .l insert end {*}$items
    update
    set k 0
    set see [usPer 200 {
        .l see [expr {($k * 7919) % $n}]
        incr k
        update idletasks
    }]
    # Back to the top before the end, so that every step scrolls.
    set page [usPer 200 {
        if {[.l nearest 0] > $n - 100} { .l yview 0 }
        .l yview scroll 1 pages
        update idletasks
    }]
    set moveto [usPer 200 {
        .l yview moveto [expr {($k * 0.618) - floor($k * 0.618)}]
        incr k
        update idletasks
    }]
    set plain [usPer 50 {.l insert end x}]
    set ::lv [.l get 0 end]
    .l configure -listvariable ::lv
    set withVar [usPer 5 {.l insert end x}]
    if {$base eq ""} { set base [list $see $page $moveto] }
    lassign $base s0 p0 m0
    puts [format "listbox %7d items: see %6.1f us (x%.2f)  page %6.1f us (x%.2f)  moveto %6.1f us (x%.2f)" \
        $n $see [expr {$see / $s0}] $page [expr {$page / $p0}] $moveto [expr {$moveto / $m0}]]
    puts [format "listbox %7d items: one-item insert %8.1f us, with -listvariable %10.1f us" \
        $n $plain $withVar]
}
destroy .
