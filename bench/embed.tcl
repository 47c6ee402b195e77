# embed.tcl -- resizing a container that holds a toplevel of this
# application, against resizing a frame with a packed child.
#
# Each of 100 resizes of the outer frame is settled with update; the
# container passes its size on to the embedded toplevel's wrapper, whose
# ConfigureNotify sizes the toplevel. Goal: at most 2 times the plain
# frame's time.
#
# Usage: build/drev bench/embed.tcl ?build-directory? (or bench/run).

set build [expr {[llength $argv] ? [lindex $argv 0] :
                 [file exists libzutest.so] ? "." : "build"}]
load [file join $build libzutest.so] Zutest

wm geometry . 600x600+0+0
pack propagate . 0

# A container with an embedded toplevel holding a frame...
frame .c -container 1
place .c -x 0 -y 0 -width 200 -height 200
toplevel .t -use [winfo id .c]
frame .t.inner -bg gray
pack .t.inner -fill both -expand 1
# ...and a plain frame with a packed child.
frame .p
place .p -x 300 -y 0 -width 200 -height 200
frame .p.inner -bg gray
pack .p.inner -fill both -expand 1
update

proc resizes {w n} {
    set t0 [clock microseconds]
    for {set i 0} {$i < $n} {incr i} {
        place configure $w -width [expr {150 + $i % 100}] -height [expr {250 - $i % 100}]
        update
    }
    zutest::sync $w
    expr {([clock microseconds] - $t0) / 1e6}
}

resizes .c 10
resizes .p 10
puts "embedding: 100 resizes settled with update, container with a toplevel vs frame with a child"
puts [format "%6s %12s %12s %6s" round container(s) frame(s) ratio]
set total 0.0
foreach round {1 2 3} {
    set ct [resizes .c 100]
    set pt [resizes .p 100]
    puts [format "%6d %12.4f %12.4f %6.2f" $round $ct $pt [expr {$ct / $pt}]]
}
set ok [expr {[winfo width .t.inner] == [winfo width .c] && [winfo height .t] == [winfo height .c]}]
puts "embedded toplevel follows the container: [expr {$ok ? "yes" : "NO"}]"
destroy .
