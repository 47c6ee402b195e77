# Grid: a small table of coloured cells with weights and a spanning cell.

if {[info commands frame] ne "" && [info commands grid] ne ""} {
    labelframe .grid -text "Grid" -padx 6 -pady 6
    pack .grid -side top -fill both -expand 1 -padx 8 -pady 8
    set colours {#ffb3ba #ffdfba #ffffba #baffc9 #bae1ff #e0bbff}
    for {set r 0} {$r < 2} {incr r} {
        for {set c 0} {$c < 3} {incr c} {
            set f [frame .grid.c$r$c -width 60 -height 30 -relief ridge -borderwidth 2 \
                -background [lindex $colours [expr {$r * 3 + $c}]]]
            grid $f -row $r -column $c -sticky nsew -padx 2 -pady 2
        }
    }
    frame .grid.span -height 20 -relief sunken -borderwidth 2 -background #c0c0c0
    grid .grid.span -row 2 -column 0 -columnspan 3 -sticky ew -padx 2 -pady 2
    grid columnconfigure .grid {0 1 2} -weight 1
}
