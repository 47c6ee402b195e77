# treeview.tcl -- the themed treeview at 10,000, 100,000 and 1,000,000
# items, run inside drev on a display:
#   DISPLAY=:N ZU_LIBRARY=library build/drev bench/treeview.tcl
#
# 1. Inserting the rows one by one at the end, flat and nested (a thousand
#    parents, the rest spread below them), against inserting the same rows
#    into a classic listbox in the same run: the goal is at most 2x; and
#    the cost per item should stay flat as the count grows.
# 2. "see" the last item and redraw, scrolling a page and redrawing, and
#    opening and closing a parent of a thousand children with a redraw:
#    only the rows in view are drawn, so these should not grow with the
#    tree.

wm geometry . 400x400+0+0
update

# usPer --
#   Microseconds per run of a script, best of three rounds of count runs.
proc usPer {count script} {
    set best Inf
    for {set r 0} {$r < 3} {incr r} {
        set t [lindex [uplevel 1 [list time $script $count]] 0]
        set best [expr {min($best, double($t))}]
    }
    return $best
}

# Microseconds per insert of n rows.
proc fill {kind n} {
    switch -- $kind {
        listbox {
            listbox .w -height 20
            pack .w -fill both -expand 1
            update
            set t [lindex [time {
                for {set i 0} {$i < $n} {incr i} { .w insert end "item $i" }
                update idletasks
            }] 0]
        }
        flat {
            szu::treeview .w -height 20
            pack .w -fill both -expand 1
            update
            set t [lindex [time {
                for {set i 0} {$i < $n} {incr i} { .w insert {} end -text "item $i" }
                update idletasks
            }] 0]
        }
        nested {
            szu::treeview .w -height 20
            pack .w -fill both -expand 1
            update
            set per [expr {$n / 1000}]
            set t [lindex [time {
                for {set p 0} {$p < 1000} {incr p} {
                    set parent [.w insert {} end -text "parent $p" -open [expr {$p % 2}]]
                    for {set i 1} {$i < $per} {incr i} { .w insert $parent end -text "item $i" }
                }
                update idletasks
            }] 0]
        }
    }
    return [expr {double($t) / $n}]
}

set base {}
foreach n {10000 100000 1000000} {
    set lb [fill listbox $n]
    destroy .w
    set flat [fill flat $n]
    set kids [.w children {}]
    set first [lindex $kids 0]
    set last [lindex $kids end]
    unset kids
    set see [usPer 20 {
        .w see $first
        update idletasks
        .w see $last
        update idletasks
    }]
    set page [usPer 50 {
        if {[lindex [.w yview] 1] >= 1.0} { .w yview moveto 0 }
        .w yview scroll 1 pages
        update idletasks
    }]
    destroy .w
    set nested [fill nested $n]
    set parent [lindex [.w children {}] 500]
    set toggle [usPer 20 {
        .w item $parent -open 1
        .w see $parent
        update idletasks
        .w item $parent -open 0
        update idletasks
    }]
    destroy .w
    if {$base eq ""} { set base [list $flat $see $page $toggle] }
    lassign $base f0 s0 p0 t0
    puts [format "treeview %7d items: insert flat %5.2f us/item (x%.2f listbox %5.2f us, x%.2f of 10k), nested %5.2f us/item (x%.2f listbox)" \
        $n $flat [expr {$flat / $lb}] $lb [expr {$flat / $f0}] $nested [expr {$nested / $lb}]]
    puts [format "treeview %7d items: see first+last %6.1f us (x%.2f of 10k), page %6.1f us (x%.2f), open+close %6.1f us (x%.2f)" \
        $n $see [expr {$see / $s0}] $page [expr {$page / $p0}] $toggle [expr {$toggle / $t0}]]
}
destroy .
