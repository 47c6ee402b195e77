# console.tcl -- output into the console window against inserting the same
# lines into a text widget directly, in the same run: `puts` of N short
# lines with the console open and shown (then `update`, so that the lines
# are in its text and drawn), against `.t insert end $line` of each line
# into a text of the same size and font in the application (then `see end`
# and `update`). N = 10k, 50k, 100k; the best of five runs each (the
# machine is shared: the least disturbed run says most).
# Goals: console / direct <= 1.5, and the time per line at 100k within 1.3
# of that at 10k (linear). Also printed: the floor that the console's
# channels set before the window does anything, the same puts handed to
# an empty zu::ConsoleOutput.
#
# Run from the build directory inside drev (bench/run does).

lappend auto_path [pwd]
wm geometry . +0+0
set sizes {10000 50000 100000}
set runs 5


proc ms {script} {
    set t0 [clock microseconds]
    uplevel 1 $script
    expr {([clock microseconds] - $t0) / 1000.0}
}

proc direct {n} {
    destroy .t
    text .t -width 80 -height 24 -wrap char -font ZuFixedFont -highlightthickness 0
    pack .t
    update
    set t [ms {
        for {set i 0} {$i < $n} {incr i} {
            .t insert end "line $i of the output\n"
        }
        .t see end
        update
    }]
    destroy .t
    update
    return $t
}

proc viaConsole {n} {
    console eval {zu::console::Clear}
    # The text measures its lines in the background: let that work of the
    # last run end before this one starts, as a fresh text would have.
    for {set i 0} {$i < 5} {incr i} {
        update
        after 20
    }
    update
    set t [ms {
        for {set i 0} {$i < $n} {incr i} {
            puts "line $i of the output"
        }
        update
    }]
    return $t
}

package require ZuConsole
# Results go to the terminal: stdout is now the console's, and the channel
# that was stdout stays open under its own name ("file1" on Unix).
if {"file1" in [chan names]} {
    set out file1
} else {
    set out [open /dev/stdout w]
}
fconfigure $out -buffering line
console eval {wm geometry . +0+420}
update

# The console really got them all.
viaConsole 10
set got [llength [regexp -all -inline {line \d+ of the output} [console eval {.console get 1.0 end}]]]
if {$got != 10} {
    puts $out "console: the console shows $got lines of 10"
    exit 1
}

puts $out "console: puts of N short lines into the shown console vs inserting them into a text (best of $runs)"
puts $out [format "  %8s %12s %12s %8s %14s" lines direct_ms console_ms ratio console_us/line]
set perLine {}
set worst 0
foreach n $sizes {
    set d {}
    set c {}
    for {set r 0} {$r < $runs} {incr r} {
        lappend d [direct $n]
        lappend c [viaConsole $n]
    }
    set d [tcl::mathfunc::min {*}$d]
    set c [tcl::mathfunc::min {*}$c]
    set ratio [expr {$c / $d}]
    if {$ratio > $worst} { set worst $ratio }
    dict set perLine $n [expr {$c * 1000.0 / $n}]
    puts $out [format "  %8d %12.1f %12.1f %8.2f %14.2f" $n $d $c $ratio [dict get $perLine $n]]
}
# The floor: the same puts through the console channels to a
# zu::ConsoleOutput that does nothing (each puts is two writes, each write
# one call of it).
console eval {
    rename ::zu::ConsoleOutput ::zu::console::RealOutput
    proc ::zu::ConsoleOutput {channel text} {}
}
set n [lindex $sizes end]
set floor {}
for {set r 0} {$r < $runs} {incr r} {
    lappend floor [ms {
        for {set i 0} {$i < $n} {incr i} {
            puts "line $i of the output"
        }
        update
    }]
}
set floor [tcl::mathfunc::min {*}$floor]
console eval {
    rename ::zu::ConsoleOutput {}
    rename ::zu::console::RealOutput ::zu::ConsoleOutput
}
puts $out [format "  floor (console channels, empty zu::ConsoleOutput) at %d lines: %.1f ms, %.2f x direct" \
    $n $floor [expr {$floor / $d}]]

set growth [expr {[dict get $perLine [lindex $sizes end]] / [dict get $perLine [lindex $sizes 0]]}]
puts $out [format "  worst ratio %.2f (goal <= 1.5); per-line cost 100k / 10k %.2f (goal <= 1.3)" \
    $worst $growth]
flush $out
destroy .
