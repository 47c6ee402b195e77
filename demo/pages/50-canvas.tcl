# Canvas: every item kind and style on a scrollable plane.
# Area: Canvas
#
# Drag the shapes with button 1, click a text to edit it, scroll with the
# wheel, the scrollbars or by dragging with button 2. Embedded windows
# scroll with the plane; "Write EPS" writes the whole plane as PostScript.

frame .cv
pack .cv -side top -fill both -expand 1 -padx 8 -pady 8
canvas .cv.c -width 560 -height 240 -background white -scrollregion {0 0 1200 800} \
    -relief sunken -borderwidth 2
scrollbar .cv.x -orient horizontal -command {.cv.c xview}
scrollbar .cv.y -orient vertical -command {.cv.c yview}
.cv.c configure -xscrollcommand {.cv.x set} -yscrollcommand {.cv.y set}
pack .cv.y -side right -fill y
pack .cv.x -side bottom -fill x
pack .cv.c -side left -fill both -expand 1
set c .cv.c

# Lines: caps, joins, dashes, arrows, smoothing.
$c create line 20 20 120 20 -width 9 -capstyle butt -fill #4060a0
$c create line 20 45 120 45 -width 9 -capstyle round -fill #4060a0
$c create line 20 70 120 70 -width 9 -capstyle projecting -fill #4060a0
$c create line 140 80 175 20 210 80 -width 9 -joinstyle miter -fill #a04040
$c create line 225 80 260 20 295 80 -width 9 -joinstyle round -fill #a04040
$c create line 310 80 345 20 380 80 -width 9 -joinstyle bevel -fill #a04040
$c create line 20 100 380 100 -width 2 -dash {8 4 2 4}
$c create line 20 115 380 115 -width 2 -dash -.
$c create line 20 140 380 140 -arrow both -width 3 -arrowshape {14 18 6} -fill #206020
$c create line 20 220 80 160 140 220 200 160 260 220 -smooth true -width 3 -fill purple
$c create line 280 220 300 160 360 160 380 220 -smooth raw -width 3 -fill orange

# Shapes to drag.
$c create rectangle 420 20 520 80 -fill #f0e68c -outline black -width 2 -tags drag \
    -activefill #fff8b0
$c create oval 540 20 640 80 -fill #98fb98 -width 2 -tags drag -activewidth 4
$c create polygon 660 80 700 20 740 80 720 80 700 50 680 80 -fill #b0c4de -outline navy \
    -width 2 -tags drag
$c create rectangle 420 100 520 160 -fill gray60 -stipple gray50 -tags drag
$c create arc 540 100 640 200 -start 30 -extent 120 -style pieslice -fill #ffb6c1 -tags drag
$c create arc 660 100 760 200 -start 30 -extent 120 -style chord -fill #add8e6 -tags drag
$c create arc 780 100 880 200 -start 30 -extent 240 -style arc -width 4 -outline brown \
    -tags drag

# Text: plain, rotated, wrapped, editable.
$c create text 20 260 -anchor nw -text "Click to edit this text" -font {Helvetica 14} \
    -tags edit
$c create text 20 300 -anchor nw -width 260 -justify center -tags edit \
    -text "Wrapped text flows inside a width of 260 pixels and can be edited too."
$c create text 360 330 -text "Rotated" -angle 30 -font {Helvetica 18 bold} -fill #8b0000
$c create text 900 600 -text "The far corner" -font {Helvetica 14 italic}

# Embedded windows: a nested canvas (printed as itself) and a frame.
canvas $c.inner -width 140 -height 90 -background #fffff0 -highlightthickness 0
$c.inner create oval 10 10 130 80 -fill #ffd700 -outline #8b4513 -width 3
$c.inner create text 70 45 -text "a canvas\nin a canvas" -justify center
$c create window 420 220 -window $c.inner -anchor nw
frame $c.swatch -width 80 -height 50 -background #6495ed -relief raised -borderwidth 3
$c create window 600 245 -window $c.swatch -anchor w

# Bitmaps (set bits only, and on a background) and a photo with a
# transparent hole; the bitmap turns red under the pointer.
$c create bitmap 720 240 -bitmap questhead -foreground navy -activeforeground red
$c create bitmap 760 240 -bitmap info -foreground black -background #ffe4b5
image create photo photo -width 96 -height 64
for {set y 0} {$y < 64} {incr y 8} {
    set row {}
    for {set x 0} {$x < 96} {incr x 8} {
        lappend row [format #%02x%02x%02x [expr {$x * 255 / 96}] [expr {$y * 4}] 160]
    }
    photo put [list $row] -to 0 $y 96 [expr {$y + 8}]
}
for {set y 24} {$y < 40} {incr y} {
    for {set x 40} {$x < 56} {incr x} { photo transparency set $x $y 1 }
}
$c create image 820 250 -image photo -anchor w

# Write the whole plane as Encapsulated PostScript.
set epsFile [file normalize [file join [file dirname [info script]] .. .. build canvas.eps]]
proc writeEps {c} {
    lassign [$c cget -scrollregion] x1 y1 x2 y2
    if {[catch {
        $c postscript -file $::epsFile -x $x1 -y $y1 \
            -width [expr {$x2 - $x1}] -height [expr {$y2 - $y1}] -pagewidth 7.5i
    } msg]} {
        $c itemconfigure epsnote -text "EPS failed: $msg"
    } else {
        $c itemconfigure epsnote -text "Wrote $::epsFile"
    }
}
$c create text 20 380 -anchor nw -tags epsnote -fill #404040 \
    -text "The EPS button writes the whole plane as PostScript"
button .cv.eps -text "Write EPS" -command [list writeEps $c]
# Below the plane and its scrollbars.
pack .cv.eps -side bottom -anchor e -before [lindex [pack slaves .cv] 0]

zu_canvasTextEdit $c edit

$c bind drag <ButtonPress-1> {set ::drag [list [%W canvasx %x] [%W canvasy %y]]}
$c bind drag <B1-Motion> {
    lassign $::drag x y
    set nx [%W canvasx %x]
    set ny [%W canvasy %y]
    %W move current [expr {$nx - $x}] [expr {$ny - $y}]
    set ::drag [list $nx $ny]
}
bind $c <ButtonPress-2> {%W scan mark %x %y}
bind $c <B2-Motion> {%W scan dragto %x %y 1}
