# images.tcl -- the toolkit's side of bench/images.sh (run inside drev
# with the build directory, the work directory and the number of runs).

lassign $argv build work runs
load [file join $build libzutest.so] Zutest
wm withdraw .

# The median time of a script in milliseconds.
proc median {runs script} {
    set t {}
    for {set i 0} {$i < $runs} {incr i} {
        lappend t [lindex [uplevel 1 [list time $script]] 0]
    }
    expr {[lindex [lsort -real $t] [expr {$runs / 2}]] / 1000.0}
}
proc baseline {args} { expr {[exec {*}$args] * 1000.0} }
proc rss {} {
    set f [open /proc/self/status]
    regexp {VmRSS:\s+(\d+)} [read $f] -> kb
    close $f
    return [expr {$kb * 1024}]
}
proc report {what size zu base} {
    puts [format "images: %-13s %4d^2  zu %9.2f ms  baseline %9.2f ms  ratio %.2f" \
        $what $size $zu $base [expr {$zu / $base}]]
}

foreach s {512 2048 4096} {
    set f [file join $work rgba$s.png]
    set zu [median $runs { image create photo p -file $f; image delete p }]
    report "png read" $s $zu [baseline $work/png_baseline read $f $runs]
    image create photo p -file $f
    set zu [median $runs { p write /dev/null -format png }]
    report "png write" $s $zu [baseline $work/png_baseline write $f $runs]
    image delete p
}
foreach s {512 2048 4096} {
    image create photo g -file [file join $work few$s.png]
    set gif [file join $work few$s.gif]
    g write $gif -format gif
    image delete g
    set zu [median $runs { image create photo p -file $gif; image delete p }]
    report "gif read" $s $zu [baseline $work/gif_baseline $gif $runs]
}

foreach s {256 1024 2048} {
    image create photo src -file [file join $work few[expr {$s <= 512 ? 512 : ($s <= 2048 ? 2048 : 4096)}].png]
    image create photo cut
    cut copy src -from 0 0 $s $s
    set ppm [cut data -format ppm]
    image delete src cut
    toplevel .t -width $s -height $s
    wm geometry .t +0+0
    update
    image create photo d
    set h [zutest::image show .t d]
    set zu [median $runs {
        d put $ppm -format ppm
        d redither
        zutest::image redraw $h 0 0 $s $s 0 0
    }]
    set base [median $runs { zutest::image xputimage .t $s $s }]
    report "display" $s $zu $base
    zutest::image free $h
    image delete d
    destroy .t
    update
}

exit
