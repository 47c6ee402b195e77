# options.tcl -- speed of option tables as widgets use them.
#
# Run inside drev from the build directory:
#   ./drev ../bench/options.tcl
# Prints the time per configure call of a sample record for option names
# given as literals (looked up once per value), as fresh strings (looked up
# every time), and for resource options served from the shared caches, each
# as a ratio to a baseline measured in the same run: a Tcl dict set of the
# same number of keys.

load [file join [pwd] libzutest.so] Zutest

zutest::optrecord .r
for {set i 0} {$i < 20} {incr i} { zutest::optrecord .c$i }
set n 20000

proc perCall {cmd n} {
    lindex [time $cmd $n] 0
}

# Every case is a procedure, so each runs as compiled code.
proc base {} {
    set d {}
    dict set d int 1; dict set d relief 2; dict set d anchor 3; dict set d string 4
}
proc literal {} { .r set -int 1 -relief sunken -anchor n -string abc }
proc fresh {} {
    .r set [string cat - int] 1 [string cat - relief] sunken [string cat - anchor] n \
        [string cat - string] abc
}
proc saved {} { .r configure -int 1 -relief sunken -anchor n -string abc }
proc shared {} {
    global i
    incr i
    .c[expr {$i % 20}] set -color red -bitmap gray50 -cursor watch -background blue
}
set i 0
set base [perCall base $n]
set lit [perCall literal $n]
set fresh [perCall fresh $n]
set saved [perCall saved $n]
set shared [perCall shared $n]

puts [format "baseline (dict set, 4 keys):           %8.2f us" $base]
puts [format "literal names, 4 options:              %8.2f us  ratio %.1f" $lit [expr {$lit / $base}]]
puts [format "fresh names, 4 options:                %8.2f us  ratio %.1f" $fresh [expr {$fresh / $base}]]
puts [format "saved block (configure), 4 options:    %8.2f us  ratio %.1f" $saved [expr {$saved / $base}]]
puts [format "shared resources, 20 records, 4 opts:  %8.2f us  ratio %.1f" $shared [expr {$shared / $base}]]
foreach w [concat .r [lmap i [lsort -integer [lmap x [info commands .c*] {string range $x 2 end}]] {set x .c$i}]] {
    $w destroy
}
exit
