# optiondb.tcl -- speed of option database queries, as a widget makes them.
#
# Run inside drev from the build directory:
#   ./drev ../bench/optiondb.tcl
# Prints the time per query for runs of queries on one window, on siblings
# in turn and on windows of distant branches in turn, each as a ratio to a
# baseline measured in the same run: a Tcl dict lookup of the same name.

load [file join [pwd] libzutest.so] Zutest

# A database of typical size: class and name patterns at several depths.
foreach cls {Button Label Entry Frame Canvas Text Scrollbar Listbox} {
    foreach opt {background foreground font borderWidth relief highlightThickness} {
        option add *$cls.$opt x widgetDefault
        option add *Frame*$cls.$opt y startupFile
    }
}
for {set i 0} {$i < 50} {incr i} {
    option add *f$i.b$i.background z$i
    option add *f$i*Label.font f$i
}

# Two branches of windows, five levels deep, with siblings at the bottom.
foreach top {.a .b} {
    set path $top
    zutest::optionWindow $path Frame
    foreach level {1 2 3 4} {
        append path .f$level
        zutest::optionWindow $path Frame
    }
    foreach s {b1 b2 b3} {
        zutest::optionWindow $path.$s Button
    }
}
set deepA .a.f1.f2.f3.f4
set deepB .b.f1.f2.f3.f4

set names {background foreground font borderWidth relief highlightThickness}
set n 20000

proc perQuery {script n} {
    lindex [uplevel 1 [list time $script $n]] 0
}

set d [dict create]
foreach name $names { dict set d $name x }
set base [perQuery {foreach name $names { dict get $d $name }} $n]

set same [perQuery {foreach name $names { option get $deepA.b1 $name [string totitle $name] }} $n]
set i 0
set sib [perQuery {
    incr i
    foreach name $names { option get $deepA.b[expr {$i % 3 + 1}] $name [string totitle $name] }
} $n]
set far [perQuery {
    incr i
    foreach name $names {
        option get [expr {$i % 2 ? $deepA : $deepB}].b1 $name [string totitle $name]
    }
} $n]

puts [format "baseline (dict get, 6 names):       %8.2f us" $base]
puts [format "one window, 6 options:              %8.2f us  ratio %.1f" $same [expr {$same / $base}]]
puts [format "siblings in turn, 6 options:        %8.2f us  ratio %.1f" $sib [expr {$sib / $base}]]
puts [format "distant branches in turn, 6 options: %7.2f us  ratio %.1f" $far [expr {$far / $base}]]
exit
