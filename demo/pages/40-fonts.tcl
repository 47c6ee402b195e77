# Fonts: labelframes titled in each standard named font and a few sizes.

if {[info commands labelframe] ne "" && [info commands font] ne ""} {
    frame .fonts
    pack .fonts -side top -fill x -padx 8 -pady 8
    set row 0
    foreach f {ZuDefaultFont ZuTextFont ZuFixedFont ZuMenuFont} {
        if {$f ni [font names]} continue
        labelframe .fonts.f$row -text "$f: [font actual $f -family] [font actual $f -size]" \
            -font $f
        frame .fonts.f$row.body -height 4
        pack .fonts.f$row.body -fill x
        grid .fonts.f$row -row $row -column 0 -sticky ew -pady 2
        incr row
    }
    foreach {family size weight} {times 14 normal helvetica 16 bold courier 12 normal} {
        labelframe .fonts.f$row -text "$family $size $weight" -font [list $family $size $weight]
        frame .fonts.f$row.body -height 4
        pack .fonts.f$row.body -fill x
        grid .fonts.f$row -row $row -column 0 -sticky ew -pady 2
        incr row
    }
    grid columnconfigure .fonts 0 -weight 1
}
