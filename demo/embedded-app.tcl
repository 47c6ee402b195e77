# embedded-app.tcl -- the small application that the embedding page of the
# demo runs inside its container: drev embedded-app.tcl -use <window id>.
# Clicking a cell recolours it; the application ends with its container.

. configure -width 220 -height 90 -background #404060
set colours {#ffb3ba #baffc9 #bae1ff #ffffba}
for {set i 0} {$i < 4} {incr i} {
    frame .c$i -width 40 -height 40 -relief raised -borderwidth 2 \
        -background [lindex $colours $i]
    place .c$i -x [expr {10 + $i * 52}] -y 25
    bind .c$i <Button-1> {
        %W configure -background [lindex $colours [expr {int(rand() * 4)}]]
    }
}
