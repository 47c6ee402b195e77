# szuentry.tcl -- themed entry speed against the classic entry, in the
# same run, run inside drev on a display:
#   DISPLAY=:N ZU_LIBRARY=library build/drev bench/szuentry.tcl
#
# 1. 2,000 characters typed at the end through the class bindings, with
#    the redisplay after each ("update idletasks"), into a themed entry
#    and into a classic entry: the cost per key and the ratio (goal: at
#    most 2 times the classic entry).
# 2. "insert end" of a 1 MB string, with the redisplay: ratio to the
#    classic entry (goal: at most 2 times).
# 3. 200 steps of a themed spinbox against a classic spinbox, and 200
#    values chosen in a combobox with "current" (against the spinbox).

wm geometry . 500x120+0+0
entry .classic -font ZuTextFont -width 40
szu::entry .themed -font ZuTextFont -width 40
spinbox .csb -from 0 -to 1000
szu::spinbox .tsb -from 0 -to 1000
szu::combobox .cb -values [lmap i [lrepeat 200 0] {incr n}]
pack .classic .themed .csb .tsb .cb
update

# best --
#   Microseconds of one run of a script, best of n runs.
proc best {n script} {
    set t Inf
    for {set r 0} {$r < $n} {incr r} {
        set t [expr {min($t, [lindex [uplevel 1 [list time $script]] 0])}]
    }
    return $t
}

proc typing {w} {
    $w delete 0 end
    update idletasks
    for {set i 0} {$i < 2000} {incr i} {
        ::zu::entry::Insert $w x
        update idletasks
    }
}

set classic [best 5 {typing .classic}]
set themed [best 5 {typing .themed}]
puts [format "typing 2000 keys: classic entry %6.2f us/key  themed entry %6.2f us/key  ratio %.2f" \
    [expr {$classic / 2000.0}] [expr {$themed / 2000.0}] [expr {double($themed) / $classic}]]

set text [string repeat "abcdefghij klmnopqrst uvwxyz0123 " 31776]
proc bulk {w text} {
    $w delete 0 end
    update idletasks
    $w insert end $text
    update idletasks
}
set classic [best 10 {bulk .classic $text}]
set themed [best 10 {bulk .themed $text}]
puts [format "insert 1 MB: classic entry %8.1f ms  themed entry %8.1f ms  ratio %.2f" \
    [expr {$classic / 1000.0}] [expr {$themed / 1000.0}] [expr {double($themed) / $classic}]]

proc steps {w} {
    $w set 0
    for {set i 0} {$i < 200} {incr i} {
        $w invoke buttonup
        update idletasks
    }
}
set classic [best 5 {steps .csb}]
set themed [best 5 {steps .tsb}]
set choose [best 5 {
    for {set i 0} {$i < 200} {incr i} {
        .cb current $i
        update idletasks
    }
}]
puts [format "200 steps: classic spinbox %6.2f us/step  themed spinbox %6.2f us/step  ratio %.2f;\
 combobox current %6.2f us/choice  ratio %.2f" \
    [expr {$classic / 200.0}] [expr {$themed / 200.0}] [expr {double($themed) / $classic}] \
    [expr {$choose / 200.0}] [expr {double($choose) / $classic}]]
exit
