# Frames: frames in every relief, nested frames, a labelframe and a toplevel.
# Area: Windows
#
# A frame is the plain container every layout is built from. The button at
# the bottom opens a toplevel, a window of its own on the screen.

frame .reliefs -borderwidth 2 -relief groove -padx 6 -pady 6
pack .reliefs -side top -fill x -padx 8 -pady 8
foreach relief {flat raised sunken groove ridge solid} {
    set f [frame .reliefs.$relief -width 90 -height 60 -borderwidth 4 -relief $relief]
    pack $f -side left -padx 4 -pady 4
    # A frame inside each, and the relief's name under it.
    frame $f.inner -width 30 -height 20 -borderwidth 2 -relief raised -background #b0c4de
    pack $f.inner -padx 10 -pady {10 2}
    label $f.name -text $relief -font {Helvetica 9}
    pack $f.name -pady {0 4}
}

labelframe .lf -text "A labelframe" -padx 8 -pady 8
pack .lf -side top -fill both -expand 1 -padx 8 -pady 8
frame .lf.a -height 40 -relief sunken -borderwidth 2 -background #f0e68c
frame .lf.b -height 40 -relief raised -borderwidth 2 -background #98fb98
pack .lf.a .lf.b -side top -fill x -pady 4
labelframe .lf.c -text "Its label can go anywhere" -labelanchor se -height 50
pack .lf.c -side top -fill x -pady 4

button .open -text "Open a toplevel" -underline 0 -command {
    if {![winfo exists .top]} {
        toplevel .top -padx 12 -pady 12 -background #fff8dc
        wm title .top "A toplevel"
        label .top.l -text "A toplevel window of this page's application." \
            -background #fff8dc
        button .top.close -text Close -command {destroy .top}
        pack .top.l .top.close -pady 4
    }
    raise .top
}
pack .open -side bottom -pady 8
bind . <Alt-o> {.open invoke}
