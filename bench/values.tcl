# values.tcl -- speed of the shared value lookups widgets make on every
# configuration: cached screen distances and the colour, border and GC
# caches asked by name or value while held.
#
# Run inside drev from the build directory:
#   ./drev ../bench/values.tcl
# Prints nanoseconds per lookup and the ratio to a baseline measured in the
# same run: Tcl_GetIntFromObj on a value that already holds an integer.

load [file join [pwd] libzutest.so] Zutest

set n 200000
zutest::valueLoop int 1000
set base [zutest::valueLoop int $n]
puts [format "%-34s %8.1f ns" "baseline (integer value)" $base]
foreach {kind what} {
    cached "distance, cached in the value"
    fresh  "distance, parsed from a new value"
    color  "colour by name, held"
    border "3-D border by name, held"
    gc     "GC by value, held"
} {
    set t [zutest::valueLoop $kind $n]
    puts [format "%-34s %8.1f ns  %6.1fx baseline" $what $t [expr {$t / $base}]]
}
exit
