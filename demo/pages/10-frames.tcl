# Frames: nested packed frames in every relief, and a labelframe.

if {[info commands frame] ne "" && [info commands pack] ne ""} {
    if {[info commands wm] ne ""} { wm title . "Zu demo" }
    frame .reliefs -borderwidth 2 -relief groove -padx 6 -pady 6
    pack .reliefs -side top -fill x -padx 8 -pady 8
    foreach relief {flat raised sunken groove ridge solid} {
        frame .reliefs.$relief -width 90 -height 60 -borderwidth 4 -relief $relief
        pack .reliefs.$relief -side left -padx 4 -pady 4
        frame .reliefs.$relief.inner -width 30 -height 20 -borderwidth 2 -relief raised \
            -background #b0c4de
        pack .reliefs.$relief.inner -padx 10 -pady 10
    }
    labelframe .lf -text "A labelframe" -padx 8 -pady 8
    pack .lf -side top -fill both -expand 1 -padx 8 -pady 8
    frame .lf.a -width 200 -height 40 -relief sunken -borderwidth 2 -background #f0e68c
    frame .lf.b -width 200 -height 40 -relief raised -borderwidth 2 -background #98fb98
    pack .lf.a .lf.b -side top -fill x -pady 4
}
