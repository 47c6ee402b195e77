# frames.tcl -- creates, packs and maps N frames in one toplevel, then
# updates until everything is on the server. Prints seconds taken and the
# growth of resident memory in bytes.  Usage: drev frames.tcl N

proc rss {} {
    set f [open /proc/self/status]
    set text [read $f]
    close $f
    regexp {VmRSS:\s+(\d+)} $text -> kb
    return [expr {$kb * 1024}]
}

set n [lindex $argv 0]
update
set before [rss]
set start [clock microseconds]
toplevel .t
for {set i 0} {$i < $n} {incr i} {
    frame .t.f$i -width 20 -height 1
    pack .t.f$i -side top
}
update
set seconds [expr {([clock microseconds] - $start) / 1e6}]
puts "$seconds [expr {[rss] - $before}]"
exit
