# entry.tcl -- entry speed, run inside drev on a display:
#   DISPLAY=:N ZU_LIBRARY=library build/drev bench/entry.tcl
#
# 1. "insert end" of a 1 MB string (ASCII, and one of 2-byte characters)
#    into an empty entry, against "font measure" of the same string in the
#    same font in the same run (goal: at most 2 times).
# 2. 1,000 Right-key moves from the start and 1,000 characters typed at
#    the end through the class bindings, "update idletasks" after each, at
#    10 KB, 100 KB and 1 MB of text: the cost per key, and its growth
#    against 10 KB (goal: at most linear in the size, never quadratic).

wm geometry . 400x60+0+0
entry .e -font ZuTextFont -width 40
pack .e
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

set ascii [string repeat "abcdefghij klmnopqrst uvwxyz0123 " 31776]
set ascii [string range $ascii 0 [expr {1048576 - 1}]]
set twoByte [string repeat "\u00e9\u00e8\u00e0\u00fc\u00f6\u00e4\u00df\u00e7 " 58254]
set twoByte [string range $twoByte 0 [expr {524288 - 1}]]

foreach {name text} [list ASCII $ascii 2-byte $twoByte] {
    set bytes [string length [encoding convertto utf-8 $text]]
    set measure [best 15 {font measure ZuTextFont $text}]
    set insert Inf
    for {set r 0} {$r < 15} {incr r} {
        .e delete 0 end
        update idletasks
        set t [lindex [time {
            .e insert end $text
            update idletasks
        }] 0]
        set insert [expr {min($insert, $t)}]
    }
    puts [format "entry insert 1 MB %-6s (%7d bytes): %8.1f ms  font measure %8.1f ms  ratio %.2f" \
        $name $bytes [expr {$insert / 1000.0}] [expr {$measure / 1000.0}] \
        [expr {double($insert) / $measure}]]
}

# Keys through the class bindings, as the keyboard would run them.
set rightScript [string map {%W .e} [bind Entry <Right>]]
proc typeKey {} { ::zu::entry::Insert .e x }

set base {}
foreach size {10240 102400 1048576} {
    .e delete 0 end
    .e insert end [string range $ascii 0 [expr {$size - 1}]]
    .e icursor 0
    .e xview 0
    update idletasks
    set moves [expr {[lindex [time {
        uplevel #0 $rightScript
        update idletasks
    } 1000] 0]}]
    .e icursor end
    ::zu::entry::SeeInsert .e
    update idletasks
    set typed [expr {[lindex [time {
        typeKey
        update idletasks
    } 1000] 0]}]
    if {$base eq ""} { set base [list $moves $typed] }
    lassign $base bm bt
    puts [format "entry keys at %7d bytes: Right %8.1f us/key (x%.2f of 10 KB)  typing %8.1f us/key (x%.2f of 10 KB; size x%.0f)" \
        $size $moves [expr {$moves / $bm}] $typed [expr {$typed / $bt}] [expr {$size / 10240.0}]]
}
destroy .
