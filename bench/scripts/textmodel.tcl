# textmodel.tcl -- the text widget command doing what textbench.cc and
# gtktext.c do; run by textmodel.sh inside drev. Prints "name size value".

proc ns {script count} {
    set t [lindex [time {uplevel 1 $script}] 0]
    return [format %.1f [expr {$t * 1000.0 / $count}]]
}
proc lines {n} {
    set s ""
    for {set i 0} {$i < $n} {incr i} {append s "line $i of the text, with a word\n"}
    return $s
}
expr {srand(7)}
foreach n {10000 100000 1000000} {
    set s [lines $n]
    text .t
    puts "insert-string-ns-per-line $n [ns {.t insert end $s} $n]"
    destroy .t
    text .t
    puts "insert-lines-ns-per-line $n [ns {
        for {set i 0} {$i < $n} {incr i} {.t insert end "line $i of the text, with a word\n"}
    } $n]"
    set lookups 100000
    set idx {}
    for {set i 0} {$i < $lookups} {incr i} {lappend idx "[expr {int(rand() * $n) + 1}].0"}
    puts "index-ns $n [ns {foreach i $idx {.t index $i}} $lookups]"
    set ends {}
    foreach i $idx {lappend ends [string map {.0 .end} $i]}
    puts "get-line-ns $n [ns {foreach i $idx e $ends {.t get $i $e}} $lookups]"
    puts "search-all-ns-per-line $n [ns {.t search -all -count c word 1.0 end} $n]"
    puts "search-back-ns-per-line $n [ns {.t search -backwards "line 0 " end} $n]"
    destroy .t
}
set n 1000000
text .t
.t insert end [lines $n]
set ranges [expr {$n / 10}]
puts "tag-add-ns-per-range $n [ns {for {set l 1} {$l <= $n} {incr l 10} {.t tag add t $l.0 $l.4}} $ranges]"
puts "tag-ranges-ns-per-range $n [ns {.t tag ranges t} $ranges]"
puts "tag-remove-ns-per-range $n [ns {.t tag remove t 1.0 end} $ranges]"
destroy .t
foreach n {10000 20000 40000} {
    text .t
    .t insert end [string repeat x $n]
    for {set i 0} {$i < $n} {incr i 2} {.t tag add t 1.$i}
    puts "tag-long-line-ns-per-char $n [ns {.t tag add t 1.0 1.end} $n]"
    destroy .t
}
exit
