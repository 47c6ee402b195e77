# Pack and place: the packer's sides, fill and expand, and the placer's
# relative positions.
# Area: Geometry
#
# Resize the window: packed slaves keep their sides; the placed square
# stays in the middle of its frame and keeps half its width.

labelframe .pack -text "pack -side ... -fill ... -expand ..." -padx 4 -pady 4
pack .pack -side top -fill both -expand 1 -padx 8 -pady 8
foreach {side colour options} {
    top    #ffb3ba {-fill x}
    bottom #baffc9 {-fill x}
    left   #bae1ff {-fill y}
    right  #ffffba {-fill y}
} {
    label .pack.$side -text $side -background $colour -relief raised -borderwidth 1 \
        -padx 8 -pady 4
    pack .pack.$side -side $side {*}$options -padx 2 -pady 2
}
label .pack.middle -text "-expand 1 -fill both" -background #e0bbff -relief sunken \
    -borderwidth 1
pack .pack.middle -expand 1 -fill both -padx 2 -pady 2

labelframe .place -text "place -relx 0.5 -rely 0.5 -relwidth 0.5 -anchor center" \
    -height 150
pack .place -side top -fill both -expand 1 -padx 8 -pady 8
label .place.sq -text "placed" -background #ffdfba -relief raised -borderwidth 2
place .place.sq -relx 0.5 -rely 0.5 -relwidth 0.5 -anchor center
label .place.corner -text "-x 4 -y 4" -background #d0e0d0
place .place.corner -x 4 -y 4
label .place.se -text "-relx 1 -rely 1 -anchor se" -background #d0d0e0
place .place.se -relx 1 -rely 1 -x -4 -y -4 -anchor se
