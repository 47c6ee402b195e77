# filedialog.tcl -- opening zu_getOpenFile on a large folder, run inside
# drev on a display:
#   DISPLAY=:N ZU_LIBRARY=library build/drev bench/filedialog.tcl
#
# The time from the call until the dialog is up with its lists drawn
# (the moment its modal wait begins), against "glob" and "lsort" of the same
# folder in the same run, at 1,000, 10,000 and 50,000 files. Goals: at
# most 3 times the baseline at 10,000 files, and linear in the number of
# files (the time per file at 50,000 within 1.5 times that at 10,000).

wm geometry . 300x200+0+0
update

# usBest --
#   The best of rounds runs of script, in microseconds.
proc usBest {rounds script} {
    set best Inf
    for {set r 0} {$r < $rounds} {incr r} {
        set t [lindex [uplevel 1 [list time $script 1]] 0]
        set best [expr {min($best, double($t))}]
    }
    return $best
}

# The wait begins once the dialog is shown and filled: draw what is
# pending, note the time and answer the dialog at once.
trace add execution ::zu::dialog::Wait enter {apply {{cmd op} {
    update idletasks
    set ::shown [clock microseconds]
    ::zu::dialog::Done [lindex $cmd 1] ""
}}}

proc openTime {dir} {
    set start [clock microseconds]
    zu_getOpenFile -initialdir $dir
    expr {$::shown - $start}
}

set work [file join [expr {[file isdirectory /dev/shm] ? "/dev/shm" : "/tmp"}] zu-fdbench-[pid]]
set rows {}
set perFile {}
foreach n {1000 10000 50000} {
    set dir [file join $work $n]
    file mkdir $dir
    for {set i 0} {$i < $n} {incr i} {
        close [open [file join $dir "document-$i.txt"] w]
    }
    set base [usBest 5 {lsort -dictionary [glob -nocomplain -directory $dir -tails *]}]
    # Warm-up, then the best of five opens.
    openTime $dir
    set best Inf
    for {set r 0} {$r < 5} {incr r} {
        set best [expr {min($best, double([openTime $dir]))}]
    }
    lappend rows [format "  %6d files: dialog %8.1f ms, glob+lsort %7.1f ms, ratio %5.2f" \
        $n [expr {$best / 1000.0}] [expr {$base / 1000.0}] [expr {$best / $base}]]
    dict set perFile $n [expr {$best / $n}]
    dict set ratio $n [expr {$best / $base}]
    file delete -force $dir
}
file delete -force $work
puts "filedialog: zu_getOpenFile until the list is shown"
puts [join $rows \n]
set linear [expr {[dict get $perFile 50000] / [dict get $perFile 10000]}]
puts [format "  time per file at 50,000 / at 10,000: %.2f (goal <= 1.5)" $linear]
puts [format "  ratio at 10,000 files: %.2f (goal <= 3)" [dict get $ratio 10000]]
exit
