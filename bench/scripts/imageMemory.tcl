# imageMemory.tcl -- the client memory of a 2048 x 2048 photo per pixel,
# not shown and shown at 24 bits; run by bench/images.sh in a process of
# its own, so that no earlier allocation is reused.

lassign $argv build ppmFile
load [file join $build libzutest.so] Zutest
wm withdraw .
proc rss {} {
    set f [open /proc/self/status]
    regexp {VmRSS:\s+(\d+)} [read $f] -> kb
    close $f
    return [expr {$kb * 1024}]
}
set f [open $ppmFile rb]
set ppm [read $f]
close $f
toplevel .t -width 200 -height 200
update
set before [rss]
image create photo m -data $ppm -format ppm
set undisplayed [expr {([rss] - $before) / double(2048 * 2048)}]
set h [zutest::image show .t m]
zutest::image redraw $h 0 0 200 200 0 0
update
set shown [expr {([rss] - $before) / double(2048 * 2048)}]
puts [format "images: memory per pixel, 2048^2 photo: undisplayed %.2f bytes (goal 4.1), shown at 24 bits %.2f bytes (goal 7.1)" $undisplayed $shown]
exit
