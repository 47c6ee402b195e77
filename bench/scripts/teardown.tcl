# teardown.tcl -- creates N frames in "." that are never mapped (so they
# never get X windows), then tears them down. With "last" the last of them
# is packed and shown first, so it alone has an X window above all the
# others. Prints the seconds creation took, and either the seconds
# "destroy ." took ("destroy") or the clock at which exit starts, in
# microseconds ("exit": the caller times the rest).
# Usage: drev teardown.tcl N destroy|exit none|last

lassign $argv n mode layout
update
set start [clock microseconds]
for {set i 0} {$i < $n} {incr i} {
    frame .f$i -width 20 -height 1
}
set created [expr {([clock microseconds] - $start) / 1e6}]
if {$layout eq "last"} {
    pack .f[expr {$n - 1}]
    update
}
if {$mode eq "destroy"} {
    set start [clock microseconds]
    destroy .
    puts "$created [expr {([clock microseconds] - $start) / 1e6}]"
    exit
}
puts "$created [clock microseconds]"
flush stdout
exit
